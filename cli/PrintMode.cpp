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

namespace madorin {

using namespace madorin;

namespace {

const char* const PrintUsage =
    "Usage: madorin --print OUT.pdf FILE [--zoom-steps N] [--shift-x N] [--shift-y N]\n"
    "       madorin --print --printer QUEUE FILE [--zoom-steps N] [--shift-x N] [--shift-y N]\n"
    "       and: [--scale as-screen|fit|1:N] [--paper A4|A3|A2|A1|Letter|Legal]\n"
    "            [--landscape|--portrait] [--units mm|cm|m] [--title-block]\n";

} // namespace

int runPrint(const Args& args) {
  PrintSettings settings;
  const std::string usage = std::string(PrintUsage) + StyleUsage;
  // The option rows are built over settings, so line.read fills it in: nothing in settings means
  // anything before that call has succeeded.
  const CommandLine line{"--print", usage, printOptions(settings)};
  const auto positional = line.read(args);
  if (!positional)
    return 2;
  // Needs the whole command line read, since a conflict lies between options rather than in one of
  // them.
  if (const std::string conflict = settings.conflict(); !conflict.empty())
    return line.usageError(conflict);
  const PrintOptions& options = settings.sheets;
  std::string out;
  std::string file;
  // The queue takes the place of OUT, so one argument is left instead of two, and out stays empty
  // and unused.
  if (settings.queue) {
    if (positional->size() != 1)
      return line.usageError("FILE is needed, and nothing else, with --printer");
    file = (*positional)[0];
  } else {
    if (positional->size() != 2)
      return line.usageError("OUT.pdf and FILE are needed");
    out = (*positional)[0];
    file = (*positional)[1];
    // Also keeps a drawing given first by mistake from being overwritten.
    if (!hasExtension(out, ".pdf"))
      return line.usageError("OUT must end in .pdf");
  }

  Drawing drawing;
  // Loaded before any Qt object exists: a refused drawing ends here with status 1 and OUT is not
  // touched.
  if (!reportLoad(file, drawing.load(file)))
    return 1;

  // Declared ahead of printer so that it exists first and is destroyed last; painting and fonts
  // need it.
  BatchApplication app;
  Printer printer;
  try {
    if (settings.queue)
      printer.setQueue(*settings.queue);
    else
      printer.setPdfFile(out);
    // Jobs and PDFs are named by the drawing's file name.
    const auto slash = file.rfind('/');
    // "plans/house" gives "house"; a name without a slash is used whole.
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    printer.setDocumentName(name);
    // Sheet options equal to their defaults mean the plain print of the view; a single differing
    // value sends the drawing through the sheet planner instead.
    if (options == PrintOptions{}) {
      printPlan(printer, drawing, printPlacement(settings.plan.view()),
                arrangePlan(drawing, settings.plan.style));
    } else {
      // The planner measures through printer's own Qt object, so the queue or PDF file has to be
      // set before this. A PDF may use the whole sheet, a queue only the area inside the printer's
      // margins.
      const SheetPlan plan = planSheets(
          printer.qtPrinter(), settings.queue ? SheetArea::PrinterMargins : SheetArea::WholeSheet,
          drawing, settings.plan.view(), options, name, arrangePlan(drawing, settings.plan.style));
      // Asked before printSheets, so an oversized plan fails without a sheet drawn.
      if (plan.tooManySheets()) {
        std::fprintf(stderr, "madorin --print: %s\n", tooManySheetsText(plan).c_str());
        return 1;
      }
      printSheets(printer, drawing, plan);
    }
  } catch (const std::exception& e) {
    // The exception may come before printing has begun, as from planSheets, when there is nothing
    // to abort.
    if (printer.printing())
      printer.abort();
    std::fprintf(stderr, "madorin --print: %s\n", e.what());
    return 1;
  }
  return 0;
}

} // namespace madorin
