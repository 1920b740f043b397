#pragma once
// The arithmetic of the plan's picture: where a drawing unit lands on the screen or the page,
// the zoom presses and the zoom field's text. Pure C++, so every front end (the window, the
// batch modes, the web page) computes the very same device coordinates.
#include <cstdint>
#include <string>

namespace madorin {

// The zoom a run starts with, in screen pixels per drawing unit.
constexpr double StartZoom = 0.3;

// Where the plan is drawn: the zoom, floor 2's shift (the x and y fields) and the pan that
// moves both floors. One value, handed whole to the window's view, the renderer and printing.
struct ViewState {
  double zoom = StartZoom;
  std::int32_t shiftX = 0;   // floor 2, screen pixels
  std::int32_t shiftY = 150; // floor 2, screen pixels
  std::int32_t panX = 0;     // both floors, screen pixels
  std::int32_t panY = 0;
  friend bool operator==(const ViewState&, const ViewState&) = default;
};

// Offset + trunc(Value * Scale). The product is formed in 80-bit precision and cut toward
// zero, never rounded: drawings rely on 1000 * 0.3 (the double just below) giving 299.
// A product or sum beyond the 32-bit range is clamped to it; a NaN product counts as 0.
std::int32_t planCoord(std::int32_t offset, std::int32_t value, double scale);

// A + B clamped to the 32-bit range (the floor offsets of a view: pan plus shift).
std::int32_t addOffsets(std::int32_t a, std::int32_t b);

// The zoom after one press on the plan: 0.01 held in 80-bit precision, the sum formed there and
// rounded to a double. Out is the right button (minus).
double zoomStep(double zoom, bool out);

// The zoom after Steps presses from the start zoom, each the window's own step.
double zoomAfterSteps(std::int32_t steps);

// The zoom as the zoom field shows it: fixed point, two decimals, "." as separator (the window
// puts the locale's in its place), a minus sign only where a digit shows it.
std::string formatZoom(double zoom);

// The printed page's placement of the plan, in device pixels at 600 dpi.
struct PrintPlacement {
  std::int32_t scale = 0;   // trunc(20 x zoom)
  std::int32_t floor2X = 0; // 19 x the screen's floor-2 offsets
  std::int32_t floor2Y = 0;
  friend bool operator==(const PrintPlacement&, const PrintPlacement&) = default;
};

// Floor 1 always starts here on the page, in device pixels of the printable area.
constexpr std::int32_t PrintFloor1X = 0;
constexpr std::int32_t PrintFloor1Y = 250;

// 20 x Zoom is formed in 80-bit precision and cut toward zero: at the start zoom (the double
// just below 0.3) the scale is 5, not 6. Floor 2 moves by 19 times its screen offsets, not 20.
// Results beyond the 32-bit range are clamped to it. The pan is the screen's alone: the page
// does not move with it.
PrintPlacement printPlacement(const ViewState& view);

} // namespace madorin
