#pragma once
// PlacedCoord without its wide arithmetic where a double settles the answer: the page places
// every item anew on each wheel step, and the wide product in software costs most of a frame.
#include <cmath>
#include <cstdint>

#include "PlanArrangement.h"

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

} // namespace madorin
