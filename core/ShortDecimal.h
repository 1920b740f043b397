#pragma once
// The digits of a short decimal number, as both file layouts hold nearly every value: one to
// nine of them, read eight at a time where the machine reads words little-endian.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// How many decimal digits P starts with and their value, when there are one to nine; 0 for
// none and for ten or more. Ten bytes from P on must be readable.
inline std::size_t ShortDigits(const char* P, std::uint32_t& Value) {
  const auto IsDigit = [](char C) { return static_cast<unsigned>(static_cast<unsigned char>(C) - '0') <= 9; };
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t Word;
    std::memcpy(&Word, P, 8);
    constexpr std::uint64_t Highs = 0xF0F0F0F0F0F0F0F0ull, Threes = 0x3030303030303030ull;
    // A digit's high nibble is 3 and stays 3 when 6 is added; a carry out of a byte only
    // reaches the bytes above it, so the lowest flagged byte is the first non-digit.
    const std::uint64_t NonDigits = ((Word & Highs) ^ Threes) | (((Word + 0x0606060606060606ull) & Highs) ^ Threes);
    std::size_t Digits = NonDigits ? static_cast<std::size_t>(std::countr_zero(NonDigits)) / 8 : 8;
    if (Digits == 0 || (Digits == 8 && IsDigit(P[8]) && IsDigit(P[9])))
      return 0;
    // The digits' value by three multiplications: bytes past them are shifted out, and the
    // zero bytes shifted in stand for leading zeros.
    std::uint64_t V = (Word & 0x0F0F0F0F0F0F0F0Full) << (8 * (8 - Digits));
    V = ((V * 10) + (V >> 8)) & 0x00FF00FF00FF00FFull;
    V = ((V * 100) + (V >> 16)) & 0x0000FFFF0000FFFFull;
    V = ((V * 10000) + (V >> 32)) & 0xFFFFFFFFull;
    Value = static_cast<std::uint32_t>(V);
    if (Digits == 8 && IsDigit(P[8])) {
      Value = Value * 10 + static_cast<std::uint32_t>(P[8] - '0');
      Digits = 9;
    }
    return Digits;
  } else {
    std::size_t Digits = 0;
    Value = 0;
    for (; Digits < 9 && IsDigit(P[Digits]); ++Digits)
      Value = Value * 10 + static_cast<std::uint32_t>(P[Digits] - '0');
    return Digits == 0 || IsDigit(P[Digits]) ? 0 : Digits;
  }
}

// A "-" or none, then one to nine decimal digits: how many bytes that is (0 for no such
// number) and the value. Eleven bytes from P on must be readable.
inline std::size_t ShortSignedDecimal(const char* P, std::int32_t& Value) {
  const bool Minus = *P == '-';
  std::uint32_t Magnitude;
  const std::size_t Digits = ShortDigits(P + (Minus ? 1 : 0), Magnitude);
  if (Digits == 0)
    return 0;
  // At most 999,999,999: the negation cannot overflow.
  Value = Minus ? -static_cast<std::int32_t>(Magnitude) : static_cast<std::int32_t>(Magnitude);
  return Digits + (Minus ? 1 : 0);
}
