#include "PlanCompare.h"

#include <algorithm>
#include <cmath>

#include "PlanMath.h"

namespace madorin {
namespace {

std::int32_t deviceOf(std::int32_t offset, double units, double scale) {
  const double whole = std::round(units);
  if (std::abs(units - whole) < 1e-9 && std::abs(whole) <= 2147483647.0)
    return PlanCoord(offset, static_cast<std::int32_t>(whole), scale);
  const double product = std::trunc(units * scale);
  if (!(product == product))
    return offset;
  return AddOffsets(offset, static_cast<std::int32_t>(std::clamp(product, -2147483648.0, 2147483647.0)));
}

void drawParts(TCanvas& canvas, std::int32_t xOffset, std::int32_t yOffset,
               const std::vector<TLine>& upper, const std::vector<LinePart>& parts, double scale,
               TColor colour, std::optional<QSize> picture) {
  canvas.Pen.Color = colour;
  canvas.Pen.Width = OnLinesPenWidth;
  canvas.Pen.Style = TPenStyle::psSolid;
  canvas.Pen.Mode = TPenMode::pmCopy;
  for (const LinePart& part : parts) {
    if (part.line >= upper.size())
      continue;
    const TLine& line = upper[part.line];
    const double dx = double(line.X2) - line.X1, dy = double(line.Y2) - line.Y1;
    const double length = std::hypot(dx, dy);
    if (length == 0)
      continue;
    const auto at = [&](double t, std::int32_t offset, std::int32_t start, double d) {
      return deviceOf(offset, start + d * (t / length), scale);
    };
    const std::int32_t x1 = at(part.from, xOffset, line.X1, dx);
    const std::int32_t y1 = at(part.from, yOffset, line.Y1, dy);
    const std::int32_t x2 = at(part.to, xOffset, line.X1, dx);
    const std::int32_t y2 = at(part.to, yOffset, line.Y1, dy);
    if (picture) {
      // The pen reaches half its width past the ends; a pixel more for the rounding.
      const std::int64_t reach = OnLinesPenWidth / 2 + 1;
      if (std::int64_t{std::max(x1, x2)} < -reach || std::int64_t{std::max(y1, y2)} < -reach ||
          std::int64_t{std::min(x1, x2)} > picture->width() + reach ||
          std::int64_t{std::min(y1, y2)} > picture->height() + reach)
        continue;
    }
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
  }
}

} // namespace

void drawPartsOnLines(TCanvas& canvas, std::int32_t xOffset, std::int32_t yOffset,
                      const std::vector<TLine>& upper, const std::vector<LinePart>& parts,
                      double scale, TColor colour) {
  drawParts(canvas, xOffset, yOffset, upper, parts, scale, colour, std::nullopt);
}

void drawFloorsCompared(TCanvas& canvas, const TDrawing& drawing,
                        const PlanArrangement& arrangement, const FloorPlaces& places,
                        double scale, std::optional<QSize> picture) {
  if (!ComparesFloors(arrangement.style) || arrangement.floor2OnFloor1.empty())
    return;
  // Overlaid floors have no shift in drawing units: the origin is the whole offset.
  drawParts(canvas, places[1].originX, places[1].originY, drawing.Lines2F,
            arrangement.floor2OnFloor1, scale, LineColour(arrangement.style, 1), picture);
}

} // namespace madorin
