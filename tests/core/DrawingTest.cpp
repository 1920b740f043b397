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

using namespace madorin;

namespace fs = std::filesystem;

namespace {

using madorin::test::slurp;

// Compared whole with the refusal a load returns, so any change to the message, down to its last
// mark, has to be made here too.
const std::string NotADrawing = "家屋図面(木造)ではありません!";

fs::path golden(const std::string& testCase, const std::string& file) {
  return fs::path(MADORIN_TEST_DATA) / "golden" / testCase / file;
}

// Lists this process's open descriptors, which needs a Linux /proc. The descriptor the listing
// itself uses is counted on each call, so only the difference between two counts means anything.
std::size_t openFileCount() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// A drawing with something on every floor and in every member list.
Drawing filled() {
  Drawing d;
  // The load result is dropped here, so a missing fixture shows up only in the callers' own
  // checks.
  d.load(golden("full-variant", "house.mzd").string());
  return d;
}

TEST(Drawing, NewDrawingStartState) {
  const Drawing d;
  EXPECT_EQ(d.Dim1, 10);
  EXPECT_EQ(d.Dim2, 10);
  // EXPECT_EQ on doubles allows no tolerance: a start value that is off in its last bit fails.
  EXPECT_EQ(d.Ratio, 0.9);
  EXPECT_EQ(d.Base, 50.0);
  EXPECT_EQ(d.HdrNum1, 45.0); // exactly
  EXPECT_EQ(d.HdrNum2, 45.0);
  for (std::int32_t v : {d.HdrInt1, d.HdrInt2, d.HdrInt3, d.HdrInt4, d.HdrInt5, d.HdrInt6})
    EXPECT_EQ(v, 10);
  EXPECT_EQ(d.Floor, 1);
  EXPECT_EQ(d.CurBuza.get(), nullptr);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(d.ColorCounts[i], 0);
    EXPECT_TRUE(d.Titles[i].empty());
  }
  const auto j = drawingToJson(d);
  // On a const JSON object, operator[] with an absent key is undefined behaviour, so each name
  // here must be a key that drawingToJson writes.
  for (const char* list : {"Lines1F", "Lines2F", "Lines3F", "SubLines1F", "Rects1F", "Rects2F",
                           "Rects3F", "Buzas1", "Buzas2", "Buzas3", "ShortBuzas1", "ShortBuzas2",
                           "ShortBuzas3"})
    EXPECT_TRUE(j[list].empty()) << list;
}

// Compares the whole dump before and after, so a change to any other dumped list or header value
// fails as well. Floor numbers outside 1 to 3 must empty nothing.
TEST(Drawing, ClearFloorEmptiesOnlyTheSelectedFloor) {
  struct {
    std::int32_t Floor;
    std::vector<const char*> emptied;
  } const cases[] = {
      {1, {"Lines1F", "SubLines1F", "Rects1F"}},
      {2, {"Lines2F", "Rects2F"}},
      {3, {"Lines3F", "Rects3F"}},
      {0, {}},
      {4, {}},
      {-1, {}},
  };
  for (const auto& c : cases) {
    Drawing d = filled();
    // One record in each floor 3 list makes sure there is something to clear. Both go in before
    // the snapshot, or the untouched floors would seem to differ.
    d.Lines3F.push_back(Line{});
    d.Rects3F.push_back(ColorRect{});
    const auto before = drawingToJson(d);
    d.Floor = c.Floor;
    d.clearFloor();
    auto expected = before;
    // The floor number is part of the dump, so the expected dump has to take it over.
    expected["Floor"] = c.Floor;
    for (const char* list : c.emptied) {
      EXPECT_FALSE(before[list].empty()) << list; // the fixture has something to clear
      expected[list] = nlohmann::ordered_json::array();
    }
    EXPECT_EQ(drawingToJson(d), expected) << "Floor " << c.Floor;
  }
}

TEST(Drawing, FreeingEmptyListsDoesNothing) {
  std::vector<Line> lines;
  std::vector<ColorRect> rects;
  Drawing::freeLines(lines);
  Drawing::freeRects(rects);
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(rects.empty());
}

// Near misses prove that no bits are masked off: 0x010000FF differs from 0x000000FF only in its
// top byte, 0x00FF0001 from 0x00FF0000 only in its lowest bit, and neither is tallied.
TEST(Drawing, CountColorMatchesAllThirtyTwoBits) {
  struct {
    std::uint32_t Color;
    int tally; // 1..6, 0 for none
  } const cases[] = {
      {0x000000FF, 1}, {0x00FF0000, 2}, {0x00008000, 3},
      {0x00000080, 4}, {0x00800000, 5}, {0x00008080, 6},
      {0x010000FF, 0}, {0xFF0000FF, 0}, {0x000000FE, 0},
      {0x00FF0001, 0}, {0x00000000, 0}, {0xFFFFFFFF, 0},
  };
  for (const auto& c : cases) {
    // A new drawing for each case starts all six tallies at 0, so the one expected is exactly 1.
    Drawing d;
    ColorRect rect;
    rect.Color = static_cast<ColorCode>(c.Color);
    d.countColor(rect);
    // Tally t sits at ColorCounts[t - 1]. For tally 0 no t matches, so all six must still be 0.
    for (int t = 1; t <= 6; ++t)
      EXPECT_EQ(d.ColorCounts[static_cast<std::size_t>(t - 1)], t == c.tally ? 1 : 0)
          << std::hex << c.Color << " tally " << t;
  }
}

TEST(Drawing, AllEmptyFilesHaveTheirLineCounts) {
  for (const auto& [testCase, lines] : {std::pair{"all-empty-full", 53}, std::pair{"all-empty-short", 40}}) {
    const std::string bytes = slurp(golden(testCase, "empty.mzd"));
    // Counts line feeds in the fixture itself; text after the last one would not be counted.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), lines) << testCase;
  }
}

// A refused load still changes the drawing: the line and rectangle lists of all three floors are
// emptied and Floor ends at 3, while members, titles and the other dumped values keep what the
// earlier load gave them.
TEST(Drawing, RefusedFirstLines) {
  const std::string refused[] = {
      "$headerpas \n", "$HEADERPAS\n", "", "\n$headerpas\n", "$headerpa\n",
      "$heder\n", "\"$heder\" \n", "\xEF\xBB\xBF$headerpas\n",
  };
  for (const std::string& bytes : refused) {
    Drawing d = filled();
    auto expected = drawingToJson(d);
    for (const char* list : {"Lines1F", "SubLines1F", "Rects1F", "Lines2F", "Rects2F", "Lines3F", "Rects3F"})
      expected[list] = nlohmann::ordered_json::array();
    expected["Floor"] = 3;
    const LoadResult r = d.load(madorin::LoadSource::bytes(bytes));
    EXPECT_EQ(r.refusal, NotADrawing) << bytes;
    EXPECT_EQ(r.code, madorin::ErrorCode::NotADrawing) << bytes;
    EXPECT_EQ(drawingToJson(d), expected) << bytes;
  }
}

TEST(Drawing, BothLineEndsAndAnEndMarkAfterTheLastLineLoadAlike) {
  const std::string crlf = slurp(golden("full-variant", "house.mzd"));
  std::string lf;
  std::copy_if(crlf.begin(), crlf.end(), std::back_inserter(lf), [](char c) { return c != '\r'; });
  Drawing a, b, c;
  const std::string marked = crlf + "\x1A";
  a.load(madorin::LoadSource::bytes(crlf));
  b.load(madorin::LoadSource::bytes(lf));
  c.load(madorin::LoadSource::bytes(marked));
  EXPECT_EQ(drawingToJson(a), drawingToJson(b));
  EXPECT_EQ(drawingToJson(a), drawingToJson(c));
  // Three loads that all failed alike would also compare equal; the three lines on floor 2 rule
  // that out.
  EXPECT_EQ(drawingToJson(a)["Lines2F"].size(), 3u);
}

TEST(Drawing, TheFileIsClosedOnEveryPath) {
  const std::string cases[] = {
      golden("full-variant", "house.mzd").string(),                       // completed
      golden("refused-then-loaded", "caps.mzd").string(),                 // refused
      golden("failing-value-in-floor-2", "fail.mzd").string(),            // error
      golden("real-overflow", "big.mzd").string(),                        // error
      (fs::path(MADORIN_TEST_DATA) / "golden").string(),                  // a folder
  };
  for (const std::string& file : cases) {
    const std::size_t before = openFileCount();
    Drawing d;
    d.load(file);
    // Counted while the drawing is still alive, so the load itself must have closed the file, not
    // the destructor.
    EXPECT_EQ(openFileCount(), before) << file;
  }
}

TEST(Drawing, CurBuzaNamesTheLastCompletedRow) {
  Drawing d;
  d.load(golden("full-variant", "house.mzd").string());
  ASSERT_NE(d.CurBuza.get(), nullptr);
  EXPECT_EQ(d.CurBuza.get(), &d.ShortBuzas3.back());

  // A row that fails half-way is no row: CurBuza keeps naming the one before.
  const std::string bytes = slurp(golden("ends-after-header-short", "header.mzd")) +
                            "l\n-1\nl\n-1\nl\n-1\ns\n-1\n"  // line sections
                            "k\n-1\nk\n-1\nk\n-1\n"          // skipped sections
                            "m\n1\na\nb\nc\n1\n2\n3\n4\n"   // two member rows, the second
                            "d\ne\nf\n1,5\n";               // failing at its first real
  // A section's number is its last index: -1 stands for no rows, 1 for two. The first row is three
  // texts and four numbers; the second stops at "1,5", where the comma makes it no number, so only
  // row 0 is stored.
  Drawing e;
  EXPECT_EQ(e.load(madorin::LoadSource::bytes(bytes)).code, madorin::ErrorCode::NotANumber);
  ASSERT_EQ(e.Buzas1.size(), 1u);
  EXPECT_EQ(e.CurBuza.get(), &e.Buzas1[0]);
}

// The window loads into a copy and keeps it: a copy's CurBuza names the copy's own row, also
// after the original is gone, whether it was copied or moved.
TEST(Drawing, ACopyNamesItsOwnRow) {
  // CurBuza holds a list's address and an index. Copied member by member, it would still point
  // into the source drawing and dangle once that is gone.
  auto original = std::make_unique<Drawing>(filled());
  ASSERT_NE(original->CurBuza.get(), nullptr);
  Drawing copied(*original);
  Drawing assigned;
  assigned = *original;
  // The source of the move is a temporary that is destroyed at the end of this statement.
  Drawing moved(std::move(*std::make_unique<Drawing>(*original)));
  original.reset();
  for (const Drawing* d : {&copied, &assigned, &moved}) {
    const std::vector<Buza>* const lists[] = {&d->Buzas1, &d->Buzas2, &d->Buzas3,
                                              &d->ShortBuzas1, &d->ShortBuzas2, &d->ShortBuzas3};
    bool own = false;
    // Only addresses and indexes are compared, without following CurBuza, so a wrong one fails the
    // test instead of reading freed memory.
    for (const auto* list : lists)
      own = own || (d->CurBuza.list == list && d->CurBuza.index + 1 == list->size());
    EXPECT_TRUE(own);
  }
}

TEST(Drawing, AHugeCountReservesOnlyWhatTheFileCanHold) {
  const std::string bytes = slurp(golden("huge-count-past-eof", "huge.mzd"));
  Drawing d;
  d.load(madorin::LoadSource::bytes(bytes));
  EXPECT_EQ(d.Lines1F.size(), 2u);
  // Each record takes at least one byte of the file, so the file's size bounds what may be
  // reserved, whatever count it states.
  EXPECT_LE(d.Lines1F.capacity(), bytes.size());
}

// Notes of up to seven bytes live in the record, longer ones in an allocation: every length
// around that border survives copies, moves and assignment from its own text.
TEST(CompactText, KeepsEveryLengthThroughCopiesAndMoves) {
  for (std::size_t length = 0; length <= 17; ++length) {
    std::string text;
    // Length 3 gives 00 82 02. With a NUL in front, any code that measures the text as a C string
    // would find it empty.
    for (std::size_t i = 0; i < length; ++i)
      text += static_cast<char>(i % 2 ? 0x82 : i); // a NUL and bytes of both halves
    CompactText a(text);
    EXPECT_EQ(a.view(), text) << length;
    EXPECT_EQ(a.empty(), length == 0);
    CompactText b = a;
    CompactText c = std::move(a);
    EXPECT_EQ(b.view(), text);
    EXPECT_EQ(c.view(), text);
    EXPECT_TRUE(a.empty()); // NOLINT(bugprone-use-after-move): a moved-from text is empty
    // The argument points into c's own storage, so assignment must not free or overwrite that
    // before copying. Lengths 8 to 14 go from an allocation to the record: 14 leaves 7 bytes,
    // while 15 leaves 8 and stays allocated.
    c = c.view().substr(length / 2); // from its own bytes
    EXPECT_EQ(c.view(), text.substr(length / 2));
    b = std::move(c);
    EXPECT_EQ(b.view(), text.substr(length / 2));
    const CompactText& itself = b;
    // Assigning a text to itself must not release the bytes it is about to copy.
    b = itself;
    EXPECT_EQ(b, CompactText(text.substr(length / 2)));
  }
  EXPECT_EQ(sizeof(CompactText), 8u);
}

} // namespace

namespace {

TEST(DumpJson, TextsInUtf8IntegersSignedRealsRoundTrip) {
  Drawing d;
  // The model keeps code page 932 bytes; they become UTF-8 only in drawingToJson.
  d.Titles[0] = "\x96\xd8\x91\xa2";                 // 木造
  Line line;
  line.Color = static_cast<ColorCode>(0xFFFFFFFFu);
  line.Note = std::string_view("a\x82");            // a lead byte without its trail byte
  d.Lines1F.push_back(line);
  d.HdrNum1 = 1.0 / 3.0;
  d.HdrNum2 = 0.1;
  // dump() throws on invalid UTF-8 by default, so the lone lead byte must already be replaced by
  // then. Parsing the text back shows that 1/3 is written with enough digits to return the same
  // double.
  const auto j = nlohmann::json::parse(drawingToJson(d).dump());
  EXPECT_EQ(j["Titles"][0], "木造");
  EXPECT_EQ(j["Lines1F"][0]["Note"], "a\xEF\xBF\xBD");
  EXPECT_EQ(j["Lines1F"][0]["Color"], -1);
  EXPECT_EQ(j["HdrNum1"].get<double>(), 1.0 / 3.0);
  // Checked on the written text, since a parsed 0.1 would not show surplus digits.
  EXPECT_EQ(drawingToJson(d)["HdrNum2"].dump(), "0.1");
}

} // namespace
