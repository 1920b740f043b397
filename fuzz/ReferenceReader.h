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

namespace madorin {

namespace Reference {

namespace M = KnownMessages;

inline locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return locale;
}

inline bool matches(std::string_view text, const std::regex& grammar) {
  return std::regex_match(text.begin(), text.end(), grammar);
}

// The digits in the radix, as an unsigned value; false past 60 bits.
inline bool digitsValue(std::string_view digits, int radix, std::uint64_t& value) {
  while (digits.size() > 1 && digits.front() == '0')
    digits.remove_prefix(1);
  if (digits.size() > (radix == 16 ? 15u : 18u))
    return false;
  const std::string copy(digits);
  value = std::strtoull(copy.c_str(), nullptr, radix);
  return true;
}

// "+", "-", then "$", "x", "X", "0x" or "0X" for hexadecimal: the digits and their radix.
inline std::string_view unprefix(std::string_view token, bool& negative, int& radix) {
  negative = false;
  radix = 10;
  if (!token.empty() && (token.front() == '+' || token.front() == '-')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  if (token.size() >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    radix = 16;
    token.remove_prefix(2);
  } else if (!token.empty() && (token[0] == '$' || token[0] == 'x' || token[0] == 'X')) {
    radix = 16;
    token.remove_prefix(1);
  }
  return token;
}

inline const std::regex ReaderInteger(R"([+-]?([0-9]+|(\$|x|X|0x|0X)[0-9A-Fa-f]+))");
inline const std::regex ReaderReal(R"([+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?)");

struct RefValue {
  std::variant<std::int32_t, double, std::string> value;
  std::string error; // empty: none
  std::size_t next = 0; // where the next read starts
};

// Past the value's token: the line end, or everything up to the next LF (consumed) or
// end-of-file mark (not consumed).
inline std::size_t skipRest(std::string_view b, std::size_t p) {
  while (p < b.size() && b[p] != '\n' && b[p] != '\x1A')
    ++p;
  return p < b.size() && b[p] == '\n' ? p + 1 : p;
}

// Blanks and blank lines, then the token of bytes above 0x20, at most MaxLen. False at the
// end of the file or at a mark.
inline bool refToken(std::string_view b, std::size_t& p, std::size_t maxLen, std::string_view& token) {
  while (p < b.size() && static_cast<unsigned char>(b[p]) <= 0x20) {
    if (b[p] == '\x1A')
      return false;
    ++p;
  }
  if (p == b.size())
    return false;
  std::size_t n = 0;
  while (p + n < b.size() && n < maxLen && static_cast<unsigned char>(b[p + n]) > 0x20)
    ++n;
  token = b.substr(p, n);
  p += n;
  return true;
}

inline RefValue refReadInteger(std::string_view b, std::size_t p) {
  std::string_view token;
  if (!refToken(b, p, 32, token))
    return {std::int32_t{0}, "", p};
  const std::size_t next = skipRest(b, p);
  bool negative = false;
  int radix = 10;
  std::uint64_t v = 0;
  const std::string_view digits = unprefix(token, negative, radix);
  if (!matches(token, ReaderInteger) || !digitsValue(digits, radix, v) || v > (negative ? 0x80000000u : 0x7FFFFFFFu))
    return {std::int32_t{0}, M::NotANumber, next};
  return {static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v)), "", next};
}

inline RefValue refReadReal(std::string_view b, std::size_t p) {
  std::string_view token;
  if (!refToken(b, p, 64, token))
    return {0.0, "", p};
  const std::size_t next = skipRest(b, p);
  if (!matches(token, ReaderReal))
    return {0.0, M::NotANumber, next};
  const std::string copy(token);
  const double v = strtod_l(copy.c_str(), nullptr, cLocale());
  if (std::isinf(v))
    return {0.0, M::Overflow, next};
  return {v, "", next};
}

inline RefValue refReadText(std::string_view b, std::size_t p) {
  std::string out;
  while (p < b.size() && b[p] != '\n' && b[p] != '\x1A') {
    if (b[p] != '\r')
      out += b[p];
    ++p;
  }
  return {out, "", p < b.size() && b[p] == '\n' ? p + 1 : p};
}

inline bool sameValue(const std::variant<std::int32_t, double, std::string>& a,
               const std::variant<std::int32_t, double, std::string>& b) {
  if (const auto* x = std::get_if<double>(&a)) {
    const double y = std::get<double>(b);
    return std::bit_cast<std::uint64_t>(*x) == std::bit_cast<std::uint64_t>(y); // -0.0 is not 0.0
  }
  return a == b;
}

inline std::string show(const std::variant<std::int32_t, double, std::string>& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v))
    return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", *d);
    return buffer;
  }
  return printable(std::get<std::string>(v));
}

// Reads in a row (integer, real, text, skip a line: Ops holds 0 to 3 each) from the bytes
// handed over at once (Piece 0) or Piece at a time, each checked against the reference for its
// value or message and for where it left the reader, and for AtEnd after it. Returns the first
// difference, with the input and the step, or "" when every read agrees; the fuzz target
// aborts on it, a test reports it.
inline std::string firstDifference(std::string_view ops, std::string_view bytes, std::size_t piece) {
  TextFile file = TextFile::fromBuffer(bytes, piece);
  std::size_t p = 0;
  for (std::size_t step = 0; step < ops.size(); ++step) {
    RefValue want;
    RefValue got{std::int32_t{0}, "", 0};
    try {
      switch (ops[step] & 3) {
      case 0: want = refReadInteger(bytes, p); got.value = file.readInteger(); break;
      case 1: want = refReadReal(bytes, p); got.value = file.readReal(); break;
      case 2: want = refReadText(bytes, p); got.value = std::string(file.readTextView()); break;
      default: want = {std::int32_t{0}, "", skipRest(bytes, p)}; file.skipLine(); break;
      }
    } catch (const MadorinError& e) {
      got.error = e.what();
    }
    got.next = bytes.size() - file.remainingBytes();
    const std::string where = "step " + std::to_string(step) + " (pieces of " + std::to_string(piece) + ") of " + printable(bytes);
    if (got.error != want.error)
      return where + ": error [" + got.error + "], not [" + want.error + "]";
    if (want.error.empty() && !sameValue(got.value, want.value))
      return where + ": " + show(got.value) + ", not " + show(want.value);
    if (got.next != want.next)
      return where + " stopped at " + std::to_string(got.next) + ", not " + std::to_string(want.next);
    p = want.next;
    const bool wantEnd = p == bytes.size() || bytes[p] == '\x1A';
    if (file.atEnd() != wantEnd)
      return "AtEnd after " + where;
  }
  return "";
}

} // namespace Reference

} // namespace madorin
