#include "Convert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "Cp932.h"
#include "Errors.h"

namespace {

// A message is shown as a C string: a NUL byte of a damaged file would cut it short, so it
// is shown as U+FFFD like any other byte that cannot be shown.
std::string Shown(std::string_view Text) {
  std::string Out = Cp932ToUtf8(Text);
  for (std::size_t P = Out.find('\0'); P != std::string::npos; P = Out.find('\0', P))
    Out.replace(P, 1, "\xEF\xBF\xBD");
  return Out;
}

[[noreturn]] void NotAnInteger(std::string_view Text) {
  throw EConvertError(madorin::ErrorCode::NotAnInteger, Shown(Text));
}

[[noreturn]] void NotAReal(std::string_view Text) {
  throw EConvertError(madorin::ErrorCode::NotAReal, Shown(Text));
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

#ifdef MADORIN_NATIVE_EXTENDED
// strtold follows the process locale; our separator is always ".", so parse in "C".
locale_t CLocale() {
  static const locale_t Locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return Locale;
}
#endif

} // namespace

std::int32_t StrToIntAnyForm(std::string_view Text) {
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

// Powers of ten that extended precision holds exactly (5^27 < 2^64).
constexpr int ExactPowers = 28;
MADORIN_EXTENDED_CONST std::array<TExtended, ExactPowers> PowersOfTen = [] {
  std::array<TExtended, ExactPowers> P{};
  P[0] = 1;
  for (int I = 1; I < ExactPowers; ++I)
    P[I] = P[I - 1] * 10;
  return P;
}();

TExtended StrToFloat(std::string_view Text) {
  // Nearly every value is a few digits with at most one "." and a "-": read here in one loop.
  // The mantissa and the power of ten are exact, so the result is that of the general way.
  {
    const char* P = Text.data();
    const char* const End = P + Text.size();
    const bool Negative = P != End && *P == '-';
    P += Negative ? 1 : 0;
    std::uint64_t Mantissa = 0;
    int Digits = 0;
    const char* Dot = nullptr;
    for (; P != End; ++P) {
      const unsigned Digit = static_cast<unsigned char>(*P) - unsigned{'0'};
      if (Digit <= 9) {
        Mantissa = Mantissa * 10 + Digit;
        ++Digits;
      } else if (*P == '.' && !Dot) {
        Dot = P;
      } else {
        break;
      }
    }
    if (P == End && Digits > 0 && Digits <= 18) { // 18 digits cannot overflow 64 bits
      if (Mantissa == 0)
        return Negative ? -TExtended(0) : TExtended(0);
      const std::size_t Fraction = Dot ? static_cast<std::size_t>(End - Dot - 1) : 0;
      const TExtended M = static_cast<TExtended>(Mantissa);
      const TExtended Value = Fraction == 0 ? M * PowersOfTen[0] : M / PowersOfTen[Fraction];
      return Negative ? -Value : Value;
    }
  }

  // The decimal separator is "." whatever the user's locale: files travel between machines.
  const std::size_t Start = SkipBlanks(Text, 0);
  std::size_t I = Start;
  bool Negative = false;
  if (I < Text.size() && (Text[I] == '+' || Text[I] == '-'))
    Negative = Text[I++] == '-';
  // Up to 19 significant digits gather in Mantissa, exactly; Scale is the power of ten after it.
  std::uint64_t Mantissa = 0;
  int Significant = 0;
  bool Exact = true;
  long long Scale = 0;
  std::size_t Digits = 0;
  const auto Gather = [&](bool Fraction) {
    for (; I < Text.size() && IsDigit(Text[I]); ++I, ++Digits) {
      const int D = Text[I] - '0';
      if (Significant == 0 && D == 0) {
        Scale -= Fraction ? 1 : 0;
        continue;
      }
      if (Significant < 19) {
        Mantissa = Mantissa * 10 + static_cast<std::uint64_t>(D);
        ++Significant;
        Scale -= Fraction ? 1 : 0;
      } else {
        Exact = false; // strtold rounds the long tail
      }
    }
  };
  Gather(false);
  if (I < Text.size() && Text[I] == '.') {
    ++I;
    Gather(true);
  }
  if (Digits == 0)
    NotAReal(Text);
  if (I < Text.size() && (Text[I] == 'E' || Text[I] == 'e')) {
    ++I;
    bool NegativeExponent = false;
    if (I < Text.size() && (Text[I] == '+' || Text[I] == '-'))
      NegativeExponent = Text[I++] == '-';
    const std::size_t ExpStart = I;
    long long Exponent = 0;
    for (; I < Text.size() && IsDigit(Text[I]); ++I)
      Exponent = std::min(Exponent * 10 + (Text[I] - '0'), 1'000'000'000LL);
    if (I == ExpStart)
      NotAReal(Text);
    Scale += NegativeExponent ? -Exponent : Exponent;
  }
  const std::size_t End = I;
  if (SkipBlanks(Text, I) != Text.size())
    NotAReal(Text);

  // Most values have few digits: the mantissa and the power of ten are then exact, and one
  // multiplication or division rounds correctly.
  if (Exact && Mantissa == 0)
    return Negative ? -TExtended(0) : TExtended(0);
  if (Exact && Scale > -ExactPowers && Scale < ExactPowers) {
    const TExtended M = static_cast<TExtended>(Mantissa);
    const TExtended Value = Scale >= 0 ? M * PowersOfTen[static_cast<std::size_t>(Scale)]
                                         : M / PowersOfTen[static_cast<std::size_t>(-Scale)];
    return Negative ? -Value : Value;
  }

  // The token is plain decimal now, which strtold reads correctly rounded to 64 bits.
  const std::string Token(Text.substr(Start, End - Start));
#ifdef MADORIN_NATIVE_EXTENDED
  char* Stop = nullptr;
  const TExtended Value = strtold_l(Token.c_str(), &Stop, CLocale());
  if (Stop != Token.c_str() + Token.size() || std::isinf(Value))
    NotAReal(Text);
#else
  // Boost reads decimal text correctly rounded to the same 64 bits. It has no subnormals: what
  // lies below its range becomes zero, which keeps the sign the processor's tiny value has.
  TExtended Value(Token);
  if (ExtIsInf(Value))
    NotAReal(Text);
  if (Value == 0 && Negative)
    Value = -TExtended(0);
#endif
  return Value; // an underflow gives a subnormal or 0, as the processor does
}

std::int64_t Round(const TExtended& Value) {
  // The default rounding mode: to nearest, ties to even (2.5 gives 2, 3.5 gives 4).
  const TExtended R = ExtNearbyInt(Value);
  static const TExtended Limit = ExtPow2(63);
  if (!(R >= -Limit && R < Limit))
    throw EMathError(madorin::ErrorCode::InvalidOperation);
  return ExtToInt64(R);
}

std::int64_t RoundTimes100(const TExtended& Value) {
  // The product stays in extended precision: 0.125 * 100 is exactly 12.5 and rounds to 12.
  const TExtended Product = Value * 100;
  if (ExtIsInf(Product))
    throw EMathError(madorin::ErrorCode::Overflow);
  return Round(Product);
}

double ExtendedToDouble(const TExtended& Value) {
  // From halfway between the largest double and 2^1024 on, the nearest double is infinity.
  static const TExtended Overflow = (2 - ExtPow2(-53)) * ExtPow2(1023);
  if (ExtAbs(Value) >= Overflow)
    throw EMathError(madorin::ErrorCode::Overflow);
  return ExtToDouble(Value);
}
