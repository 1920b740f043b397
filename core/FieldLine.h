#pragma once
// One line of the comma-separated layout as its reader sees it: double quotes dropped wherever
// they stand, then the items of Drawing::splitFields (TextHelpers.cpp) on what is left — as
// many items as bytes after the first comma, the pieces between commas first, empty items
// after them, none at all without a comma. Reading an item past the last raises the
// list-index error of StringList.
//
// Nothing is copied: the line is searched a block of bytes at a time (ByteMasks.h), once to
// count its quotes (the item count depends on them), then piece by piece while the items are
// read front to back.
// An item is a view into the line unless it held a quote; such an item is put together in a
// buffer of this object, kept from item to item.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ByteMasks.h"
#include "ShortDecimal.h"
#include "StringList.h"

namespace madorin {

class FieldLine {
public:
  // Line must stay as it is while items are read.
  void assign(std::string_view line) {
    m_line = line;
    const char* const data = line.data();
    const char* const end = data + line.size();
    const char* const first = findByte(data, end, ',');
    std::size_t items = 0;
    // The bytes after the first comma, less the quotes among them (the quotes before it
    // move the comma, not the bytes after it).
    if (first != end)
      items = static_cast<std::size_t>(end - first - 1) - countByte(first + 1, end, '"');
    m_count = items > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(items);
    rewind();
  }

  std::int32_t count() const { return m_count; }

  // The view lives until the next item is read or the line changes.
  std::string_view operator[](std::int32_t index) const {
    if (index < 0 || index >= m_count)
      StringList::raiseIndexError(index);
    const auto i = static_cast<std::size_t>(index);
    if (i == m_piece + 1 && m_stop != m_line.size()) {
      next(m_stop + 1); // the usual: the item after the last one read
      ++m_piece;
    } else if (i != m_piece && !seek(i)) {
      return {};
    }
    if (m_quotes == 0)
      return {m_line.data() + m_begin, m_stop - m_begin};
    return unquoted();
  }

  // Item Index read as a whole number when it is the item after the last one read and
  // nothing but "-" and one to nine digits, the whole in double quotes or not, followed by a
  // comma: its value is strToInt's of the item. False, with nothing read, otherwise.
  bool shortDecimalAt(std::int32_t index, std::int32_t& value) const {
    const std::size_t begin = m_stop + 1;
    // A quote, a sign, ten bytes that the digits are read from, a quote and the comma.
    if (index >= m_count || static_cast<std::size_t>(index) != m_piece + 1 || m_stop == m_line.size() ||
        m_line.size() - begin < 14)
      return false;
    const char* const p = m_line.data() + begin;
    const bool quoted = *p == '"';
    std::int32_t number;
    const std::size_t bytes = shortSignedDecimal(p + (quoted ? 1 : 0), number);
    if (bytes == 0)
      return false;
    const char* stop = p + (quoted ? 1 : 0) + bytes;
    if ((quoted && *stop++ != '"') || *stop != ',')
      return false;
    m_piece = static_cast<std::size_t>(index);
    m_begin = begin;
    m_stop = static_cast<std::size_t>(stop - m_line.data());
    m_quotes = quoted ? 2 : 0;
    value = number;
    return true;
  }

  // Items Index to Index + N - 1 at once, when Index is the item last read or the one after
  // it, each is a piece of its own (none cut off by the line's end) and each piece has no
  // quote or is whole in double quotes: the views, and the state left as reading them one by
  // one would leave it. False, with nothing read, otherwise. The views live as the line does.
  bool piecesAt(std::int32_t index, std::string_view* items, std::size_t n) const {
    if (n == 0 || index < 0 || static_cast<std::size_t>(index) + n > static_cast<std::size_t>(m_count))
      return false;
    const char* const data = m_line.data();
    const char* const end = data + m_line.size();
    const char* p;
    if (static_cast<std::size_t>(index) == m_piece)
      p = data + m_begin;
    else if (static_cast<std::size_t>(index) == m_piece + 1 && m_stop != m_line.size())
      p = data + m_stop + 1;
    else
      return false;
    if (piecesInWindow(index, p, static_cast<std::size_t>(end - p), items, n))
      return true;
    std::size_t quotes = 0;
    const char* stop = p;
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) {
        if (stop == end)
          return false; // the line ends before this piece
        p = stop + 1;
      }
      stop = pieceEnd(p, end, quotes);
      const auto size = static_cast<std::size_t>(stop - p);
      if (quotes == 0)
        items[i] = {p, size};
      else if (quotes == 2 && size >= 2 && *p == '"' && stop[-1] == '"')
        items[i] = {p + 1, size - 2};
      else
        return false;
    }
    m_piece = static_cast<std::size_t>(index) + n - 1;
    m_begin = static_cast<std::size_t>(p - data);
    m_stop = static_cast<std::size_t>(stop - data);
    m_quotes = quotes;
    return true;
  }

  // Item, a view into the line as piecesAt gives, read as strToInt would when it is "-" or
  // none and one to nine digits and eleven bytes of the line follow its start.
  bool shortDecimalOf(std::string_view item, std::int32_t& value) const {
    if (m_line.data() + m_line.size() - item.data() < 11)
      return false;
    std::int32_t number;
    if (item.empty() || shortSignedDecimal(item.data(), number) != item.size())
      return false;
    value = number;
    return true;
  }

private:
  static constexpr std::size_t Window = 64;

  // Bit I set where byte I of the window from P on is a comma, and the same for quotes; the
  // window is the Window bytes or the Left bytes to the line's end, whichever are fewer. No
  // byte past the line is read: its last piece is read from a block that ends at the line's
  // end, the bytes already seen shifted out.
  static void windowMasks(const char* p, std::size_t left, std::uint64_t& commas, std::uint64_t& quotes) {
    commas = 0;
    quotes = 0;
    const std::size_t size = left < Window ? left : Window;
    constexpr std::size_t block = ByteBlock::Size;
    const auto add = [&](const char* from, std::size_t at, unsigned skip) {
      const ByteBlock bytes(from);
      commas |= (bytes.equal(',') >> skip) << at;
      quotes |= (bytes.equal('"') >> skip) << at;
    };
    std::size_t i = 0;
    for (; i + block <= size; i += block)
      add(p + i, i, 0);
    if (i == size)
      return;
    if (left >= block) {
      add(p + size - block, i, static_cast<unsigned>(block - (size - i)));
      return;
    }
    for (; i < size; ++i) {
      commas |= std::uint64_t{p[i] == ','} << i;
      quotes |= std::uint64_t{p[i] == '"'} << i;
    }
  }

  // piecesAt within the Window bytes from P on, the Left bytes to the line's end: the commas
  // and quotes of the window found at once (the line's end taken for a comma when it is
  // within). False, with nothing read, when the pieces do not end within the window or one
  // holds a quote that is not around it whole.
  bool piecesInWindow(std::int32_t index, const char* p, std::size_t left, std::string_view* items,
                      std::size_t n) const {
    if constexpr (!WordSearch)
      return false;
    std::uint64_t commas, quotes;
    windowMasks(p, left, commas, quotes);
    if (left < Window)
      commas |= std::uint64_t{1} << left;
    std::size_t begin = 0, stop = 0, lastBegin = 0;
    std::uint64_t pieceQuotes = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (commas == 0 || (i > 0 && begin > left))
        return false; // beyond the window, or the line ends before this piece
      lastBegin = begin;
      stop = static_cast<std::size_t>(std::countr_zero(commas));
      commas &= commas - 1;
      const std::size_t size = stop - begin;
      // Stop is below 64, and so is Size.
      pieceQuotes = (quotes >> begin) & ((std::uint64_t{1} << size) - 1);
      if (pieceQuotes == 0)
        items[i] = {p + begin, size};
      else if (size >= 2 && pieceQuotes == (1 | (std::uint64_t{1} << (size - 1))))
        items[i] = {p + begin + 1, size - 2};
      else
        return false;
      begin = stop + 1;
    }
    const char* const data = m_line.data();
    const std::size_t start = static_cast<std::size_t>(p - data);
    m_piece = static_cast<std::size_t>(index) + n - 1;
    m_begin = start + lastBegin;
    m_stop = start + stop;
    m_quotes = pieceQuotes ? 2 : 0;
    return true;
  }

  // Piece I, found from the start or from the last one read; false when the line ends first.
  bool seek(std::size_t i) const {
    if (i < m_piece)
      rewind();
    while (m_piece < i) {
      if (m_stop == m_line.size())
        return false; // the line is used up: every further item is empty
      next(m_stop + 1);
      ++m_piece;
    }
    return true;
  }

  void rewind() const {
    m_piece = 0;
    next(0);
  }

  // The piece that begins at Begin: where its comma is (or the line's end), and how many
  // quotes it holds.
  void next(std::size_t begin) const {
    const char* const data = m_line.data();
    std::size_t quotes = 0;
    const char* const stop = pieceEnd(data + begin, data + m_line.size(), quotes);
    m_begin = begin;
    m_stop = static_cast<std::size_t>(stop - data);
    m_quotes = quotes;
  }

  // The comma that ends the piece from P on (or End), and the quotes before it.
  static const char* pieceEnd(const char* p, const char* end, std::size_t& quotes) {
    quotes = 0;
    if constexpr (WordSearch) {
      while (end - p >= 8) {
        const std::uint64_t word = wordAt(p);
        const std::uint64_t commas = matchingBytes(word, ',');
        const std::uint64_t quoteFlags = exactMatchingBytes(word, '"');
        if (commas) {
          // The quotes below the first comma: the flags under its lowest flag bit.
          quotes += flagCount(quoteFlags & ((commas & (0 - commas)) - 1));
          return p + std::countr_zero(commas) / 8;
        }
        quotes += flagCount(quoteFlags);
        p += 8;
      }
    }
    for (; p != end && *p != ','; ++p)
      quotes += *p == '"' ? 1 : 0;
    return p;
  }

  // The piece last found without its quotes.
  std::string_view unquoted() const {
    const std::string_view piece(m_line.data() + m_begin, m_stop - m_begin);
    if (m_quotes == 2 && piece.front() == '"' && piece.back() == '"')
      return piece.substr(1, piece.size() - 2); // the usual quoted item
    m_item.clear();
    for (std::size_t from = 0; from < piece.size();) {
      const std::size_t quote = std::min(piece.find('"', from), piece.size());
      m_item.append(piece, from, quote - from);
      from = quote + 1;
    }
    return m_item;
  }

  std::string_view m_line;
  std::int32_t m_count = 0;
  // The piece last found: its number, where it begins and where its comma is.
  mutable std::size_t m_piece = 0;
  mutable std::size_t m_begin = 0;
  mutable std::size_t m_stop = 0;
  mutable std::size_t m_quotes = 0;
  mutable std::string m_item; // an item that held a quote, without it
};

} // namespace madorin
