#pragma once
// The reader's rules written the plain way, one value at a time over the whole buffer: the
// grammar as a regular expression, the value from the C library. Slow and obviously right;
// the fuzz targets and the randomised tests hold the reader against it.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <regex>
#include <string>
#include <string_view>
#include <variant>

#include "Errors.h"
#include "FuzzCheck.h"
#include "KnownMessages.h"
#include "TextFile.h"

namespace Reference {

namespace M = KnownMessages;

inline locale_t CLocale() {
  static const locale_t Locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return Locale;
}

inline bool Matches(std::string_view Text, const std::regex& Grammar) {
  return std::regex_match(Text.begin(), Text.end(), Grammar);
}

// The digits in the radix, as an unsigned value; false past 60 bits.
inline bool DigitsValue(std::string_view Digits, int Radix, std::uint64_t& Value) {
  while (Digits.size() > 1 && Digits.front() == '0')
    Digits.remove_prefix(1);
  if (Digits.size() > (Radix == 16 ? 15u : 18u))
    return false;
  const std::string Copy(Digits);
  Value = std::strtoull(Copy.c_str(), nullptr, Radix);
  return true;
}

// "+", "-", then "$", "x", "X", "0x" or "0X" for hexadecimal: the digits and their radix.
inline std::string_view Unprefix(std::string_view Token, bool& Negative, int& Radix) {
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

inline const std::regex ReaderInteger(R"([+-]?([0-9]+|(\$|x|X|0x|0X)[0-9A-Fa-f]+))");
inline const std::regex ReaderReal(R"([+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?)");

struct TRefValue {
  std::variant<std::int32_t, double, std::string> Value;
  std::string Error; // empty: none
  std::size_t Next = 0; // where the next read starts
};

// Past the value's token: the line end, or everything up to the next LF (consumed) or
// end-of-file mark (not consumed).
inline std::size_t SkipRest(std::string_view B, std::size_t P) {
  while (P < B.size() && B[P] != '\n' && B[P] != '\x1A')
    ++P;
  return P < B.size() && B[P] == '\n' ? P + 1 : P;
}

// Blanks and blank lines, then the token of bytes above 0x20, at most MaxLen. False at the
// end of the file or at a mark.
inline bool RefToken(std::string_view B, std::size_t& P, std::size_t MaxLen, std::string_view& Token) {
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

inline TRefValue RefReadInteger(std::string_view B, std::size_t P) {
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

inline TRefValue RefReadReal(std::string_view B, std::size_t P) {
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

inline TRefValue RefReadText(std::string_view B, std::size_t P) {
  std::string Out;
  while (P < B.size() && B[P] != '\n' && B[P] != '\x1A') {
    if (B[P] != '\r')
      Out += B[P];
    ++P;
  }
  return {Out, "", P < B.size() && B[P] == '\n' ? P + 1 : P};
}

inline bool SameValue(const std::variant<std::int32_t, double, std::string>& A,
               const std::variant<std::int32_t, double, std::string>& B) {
  if (const auto* X = std::get_if<double>(&A)) {
    const double Y = std::get<double>(B);
    return std::bit_cast<std::uint64_t>(*X) == std::bit_cast<std::uint64_t>(Y); // -0.0 is not 0.0
  }
  return A == B;
}

inline std::string Show(const std::variant<std::int32_t, double, std::string>& V) {
  if (const auto* I = std::get_if<std::int32_t>(&V))
    return std::to_string(*I);
  if (const auto* D = std::get_if<double>(&V)) {
    char Buffer[40];
    std::snprintf(Buffer, sizeof Buffer, "%.17g", *D);
    return Buffer;
  }
  return Printable(std::get<std::string>(V));
}

// Reads in a row (integer, real, text, skip a line: Ops holds 0 to 3 each) from the bytes
// handed over at once (Piece 0) or Piece at a time, each checked against the reference for its
// value or message and for where it left the reader, and for AtEnd after it. Returns the first
// difference, with the input and the step, or "" when every read agrees; the fuzz target
// aborts on it, a test reports it.
inline std::string FirstDifference(std::string_view Ops, std::string_view Bytes, std::size_t Piece) {
  TTextFile File = TTextFile::FromBuffer(Bytes, Piece);
  std::size_t P = 0;
  for (std::size_t Step = 0; Step < Ops.size(); ++Step) {
    TRefValue Want;
    TRefValue Got{std::int32_t{0}, "", 0};
    try {
      switch (Ops[Step] & 3) {
      case 0: Want = RefReadInteger(Bytes, P); Got.Value = File.ReadInteger(); break;
      case 1: Want = RefReadReal(Bytes, P); Got.Value = File.ReadReal(); break;
      case 2: Want = RefReadText(Bytes, P); Got.Value = std::string(File.ReadTextView()); break;
      default: Want = {std::int32_t{0}, "", SkipRest(Bytes, P)}; File.SkipLine(); break;
      }
    } catch (const EMadorinError& E) {
      Got.Error = E.what();
    }
    Got.Next = Bytes.size() - File.RemainingBytes();
    const std::string Where = "step " + std::to_string(Step) + " (pieces of " + std::to_string(Piece) + ") of " + Printable(Bytes);
    if (Got.Error != Want.Error)
      return Where + ": error [" + Got.Error + "], not [" + Want.Error + "]";
    if (Want.Error.empty() && !SameValue(Got.Value, Want.Value))
      return Where + ": " + Show(Got.Value) + ", not " + Show(Want.Value);
    if (Got.Next != Want.Next)
      return Where + " stopped at " + std::to_string(Got.Next) + ", not " + std::to_string(Want.Next);
    P = Want.Next;
    const bool WantEnd = P == Bytes.size() || Bytes[P] == '\x1A';
    if (File.AtEnd() != WantEnd)
      return "AtEnd after " + Where;
  }
  return "";
}

} // namespace Reference
