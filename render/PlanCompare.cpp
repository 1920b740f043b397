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

} // namespace

void drawPartsOnLines(TCanvas& canvas, std::int32_t xOffset, std::int32_t yOffset,
                      const std::vector<TLine>& upper, const std::vector<LinePart>& parts,
                      double scale, TColor colour) {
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
    canvas.MoveTo(at(part.from, xOffset, line.X1, dx), at(part.from, yOffset, line.Y1, dy));
    canvas.LineTo(at(part.to, xOffset, line.X1, dx), at(part.to, yOffset, line.Y1, dy));
  }
}

} // namespace madorin
