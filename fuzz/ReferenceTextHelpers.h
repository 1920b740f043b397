#pragma once
// The comma-separated reader's text helpers as first written, one byte at a time, with nothing
// made quicker: the quick ones in core (ReplaceAll, SplitFields) must give the same results on
// any text. Byte strings, positions from 1, 0 = none.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace madorin {

namespace Reference {

// Where Pattern first starts at or after position From (From below 1 counts as 1).
inline std::int32_t posFrom(std::string_view pattern, std::string_view text, std::int32_t from) {
  std::string_view part = text;
  if (from > 1)
    part = static_cast<std::size_t>(from) > text.size() ? std::string_view() : text.substr(static_cast<std::size_t>(from) - 1);
  if (pattern.empty() || part.empty())
    return 0;
  std::int32_t found = 0;
  for (std::size_t i = 0; i + pattern.size() <= part.size() && found == 0; ++i) {
    bool same = true;
    for (std::size_t k = 0; k < pattern.size() && same; ++k)
      same = part[i + k] == pattern[k];
    if (same)
      found = static_cast<std::int32_t>(i + 1);
  }
  if (found != 0 && from > 1)
    found += from - 1;
  return found;
}

inline void replaceAll(std::string& text, std::string_view pattern, std::string_view replacement) {
  std::int32_t p = posFrom(pattern, text, 1);
  while (p != 0) {
    const auto at = static_cast<std::size_t>(p - 1);
    text.erase(at, pattern.size());
    text.insert(at, replacement);
    p = posFrom(pattern, text, p + static_cast<std::int32_t>(replacement.size()));
  }
}

inline void cutField(std::string& text, char separator, std::string& field) {
  std::size_t p = 0; // 1-based, 0 = none; the full position counts
  for (std::size_t i = 0; i < text.size() && p == 0; ++i)
    if (text[i] == separator)
      p = i + 1;
  if (p != 0) {
    field = text.substr(0, p - 1);
    text.erase(0, p);
  } else {
    field = text;
    text.clear();
  }
}

inline std::vector<std::string> splitFields(std::string text, char separator) {
  std::vector<std::string> list;
  std::string field;
  cutField(text, separator, field);
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    list.push_back(field);
    cutField(text, separator, field);
  }
  return list;
}

} // namespace Reference

} // namespace madorin
