// The drawing model and what the golden dumps cannot show: start state, floor clearing,
// colour tallies, the files left open, the row CurBuza names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Slurp.h"
#include "DrawingJson.h"
#include "Errors.h"
#include "Drawing.h"

namespace fs = std::filesystem;

namespace {

using madorin::test::slurp;

const std::string NotADrawing = "家屋図面(木造)ではありません!";

fs::path Golden(const std::string& Case, const std::string& File) {
  return fs::path(MADORIN_TEST_DATA) / "golden" / Case / File;
}

std::size_t OpenFileCount() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// A drawing with something on every floor and in every member list.
TDrawing Filled() {
  TDrawing D;
  D.Load(Golden("full-variant", "house.mzd").string());
  return D;
}

TEST(Drawing, NewDrawingStartState) {
  const TDrawing D;
  EXPECT_EQ(D.Dim1, 10);
  EXPECT_EQ(D.Dim2, 10);
  EXPECT_EQ(D.Ratio, 0.9);
  EXPECT_EQ(D.Base, 50.0);
  EXPECT_EQ(D.HdrNum1, 45.0); // exactly
  EXPECT_EQ(D.HdrNum2, 45.0);
  for (std::int32_t V : {D.HdrInt1, D.HdrInt2, D.HdrInt3, D.HdrInt4, D.HdrInt5, D.HdrInt6})
    EXPECT_EQ(V, 10);
  EXPECT_EQ(D.Floor, 1);
  EXPECT_EQ(D.CurBuza.Get(), nullptr);
  for (std::size_t I = 0; I < 6; ++I) {
    EXPECT_EQ(D.ColorCounts[I], 0);
    EXPECT_TRUE(D.Titles[I].empty());
  }
  const auto J = DrawingToJson(D);
  for (const char* List : {"Lines1F", "Lines2F", "Lines3F", "SubLines1F", "Rects1F", "Rects2F",
                           "Rects3F", "Buzas1", "Buzas2", "Buzas3", "ShortBuzas1", "ShortBuzas2",
                           "ShortBuzas3"})
    EXPECT_TRUE(J[List].empty()) << List;
}

TEST(Drawing, ClearFloorEmptiesOnlyTheSelectedFloor) {
  struct {
    std::int32_t Floor;
    std::vector<const char*> Emptied;
  } const Cases[] = {
      {1, {"Lines1F", "SubLines1F", "Rects1F"}},
      {2, {"Lines2F", "Rects2F"}},
      {3, {"Lines3F", "Rects3F"}},
      {0, {}},
      {4, {}},
      {-1, {}},
  };
  for (const auto& C : Cases) {
    TDrawing D = Filled();
    D.Lines3F.push_back(TLine{});
    D.Rects3F.push_back(TColorRect{});
    const auto Before = DrawingToJson(D);
    D.Floor = C.Floor;
    D.ClearFloor();
    auto Expected = Before;
    Expected["Floor"] = C.Floor;
    for (const char* List : C.Emptied) {
      EXPECT_FALSE(Before[List].empty()) << List; // the fixture has something to clear
      Expected[List] = nlohmann::ordered_json::array();
    }
    EXPECT_EQ(DrawingToJson(D), Expected) << "Floor " << C.Floor;
  }
}

TEST(Drawing, FreeingEmptyListsDoesNothing) {
  std::vector<TLine> Lines;
  std::vector<TColorRect> Rects;
  TDrawing::FreeLines(Lines);
  TDrawing::FreeRects(Rects);
  EXPECT_TRUE(Lines.empty());
  EXPECT_TRUE(Rects.empty());
}

TEST(Drawing, CountColorMatchesAllThirtyTwoBits) {
  struct {
    std::uint32_t Color;
    int Tally; // 1..6, 0 for none
  } const Cases[] = {
      {0x000000FF, 1}, {0x00FF0000, 2}, {0x00008000, 3},
      {0x00000080, 4}, {0x00800000, 5}, {0x00008080, 6},
      {0x010000FF, 0}, {0xFF0000FF, 0}, {0x000000FE, 0},
      {0x00FF0001, 0}, {0x00000000, 0}, {0xFFFFFFFF, 0},
  };
  for (const auto& C : Cases) {
    TDrawing D;
    TColorRect Rect;
    Rect.Color = static_cast<TColor>(C.Color);
    D.CountColor(Rect);
    for (int T = 1; T <= 6; ++T)
      EXPECT_EQ(D.ColorCounts[static_cast<std::size_t>(T - 1)], T == C.Tally ? 1 : 0)
          << std::hex << C.Color << " tally " << T;
  }
}

TEST(Drawing, AllEmptyFilesHaveTheirLineCounts) {
  for (const auto& [Case, Lines] : {std::pair{"all-empty-full", 53}, std::pair{"all-empty-short", 40}}) {
    const std::string Bytes = slurp(Golden(Case, "empty.mzd"));
    EXPECT_EQ(std::count(Bytes.begin(), Bytes.end(), '\n'), Lines) << Case;
  }
}

TEST(Drawing, RefusedFirstLines) {
  const std::string Refused[] = {
      "$headerpas \n", "$HEADERPAS\n", "", "\n$headerpas\n", "$headerpa\n",
      "$heder\n", "\"$heder\" \n", "\xEF\xBB\xBF$headerpas\n",
  };
  for (const std::string& Bytes : Refused) {
    TDrawing D = Filled();
    auto Expected = DrawingToJson(D);
    for (const char* List : {"Lines1F", "SubLines1F", "Rects1F", "Lines2F", "Rects2F", "Lines3F", "Rects3F"})
      Expected[List] = nlohmann::ordered_json::array();
    Expected["Floor"] = 3;
    const TLoadResult R = D.Load(madorin::LoadSource::bytes(Bytes));
    EXPECT_EQ(R.Refusal, NotADrawing) << Bytes;
    EXPECT_EQ(R.code, madorin::ErrorCode::NotADrawing) << Bytes;
    EXPECT_EQ(DrawingToJson(D), Expected) << Bytes;
  }
}

TEST(Drawing, BothLineEndsAndAnEndMarkAfterTheLastLineLoadAlike) {
  const std::string Crlf = slurp(Golden("full-variant", "house.mzd"));
  std::string Lf;
  std::copy_if(Crlf.begin(), Crlf.end(), std::back_inserter(Lf), [](char C) { return C != '\r'; });
  TDrawing A, B, C;
  const std::string Marked = Crlf + "\x1A";
  A.Load(madorin::LoadSource::bytes(Crlf));
  B.Load(madorin::LoadSource::bytes(Lf));
  C.Load(madorin::LoadSource::bytes(Marked));
  EXPECT_EQ(DrawingToJson(A), DrawingToJson(B));
  EXPECT_EQ(DrawingToJson(A), DrawingToJson(C));
  EXPECT_EQ(DrawingToJson(A)["Lines2F"].size(), 3u);
}

TEST(Drawing, TheFileIsClosedOnEveryPath) {
  const std::string Cases[] = {
      Golden("full-variant", "house.mzd").string(),                       // completed
      Golden("refused-then-loaded", "caps.mzd").string(),                 // refused
      Golden("failing-value-in-floor-2", "fail.mzd").string(),            // error
      Golden("real-overflow", "big.mzd").string(),                        // error
      (fs::path(MADORIN_TEST_DATA) / "golden").string(),                  // a folder
  };
  for (const std::string& File : Cases) {
    const std::size_t Before = OpenFileCount();
    TDrawing D;
    D.Load(File);
    EXPECT_EQ(OpenFileCount(), Before) << File;
  }
}

TEST(Drawing, CurBuzaNamesTheLastCompletedRow) {
  TDrawing D;
  D.Load(Golden("full-variant", "house.mzd").string());
  ASSERT_NE(D.CurBuza.Get(), nullptr);
  EXPECT_EQ(D.CurBuza.Get(), &D.ShortBuzas3.back());

  // A row that fails half-way is no row: CurBuza keeps naming the one before.
  const std::string Bytes = slurp(Golden("ends-after-header-short", "header.mzd")) +
                            "l\n-1\nl\n-1\nl\n-1\ns\n-1\n"  // line sections
                            "k\n-1\nk\n-1\nk\n-1\n"          // skipped sections
                            "m\n1\na\nb\nc\n1\n2\n3\n4\n"   // two member rows, the second
                            "d\ne\nf\n1,5\n";               // failing at its first real
  TDrawing E;
  EXPECT_EQ(E.Load(madorin::LoadSource::bytes(Bytes)).code, madorin::ErrorCode::NotANumber);
  ASSERT_EQ(E.Buzas1.size(), 1u);
  EXPECT_EQ(E.CurBuza.Get(), &E.Buzas1[0]);
}

// The window loads into a copy and keeps it: a copy's CurBuza names the copy's own row, also
// after the original is gone, whether it was copied or moved.
TEST(Drawing, ACopyNamesItsOwnRow) {
  auto Original = std::make_unique<TDrawing>(Filled());
  ASSERT_NE(Original->CurBuza.Get(), nullptr);
  TDrawing Copied(*Original);
  TDrawing Assigned;
  Assigned = *Original;
  TDrawing Moved(std::move(*std::make_unique<TDrawing>(*Original)));
  Original.reset();
  for (const TDrawing* D : {&Copied, &Assigned, &Moved}) {
    const std::vector<Buza>* const Lists[] = {&D->Buzas1, &D->Buzas2, &D->Buzas3,
                                              &D->ShortBuzas1, &D->ShortBuzas2, &D->ShortBuzas3};
    bool Own = false;
    for (const auto* List : Lists)
      Own = Own || (D->CurBuza.List == List && D->CurBuza.Index + 1 == List->size());
    EXPECT_TRUE(Own);
  }
}

TEST(Drawing, AHugeCountReservesOnlyWhatTheFileCanHold) {
  const std::string Bytes = slurp(Golden("huge-count-past-eof", "huge.mzd"));
  TDrawing D;
  D.Load(madorin::LoadSource::bytes(Bytes));
  EXPECT_EQ(D.Lines1F.size(), 2u);
  EXPECT_LE(D.Lines1F.capacity(), Bytes.size());
}

// Notes of up to seven bytes live in the record, longer ones in an allocation: every length
// around that border survives copies, moves and assignment from its own text.
TEST(CompactText, KeepsEveryLengthThroughCopiesAndMoves) {
  for (std::size_t Length = 0; Length <= 17; ++Length) {
    std::string Text;
    for (std::size_t I = 0; I < Length; ++I)
      Text += static_cast<char>(I % 2 ? 0x82 : I); // a NUL and bytes of both halves
    TCompactText A(Text);
    EXPECT_EQ(A.View(), Text) << Length;
    EXPECT_EQ(A.Empty(), Length == 0);
    TCompactText B = A;
    TCompactText C = std::move(A);
    EXPECT_EQ(B.View(), Text);
    EXPECT_EQ(C.View(), Text);
    EXPECT_TRUE(A.Empty()); // NOLINT(bugprone-use-after-move): a moved-from text is empty
    C = C.View().substr(Length / 2); // from its own bytes
    EXPECT_EQ(C.View(), Text.substr(Length / 2));
    B = std::move(C);
    EXPECT_EQ(B.View(), Text.substr(Length / 2));
    const TCompactText& Itself = B;
    B = Itself;
    EXPECT_EQ(B, TCompactText(Text.substr(Length / 2)));
  }
  EXPECT_EQ(sizeof(TCompactText), 8u);
}

} // namespace

namespace {

TEST(DumpJson, TextsInUtf8IntegersSignedRealsRoundTrip) {
  TDrawing D;
  D.Titles[0] = "\x96\xd8\x91\xa2";                 // 木造
  TLine Line;
  Line.Color = static_cast<TColor>(0xFFFFFFFFu);
  Line.Note = std::string_view("a\x82");            // a lead byte without its trail byte
  D.Lines1F.push_back(Line);
  D.HdrNum1 = 1.0 / 3.0;
  D.HdrNum2 = 0.1;
  const auto J = nlohmann::json::parse(DrawingToJson(D).dump());
  EXPECT_EQ(J["Titles"][0], "木造");
  EXPECT_EQ(J["Lines1F"][0]["Note"], "a\xEF\xBF\xBD");
  EXPECT_EQ(J["Lines1F"][0]["Color"], -1);
  EXPECT_EQ(J["HdrNum1"].get<double>(), 1.0 / 3.0);
  EXPECT_EQ(DrawingToJson(D)["HdrNum2"].dump(), "0.1");
}

} // namespace
