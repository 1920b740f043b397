#pragma once
// Searches for one byte value, eight bytes at a time. Fields of a comma-separated line are a
// few bytes long, and a library search per field costs more than the field itself.
#include <bit>
#include <cstdint>
#include <cstring>

namespace madorin {

// The words are read little-endian: the first byte of eight is the lowest.
inline constexpr bool WordSearch = std::endian::native == std::endian::little;

// Flags (0x80) the bytes of Word equal to Value; only a byte above a real match can be
// flagged wrongly, so the lowest flag is always exact and no flag means no match.
inline std::uint64_t matchingBytes(std::uint64_t word, char value) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  const std::uint64_t x = word ^ (ones * static_cast<unsigned char>(value));
  return (x - ones) & ~x & highs;
}

// Flags (0x80) exactly the bytes of Word equal to Value.
inline std::uint64_t exactMatchingBytes(std::uint64_t word, char value) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, lows = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t x = word ^ (ones * static_cast<unsigned char>(value));
  return ~(((x & lows) + lows) | x | lows);
}

// Where the first byte equal to Value in [From, End) is, or End.
inline const char* findByte(const char* from, const char* end, char value) {
  if constexpr (WordSearch) {
    while (end - from >= 8) {
      std::uint64_t word;
      std::memcpy(&word, from, 8);
      if (const std::uint64_t match = matchingBytes(word, value))
        return from + std::countr_zero(match) / 8;
      from += 8;
    }
  }
  while (from < end && *from != value)
    ++from;
  return from;
}

} // namespace madorin
