// The member tables: the same rows and digits as --dump-json, the rows of the last load alone,
// sorting and filtering, and the CSV, JSON and text outputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DrawingJson.h"
#include "MemberFixture.h"
#include "Members.h"
#include "RunProgram.h"
#include "TempFolder.h"

using namespace madorin;
using madorin::test::DrawingText;
using madorin::test::drawingText;
using madorin::test::MemberRowText;

namespace fs = std::filesystem;

namespace {

// The examples, and every drawing of the golden dumps (odd numbers among them).
std::vector<fs::path> drawingsWithMembers() {
  // The order of this list rests on directory iteration, which the standard leaves open, so
  // callers must not depend on it.
  std::vector<fs::path> files;
  for (const char* name : {"house.mzd", "house-short.mzd", "house-comma.mzd"})
    files.push_back(fs::path(MADORIN_EXAMPLES) / name);
  // Golden folders also hold args files and .json files, which are not drawings. Whatever else
  // lies there is taken as one, so a new kind of side file must be excluded here or the tests will
  // try to load it.
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(MADORIN_TEST_DATA) / "golden"))
    if (entry.is_regular_file() && entry.path().filename() != "args" &&
        entry.path().extension() != ".json")
      files.push_back(entry.path());
  return files;
}

// Each drawing is read twice, once by dumpFiles and once into a Drawing, and the dump is the
// yardstick for both membersJson and the table's cells.
TEST(Members, TablesAndJsonEqualTheDumpDigitForDigit) {
  std::size_t rowsSeen = 0;
  for (const fs::path& file : drawingsWithMembers()) {
    SCOPED_TRACE(file.string());
    const DumpResult dump = dumpFiles({file.string()});
    Drawing drawing;
    drawing.load(file.string());
    const nlohmann::ordered_json members = membersJson(drawing);
    for (const MemberList list : AllMemberLists) {
      const char* name = memberListName(list);
      SCOPED_TRACE(name);
      const nlohmann::ordered_json& want = dump.json[name];
      // Compared as text because JSON values would be too lenient: 3 and 3.0 are equal as numbers
      // but print differently. The ordered type makes the key order count as well.
      EXPECT_EQ(members[name].dump(2), want.dump(2));
      const MemberTable table(drawing, list);
      // Must stop the test on a mismatch, since the loop below indexes the dump's rows by the
      // table's row numbers.
      ASSERT_EQ(table.rowCount(), want.size());
      for (std::size_t row = 0; row < table.rowCount(); ++row) {
        for (std::size_t c = 0; c < MemberColumnCount; ++c) {
          const auto column = static_cast<MemberColumn>(c);
          // The dump is const here, so indexing cannot add a missing key; each column name must
          // already be a key of the row.
          const nlohmann::ordered_json& value = want[row][memberColumnName(column)];
          // Text is taken out of its JSON quotes, while a number is compared with its JSON
          // spelling, so a cell of 15600.0 does not pass for 15600.
          EXPECT_EQ(table.cell(row, column),
                    isTextColumn(column) ? value.get<std::string>() : value.dump());
        }
      }
      rowsSeen += table.rowCount();
    }
    EXPECT_EQ(members["ColorCounts"].dump(), dump.json["ColorCounts"].dump());
  }
  // Keeps the test from passing on empty tables, where the loops above would compare nothing.
  EXPECT_GT(rowsSeen, 20u);
}

// Two loads into one drawing: the dump keeps both files' rows and tallies, the tables of the
// second load only its own.
TEST(Members, RowsAndTalliesOfTheLastLoadOnly) {
  const std::string first = (fs::path(MADORIN_EXAMPLES) / "house.mzd").string();
  const std::string second = (fs::path(MADORIN_EXAMPLES) / "house-comma.mzd").string();
  Drawing drawing;
  LoadStart start;
  // The load fills start with how many rows each list held beforehand: zeros for the first file,
  // then 2 in Buzas1 for the second.
  ASSERT_TRUE(loadMarkingStart(drawing, LoadSource::file(first), start).ok());
  EXPECT_EQ(start.memberRows, (std::array<std::size_t, 6>{}));
  ASSERT_TRUE(loadMarkingStart(drawing, LoadSource::file(second), start).ok());
  EXPECT_EQ(start.memberRows[0], 2u);

  const DumpResult both = dumpFiles({first, second});
  // 2 rows of the first file and 3 of the second.
  EXPECT_EQ(both.json["Buzas1"].size(), 5u);
  EXPECT_EQ(drawingToJson(drawing)["Buzas1"].dump(), both.json["Buzas1"].dump());

  const DumpResult alone = dumpFiles({second});
  // No list is chosen, so all of them are written, each from its start onwards.
  const nlohmann::ordered_json shown = membersJson(drawing, {std::nullopt, start});
  for (const MemberList list : AllMemberLists)
    EXPECT_EQ(shown[memberListName(list)].dump(), alone.json[memberListName(list)].dump())
        << memberListName(list);
  EXPECT_EQ(shown["ColorCounts"].dump(), alone.json["ColorCounts"].dump());
  const MemberTable table(drawing, MemberList::Buzas1, start);
  ASSERT_EQ(table.rowCount(), 3u);
  EXPECT_EQ(table.cell(0, MemberColumn::Str1), "土台");
  // Table rows count from the start, drawing rows from the beginning of the list: row 0 here is
  // row 2 there.
  EXPECT_EQ(table.drawingIndex(0), 2u);

  // A start from a fuller drawing reads nothing outside the list.
  const Drawing empty;
  // The start says 2 rows but the list has none; an unsigned 0 - 2 would wrap round to a huge row
  // count.
  const MemberTable none(empty, MemberList::Buzas1, start);
  EXPECT_EQ(none.rowCount(), 0u);
}

// Rows with what CSV and tab-separated text must guard: commas, quotes, a leading space.
DrawingText awkwardRows() {
  DrawingText d;
  // Fields run Str1, Str2, Str3, Num1, Int1, Num2, Int2. Numbers are given as file text, some in a
  // spelling the tables do not repeat, such as 3.00 and 1e21.
  d.buzas[0] = {{"梁, 2本", "\"特注\"", " 杉", "4.0", "10", "15600", "1"},
                {"柱", "105角", "ｽｷﾞ", "3.00", "-2", "0.1008", "2"},
                {"土台", "120角", "檜", "1e21", "12", "11800.5", "3"}};
  // The fixture writes just Str2, Num1 and Int2 of a short row, so the other fields must come out
  // as empty text, 0 and 0.0.
  d.shortBuzas[1] = {{"", "間柱", "", "3.0", "", "", "40"}};
  // Colour numbers for the tallies: 255 is red, 32768 green and 32896 olive, giving red 2, green
  // 1, olive 1.
  d.rects1Colors = {"255", "255", "32768", "32896"};
  return d;
}

Drawing loaded(const std::string& bytes) {
  Drawing drawing;
  // The checks below are EXPECT because ASSERT returns without a value and cannot be used in a
  // function that returns a Drawing.
  const LoadResult result = drawing.load(LoadSource::bytes(bytes));
  EXPECT_TRUE(result.ok() && result.complete) << result.error;
  return drawing;
}

std::string cellsOf(const MemberTable& table, std::size_t row) {
  // Cells are joined by bars without escaping, so the test's own texts must not contain one.
  std::string out;
  for (std::size_t c = 0; c < MemberColumnCount; ++c)
    out += (c ? "|" : "") + table.cell(row, static_cast<MemberColumn>(c));
  return out;
}

// Covers a whole number gaining .0, trailing zeros dropped, a large value in exponent form, and
// the defaults of a short row.
TEST(Members, CellsShowNumbersAsTheDumpWritesThem) {
  const Drawing drawing = loaded(drawingText(awkwardRows()));
  const MemberTable table(drawing, MemberList::Buzas1);
  EXPECT_EQ(cellsOf(table, 0), "梁, 2本|\"特注\"| 杉|4.0|10|15600.0|1");
  EXPECT_EQ(cellsOf(table, 1), "柱|105角|ｽｷﾞ|3.0|-2|0.1008|2");
  EXPECT_EQ(cellsOf(table, 2), "土台|120角|檜|1e+21|12|11800.5|3");
  const MemberTable shortRows(drawing, MemberList::ShortBuzas2);
  EXPECT_EQ(cellsOf(shortRows, 0), "|間柱||3.0|0|0.0|40");
}

TEST(Members, SortsByAnyColumnTiesInFileOrder) {
  DrawingText d;
  d.buzas[0] = {{"b", "", "", "2.5", "3", "0", "1"},
                {"a", "", "", "10", "1", "0", "2"},
                {"ア", "", "", "2.5", "2", "0", "3"},
                {"B", "", "", "-1", "1", "0", "4"}};
  const Drawing drawing = loaded(drawingText(d));
  const MemberTable table(drawing, MemberList::Buzas1);
  using Rows = std::vector<std::size_t>;
  // Numbers sort by value: as text, 10 would come before 2.5. Rows 0 and 2 tie at 2.5.
  EXPECT_EQ(table.sortedRows(MemberColumn::Num1), (Rows{3, 0, 2, 1}));
  // Descending is not the ascending order reversed: the tied rows 0 and 2 still stand in file
  // order.
  EXPECT_EQ(table.sortedRows(MemberColumn::Num1, false), (Rows{1, 0, 2, 3}));
  EXPECT_EQ(table.sortedRows(MemberColumn::Int1), (Rows{1, 3, 2, 0}));
  // Case counts when sorting, unlike filtering: B comes before a, and katakana after the Latin
  // letters.
  EXPECT_EQ(table.sortedRows(MemberColumn::Str1), (Rows{3, 1, 0, 2}));
  EXPECT_EQ(table.sortedRows(MemberColumn::Str2), (Rows{0, 1, 2, 3})); // all equal: file order
  EXPECT_EQ(table.sortedRows(MemberColumn::Str1, false), (Rows{2, 0, 1, 3}));
}

TEST(Members, FiltersIgnoringCaseAndWidth) {
  const Drawing drawing = loaded(drawingText(awkwardRows()));
  const MemberTable table(drawing, MemberList::Buzas1);
  using Rows = std::vector<std::size_t>;
  EXPECT_EQ(table.rowsContaining(""), (Rows{0, 1, 2}));
  // The cell holds half-width ｽｷﾞ, three characters with a separate voicing mark, against two
  // full-width ones here, so folding must also join the mark to its letter.
  EXPECT_EQ(table.rowsContaining("スギ"), (Rows{1}));
  EXPECT_EQ(table.rowsContaining("特注"), (Rows{0}));
  EXPECT_EQ(table.rowsContaining("１０"), (Rows{0, 1})); // 10 and 0.1008
  // The search runs over the cell as shown, 1e+21; the file's own spelling, 1e21, has no plus
  // sign.
  EXPECT_EQ(table.rowsContaining("E+21"), (Rows{2}));
  EXPECT_EQ(table.rowsContaining("角"), (Rows{1, 2}));
  EXPECT_TRUE(table.rowsContaining("松").empty());
}

TEST(Members, CopiesRowsAsTabSeparatedText) {
  DrawingText d = awkwardRows();
  // A tab inside a cell would split it into two columns when pasted, so it is copied as a space.
  d.buzas[0][1].str1 = "柱\t通し";
  const Drawing drawing = loaded(drawingText(d));
  const MemberTable table(drawing, MemberList::Buzas1);
  // Rows come in the order asked for, not file order, and quotes are not added.
  EXPECT_EQ(table.tabSeparated({2, 1}),
            "土台\t120角\t檜\t1e+21\t12\t11800.5\t3\n柱 通し\t105角\tｽｷﾞ\t3.0\t-2\t0.1008\t2\n");
}

// The CSV read back by Python's csv module, the reader of spreadsheets' dialect, as a
// spreadsheet would: through the byte-order mark and the quotes, line ends as written.
TEST(Members, CsvWithByteOrderMarkReadsBack) {
  const Drawing drawing = loaded(drawingText(awkwardRows()));
  const std::string csv = membersCsv(drawing);
  ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  // The count runs from after the mark up to and including the line feed: with the feed at index
  // 43, 43 - 2 = 41 characters.
  EXPECT_EQ(csv.substr(3, csv.find('\n') - 2), "List,Str1,Str2,Str3,Num1,Int1,Num2,Int2\r\n");

  madorin::test::TempFolder folder;
  const std::string file = folder.file("members.csv");
  // Binary keeps the line ends as they are, and the temporary stream closes at the end of this
  // statement, before python3 opens the file.
  std::ofstream(file, std::ios::binary) << csv;
  const madorin::test::ProgramRun run = madorin::test::runProgram(
      "python3", {"-c",
                  "import csv, json, sys\n"
                  "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                  "    print(json.dumps(list(csv.reader(f))))\n",
                  file});
  if (run.status == 127)
    GTEST_SKIP() << "no python3 to read the CSV back";
  ASSERT_EQ(run.status, 0) << run.err;
  // json.dumps escapes non-ASCII characters by default, so the Japanese text survives whatever
  // encoding python3 prints in.
  const nlohmann::json rows = nlohmann::json::parse(run.out);

  nlohmann::json want = nlohmann::json::array();
  want.push_back({"List", "Str1", "Str2", "Str3", "Num1", "Int1", "Num2", "Int2"});
  for (const MemberList list : AllMemberLists) {
    const MemberTable table(drawing, list);
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
      // The braces make an array holding one string, to which the cells are added. Cells stay
      // strings, as the csv module returns every field as text.
      nlohmann::json cells = {memberListName(list)};
      for (std::size_t c = 0; c < MemberColumnCount; ++c)
        cells.push_back(table.cell(row, static_cast<MemberColumn>(c)));
      want.push_back(cells);
    }
  }
  // The header, 3 rows of Buzas1 and 1 of ShortBuzas2, so that two equally empty results cannot
  // pass.
  EXPECT_EQ(want.size(), 5u);
  EXPECT_EQ(rows, want);
}

// Choosing a list leaves out the other lists and the colour tallies in JSON and text; the CSV
// keeps its mark and header.
TEST(Members, OneListAlone) {
  const Drawing drawing = loaded(drawingText(awkwardRows()));
  const MembersOutput only{MemberList::ShortBuzas2, {}};
  const nlohmann::ordered_json json = membersJson(drawing, only);
  EXPECT_EQ(json.dump(),
            R"({"ShortBuzas2":[{"Str1":"","Str2":"間柱","Str3":"","Num1":3.0,"Int1":0,"Num2":0.0,"Int2":40}]})");
  EXPECT_EQ(membersCsv(drawing, only),
            "\xEF\xBB\xBFList,Str1,Str2,Str3,Num1,Int1,Num2,Int2\r\nShortBuzas2,,間柱,,3.0,0,0.0,40\r\n");
  EXPECT_EQ(membersText(drawing, only), "ShortBuzas2: 1 row\n\t間柱\t\t3.0\t0\t0.0\t40\n");
  EXPECT_EQ(memberListNamed("ShortBuzas2"), MemberList::ShortBuzas2);
  // List names are matched with their case.
  EXPECT_EQ(memberListNamed("buzas2"), std::nullopt);
}

TEST(Members, TextListsEveryListAndTheTallies) {
  const Drawing drawing = loaded(drawingText(awkwardRows()));
  // Empty lists keep their heading, and colours without rectangles are shown as 0.
  EXPECT_EQ(membersText(drawing),
            "Buzas1: 3 rows\n"
            "梁, 2本\t\"特注\"\t 杉\t4.0\t10\t15600.0\t1\n"
            "柱\t105角\tｽｷﾞ\t3.0\t-2\t0.1008\t2\n"
            "土台\t120角\t檜\t1e+21\t12\t11800.5\t3\n"
            "Buzas2: 0 rows\n"
            "Buzas3: 0 rows\n"
            "ShortBuzas1: 0 rows\n"
            "ShortBuzas2: 1 row\n"
            "\t間柱\t\t3.0\t0\t0.0\t40\n"
            "ShortBuzas3: 0 rows\n"
            "ColorCounts: red 2, blue 0, green 1, maroon 0, navy 0, olive 1\n");
}

} // namespace
