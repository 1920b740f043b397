// The comma-separated reader's one-pass line against the way it was read before: quotes
// deleted by ReplaceAll, then SplitFields into a TStringList. Random lines of fields, quotes
// anywhere and empty pieces, items read in order, in order again after a rewind, at random,
// and past both ends.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Convert.h"
#include "Drawing.h"
#include "Errors.h"
#include "FieldLine.h"
#include "StringList.h"

namespace {

std::string ErrorOf(const auto& Read) {
  try {
    (void)Read();
  } catch (const EListError& E) {
    return E.what();
  }
  return "no error";
}

std::string RandomLine(std::mt19937& Random) {
  static const std::vector<std::string> Parts = {"455000", "-91", "\"", "\"\"", ",", ",,", "\"W5\"", "a\"b",
                                                 "\x95\xC7", " ", "1.5", "", "\"12345678\"", "\"-91\"", "\"7\"", "abcdefghij", "123456789", "1234567890", "-0", "+5", "$1F", "00000000042"};
  std::string Line;
  const std::size_t Count = Random() % 40;
  for (std::size_t I = 0; I < Count; ++I)
    Line += Parts[Random() % Parts.size()];
  return Line;
}

TEST(FieldLine, ReadsEveryLineAsTheListOfItsUnquotedTextDoes) {
  std::mt19937 Random(1215);
  TFieldLine Line;
  TStringList List;
  for (int Round = 0; Round < 5000; ++Round) {
    const std::string Text = RandomLine(Random);
    std::string Clean = Text;
    TDrawing::ReplaceAll(Clean, "\"", "");
    TDrawing::SplitFields(Clean, ',', List);
    Line.Assign(Text); // the buffers of the previous line are reused
    ASSERT_EQ(Line.Count(), List.Count()) << Text;
    for (std::int32_t I = 0; I < List.Count(); ++I)
      ASSERT_EQ(Line[I], List[I]) << "item " << I << " of " << Text;
    // Again, each whole number taken where it is found when it can be: StrToInt's value.
    Line.Assign(Text);
    for (std::int32_t I = 0; I < List.Count(); ++I) {
      std::int32_t Value = 0;
      if (I > 0 && Random() % 2 && Line.ShortDecimalAt(I, Value))
        ASSERT_EQ(Value, StrToInt(List[I])) << "item " << I << " as a number, of " << Text;
      else
        ASSERT_EQ(Line[I], List[I]) << "item " << I << " again, of " << Text;
    }
    for (int K = 0; K < 8 && List.Count() > 0; ++K) {
      const auto I = static_cast<std::int32_t>(Random() % static_cast<unsigned>(List.Count()));
      ASSERT_EQ(Line[I], List[I]) << "item " << I << " at random, of " << Text;
    }
    for (const std::int32_t I : {-1, List.Count(), List.Count() + 5})
      ASSERT_EQ(ErrorOf([&] { return Line[I]; }), ErrorOf([&] { return List[I]; })) << I << " of " << Text;
  }
}

TEST(FieldLine, ItemsAreUnquotedAndCountedAsTheLayoutMeansThem) {
  TFieldLine Line;
  Line.Assign("\"100\",2\"0\"0,,\"a\"\"b\",");
  EXPECT_EQ(Line.Count(), 8); // "100,200,,ab,": the bytes after the first comma
  EXPECT_EQ(Line[0], "100");
  EXPECT_EQ(Line[1], "200");
  EXPECT_EQ(Line[2], "");
  EXPECT_EQ(Line[3], "ab");
  EXPECT_EQ(Line[4], "");
  EXPECT_EQ(Line[7], "");
  Line.Assign("no comma at all");
  EXPECT_EQ(Line.Count(), 0);
  EXPECT_EQ(ErrorOf([&] { return Line[0]; }), "リストのインデックスが範囲を超えています (0)");
}

} // namespace
