#pragma once
// PlacedCoord without its wide arithmetic where a double settles the answer: the page places
// every item anew on each wheel step, and the wide product in software costs most of a frame.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "PlanArrangement.h"
#include "PlanExtent.h"

namespace madorin {

// The same as PlacedCoord(origin, unitShift, value, scale), always. Rounding a product to a
// double or to PlanCoord's 64 bits never crosses a whole number (whole numbers of this size
// are exact in both): when the double product is not whole, the exact product and PlanCoord's
// lie between the same two whole numbers and cut to the same one. A whole double (such as
// 1000 x 0.3, just below 300 exactly), the 32-bit limits, NaN and infinities are left to
// PlacedCoord.
inline std::int32_t placedCoordQuick(std::int32_t origin, std::int32_t unitShift,
                                     std::int32_t value, double scale) {
  const std::int64_t shifted = std::int64_t{value} + unitShift;
  if (shifted >= INT32_MIN && shifted <= INT32_MAX) {
    const double product = static_cast<double>(shifted) * scale;
    if (product > -2147483000.0 && product < 2147483000.0) {
      const double whole = std::trunc(product);
      if (whole != product) {
        const std::int64_t sum = std::int64_t{origin} + static_cast<std::int64_t>(whole);
        if (sum >= INT32_MIN && sum <= INT32_MAX)
          return static_cast<std::int32_t>(sum);
      }
    }
  }
  return placedCoord(origin, unitShift, value, scale);
}

// placedCoordQuick for the values of one axis of one floor, expected within [low, high]: where
// no shifted value, product or sum of that range can come near the 32-bit limits, the checks
// are made once for the range instead of for every value (a large plan places a million values
// a picture). Without a range, every value takes placedCoordQuick.
class AxisPlace {
public:
  AxisPlace(std::int32_t origin, std::int32_t unitShift, double scale)
      : m_origin(origin), m_unitShift(unitShift), m_scale(scale) {}
  AxisPlace(std::int32_t origin, std::int32_t unitShift, double scale, std::int32_t low,
            std::int32_t high)
      : AxisPlace(origin, unitShift, scale) {
    m_low = low;
    m_high = high;
    constexpr double limit = 2147483000.0; // as placedCoordQuick's, with the sum inside too
    const std::int64_t from = std::int64_t{low} + unitShift, to = std::int64_t{high} + unitShift;
    const double most = static_cast<double>(std::max(std::abs(from), std::abs(to))) * std::abs(scale);
    m_plain = low <= high && from >= INT32_MIN && to <= INT32_MAX && most < limit &&
              std::abs(static_cast<double>(origin)) + most < limit;
  }

  // Whether the range's checks were made once.
  bool plain() const { return m_plain; }

  // A value outside the range is placed as placedCoordQuick places it, checked on its own.
  std::int32_t operator()(std::int32_t value) const {
    if (m_plain && value >= m_low && value <= m_high) {
      const double product = static_cast<double>(std::int64_t{value} + m_unitShift) * m_scale;
      const double whole = std::trunc(product);
      if (whole != product)
        return m_origin + static_cast<std::int32_t>(whole);
    }
    return placedCoordQuick(m_origin, m_unitShift, value, m_scale);
  }

private:
  std::int32_t m_origin;
  std::int32_t m_unitShift;
  double m_scale;
  std::int32_t m_low = 0;
  std::int32_t m_high = -1;
  bool m_plain = false;
};

// Where a floor's place and a scale put its items (x1 y1 x2 y2 in device pixels), with the
// box around all of them (none: each value checked on its own).
class ItemPlace {
public:
  ItemPlace(const FloorPlace& place, double scale, const std::optional<PlanBox>& box)
      : m_x(box ? AxisPlace(place.originX, place.unitX, scale, box->left, box->right)
                : AxisPlace(place.originX, place.unitX, scale)),
        m_y(box ? AxisPlace(place.originY, place.unitY, scale, box->top, box->bottom)
                : AxisPlace(place.originY, place.unitY, scale)) {}

  template <class Item>
  std::array<std::int32_t, 4> operator()(const Item& item) const {
    return {m_x(item.X1), m_y(item.Y1), m_x(item.X2), m_y(item.Y2)};
  }

private:
  AxisPlace m_x;
  AxisPlace m_y;
};

} // namespace madorin
