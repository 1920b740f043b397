#pragma once
// The printed page: the same four lists as the screen, drawn by the same operations on the
// printer's canvas, at a whole-number scale and offsets of its own. The print button and the
// --print mode both go through these two functions.
#include <cstdint>

#include "Drawing.h"
#include "PlanArrangement.h"
#include "PlanMath.h"

class QPrinter;
namespace madorin {

class Canvas;
class Printer;

// Begins the document, draws floor-1 lines, floor-2 lines, floor-1 rectangles and floor-2
// rectangles, and ends the document. Errors leave with the job still open, for the caller to
// abort.
void printPlan(Printer& printer, const Drawing& drawing, const PrintPlacement& placement);

// The four lists on a page's canvas, as PrintPlan draws them.
void drawPrintedPlan(Canvas& canvas, const Drawing& drawing, const PrintPlacement& placement);

// The page of PrintPlan on a preview's printer: A4, 600 dpi, the sheet as a PDF file has it.
void paintPrintPreview(QPrinter& page, const Drawing& drawing, const PrintPlacement& placement);

// The same for a plan style: its lists where PlaceOnPage puts them, then its labels, titles
// and legend on the Width x Height page (device pixels, TextScale of them per screen pixel).
void printPlan(Printer& printer, const Drawing& drawing, const PrintPlacement& placement,
               const madorin::PlanArrangement& arrangement);
void drawPrintedPlan(Canvas& canvas, const Drawing& drawing, const PrintPlacement& placement,
                     const madorin::PlanArrangement& arrangement, int width, int height,
                     double textScale);
void paintPrintPreview(QPrinter& page, const Drawing& drawing, const PrintPlacement& placement,
                       const madorin::PlanArrangement& arrangement);

} // namespace madorin
