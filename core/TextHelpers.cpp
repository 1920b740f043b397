// The text helpers of the comma-separated reader. They work on bytes: code page 932 trail
// bytes are never below 0x40, so the one-byte patterns the reader uses cannot match inside a
// Japanese character.
#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#include "ByteMasks.h"
#include "Drawing.h"
#include "StringList.h"

namespace madorin {

void Drawing::replaceAll(std::string& text, std::string_view pattern, std::string_view replacement) {
  if (pattern.empty())
    return;
  if (pattern.size() == 1 && replacement.empty()) {
    // Removing one byte value (the reader's double quotes and blanks) cannot join anything.
    const char value = pattern[0];
    char* const data = text.data();
    const char* const end = data + text.size();
    const char* read = findByte(data, end, value);
    char* write = data + (read - data);
    // Eight bytes at a time, the removed ones squeezed out of the word; Write never passes
    // Read, so a whole word stored at Write only covers bytes already read.
    if constexpr (WordSearch) {
      while (end - read >= 8) {
        std::uint64_t word;
        std::memcpy(&word, read, 8);
        std::size_t kept = 8;
        // From the highest match down, so that the positions below stay where they are.
        for (std::uint64_t match = exactMatchingBytes(word, value); match; --kept) {
          const int at = (63 - std::countl_zero(match)) / 8;
          const std::uint64_t below = at == 0 ? 0 : word & (~0ull >> (64 - 8 * at));
          const std::uint64_t above = at == 7 ? 0 : word >> (8 * (at + 1));
          word = below | (above << (8 * at));
          match &= ~(0xFFull << (8 * at));
        }
        std::memcpy(write, &word, 8);
        write += kept;
        read += 8;
      }
    }
    for (; read != end; ++read) {
      *write = *read;
      write += *read != value;
    }
    text.resize(static_cast<std::size_t>(write - data));
    return;
  }
  std::size_t p = text.find(pattern);
  if (p == std::string::npos)
    return;
  // Each search resumes right after the inserted replacement, which is where the unsearched
  // rest of the original text begins: one pass over the original gives the same result as
  // deleting and inserting in place, without moving the tail once per occurrence.
  if (replacement.size() <= pattern.size()) {
    // The result is never longer than the text: build it in place, behind the reading point.
    // The copies keep a pattern that points into the text from changing under the search.
    const std::string pat(pattern), rep(replacement);
    std::size_t write = p;
    while (p != std::string::npos) {
      std::memcpy(text.data() + write, rep.data(), rep.size());
      write += rep.size();
      const std::size_t from = p + pat.size();
      const std::size_t next = text.find(pat, from);
      const std::size_t end = next == std::string::npos ? text.size() : next;
      std::memmove(text.data() + write, text.data() + from, end - from);
      write += end - from;
      p = next;
    }
    text.resize(write);
    return;
  }
  // A longer replacement: build the result beside the text.
  std::string result;
  result.reserve(text.size());
  std::size_t done = 0;
  while (p != std::string::npos) {
    result.append(text, done, p - done);
    result.append(replacement);
    done = p + pattern.size();
    p = text.find(pattern, done);
  }
  result.append(text, done, std::string::npos);
  text = std::move(result);
}

void Drawing::splitFields(std::string_view text, char separator, StringList& list) {
  // As many items as the text has bytes after its first separator, not as many as fields:
  // the reader's field positions rely on the empty items after the last field. Cutting field
  // after field off the front gives the pieces between separators in order, then empty
  // fields once the text is used up; the list finds those pieces in its copy of the text.
  const std::size_t first = text.find(separator);
  const std::size_t n = first == std::string::npos ? 0 : text.size() - first - 1;
  list.assignPieces(text, separator, n);
}

} // namespace madorin
