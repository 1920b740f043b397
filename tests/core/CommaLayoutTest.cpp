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

std::string Join(const std::vector<std::string>& Lines, const std::string& End = "\r\n") {
  std::string Bytes;
  for (const auto& L : Lines)
    Bytes += L + End;
  return Bytes;
}

// The small file with some lines (numbered from 1) replaced and the rest cut after Keep lines.
std::vector<std::string> Edited(const std::map<int, std::string>& Lines, std::size_t Keep = 0) {
  std::vector<std::string> File = SmallFile;
  for (const auto& [Number, Text] : Lines) {
    if (static_cast<std::size_t>(Number) > File.size())
      File.resize(static_cast<std::size_t>(Number));
    File[static_cast<std::size_t>(Number) - 1] = Text;
  }
  if (Keep)
    File.resize(Keep);
  return File;
}

// Every value in double quotes, and a few quotes where they mean nothing at all.
std::string Quoted(const std::string& Line) {
  std::string Result = "\"";
  for (const char C : Line)
    Result += C == ',' ? std::string("\",\"") : std::string(1, C);
  return Result + "\"";
}

// The message of the error that ended the load, or "" for a load that completed.
std::string Load(TDrawing& Drawing, const std::string& Bytes) {
  const TLoadResult R = Drawing.Load(madorin::LoadSource::bytes(Bytes));
  EXPECT_EQ(R.Refusal, "");
  return R.Error;
}

std::string Rows(int Count) {
  std::string Bytes;
  for (int R = 1; R <= Count; ++R)
    Bytes += "s1,s2,s3,0.5," + std::to_string(R) + ",1\r\n";
  return Bytes;
}

void ExpectLine(const TLine& L, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                const std::string& Note) {
  EXPECT_EQ(L.X1, X1);
  EXPECT_EQ(L.Y1, Y1);
  EXPECT_EQ(L.X2, X2);
  EXPECT_EQ(L.Y2, Y2);
  EXPECT_EQ(L.Color, 65280);
  EXPECT_EQ(L.Attr, 0);
  EXPECT_EQ(L.Note.Str(), Note);
}

TEST(CommaLayout, ReadsTheCompleteSmallFileWithOrWithoutQuotes) {
  std::vector<std::string> QuotedFile;
  for (const auto& L : SmallFile)
    QuotedFile.push_back(L == SmallFile[0] ? L : Quoted(L));
  QuotedFile[3] = "\"12\"34,\"-1\"\"5\",0.1\"25,\"0.375"; // quotes inside values vanish too
  const std::vector<std::pair<std::string, std::string>> Files = {
      {"plain, CR LF", Join(SmallFile)},
      {"plain, LF, no end after the last row", Join(SmallFile, "\n").substr(0, Join(SmallFile, "\n").size() - 1)},
      {"quoted", Join(QuotedFile)},
      {"$heder2 and lines after the last row", Join(Edited({{1, "\"$heder2\""}, {14, "not read"}, {15, "1,2"}}))},
  };
  for (const auto& [Name, Bytes] : Files) {
    SCOPED_TRACE(Name);
    TDrawing D;
    D.Titles[0] = "kept";
    D.HdrInt1 = 77;
    ASSERT_EQ(Load(D, Bytes), "");
    EXPECT_EQ(D.Dim1, 123);
    EXPECT_EQ(D.Dim2, -1);
    EXPECT_EQ(D.HdrNum2, 12.0);
    EXPECT_EQ(D.HdrNum1, 38.0);
    ASSERT_EQ(D.Lines1F.size(), 2u);
    ExpectLine(D.Lines1F[0], 10, 20, 30, 40, "a");
    ExpectLine(D.Lines1F[1], 50, 60, 70, 80, "b");
    ASSERT_EQ(D.Lines2F.size(), 1u);
    ExpectLine(D.Lines2F[0], -10, 0, 10, 0, "c");
    ASSERT_EQ(D.Buzas1.size(), 1u);
    const Buza& B = D.Buzas1[0];
    EXPECT_EQ(B.Str1, "p");
    EXPECT_EQ(B.Str2, "q");
    EXPECT_EQ(B.Str3, "r");
    EXPECT_EQ(B.Num1, 1.5);
    EXPECT_EQ(B.Int1, 7);
    EXPECT_EQ(B.Num2, 2.25);
    EXPECT_EQ(B.Int2, 1);
    EXPECT_EQ(D.CurBuza.Get(), &D.Buzas1[0]);
    // What this layout does not carry stays as it was.
    EXPECT_TRUE(D.Lines3F.empty() && D.SubLines1F.empty());
    EXPECT_TRUE(D.Rects1F.empty() && D.Rects2F.empty() && D.Rects3F.empty());
    EXPECT_EQ(D.Titles[0], "kept");
    EXPECT_EQ(D.HdrInt1, 77);
    EXPECT_TRUE(D.Buzas2.empty() && D.ShortBuzas1.empty());
    EXPECT_EQ(D.ColorCounts, (std::array<std::int32_t, 6>{}));
  }
}

struct TCase {
  const char* Name;
  std::map<int, std::string> Lines; // replaced lines of the small file, numbered from 1
  std::size_t Keep;                 // lines kept, 0 for all
  std::string Tail;                 // bytes after them
  std::string Error;                // "" for a completed load
  std::size_t Lines1F, Lines2F, Buzas1;
};

const std::string ListIndex = "リストのインデックスが範囲を超えています ";

TEST(CommaLayout, CountsErrorsAndWhatStaysAppended) {
  const std::vector<TCase> Cases = {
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
      {"x,5",                         {{12, "x,5"}},                                     12,  Rows(5),    "",                                      2,  1,  5},
      {"x, 1 2",                      {{12, "x, 1 2"}},                                  12,  Rows(12),   "",                                      2,  1,  12},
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
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDrawing D;
    EXPECT_EQ(Load(D, Join(Edited(C.Lines, C.Keep)) + C.Tail), C.Error);
    EXPECT_EQ(D.Lines1F.size(), C.Lines1F);
    EXPECT_EQ(D.Lines2F.size(), C.Lines2F);
    EXPECT_EQ(D.Buzas1.size(), C.Buzas1);
    for (std::size_t R = 0; R < D.Buzas1.size(); ++R)
      EXPECT_EQ(D.Buzas1[R].Int2, static_cast<std::int32_t>(R + 1));
  }
}

TEST(CommaLayout, AnErrorKeepsWhatWasStoredBeforeIt) {
  TDrawing D;
  ASSERT_EQ(Load(D, Join(SmallFile)), "");
  // Header alone: the header values keep those of the last load, and the floors are empty.
  EXPECT_EQ(Load(D, Join(Edited({}, 1))), ListIndex + "(0)");
  EXPECT_EQ(D.Dim1, 123);
  EXPECT_EQ(D.HdrNum1, 38.0);
  EXPECT_TRUE(D.Lines1F.empty() && D.Lines2F.empty());

  // Fields 0 and 1 are stored before field 2 fails; field 3 is never reached.
  EXPECT_EQ(Load(D, Join(Edited({{4, "-99,90,1e17,0.5"}}))), "不正な浮動小数点数演算命令");
  EXPECT_EQ(D.Dim1, -9);
  EXPECT_EQ(D.Dim2, 9);
  EXPECT_EQ(D.HdrNum2, 12.0);
  EXPECT_EQ(D.HdrNum1, 38.0);

  // The row being filled is not appended; CurBuza keeps naming the last complete row.
  ASSERT_EQ(D.Buzas1.size(), 1u);
  EXPECT_EQ(Load(D, Join(Edited({{12, "x,2"}, {14, "u,v,w,1,2,bad"}}))),
            "'bad' は浮動小数点数ではありません");
  ASSERT_EQ(D.Buzas1.size(), 2u);
  EXPECT_EQ(D.CurBuza.Get(), &D.Buzas1[1]);
  EXPECT_EQ(D.Buzas1[1].Int2, 1);
}

TEST(CommaLayout, TwoLoadsDoubleTheMemberRowsOnly) {
  TDrawing D;
  ASSERT_EQ(Load(D, Join(SmallFile)), "");
  ASSERT_EQ(Load(D, Join(SmallFile)), "");
  EXPECT_EQ(D.Lines1F.size(), 2u);
  EXPECT_EQ(D.Lines2F.size(), 1u);
  ASSERT_EQ(D.Buzas1.size(), 2u);
  EXPECT_EQ(D.Buzas1[0].Int2, 1);
  EXPECT_EQ(D.Buzas1[1].Int2, 1);
  EXPECT_EQ(D.CurBuza.Get(), &D.Buzas1[1]);
  // No member rows: CurBuza keeps its value.
  ASSERT_EQ(Load(D, Join(Edited({{12, "x,0"}}, 12))), "");
  EXPECT_EQ(D.Buzas1.size(), 2u);
  EXPECT_EQ(D.CurBuza.Get(), &D.Buzas1[1]);
}

TEST(CommaLayout, ConvertsFieldsAsTheFilesMeanThem) {
  TDrawing D;
  ASSERT_EQ(Load(D, Join(Edited({{4, "  9,$FF,-0.001,92233720368547758"},
                                 {8, "-15,-19,19,2147483647,\x93\x8c\x8b\x9e,x10,0X10,$FFFFFFFF,-2147483648, note "}}))),
            "");
  EXPECT_EQ(D.Dim1, 0);
  EXPECT_EQ(D.Dim2, 25);
  EXPECT_EQ(D.HdrNum2, -0.0);
  EXPECT_FALSE(std::signbit(D.HdrNum2)); // through a 64-bit integer: no negative zero
  EXPECT_EQ(D.HdrNum1, 9223372036854775800.0);
  ASSERT_EQ(D.Lines1F.size(), 2u);
  ExpectLine(D.Lines1F[0], -1, -1, 1, 214748364, "\x93\x8c\x8b\x9e");
  ExpectLine(D.Lines1F[1], 1, 1, 0, -214748364, " note ");
}

TEST(CommaLayout, AFloorHoldsEveryRecordItsCountAllows) {
  // 32,768 records on floor 1 and 32,766 on floor 2 (the most a 16-bit count asks for); the
  // 6,555th record once failed.
  const auto Records = [](std::string Line, int Count) {
    for (int J = 0; J < Count; ++J)
      Line += std::to_string(J * 10) + ",-" + std::to_string(J * 10) + ",1,2,n" + std::to_string(J) + ",";
    return Line;
  };
  TDrawing D;
  ASSERT_EQ(Load(D, Join(Edited({{6, "32767"}, {8, Records("", 32768)}, {9, "32765"}, {11, Records("a,b,", 32766)}}))),
            "");
  ASSERT_EQ(D.Lines1F.size(), 32768u);
  ASSERT_EQ(D.Lines2F.size(), 32766u);
  for (const std::size_t J : {0u, 6553u, 6554u, 32767u})
    ExpectLine(D.Lines1F[J], static_cast<std::int32_t>(J), -static_cast<std::int32_t>(J), 0, 0,
               "n" + std::to_string(J));
  ExpectLine(D.Lines2F[32765], 32765, -32765, 0, 0, "n32765");

  // Asking for more than the line holds: the records present stay, the next one fails.
  EXPECT_EQ(Load(D, Join(Edited({{6, "7000"}, {8, Records("", 6999)}}))), "'' は整数ではありません");
  EXPECT_EQ(D.Lines1F.size(), 6999u);
}

// Numbers in quotes, whole or in part, read as the unquoted item's StrToInt; member texts of
// every length kept whole, however they are stored.
TEST(CommaLayout, QuotedNumbersAndMemberTextsOfEveryLength) {
  struct TRecord {
    std::string Fields; // five fields of line 8
    std::int32_t X1, Y1, X2, Y2;
    std::string Note;
  };
  const std::vector<TRecord> Records = {
      {"\"1000\",\"-2000\",\"30000\",\"-400000\",\"wall\"",          100, -200, 3000, -40000, "wall"},
      {"\"123456789\",\"-5\",\"0\",\"-999999999\",\"\"",              12345678, 0, 0, -99999999, ""},
      {"\"12\"3,\"4\"5\"6\",\"\"70,-\"80\",a\"b",                     12, 45, 7, -8, "ab"},
      {"\"1234567890\",\"00000000042\",10,\"-0\",\"12345678\"",       123456789, 4, 1, 0, "12345678"},
      {"\"7\",\"8\",\"9\",\"10\",\"",                                   0, 0, 0, 1, ""},
  };
  std::string Line8;
  for (const TRecord& R : Records)
    Line8 += (Line8.empty() ? "" : ",") + R.Fields;
  const std::vector<std::string> Texts = {"", "a", "1234567", "12345678", "\x92\x8c\x90\x99 a longer member name"};
  std::string Rows;
  for (std::size_t R = 0; R < Texts.size(); ++R)
    Rows += "\"" + Texts[R] + "\"," + Texts[(R + 1) % Texts.size()] + ",\"" + Texts[(R + 2) % Texts.size()] +
            "\",\"1.5\",\"" + std::to_string(R * 1000003) + "\",2.25\r\n";
  TDrawing D;
  ASSERT_EQ(Load(D, Join(Edited({{6, std::to_string(Records.size() - 1)}, {8, Line8},
                                 {12, "x," + std::to_string(Texts.size())}}, 12)) + Rows), "");
  ASSERT_EQ(D.Lines1F.size(), Records.size());
  for (std::size_t J = 0; J < Records.size(); ++J) {
    SCOPED_TRACE(Records[J].Fields);
    const TRecord& R = Records[J];
    ExpectLine(D.Lines1F[J], R.X1, R.Y1, R.X2, R.Y2, R.Note);
  }
  // Kept through a copy of the drawing, as the window keeps one.
  const TDrawing& Loaded = D;
  const TDrawing Copy = D;
  for (const TDrawing* Drawing : {&Loaded, &Copy}) {
    ASSERT_EQ(Drawing->Buzas1.size(), Texts.size());
    for (std::size_t R = 0; R < Texts.size(); ++R) {
      const Buza& B = Drawing->Buzas1[R];
      EXPECT_EQ(B.Str1, Texts[R]) << R;
      EXPECT_EQ(B.Str2, Texts[(R + 1) % Texts.size()]) << R;
      EXPECT_EQ(B.Str3, Texts[(R + 2) % Texts.size()]) << R;
      EXPECT_EQ(B.Num1, 1.5);
      EXPECT_EQ(B.Int1, static_cast<std::int32_t>(R * 1000003)) << R;
      EXPECT_EQ(B.Num2, 2.25);
      EXPECT_EQ(B.Int2, static_cast<std::int32_t>(R + 1));
    }
  }
}

TEST(CommaLayout, LoadsFromAFile) {
  TDrawing D;
  EXPECT_TRUE(D.Load(MADORIN_EXAMPLES "/house-comma.mzd").Ok());
  EXPECT_FALSE(D.Lines1F.empty());
  EXPECT_FALSE(D.Lines2F.empty());
  EXPECT_FALSE(D.Buzas1.empty());
}

} // namespace
