#pragma once
// What lies under a point of the screen picture: the item the pointer rests on (the plan's
// tool tip) and the line end or middle a measured point snaps to. Asks the screen's R-trees,
// then measures in device pixels where the items are drawn (the same truncated coordinates).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Drawing.h"
#include "PlanArrangement.h"
#include "PlanCulling.h"
#include "PlanMath.h"

namespace madorin {

// One list of the drawing as the screen draws it: at its floor's origin in device pixels and
// the layout's shift in drawing units (PlacedCoord).
struct PlanLayer {
  PlanIndex::List list;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t unitX = 0;
  std::int32_t unitY = 0;
};

// The lists the window draws for a view with the default style, in drawing order (the later
// ones lie on top).
std::vector<PlanLayer> screenLayers(const ViewState& view);

// The lists an arrangement shows for a view, where it places them, in drawing order.
std::vector<PlanLayer> arrangedLayers(const Drawing& drawing, const PlanArrangement& arrangement,
                                      const ViewState& view);

// A list's items, its floor (1 to 3) and its name in the file ("Lines1F", "SubLines1F", ...).
bool isLines(PlanIndex::List list);
const std::vector<Line>& linesOf(const Drawing& drawing, PlanIndex::List list);
const std::vector<ColorRect>& rectsOf(const Drawing& drawing, PlanIndex::List list);
int floorOf(PlanIndex::List list);
const char* listName(PlanIndex::List list);

struct PlanItem {
  PlanIndex::List list;
  std::size_t index = 0;
  friend bool operator==(const PlanItem&, const PlanItem&) = default;
};

// The item drawn nearest to (x, y), if one comes within reach pixels: a line by its drawn
// segment, a rectangle by its area (its white inside hides what lies under it). Among items
// equally near, the one drawn last. Nothing at a zoom that is not positive and finite.
std::optional<PlanItem> itemAt(const Drawing& drawing, const PlanIndex& index,
                               const std::vector<PlanLayer>& layers, double zoom, double x,
                               double y, double reach);

// A point of the drawing a measurement starts or ends at: its place in drawing units (a middle
// may fall on a half unit) and the layer whose offsets put it on the screen.
struct PlanPoint {
  double x = 0;
  double y = 0;
  PlanLayer layer;
};

// The line end or line middle drawn nearest to (x, y) within reach pixels.
std::optional<PlanPoint> snapPoint(const Drawing& drawing, const PlanIndex& index,
                                   const std::vector<PlanLayer>& layers, double zoom, double x,
                                   double y, double reach);

// Where a point of the drawing lands on the screen (not truncated: a measured line is drawn
// between exact places).
inline double screenX(const PlanPoint& p, double zoom) {
  return p.layer.x + (p.x + p.layer.unitX) * zoom;
}
inline double screenY(const PlanPoint& p, double zoom) {
  return p.layer.y + (p.y + p.layer.unitY) * zoom;
}

} // namespace madorin
