#pragma once
// An ordered list of byte strings, owned by whoever declares it. Reading an item outside the
// list raises the list-index error; the comma-separated reader relies on that error to report
// a field that a line lacks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ByteMasks.h"

namespace madorin {

class StringList {
public:
  void clear();
  void add(std::string_view value);
  // Replaces the items with the first Count pieces of Text between Separator bytes, followed
  // by empty items up to Count when Text has fewer pieces. Text is copied into the list's own
  // buffer, which is kept from line to line; Text may be a view into this list.
  void assignPieces(std::string_view text, char separator, std::size_t count);
  // Indices are 32-bit: items past the largest one cannot be reached.
  std::int32_t count() const {
    const std::size_t size = m_ends.size() + m_pieces;
    return size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(size);
  }

  // Raises ListError "リストのインデックスが範囲を超えています (%d)" for Index < 0 or >= Count.
  // The view lives until the list changes.
  std::string_view strings(std::int32_t index) const {
    if (index < 0 || index >= count())
      raiseIndexError(index);
    const auto i = static_cast<std::size_t>(index);
    return i < m_ends.size() ? item(i) : piece(i - m_ends.size());
  }
  std::string_view operator[](std::int32_t index) const { return strings(index); }

  // The error of reading item Index of a list that does not hold it.
  [[noreturn]] static void raiseIndexError(std::int32_t index);

private:
  std::string_view item(std::size_t index) const;
  void rewindPieces() const;
  // Fields are read front to back: the next piece is found from the cursor on.
  std::string_view piece(std::size_t index) const {
    if (index < m_cursor.index)
      rewindPieces();
    const char* const data = m_text.data();
    const char* const end = data + m_text.size();
    while (m_cursor.index < index) {
      if (m_cursor.stop == m_text.size())
        return {}; // the text is used up: every further piece is empty
      m_cursor.begin = m_cursor.stop + 1;
      m_cursor.stop = static_cast<std::size_t>(findByte(data + m_cursor.begin, end, m_separator) - data);
      ++m_cursor.index;
    }
    return {data + m_cursor.begin, m_cursor.stop - m_cursor.begin};
  }
  void makeItems();

  // A split line yields about one item per byte after its first separator, most of them
  // empty, and is read from front to back. So the items lie in one buffer, each followed by
  // one separator byte: m_ends holds where each added item ends, and the m_pieces items after
  // them are the text's pieces, found while reading (m_cursor holds the last one found).
  std::string m_text;
  std::vector<std::size_t> m_ends;
  std::size_t m_pieces = 0;
  char m_separator = 0;
  struct Cursor {
    std::size_t index = 0; // piece number
    std::size_t begin = 0; // where it begins in m_text
    std::size_t stop = 0;  // where its separator is, or m_text.size() for the last piece
  };
  mutable Cursor m_cursor;
};

} // namespace madorin
