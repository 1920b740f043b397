// The print button: the plan on one page of the printer chosen in the print dialog.
#include "PreZoom.h"

#include "Application.h"
#include "Dialogs.h"
#include "PlanPrint.h"
#include "Printer.h"

TPrinter& TPrZoom::Printer() {
  if (!FPrinter)
    FPrinter = std::make_unique<TPrinter>();
  return *FPrinter;
}

void TPrZoom::SetPrinter(std::unique_ptr<TPrinter> Printer) { FPrinter = std::move(Printer); }

void TPrZoom::FlatSpeedButton1Click(QObject*) {
  if (!PrintDialog1.Execute(Printer()))
    return;
  try {
    const TPrintPlacement Placement = PrintPlacement(TViewState{FZoom, FShiftX, FShiftY});
    if (Drawing)
      PrintPlan(Printer(), *Drawing, Placement);
    else // the form's creation failed before the drawing was made: an empty page
      PrintPlan(Printer(), TDrawing(), Placement);
  } catch (...) {
    // A printer that never opened has no job to abort: then the abort's own error leaves
    // this handler for the default error box, and "Printing aborted!" is not shown.
    Printer().Abort();
    if (Application.Dialogs)
      Application.Dialogs->ShowInformation("Printing aborted!");
  }
}
