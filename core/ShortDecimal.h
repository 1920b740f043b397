#pragma once
// The digits of a short decimal number, as both file layouts hold nearly every value: one to
// nine of them, read eight at a time where the machine reads words little-endian.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace madorin {

// The value of eight digits, one a byte of a little-endian word, the first lowest (each
// byte 0 to 9). Neighbouring digits, pairs and fours are joined by one multiplication each:
// a lane's upper half plus ten, a hundred or ten thousand times its lower half.
inline std::uint32_t eightDigitsValue(std::uint64_t v) {
  v = ((v * (10 * 256 + 1)) >> 8) & 0x00FF00FF00FF00FFull;
  v = ((v * (100 * 65536 + 1)) >> 16) & 0x0000FFFF0000FFFFull;
  return static_cast<std::uint32_t>((v * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32);
}

// How many decimal digits P starts with and their value, when there are one to nine; 0 for
// none and for ten or more. Ten bytes from P on must be readable.
inline std::size_t shortDigits(const char* p, std::uint32_t& value) {
  const auto isDigit = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c) - '0') <= 9; };
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    constexpr std::uint64_t highs = 0xF0F0F0F0F0F0F0F0ull, threes = 0x3030303030303030ull;
    // A digit's high nibble is 3 and stays 3 when 6 is added; a carry out of a byte only
    // reaches the bytes above it, so the lowest flagged byte is the first non-digit.
    const std::uint64_t nonDigits = ((word & highs) ^ threes) | (((word + 0x0606060606060606ull) & highs) ^ threes);
    std::size_t digits = nonDigits ? static_cast<std::size_t>(std::countr_zero(nonDigits)) / 8 : 8;
    if (digits == 0 || (digits == 8 && isDigit(p[8]) && isDigit(p[9])))
      return 0;
    // Bytes past the digits are shifted out, and the zero bytes shifted in stand for
    // leading zeros.
    value = eightDigitsValue((word & 0x0F0F0F0F0F0F0F0Full) << (8 * (8 - digits)));
    if (digits == 8 && isDigit(p[8])) {
      value = value * 10 + static_cast<std::uint32_t>(p[8] - '0');
      digits = 9;
    }
    return digits;
  } else {
    std::size_t digits = 0;
    value = 0;
    for (; digits < 9 && isDigit(p[digits]); ++digits)
      value = value * 10 + static_cast<std::uint32_t>(p[digits] - '0');
    return digits == 0 || isDigit(p[digits]) ? 0 : digits;
  }
}

// A "-" or none, then one to nine decimal digits: how many bytes that is (0 for no such
// number) and the value. Eleven bytes from P on must be readable.
inline std::size_t shortSignedDecimal(const char* p, std::int32_t& value) {
  const bool minus = *p == '-';
  std::uint32_t magnitude;
  const std::size_t digits = shortDigits(p + (minus ? 1 : 0), magnitude);
  if (digits == 0)
    return 0;
  // At most 999,999,999: the negation cannot overflow.
  value = minus ? -static_cast<std::int32_t>(magnitude) : static_cast<std::int32_t>(magnitude);
  return digits + (minus ? 1 : 0);
}

} // namespace madorin
