/*
 * Reduces a drawing's lines and rectangles to one box per floor, then works out a view or picture
 * size that shows those boxes. fitView has two routes: fitGrowing gets its zoom by division,
 * because floor 2's offset scales with it, while fitFixed has fitSpans search for one, because the
 * offset stays in pixels. startViewBox serves both fitGrowing and fitSize. fitView must turn away
 * an empty extent first, since both routes count on at least one floor box.
 */
#include "PlanExtent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace madorin {

namespace {

// Corners may come in any order: a line from (50, 10) to (20, 40) becomes the box 20, 10, 50, 40.
// The first item becomes the box itself; growing from a zeroed box would pull the origin in.
void include(std::optional<PlanBox>& box, std::int32_t x1, std::int32_t y1, std::int32_t x2,
             std::int32_t y2) {
  const PlanBox item{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  if (!box) {
    box = item;
    return;
  }
  box->left = std::min(box->left, item.left);
  box->top = std::min(box->top, item.top);
  box->right = std::max(box->right, item.right);
  box->bottom = std::max(box->bottom, item.bottom);
}

std::optional<PlanBox> floorBox(const std::vector<Line>& lines,
                                 const std::vector<ColorRect>& rects) {
  std::optional<PlanBox> box;
  for (const Line& l : lines)
    include(box, l.X1, l.Y1, l.X2, l.Y2);
  for (const ColorRect& r : rects)
    include(box, r.X1, r.Y1, r.X2, r.Y2);
  return box;
}

// The start view's picture in drawing units: floor 2 sits its start offsets (screen pixels
// at the start zoom) away from floor 1. Long double holds every sum exactly.
struct UnitBox {
  long double left, top, right, bottom;
};

std::optional<UnitBox> startViewBox(const PlanExtent& extent, FloorShifts start) {
  std::optional<UnitBox> box;
  const auto add = [&](const PlanBox& b, long double dx, long double dy) {
    const UnitBox u{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
    if (!box) {
      box = u;
      return;
    }
    box->left = std::min(box->left, u.left);
    box->top = std::min(box->top, u.top);
    box->right = std::max(box->right, u.right);
    box->bottom = std::max(box->bottom, u.bottom);
  };
  if (extent.floor1)
    add(*extent.floor1, 0, 0);
  // Dividing by the start zoom turns pixels into drawing units: a shift of 150 at 0.3 puts floor 2
  // about 500 units down.
  if (extent.floor2)
    add(*extent.floor2, start.x / static_cast<long double>(StartZoom),
        start.y / static_cast<long double>(StartZoom));
  return box;
}

std::int32_t clamp32(long double value) {
  return static_cast<std::int32_t>(
      std::clamp<long double>(value, INT32_MIN, INT32_MAX));
}

ViewState fitGrowing(const PlanExtent& extent, int width, int height, int margin,
                      FloorShifts start) {
  ViewState view;
  const auto box = startViewBox(extent, start);
  const long double innerW = std::max(1, width - 2 * margin);
  const long double innerH = std::max(1, height - 2 * margin);
  const long double spanX = box->right - box->left;
  const long double spanY = box->bottom - box->top;
  // A side without extent does not limit the zoom; a single point keeps the start zoom.
  long double zoom = 0;
  if (spanX > 0)
    zoom = innerW / spanX;
  if (spanY > 0)
    zoom = zoom > 0 ? std::min(zoom, innerH / spanY) : innerH / spanY;
  view.zoom = zoom > 0 ? static_cast<double>(zoom) : StartZoom;
  // Floor 2 keeps its distance in drawing units: at zoom 0.6 the factor is 2 and a shift of 150
  // becomes 300.
  const double grow = view.zoom / StartZoom;
  view.shiftX = planCoord(0, start.x, grow);
  view.shiftY = planCoord(0, start.y, grow);

  // The pixels the items land on, as the renderer maps them; then centre that box.
  std::int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  // planCoord cuts toward zero, so the pixel box can differ from span times zoom; measuring
  // through it centres what is really drawn. The reversed starting limits let the first floor
  // present set all four edges.
  const auto cover = [&](const std::optional<PlanBox>& b, std::int32_t dx, std::int32_t dy) {
    if (!b)
      return;
    left = std::min<std::int64_t>(left, planCoord(dx, b->left, view.zoom));
    top = std::min<std::int64_t>(top, planCoord(dy, b->top, view.zoom));
    right = std::max<std::int64_t>(right, planCoord(dx, b->right, view.zoom));
    bottom = std::max<std::int64_t>(bottom, planCoord(dy, b->bottom, view.zoom));
  };
  cover(extent.floor1, 0, 0);
  cover(extent.floor2, view.shiftX, view.shiftY);
  // Half the spare room goes before the box: margin 10, inner width 400 and a box from 20 to 320
  // give 10 + 50 - 20 = 40, leaving 60 pixels on either side of a picture 420 wide.
  view.panX = clamp32(margin + (innerW - (right - left)) / 2 - left);
  view.panY = clamp32(margin + (innerH - (bottom - top)) / 2 - top);
  return view;
}

// Where the two floors reach along one axis at a zoom, floor 2 moved by its shift (pixels).
ZoomSpan spanAt(double zoom, const std::optional<PlanBox>& floor1,
                const std::optional<PlanBox>& floor2, bool alongX, double shift) {
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  // Only the box scales with the zoom, not the offset: units 0 to 1000 shifted by 150 reach 150 to
  // 450 at 0.3 but 150 to 750 at 0.6.
  const auto reach = [&](const PlanBox& b, double offset) {
    const double min = alongX ? b.left : b.top, max = alongX ? b.right : b.bottom;
    low = std::min(low, offset + min * zoom);
    high = std::max(high, offset + max * zoom);
  };
  if (floor1)
    reach(*floor1, 0);
  if (floor2)
    reach(*floor2, shift);
  return {low, high};
}

ViewState fitFixed(const PlanExtent& extent, int width, int height, int margin,
                    FloorShifts shifts) {
  const FittedZoom fitted = fitSpans(
      [&](double zoom) {
        return std::pair{spanAt(zoom, extent.floor1, extent.floor2, true, shifts.x),
                         spanAt(zoom, extent.floor1, extent.floor2, false, shifts.y)};
      },
      width, height, margin, MinFitZoom, MaxFitZoom);
  ViewState view;
  view.zoom = fitted.zoom;
  view.shiftX = shifts.x;
  view.shiftY = shifts.y;
  view.panX = fitted.panX;
  view.panY = fitted.panY;
  return view;
}

} // namespace

PlanExtent planExtent(const Drawing& drawing) {
  return {floorBox(drawing.Lines1F, drawing.Rects1F), floorBox(drawing.Lines2F, drawing.Rects2F)};
}

ViewState fitView(const PlanExtent& extent, PictureSize size, int margin, FloorShifts shifts) {
  // The shifts pass through unscaled even when they grow, as the view keeps the start zoom, where
  // the growth factor is 1.
  if (extent.empty()) {
    ViewState view;
    view.shiftX = shifts.x;
    view.shiftY = shifts.y;
    return view;
  }
  return shifts.growWithZoom ? fitGrowing(extent, size.width, size.height, margin, shifts)
                             : fitFixed(extent, size.width, size.height, margin, shifts);
}

FittedZoom fitSpans(const std::function<std::pair<ZoomSpan, ZoomSpan>(double)>& spansAt,
                    int width, int height, int margin, double minZoom, double maxZoom) {
  const double roomX = std::max(1, width - 2 * margin);
  const double roomY = std::max(1, height - 2 * margin);
  const auto fits = [&](double zoom) {
    const auto [x, y] = spansAt(zoom);
    return x.high - x.low + 2 <= roomX && y.high - y.low + 2 <= roomY;
  };
  double low = std::log(minZoom), high = std::log(maxZoom);
  if (fits(maxZoom)) {
    low = high;
  } else {
    // Each round moves low up to a zoom that fits or high down to one that does not, so if none
    // fits the result stays at the minimum. This relies on spans that grow with the zoom.
    for (int i = 0; i < 60; ++i) {
      const double mid = (low + high) / 2;
      (fits(std::exp(mid)) ? low : high) = mid;
    }
  }
  FittedZoom fitted;
  fitted.zoom = std::exp(low);
  const auto [x, y] = spansAt(fitted.zoom);
  // The middle of the span goes to the middle of the picture: width 400 and a span of 100 to 200
  // give a pan of 50, hence 150 to 250.
  fitted.panX = toPixels(std::floor((width - (x.low + x.high)) / 2));
  fitted.panY = toPixels(std::floor((height - (y.low + y.high)) / 2));
  return fitted;
}

std::int32_t toPixels(double value) {
  // Only not-a-number differs from itself; it has to go before the cast, since clamp would let it
  // through.
  if (!(value == value))
    return 0;
  return static_cast<std::int32_t>(std::clamp(std::round(value), -2147483648.0, 2147483647.0));
}

std::optional<PlanBox> itemsBox(const Drawing& drawing) {
  std::optional<PlanBox> box;
  for (const auto* lines : {&drawing.Lines1F, &drawing.SubLines1F, &drawing.Lines2F, &drawing.Lines3F})
    for (const Line& l : *lines)
      include(box, l.X1, l.Y1, l.X2, l.Y2);
  for (const auto* rects : {&drawing.Rects1F, &drawing.Rects2F, &drawing.Rects3F})
    for (const ColorRect& r : *rects)
      include(box, r.X1, r.Y1, r.X2, r.Y2);
  return box;
}

PictureSize fitSize(const PlanExtent& extent, int longSide, int margin) {
  const auto box = startViewBox(extent, FloorShifts::startView());
  if (!box)
    return {longSide, longSide};
  return pictureOfSpans(box->right - box->left, box->bottom - box->top, longSide, margin);
}

PictureSize pictureOfSpans(long double spanX, long double spanY, int longSide, int margin) {
  if (spanX <= 0 && spanY <= 0)
    return {longSide, longSide};
  const long double inner = std::max(1, longSide - 2 * margin);
  // Scales the shorter span into the inner length and adds the margins back: 1000 x 500 units,
  // long side 200 and margin 10 give 180 * 500 / 1000 + 20 = 110. The divisor is the larger span,
  // above zero after the early return.
  const auto fallsShort = [&](long double part, long double whole) {
    return static_cast<int>(
        std::clamp<long double>(std::round(inner * part / whole) + 2 * margin, 1, longSide));
  };
  if (spanX >= spanY)
    return {longSide, fallsShort(spanY, spanX)};
  return {fallsShort(spanX, spanY), longSide};
}

} // namespace madorin
