// Loading drawings of the comma-separated layout: line roles, conversions, counts, the state
// an error leaves, and the limits of a floor.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Errors.h"
#include "Drawing.h"

using namespace madorin;

namespace {

// The complete small file: every line role once.
const std::vector<std::string> SmallFile = {
    "\"$heder\"",
    "any text",
    "any text",
    "1234,-15,0.125,0.375",
    "any text",
    "1",
    "any text",
    "100,200,300,400,a,500,600,700,800,b",
    "0",
    "any text",
    "7,8,-100,0,100,0,c",
    "x,1",
    "p,q,r,1.5,7,2.25",
};

// The last line gets its end too, so a tail can be added directly as the next line. A file without
// a final line end has to be cut by the caller.
std::string join(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string bytes;
  for (const auto& l : lines)
    bytes += l + end;
  return bytes;
}

// The small file with some lines (numbered from 1) replaced and the rest cut after Keep lines.
std::vector<std::string> edited(const std::map<int, std::string>& lines, std::size_t keep = 0) {
  std::vector<std::string> file = SmallFile;
  for (const auto& [number, text] : lines) {
    // A number past the end grows the file, with empty lines in any gap: replacing 14 and 15 turns
    // the 13 lines into 15.
    if (static_cast<std::size_t>(number) > file.size())
      file.resize(static_cast<std::size_t>(number));
    file[static_cast<std::size_t>(number) - 1] = text;
  }
  // The cut comes after the replacements, so a line replaced beyond it is lost again. 0 means no
  // cut.
  if (keep)
    file.resize(keep);
  return file;
}

// Every value in double quotes, and a few quotes where they mean nothing at all.
std::string quoted(const std::string& line) {
  // Each comma closes one pair of quotes and opens the next: 7,8 becomes "7","8", and an empty
  // line becomes a single empty pair.
  std::string result = "\"";
  for (const char c : line)
    result += c == ',' ? std::string("\",\"") : std::string(1, c);
  return result + "\"";
}

// The message of the error that ended the load, or "" for a load that completed.
std::string load(Drawing& drawing, const std::string& bytes) {
  // A refusal is reported apart from an error. These tests expect none, so it is checked here for
  // every load and the callers compare only the error.
  const LoadResult r = drawing.load(madorin::LoadSource::bytes(bytes));
  EXPECT_EQ(r.refusal, "");
  return r.error;
}

// The fifth field counts up from 1. It goes to Int1 and is separate from Int2, which the load
// numbers itself.
std::string rows(int count) {
  std::string bytes;
  for (int r = 1; r <= count; ++r)
    bytes += "s1,s2,s3,0.5," + std::to_string(r) + ",1\r\n";
  return bytes;
}

// Coordinates are expected as stored: a tenth of the number in the file, cut toward zero, so 100
// is expected as 10 and -15 as -1. The layout has no field for Color or Attr, so every record must
// have the same two values.
void expectLine(const Line& l, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                const std::string& note) {
  EXPECT_EQ(l.X1, x1);
  EXPECT_EQ(l.Y1, y1);
  EXPECT_EQ(l.X2, x2);
  EXPECT_EQ(l.Y2, y2);
  EXPECT_EQ(l.Color, 65280);
  EXPECT_EQ(l.Attr, 0);
  EXPECT_EQ(l.Note.str(), note);
}

// Loads the same content written in four ways and expects the same drawing from each.
TEST(CommaLayout, ReadsTheCompleteSmallFileWithOrWithoutQuotes) {
  std::vector<std::string> quotedFile;
  // The first line already has its quotes and is left as it is.
  for (const auto& l : SmallFile)
    quotedFile.push_back(l == SmallFile[0] ? l : quoted(l));
  quotedFile[3] = "\"12\"34,\"-1\"\"5\",0.1\"25,\"0.375"; // quotes inside values vanish too
  const std::vector<std::pair<std::string, std::string>> files = {
      {"plain, CR LF", join(SmallFile)},
      {"plain, LF, no end after the last row", join(SmallFile, "\n").substr(0, join(SmallFile, "\n").size() - 1)},
      {"quoted", join(quotedFile)},
      {"$heder2 and lines after the last row", join(edited({{1, "\"$heder2\""}, {14, "not read"}, {15, "1,2"}}))},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    Drawing d;
    // Marks two members this layout does not fill, so that the checks below can tell untouched
    // from reset.
    d.Titles[0] = "kept";
    d.HdrInt1 = 77;
    ASSERT_EQ(load(d, bytes), "");
    EXPECT_EQ(d.Dim1, 123);
    EXPECT_EQ(d.Dim2, -1);
    // The real fields are multiplied by 100 and rounded, a half going to the even neighbour: 0.125
    // gives 12.5 and then 12, 0.375 gives 37.5 and then 38. The third field goes to HdrNum2 and
    // the fourth to HdrNum1.
    EXPECT_EQ(d.HdrNum2, 12.0);
    EXPECT_EQ(d.HdrNum1, 38.0);
    ASSERT_EQ(d.Lines1F.size(), 2u);
    expectLine(d.Lines1F[0], 10, 20, 30, 40, "a");
    expectLine(d.Lines1F[1], 50, 60, 70, 80, "b");
    ASSERT_EQ(d.Lines2F.size(), 1u);
    expectLine(d.Lines2F[0], -10, 0, 10, 0, "c");
    ASSERT_EQ(d.Buzas1.size(), 1u);
    const Buza& b = d.Buzas1[0];
    EXPECT_EQ(b.Str1, "p");
    EXPECT_EQ(b.Str2, "q");
    EXPECT_EQ(b.Str3, "r");
    EXPECT_EQ(b.Num1, 1.5);
    EXPECT_EQ(b.Int1, 7);
    EXPECT_EQ(b.Num2, 2.25);
    // Int2 is not in the file: it is the row's position within its load, from 1.
    EXPECT_EQ(b.Int2, 1);
    EXPECT_EQ(d.CurBuza.get(), &d.Buzas1[0]);
    // What this layout does not carry stays as it was.
    EXPECT_TRUE(d.Lines3F.empty() && d.SubLines1F.empty());
    EXPECT_TRUE(d.Rects1F.empty() && d.Rects2F.empty() && d.Rects3F.empty());
    EXPECT_EQ(d.Titles[0], "kept");
    EXPECT_EQ(d.HdrInt1, 77);
    EXPECT_TRUE(d.Buzas2.empty() && d.ShortBuzas1.empty());
    EXPECT_EQ(d.ColorCounts, (std::array<std::int32_t, 6>{}));
  }
}

// One edit of the small file with the outcome expected from it. The three sizes are checked after
// a failed load as well, since records read before the error stay.
struct Case {
  const char* name;
  std::map<int, std::string> lines; // replaced lines of the small file, numbered from 1
  std::size_t keep;                 // lines kept, 0 for all
  std::string tail;                 // bytes after them
  std::string error;                // "" for a completed load
  std::size_t Lines1F, Lines2F, Buzas1;
};

const std::string ListIndex = "リストのインデックスが範囲を超えています ";

TEST(CommaLayout, CountsErrorsAndWhatStaysAppended) {
  const std::vector<Case> cases = {
      // name                         lines                                              keep tail        error                                   1F  2F  rows
      {"header alone",                {},                                                1,   "",         ListIndex + "(0)",                       0,  0,  0},
      {"ends after line 5",           {},                                                5,   "",         "'' は整数ではありません",                  0,  0,  0},
      {"-1 counts, x,0",              {{6, "-1"}, {8, "junk"}, {9, "-1"}, {11, ""}, {12, "x,0"}},
                                                                                         12,  "p,q",      "",                                      0,  0,  0},
      {"0 with an empty line 8",      {{6, "0"}, {8, ""}},                               0,   "",         ListIndex + "(0)",                       0,  0,  0},
      {"count, not last index",       {{6, "2"}},                                        0,   "",         "'' は整数ではありません",                  2,  0,  0},
      {"comma inside quotes",         {{8, "1,2,3,4,\"a,b\",5,6,7,8,c"}},                0,   "",         "'b' は整数ではありません",                 1,  0,  0},
      {"count 3 and a blank",         {{6, "3 "}},                                       0,   "",         "'3 ' は整数ではありません",                0,  0,  0},
      {"count 3 after two blanks",    {{6, "  3"}, {8, "1,2,3,4,a,5,6,7,8,b,1,2,3,4,c,5,6,7,8,d"}},
                                                                                         0,   "",         "",                                      4,  1,  1},
      {"quoted count",                {{6, "\"1\""}},                                    0,   "",         "",                                      2,  1,  1},
      {"hex count",                   {{6, "$1"}},                                       0,   "",         "",                                      2,  1,  1},
      {"x,5",                         {{12, "x,5"}},                                     12,  rows(5),    "",                                      2,  1,  5},
      {"x, 1 2",                      {{12, "x, 1 2"}},                                  12,  rows(12),   "",                                      2,  1,  12},
      {"5 without a comma",           {{12, "5"}},                                       0,   "",         ListIndex + "(1)",                       2,  1,  0},
      {"empty count line 12",         {},                                                11,  "",         ListIndex + "(1)",                       2,  1,  0},
      {"line 12 x,",                  {{12, "x,"}},                                      0,   "",         ListIndex + "(1)",                       2,  1,  0},
      {"line 12 x,,",                 {{12, "x,,"}},                                     0,   "",         "'' は整数ではありません",                  2,  1,  0},
      {"line 6 reads 65535",          {{6, "65535"}},                                    0,   "",         "",                                      0,  1,  1},
      {"line 6 reads 65536",          {{6, "65536"}},                                    0,   "",         "",                                      1,  1,  1},
      {"line 6 reads -65537",         {{6, "-65537"}},                                   0,   "",         "",                                      0,  1,  1},
      {"line 12 reads 32768",         {{12, "x,32768"}},                                 0,   "",         "",                                      2,  1,  0},
      {"line 12 reads 65535",         {{12, "x,65535"}},                                 0,   "",         "",                                      2,  1,  0},
      {"line 12 reads 65537",         {{12, "x,65537"}},                                 0,   "",         "",                                      2,  1,  1},
      {"line 9 reads 32766",          {{9, "32766"}, {11, ""}},                          0,   "",         "",                                      2,  0,  1},
      {"line 9 reads 32767",          {{9, "32767"}, {11, ""}},                          0,   "",         "",                                      2,  0,  1},
      {"line 9 reads 65534",          {{9, "65534"}},                                    0,   "",         "",                                      2,  0,  1},
      {"fewer rows than M",           {{12, "x,3"}},                                     0,   "",         ListIndex + "(0)",                       2,  1,  1},
      {"row with five fields",        {{13, "p,q,r,1.5,7"}},                             0,   "",         "'' は浮動小数点数ではありません",          2,  1,  0},
      {"row with two fields",         {{13, "p,q"}},                                     0,   "",         ListIndex + "(1)",                       2,  1,  0},
      {"row with extra fields",       {{13, "p,q,r,1,5,7,2.25"}},                        0,   "",         "",                                      2,  1,  1},
      {"row Num1 not a real",         {{13, "p,q,r,abc,7,2.25"}},                        0,   "",         "'abc' は浮動小数点数ではありません",      2,  1,  0},
      {"row Int1 not an integer",     {{13, "p,q,r,1.5,7.0,2.25"}},                      0,   "",         "'7.0' は整数ではありません",               2,  1,  0},
      {"row Num2 past a double",      {{13, "p,q,r,1.5,7,1e400"}},                       0,   "",         "浮動小数点数のオーバーフロー",             2,  1,  0},
      {"line 4 too short",            {{4, "1234,5"}},                                   0,   "",         ListIndex + "(1)",                       0,  0,  0},
      {"line 4 integer",              {{4, "12.5,-15,0.125,0.375"}},                     0,   "",         "'12.5' は整数ではありません",              0,  0,  0},
      {"line 4 real",                 {{4, "1234,-15,0,125,0.375"}},                     0,   "",         "",                                      2,  1,  1},
      {"line 4 real with a blank",    {{4, "1234,-15, 0.125 ,x"}},                       0,   "",         "'x' は浮動小数点数ではありません",        0,  0,  0},
      {"line 4 past 64 bits",         {{4, "1234,-15,1e17,0.375"}},                      0,   "",         "不正な浮動小数点数演算命令",               0,  0,  0},
      {"line 4 past extended",        {{4, "1234,-15,0.125,1e4931"}},                    0,   "",         "浮動小数点数のオーバーフロー",             0,  0,  0},
      {"line 4 past extended read",   {{4, "1234,-15,0.125,1e5000"}},                    0,   "",         "'1e5000' は浮動小数点数ではありません",   0,  0,  0},
      {"floor-2 record bad",          {{9, "1"}},                                        0,   "",         "'' は整数ではありません",                  2,  1,  0},
  };
  // A fresh drawing for each case, so the sizes come from this load alone. Among the cases for
  // reals, 1e17 times 100 no longer fits a 64-bit integer, 1e4931 overflows only when multiplied,
  // and 1e5000 already fails as text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing d;
    EXPECT_EQ(load(d, join(edited(c.lines, c.keep)) + c.tail), c.error);
    EXPECT_EQ(d.Lines1F.size(), c.Lines1F);
    EXPECT_EQ(d.Lines2F.size(), c.Lines2F);
    EXPECT_EQ(d.Buzas1.size(), c.Buzas1);
    // The numbering has no gaps, also when the load broke off after some rows.
    for (std::size_t r = 0; r < d.Buzas1.size(); ++r)
      EXPECT_EQ(d.Buzas1[r].Int2, static_cast<std::int32_t>(r + 1));
  }
}

// Loads four times into one drawing, so that each failure shows against the values the loads
// before it left.
TEST(CommaLayout, AnErrorKeepsWhatWasStoredBeforeIt) {
  Drawing d;
  ASSERT_EQ(load(d, join(SmallFile)), "");
  // Header alone: the header values keep those of the last load, and the floors are empty.
  EXPECT_EQ(load(d, join(edited({}, 1))), ListIndex + "(0)");
  EXPECT_EQ(d.Dim1, 123);
  EXPECT_EQ(d.HdrNum1, 38.0);
  EXPECT_TRUE(d.Lines1F.empty() && d.Lines2F.empty());

  // Fields 0 and 1 are stored before field 2 fails; field 3 is never reached.
  EXPECT_EQ(load(d, join(edited({{4, "-99,90,1e17,0.5"}}))), "不正な浮動小数点数演算命令");
  // -99 and 90 are stored as -9 and 9. Then 1e17 times 100 is past 64 bits, and both reals keep
  // the values of the first load.
  EXPECT_EQ(d.Dim1, -9);
  EXPECT_EQ(d.Dim2, 9);
  EXPECT_EQ(d.HdrNum2, 12.0);
  EXPECT_EQ(d.HdrNum1, 38.0);

  // The row being filled is not appended; CurBuza keeps naming the last complete row.
  ASSERT_EQ(d.Buzas1.size(), 1u);
  EXPECT_EQ(load(d, join(edited({{12, "x,2"}, {14, "u,v,w,1,2,bad"}}))),
            "'bad' は浮動小数点数ではありません");
  ASSERT_EQ(d.Buzas1.size(), 2u);
  EXPECT_EQ(d.CurBuza.get(), &d.Buzas1[1]);
  // Numbering starts again with each load, so the second row in the list has 1 as well.
  EXPECT_EQ(d.Buzas1[1].Int2, 1);
}

// Each load replaces the lines of both floors but appends its rows to Buzas1.
TEST(CommaLayout, TwoLoadsDoubleTheMemberRowsOnly) {
  Drawing d;
  ASSERT_EQ(load(d, join(SmallFile)), "");
  ASSERT_EQ(load(d, join(SmallFile)), "");
  EXPECT_EQ(d.Lines1F.size(), 2u);
  EXPECT_EQ(d.Lines2F.size(), 1u);
  ASSERT_EQ(d.Buzas1.size(), 2u);
  // Both rows have number 1, so Int2 does not tell rows of different loads apart and is no index
  // into the list.
  EXPECT_EQ(d.Buzas1[0].Int2, 1);
  EXPECT_EQ(d.Buzas1[1].Int2, 1);
  EXPECT_EQ(d.CurBuza.get(), &d.Buzas1[1]);
  // No member rows: CurBuza keeps its value.
  ASSERT_EQ(load(d, join(edited({{12, "x,0"}}, 12))), "");
  EXPECT_EQ(d.Buzas1.size(), 2u);
  EXPECT_EQ(d.CurBuza.get(), &d.Buzas1[1]);
}

// Covers the number forms accepted beyond plain decimals: blanks in front, and hexadecimal with $,
// x or 0X.
TEST(CommaLayout, ConvertsFieldsAsTheFilesMeanThem) {
  Drawing d;
  ASSERT_EQ(load(d, join(edited({{4, "  9,$FF,-0.001,92233720368547758"},
                                 {8, "-15,-19,19,2147483647,\x93\x8c\x8b\x9e,x10,0X10,$FFFFFFFF,-2147483648, note "}}))),
            "");
  // 9 divided by ten is cut to 0; $FF is 255 and gives 25.
  EXPECT_EQ(d.Dim1, 0);
  EXPECT_EQ(d.Dim2, 25);
  // This holds for 0.0 too, as the two zeros compare equal; only the sign check on the next line
  // tells them apart.
  EXPECT_EQ(d.HdrNum2, -0.0);
  EXPECT_FALSE(std::signbit(d.HdrNum2)); // through a 64-bit integer: no negative zero
  // Close to the largest value that passes: times 100 it is 9223372036854775800, seven below the
  // top of a signed 64-bit integer.
  EXPECT_EQ(d.HdrNum1, 9223372036854775800.0);
  ASSERT_EQ(d.Lines1F.size(), 2u);
  // The cut goes toward zero on both sides: -15 and -19 both give -1, and 19 gives 1. The note's
  // bytes come through unchanged.
  expectLine(d.Lines1F[0], -1, -1, 1, 214748364, "\x93\x8c\x8b\x9e");
  // x10 and 0X10 are 16 and give 1. $FFFFFFFF wraps to -1 and gives 0. The blanks around the note
  // are kept.
  expectLine(d.Lines1F[1], 1, 1, 0, -214748364, " note ");
}

// Fills both floors up to their limits, then asks for more records than the line has.
TEST(CommaLayout, AFloorHoldsEveryRecordItsCountAllows) {
  // 32,768 records on floor 1 and 32,766 on floor 2 (the most a 16-bit count asks for); the
  // 6,555th record once failed.
  const auto records = [](std::string line, int count) {
    // Record j is stored as j, -j, 0, 0 with the note "n" and j, because the 1 and the 2 are cut
    // to 0. A record can thus be checked from its index alone.
    for (int j = 0; j < count; ++j)
      line += std::to_string(j * 10) + ",-" + std::to_string(j * 10) + ",1,2,n" + std::to_string(j) + ",";
    return line;
  };
  Drawing d;
  ASSERT_EQ(load(d, join(edited({{6, "32767"}, {8, records("", 32768)}, {9, "32765"}, {11, records("a,b,", 32766)}}))),
            "");
  ASSERT_EQ(d.Lines1F.size(), 32768u);
  ASSERT_EQ(d.Lines2F.size(), 32766u);
  // The first and the last record, and the two on either side of the old limit: index 6554 is the
  // 6,555th.
  for (const std::size_t j : {0u, 6553u, 6554u, 32767u})
    expectLine(d.Lines1F[j], static_cast<std::int32_t>(j), -static_cast<std::int32_t>(j), 0, 0,
               "n" + std::to_string(j));
  expectLine(d.Lines2F[32765], 32765, -32765, 0, 0, "n32765");

  // Asking for more than the line holds: the records present stay, the next one fails.
  EXPECT_EQ(load(d, join(edited({{6, "7000"}, {8, records("", 6999)}}))), "'' は整数ではありません");
  // The count asks for 7001 records. The 6999 present have replaced the 32,768 of the load before.
  EXPECT_EQ(d.Lines1F.size(), 6999u);
}

// Numbers in quotes, whole or in part, read as the unquoted item's StrToInt; member texts of
// every length kept whole, however they are stored.
TEST(CommaLayout, QuotedNumbersAndMemberTextsOfEveryLength) {
  // The fields as they stand in the file, next to the values expected after the division by ten.
  struct Record {
    std::string fields; // five fields of line 8
    std::int32_t X1, Y1, X2, Y2;
    std::string Note;
  };
  // Quotes are dropped wherever they stand, before the number is read: "4"5"6" is 456 and gives
  // 45, -"80" is -80 and gives -8. Leading zeros do not make a number octal: 00000000042 is 42 and
  // gives 4. The last record ends in a single open quote, which leaves an empty note.
  const std::vector<Record> records = {
      {"\"1000\",\"-2000\",\"30000\",\"-400000\",\"wall\"",          100, -200, 3000, -40000, "wall"},
      {"\"123456789\",\"-5\",\"0\",\"-999999999\",\"\"",              12345678, 0, 0, -99999999, ""},
      {"\"12\"3,\"4\"5\"6\",\"\"70,-\"80\",a\"b",                     12, 45, 7, -8, "ab"},
      {"\"1234567890\",\"00000000042\",10,\"-0\",\"12345678\"",       123456789, 4, 1, 0, "12345678"},
      {"\"7\",\"8\",\"9\",\"10\",\"",                                   0, 0, 0, 1, ""},
  };
  std::string line8;
  for (const Record& r : records)
    line8 += (line8.empty() ? "" : ",") + r.fields;
  // Lengths 0, 1, 7 and 8 and a longer text, with bytes outside ASCII in the last.
  const std::vector<std::string> texts = {"", "a", "1234567", "12345678", "\x92\x8c\x90\x99 a longer member name"};
  std::string rows;
  // The texts move on by one per row, so each of them appears in all three columns: row 0 has
  // texts 0, 1 and 2, row 4 has 4, 0 and 1. The middle column goes without quotes.
  for (std::size_t r = 0; r < texts.size(); ++r)
    rows += "\"" + texts[r] + "\"," + texts[(r + 1) % texts.size()] + ",\"" + texts[(r + 2) % texts.size()] +
            "\",\"1.5\",\"" + std::to_string(r * 1000003) + "\",2.25\r\n";
  Drawing d;
  ASSERT_EQ(load(d, join(edited({{6, std::to_string(records.size() - 1)}, {8, line8},
                                 {12, "x," + std::to_string(texts.size())}}, 12)) + rows), "");
  ASSERT_EQ(d.Lines1F.size(), records.size());
  for (std::size_t j = 0; j < records.size(); ++j) {
    SCOPED_TRACE(records[j].fields);
    const Record& r = records[j];
    expectLine(d.Lines1F[j], r.X1, r.Y1, r.X2, r.Y2, r.Note);
  }
  // Kept through a copy of the drawing, as the window keeps one.
  const Drawing& loaded = d;
  const Drawing copy = d;
  // The const reference gives both pointers the same type, which the braced list needs. The
  // original is checked again after the copy was made.
  for (const Drawing* drawing : {&loaded, &copy}) {
    ASSERT_EQ(drawing->Buzas1.size(), texts.size());
    for (std::size_t r = 0; r < texts.size(); ++r) {
      const Buza& b = drawing->Buzas1[r];
      EXPECT_EQ(b.Str1, texts[r]) << r;
      EXPECT_EQ(b.Str2, texts[(r + 1) % texts.size()]) << r;
      EXPECT_EQ(b.Str3, texts[(r + 2) % texts.size()]) << r;
      EXPECT_EQ(b.Num1, 1.5);
      EXPECT_EQ(b.Int1, static_cast<std::int32_t>(r * 1000003)) << r;
      EXPECT_EQ(b.Num2, 2.25);
      EXPECT_EQ(b.Int2, static_cast<std::int32_t>(r + 1));
    }
  }
}

// Reads an example drawing from disk instead of from bytes in memory, and checks only that both
// floors and the rows are filled.
TEST(CommaLayout, LoadsFromAFile) {
  Drawing d;
  EXPECT_TRUE(d.load(MADORIN_EXAMPLES "/house-comma.mzd").ok());
  EXPECT_FALSE(d.Lines1F.empty());
  EXPECT_FALSE(d.Lines2F.empty());
  EXPECT_FALSE(d.Buzas1.empty());
}

} // namespace
