#pragma once
// The reader's byte masks: which bytes of a block equal a value or are no digit, as flags in a
// word or as bits of a mask, counted or searched for. Sixteen bytes at a time where SSE2 is at
// hand, eight-byte words elsewhere (the page's build). Fields and lines of a drawing are a few
// bytes long, and a library search per field costs more than the field itself.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace madorin {

// The words are read little-endian: the first byte of eight is the lowest.
inline constexpr bool WordSearch = std::endian::native == std::endian::little;

// Eight bytes from p on.
[[gnu::always_inline]] inline std::uint64_t wordAt(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// Flags (0x80) the bytes of word equal to value; only a byte above a real match can be
// flagged wrongly, so the lowest flag is always exact and no flag means no match.
[[gnu::always_inline]] inline std::uint64_t matchingBytes(std::uint64_t word, char value) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  const std::uint64_t x = word ^ (ones * static_cast<unsigned char>(value));
  return (x - ones) & ~x & highs;
}

// Flags (0x80) exactly the bytes of word equal to value.
[[gnu::always_inline]] inline std::uint64_t exactMatchingBytes(std::uint64_t word, char value) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, lows = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t x = word ^ (ones * static_cast<unsigned char>(value));
  return ~(((x & lows) + lows) | x | lows);
}

// Flags (0x80) exactly the bytes of word that are not '0' to '9'.
[[gnu::always_inline]] inline std::uint64_t nonDigitBytes(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  // A digit less '0' is a byte below 10: its high nibble is 0 and its low nibble plus 6
  // stays below 16. Neither sum carries out of its byte.
  const std::uint64_t x = word ^ (ones * '0');
  const std::uint64_t off = (x & (ones * 0xF0)) | (((x & (ones * 0x0F)) + ones * 6) & (ones * 0x10));
  return (((off & (ones * 0x7F)) + ones * 0x7F) | off) & (ones * 0x80);
}

// A word's flags gathered into its eight lowest bits by one multiplication, the first byte's
// lowest.
[[gnu::always_inline]] inline std::uint64_t flagBits(std::uint64_t flags) {
  return (flags * 0x0002040810204081ull) >> 56;
}

// How many flags a word holds, summed by one multiplication into its highest byte.
[[gnu::always_inline]] inline std::size_t flagCount(std::uint64_t flags) {
  return static_cast<std::size_t>(((flags >> 7) * 0x0101010101010101ull) >> 56);
}

// Bits begin to end - 1 (end at most 63).
[[gnu::always_inline]] inline std::uint64_t bitsBetween(std::size_t begin, std::size_t end) {
  return ((std::uint64_t{1} << end) - 1) & ~((std::uint64_t{1} << begin) - 1);
}

// Size bytes read at once and asked which of them are what: bit i of a mask stands for byte i.
// By words only where they are read little-endian (WordSearch).
struct WordBlock {
  static constexpr std::size_t Size = 8;
  std::uint64_t word;
  [[gnu::always_inline]] explicit WordBlock(const char* p) : word(wordAt(p)) {}
  [[gnu::always_inline]] std::uint64_t equal(char value) const { return flagBits(exactMatchingBytes(word, value)); }
  [[gnu::always_inline]] std::uint64_t nonDigits() const { return flagBits(nonDigitBytes(word)); }
};

#if defined(__SSE2__)
struct SseBlock {
  static constexpr std::size_t Size = 16;
  __m128i bytes;
  [[gnu::always_inline]] explicit SseBlock(const char* p)
      : bytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) {}
  [[gnu::always_inline]] std::uint64_t equal(char value) const {
    return maskOf(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(value)));
  }
  [[gnu::always_inline]] std::uint64_t nonDigits() const {
    // Compared as signed bytes: those from 0x80 on are below '0'.
    return maskOf(_mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8('0')), _mm_cmpgt_epi8(bytes, _mm_set1_epi8('9'))));
  }
  [[gnu::always_inline]] static std::uint64_t maskOf(__m128i flags) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(flags)));
  }
};
using ByteBlock = SseBlock;
#else
using ByteBlock = WordBlock;
#endif

// How many bytes of [from, end) equal value, eight a word where words are read little-endian
// (the page's way, and here the few bytes that countByte leaves).
inline std::size_t countByteByWords(const char* from, const char* end, char value) {
  std::size_t count = 0;
  if constexpr (WordSearch) {
    while (end - from >= 8) {
      // Each byte of lanes counts the matches in its place over at most 255 words; summed
      // across the lanes only when it could overflow.
      const std::size_t words = std::min<std::size_t>(static_cast<std::size_t>(end - from) / 8, 255);
      std::uint64_t lanes = 0;
      for (std::size_t k = 0; k < words; ++k, from += 8)
        lanes += exactMatchingBytes(wordAt(from), value) >> 7;
      constexpr std::uint64_t evenBytes = 0x00FF00FF00FF00FFull;
      const std::uint64_t pairs = (lanes & evenBytes) + ((lanes >> 8) & evenBytes); // four 16-bit sums
      count += static_cast<std::size_t>((pairs * 0x0001000100010001ull) >> 48);
    }
  }
  for (; from != end; ++from)
    count += *from == value ? 1 : 0;
  return count;
}

// How many bytes of [from, end) equal value.
inline std::size_t countByte(const char* from, const char* end, char value) {
  std::size_t count = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(value);
  while (end - from >= 16) {
    // Each byte of lanes counts the matches in its place over at most 255 blocks.
    const std::size_t blocks = std::min<std::size_t>(static_cast<std::size_t>(end - from) / 16, 255);
    __m128i lanes = _mm_setzero_si128();
    for (std::size_t k = 0; k < blocks; ++k, from += 16)
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), wanted));
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128()); // two sums, each below 2^16
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  return count + countByteByWords(from, end, value);
}

// Where the first byte equal to value in [from, end) is, or end.
inline const char* findByte(const char* from, const char* end, char value) {
  if constexpr (WordSearch) {
    while (end - from >= 8) {
      if (const std::uint64_t match = matchingBytes(wordAt(from), value))
        return from + std::countr_zero(match) / 8;
      from += 8;
    }
  }
  while (from < end && *from != value)
    ++from;
  return from;
}

} // namespace madorin
