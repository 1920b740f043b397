// madorin --print: what the print button prints, without the dialog, to a PDF file or to a
// named print queue. Zoom and offsets as --render takes them.
#include <cstdio>
#include <exception>

#include <QGuiApplication>

#include "Modes.h"
#include "PlanPrint.h"
#include "PrintFlags.h"
#include "Printer.h"
#include "Render.h"
#include "StyleArgs.h"
#include "SheetPrint.h"

namespace {

const char* const PrintUsage =
    "Usage: madorin --print OUT.pdf FILE [--zoom-steps N] [--shift-x N] [--shift-y N]\n"
    "       madorin --print --printer QUEUE FILE [--zoom-steps N] [--shift-x N] [--shift-y N]\n"
    "       and: [--scale as-screen|fit|1:N] [--paper A4|A3|A2|A1|Letter|Legal]\n"
    "            [--landscape|--portrait] [--units mm|cm|m] [--title-block]\n";

int UsageError(const std::string& Error) {
  std::fprintf(stderr, "madorin --print: %s\n%s%s", Error.c_str(), PrintUsage, StyleUsage);
  return 2;
}

} // namespace

int RunPrint(const TArgs& Args) {
  std::string Error;
  TArgs Rest = Args;
  const auto Style = TakeStyleArgs(Rest, false, Error);
  if (!Style)
    return UsageError(Error);
  const auto Flags = madorin::parsePrintFlags(Rest, Error);
  if (!Flags)
    return UsageError(Error);
  const madorin::PrintOptions& Options = Flags->options;
  const auto Parsed = ParsePlanArgs(Flags->rest, {"--printer"}, Error);
  if (!Parsed)
    return UsageError(Error);
  const auto Queue = Parsed->Own.find("--printer");
  const bool ToQueue = Queue != Parsed->Own.end();
  std::string Out;
  std::string File;
  if (ToQueue) {
    if (Parsed->Positional.size() != 1)
      return UsageError("FILE is needed, and nothing else, with --printer");
    File = Parsed->Positional[0];
  } else {
    if (Parsed->Positional.size() != 2)
      return UsageError("OUT.pdf and FILE are needed");
    Out = Parsed->Positional[0];
    File = Parsed->Positional[1];
    // Also keeps a drawing given first by mistake from being overwritten.
    if (!HasExtension(Out, ".pdf"))
      return UsageError("OUT must end in .pdf");
  }

  TDrawing Drawing;
  if (!LoadForBatch(Drawing, File))
    return 1;

  TBatchApplication App;
  TPrinter Printer;
  try {
    if (ToQueue)
      Printer.SetQueue(Queue->second);
    else
      Printer.SetPdfFile(Out);
    // Jobs and PDFs are named by the drawing's file name.
    const auto Slash = File.rfind('/');
    const std::string Name = Slash == std::string::npos ? File : File.substr(Slash + 1);
    Printer.SetDocumentName(Name);
    if (Options == madorin::PrintOptions{}) {
      PrintPlan(Printer, Drawing, PrintPlacement(ViewOf(*Parsed)),
                madorin::ArrangePlan(Drawing, Style->style));
    } else {
      const madorin::SheetPlan Plan = madorin::planSheets(
          Printer.QtPrinter(),
          ToQueue ? madorin::SheetArea::PrinterMargins : madorin::SheetArea::WholeSheet, Drawing,
          ViewOf(*Parsed), Options, Name);
      if (Plan.tooManySheets()) {
        std::fprintf(stderr, "madorin --print: %s\n", madorin::tooManySheetsText(Plan).c_str());
        return 1;
      }
      madorin::printSheets(Printer, Drawing, Plan);
    }
  } catch (const std::exception& E) {
    if (Printer.Printing())
      Printer.Abort();
    std::fprintf(stderr, "madorin --print: %s\n", E.what());
    return 1;
  }
  return 0;
}
