/*
 * Puts a plan on paper in two ways, as a print job on a Printer or as a preview painted on a
 * QPrinter. Both pass through Canvas operations, so a page differs only in where its canvas comes
 * from. Without an arrangement, one template draws the four lists; with one, the floors' places
 * are computed first and the lists, then the decorations, are drawn from those same places. The
 * job functions open and close the document themselves, so the caller must not have begun one.
 */
#include "PlanPrint.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "Canvas.h"
#include "PlanCompare.h"
#include "PlanDecorations.h"
#include "PlanDraw.h"
#include "Printer.h"

namespace madorin {

namespace {

// The four lists in their order, each on the canvas CanvasOf gives at that moment (a printer
// is asked for its canvas anew for each list, as a job may have failed in between).
template <class CanvasOf>
void drawPage(CanvasOf canvasOf, const Drawing& drawing, const PrintPlacement& placement) {
  const double scale = placement.scale;
  // Lines of both floors come before the rectangles of either, so a rectangle covers lines it
  // overlaps. Floor 1 has a fixed origin; only floor 2's comes from the placement.
  drawLines(canvasOf(), PrintFloor1X, PrintFloor1Y, drawing.Lines1F, scale);
  drawLines(canvasOf(), placement.floor2X, placement.floor2Y, drawing.Lines2F, scale);
  drawRects(canvasOf(), PrintFloor1X, PrintFloor1Y, drawing.Rects1F, scale);
  drawRects(canvasOf(), placement.floor2X, placement.floor2Y, drawing.Rects2F, scale);
}

} // namespace

void drawPrintedPlan(Canvas& canvas, const Drawing& drawing, const PrintPlacement& placement) {
  // The spelled-out return type matters: without it the lambda would return a Canvas by value, not
  // the caller's own.
  drawPage([&]() -> Canvas& { return canvas; }, drawing, placement);
}

void printPlan(Printer& printer, const Drawing& drawing, const PrintPlacement& placement) {
  printer.beginDoc();
  drawPage([&]() -> Canvas& { return printer.canvas(); }, drawing, placement);
  printer.endDoc();
}

namespace {

// The preview's page, A4 at 600 dpi, painted on a canvas as a printer's starts.
template <class Paint> void paintPreviewPage(QPrinter& page, Paint paint) {
  // These settings come before the painter, as QPrinter does not accept a new resolution while it
  // is being painted on.
  page.setResolution(600);
  page.setFullPage(false);
  page.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(0, 0, 0, 0), QPageLayout::Point));
  // Declared before the canvas, so it is destroyed after it; its destructor then finishes the
  // page.
  QPainter painter(&page);
  Canvas canvas(painter);
  canvas.brush.Color = clWhite;
  canvas.brush.style = BrushStyle::bsSolid;
  paint(canvas);
}

} // namespace

void paintPrintPreview(QPrinter& page, const Drawing& drawing, const PrintPlacement& placement) {
  paintPreviewPage(page, [&](Canvas& canvas) { drawPrintedPlan(canvas, drawing, placement); });
}

namespace {

// The page's printable area in device pixels and its pixels per screen pixel.
struct PageSize {
  int width;
  int height;
  double textScale;
};

PageSize pageOf(QPrinter& page) {
  const QRect area = page.pageLayout().paintRectPixels(page.resolution());
  // At 600 dpi the scale is 600 / 96.0 = 6.25; the floating-point divisor keeps the fraction.
  return {area.width(), area.height(), page.resolution() / 96.0};
}

} // namespace

void drawPrintedPlan(Canvas& canvas, const Drawing& drawing, const PrintPlacement& placement,
                     const madorin::PlanArrangement& arrangement, int width, int height,
                     double textScale) {
  const madorin::FloorPlaces places = madorin::placeOnPage(arrangement, placement);
  drawArrangedLists(canvas, drawing, arrangement, places, placement.scale);
  drawPlanDecorations(canvas, drawing, arrangement, places, placement.scale, width, height,
                      textScale);
}

void printPlan(Printer& printer, const Drawing& drawing, const PrintPlacement& placement,
               const madorin::PlanArrangement& arrangement) {
  printer.beginDoc();
  const madorin::FloorPlaces places = madorin::placeOnPage(arrangement, placement);
  const double scale = placement.scale;
  // The canvas asked for anew for each list, as the four lists always were.
  madorin::forEachShownList(
      drawing, arrangement.style,
      [&](const std::vector<Line>& list, int floor, ColorCode colour) {
        Canvas& canvas = printer.canvas();
        for (const Line& line : list)
          drawPlacedLine(canvas, places[floor], line, scale, colour);
      },
      [&](const std::vector<ColorRect>& list, int floor) {
        Canvas& canvas = printer.canvas();
        for (const ColorRect& rect : list)
          drawPlacedRect(canvas, places[floor], rect, scale);
      });
  // Drawn after the lists, so it lies over them, and before the labels.
  madorin::drawFloorsCompared(printer.canvas(), drawing, arrangement, places, scale);
  const madorin::PlanStyle& style = arrangement.style;
  if (style.labels || style.titles || style.legend) {
    // Measured after beginDoc, which sets the resolution this size and text scale depend on.
    const PageSize page = pageOf(printer.qtPrinter());
    drawPlanDecorations(printer.canvas(), drawing, arrangement, places, scale, page.width,
                        page.height, page.textScale);
  }
  printer.endDoc();
}

void paintPrintPreview(QPrinter& page, const Drawing& drawing, const PrintPlacement& placement,
                       const madorin::PlanArrangement& arrangement) {
  paintPreviewPage(page, [&](Canvas& canvas) {
    // Read inside the callback, once paintPreviewPage has set the resolution and margins; measured
    // earlier, it would describe the page's previous layout.
    const PageSize size = pageOf(page);
    drawPrintedPlan(canvas, drawing, placement, arrangement, size.width, size.height,
                    size.textScale);
  });
}

} // namespace madorin
