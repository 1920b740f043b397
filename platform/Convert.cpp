#include "Convert.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "Cp932.h"
#include "Errors.h"

namespace {

[[noreturn]] void NotAnInteger(std::string_view Text) {
  throw EConvertError("'" + Cp932ToUtf8(Text) + "' は整数ではありません");
}

[[noreturn]] void NotAReal(std::string_view Text) {
  throw EConvertError("'" + Cp932ToUtf8(Text) + "' は浮動小数点数ではありません");
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

int HexDigit(char C) {
  if (C >= '0' && C <= '9')
    return C - '0';
  if (C >= 'a' && C <= 'f')
    return C - 'a' + 10;
  if (C >= 'A' && C <= 'F')
    return C - 'A' + 10;
  return -1;
}

std::size_t SkipBlanks(std::string_view Text, std::size_t I) {
  while (I < Text.size() && Text[I] == ' ')
    ++I;
  return I;
}

std::size_t SkipDigits(std::string_view Text, std::size_t I) {
  while (I < Text.size() && IsDigit(Text[I]))
    ++I;
  return I;
}

// strtold follows the process locale; our separator is always ".", so parse in "C".
locale_t CLocale() {
  static const locale_t Locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return Locale;
}

} // namespace

std::int32_t StrToInt(std::string_view Text) {
  std::size_t I = SkipBlanks(Text, 0);
  bool Negative = false;
  if (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) {
    Negative = Text[I] == '-';
    ++I;
  }
  bool Hex = false;
  if (I < Text.size() && (Text[I] == '$' || Text[I] == 'x' || Text[I] == 'X')) {
    Hex = true;
    ++I;
  } else if (I + 1 < Text.size() && Text[I] == '0' && (Text[I + 1] == 'x' || Text[I + 1] == 'X')) {
    Hex = true;
    I += 2;
  }
  if (I == Text.size())
    NotAnInteger(Text);

  if (Hex) {
    std::uint32_t Value = 0;
    for (; I < Text.size(); ++I) {
      const int D = HexDigit(Text[I]);
      if (D < 0 || Value > 0x0FFFFFFFu)
        NotAnInteger(Text);
      Value = Value * 16 + static_cast<std::uint32_t>(D);
    }
    // All 32 bits count; the sign negates in two's complement ("-$1" is -1, "$FFFFFFFF" too).
    return static_cast<std::int32_t>(Negative ? 0u - Value : Value);
  }

  std::int64_t Value = 0;
  for (; I < Text.size(); ++I) {
    if (!IsDigit(Text[I]))
      NotAnInteger(Text);
    Value = Value * 10 + (Text[I] - '0');
    if (Value > 2147483648LL)
      NotAnInteger(Text);
  }
  if (Negative)
    return static_cast<std::int32_t>(-Value);
  if (Value > 2147483647LL)
    NotAnInteger(Text);
  return static_cast<std::int32_t>(Value);
}

long double StrToFloat(std::string_view Text) {
  // The decimal separator is "." whatever the user's locale: files travel between machines.
  const std::size_t Start = SkipBlanks(Text, 0);
  std::size_t I = Start;
  if (I < Text.size() && (Text[I] == '+' || Text[I] == '-'))
    ++I;
  const std::size_t IntStart = I;
  I = SkipDigits(Text, I);
  std::size_t Digits = I - IntStart;
  if (I < Text.size() && Text[I] == '.') {
    const std::size_t FracStart = ++I;
    I = SkipDigits(Text, I);
    Digits += I - FracStart;
  }
  if (Digits == 0)
    NotAReal(Text);
  if (I < Text.size() && (Text[I] == 'E' || Text[I] == 'e')) {
    ++I;
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-'))
      ++I;
    const std::size_t ExpStart = I;
    I = SkipDigits(Text, I);
    if (I == ExpStart)
      NotAReal(Text);
  }
  const std::size_t End = I;
  if (SkipBlanks(Text, I) != Text.size())
    NotAReal(Text);

  // The token is plain decimal now, which strtold reads correctly rounded to 64 bits.
  const std::string Token(Text.substr(Start, End - Start));
  errno = 0;
  char* Stop = nullptr;
  const long double Value = strtold_l(Token.c_str(), &Stop, CLocale());
  if (Stop != Token.c_str() + Token.size() || std::isinf(Value))
    NotAReal(Text);
  return Value; // an underflow gives a subnormal or 0, as the processor does
}

std::int64_t Round(long double Value) {
  // The default rounding mode: to nearest, ties to even (2.5 gives 2, 3.5 gives 4).
  const long double R = std::nearbyintl(Value);
  if (!(R >= -0x1p63L && R < 0x1p63L))
    throw EMathError("不正な浮動小数点数演算命令");
  return static_cast<std::int64_t>(R);
}

std::int64_t RoundTimes100(long double Value) {
  // The product stays in extended precision: 0.125 * 100 is exactly 12.5 and rounds to 12.
  const long double Product = Value * 100.0L;
  if (std::isinf(Product))
    throw EMathError("浮動小数点数のオーバーフロー");
  return Round(Product);
}

double ExtendedToDouble(long double Value) {
  // From halfway between the largest double and 2^1024 on, the nearest double is infinity.
  if (std::fabs(Value) >= 0x1.fffffffffffff8p1023L)
    throw EMathError("浮動小数点数のオーバーフロー");
  return static_cast<double>(Value);
}
