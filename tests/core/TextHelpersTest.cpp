// The text helpers and the string list the comma-separated reader cuts its lines with, and the
// plain references (fuzz/ReferenceTextHelpers.h) the quick helpers are held to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Errors.h"
#include "Drawing.h"
#include "ReferenceTextHelpers.h"
#include "SeededRandom.h"
#include "StringList.h"

namespace {

std::vector<std::string> Items(const TStringList& List) {
  std::vector<std::string> Result;
  for (std::int32_t I = 0; I < List.Count(); ++I)
    Result.emplace_back(List[I]);
  return Result;
}

struct TSplitCase {
  std::string Text;
  std::vector<std::string> Items;
};

TEST(SplitFields, YieldsOneItemPerByteAfterTheFirstSeparator) {
  const std::vector<TSplitCase> Cases = {
      // text            items
      {"a,b,c",          {"a", "b", "c"}},
      {"a,b,c,",         {"a", "b", "c", ""}},
      {"10,20,30",       {"10", "20", "30", "", ""}},
      {"a,b",            {"a"}},
      {"a,,b",           {"a", ""}},
      {"x,5 ",           {"x", "5 "}},
      {"abc",            {}},
      {"",               {}},
      {",",              {}},
      {",,",             {""}},
      {",,,",            {"", ""}},
      {"x,1",            {"x"}},
      {"\x83\x41,\x83\x42", {"\x83\x41", "\x83\x42"}}, // two Japanese characters
      {std::string(100000, 'a'), {}},
  };
  TStringList List;
  List.Add("left over from an earlier split");
  for (const auto& C : Cases) {
    TDrawing::SplitFields(C.Text, ',', List);
    EXPECT_EQ(Items(List), C.Items) << C.Text.substr(0, 40);
  }
}

TEST(SplitFields, LeavesTheCallersTextAlone) {
  const std::string Text = "a,b,c";
  TStringList List;
  TDrawing::SplitFields(Text, ',', List);
  EXPECT_EQ(Text, "a,b,c");
}

TEST(SplitFields, CutsAFirstFieldOf64KiBOrMoreWhereItEnds) {
  for (const std::size_t Length : {65535u, 65536u, 70000u, 131071u}) {
    const std::string First(Length, 'a');
    TStringList List;
    TDrawing::SplitFields(First + ",bb,c", ',', List);
    EXPECT_EQ(Items(List), (std::vector<std::string>{First, "bb", "c", ""})) << Length;
  }
}

struct TCutCase {
  std::string Text;
  std::string Field;
  std::string Rest;
};

TEST(CutField, TakesTheFirstFieldOffTheFront) {
  const std::string Long(65535, 'a'); // the separator at position 65,536
  const std::vector<TCutCase> Cases = {
      // text              field      rest
      {"a,b",              "a",       "b"},
      {",b",               "",        "b"},
      {"a,",               "a",       ""},
      {"ab",               "ab",      ""},
      {"",                 "",        ""},
      {"a,b,c",            "a",       "b,c"},
      {Long + ",b",        Long,      "b"},
      {Long + "a,b",       Long + "a", "b"},
  };
  for (const auto& C : Cases) {
    std::string Text = C.Text;
    std::string Field = "stale";
    Reference::CutField(Text, ',', Field);
    EXPECT_EQ(Field, C.Field) << C.Text.substr(0, 20);
    EXPECT_EQ(Text, C.Rest) << C.Text.substr(0, 20);
  }
}

struct TPosCase {
  std::string Pattern;
  std::string Text;
  std::int32_t From;
  std::int32_t Pos;
};

TEST(PosFrom, FindsFromAPositionAndCountsFromTheStart) {
  const std::vector<TPosCase> Cases = {
      // pattern  text       from         position
      {",",       "a,b,c",   1,           2},
      {",",       "a,b,c",   0,           2},
      {",",       "a,b,c",   -5,          2},
      {",",       "a,b,c",   INT32_MIN,   2},
      {",",       "a,b,c",   2,           2},
      {",",       "a,b,c",   3,           4},
      {",",       "a,b,c",   5,           0},
      {"c",       "a,b,c",   5,           5},
      {"c",       "a,b,c",   6,           0},
      {"c",       "a,b,c",   INT32_MAX,   0},
      {"b,c",     "a,b,c",   2,           3},
      {"b,c,",    "a,b,c",   1,           0},
      {"",        "a,b,c",   1,           0},
      {",",       "",        1,           0},
      {"B",       "a,b,c",   1,           0},
      {"\x41",    "\x83\x41", 1,          2}, // bytes, not characters
  };
  for (const auto& C : Cases)
    EXPECT_EQ(Reference::PosFrom(C.Pattern, C.Text, C.From), C.Pos)
        << C.Pattern << " in " << C.Text << " from " << C.From;
}

struct TReplaceCase {
  std::string Text;
  std::string Pattern;
  std::string Replacement;
  std::string Result;
};

TEST(ReplaceAll, ReplacesEveryOccurrenceAndResumesAfterTheReplacement) {
  const std::vector<TReplaceCase> Cases = {
      // text             pattern  replacement  result
      {"\"12\",\"34\"",   "\"",    "",          "12,34"},
      {"\"\"\"\"a\"\"",   "\"",    "",          "a"},
      {"aXb",             "X",     "XX",        "aXXb"},
      {"XXX",             "X",     "XX",        "XXXXXX"},
      {"abab",            "ab",    "",          ""},
      {"aabb",            "ab",    "",          "ab"},
      {"abX",             "X",     "",          "ab"},
      {"X",               "X",     "yz",        "yz"},
      {"a b  c ",         " ",     "",          "abc"},
      {"abc",             "",      "z",         "abc"},
      {"abc",             "d",     "z",         "abc"},
      {"",                "a",     "z",         ""},
      {"a.b.c",           ".",     "::",        "a::b::c"},
  };
  for (const auto& C : Cases) {
    std::string Text = C.Text;
    TDrawing::ReplaceAll(Text, C.Pattern, C.Replacement);
    EXPECT_EQ(Text, C.Result) << C.Text << " / " << C.Pattern << " / " << C.Replacement;
  }
}

TEST(TextHelpers, AgreeWithTheStepByStepForms) {
  madorin::test::SeededRandom Generator(2024);
  const auto Next = [&Generator](std::uint32_t N) { return static_cast<std::uint32_t>(Generator.below(N)); };
  const std::string Alphabet = "a\",\x83 "; // few symbols, so patterns recur and touch
  const auto Random = [&](std::uint32_t MaxLength) {
    std::string Text(Next(MaxLength + 1), ' ');
    for (char& C : Text)
      C = Alphabet[Next(static_cast<std::uint32_t>(Alphabet.size()))];
    return Text;
  };
  TStringList List;
  for (int Case = 0; Case < 20000; ++Case) {
    const std::string Text = Random(40);
    const std::string Pattern = Random(3);
    const std::string Replacement = Random(3);
    std::string Quick = Text, Slow = Text;
    TDrawing::ReplaceAll(Quick, Pattern, Replacement);
    Reference::ReplaceAll(Slow, Pattern, Replacement);
    ASSERT_EQ(Quick, Slow) << "[" << Text << "] [" << Pattern << "] [" << Replacement << "]";

    const char Separator = Alphabet[Next(static_cast<std::uint32_t>(Alphabet.size()))];
    TDrawing::SplitFields(Text, Separator, List);
    ASSERT_EQ(Items(List), Reference::SplitFields(Text, Separator)) << "[" << Text << "] " << Separator;
  }
}

TEST(StringList, RaisesTheListIndexErrorOutsideItsItems) {
  TStringList List;
  List.Add("a");
  List.Add("");
  EXPECT_EQ(List.Count(), 2);
  EXPECT_EQ(List[0], "a");
  EXPECT_EQ(List[1], "");
  for (const std::int32_t Index : {-1, 2, INT32_MIN, INT32_MAX}) {
    try {
      (void)List[Index];
      ADD_FAILURE() << Index;
    } catch (const EListError& E) {
      EXPECT_EQ(std::string(E.what()),
                "リストのインデックスが範囲を超えています (" + std::to_string(Index) + ")");
    }
  }
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
  EXPECT_THROW((void)List[0], EListError);
}

TEST(StringList, TakesPiecesOfATextAndGrowsAfterThem) {
  TStringList List;
  List.Add("gone");
  List.AssignPieces("a,,b", ',', 5);
  EXPECT_EQ(Items(List), (std::vector<std::string>{"a", "", "b", "", ""}));
  List.Add("c");
  List.Add("");
  List.Add("d");
  EXPECT_EQ(Items(List), (std::vector<std::string>{"a", "", "b", "", "", "c", "", "d"}));
  List.AssignPieces("a,b,c,d", ',', 2);
  List.Add("x");
  EXPECT_EQ(Items(List), (std::vector<std::string>{"a", "b", "x"}));
  List.AssignPieces("a,b", ',', 0);
  EXPECT_EQ(List.Count(), 0);
  List.Add("y");
  EXPECT_EQ(Items(List), (std::vector<std::string>{"y"}));
}

} // namespace
