#pragma once
// A stable radix sort by integer keys and a galloping search: the floor comparison sorts
// millions of keys and searches sorted runs of them, where std::sort's comparisons and a
// binary search's far-apart probes each wait on memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace madorin {

// Sorts the count values from from by the bits lowBit to highBit of key(value), digitBits at a
// time, keeping the order of equal keys (a few passes where a comparison sort makes many),
// through spare (room for as many). Gives where the sorted values ended: from or spare.
// At most 2^32 values.
template <class T, class Key>
T* radixSorted(T* from, T* spare, std::size_t count, int lowBit, int highBit, int digitBits, Key key) {
  if (count == 0)
    return from;
  const std::size_t digits = std::size_t{1} << digitBits;
  std::vector<std::uint32_t> counts(digits);
  for (int shift = lowBit; shift < highBit; shift += digitBits) {
    const auto digitOf = [&](const T& value) { return static_cast<std::size_t>(key(value) >> shift) & (digits - 1); };
    std::fill(counts.begin(), counts.end(), 0);
    for (std::size_t k = 0; k < count; ++k)
      ++counts[digitOf(from[k])];
    if (counts[digitOf(from[0])] == count)
      continue; // one digit for all: the pass would keep the order
    std::uint32_t at = 0;
    for (std::uint32_t& c : counts)
      at += std::exchange(c, at);
    for (std::size_t k = 0; k < count; ++k)
      spare[counts[digitOf(from[k])]++] = from[k];
    std::swap(from, spare);
  }
  return from;
}

// The first element from first on for which pred is false, pred being true for *first and
// then false from some point on: probed at doubling distances, then searched between. Cheaper
// than a binary search when the answer is near first.
template <class It, class Pred> It gallop(It first, It last, Pred pred) {
  std::ptrdiff_t step = 1;
  for (;;) {
    if (last - first <= step)
      return std::partition_point(first + 1, last, pred);
    const It probe = first + step;
    if (!pred(*probe))
      return std::partition_point(first + 1, probe, pred);
    first = probe;
    step *= 2;
  }
}

} // namespace madorin
