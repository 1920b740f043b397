// madorin --print: what the print button prints, without the dialog, to a PDF file or to a
// named print queue. Zoom and offsets as --render takes them.
#include <cstdio>
#include <exception>

#include "BatchApplication.h"
#include "BatchLoad.h"
#include "CommandLine.h"
#include "ModeOptions.h"
#include "Modes.h"
#include "PlanPrint.h"
#include "Printer.h"
#include "SheetPrint.h"

using namespace madorin;

namespace {

const char* const PrintUsage =
    "Usage: madorin --print OUT.pdf FILE [--zoom-steps N] [--shift-x N] [--shift-y N]\n"
    "       madorin --print --printer QUEUE FILE [--zoom-steps N] [--shift-x N] [--shift-y N]\n"
    "       and: [--scale as-screen|fit|1:N] [--paper A4|A3|A2|A1|Letter|Legal]\n"
    "            [--landscape|--portrait] [--units mm|cm|m] [--title-block]\n";

} // namespace

int RunPrint(const TArgs& Args) {
  PrintSettings Settings;
  const std::string Usage = std::string(PrintUsage) + StyleUsage;
  const CommandLine Line{"--print", Usage, printOptions(Settings)};
  const auto Positional = Line.read(Args);
  if (!Positional)
    return 2;
  if (const std::string Conflict = Settings.conflict(); !Conflict.empty())
    return Line.usageError(Conflict);
  const PrintOptions& Options = Settings.sheets;
  std::string Out;
  std::string File;
  if (Settings.queue) {
    if (Positional->size() != 1)
      return Line.usageError("FILE is needed, and nothing else, with --printer");
    File = (*Positional)[0];
  } else {
    if (Positional->size() != 2)
      return Line.usageError("OUT.pdf and FILE are needed");
    Out = (*Positional)[0];
    File = (*Positional)[1];
    // Also keeps a drawing given first by mistake from being overwritten.
    if (!hasExtension(Out, ".pdf"))
      return Line.usageError("OUT must end in .pdf");
  }

  TDrawing Drawing;
  if (!reportLoad(File, Drawing.Load(File)))
    return 1;

  BatchApplication App;
  TPrinter Printer;
  try {
    if (Settings.queue)
      Printer.SetQueue(*Settings.queue);
    else
      Printer.SetPdfFile(Out);
    // Jobs and PDFs are named by the drawing's file name.
    const auto Slash = File.rfind('/');
    const std::string Name = Slash == std::string::npos ? File : File.substr(Slash + 1);
    Printer.SetDocumentName(Name);
    if (Options == PrintOptions{}) {
      PrintPlan(Printer, Drawing, PrintPlacement(Settings.plan.view()),
                ArrangePlan(Drawing, Settings.plan.style));
    } else {
      const SheetPlan Plan = planSheets(
          Printer.QtPrinter(), Settings.queue ? SheetArea::PrinterMargins : SheetArea::WholeSheet,
          Drawing, Settings.plan.view(), Options, Name, ArrangePlan(Drawing, Settings.plan.style));
      if (Plan.tooManySheets()) {
        std::fprintf(stderr, "madorin --print: %s\n", tooManySheetsText(Plan).c_str());
        return 1;
      }
      printSheets(Printer, Drawing, Plan);
    }
  } catch (const std::exception& E) {
    if (Printer.Printing())
      Printer.Abort();
    std::fprintf(stderr, "madorin --print: %s\n", E.what());
    return 1;
  }
  return 0;
}
