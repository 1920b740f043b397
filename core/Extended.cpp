/*
 * Multiplies a 32-bit integer by a double, and narrows an extended value to a double, rounding
 * with integer shifts and masks. Both split the value into a whole significand and a power of two,
 * then compare the dropped low bits with one half. extToDouble is built only where long double
 * lacks the 64-bit significand.
 */
#include "Extended.h"

#include <bit>
#include <cmath>
#include <limits>

namespace madorin {

std::int64_t extTruncProduct(std::int32_t value, double scale) {
  constexpr std::int64_t max = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int32_t>::min();
  if (std::isnan(scale) || value == 0)
    return 0; // 0 x infinity is NaN as well
  const bool negative = (value < 0) != std::signbit(scale);
  if (std::isinf(scale))
    return negative ? min : max;
  if (scale == 0)
    return 0;
  // |Scale| = Mantissa x 2^Exponent with a 53-bit Mantissa; the product takes at most 84 bits.
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(scale), &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                            : static_cast<std::uint64_t>(value);
  unsigned __int128 product = static_cast<unsigned __int128>(magnitude) * mantissa;
  const auto high = static_cast<std::uint64_t>(product >> 64);
  const int bits = high ? 128 - std::countl_zero(high)
                        : 64 - std::countl_zero(static_cast<std::uint64_t>(product));
  std::uint64_t significand = static_cast<std::uint64_t>(product);
  if (bits > 64) { // round to 64 bits, to nearest, ties to even
    const int shift = bits - 64;
    const auto rest = static_cast<std::uint64_t>(product & ((static_cast<unsigned __int128>(1) << shift) - 1));
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    significand = static_cast<std::uint64_t>(product >> shift);
    exponent += shift;
    if (rest > half || (rest == half && (significand & 1) != 0)) {
      // All 64 bits were ones, so the sum is 2^64, kept as 2^63 with the exponent one higher.
      if (++significand == 0) { // carried out of 64 bits
        significand = std::uint64_t{1} << 63;
        ++exponent;
      }
    }
  }
  // |product| = Significand x 2^Exponent; cut toward zero.
  std::uint64_t whole = 0;
  if (exponent >= 0) {
    // Tested before the shift, so that no bits are lost off the top of Significand.
    if (exponent >= 32 || significand > (std::uint64_t{1} << 32) >> exponent)
      return negative ? min : max;
    whole = significand << exponent;
  } else if (exponent > -64) {
    // 900 x 0.3: the product 4863887597560135500 has 63 bits, so nothing is rounded, and shifted
    // right by 54 it gives 269. From -64 down the value is below 1 and the shift would be
    // undefined, so Whole stays 0.
    whole = significand >> -exponent;
  }
  if (negative)
    return whole >= std::uint64_t{1} << 31 ? min : -static_cast<std::int64_t>(whole);
  return whole >= static_cast<std::uint64_t>(max) ? max : static_cast<std::int64_t>(whole);
}

#ifndef MADORIN_NATIVE_EXTENDED

double extToDouble(const Extended& x) {
  namespace mp = boost::multiprecision;
  if (extIsNaN(x))
    return std::numeric_limits<double>::quiet_NaN();
  const bool negative = mp::signbit(x) != 0;
  if (extIsInf(x))
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  if (x == 0)
    return negative ? -0.0 : 0.0;
  int exponent = 0;
  const Extended fraction = mp::frexp(extAbs(x), &exponent); // in [0.5, 1)
  const std::uint64_t significand = mp::ldexp(fraction, 64).convert_to<std::uint64_t>();
  // |x| = significand * 2^(exponent - 64). A double keeps 53 bits, fewer below 2^-1022.
  const int lead = exponent - 1;
  // Below 2^-1022 each further power of two costs one bit: Lead -1074 keeps 1 and drops 63; Lead
  // -1075 keeps none, yet can still round up to the smallest subnormal.
  const int keep = lead >= -1022 ? 53 : 53 - (-1022 - lead);
  const int drop = 64 - keep;
  double result = 0;
  // A larger Drop means less than half the smallest subnormal, which rounds to zero.
  if (drop <= 64) {
    const std::uint64_t kept = drop == 64 ? 0 : significand >> drop;
    const std::uint64_t rest = drop == 64 ? significand : significand & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    const bool up = rest > half || (rest == half && (kept & 1) != 0);
    // Kept with its carry is at most 2^53, which a double holds exactly, so no second rounding
    // occurs.
    result = std::ldexp(static_cast<double>(kept + (up ? 1 : 0)), exponent - 64 + drop);
  }
  return negative ? -result : result;
}

#endif

} // namespace madorin
