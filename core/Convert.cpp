#include "Convert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "Cp932.h"
#include "Errors.h"

namespace madorin {

namespace {

// A message is shown as a C string: a NUL byte of a damaged file would cut it short, so it
// is shown as U+FFFD like any other byte that cannot be shown.
std::string shown(std::string_view text) {
  std::string out = cp932ToUtf8(text);
  for (std::size_t p = out.find('\0'); p != std::string::npos; p = out.find('\0', p))
    out.replace(p, 1, "\xEF\xBF\xBD");
  return out;
}

[[noreturn]] void notAnInteger(std::string_view text) {
  throw ConvertError(madorin::ErrorCode::NotAnInteger, shown(text));
}

[[noreturn]] void notAReal(std::string_view text) {
  throw ConvertError(madorin::ErrorCode::NotAReal, shown(text));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

std::size_t skipBlanks(std::string_view text, std::size_t i) {
  while (i < text.size() && text[i] == ' ')
    ++i;
  return i;
}

#ifdef MADORIN_NATIVE_EXTENDED
// strtold follows the process locale; our separator is always ".", so parse in "C".
locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return locale;
}
#endif

} // namespace

std::int32_t strToIntAnyForm(std::string_view text) {
  std::size_t i = skipBlanks(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size())
    notAnInteger(text);

  if (hex) {
    std::uint32_t value = 0;
    for (; i < text.size(); ++i) {
      const int d = hexDigit(text[i]);
      if (d < 0 || value > 0x0FFFFFFFu)
        notAnInteger(text);
      value = value * 16 + static_cast<std::uint32_t>(d);
    }
    // All 32 bits count; the sign negates in two's complement ("-$1" is -1, "$FFFFFFFF" too).
    return static_cast<std::int32_t>(negative ? 0u - value : value);
  }

  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!isDigit(text[i]))
      notAnInteger(text);
    value = value * 10 + (text[i] - '0');
    if (value > 2147483648LL)
      notAnInteger(text);
  }
  if (negative)
    return static_cast<std::int32_t>(-value);
  if (value > 2147483647LL)
    notAnInteger(text);
  return static_cast<std::int32_t>(value);
}

// Powers of ten that extended precision holds exactly (5^27 < 2^64).
constexpr int ExactPowers = 28;
MADORIN_EXTENDED_CONST std::array<Extended, ExactPowers> PowersOfTen = [] {
  std::array<Extended, ExactPowers> p{};
  p[0] = 1;
  for (int i = 1; i < ExactPowers; ++i)
    p[i] = p[i - 1] * 10;
  return p;
}();

Extended strToFloat(std::string_view text) {
  // Nearly every value is a few digits with at most one "." and a "-": read here in one loop.
  // The mantissa and the power of ten are exact, so the result is that of the general way.
  {
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    p += negative ? 1 : 0;
    std::uint64_t mantissa = 0;
    int digits = 0;
    const char* dot = nullptr;
    for (; p != end; ++p) {
      const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
      if (digit <= 9) {
        mantissa = mantissa * 10 + digit;
        ++digits;
      } else if (*p == '.' && !dot) {
        dot = p;
      } else {
        break;
      }
    }
    if (p == end && digits > 0 && digits <= 18) { // 18 digits cannot overflow 64 bits
      if (mantissa == 0)
        return negative ? -Extended(0) : Extended(0);
      const std::size_t fraction = dot ? static_cast<std::size_t>(end - dot - 1) : 0;
      const Extended m = static_cast<Extended>(mantissa);
      const Extended value = fraction == 0 ? m * PowersOfTen[0] : m / PowersOfTen[fraction];
      return negative ? -value : value;
    }
  }

  // The decimal separator is "." whatever the user's locale: files travel between machines.
  const std::size_t start = skipBlanks(text, 0);
  std::size_t i = start;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  // Up to 19 significant digits gather in Mantissa, exactly; Scale is the power of ten after it.
  std::uint64_t mantissa = 0;
  int significant = 0;
  bool exact = true;
  long long scale = 0;
  std::size_t digits = 0;
  const auto gather = [&](bool fraction) {
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
      const int d = text[i] - '0';
      if (significant == 0 && d == 0) {
        scale -= fraction ? 1 : 0;
        continue;
      }
      if (significant < 19) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(d);
        ++significant;
        scale -= fraction ? 1 : 0;
      } else {
        exact = false; // strtold rounds the long tail
      }
    }
  };
  gather(false);
  if (i < text.size() && text[i] == '.') {
    ++i;
    gather(true);
  }
  if (digits == 0)
    notAReal(text);
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
      negativeExponent = text[i++] == '-';
    const std::size_t expStart = i;
    long long exponent = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
      exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000LL);
    if (i == expStart)
      notAReal(text);
    scale += negativeExponent ? -exponent : exponent;
  }
  const std::size_t end = i;
  if (skipBlanks(text, i) != text.size())
    notAReal(text);

  // Most values have few digits: the mantissa and the power of ten are then exact, and one
  // multiplication or division rounds correctly.
  if (exact && mantissa == 0)
    return negative ? -Extended(0) : Extended(0);
  if (exact && scale > -ExactPowers && scale < ExactPowers) {
    const Extended m = static_cast<Extended>(mantissa);
    const Extended value = scale >= 0 ? m * PowersOfTen[static_cast<std::size_t>(scale)]
                                         : m / PowersOfTen[static_cast<std::size_t>(-scale)];
    return negative ? -value : value;
  }

  // The token is plain decimal now, which strtold reads correctly rounded to 64 bits.
  const std::string token(text.substr(start, end - start));
#ifdef MADORIN_NATIVE_EXTENDED
  char* stop = nullptr;
  const Extended value = strtold_l(token.c_str(), &stop, cLocale());
  if (stop != token.c_str() + token.size() || std::isinf(value))
    notAReal(text);
#else
  // Boost reads decimal text correctly rounded to the same 64 bits. It has no subnormals: what
  // lies below its range becomes zero, which keeps the sign the processor's tiny value has.
  Extended value(token);
  if (extIsInf(value))
    notAReal(text);
  if (value == 0 && negative)
    value = -Extended(0);
#endif
  return value; // an underflow gives a subnormal or 0, as the processor does
}

std::int64_t round(const Extended& value) {
  // The default rounding mode: to nearest, ties to even (2.5 gives 2, 3.5 gives 4).
  const Extended r = extNearbyInt(value);
  static const Extended limit = extPow2(63);
  if (!(r >= -limit && r < limit))
    throw MathError(madorin::ErrorCode::InvalidOperation);
  return extToInt64(r);
}

std::int64_t roundTimes100(const Extended& value) {
  // The product stays in extended precision: 0.125 * 100 is exactly 12.5 and rounds to 12.
  const Extended product = value * 100;
  if (extIsInf(product))
    throw MathError(madorin::ErrorCode::Overflow);
  return round(product);
}

double extendedToDouble(const Extended& value) {
  // From halfway between the largest double and 2^1024 on, the nearest double is infinity.
  static const Extended overflow = (2 - extPow2(-53)) * extPow2(1023);
  if (extAbs(value) >= overflow)
    throw MathError(madorin::ErrorCode::Overflow);
  return extToDouble(value);
}

} // namespace madorin
