/*
 * Reports the member rows and colour counts that a load added to a drawing, as a table that can be
 * sorted and searched and as JSON, CSV or plain text. A LoadStart taken before the load remembers
 * how long each list was and what the colour counts were. Afterwards a MemberTable covers one list
 * from that length on, and the colour counts are given as differences. The exporters walk the
 * chosen lists through such tables, so they agree on which rows belong to the load. Text is
 * converted from CP932 to UTF-8 on its way out.
 */
#include "Members.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "Cp932.h"
#include "TextFold.h"

namespace madorin {

namespace {

using Json = nlohmann::ordered_json;

// Indexed by the numeric value of MemberList, so the order here must follow the enum.
constexpr std::array<const char*, 6> ListNames = {"Buzas1",      "Buzas2",      "Buzas3",
                                                  "ShortBuzas1", "ShortBuzas2", "ShortBuzas3"};
// Indexed by the value of MemberColumn, and written as the CSV header above cells taken in
// AllColumns order: the two arrays must stay in step.
constexpr std::array<const char*, MemberColumnCount> ColumnNames = {"Str1", "Str2", "Str3", "Num1",
                                                                    "Int1", "Num2", "Int2"};
constexpr std::array<MemberColumn, MemberColumnCount> AllColumns = {
    MemberColumn::Str1, MemberColumn::Str2, MemberColumn::Str3, MemberColumn::Num1,
    MemberColumn::Int1, MemberColumn::Num2, MemberColumn::Int2};

std::size_t listIndex(MemberList list) { return static_cast<std::size_t>(list); }

// Any column other than Str1 and Str2 yields Str3, so callers check for a text column first.
const CompactText& textOf(const Buza& row, MemberColumn column) {
  switch (column) {
  case MemberColumn::Str1: return row.Str1;
  case MemberColumn::Str2: return row.Str2;
  default: return row.Str3;
  }
}

double numberOf(const Buza& row, MemberColumn column) {
  switch (column) {
  case MemberColumn::Num1: return row.Num1;
  case MemberColumn::Int1: return row.Int1;
  case MemberColumn::Num2: return row.Num2;
  case MemberColumn::Int2: return row.Int2;
  default: return 0;
  }
}

// The whole-number columns bypass memberNumberText, which works on a double and would show 5 as
// 5.0.
std::string cellOf(const Buza& row, MemberColumn column) {
  switch (column) {
  case MemberColumn::Str1:
  case MemberColumn::Str2:
  case MemberColumn::Str3: return cp932ToUtf8(textOf(row, column).view());
  case MemberColumn::Int1: return std::to_string(row.Int1);
  case MemberColumn::Int2: return std::to_string(row.Int2);
  default: return memberNumberText(numberOf(row, column));
  }
}

std::vector<MemberList> listsOf(const MembersOutput& output) {
  if (output.onlyList)
    return {*output.onlyList};
  return {AllMemberLists.begin(), AllMemberLists.end()};
}

std::array<std::int32_t, 6> loadColorCounts(const Drawing& drawing, const LoadStart& start) {
  std::array<std::int32_t, 6> counts{};
  // Subtracted as unsigned because signed overflow is undefined: a count that went from 2147483647
  // round to -2147483648 still gives 1.
  for (std::size_t i = 0; i < counts.size(); ++i)
    counts[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(drawing.ColorCounts[i]) -
                                          static_cast<std::uint32_t>(start.colorCounts[i]));
  return counts;
}

// A field of RFC 4180: in double quotes (doubled inside) when it holds a comma, a quote or a
// line end, or begins or ends with a space a reader might trim.
void appendCsvField(std::string& out, std::string_view field) {
  // The emptiness test guards front and back, which need at least one character; an empty field is
  // written as nothing.
  const bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!field.empty() && (field.front() == ' ' || field.back() == ' '));
  if (!quote) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    // The quote is written twice, here and by the line after: 5" pipe becomes "5"" pipe".
    if (c == '"')
      out += '"';
    out += c;
  }
  out += '"';
}

// Tabs and line ends would split a cell of tab-separated text.
void appendTabCell(std::string& out, std::string_view cell) {
  // Each such byte becomes one space, so a CR LF pair leaves two.
  for (const char c : cell)
    out += c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
}

void appendTabRow(std::string& out, const Buza& row) {
  for (std::size_t c = 0; c < MemberColumnCount; ++c) {
    if (c > 0)
      out += '\t';
    appendTabCell(out, cellOf(row, AllColumns[c]));
  }
  out += '\n';
}

} // namespace

const char* memberListName(MemberList list) { return ListNames[listIndex(list)]; }

std::optional<MemberList> memberListNamed(std::string_view name) {
  for (const MemberList list : AllMemberLists)
    if (name == memberListName(list))
      return list;
  return std::nullopt;
}

// The reference points into the drawing itself. The return after the switch is reached only by a
// value outside the enum.
const std::vector<Buza>& memberRows(const Drawing& drawing, MemberList list) {
  switch (list) {
  case MemberList::Buzas1: return drawing.Buzas1;
  case MemberList::Buzas2: return drawing.Buzas2;
  case MemberList::Buzas3: return drawing.Buzas3;
  case MemberList::ShortBuzas1: return drawing.ShortBuzas1;
  case MemberList::ShortBuzas2: return drawing.ShortBuzas2;
  case MemberList::ShortBuzas3: return drawing.ShortBuzas3;
  }
  return drawing.Buzas1;
}

const char* memberColumnName(MemberColumn column) {
  return ColumnNames[static_cast<std::size_t>(column)];
}

LoadStart loadStartOf(const Drawing& drawing) {
  LoadStart start;
  for (const MemberList list : AllMemberLists)
    start.memberRows[listIndex(list)] = memberRows(drawing, list).size();
  start.colorCounts = drawing.ColorCounts;
  return start;
}

// The start is filled before load runs, so it holds the earlier sizes whatever result load
// returns.
LoadResult loadMarkingStart(Drawing& drawing, const LoadSource& source, LoadStart& start) {
  start = loadStartOf(drawing);
  return drawing.load(source);
}

// Uses the JSON writer so that text and JSON show a number alike: the shortest digits that read
// back to the same double, with NaN and the infinities as null.
std::string memberNumberText(double value) { return Json(value).dump(); }

MemberTable::MemberTable(const Drawing& drawing, MemberList list, const LoadStart& start)
    : m_rows(&memberRows(drawing, list)), m_list(list) {
  // A start past the list's end (taken from another drawing) shows nothing rather than reading
  // outside the list.
  m_first = std::min(start.memberRows[listIndex(list)], m_rows->size());
  // Cannot wrap below zero, as m_first is capped at the size: with 12 rows, a start of 10 shows 2
  // and a start of 20 shows none. The count is fixed here, while the rows are still read through a
  // pointer into the drawing, which must outlive the table.
  m_count = m_rows->size() - m_first;
}

std::string MemberTable::cell(std::size_t row, MemberColumn column) const {
  return cellOf(this->row(row), column);
}

double MemberTable::number(std::size_t row, MemberColumn column) const {
  return numberOf(this->row(row), column);
}

// Returns row numbers of this table in sorted order and moves no rows. Descending swaps the
// operands instead of reversing the result, so equal rows keep their list order both ways.
std::vector<std::size_t> MemberTable::sortedRows(MemberColumn column, bool ascending) const {
  std::vector<std::size_t> order(m_count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (isTextColumn(column)) {
    // Converted once per row rather than at each comparison, and indexed by row number, not by
    // place in the order.
    std::vector<std::string> keys(m_count);
    for (std::size_t i = 0; i < m_count; ++i)
      keys[i] = cp932ToUtf8(textOf(row(i), column).view());
    // Compares UTF-8 bytes, which is code point order and case-sensitive.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
    });
    return order;
  }
  std::vector<double> keys(m_count);
  for (std::size_t i = 0; i < m_count; ++i)
    keys[i] = number(i, column);
  // NaN is last both ways, and compares as equal to itself so the order stays strict weak.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const double x = keys[a];
    const double y = keys[b];
    // For the values 3, NaN, 1 ascending gives rows 2, 0, 1 and descending 0, 2, 1.
    if (std::isnan(x) || std::isnan(y))
      return !std::isnan(x) && std::isnan(y);
    return ascending ? x < y : y < x;
  });
  return order;
}

// Needle and cells are folded the same way before comparing. Cells are searched one at a time, so
// a match cannot span two columns.
std::vector<std::size_t> MemberTable::rowsContaining(std::string_view text) const {
  const std::string needle = foldedText(text);
  std::vector<std::size_t> rows;
  std::string folded;
  for (std::size_t i = 0; i < m_count; ++i) {
    // An empty needle matches every row without looking at its cells.
    bool found = needle.empty();
    for (std::size_t c = 0; c < MemberColumnCount && !found; ++c) {
      // appendFolded adds to the end, so the previous cell must go first; the buffer is reused
      // between cells.
      folded.clear();
      appendFolded(folded, cell(i, AllColumns[c]));
      found = folded.find(needle) != std::string::npos;
    }
    if (found)
      rows.push_back(i);
  }
  return rows;
}

// Keeps the order given, so a result of sortedRows or rowsContaining can be passed straight in.
// Each number must be below the row count.
std::string MemberTable::tabSeparated(const std::vector<std::size_t>& rows) const {
  std::string out;
  for (const std::size_t i : rows)
    appendTabRow(out, row(i));
  return out;
}

// Numbers stay JSON numbers here, and the ordered JSON type keeps the keys in the order written.
Json memberRowJson(const Buza& row) {
  return {{"Str1", cp932ToUtf8(row.Str1)}, {"Str2", cp932ToUtf8(row.Str2)},
          {"Str3", cp932ToUtf8(row.Str3)}, {"Num1", row.Num1}, {"Int1", row.Int1},
          {"Num2", row.Num2}, {"Int2", row.Int2}};
}

Json membersJson(const Drawing& drawing, const MembersOutput& output) {
  Json j = Json::object();
  for (const MemberList list : listsOf(output)) {
    const MemberTable table(drawing, list, output.start);
    Json rows = Json::array();
    for (std::size_t i = 0; i < table.rowCount(); ++i)
      rows.push_back(memberRowJson(table.row(i)));
    // A list without new rows still appears, as an empty array.
    j[memberListName(list)] = std::move(rows);
  }
  // The counts belong to the drawing as a whole, so they are left out when a single list is asked
  // for.
  if (!output.onlyList)
    j["ColorCounts"] = loadColorCounts(drawing, output.start);
  return j;
}

std::string membersCsv(const Drawing& drawing, const MembersOutput& output) {
  // Starts with the UTF-8 byte order mark, by which spreadsheet programs recognise the encoding.
  // The extra first column names each row's list, since the lists share one table.
  std::string out = "\xEF\xBB\xBF" "List";
  for (const char* name : ColumnNames) {
    out += ',';
    out += name;
  }
  out += "\r\n";
  for (const MemberList list : listsOf(output)) {
    const MemberTable table(drawing, list, output.start);
    for (std::size_t i = 0; i < table.rowCount(); ++i) {
      out += memberListName(list);
      for (const MemberColumn column : AllColumns) {
        out += ',';
        appendCsvField(out, table.cell(i, column));
      }
      out += "\r\n";
    }
  }
  return out;
}

std::string membersText(const Drawing& drawing, const MembersOutput& output) {
  std::string out;
  for (const MemberList list : listsOf(output)) {
    const MemberTable table(drawing, list, output.start);
    out += memberListName(list);
    out += ": " + std::to_string(table.rowCount()) + (table.rowCount() == 1 ? " row\n" : " rows\n");
    for (std::size_t i = 0; i < table.rowCount(); ++i)
      appendTabRow(out, table.row(i));
  }
  if (!output.onlyList) {
    const std::array<std::int32_t, 6> counts = loadColorCounts(drawing, output.start);
    out += "ColorCounts:";
    // The first name follows a space and later ones a comma, giving a line shaped like
    // "ColorCounts: A 2, B 0".
    for (std::size_t i = 0; i < counts.size(); ++i)
      out += std::string(i == 0 ? " " : ", ") + ColorCountNames[i] + ' ' + std::to_string(counts[i]);
    out += '\n';
  }
  return out;
}

} // namespace madorin
