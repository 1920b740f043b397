/*
 * Works in two stages. arrangePlan first boxes the shown lists of each floor and derives the
 * layout's shifts in drawing units; placeOnScreen or placeOnPage then adds an origin in pixels per
 * floor. The coordinate functions take both: the unit shift goes in before scaling, the origin
 * after it. The arrangement is a snapshot, so a change to the drawing or the style needs a new
 * arrangePlan, while a pan or zoom needs only new places. An empty box marks a floor that is not
 * drawn, and the layout, the fit and the picture size skip it.
 */
#include "PlanArrangement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace madorin {

namespace {

// Callers add in 64 bits and saturate here, because a 32-bit sum could overflow first.
std::int32_t clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Grows the box it is given, so floor 1's lines, sub-lines and rectangles add up over several
// calls. An empty list leaves an unset box unset.
template <class Item>
void include(std::optional<PlanBox>& box, const std::vector<Item>& list) {
  for (const Item& item : list) {
    // A line's ends or a rectangle's corners may come in either order, so they are sorted per
    // axis.
    const PlanBox b{std::min(item.X1, item.X2), std::min(item.Y1, item.Y2),
                     std::max(item.X1, item.X2), std::max(item.Y1, item.Y2)};
    if (!box) {
      box = b;
      continue;
    }
    box->left = std::min(box->left, b.left);
    box->top = std::min(box->top, b.top);
    box->right = std::max(box->right, b.right);
    box->bottom = std::max(box->bottom, b.bottom);
  }
}

// The floors laid one after another along an axis (Low/High pick the box's edges on it).
template <class Low, class High>
void layOut(PlanArrangement& a, std::array<std::int32_t, FloorCount>& shift, Low low,
            High high) {
  std::int64_t largest = 0;
  for (const auto& box : a.boxes)
    if (box)
      largest = std::max<std::int64_t>(largest, std::int64_t{high(*box)} - low(*box));
  // Adding 19 rounds the twentieth up: an extent of 100 gives 5 and 101 gives 6. An extent of 0
  // would give 0, hence the minimum of 1.
  const std::int64_t gap = std::max<std::int64_t>(1, (largest + 19) / 20);
  std::optional<std::int64_t> end; // where the floor before ends, shifted
  for (int f = 0; f < FloorCount; ++f) {
    const auto& box = a.boxes[f];
    if (!box)
      continue;
    // The first floor drawn keeps its own coordinates. With floors spanning 0 to 100 and 20 to 80
    // the gap is 5, so the second shifts by 100 + 5 - 20 = 85 and spans 105 to 165.
    if (end)
      shift[f] = clamp32(*end + gap - low(*box));
    end = std::int64_t{high(*box)} + shift[f];
  }
}

} // namespace

std::int32_t lineColour(const PlanStyle& style, int floor) {
  if (!style.floorColours)
    return Floor1LineColour; // the teal of every line
  // Index 3 reaches the default case; it picks a colour only and is not an index into the boxes or
  // places.
  switch (floor) {
  case 0: return Floor1LineColour;
  case 1: return Floor2LineColour;
  case 2: return Floor3LineColour;
  default: return SubLineColour;
  }
}

bool comparesFloors(const PlanStyle& style) {
  return style.layout == FloorLayout::Overlaid && style.floorColours && style.floor1 &&
         style.floor2;
}

std::int32_t placedCoord(std::int32_t origin, std::int32_t unitShift, std::int32_t value,
                         double scale) {
  return planCoord(origin, clamp32(std::int64_t{value} + unitShift), scale);
}

std::int32_t placedUnits(std::int32_t origin, std::int32_t unitShift, double units, double scale) {
  // placedPart's division can leave a whole unit off by a tiny fraction, and cutting that could
  // lose a pixel. Within 1e-9 the value takes placedCoord's path instead; the range test keeps the
  // cast to 32 bits defined.
  const double whole = std::round(units);
  if (std::abs(units - whole) < 1e-9 && std::abs(whole) <= 2147483647.0)
    return placedCoord(origin, unitShift, static_cast<std::int32_t>(whole), scale);
  const double product = std::trunc((units + unitShift) * scale);
  // Only NaN differs from itself. It would pass through the clamp, and casting it to an integer is
  // undefined; infinities are clamped.
  if (!(product == product))
    return origin;
  return addOffsets(origin, static_cast<std::int32_t>(
                                std::clamp(product, -2147483648.0, 2147483647.0)));
}

std::optional<std::array<std::int32_t, 4>> placedPart(const Line& line, double from, double to,
                                                      const FloorPlace& place, double scale) {
  // Widened before subtracting, since the difference of two 32-bit ends may not fit 32 bits. For a
  // line from 0,0 to 30,40 the length is 50, and a distance of 25 gives the point 15,20.
  const double dx = double(line.X2) - line.X1, dy = double(line.Y2) - line.Y1;
  const double length = std::hypot(dx, dy);
  if (length == 0)
    return std::nullopt;
  const auto x = [&](double t) {
    return placedUnits(place.originX, place.unitX, line.X1 + dx * (t / length), scale);
  };
  const auto y = [&](double t) {
    return placedUnits(place.originY, place.unitY, line.Y1 + dy * (t / length), scale);
  };
  return std::array<std::int32_t, 4>{x(from), y(from), x(to), y(to)};
}

PlanArrangement arrangePlan(const Drawing& drawing, const PlanStyle& style) {
  PlanArrangement a;
  a.style = style;
  // The boxes must be complete before layOut reads them. Only shown lists count, so a hidden floor
  // takes up no room or gap.
  forEachShownList(
      drawing, style,
      [&](const std::vector<Line>& list, int floor, std::int32_t) { include(a.boxes[floor], list); },
      [&](const std::vector<ColorRect>& list, int floor) { include(a.boxes[floor], list); });
  if (style.layout == FloorLayout::Stacked)
    layOut(a, a.unitY, [](const PlanBox& b) { return b.top; },
           [](const PlanBox& b) { return b.bottom; });
  else if (style.layout == FloorLayout::SideBySide)
    layOut(a, a.unitX, [](const PlanBox& b) { return b.left; },
           [](const PlanBox& b) { return b.right; });
  // The lists are compared in raw drawing coordinates, which matches the picture because an
  // overlaid layout has no shifts.
  if (comparesFloors(style)) {
    a.floor2OnFloor1 = partsOnLines(drawing.Lines2F, drawing.Lines1F);
    a.floor2OnFloor1Length = lengthOnLines(drawing.Lines2F, drawing.Lines1F);
  }
  return a;
}

namespace {

FloorPlaces place(const PlanArrangement& a, std::int32_t x, std::int32_t y, std::int32_t dx,
                  std::int32_t dy) {
  FloorPlaces p;
  const bool asSet = a.style.layout == FloorLayout::AsSet;
  for (int f = 0; f < FloorCount; ++f) {
    const std::int64_t storeys = asSet ? f : 0;
    p[f] = {clamp32(x + storeys * dx), clamp32(y + storeys * dy), a.unitX[f], a.unitY[f]};
  }
  return p;
}

} // namespace

FloorPlaces placeOnScreen(const PlanArrangement& arrangement, const ViewState& view) {
  // As set, floor 2 lands at pan plus shift clamped, as it always did.
  return place(arrangement, view.panX, view.panY, view.shiftX, view.shiftY);
}

FloorPlaces placeOnPage(const PlanArrangement& arrangement, const PrintPlacement& placement) {
  // The page's floor-2 offsets are already from its own origin, not from floor 1's.
  FloorPlaces p = place(arrangement, PrintFloor1X, PrintFloor1Y, 0, 0);
  if (arrangement.style.layout == FloorLayout::AsSet) {
    p[1].originX = placement.floor2X;
    p[1].originY = placement.floor2Y;
    // Floor 3 repeats the step from floor 1 to floor 2: F1 + 2 x (F2 - F1) = 2 x F2 - F1. Were
    // floor 1 at 100 and floor 2 at 130, floor 3 would be at 160.
    p[2].originX = clamp32(std::int64_t{2} * placement.floor2X - PrintFloor1X);
    p[2].originY = clamp32(std::int64_t{2} * placement.floor2Y - PrintFloor1Y);
  }
  return p;
}

std::optional<PlanBox> deviceBox(const PlanArrangement& arrangement, const FloorPlace& place,
                                  int floor, double scale) {
  // A floor outside 0 to 2 throws std::out_of_range.
  const auto& box = arrangement.boxes.at(static_cast<std::size_t>(floor));
  if (!box)
    return std::nullopt;
  const std::int32_t x1 = placedCoord(place.originX, place.unitX, box->left, scale);
  const std::int32_t x2 = placedCoord(place.originX, place.unitX, box->right, scale);
  const std::int32_t y1 = placedCoord(place.originY, place.unitY, box->top, scale);
  const std::int32_t y2 = placedCoord(place.originY, place.unitY, box->bottom, scale);
  return PlanBox{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

std::optional<ViewState> fitArrangedView(const PlanArrangement& arrangement,
                                          const ViewState& view, int width, int height,
                                          double minZoom, double maxZoom, int margin) {
  bool any = false;
  for (const auto& box : arrangement.boxes)
    any = any || box.has_value();
  if (!any)
    return std::nullopt;
  // Origins without the pan, which the fit sets.
  ViewState unpanned = view;
  unpanned.panX = unpanned.panY = 0;
  const FloorPlaces places = placeOnScreen(arrangement, unpanned);
  // Measured afresh for each zoom, because the boxes grow with it while the shifts between origins
  // stay in pixels. The infinities give way to the first box, and the check above ensures there is
  // one.
  const auto spans = [&](double zoom) {
    const double inf = std::numeric_limits<double>::infinity();
    ZoomSpan x{inf, -inf}, y{inf, -inf};
    for (int f = 0; f < FloorCount; ++f) {
      const auto& box = arrangement.boxes[f];
      if (!box)
        continue;
      const FloorPlace& p = places[f];
      const auto grow = [&](ZoomSpan& s, std::int32_t origin, std::int32_t unit, std::int32_t low,
                            std::int32_t high) {
        s.low = std::min(s.low, origin + (double(low) + unit) * zoom);
        s.high = std::max(s.high, origin + (double(high) + unit) * zoom);
      };
      grow(x, p.originX, p.unitX, box->left, box->right);
      grow(y, p.originY, p.unitY, box->top, box->bottom);
    }
    return std::pair{x, y};
  };
  const FittedZoom zoomed = fitSpans(spans, width, height, margin, minZoom, maxZoom);
  // Starting from the caller's view carries its shifts over; only zoom and pan are replaced.
  ViewState fitted = view;
  fitted.zoom = zoomed.zoom;
  fitted.panX = zoomed.panX;
  fitted.panY = zoomed.panY;
  return fitted;
}

bool defaultPlacement(const PlanStyle& style) {
  // Comparing with a default-constructed style keeps this in step if the defaults change.
  const PlanStyle d;
  return style.floor1 == d.floor1 && style.floor2 == d.floor2 && style.floor3 == d.floor3 &&
         style.subLines == d.subLines && style.rectangles == d.rectangles &&
         style.layout == d.layout;
}

PictureSize arrangedFitSize(const PlanArrangement& arrangement, int longSide, int margin) {
  // The arranged plan at the start view in drawing units: as set, the start shift counts
  // its pixels at the start zoom.
  const ViewState start;
  const bool asSet = arrangement.style.layout == FloorLayout::AsSet;
  std::optional<std::array<long double, 4>> box;
  for (int f = 0; f < FloorCount; ++f) {
    const auto& b = arrangement.boxes[f];
    if (!b)
      continue;
    // Dividing by the start zoom turns pixels into drawing units: at a zoom of 0.5, a shift of 30
    // pixels would be 60 units for floor 2 and 120 for floor 3.
    const long double dx = arrangement.unitX[f] + (asSet ? f * start.shiftX / static_cast<long double>(StartZoom) : 0);
    const long double dy = arrangement.unitY[f] + (asSet ? f * start.shiftY / static_cast<long double>(StartZoom) : 0);
    const std::array<long double, 4> u{b->left + dx, b->top + dy, b->right + dx, b->bottom + dy};
    if (!box) {
      box = u;
      continue;
    }
    (*box)[0] = std::min((*box)[0], u[0]);
    (*box)[1] = std::min((*box)[1], u[1]);
    (*box)[2] = std::max((*box)[2], u[2]);
    (*box)[3] = std::max((*box)[3], u[3]);
  }
  if (!box)
    return {longSide, longSide};
  return pictureOfSpans((*box)[2] - (*box)[0], (*box)[3] - (*box)[1], longSide, margin);
}

} // namespace madorin
