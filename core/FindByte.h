#pragma once
// Searches for one byte value, eight bytes at a time. Fields of a comma-separated line are a
// few bytes long, and a library search per field costs more than the field itself.
#include <bit>
#include <cstdint>
#include <cstring>

// The words are read little-endian: the first byte of eight is the lowest.
inline constexpr bool WordSearch = std::endian::native == std::endian::little;

// Flags (0x80) the bytes of Word equal to Value; only a byte above a real match can be
// flagged wrongly, so the lowest flag is always exact and no flag means no match.
inline std::uint64_t MatchingBytes(std::uint64_t Word, char Value) {
  constexpr std::uint64_t Ones = 0x0101010101010101ull, Highs = 0x8080808080808080ull;
  const std::uint64_t X = Word ^ (Ones * static_cast<unsigned char>(Value));
  return (X - Ones) & ~X & Highs;
}

// Flags (0x80) exactly the bytes of Word equal to Value.
inline std::uint64_t ExactMatchingBytes(std::uint64_t Word, char Value) {
  constexpr std::uint64_t Ones = 0x0101010101010101ull, Lows = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t X = Word ^ (Ones * static_cast<unsigned char>(Value));
  return ~(((X & Lows) + Lows) | X | Lows);
}

// Where the first byte equal to Value in [From, End) is, or End.
inline const char* FindByte(const char* From, const char* End, char Value) {
  if constexpr (WordSearch) {
    while (End - From >= 8) {
      std::uint64_t Word;
      std::memcpy(&Word, From, 8);
      if (const std::uint64_t Match = MatchingBytes(Word, Value))
        return From + std::countr_zero(Match) / 8;
      From += 8;
    }
  }
  while (From < End && *From != Value)
    ++From;
  return From;
}
