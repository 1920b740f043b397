#include "StringList.h"

#include "Errors.h"

namespace madorin {

void StringList::clear() {
  m_text.clear();
  m_ends.clear();
  m_pieces = 0;
  m_cursor = {};
}

void StringList::assignPieces(std::string_view text, char separator, std::size_t count) {
  m_text.assign(text.data(), text.size()); // before the rest is cleared: text may lie in m_text
  m_ends.clear();
  m_separator = separator;
  m_pieces = count;
  rewindPieces();
}

void StringList::rewindPieces() const {
  const char* const data = m_text.data();
  m_cursor = {0, 0, static_cast<std::size_t>(findByte(data, data + m_text.size(), m_separator) - data)};
}

// Turns the pieces into added items, so that more can be added after them. The pieces already
// lie one separator byte apart; only the empty ones past the text need bytes of their own.
void StringList::makeItems() {
  const std::size_t count = m_pieces;
  m_pieces = 0;
  m_cursor = {};
  const char* const data = m_text.data();
  const char* const end = data + m_text.size();
  std::size_t begin = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t stop =
        begin > m_text.size() ? begin : static_cast<std::size_t>(findByte(data + begin, end, m_separator) - data);
    m_ends.push_back(stop);
    begin = stop + 1;
  }
  m_text.resize(m_ends.empty() ? 0 : m_ends.back());
}

void StringList::add(std::string_view value) {
  if (m_pieces)
    makeItems();
  if (m_ends.empty()) {
    m_text.clear();
  } else {
    m_text.resize(m_ends.back());
    m_text.push_back('\0'); // the byte between two items
  }
  m_text.append(value);
  m_ends.push_back(m_text.size());
}

std::string_view StringList::item(std::size_t index) const {
  const std::size_t begin = index == 0 ? 0 : m_ends[index - 1] + 1;
  return std::string_view(m_text).substr(begin, m_ends[index] - begin);
}

void StringList::raiseIndexError(std::int32_t index) {
  throw ListError(madorin::ErrorCode::ListIndex, std::to_string(index));
}

} // namespace madorin
