#pragma once
// The string-to-number conversions and the rounding that the comma-separated layout relies on.
// Errors carry the messages users know (UTF-8); a text named in a message is shown as UTF-8.
#include <cstdint>
#include <string_view>

#include "Extended.h"

// Optional leading blanks, optional sign, then decimal digits in the signed 32-bit range, or
// hex digits after "$", "x", "X", "0x" or "0X" using all 32 bits in two's complement. Nothing
// may follow the digits. Raises EConvertError "'%s' は整数ではありません".
inline std::int32_t StrToInt(std::string_view Text);
// The same for every form; StrToInt reads the common plain decimals itself, without a call.
std::int32_t StrToIntAnyForm(std::string_view Text);

inline std::int32_t StrToInt(std::string_view Text) {
  // Nearly every value is a plain decimal of a few digits; nine cannot overflow.
  const char* P = Text.data();
  const char* const End = P + Text.size();
  if (Text.empty() || Text.size() > 10)
    return StrToIntAnyForm(Text);
  const bool Minus = *P == '-';
  P += Minus ? 1 : 0;
  if (P == End || End - P > 9)
    return StrToIntAnyForm(Text);
  std::uint32_t Value = 0;
  do {
    const unsigned Digit = static_cast<unsigned char>(*P) - unsigned{'0'};
    if (Digit > 9)
      return StrToIntAnyForm(Text);
    Value = Value * 10 + Digit;
  } while (++P != End);
  return Minus ? -static_cast<std::int32_t>(Value) : static_cast<std::int32_t>(Value);
}

// Blanks before and after, optional sign, digits with an optional "." and an optional exponent
// (E or e, optional sign, digits), read into extended precision and correctly rounded.
// Raises EConvertError "'%s' は浮動小数点数ではありません", also for a value past the extended range.
TExtended StrToFloat(std::string_view Text);

// To the nearest whole number, ties to even, as a signed 64-bit integer. Outside that range:
// EMathError "不正な浮動小数点数演算命令".
std::int64_t Round(const TExtended& Value);

// Value times 100 in extended precision, then Round. A product past the extended range:
// EMathError "浮動小数点数のオーバーフロー".
std::int64_t RoundTimes100(const TExtended& Value);

// Stores an extended value in a double (nearest). Past the double range: EMathError
// "浮動小数点数のオーバーフロー"; values below it become 0 or subnormal.
double ExtendedToDouble(const TExtended& Value);
