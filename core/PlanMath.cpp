#include "PlanMath.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <version>

#include "Extended.h"

namespace madorin {

namespace {

constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();

std::int32_t clamp32(std::int64_t value) {
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::int32_t clamp32(const Extended& value) {
  if (extIsNaN(value))
    return 0;
  if (value >= Int32Max)
    return Int32Max;
  if (value <= Int32Min)
    return Int32Min;
  return static_cast<std::int32_t>(extToInt64(value));
}

} // namespace

std::int32_t planCoord(std::int32_t offset, std::int32_t value, double scale) {
#ifdef MADORIN_NATIVE_EXTENDED
  const Extended product = Extended(value) * scale;
  std::int64_t cut = 0;
  if (product >= Int32Max)
    cut = Int32Max;
  else if (product <= Int32Min)
    cut = Int32Min;
  else if (!extIsNaN(product))
    cut = extToInt64(product); // converting cuts toward zero
#else
  const std::int64_t cut = extTruncProduct(value, scale);
#endif
  return clamp32(offset + cut);
}

std::int32_t addOffsets(std::int32_t a, std::int32_t b) {
  return clamp32(static_cast<std::int64_t>(a) + b);
}

double zoomStep(double zoom, bool out) {
  static const Extended step = Extended(1) / 100; // correctly rounded, as the literal 0.01L
  const Extended next = out ? zoom - step : zoom + step;
  return extToDouble(next);
}

double zoomAfterSteps(std::int32_t steps) {
  double zoom = StartZoom;
  for (std::int64_t i = 0; i < steps; ++i)
    zoom = zoomStep(zoom, false);
  for (std::int64_t i = 0; i > steps; --i)
    zoom = zoomStep(zoom, true);
  return zoom;
}

std::string formatZoom(double zoom) {
  char text[400]; // room for the largest double in fixed notation
#if __cpp_lib_to_chars >= 201611L
  const auto end = std::to_chars(text, text + sizeof text, zoom, std::chars_format::fixed, 2).ptr;
  std::string result(text, end);
#else
  // Without floating-point to_chars (WebAssembly's C++ library): printf rounds the exact
  // binary value to two decimals as well, ties to even, and the C locale keeps the ".".
  const int length = std::snprintf(text, sizeof text, "%.2f", zoom);
  std::string result(text, length > 0 ? static_cast<std::size_t>(length) : 0);
#endif
  // A tiny negative zoom shows as 0.00, not -0.00.
  if (!result.empty() && result[0] == '-' &&
      result.find_first_of("123456789") == std::string::npos)
    result.erase(0, 1);
  return result;
}

PrintPlacement printPlacement(const ViewState& view) {
  PrintPlacement p;
  p.floor2Y = clamp32(Extended(19) * view.shiftY);
  p.floor2X = clamp32(Extended(19) * view.shiftX);
  p.scale = clamp32(extTrunc(Extended(20) * view.zoom));
  return p;
}

} // namespace madorin
