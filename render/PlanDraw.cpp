/*
 * Turns the plan's records into pen strokes and filled rectangles on a canvas. Ends and corners go
 * through planCoord with plain offsets, or through placedCoord with a floor's place; the first
 * drawPlan takes the first way, the arrangement's the second. Later items cover earlier ones, so
 * the order of the lists is part of the picture. Pen colour and width are set anew for each item,
 * but the brush is left to the caller, who must have it ready before rectangles are drawn.
 */
#include "PlanDraw.h"

#include "Canvas.h"
#include "PlanCompare.h"

namespace madorin {

void drawLine(Canvas& canvas, std::int32_t xOffset, std::int32_t yOffset, const Line& line,
              double scale) {
  // Set for every line, since a rectangle drawn before leaves its own colour in the pen. The pen's
  // style is not touched here.
  canvas.pen.Color = PlanLineColor;
  canvas.pen.width = PlanPenWidth;
  canvas.pen.mode = PenMode::pmCopy;
  canvas.moveTo(planCoord(xOffset, line.X1, scale), planCoord(yOffset, line.Y1, scale));
  canvas.lineTo(planCoord(xOffset, line.X2, scale), planCoord(yOffset, line.Y2, scale));
}

void drawLines(Canvas& canvas, std::int32_t xOffset, std::int32_t yOffset,
               const std::vector<Line>& list, double scale) {
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i)
    drawLine(canvas, xOffset, yOffset, list[i], scale);
}

void drawRect(Canvas& canvas, std::int32_t xOffset, std::int32_t yOffset, const ColorRect& rect,
              double scale) {
  canvas.pen.Color = rect.Color;
  canvas.pen.style = PenStyle::psSolid;
  canvas.pen.width = PlanPenWidth;
  // Both corners are converted on their own, each from its drawing coordinates, so no rounded
  // width or height is carried over from one to the other.
  canvas.rectangle(planCoord(xOffset, rect.X1, scale), planCoord(yOffset, rect.Y1, scale),
                   planCoord(xOffset, rect.X2, scale), planCoord(yOffset, rect.Y2, scale));
}

void drawRects(Canvas& canvas, std::int32_t xOffset, std::int32_t yOffset,
               const std::vector<ColorRect>& list, double scale) {
  for (const ColorRect& rect : list)
    drawRect(canvas, xOffset, yOffset, rect, scale);
}

void drawPlan(Canvas& canvas, const Drawing& drawing, const ViewState& view) {
  // Floor 2's offsets serve its lines and its rectangles alike, which keeps the two together: pan
  // 100 and shift 50 put both at 150.
  const std::int32_t floor2X = addOffsets(view.panX, view.shiftX);
  const std::int32_t floor2Y = addOffsets(view.panY, view.shiftY);
  drawLines(canvas, view.panX, view.panY, drawing.Lines1F, view.zoom);
  drawLines(canvas, floor2X, floor2Y, drawing.Lines2F, view.zoom);
  drawRects(canvas, view.panX, view.panY, drawing.Rects1F, view.zoom);
  drawRects(canvas, floor2X, floor2Y, drawing.Rects2F, view.zoom);
}

void drawPlacedLine(Canvas& canvas, const madorin::FloorPlace& place, const Line& line,
                    double scale, ColorCode colour) {
  using madorin::placedCoord;
  // The colour is the caller's choice for the whole list, whereas drawPlacedRect takes it from
  // each record.
  canvas.pen.Color = colour;
  canvas.pen.width = PlanPenWidth;
  canvas.pen.mode = PenMode::pmCopy;
  // Each axis has its own origin and unit in the place, so X and Y values must not be mixed.
  canvas.moveTo(placedCoord(place.originX, place.unitX, line.X1, scale),
                placedCoord(place.originY, place.unitY, line.Y1, scale));
  canvas.lineTo(placedCoord(place.originX, place.unitX, line.X2, scale),
                placedCoord(place.originY, place.unitY, line.Y2, scale));
}

void drawPlacedRect(Canvas& canvas, const madorin::FloorPlace& place, const ColorRect& rect,
                    double scale) {
  using madorin::placedCoord;
  canvas.pen.Color = rect.Color;
  canvas.pen.style = PenStyle::psSolid;
  canvas.pen.width = PlanPenWidth;
  canvas.rectangle(placedCoord(place.originX, place.unitX, rect.X1, scale),
                   placedCoord(place.originY, place.unitY, rect.Y1, scale),
                   placedCoord(place.originX, place.unitX, rect.X2, scale),
                   placedCoord(place.originY, place.unitY, rect.Y2, scale));
}

void drawArrangedLists(Canvas& canvas, const Drawing& drawing,
                       const madorin::PlanArrangement& arrangement,
                       const madorin::FloorPlaces& places, double scale) {
  madorin::forEachShownList(
      drawing, arrangement.style,
      [&](const std::vector<Line>& list, int floor, ColorCode colour) {
        for (const Line& line : list)
          drawPlacedLine(canvas, places[floor], line, scale, colour);
      },
      [&](const std::vector<ColorRect>& list, int floor) {
        for (const ColorRect& rect : list)
          drawPlacedRect(canvas, places[floor], rect, scale);
      });
  // Comes after all the lists so that it lies on top of them, with the same places and scale so
  // that it lines up with them.
  madorin::drawFloorsCompared(canvas, drawing, arrangement, places, scale);
}

void drawPlan(Canvas& canvas, const Drawing& drawing, const ViewState& view,
              const madorin::PlanArrangement& arrangement) {
  // The zoom passed on must be that of the view the places were made from.
  drawArrangedLists(canvas, drawing, arrangement, madorin::placeOnScreen(arrangement, view),
                    view.zoom);
}

void clearBuffer(Bitmap& buffer) {
  Canvas& canvas = buffer.canvas();
  // The brush stays white and solid afterwards, ready to fill the rectangles drawn next on this
  // canvas.
  canvas.brush.Color = clWhite;
  canvas.brush.style = BrushStyle::bsSolid;
  canvas.fillRect({0, 0, buffer.width(), buffer.height()});
}

} // namespace madorin
