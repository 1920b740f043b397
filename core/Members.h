#pragma once
// The drawing's member rows and colour tallies as tables: the rows of each of the six lists
// under the columns Str1 to Int2, texts in UTF-8 and numbers in the digits --dump-json writes,
// and the CSV, JSON and text made of them. The window's Members dock, the command line and
// the page read them alike.
//
// A drawing keeps the member rows and tallies of every earlier load and adds the next load's
// after them. A LoadStart taken just before a load says where that load's own begin, so that
// a table shows the rows of the file shown and nothing of the files before it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Drawing.h"

namespace madorin {

enum class MemberList { Buzas1, Buzas2, Buzas3, ShortBuzas1, ShortBuzas2, ShortBuzas3 };
inline constexpr std::array<MemberList, 6> AllMemberLists = {
    MemberList::Buzas1,      MemberList::Buzas2,      MemberList::Buzas3,
    MemberList::ShortBuzas1, MemberList::ShortBuzas2, MemberList::ShortBuzas3};

// The list's --dump-json name ("Buzas1", "ShortBuzas3").
const char* memberListName(MemberList list);
// The list of that name, exactly as memberListName gives it.
std::optional<MemberList> memberListNamed(std::string_view name);
const std::vector<Buza>& memberRows(const Drawing& drawing, MemberList list);

enum class MemberColumn { Str1, Str2, Str3, Num1, Int1, Num2, Int2 };
inline constexpr std::size_t MemberColumnCount = 7;
const char* memberColumnName(MemberColumn column);
inline bool isTextColumn(MemberColumn column) { return column <= MemberColumn::Str3; }

// The colour tallies' names in their order in ColorCounts.
inline constexpr std::array<const char*, 6> ColorCountNames = {"red",    "blue", "green",
                                                                "maroon", "navy", "olive"};
// Their colours, 0x00BBGGRR as the drawing holds colours.
inline constexpr std::array<ColorCode, 6> ColorCountColors = {0x0000FF, 0xFF0000, 0x008000,
                                                              0x000080, 0x800000, 0x008080};

// Where a load's member rows and tallies begin in a drawing.
struct LoadStart {
  std::array<std::size_t, 6> memberRows{}; // the rows each list held before, by MemberList
  std::array<std::int32_t, 6> colorCounts{};
};
// Taken just before a load; the default (all zeros) is a first load's.
LoadStart loadStartOf(const Drawing& drawing);
// Loads Source into Drawing and says in Start where that load's rows and tallies begin.
LoadResult loadMarkingStart(Drawing& drawing, const LoadSource& source, LoadStart& start);

// A number as --dump-json writes it ("3.0", "45.5", "1e+20", "null" for what is no number).
std::string memberNumberText(double value);

// One list's rows of one load, read lazily: nothing is decoded before a cell is asked for.
// Reads the drawing, which must outlive it and keep that list unchanged.
class MemberTable {
public:
  MemberTable(const Drawing& drawing, MemberList list, const LoadStart& start = {});

  MemberList list() const { return m_list; }
  std::size_t rowCount() const { return m_count; }
  // Row Row of this load (0 is its first), as the drawing holds it.
  const Buza& row(std::size_t row) const { return (*m_rows)[m_first + row]; }
  // The row's place in the drawing's list, earlier loads' rows included.
  std::size_t drawingIndex(std::size_t row) const { return m_first + row; }
  // A cell as shown: a text decoded to UTF-8, a number as --dump-json writes it.
  std::string cell(std::size_t row, MemberColumn column) const;
  // A number cell's value (0 for a text column).
  double number(std::size_t row, MemberColumn column) const;

  // The rows in the order of Column, ties in file order; texts compare by their UTF-8 bytes
  // (kana in the order of the syllabary), numbers by value (NaN last).
  std::vector<std::size_t> sortedRows(MemberColumn column, bool ascending = true) const;
  // The rows, in file order, of which some cell holds Text, ignoring case and width as the
  // search does; every row for an empty Text.
  std::vector<std::size_t> rowsContaining(std::string_view text) const;
  // Rows as tab-separated text for a spreadsheet: one line each ("\n"), cells as shown; a tab
  // or line end inside a text becomes a space.
  std::string tabSeparated(const std::vector<std::size_t>& rows) const;

private:
  const std::vector<Buza>* m_rows;
  MemberList m_list;
  std::size_t m_first;
  std::size_t m_count;
};

// What the writers take: the lists to write (every list, or the one asked for) and where the
// load began.
struct MembersOutput {
  std::optional<MemberList> onlyList;
  LoadStart start;
};

// A row exactly as --dump-json writes it.
nlohmann::ordered_json memberRowJson(const Buza& row);
// An object of the six lists, then ColorCounts (this load's), under their --dump-json names;
// one list alone (and no tallies) when the output asks for one.
nlohmann::ordered_json membersJson(const Drawing& drawing, const MembersOutput& output = {});
// CSV of RFC 4180: UTF-8 after a byte-order mark, lines ending "\r\n", a header line, then
// every row with the list's name in the first column.
std::string membersCsv(const Drawing& drawing, const MembersOutput& output = {});
// For reading: each list's name and count, its rows one a line with the cells tab-separated,
// then the tallies (not for one list alone).
std::string membersText(const Drawing& drawing, const MembersOutput& output = {});

} // namespace madorin
