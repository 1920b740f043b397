#pragma once
// How far the drawn plan reaches, and the view that shows all of it in a given area: the one
// fit of the window, the page (through the web bindings), the thumbnails, and the extents of
// a DXF file. Pure C++.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "Drawing.h"
#include "PlanMath.h"

namespace madorin {

// A box in drawing units, edges included; Left <= Right and Top <= Bottom.
struct PlanBox {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const PlanBox&, const PlanBox&) = default;
};

// The boxes around what the plan draws of each floor (Lines1F and Rects1F, Lines2F and
// Rects2F); none for a floor with nothing drawn.
struct PlanExtent {
  std::optional<PlanBox> floor1;
  std::optional<PlanBox> floor2;
  bool empty() const { return !floor1 && !floor2; }
};

PlanExtent planExtent(const Drawing& drawing);

// The box around every line and rectangle the drawing holds, on every floor, drawn or not
// (a DXF file carries them all); none for a drawing without any.
std::optional<PlanBox> itemsBox(const Drawing& drawing);

struct PictureSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// Where floor 2 sits while the plan is fitted, in screen pixels.
struct FloorShifts {
  std::int32_t x = 0;
  std::int32_t y = 150;
  // Offsets at the start zoom that grow with the fitted zoom, so the picture is the start view
  // scaled (a thumbnail); otherwise they stay as the user set them (the window, the page).
  bool growWithZoom = false;
  static FloorShifts startView() { return {0, 150, true}; }
};

// The zooms the window's and the page's fit choose from, as their zoom keys do.
constexpr double MinFitZoom = 0.005;
constexpr double MaxFitZoom = 200;

// The view that shows the whole extent in Size with Margin pixels on every side, centred, floor 2
// at Shifts. Offsets that stay: the largest zoom of [MinFitZoom, MaxFitZoom] at which the
// floors, a pixel for the cut products and one for the pen fit. Offsets that grow: the zoom at
// which the start view's picture fills the area inside the margins exactly (the margins hold
// the pen). An empty extent gives the start zoom with no pan.
ViewState fitView(const PlanExtent& extent, PictureSize size, int margin, FloorShifts shifts);

// Where a plan reaches along one axis at a zoom, in screen pixels.
struct ZoomSpan {
  double low = 0;
  double high = 0;
};
// The largest zoom of [MinZoom, MaxZoom] at which the spans that SpansAt gives (growing with the
// zoom) fit Width x Height inside Margin, a pixel for the cut products and one for the pen
// included; found on a log scale, since a plan's spans need not be proportional to the zoom
// (offsets in pixels stay). Returns that zoom and the pans that centre the spans.
struct FittedZoom {
  double zoom = 0;
  std::int32_t panX = 0;
  std::int32_t panY = 0;
};
FittedZoom fitSpans(const std::function<std::pair<ZoomSpan, ZoomSpan>(double)>& spansAt,
                    int width, int height, int margin, double minZoom, double maxZoom);

// A screen position rounded to whole pixels and held to 32 bits; not-a-number gives 0.
std::int32_t toPixels(double value);

// A picture of the whole start view: its longer side LongSide, the other in the plan's
// aspect (margins included, at least 1). An empty or one-point plan gives a square.
PictureSize fitSize(const PlanExtent& extent, int longSide, int margin);
// The same for a plan that spans SpanX x SpanY drawing units.
PictureSize pictureOfSpans(long double spanX, long double spanY, int longSide, int margin);

} // namespace madorin
