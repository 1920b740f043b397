#pragma once
// The bytes of a row of short lines classified at once, for a reader that takes a whole row
// of values in one step: where its lines end, where a CR, a "-" or any other byte that is no
// digit stands. Found first for the whole row, the line ends let the values' conversions run
// side by side instead of each waiting for the one before it to end.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "ByteMasks.h"
#include "ShortDecimal.h"

namespace madorin {

// Bit I of each mask stands for byte I of the window.
struct RowMasks {
  static constexpr std::size_t Window = 64;
  std::uint64_t lineEnds = 0;
  std::uint64_t crs = 0;
  std::uint64_t minuses = 0;
  std::uint64_t nonDigits = 0; // every byte but '0' to '9'
};

// The masks of the first Bytes bytes from P on, a Block at a time (Bytes a multiple of its
// size, at most Window); those bytes must be readable. By words only where they are read
// little-endian.
template <std::size_t Bytes, class Block = ByteBlock>
[[gnu::always_inline]] inline RowMasks rowMasks(const char* p) {
  static_assert(Bytes % Block::Size == 0 && Bytes <= RowMasks::Window);
  RowMasks masks;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < Bytes; i += Block::Size) {
    const Block bytes(p + i);
    masks.lineEnds |= bytes.equal('\n') << i;
    masks.crs |= bytes.equal('\r') << i;
    masks.minuses |= bytes.equal('-') << i;
    masks.nonDigits |= bytes.nonDigits() << i;
  }
  return masks;
}

// Where the first Count lines end, from the window's mask of line ends: false when the
// window holds fewer.
[[gnu::always_inline]] inline bool lineEndsIn(std::uint64_t lineEnds, std::size_t* ends, std::size_t count) {
  // Once the flags run out every further end reads as 64.
#pragma GCC unroll 32
  for (std::size_t i = 0; i < count; ++i) {
    ends[i] = static_cast<std::size_t>(std::countr_zero(lineEnds));
    lineEnds &= lineEnds - 1;
  }
  return ends[count - 1] < RowMasks::Window;
}

// The value of the Count (one to nine) decimal digits at P; nine bytes from P on must be
// readable. Little-endian words, as shortDigits reads them.
[[gnu::always_inline]] inline std::uint32_t digitsValue(const char* p, std::size_t count) {
  const std::size_t inWord = count < 8 ? count : 8;
  const std::uint64_t word = wordAt(p);
  // The bytes past the digits are shifted out; the zeros shifted in stand for leading zeros.
  const std::uint32_t value = eightDigitsValue((word & 0x0F0F0F0F0F0F0F0Full) << (8 * (8 - inWord)));
  return count == 9 ? value * 10 + static_cast<std::uint32_t>(p[8] - '0') : value;
}

} // namespace madorin
