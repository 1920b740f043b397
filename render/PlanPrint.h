#pragma once
// The printed page: the same four lists as the screen, drawn by the same operations on the
// printer's canvas, at a whole-number scale and offsets of its own. The print button and the
// --print mode both go through these two functions.
#include <cstdint>

#include "Drawing.h"
#include "PlanArrangement.h"
#include "PlanMath.h"

class QPrinter;
class TCanvas;
class TPrinter;

// Begins the document, draws floor-1 lines, floor-2 lines, floor-1 rectangles and floor-2
// rectangles, and ends the document. Errors leave with the job still open, for the caller to
// abort.
void PrintPlan(TPrinter& Printer, const TDrawing& Drawing, const TPrintPlacement& Placement);

// The four lists on a page's canvas, as PrintPlan draws them.
void DrawPrintedPlan(TCanvas& Canvas, const TDrawing& Drawing, const TPrintPlacement& Placement);

// The page of PrintPlan on a preview's printer: A4, 600 dpi, the sheet as a PDF file has it.
void PaintPrintPreview(QPrinter& Page, const TDrawing& Drawing, const TPrintPlacement& Placement);

// The same for a plan style: its lists where PlaceOnPage puts them, then its labels, titles
// and legend on the Width x Height page (device pixels, TextScale of them per screen pixel).
void PrintPlan(TPrinter& Printer, const TDrawing& Drawing, const TPrintPlacement& Placement,
               const madorin::PlanArrangement& Arrangement);
void DrawPrintedPlan(TCanvas& Canvas, const TDrawing& Drawing, const TPrintPlacement& Placement,
                     const madorin::PlanArrangement& Arrangement, int Width, int Height,
                     double TextScale);
void PaintPrintPreview(QPrinter& Page, const TDrawing& Drawing, const TPrintPlacement& Placement,
                       const madorin::PlanArrangement& Arrangement);
