/*
 * Finds the item, or the line end or middle, nearest to a point on the screen. A caller builds the
 * layers with screenLayers or arrangedLayers and passes them to itemAt or snapPoint with the zoom
 * of the same view. Both run nearestOf, which asks the index for candidates layer by layer,
 * measures each in device pixels and keeps the best in a Nearest. The index must belong to the
 * drawing passed along, because its item numbers are used directly as positions in the drawing's
 * lists. The order of the layers matters, as later ones win ties.
 */
#include "PlanPick.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace madorin {

namespace {

// The nearest of what is offered within reach; of equals the last, as it is drawn over.
template <class T> struct Nearest {
  // Starts as the reach and shrinks to the best distance so far, so one comparison serves as both
  // limit and contest. With a reach of 5, offers at 3, 4 and 3 leave the third as best.
  double distance;
  std::optional<T> best{};
  void offer(double d, T item) {
    if (d <= distance) {
      distance = d;
      best = std::move(item);
    }
  }
};

// Ends in device pixels, in the item's own order, so x1 may exceed x2. Doubles keep the products
// in the distance code from overflowing 32 bits.
struct Device {
  double x1, y1, x2, y2;
};

// Rounds through placedCoord as the drawing code does, so distances are measured to where the item
// appears rather than to its exact position.
template <class Item> Device deviceOf(const Item& item, const PlanLayer& layer, double zoom) {
  return {double(placedCoord(layer.x, layer.unitX, item.X1, zoom)),
          double(placedCoord(layer.y, layer.unitY, item.Y1, zoom)),
          double(placedCoord(layer.x, layer.unitX, item.X2, zoom)),
          double(placedCoord(layer.y, layer.unitY, item.Y2, zoom))};
}

double distanceToSegment(const Device& d, double x, double y) {
  const double dx = d.x2 - d.x1, dy = d.y2 - d.y1;
  const double squared = dx * dx + dy * dy;
  // t is the point's projection along the segment, 0 at the first end and 1 at the second. For (0,
  // 0) to (10, 0) and the point (13, 4) it is 1.3, clamped to 1, which gives a distance of 5. A
  // segment of no length would divide by zero, so it uses its first end.
  double t = squared > 0 ? ((x - d.x1) * dx + (y - d.y1) * dy) / squared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (d.x1 + t * dx), y - (d.y1 + t * dy));
}

double distanceToArea(const Device& d, double x, double y) {
  // At most one side of each axis is positive, and inside both are negative, leaving 0. For x from
  // 10 to 20, a point at 23 is 3 outside.
  const double outX = std::max({std::min(d.x1, d.x2) - x, 0.0, x - std::max(d.x1, d.x2)});
  const double outY = std::max({std::min(d.y1, d.y2) - y, 0.0, y - std::max(d.y1, d.y2)});
  return std::hypot(outX, outY);
}

// Asks a layer's R-tree for the items that may come within reach of (x, y): the box in
// drawing units, a pixel wider for the truncated coordinates and the pen.
void candidates(const PlanIndex& index, const PlanLayer& layer, double zoom, double x, double y,
                double reach, std::vector<std::uint32_t>& found) {
  // Undoes the placement: with zoom 2, layer.x 100 and unitX 5, a pointer at 130 is at 10 in
  // drawing units. The zoom must already have passed usable().
  const double unitX = (x - layer.x) / zoom - layer.unitX;
  const double unitY = (y - layer.y) / zoom - layer.unitY;
  // A box that is too wide only costs time, since the exact distance decides later, but one too
  // narrow would lose items. With zoom 2 and reach 6, half is 5.
  const double half = (reach + 2) / zoom + 1;
  index.near(layer.list, unitX - half, unitY - half, unitX + half, unitY + half, found);
  // Equal distances go to the item drawn last: visit them in drawing order.
  std::sort(found.begin(), found.end());
}

// The first test also turns away NaN, which compares false with everything.
bool usable(double zoom) { return zoom > 0 && std::isfinite(zoom); }

} // namespace

std::vector<PlanLayer> screenLayers(const ViewState& view) {
  const std::int32_t x2 = addOffsets(view.panX, view.shiftX);
  const std::int32_t y2 = addOffsets(view.panY, view.shiftY);
  // Lines come before rectangles, so a rectangle at the same distance as a line wins. The second
  // floor carries the pan and its own shift added together.
  return {{PlanIndex::Lines1, view.panX, view.panY},
          {PlanIndex::Lines2, x2, y2},
          {PlanIndex::Rects1, view.panX, view.panY},
          {PlanIndex::Rects2, x2, y2}};
}

std::vector<PlanLayer> arrangedLayers(const Drawing& drawing, const PlanArrangement& arrangement,
                                      const ViewState& view) {
  const FloorPlaces places = placeOnScreen(arrangement, view);
  std::vector<PlanLayer> layers;
  const auto add = [&](PlanIndex::List list, int floor) {
    const FloorPlace& p = places[floor];
    layers.push_back({list, p.originX, p.originY, p.unitX, p.unitY});
  };
  forEachShownList(
      drawing, arrangement.style,
      [&](const std::vector<Line>& list, int floor, ColorCode) {
        // The list is recognised by its address, as the floor number only chooses among Lines1 to
        // Lines3. This works only while the visitor passes the drawing's own vector and not a
        // copy.
        add(&list == &drawing.SubLines1F ? PlanIndex::SubLines1
            : floor == 0                 ? PlanIndex::Lines1
            : floor == 1                 ? PlanIndex::Lines2
                                         : PlanIndex::Lines3,
            floor);
      },
      [&](const std::vector<ColorRect>&, int floor) {
        add(floor == 0 ? PlanIndex::Rects1 : floor == 1 ? PlanIndex::Rects2 : PlanIndex::Rects3,
            floor);
      });
  return layers;
}

// A new list needs a case here; without one it reaches the last return and is treated as
// rectangles.
bool isLines(PlanIndex::List list) {
  switch (list) {
  case PlanIndex::Lines1:
  case PlanIndex::Lines2:
  case PlanIndex::Lines3:
  case PlanIndex::SubLines1:
    return true;
  case PlanIndex::Rects1:
  case PlanIndex::Rects2:
  case PlanIndex::Rects3:
    return false;
  }
  return false;
}

// The default also answers for rectangle lists, so ask isLines first; otherwise an item number
// would be looked up in the wrong list. The same holds for rectsOf.
const std::vector<Line>& linesOf(const Drawing& drawing, PlanIndex::List list) {
  switch (list) {
  case PlanIndex::Lines2: return drawing.Lines2F;
  case PlanIndex::Lines3: return drawing.Lines3F;
  case PlanIndex::SubLines1: return drawing.SubLines1F;
  default: return drawing.Lines1F;
  }
}

const std::vector<ColorRect>& rectsOf(const Drawing& drawing, PlanIndex::List list) {
  switch (list) {
  case PlanIndex::Rects2: return drawing.Rects2F;
  case PlanIndex::Rects3: return drawing.Rects3F;
  default: return drawing.Rects1F;
  }
}

// Counts floors from 1, unlike the floor numbers in arrangedLayers, which start at 0. SubLines1
// belongs to floor 1 through the default.
int floorOf(PlanIndex::List list) {
  switch (list) {
  case PlanIndex::Lines2:
  case PlanIndex::Rects2:
    return 2;
  case PlanIndex::Lines3:
  case PlanIndex::Rects3:
    return 3;
  default:
    return 1;
  }
}

const char* listName(PlanIndex::List list) {
  switch (list) {
  case PlanIndex::Lines1: return "Lines1F";
  case PlanIndex::Lines2: return "Lines2F";
  case PlanIndex::Rects1: return "Rects1F";
  case PlanIndex::Rects2: return "Rects2F";
  case PlanIndex::Lines3: return "Lines3F";
  case PlanIndex::SubLines1: return "SubLines1F";
  case PlanIndex::Rects3: return "Rects3F";
  }
  return "";
}

namespace {

enum class Layers { All, LinesOnly };

// The nearest within reach of what visit(nearest, layer, i) offers for each item i of the
// layers that lies near (x, y); nothing where the zoom draws nothing.
template <class T, class Visit>
std::optional<T> nearestOf(const PlanIndex& index, const std::vector<PlanLayer>& layers,
                           Layers which, double zoom, double x, double y, double reach,
                           Visit visit) {
  if (!usable(zoom))
    return std::nullopt;
  // One contest runs across the layers, so an item in a later layer must be at least as near as
  // the best from those before it.
  Nearest<T> nearest{reach};
  std::vector<std::uint32_t> found;
  for (const PlanLayer& layer : layers) {
    if (which == Layers::LinesOnly && !isLines(layer.list))
      continue;
    candidates(index, layer, zoom, x, y, reach, found);
    for (const std::uint32_t i : found)
      visit(nearest, layer, i);
  }
  return nearest.best;
}

} // namespace

std::optional<PlanItem> itemAt(const Drawing& drawing, const PlanIndex& index,
                               const std::vector<PlanLayer>& layers, double zoom, double x,
                               double y, double reach) {
  // A point inside a rectangle is at distance 0, so it beats a line that passes even slightly to
  // the side.
  return nearestOf<PlanItem>(
      index, layers, Layers::All, zoom, x, y, reach,
      [&](Nearest<PlanItem>& nearest, const PlanLayer& layer, std::uint32_t i) {
        nearest.offer(
            isLines(layer.list)
                ? distanceToSegment(deviceOf(linesOf(drawing, layer.list)[i], layer, zoom), x, y)
                : distanceToArea(deviceOf(rectsOf(drawing, layer.list)[i], layer, zoom), x, y),
            PlanItem{layer.list, i});
      });
}

std::optional<PlanPoint> snapPoint(const Drawing& drawing, const PlanIndex& index,
                                   const std::vector<PlanLayer>& layers, double zoom, double x,
                                   double y, double reach) {
  return nearestOf<PlanPoint>(
      index, layers, Layers::LinesOnly, zoom, x, y, reach,
      [&](Nearest<PlanPoint>& nearest, const PlanLayer& layer, std::uint32_t i) {
        // Compares in device pixels but returns the point in drawing units, with the layer that
        // places it. A long line can be a candidate while its ends and middle are far off; offer()
        // then rejects them.
        const auto consider = [&](double px, double py, double unitX, double unitY) {
          nearest.offer(std::hypot(px - x, py - y), PlanPoint{unitX, unitY, layer});
        };
        const Line& line = linesOf(drawing, layer.list)[i];
        const Device d = deviceOf(line, layer, zoom);
        consider(d.x1, d.y1, line.X1, line.Y1);
        consider(d.x2, d.y2, line.X2, line.Y2);
        // Converting to double before adding avoids integer overflow and keeps halves: 3 and 6
        // give 4.5.
        consider((d.x1 + d.x2) / 2, (d.y1 + d.y2) / 2, (double(line.X1) + line.X2) / 2,
                 (double(line.Y1) + line.Y2) / 2);
      });
}

} // namespace madorin
