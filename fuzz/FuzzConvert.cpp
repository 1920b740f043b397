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

namespace {

namespace M = KnownMessages;
using namespace Reference;

// A text named in a message, as shown: a NUL byte would end the message, so it shows as U+FFFD.
std::string Shown(std::string_view Text) {
  std::string Out;
  for (const char C : Cp932ToUtf8(Text))
    Out += C == '\0' ? std::string("\xEF\xBF\xBD") : std::string(1, C);
  return Out;
}

const std::regex CommaInteger(R"( *[+-]?([0-9]+|(\$|x|X|0x|0X)[0-9A-Fa-f]+))");
const std::regex CommaReal(R"( *[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)? *)");

// ---- The comma-separated layout's conversions.

void CheckStrToInt(std::string_view Text) {
  std::string Error;
  std::int32_t Got = 0;
  try {
    Got = StrToInt(Text);
  } catch (const EConvertError& E) {
    Error = E.what();
  }
  std::string_view Trimmed = Text;
  while (!Trimmed.empty() && Trimmed.front() == ' ')
    Trimmed.remove_prefix(1);
  bool Negative = false;
  int Radix = 10;
  std::uint64_t V = 0;
  const std::string_view Digits = Unprefix(Trimmed, Negative, Radix);
  const bool Valid = Matches(Text, CommaInteger) && DigitsValue(Digits, Radix, V) &&
                     (Radix == 16 ? V <= 0xFFFFFFFFu : V <= (Negative ? 0x80000000u : 0x7FFFFFFFu));
  if (!Valid) {
    FUZZ_CHECK(Error == M::NotAnInteger(Shown(Text)), "StrToInt(" + Printable(Text) + ") gave [" + Error + "]");
    return;
  }
  FUZZ_CHECK(Error.empty(), "StrToInt(" + Printable(Text) + ") failed: " + Error);
  // Hexadecimal uses all 32 bits and a sign negates in two's complement.
  const auto Bits = static_cast<std::uint32_t>(V);
  const auto Want = static_cast<std::int32_t>(Negative ? 0u - Bits : Bits);
  FUZZ_CHECK(Got == Want, "StrToInt(" + Printable(Text) + ") = " + std::to_string(Got) + ", not " + std::to_string(Want));
}

void CheckRounding(long double Value) {
  const long double Product = Value * 100.0L;
  try {
    const std::int64_t R = RoundTimes100(Value);
    const long double Diff = static_cast<long double>(R) - Product;
    FUZZ_CHECK(std::isfinite(Product) && std::fabs(Diff) <= 0.5L, "RoundTimes100 is not the nearest whole number");
    FUZZ_CHECK(std::fabs(Diff) < 0.5L || R % 2 == 0, "RoundTimes100 breaks a tie away from the even neighbour");
  } catch (const EMathError& E) {
    if (std::isinf(Product))
      FUZZ_CHECK(E.what() == M::Overflow, E.what());
    else
      FUZZ_CHECK(E.what() == M::InvalidOperation && std::fabs(Product) >= 0x1p63L - 0.5L, E.what());
  }
  try {
    const double D = ExtendedToDouble(Value);
    FUZZ_CHECK(std::isfinite(D) && D == static_cast<double>(Value), "ExtendedToDouble is not the nearest double");
  } catch (const EMathError& E) {
    FUZZ_CHECK(E.what() == M::Overflow && std::isinf(static_cast<double>(Value)), E.what());
  }
}

void CheckStrToFloat(std::string_view Text) {
  std::string Error;
  long double Got = 0;
  try {
    Got = StrToFloat(Text);
  } catch (const EConvertError& E) {
    Error = E.what();
  }
  bool Valid = Matches(Text, CommaReal);
  long double Want = 0;
  if (Valid) {
    const std::string Copy(Text);
    Want = strtold_l(Copy.c_str(), nullptr, CLocale());
    Valid = !std::isinf(Want); // past the extended range
  }
  if (!Valid) {
    FUZZ_CHECK(Error == M::NotAReal(Shown(Text)), "StrToFloat(" + Printable(Text) + ") gave [" + Error + "]");
    return;
  }
  FUZZ_CHECK(Error.empty(), "StrToFloat(" + Printable(Text) + ") failed: " + Error);
  FUZZ_CHECK(std::memcmp(&Got, &Want, 10) == 0, "StrToFloat(" + Printable(Text) + ") is not the nearest extended value");
  // What a value prints as reads back as the same value.
  char Printed[64];
  std::snprintf(Printed, sizeof Printed, "%.21Le", Got);
  const long double Again = StrToFloat(Printed);
  FUZZ_CHECK(std::memcmp(&Got, &Again, 10) == 0, std::string("no round trip through ") + Printed);
  CheckRounding(Got);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 2)
    return 0;
  const std::string_view Text(reinterpret_cast<const char*>(Data) + 2, Size - 2);
  switch (Data[0] % 3) {
  case 0: {
    // Up to four reads (two bits each), the bytes at once or a few at a time.
    std::string Ops;
    for (unsigned Bits = Data[1], Step = 0; Step < 4; ++Step, Bits >>= 2)
      Ops += static_cast<char>(Bits & 3);
    const std::string Difference = FirstDifference(Ops, Text, Data[0] / 3 % 8);
    FUZZ_CHECK(Difference.empty(), Difference);
    break;
  }
  case 1: CheckStrToInt(Text); break;
  default: CheckStrToFloat(Text); break;
  }
  return 0;
}
