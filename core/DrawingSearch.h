#pragma once
// Finding a text in a drawing: the notes of every line, the titles and the member rows, the
// match ignoring case and width (TextFold.h). The texts are decoded and folded once into an
// index; each search is then one substring scan of the folded bytes, quick enough to answer
// every key press on a drawing of hundreds of thousands of notes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Drawing.h"
#include "Members.h"

namespace madorin {

// The lists searched, in the order they stand in a file.
enum class SearchList : std::uint8_t {
  Lines1F, Lines2F, Lines3F, SubLines1F, Titles,
  Buzas1, Buzas2, Buzas3, ShortBuzas1, ShortBuzas2, ShortBuzas3,
};
enum class SearchField : std::uint8_t { Note, Title, Str1, Str2, Str3 };

// The --dump-json name of the list ("Lines1F", "Titles", "Buzas1") and the field's ("Note").
const char* searchListName(SearchList list);
const char* searchFieldName(SearchField field);
bool isMemberList(SearchList list);
// The member list a search list is (only for member lists).
MemberList memberListOf(SearchList list);

struct SearchMatch {
  SearchList list = SearchList::Lines1F;
  SearchField field = SearchField::Note;
  // The line's or title's index in its list (title 1 is 0); for member rows the row's index
  // among those of the load searched, as a MemberTable counts them.
  std::size_t index = 0;
  std::string_view text; // the whole field, UTF-8; lives as long as the index
};

class DrawingSearchIndex {
public:
  DrawingSearchIndex() = default;
  // Every non-empty note, title and member text of Drawing; member rows from Start on (the
  // rows of the last load when Start was taken before it). The drawing is not kept.
  explicit DrawingSearchIndex(const Drawing& drawing, const LoadStart& start = {});

  // The fields holding Text, folded as the index is, in file order, each field once; none
  // for a text that folds to nothing.
  std::vector<SearchMatch> find(std::string_view text) const;
  // How many fields were indexed (non-empty ones).
  std::size_t size() const { return m_entries.size(); }

private:
  struct Entry {
    std::size_t folded; // where its folded text begins in m_folded
    std::size_t text;   // where its text begins in m_texts
    std::size_t index;
    SearchList list;
    SearchField field;
  };
  void add(SearchList list, SearchField field, std::size_t index, std::string_view cp932);
  SearchMatch matchOf(std::size_t entry) const;

  // Each entry's folded text followed by a 0xFF byte, which no UTF-8 holds, so no match runs
  // from one field into the next.
  std::string m_folded;
  std::string m_texts; // each entry's text in UTF-8, one after the other
  std::vector<Entry> m_entries;
};

// Where the find bar stands among its matches, shown as "3 / 17". Next and previous wrap
// around: after the last match comes the first, before the first the last.
class FindPosition {
public:
  // A new count of matches (after a search): Current is kept when still among them, else the
  // first match is current.
  void setCount(std::size_t count, std::size_t current = 0) {
    m_count = count;
    m_current = current < count ? current : 0;
  }
  std::size_t count() const { return m_count; }
  bool empty() const { return m_count == 0; }
  // The current match's index among the matches (0 when there are none).
  std::size_t current() const { return m_current; }
  void next() { m_current = m_count == 0 ? 0 : (m_current + 1) % m_count; }
  void previous() { m_current = m_count == 0 ? 0 : (m_current + m_count - 1) % m_count; }
  // "3 / 17" (counting from 1); "0 / 0" when nothing matched.
  std::string counterText() const;

private:
  std::size_t m_count = 0;
  std::size_t m_current = 0;
};

// The matches as JSON: an array of {"list", "index", "field", "text"}.
nlohmann::ordered_json searchMatchesJson(const std::vector<SearchMatch>& matches);
// The matches one a line: "Lines1F 12 Note: W12" (the index counts from 0).
std::string searchMatchesText(const std::vector<SearchMatch>& matches);

} // namespace madorin
