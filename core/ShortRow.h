#pragma once
// The bytes of a row of short lines classified at once, for a reader that takes a whole row
// of values in one step: where its lines end, where a CR, a "-" or any other byte that is no
// digit stands. Found first for the whole row, the line ends let the values' conversions run
// side by side instead of each waiting for the one before it to end. Sixteen bytes at a time
// where SSE2 is at hand, eight a word elsewhere (the page's build).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FindByte.h"
#include "ShortDecimal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace madorin {

// Bit I of each mask stands for byte I of the window.
struct ByteMasks {
  static constexpr std::size_t Window = 64;
  std::uint64_t lineEnds = 0;
  std::uint64_t crs = 0;
  std::uint64_t minuses = 0;
  std::uint64_t nonDigits = 0; // every byte but '0' to '9'
};

// The masks of the first Bytes bytes from P on, eight a word (a multiple of 8, at most
// Window); those bytes must be readable. Only where words are read little-endian.
template <std::size_t Bytes> [[gnu::always_inline]] inline ByteMasks byteMasksByWords(const char* p) {
  static_assert(Bytes % 8 == 0 && Bytes <= ByteMasks::Window);
  // A word's flags (0x80 in a byte) gathered into eight bits by one multiplication.
  const auto bits = [](std::uint64_t flags) { return (flags * 0x0002040810204081ull) >> 56; };
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  ByteMasks masks;
#pragma GCC unroll 8
  for (std::size_t i = 0; i < Bytes; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    masks.lineEnds |= bits(exactMatchingBytes(word, '\n')) << i;
    masks.crs |= bits(exactMatchingBytes(word, '\r')) << i;
    masks.minuses |= bits(exactMatchingBytes(word, '-')) << i;
    // A digit less '0' is a byte below 10: its high nibble is 0 and its low nibble plus 6
    // stays below 16. Neither sum carries out of its byte.
    const std::uint64_t x = word ^ (ones * '0');
    const std::uint64_t off = (x & (ones * 0xF0)) | (((x & (ones * 0x0F)) + ones * 6) & (ones * 0x10));
    masks.nonDigits |= bits((((off & (ones * 0x7F)) + ones * 0x7F) | off) & (ones * 0x80)) << i;
  }
  return masks;
}

// The same sixteen bytes at a time where SSE2 is at hand (Bytes a multiple of 16).
template <std::size_t Bytes> [[gnu::always_inline]] inline ByteMasks byteMasks(const char* p) {
#if defined(__SSE2__)
  static_assert(Bytes % 16 == 0 && Bytes <= ByteMasks::Window);
  ByteMasks masks;
#pragma GCC unroll 4
  for (std::size_t i = 0; i < Bytes; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const auto bits = [i](__m128i flags) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(flags))) << i;
    };
    const auto equal = [&bytes](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    masks.lineEnds |= bits(equal('\n'));
    masks.crs |= bits(equal('\r'));
    masks.minuses |= bits(equal('-'));
    // Compared as signed bytes: those from 0x80 on are below '0'.
    masks.nonDigits |= bits(_mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8('0')),
                                         _mm_cmpgt_epi8(bytes, _mm_set1_epi8('9'))));
  }
  return masks;
#else
  return byteMasksByWords<Bytes>(p);
#endif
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
  return ends[count - 1] < ByteMasks::Window;
}

// Bits Begin to End - 1 (End at most 63).
[[gnu::always_inline]] inline std::uint64_t bitsBetween(std::size_t begin, std::size_t end) {
  return ((std::uint64_t{1} << end) - 1) & ~((std::uint64_t{1} << begin) - 1);
}

// The value of the Count (one to nine) decimal digits at P; nine bytes from P on must be
// readable. Little-endian words, as shortDigits reads them.
[[gnu::always_inline]] inline std::uint32_t digitsValue(const char* p, std::size_t count) {
  const std::size_t inWord = count < 8 ? count : 8;
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  // The bytes past the digits are shifted out; the zeros shifted in stand for leading zeros.
  const std::uint32_t value = eightDigitsValue((word & 0x0F0F0F0F0F0F0F0Full) << (8 * (8 - inWord)));
  return count == 9 ? value * 10 + static_cast<std::uint32_t>(p[8] - '0') : value;
}

} // namespace madorin
