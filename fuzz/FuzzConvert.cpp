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
#include "TextFile.h"

namespace {

namespace M = KnownMessages;

locale_t CLocale() {
  static const locale_t Locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return Locale;
}

// A text named in a message, as shown: a NUL byte would end the message, so it shows as U+FFFD.
std::string Shown(std::string_view Text) {
  std::string Out;
  for (const char C : Cp932ToUtf8(Text))
    Out += C == '\0' ? std::string("\xEF\xBF\xBD") : std::string(1, C);
  return Out;
}

bool Matches(std::string_view Text, const std::regex& Grammar) {
  return std::regex_match(Text.begin(), Text.end(), Grammar);
}

// The digits in the radix, as an unsigned value; false past 60 bits.
bool DigitsValue(std::string_view Digits, int Radix, std::uint64_t& Value) {
  while (Digits.size() > 1 && Digits.front() == '0')
    Digits.remove_prefix(1);
  if (Digits.size() > (Radix == 16 ? 15u : 18u))
    return false;
  const std::string Copy(Digits);
  Value = std::strtoull(Copy.c_str(), nullptr, Radix);
  return true;
}

// "+", "-", then "$", "x", "X", "0x" or "0X" for hexadecimal: the digits and their radix.
std::string_view Unprefix(std::string_view Token, bool& Negative, int& Radix) {
  Negative = false;
  Radix = 10;
  if (!Token.empty() && (Token.front() == '+' || Token.front() == '-')) {
    Negative = Token.front() == '-';
    Token.remove_prefix(1);
  }
  if (Token.size() >= 2 && Token[0] == '0' && (Token[1] == 'x' || Token[1] == 'X')) {
    Radix = 16;
    Token.remove_prefix(2);
  } else if (!Token.empty() && (Token[0] == '$' || Token[0] == 'x' || Token[0] == 'X')) {
    Radix = 16;
    Token.remove_prefix(1);
  }
  return Token;
}

const std::regex ReaderInteger(R"([+-]?([0-9]+|(\$|x|X|0x|0X)[0-9A-Fa-f]+))");
const std::regex ReaderReal(R"([+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?)");
const std::regex CommaInteger(R"( *[+-]?([0-9]+|(\$|x|X|0x|0X)[0-9A-Fa-f]+))");
const std::regex CommaReal(R"( *[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)? *)");

// ---- The reader, one value at a time, as its rules say.

struct TRefValue {
  std::variant<std::int32_t, double, std::string> Value;
  std::string Error; // empty: none
  std::size_t Next = 0; // where the next read starts
};

// Past the value's token: the line end, or everything up to the next LF (consumed) or
// end-of-file mark (not consumed).
std::size_t SkipRest(std::string_view B, std::size_t P) {
  while (P < B.size() && B[P] != '\n' && B[P] != '\x1A')
    ++P;
  return P < B.size() && B[P] == '\n' ? P + 1 : P;
}

// Blanks and blank lines, then the token of bytes above 0x20, at most MaxLen. False at the
// end of the file or at a mark.
bool RefToken(std::string_view B, std::size_t& P, std::size_t MaxLen, std::string_view& Token) {
  while (P < B.size() && static_cast<unsigned char>(B[P]) <= 0x20) {
    if (B[P] == '\x1A')
      return false;
    ++P;
  }
  if (P == B.size())
    return false;
  std::size_t N = 0;
  while (P + N < B.size() && N < MaxLen && static_cast<unsigned char>(B[P + N]) > 0x20)
    ++N;
  Token = B.substr(P, N);
  P += N;
  return true;
}

TRefValue RefReadInteger(std::string_view B, std::size_t P) {
  std::string_view Token;
  if (!RefToken(B, P, 32, Token))
    return {std::int32_t{0}, "", P};
  const std::size_t Next = SkipRest(B, P);
  bool Negative = false;
  int Radix = 10;
  std::uint64_t V = 0;
  const std::string_view Digits = Unprefix(Token, Negative, Radix);
  if (!Matches(Token, ReaderInteger) || !DigitsValue(Digits, Radix, V) || V > (Negative ? 0x80000000u : 0x7FFFFFFFu))
    return {std::int32_t{0}, M::NotANumber, Next};
  return {static_cast<std::int32_t>(Negative ? -static_cast<std::int64_t>(V) : static_cast<std::int64_t>(V)), "", Next};
}

TRefValue RefReadReal(std::string_view B, std::size_t P) {
  std::string_view Token;
  if (!RefToken(B, P, 64, Token))
    return {0.0, "", P};
  const std::size_t Next = SkipRest(B, P);
  if (!Matches(Token, ReaderReal))
    return {0.0, M::NotANumber, Next};
  const std::string Copy(Token);
  const double V = strtod_l(Copy.c_str(), nullptr, CLocale());
  if (std::isinf(V))
    return {0.0, M::Overflow, Next};
  return {V, "", Next};
}

TRefValue RefReadText(std::string_view B, std::size_t P) {
  std::string Out;
  while (P < B.size() && B[P] != '\n' && B[P] != '\x1A') {
    if (B[P] != '\r')
      Out += B[P];
    ++P;
  }
  return {Out, "", P < B.size() && B[P] == '\n' ? P + 1 : P};
}

bool SameValue(const std::variant<std::int32_t, double, std::string>& A,
               const std::variant<std::int32_t, double, std::string>& B) {
  if (const auto* X = std::get_if<double>(&A)) {
    const double Y = std::get<double>(B);
    return std::bit_cast<std::uint64_t>(*X) == std::bit_cast<std::uint64_t>(Y); // -0.0 is not 0.0
  }
  return A == B;
}

std::string Show(const std::variant<std::int32_t, double, std::string>& V) {
  if (const auto* I = std::get_if<std::int32_t>(&V))
    return std::to_string(*I);
  if (const auto* D = std::get_if<double>(&V)) {
    char Buffer[40];
    std::snprintf(Buffer, sizeof Buffer, "%.17g", *D);
    return Buffer;
  }
  return Printable(std::get<std::string>(V));
}

// Up to four reads in a row (two bits each: integer, real, text, skip a line), each checked
// for its value or message and for where it left the reader.
void CheckReader(unsigned Ops, std::string_view Bytes) {
  TTextFile File = TTextFile::FromBuffer(Bytes);
  std::size_t P = 0;
  for (int Step = 0; Step < 4; ++Step, Ops >>= 2) {
    TRefValue Want;
    TRefValue Got{std::int32_t{0}, "", 0};
    try {
      switch (Ops & 3) {
      case 0: Want = RefReadInteger(Bytes, P); Got.Value = File.ReadInteger(); break;
      case 1: Want = RefReadReal(Bytes, P); Got.Value = File.ReadReal(); break;
      case 2: Want = RefReadText(Bytes, P); Got.Value = File.ReadText(); break;
      default: Want = {std::int32_t{0}, "", SkipRest(Bytes, P)}; File.SkipLine(); break;
      }
    } catch (const EMadorinError& E) {
      Got.Error = E.what();
    }
    Got.Next = Bytes.size() - File.RemainingBytes();
    FUZZ_CHECK(Got.Error == Want.Error, "step " + std::to_string(Step) + " of " + Printable(Bytes) + ": error [" +
                                            Got.Error + "], not [" + Want.Error + "]");
    if (Want.Error.empty())
      FUZZ_CHECK(SameValue(Got.Value, Want.Value), "step " + std::to_string(Step) + " of " + Printable(Bytes) + ": " +
                                                       Show(Got.Value) + ", not " + Show(Want.Value));
    FUZZ_CHECK(Got.Next == Want.Next, "step " + std::to_string(Step) + " of " + Printable(Bytes) + " stopped at " +
                                          std::to_string(Got.Next) + ", not " + std::to_string(Want.Next));
    P = Want.Next;
    const bool WantEnd = P == Bytes.size() || Bytes[P] == '\x1A';
    FUZZ_CHECK(File.AtEnd() == WantEnd, "AtEnd after step " + std::to_string(Step) + " of " + Printable(Bytes));
  }
}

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
  case 0: CheckReader(Data[1], Text); break;
  case 1: CheckStrToInt(Text); break;
  default: CheckStrToFloat(Text); break;
  }
  return 0;
}
