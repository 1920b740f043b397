#pragma once
// A search for one byte value, eight bytes at a time. Fields of a comma-separated line are a
// few bytes long, and a library search per field costs more than the field itself.
#include <bit>
#include <cstdint>
#include <cstring>

// Where the first byte equal to Value in [From, End) is, or End.
inline const char* FindByte(const char* From, const char* End, char Value) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t Ones = 0x0101010101010101ull, Highs = 0x8080808080808080ull;
    const std::uint64_t Pattern = Ones * static_cast<unsigned char>(Value);
    while (End - From >= 8) {
      std::uint64_t Word;
      std::memcpy(&Word, From, 8);
      const std::uint64_t X = Word ^ Pattern;
      // Flags every zero byte of X; only bytes above a real zero can be flagged wrongly.
      const std::uint64_t Zero = (X - Ones) & ~X & Highs;
      if (Zero)
        return From + std::countr_zero(Zero) / 8;
      From += 8;
    }
  }
  while (From < End && *From != Value)
    ++From;
  return From;
}
