#pragma once
// Random drawings and plan styles for the property tests of the pictures.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Drawing.h"
#include "PlanMath.h"
#include "PlanStyle.h"
#include "SeededRandom.h"

namespace madorin::test {

// How a random drawing spreads over a picture.
struct RandomPlanShape {
  int maxLines = 80;        // per line list
  int maxRects = 12;        // per rectangle list
  int limitEvery = 10;      // one end in so many at the ends of the 32-bit range
  int picturesBefore = 0;   // ends land from this many picture extents before it
  int picturesAfter = 0;    // to this many after it
  int pixelsAround = 20;    // and this many pixels beyond those
  int shortEvery = 0;       // one line in so many ends within 30 pixels of its start (0: none)
  int axisChoices = 6;      // of these, three make a line horizontal, vertical or a point
};

// Lines and rectangles on the four line lists and three rectangle lists, their ends where a
// picture of width x height at the view's zoom shows them (or as far as shape says).
inline Drawing randomPlanDrawing(SeededRandom& r, const ViewState& view, int width, int height,
                                 const RandomPlanShape& shape = {}) {
  constexpr double low = std::numeric_limits<std::int32_t>::min();
  constexpr double high = std::numeric_limits<std::int32_t>::max();
  const double zoom = view.zoom > 0 ? view.zoom : 1;
  const auto clamped = [&](double units) { return static_cast<std::int32_t>(std::clamp(units, low, high)); };
  const auto unit = [&](int extent, std::int32_t pan) -> std::int32_t {
    if (r.below(static_cast<std::uint64_t>(shape.limitEvery)) == 0)
      return r.below(2) ? static_cast<std::int32_t>(low) + r.between(0, 3)
                        : static_cast<std::int32_t>(high) - r.between(0, 3);
    const int from = -shape.picturesBefore * extent - shape.pixelsAround;
    const int to = (1 + shape.picturesAfter) * extent + shape.pixelsAround;
    return clamped((double(r.between(from, to)) - pan) / zoom);
  };
  const auto near = [&](std::int32_t from) {
    return clamped(double(from) + std::trunc(r.between(-30, 30) / zoom));
  };
  Drawing drawing;
  for (auto* list : {&drawing.Lines1F, &drawing.Lines2F, &drawing.Lines3F, &drawing.SubLines1F})
    for (int i = r.between(0, shape.maxLines); i > 0; --i) {
      Line& line = list->emplace_back();
      line.X1 = unit(width, view.panX), line.Y1 = unit(height, view.panY);
      if (shape.shortEvery > 0 && r.below(static_cast<std::uint64_t>(shape.shortEvery)) == 0) {
        line.X2 = near(line.X1), line.Y2 = near(line.Y1);
      } else {
        line.X2 = unit(width, view.panX), line.Y2 = unit(height, view.panY);
      }
      switch (r.below(static_cast<std::uint64_t>(shape.axisChoices))) {
      case 0: line.Y2 = line.Y1; break;
      case 1: line.X2 = line.X1; break;
      case 2: line.X2 = line.X1, line.Y2 = line.Y1; break;
      default: break; // slanted
      }
    }
  for (auto* list : {&drawing.Rects1F, &drawing.Rects2F, &drawing.Rects3F})
    for (int i = r.between(0, shape.maxRects); i > 0; --i)
      list->push_back({unit(width, view.panX), unit(height, view.panY), unit(width, view.panX),
                       unit(height, view.panY),
                       static_cast<ColorCode>(r.below(2) ? 0x0000FF : r.below(0x1000000))});
  return drawing;
}

// The default style a third of the time, else every choice drawn.
inline PlanStyle randomPlanStyle(SeededRandom& r) {
  PlanStyle style;
  if (r.below(3) == 0)
    return style;
  style.floor3 = r.below(2);
  style.subLines = r.below(2);
  style.rectangles = r.below(4) != 0;
  style.layout = static_cast<FloorLayout>(r.below(4));
  style.floorColours = r.below(2);
  style.labels = r.below(2);
  style.titles = r.below(3) == 0;
  style.legend = r.below(3) == 0;
  return style;
}

} // namespace madorin::test
