/*
 * Redraws the floor-2 stretches that lie on floor-1 lines with a wider pen. drawFloorsCompared
 * takes the parts, offsets and colour from the arrangement and its places and hands them to
 * drawParts; drawPartsOnLines does the same with its caller's values, but without skipping by
 * picture size.
 */
#include "PlanCompare.h"

#include <algorithm>

namespace madorin {

namespace {

void drawParts(Canvas& canvas, std::int32_t xOffset, std::int32_t yOffset,
               const std::vector<Line>& upper, const std::vector<LinePart>& parts, double scale,
               ColorCode colour, std::optional<QSize> picture) {
  // The canvas keeps this pen after the call. At 4 px it fails spansTakePen(), so these lines go
  // through Qt.
  canvas.pen.Color = colour;
  canvas.pen.width = OnLinesPenWidth;
  canvas.pen.style = PenStyle::psSolid;
  canvas.pen.mode = PenMode::pmCopy;
  for (const LinePart& part : parts) {
    if (part.line >= upper.size())
      continue;
    const auto ends = placedPart(upper[part.line], part.from, part.to,
                                 FloorPlace{xOffset, yOffset, 0, 0}, scale);
    if (!ends)
      continue;
    const auto [x1, y1, x2, y2] = *ends;
    if (picture) {
      // The pen reaches half its width past the ends; a pixel more for the rounding.
      const std::int64_t reach = OnLinesPenWidth / 2 + 1;
      // With a reach of 3 and a picture 800 wide, the x tests keep a part whose right end is at -3
      // or whose left end is at 803, and skip one at -4 or 804. 64 bits keep the sums from
      // overflowing.
      if (std::int64_t{std::max(x1, x2)} < -reach || std::int64_t{std::max(y1, y2)} < -reach ||
          std::int64_t{std::min(x1, x2)} > picture->width() + reach ||
          std::int64_t{std::min(y1, y2)} > picture->height() + reach)
        continue;
    }
    canvas.moveTo(x1, y1);
    canvas.lineTo(x2, y2);
  }
}

} // namespace

void drawPartsOnLines(Canvas& canvas, std::int32_t xOffset, std::int32_t yOffset,
                      const std::vector<Line>& upper, const std::vector<LinePart>& parts,
                      double scale, ColorCode colour) {
  drawParts(canvas, xOffset, yOffset, upper, parts, scale, colour, std::nullopt);
}

void drawFloorsCompared(Canvas& canvas, const Drawing& drawing,
                        const PlanArrangement& arrangement, const FloorPlaces& places,
                        double scale, std::optional<QSize> picture) {
  if (!comparesFloors(arrangement.style) || arrangement.floor2OnFloor1.empty())
    return;
  // Overlaid floors have no shift in drawing units: the origin is the whole offset.
  drawParts(canvas, places[1].originX, places[1].originY, drawing.Lines2F,
            arrangement.floor2OnFloor1, scale, lineColour(arrangement.style, 1), picture);
}

} // namespace madorin
