#pragma once
// Printing at a real scale: the plan laid out on the chosen paper (fit to page or 1:N, tiled
// over several sheets when it must be), with the sheet's position, crop marks, a title block
// and a scale bar. The page as on screen with nothing added is not made here: PlanPrint keeps
// making it exactly as it always has.
#include <cstdint>
#include <string>
#include <vector>

#include <QPageSize>

#include "Drawing.h"
#include "PlanArrangement.h"
#include "PlanMath.h"
#include "PrintLayout.h"

class QPainter;
class QPrinter;
namespace madorin {

class Printer;

// Where the printable area comes from: the whole sheet (a PDF file, the preview) or the
// printer's own margins (a print queue).
enum class SheetArea { WholeSheet, PrinterMargins };

// A print laid out on its paper, ready to be painted sheet by sheet. A plain value: the
// window and --print make one, look at the count, then print it.
struct SheetPlan {
  PrintOptions options;
  PlanArrangement arrangement; // what the sheets show of each floor, and its labels and titles
  FloorPlacement floors;  // where the floors go at fit to page and 1:N
  PrintPlacement screen; // the page as on screen
  SheetLayout layout;     // a single sheet as on screen
  MmRect printable;       // from the paper's corner
  std::string fileName;   // in the title block: the drawing's file name
  std::vector<std::string> titles; // the drawing's titles that are not blank, UTF-8
  std::string date;       // the day printed, "2026-12-15"

  bool tooManySheets() const { return layout.sheets() > MaxSheets; }
};

// Puts the paper and orientation of Options on Printer (the queue's printable area follows),
// then lays the plan out on it. Prints nothing: a plan of more than MaxSheets sheets is for
// the caller to refuse.
SheetPlan planSheets(QPrinter& printer, SheetArea area, const Drawing& drawing,
                     const ViewState& view, const PrintOptions& options,
                     const std::string& fileName);
// The same for a plan style: its floors where the arrangement places them, its labels on the
// plan and its titles at the bottom-left of the sheet's drawing area (not with a title block,
// which holds them already). The legend is the screen's, never on sheets.
SheetPlan planSheets(QPrinter& printer, SheetArea area, const Drawing& drawing,
                     const ViewState& view, const PrintOptions& options,
                     const std::string& fileName, const PlanArrangement& arrangement);

// The paper as Qt names it (B4 and B5 are JIS's).
QPageSize pageSizeOf(Paper paper);

// "the plan needs 143 sheets at 1:100; at most 100 are printed"
std::string tooManySheetsText(const SheetPlan& plan);

// "1:100", or "as on screen".
std::string scaleLabel(const SheetPlan& plan);

// One sheet (index from 0, row by row) on a painter of Printer: device pixels of its printable
// area at its resolution. Fit and 1:N sheets draw with the pens of the options in millimetres:
// black, or the screen's colours when the style colours by floor. The title block holds every
// title in full (wrapped, in smaller type where it must), the file name, the scale, the unit,
// the date and the sheet's number.
void paintSheet(QPainter& painter, const QPrinter& printer, const Drawing& drawing,
                const SheetPlan& plan, std::int64_t index);

// The whole job: begins the document, every sheet on a page of its own, ends it. Errors leave
// with the job still open, for the caller to abort. Refuses (MadorinError, nothing begun) a
// plan of more than MaxSheets sheets.
void printSheets(Printer& printer, const Drawing& drawing, const SheetPlan& plan);

// Every sheet on the preview's printer, which planSheets has set up.
void paintPreviewSheets(QPrinter& page, const Drawing& drawing, const SheetPlan& plan);

} // namespace madorin
