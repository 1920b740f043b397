#include "PlanPick.h"

#include <algorithm>
#include <cmath>

namespace madorin {
namespace {

bool isLines(TPlanIndex::TList list) {
  return list == TPlanIndex::Lines1 || list == TPlanIndex::Lines2;
}

const std::vector<TLine>& linesOf(const TDrawing& drawing, TPlanIndex::TList list) {
  return list == TPlanIndex::Lines1 ? drawing.Lines1F : drawing.Lines2F;
}

const std::vector<TColorRect>& rectsOf(const TDrawing& drawing, TPlanIndex::TList list) {
  return list == TPlanIndex::Rects1 ? drawing.Rects1F : drawing.Rects2F;
}

struct Device {
  double x1, y1, x2, y2;
};

template <class Item> Device deviceOf(const Item& item, const PlanLayer& layer, double zoom) {
  return {double(PlanCoord(layer.x, item.X1, zoom)), double(PlanCoord(layer.y, item.Y1, zoom)),
          double(PlanCoord(layer.x, item.X2, zoom)), double(PlanCoord(layer.y, item.Y2, zoom))};
}

double distanceToSegment(const Device& d, double x, double y) {
  const double dx = d.x2 - d.x1, dy = d.y2 - d.y1;
  const double squared = dx * dx + dy * dy;
  double t = squared > 0 ? ((x - d.x1) * dx + (y - d.y1) * dy) / squared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (d.x1 + t * dx), y - (d.y1 + t * dy));
}

double distanceToArea(const Device& d, double x, double y) {
  const double outX = std::max({std::min(d.x1, d.x2) - x, 0.0, x - std::max(d.x1, d.x2)});
  const double outY = std::max({std::min(d.y1, d.y2) - y, 0.0, y - std::max(d.y1, d.y2)});
  return std::hypot(outX, outY);
}

// Asks a layer's R-tree for the items that may come within reach of (x, y): the box in
// drawing units, a pixel wider for the truncated coordinates and the pen.
void candidates(const TPlanIndex& index, const PlanLayer& layer, double zoom, double x, double y,
                double reach, std::vector<std::uint32_t>& found) {
  const double unitX = (x - layer.x) / zoom, unitY = (y - layer.y) / zoom;
  const double half = (reach + 2) / zoom + 1;
  index.Near(layer.list, unitX - half, unitY - half, unitX + half, unitY + half, found);
  // Equal distances go to the item drawn last: visit them in drawing order.
  std::sort(found.begin(), found.end());
}

bool usable(double zoom) { return zoom > 0 && std::isfinite(zoom); }

} // namespace

std::vector<PlanLayer> screenLayers(const TViewState& view) {
  const std::int32_t x2 = AddOffsets(view.PanX, view.ShiftX);
  const std::int32_t y2 = AddOffsets(view.PanY, view.ShiftY);
  return {{TPlanIndex::Lines1, view.PanX, view.PanY},
          {TPlanIndex::Lines2, x2, y2},
          {TPlanIndex::Rects1, view.PanX, view.PanY},
          {TPlanIndex::Rects2, x2, y2}};
}

std::optional<PlanItem> itemAt(const TDrawing& drawing, const TPlanIndex& index,
                               const std::vector<PlanLayer>& layers, double zoom, double x,
                               double y, double reach) {
  if (!usable(zoom))
    return std::nullopt;
  std::optional<PlanItem> best;
  double bestDistance = reach;
  std::vector<std::uint32_t> found;
  for (const PlanLayer& layer : layers) {
    candidates(index, layer, zoom, x, y, reach, found);
    for (const std::uint32_t i : found) {
      const double distance =
          isLines(layer.list)
              ? distanceToSegment(deviceOf(linesOf(drawing, layer.list)[i], layer, zoom), x, y)
              : distanceToArea(deviceOf(rectsOf(drawing, layer.list)[i], layer, zoom), x, y);
      if (distance <= bestDistance) {
        bestDistance = distance;
        best = PlanItem{layer.list, i};
      }
    }
  }
  return best;
}

std::optional<PlanPoint> snapPoint(const TDrawing& drawing, const TPlanIndex& index,
                                   const std::vector<PlanLayer>& layers, double zoom, double x,
                                   double y, double reach) {
  if (!usable(zoom))
    return std::nullopt;
  std::optional<PlanPoint> best;
  double bestDistance = reach;
  std::vector<std::uint32_t> found;
  const auto consider = [&](double px, double py, double unitX, double unitY,
                            const PlanLayer& layer) {
    const double distance = std::hypot(px - x, py - y);
    if (distance <= bestDistance) {
      bestDistance = distance;
      best = PlanPoint{unitX, unitY, layer};
    }
  };
  for (const PlanLayer& layer : layers) {
    if (!isLines(layer.list))
      continue;
    candidates(index, layer, zoom, x, y, reach, found);
    const std::vector<TLine>& lines = linesOf(drawing, layer.list);
    for (const std::uint32_t i : found) {
      const TLine& line = lines[i];
      const Device d = deviceOf(line, layer, zoom);
      consider(d.x1, d.y1, line.X1, line.Y1, layer);
      consider(d.x2, d.y2, line.X2, line.Y2, layer);
      consider((d.x1 + d.x2) / 2, (d.y1 + d.y2) / 2, (double(line.X1) + line.X2) / 2,
               (double(line.Y1) + line.Y2) / 2, layer);
    }
  }
  return best;
}

} // namespace madorin
