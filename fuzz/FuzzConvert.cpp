// The number conversions: the reader's integer and real tokens (with where reading stops),
// and the comma-separated layout's string-to-number conversions and rounding. Each is held
// against a reference built another way: the grammar as a regular expression, the value from
// the C library. The first byte chooses what is tried; the rest is the text.
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <regex>
#include <string>
#include <string_view>
#include <variant>

#include "Convert.h"
#include "Cp932.h"
#include "Errors.h"
#include "FuzzCheck.h"
#include "KnownMessages.h"
#include "ReferenceReader.h"
#include "TextFile.h"

namespace madorin {

namespace {

namespace M = KnownMessages;
using namespace Reference;

// A text named in a message, as shown: a NUL byte would end the message, so it shows as U+FFFD.
std::string shown(std::string_view text) {
  std::string out;
  for (const char c : cp932ToUtf8(text))
    out += c == '\0' ? std::string("\xEF\xBF\xBD") : std::string(1, c);
  return out;
}

const std::regex CommaInteger(R"( *[+-]?([0-9]+|(\$|x|X|0x|0X)[0-9A-Fa-f]+))");
const std::regex CommaReal(R"( *[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)? *)");

// ---- The comma-separated layout's conversions.

void checkStrToInt(std::string_view text) {
  std::string error;
  std::int32_t got = 0;
  try {
    got = strToInt(text);
  } catch (const ConvertError& e) {
    error = e.what();
  }
  std::string_view trimmed = text;
  while (!trimmed.empty() && trimmed.front() == ' ')
    trimmed.remove_prefix(1);
  bool negative = false;
  int radix = 10;
  std::uint64_t v = 0;
  const std::string_view digits = unprefix(trimmed, negative, radix);
  const bool valid = matches(text, CommaInteger) && digitsValue(digits, radix, v) &&
                     (radix == 16 ? v <= 0xFFFFFFFFu : v <= (negative ? 0x80000000u : 0x7FFFFFFFu));
  if (!valid) {
    FUZZ_CHECK(error == M::notAnInteger(shown(text)), "StrToInt(" + printable(text) + ") gave [" + error + "]");
    return;
  }
  FUZZ_CHECK(error.empty(), "StrToInt(" + printable(text) + ") failed: " + error);
  // Hexadecimal uses all 32 bits and a sign negates in two's complement.
  const auto bits = static_cast<std::uint32_t>(v);
  const auto want = static_cast<std::int32_t>(negative ? 0u - bits : bits);
  FUZZ_CHECK(got == want, "StrToInt(" + printable(text) + ") = " + std::to_string(got) + ", not " + std::to_string(want));
}

void checkRounding(long double value) {
  const long double product = value * 100.0L;
  try {
    const std::int64_t r = roundTimes100(value);
    const long double diff = static_cast<long double>(r) - product;
    FUZZ_CHECK(std::isfinite(product) && std::fabs(diff) <= 0.5L, "RoundTimes100 is not the nearest whole number");
    FUZZ_CHECK(std::fabs(diff) < 0.5L || r % 2 == 0, "RoundTimes100 breaks a tie away from the even neighbour");
  } catch (const MathError& e) {
    if (std::isinf(product))
      FUZZ_CHECK(e.what() == M::Overflow, e.what());
    else
      FUZZ_CHECK(e.what() == M::InvalidOperation && std::fabs(product) >= 0x1p63L - 0.5L, e.what());
  }
  try {
    const double d = extendedToDouble(value);
    FUZZ_CHECK(std::isfinite(d) && d == static_cast<double>(value), "ExtendedToDouble is not the nearest double");
  } catch (const MathError& e) {
    FUZZ_CHECK(e.what() == M::Overflow && std::isinf(static_cast<double>(value)), e.what());
  }
}

void checkStrToFloat(std::string_view text) {
  std::string error;
  long double got = 0;
  try {
    got = strToFloat(text);
  } catch (const ConvertError& e) {
    error = e.what();
  }
  bool valid = matches(text, CommaReal);
  long double want = 0;
  if (valid) {
    const std::string copy(text);
    want = strtold_l(copy.c_str(), nullptr, cLocale());
    valid = !std::isinf(want); // past the extended range
  }
  if (!valid) {
    FUZZ_CHECK(error == M::notAReal(shown(text)), "StrToFloat(" + printable(text) + ") gave [" + error + "]");
    return;
  }
  FUZZ_CHECK(error.empty(), "StrToFloat(" + printable(text) + ") failed: " + error);
  FUZZ_CHECK(std::memcmp(&got, &want, 10) == 0, "StrToFloat(" + printable(text) + ") is not the nearest extended value");
  // What a value prints as reads back as the same value.
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.21Le", got);
  const long double again = strToFloat(printed);
  FUZZ_CHECK(std::memcmp(&got, &again, 10) == 0, std::string("no round trip through ") + printed);
  checkRounding(got);
}

} // namespace

} // namespace madorin

using namespace madorin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2)
    return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  switch (data[0] % 3) {
  case 0: {
    // Up to four reads (two bits each), the bytes at once or a few at a time.
    std::string ops;
    for (unsigned bits = data[1], step = 0; step < 4; ++step, bits >>= 2)
      ops += static_cast<char>(bits & 3);
    const std::string difference = firstDifference(ops, text, data[0] / 3 % 8);
    FUZZ_CHECK(difference.empty(), difference);
    break;
  }
  case 1: checkStrToInt(text); break;
  default: checkStrToFloat(text); break;
  }
  return 0;
}
