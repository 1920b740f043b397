// Finding a text in a drawing: the folding of case and width, where matches are found and in
// which order, the rows of the last load alone, and the two outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Cp932.h"
#include "DrawingSearch.h"
#include "MemberFixture.h"
#include "TextFold.h"

using namespace madorin;
using madorin::test::DrawingText;
using madorin::test::drawingText;

namespace {

struct FoldCase {
  const char* typed;
  const char* stored;
};

// Each pair folds to the same bytes.
TEST(TextFold, CaseAndWidthFoldAlike) {
  const FoldCase cases[] = {
      {"ｶﾅ", "カナ"},
      {"ＡＢ", "ab"},
      {"AB", "ａｂ"},
      {"ｶﾞ", "ガ"},
      {"ﾊﾟﾊﾞ", "パバ"},
      {"ｳﾞｨ", "ヴィ"},
      {"ｶﾞﾗｽ戸", "ガラス戸"},
      {"１２３", "123"},
      {"Ｗ１２", "w12"},
      {"ﾃﾞｽｸＡ－１", "デスクa-1"},
      {"ｰ｢｣､｡･", "ー「」、。・"},
      {"ΑΒΓ", "αβγ"},
      {"ДОМЁ", "домё"},
      {"Ⅲ", "ⅲ"},
      {"木造　2階", "木造 2階"},
      {"～", "〜"},
      {"－", "−"},
      {"￥１００", "¥100"},
      {"かﾞ", "が"},
      {"階段", "階段"},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " / " + c.stored);
    EXPECT_EQ(foldedText(c.typed), foldedText(c.stored));
  }
}

// What stays apart: kana of another kind or another sound, and marks that join nothing.
TEST(TextFold, DistinctTextsStayApart) {
  const FoldCase cases[] = {
      {"ｶ", "か"}, {"ｶﾞ", "カ"}, {"ﾊﾟ", "バ"}, {"ｱﾞ", "ア"}, {"1", "l"}, {"ﾞ", ""},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " / " + c.stored);
    EXPECT_NE(foldedText(c.typed), foldedText(c.stored));
  }
  EXPECT_EQ(foldedText("ｱﾞ"), "ア゛"); // no voiced ア: the mark stands alone
  EXPECT_EQ(foldedText("ﾟA"), "゜a");
}

TEST(TextFold, BrokenUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(foldedText("a\xFF" "B"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(foldedText("\xE3\x81"), "\xEF\xBF\xBD\xEF\xBF\xBD"); // cut short
  EXPECT_EQ(foldedText("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD"); // overlong
  EXPECT_EQ(foldedText("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"); // a surrogate
  EXPECT_EQ(foldedText("\xF0\x9F\x8F\xA0"), "\xF0\x9F\x8F\xA0"); // four bytes, kept
}

// Every character code page 932 holds, alone and before a half-width voiced mark: the folded
// form folds to itself, and holds no upper-case or full-width ASCII and no half-width kana.
TEST(TextFold, EveryCodePage932CharacterFoldsOnceForAll) {
  std::vector<std::string> characters;
  for (int lead = 0x20; lead < 0x100; ++lead) {
    if ((lead >= 0x81 && lead <= 0x9F) || lead >= 0xE0) {
      for (int trail = 0x40; trail <= 0xFC; ++trail)
        characters.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    } else if (lead != 0x7F) {
      characters.push_back({static_cast<char>(lead)});
    }
  }
  std::size_t checked = 0;
  for (const std::string& cp932 : characters) {
    const std::string text = cp932ToUtf8(cp932);
    if (text.find("\xEF\xBF\xBD") != std::string::npos)
      continue; // no character
    for (const std::string& typed : {text, text + "ﾞ", text + "ﾟ"}) {
      const std::string folded = foldedText(typed);
      SCOPED_TRACE(typed + " -> " + folded);
      EXPECT_EQ(foldedText(folded), folded);
      EXPECT_EQ(std::count_if(folded.begin(), folded.end(), [](char c) { return c >= 'A' && c <= 'Z'; }), 0);
      // U+FF01 to U+FF9F are EF BC 81 to EF BE 9F in UTF-8, U+FFE0 to U+FFE6 EF BF A0 to A6.
      for (std::size_t i = folded.find('\xEF'); i != std::string::npos; i = folded.find('\xEF', i + 1)) {
        const auto second = static_cast<unsigned char>(folded[i + 1]);
        const auto third = static_cast<unsigned char>(folded[i + 2]);
        EXPECT_TRUE(second < 0xBC || (second == 0xBF && (third < 0xA0 || third > 0xA6))) << i;
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, 7000u);
}

Drawing loaded(const std::string& bytes) {
  Drawing drawing;
  const LoadResult result = drawing.load(LoadSource::bytes(bytes));
  EXPECT_TRUE(result.ok() && result.complete) << result.error;
  return drawing;
}

struct Found {
  std::string list;
  std::size_t index;
  std::string field;
  std::string text;
  bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& f) {
  return out << f.list << ' ' << f.index << ' ' << f.field << ' ' << f.text;
}

std::vector<Found> found(const DrawingSearchIndex& index, const std::string& text) {
  std::vector<Found> out;
  for (const SearchMatch& m : index.find(text))
    out.push_back({searchListName(m.list), m.index, searchFieldName(m.field), std::string(m.text)});
  return out;
}

// Something to find in every kind of field, in half and full width.
DrawingText everyField() {
  DrawingText d;
  d.notes1 = {"", "W12", "階段", "ｶﾞﾗｽ戸"};
  d.notes2 = {"w120 階段下", "W1"};
  d.notes3 = {"Ｗ１２"};
  d.titles = {"平面図", "", "階段 詳細"};
  d.buzas[0] = {{"階段板", "杉", "30x240", "1.0", "2", "3.5", "1"},
                {"柱", "ｶｲﾀﾞﾝ柱", "杉", "3.0", "4", "0", "2"}};
  d.buzas[2] = {{"梁", "米松", "ガラス", "4.0", "1", "0", "1"}};
  d.shortBuzas[1] = {{"", "階段", "", "1.5", "", "", "1"}};
  return d;
}

TEST(DrawingSearch, FindsNotesTitlesAndMembersInFileOrder) {
  const Drawing drawing = loaded(drawingText(everyField()));
  const DrawingSearchIndex index(drawing);
  EXPECT_EQ(found(index, "階段"), (std::vector<Found>{
                                      {"Lines1F", 2, "Note", "階段"},
                                      {"Lines2F", 0, "Note", "w120 階段下"},
                                      {"Titles", 2, "Title", "階段 詳細"},
                                      {"Buzas1", 0, "Str1", "階段板"},
                                      {"ShortBuzas2", 0, "Str2", "階段"},
                                  }));
  EXPECT_EQ(found(index, "ｗ12"), (std::vector<Found>{
                                      {"Lines1F", 1, "Note", "W12"},
                                      {"Lines2F", 0, "Note", "w120 階段下"},
                                      {"Lines3F", 0, "Note", "Ｗ１２"},
                                  }));
  // Half-width kana in the file and in the question.
  EXPECT_EQ(found(index, "がらす"), std::vector<Found>{});
  EXPECT_EQ(found(index, "ガラス"), (std::vector<Found>{
                                      {"Lines1F", 3, "Note", "ｶﾞﾗｽ戸"},
                                      {"Buzas3", 0, "Str3", "ガラス"},
                                  }));
  // Kana find kana, not the kanji they read as.
  EXPECT_EQ(found(index, "ｶｲﾀﾞﾝ"), (std::vector<Found>{{"Buzas1", 1, "Str2", "ｶｲﾀﾞﾝ柱"}}));
  EXPECT_EQ(found(index, "カイダン"), (std::vector<Found>{{"Buzas1", 1, "Str2", "ｶｲﾀﾞﾝ柱"}}));
  EXPECT_EQ(found(index, "x240"), (std::vector<Found>{{"Buzas1", 0, "Str3", "30x240"}}));
}

// A field that holds the text twice is one match; a text spread over two fields is none.
TEST(DrawingSearch, EachFieldOnceAndNoMatchAcrossFields) {
  DrawingText d;
  d.notes1 = {"abab", "ab", "cd"};
  d.titles = {"xy", "z"};
  const Drawing drawing = loaded(drawingText(d));
  const DrawingSearchIndex index(drawing);
  EXPECT_EQ(found(index, "ab"), (std::vector<Found>{{"Lines1F", 0, "Note", "abab"},
                                                    {"Lines1F", 1, "Note", "ab"}}));
  EXPECT_TRUE(found(index, "bc").empty());
  EXPECT_TRUE(found(index, "yz").empty());
  EXPECT_TRUE(found(index, "").empty());
  EXPECT_TRUE(found(index, "abc").empty());
  EXPECT_EQ(index.size(), 5u);
}

// The drawing keeps member rows of earlier loads; the index of the last load's rows counts
// them from that load's first row, as its member tables do.
TEST(DrawingSearch, MemberRowsOfTheLastLoadOnly) {
  DrawingText first;
  first.buzas[0] = {{"旧部材", "", "", "1", "1", "1", "1"}, {"旧部材2", "", "", "1", "1", "1", "2"}};
  DrawingText second;
  second.buzas[0] = {{"新部材", "", "", "1", "1", "1", "1"}};
  Drawing drawing;
  drawing.load(LoadSource::bytes(drawingText(first)));
  const std::string secondBytes = drawingText(second);
  LoadStart start;
  loadMarkingStart(drawing, LoadSource::bytes(secondBytes), start);
  ASSERT_EQ(drawing.Buzas1.size(), 3u);

  EXPECT_EQ(found(DrawingSearchIndex(drawing, start), "部材"),
            (std::vector<Found>{{"Buzas1", 0, "Str1", "新部材"}}));
  EXPECT_EQ(found(DrawingSearchIndex(drawing), "部材"),
            (std::vector<Found>{{"Buzas1", 0, "Str1", "旧部材"},
                                {"Buzas1", 1, "Str1", "旧部材2"},
                                {"Buzas1", 2, "Str1", "新部材"}}));
}

TEST(DrawingSearch, CommaLayoutNotesAndMembers) {
  Drawing drawing;
  ASSERT_TRUE(drawing.load((std::filesystem::path(MADORIN_EXAMPLES) / "house-comma.mzd").string()).ok());
  const DrawingSearchIndex index(drawing);
  EXPECT_EQ(found(index, "外壁").size(), 4u);
  EXPECT_EQ(found(index, "ﾋﾉｷ"), (std::vector<Found>{{"Buzas1", 0, "Str2", "ヒノキ"}}));
  EXPECT_EQ(found(index, "105角").size(), 2u);
}

TEST(DrawingSearch, JsonAndTextOutputs) {
  DrawingText d;
  d.notes1 = {"W12", "\"引用\" W12"};
  d.titles = {"W12 図"};
  const Drawing drawing = loaded(drawingText(d));
  const DrawingSearchIndex index(drawing);
  const std::vector<SearchMatch> matches = index.find("w12");
  EXPECT_EQ(searchMatchesJson(matches).dump(),
            R"([{"list":"Lines1F","index":0,"field":"Note","text":"W12"},)"
            R"({"list":"Lines1F","index":1,"field":"Note","text":"\"引用\" W12"},)"
            R"({"list":"Titles","index":0,"field":"Title","text":"W12 図"}])");
  EXPECT_EQ(searchMatchesText(matches),
            "Lines1F 0 Note: W12\nLines1F 1 Note: \"引用\" W12\nTitles 0 Title: W12 図\n");
  EXPECT_EQ(searchMatchesJson({}).dump(), "[]");
}

// Bytes that are no code page 932 character are found as U+FFFD, as --dump-json shows them.
TEST(DrawingSearch, UndecodableBytesAreShownAsDumpShowsThem) {
  DrawingText d;
  d.notes1 = {"ok"};
  std::string bytes = drawingText(d);
  const std::string note = "ok\r\n";
  bytes.replace(bytes.find(note), note.size(), "o\x81\r\n");
  const Drawing drawing = loaded(bytes);
  EXPECT_EQ(found(DrawingSearchIndex(drawing), "o"),
            (std::vector<Found>{{"Lines1F", 0, "Note", "o\xEF\xBF\xBD"}}));
}

// Enter and F3 after the last match go to the first, their Shift forms before the first to
// the last; a new search keeps the place while it is still among the matches.
TEST(FindPosition, NextAndPreviousWrapAround) {
  FindPosition position;
  EXPECT_EQ(position.counterText(), "0 / 0");
  position.next();
  position.previous();
  EXPECT_EQ(position.counterText(), "0 / 0");

  position.setCount(3);
  EXPECT_EQ(position.counterText(), "1 / 3");
  position.previous();
  EXPECT_EQ(position.counterText(), "3 / 3");
  position.next();
  EXPECT_EQ(position.counterText(), "1 / 3");
  position.next();
  position.next();
  EXPECT_EQ(position.current(), 2u);
  position.next();
  EXPECT_EQ(position.current(), 0u);

  position.setCount(17, 2);
  EXPECT_EQ(position.counterText(), "3 / 17");
  position.setCount(2, 5);
  EXPECT_EQ(position.counterText(), "1 / 2");
  position.setCount(0, 1);
  EXPECT_TRUE(position.empty());
  EXPECT_EQ(position.counterText(), "0 / 0");
}

} // namespace
