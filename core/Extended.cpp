#include "Extended.h"

#include <bit>
#include <cmath>
#include <limits>

std::int64_t ExtTruncProduct(std::int32_t Value, double Scale) {
  constexpr std::int64_t Max = std::numeric_limits<std::int32_t>::max();
  constexpr std::int64_t Min = std::numeric_limits<std::int32_t>::min();
  if (std::isnan(Scale) || Value == 0)
    return 0; // 0 x infinity is NaN as well
  const bool Negative = (Value < 0) != std::signbit(Scale);
  if (std::isinf(Scale))
    return Negative ? Min : Max;
  if (Scale == 0)
    return 0;
  // |Scale| = Mantissa x 2^Exponent with a 53-bit Mantissa; the product takes at most 84 bits.
  int Exponent = 0;
  const double Fraction = std::frexp(std::fabs(Scale), &Exponent);
  const auto Mantissa = static_cast<std::uint64_t>(std::ldexp(Fraction, 53));
  Exponent -= 53;
  const std::uint64_t Magnitude = Value < 0 ? 0 - static_cast<std::uint64_t>(Value)
                                            : static_cast<std::uint64_t>(Value);
  unsigned __int128 Product = static_cast<unsigned __int128>(Magnitude) * Mantissa;
  const auto High = static_cast<std::uint64_t>(Product >> 64);
  const int Bits = High ? 128 - std::countl_zero(High)
                        : 64 - std::countl_zero(static_cast<std::uint64_t>(Product));
  std::uint64_t Significand = static_cast<std::uint64_t>(Product);
  if (Bits > 64) { // round to 64 bits, to nearest, ties to even
    const int Shift = Bits - 64;
    const auto Rest = static_cast<std::uint64_t>(Product & ((static_cast<unsigned __int128>(1) << Shift) - 1));
    const std::uint64_t Half = std::uint64_t{1} << (Shift - 1);
    Significand = static_cast<std::uint64_t>(Product >> Shift);
    Exponent += Shift;
    if (Rest > Half || (Rest == Half && (Significand & 1) != 0)) {
      if (++Significand == 0) { // carried out of 64 bits
        Significand = std::uint64_t{1} << 63;
        ++Exponent;
      }
    }
  }
  // |product| = Significand x 2^Exponent; cut toward zero.
  std::uint64_t Whole = 0;
  if (Exponent >= 0) {
    if (Exponent >= 32 || Significand > (std::uint64_t{1} << 32) >> Exponent)
      return Negative ? Min : Max;
    Whole = Significand << Exponent;
  } else if (Exponent > -64) {
    Whole = Significand >> -Exponent;
  }
  if (Negative)
    return Whole >= std::uint64_t{1} << 31 ? Min : -static_cast<std::int64_t>(Whole);
  return Whole >= static_cast<std::uint64_t>(Max) ? Max : static_cast<std::int64_t>(Whole);
}

#ifndef MADORIN_NATIVE_EXTENDED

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
  const int Keep = Lead >= -1022 ? 53 : 53 - (-1022 - Lead);
  const int Drop = 64 - Keep;
  double Result = 0;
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
