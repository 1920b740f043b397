#pragma once
// The string-to-number conversions and the rounding that the comma-separated layout relies on.
// Errors carry the messages users know (UTF-8); a text named in a message is shown as UTF-8.
#include <cstdint>
#include <string_view>

#include "Extended.h"

namespace madorin {

// Optional leading blanks, optional sign, then decimal digits in the signed 32-bit range, or
// hex digits after "$", "x", "X", "0x" or "0X" using all 32 bits in two's complement. Nothing
// may follow the digits. Raises ConvertError "'%s' は整数ではありません".
inline std::int32_t strToInt(std::string_view text);
// The same for every form; StrToInt reads the common plain decimals itself, without a call.
std::int32_t strToIntAnyForm(std::string_view text);

inline std::int32_t strToInt(std::string_view text) {
  // Nearly every value is a plain decimal of a few digits; nine cannot overflow.
  const char* p = text.data();
  const char* const end = p + text.size();
  if (text.empty() || text.size() > 10)
    return strToIntAnyForm(text);
  const bool minus = *p == '-';
  p += minus ? 1 : 0;
  if (p == end || end - p > 9)
    return strToIntAnyForm(text);
  std::uint32_t value = 0;
  do {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9)
      return strToIntAnyForm(text);
    value = value * 10 + digit;
  } while (++p != end);
  return minus ? -static_cast<std::int32_t>(value) : static_cast<std::int32_t>(value);
}

// Blanks before and after, optional sign, digits with an optional "." and an optional exponent
// (E or e, optional sign, digits), read into extended precision and correctly rounded.
// Raises ConvertError "'%s' は浮動小数点数ではありません", also for a value past the extended range.
Extended strToFloat(std::string_view text);

// To the nearest whole number, ties to even, as a signed 64-bit integer. Outside that range:
// MathError "不正な浮動小数点数演算命令".
std::int64_t round(const Extended& value);

// Value times 100 in extended precision, then Round. A product past the extended range:
// MathError "浮動小数点数のオーバーフロー".
std::int64_t roundTimes100(const Extended& value);

// Stores an extended value in a double (nearest). Past the double range: MathError
// "浮動小数点数のオーバーフロー"; values below it become 0 or subnormal.
double extendedToDouble(const Extended& value);

} // namespace madorin
