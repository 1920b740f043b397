/*
 * Finds text in the strings of a drawing. The constructor hands line notes, titles and member row
 * strings to add, which appends each non-empty one twice, as UTF-8 to m_texts and folded to
 * m_folded, and notes in an Entry where both begin. find scans m_folded for the folded needle and
 * maps a hit back to its entry, for which matchOf cuts the unfolded text. Matches can then be
 * written as JSON or as plain lines.
 */
#include "DrawingSearch.h"

#include <algorithm>
#include <array>

#include "Cp932.h"
#include "TextFold.h"

namespace madorin {

namespace {

using Json = nlohmann::ordered_json;

// Indexed by the number of the SearchList value, so the order must follow that enum: Buzas1, for
// one, has to be number 5.
constexpr std::array<const char*, 11> ListNames = {
    "Lines1F", "Lines2F", "Lines3F",     "SubLines1F",  "Titles",     "Buzas1",
    "Buzas2",  "Buzas3",  "ShortBuzas1", "ShortBuzas2", "ShortBuzas3"};
constexpr std::array<const char*, 5> FieldNames = {"Note", "Title", "Str1", "Str2", "Str3"};

// 0xFF occurs in no UTF-8 text, so a UTF-8 needle cannot match across two fields. Without it, "ab"
// followed by "cd" would be found for "bc".
constexpr char FieldEnd = '\xFF';

bool isAscii(std::string_view bytes) {
  // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
  // the cast.
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

const char* searchListName(SearchList list) { return ListNames[static_cast<std::size_t>(list)]; }

const char* searchFieldName(SearchField field) {
  return FieldNames[static_cast<std::size_t>(field)];
}

bool isMemberList(SearchList list) { return list >= SearchList::Buzas1; }

// Meaningful only where isMemberList holds, as an earlier list would give a negative number. The
// constructor does the reverse sum, so both enums must keep the member lists in the same order.
MemberList memberListOf(SearchList list) {
  return static_cast<MemberList>(static_cast<int>(list) - static_cast<int>(SearchList::Buzas1));
}

DrawingSearchIndex::DrawingSearchIndex(const Drawing& drawing, const LoadStart& start) {
  const std::pair<SearchList, const std::vector<Line>*> lines[] = {
      {SearchList::Lines1F, &drawing.Lines1F},
      {SearchList::Lines2F, &drawing.Lines2F},
      {SearchList::Lines3F, &drawing.Lines3F},
      {SearchList::SubLines1F, &drawing.SubLines1F}};
  for (const auto& [list, items] : lines)
    for (std::size_t i = 0; i < items->size(); ++i)
      add(list, SearchField::Note, i, (*items)[i].Note.view());
  for (std::size_t i = 0; i < drawing.Titles.size(); ++i)
    add(SearchList::Titles, SearchField::Title, i, drawing.Titles[i]);
  for (const MemberList member : AllMemberLists) {
    const MemberTable table(drawing, member, start);
    const auto list =
        static_cast<SearchList>(static_cast<int>(SearchList::Buzas1) + static_cast<int>(member));
    for (std::size_t i = 0; i < table.rowCount(); ++i) {
      const Buza& row = table.row(i);
      add(list, SearchField::Str1, i, row.Str1.view());
      add(list, SearchField::Str2, i, row.Str2.view());
      add(list, SearchField::Str3, i, row.Str3.view());
    }
  }
  m_entries.shrink_to_fit();
}

void DrawingSearchIndex::add(SearchList list, SearchField field, std::size_t index,
                             std::string_view cp932) {
  if (cp932.empty())
    return;
  // Both offsets are taken before anything is appended. For "AB" and then "C" the entries begin at
  // 0 and 2 in m_texts but, if folding keeps the lengths, at 0 and 3 in m_folded, which also holds
  // the end byte.
  m_entries.push_back(Entry{m_folded.size(), m_texts.size(), index, list, field});
  // Code page 932 keeps ASCII as it is; most notes are ASCII alone.
  const std::size_t textBegin = m_texts.size();
  if (isAscii(cp932))
    m_texts += cp932;
  else
    m_texts += cp932ToUtf8(cp932);
  appendFolded(m_folded, std::string_view(m_texts).substr(textBegin));
  m_folded += FieldEnd;
}

SearchMatch DrawingSearchIndex::matchOf(std::size_t entry) const {
  const Entry& e = m_entries[entry];
  const std::size_t end = entry + 1 < m_entries.size() ? m_entries[entry + 1].text : m_texts.size();
  return SearchMatch{e.list, e.field, e.index, std::string_view(m_texts).substr(e.text, end - e.text)};
}

std::vector<SearchMatch> DrawingSearchIndex::find(std::string_view text) const {
  std::vector<SearchMatch> matches;
  const std::string needle = foldedText(text);
  // An empty needle would be found in every field, so it gives no matches instead.
  if (needle.empty())
    return matches;
  const std::string_view haystack(m_folded);
  std::size_t entry = 0;
  std::size_t pos = 0;
  // With entries beginning at 0, 3 and 7 in m_folded, a hit at 4 makes upper_bound return the
  // third, one step back gives the second, and the search resumes at 7.
  while ((pos = haystack.find(needle, pos)) != std::string_view::npos) {
    // The entry holding Pos: the last one that begins at or before it (matches only grow).
    entry = static_cast<std::size_t>(
        std::upper_bound(m_entries.begin() + static_cast<std::ptrdiff_t>(entry), m_entries.end(), pos,
                         [](std::size_t p, const Entry& e) { return p < e.folded; }) -
        m_entries.begin() - 1);
    matches.push_back(matchOf(entry));
    // Each field once: go on from the next field.
    if (++entry == m_entries.size())
      break;
    pos = m_entries[entry].folded;
  }
  return matches;
}

std::string FindPosition::counterText() const {
  // m_current counts from 0: a value of 2 among 5 matches shows "3 / 5", and no matches show "0 /
  // 0".
  return std::to_string(m_count == 0 ? 0 : m_current + 1) + " / " + std::to_string(m_count);
}

Json searchMatchesJson(const std::vector<SearchMatch>& matches) {
  Json out = Json::array();
  for (const SearchMatch& m : matches)
    out.push_back({{"list", searchListName(m.list)},
                   {"index", m.index},
                   {"field", searchFieldName(m.field)},
                   {"text", m.text}});
  return out;
}

std::string searchMatchesText(const std::vector<SearchMatch>& matches) {
  std::string out;
  for (const SearchMatch& m : matches) {
    out += searchListName(m.list);
    out += ' ';
    out += std::to_string(m.index);
    out += ' ';
    out += searchFieldName(m.field);
    out += ": ";
    out += m.text;
    out += '\n';
  }
  return out;
}

} // namespace madorin
