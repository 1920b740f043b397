/*
 * Rounds an extended real to the nearest double, ties to even, by setting aside NaN, infinities
 * and zeros and then cutting a 64-bit integer significand once, at the width the result can hold.
 */
#include "Extended.h"

#ifndef MADORIN_NATIVE_EXTENDED

#include <cmath>
#include <limits>

double ExtToDouble(const TExtended& X) {
  namespace mp = boost::multiprecision;
  if (ExtIsNaN(X))
    return std::numeric_limits<double>::quiet_NaN();
  const bool Negative = mp::signbit(X) != 0;
  if (ExtIsInf(X))
    return Negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  if (X == 0)
    return Negative ? -0.0 : 0.0;
  int Exponent = 0;
  const TExtended Fraction = mp::frexp(ExtAbs(X), &Exponent); // in [0.5, 1)
  const std::uint64_t Significand = mp::ldexp(Fraction, 64).convert_to<std::uint64_t>();
  // |X| = Significand * 2^(Exponent - 64). A double keeps 53 bits, fewer below 2^-1022.
  const int Lead = Exponent - 1;
  // Below 2^-1022 each power of two costs one bit: Lead = -1030 gives Keep = 45 and Drop = 19.
  const int Keep = Lead >= -1022 ? 53 : 53 - (-1022 - Lead);
  const int Drop = 64 - Keep;
  double Result = 0;
  // At Drop = 64 the value can still round up to the smallest double; beyond that it is zero.
  // Shifting by 64 is undefined, hence the separate cases.
  if (Drop <= 64) {
    const std::uint64_t Kept = Drop == 64 ? 0 : Significand >> Drop;
    const std::uint64_t Rest = Drop == 64 ? Significand : Significand & ((std::uint64_t{1} << Drop) - 1);
    const std::uint64_t Half = std::uint64_t{1} << (Drop - 1);
    const bool Up = Rest > Half || (Rest == Half && (Kept & 1) != 0);
    Result = std::ldexp(static_cast<double>(Kept + (Up ? 1 : 0)), Exponent - 64 + Drop);
  }
  return Negative ? -Result : Result;
}

#endif
