// A line-per-value load whose sections after the floor-1 lines are read ahead on a second
// thread gives exactly what one reader gives: the drawing, every field of the result and the
// row CurBuza names, load after load into one drawing. The read-ahead finds where floor 2
// begins by counting lines, so the cases are files where that count is right, where the floor-1
// count lies, where the reading rules read more or fewer lines than the count says, files cut
// or marked anywhere around the floor-2 lines, and values that raise an error.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Drawing.h"
#include "DrawingJson.h"
#include "Generator.h"
#include "SeededRandom.h"
#include "Slurp.h"
#include "TempFolder.h"

using namespace madorin;

namespace fs = std::filesystem;

namespace {

std::string describe(const LoadResult& r) {
  return "layout " + std::to_string(static_cast<int>(r.layout)) + " refusal '" + r.refusal + "' error '" +
         r.error + "' code " + std::to_string(static_cast<int>(r.code)) + " argument '" + r.argument +
         "' system " + std::to_string(r.systemError) + " complete " + std::to_string(r.complete) +
         " end " + std::to_string(r.endLine) + " in " + filePartName(r.endPart);
}

// The member list CurBuza names (0 to 5, -1 for none) and the row's index in it.
std::string curBuzaOf(const Drawing& d) {
  const std::vector<Buza>* const lists[] = {&d.Buzas1, &d.Buzas2, &d.Buzas3,
                                            &d.ShortBuzas1, &d.ShortBuzas2, &d.ShortBuzas3};
  for (int i = 0; i < 6; ++i)
    if (d.CurBuza.list == lists[i])
      return std::to_string(i) + ":" + std::to_string(d.CurBuza.index);
  return d.CurBuza.list ? "elsewhere" : "none";
}

struct Sources {
  std::string bytes;
  std::string fileName;
};

// Loads the bytes twice into one drawing by one reader and by two, from memory whole, from
// memory in small pieces and from a file; each load must agree. Returns whether the second
// reader's work was taken on the first whole load.
bool expectSameAsOneReader(const std::string& name, const Sources& in) {
  bool taken = false;
  for (int kind = 0; kind < 3; ++kind) {
    LoadSource source = kind == 2 ? LoadSource::file(in.fileName)
                                  : LoadSource::bytes(in.bytes, kind == 1 ? 1000 : 0);
    Drawing one, two;
    for (int round = 0; round < 2; ++round) {
      source.split = LoadSplit::Never;
      const LoadResult byOne = one.load(source);
      source.split = LoadSplit::Always;
      const LoadResult byTwo = two.load(source);
      const std::string at = name + " (source " + std::to_string(kind) + ", load " + std::to_string(round) + ")";
      EXPECT_FALSE(byOne.readAhead) << at;
      EXPECT_EQ(describe(byOne), describe(byTwo)) << at;
      EXPECT_EQ(drawingToJson(one).dump(), drawingToJson(two).dump()) << at;
      EXPECT_EQ(curBuzaOf(one), curBuzaOf(two)) << at;
      if (kind == 0 && round == 0)
        taken = byTwo.readAhead;
    }
  }
  return taken;
}

class ReadAhead : public ::testing::Test {
protected:
  void SetUp() override {
    generateDrawing(m_folder.file("gen.mzd"), 40'000, 5);
    m_bytes = madorin::test::slurp(m_folder / "gen.mzd");
    // Where the floor-2 lead line starts: the header's 14 lines, floor 1's lead and count,
    // then seven lines a row.
    std::size_t at = 0;
    const auto skipLines = [&](std::size_t lines) {
      for (; lines > 0; --lines)
        at = m_bytes.find('\n', at) + 1;
    };
    skipLines(15);
    const std::size_t countEnd = m_bytes.find_first_of("\r\n", at);
    m_floor1Count = std::stol(m_bytes.substr(at, countEnd - at));
    m_countAt = at;
    skipLines(1 + 7 * static_cast<std::size_t>(m_floor1Count + 1));
    m_floor2At = at;
    ASSERT_EQ(m_bytes.compare(m_floor2At, 7, "lines\r\n"), 0); // the generator's lead line
  }

  // Whether the second reader's work was kept.
  bool same(const std::string& name, const std::string& bytes) {
    const std::string file = m_folder.file("case.mzd");
    std::ofstream(file, std::ios::binary) << bytes;
    return expectSameAsOneReader(name, {bytes, file});
  }

  // The bytes with the floor-1 count's text replaced.
  std::string withFloor1Count(const std::string& count) const {
    const std::size_t end = m_bytes.find_first_of("\r\n", m_countAt);
    return m_bytes.substr(0, m_countAt) + count + m_bytes.substr(end);
  }

  madorin::test::TempFolder m_folder{"madorin-read-ahead"};
  std::string m_bytes;
  long m_floor1Count = 0;
  std::size_t m_countAt = 0;
  std::size_t m_floor2At = 0;
};

TEST_F(ReadAhead, WholeFilesAreReadOnTwoThreadsAlike) {
  EXPECT_TRUE(same("generated", m_bytes));
  std::string lf;
  for (const char c : m_bytes)
    if (c != '\r')
      lf += c;
  EXPECT_TRUE(same("generated, LF", lf));
  // The samples: a full and a short line-per-value file, and a comma-separated one, which
  // is always read by one reader.
  for (const char* sample : {"house.mzd", "house-short.mzd", "house-comma.mzd"}) {
    const bool taken = same(sample, madorin::test::slurp(fs::path(MADORIN_EXAMPLES) / sample));
    EXPECT_EQ(taken, std::string(sample) != "house-comma.mzd") << sample;
  }
}

// Work handed to the load for the time the second reader still reads: it sees floor 1's lines
// as the load ends with them, at most once, never without a second reader; when it throws, the
// load is the same.
TEST_F(ReadAhead, WorkOnFloor1WhileTheRestIsRead) {
  const auto fields = [](const std::vector<Line>& lines) {
    std::vector<std::array<std::int32_t, 6>> all;
    for (const Line& l : lines)
      all.push_back({l.X1, l.Y1, l.X2, l.Y2, l.Color, l.Attr});
    return all;
  };
  Drawing plain;
  const LoadResult expected = plain.load(LoadSource::bytes(m_bytes));
  const std::string expectedJson = drawingToJson(plain).dump();
  for (const LoadSplit split : {LoadSplit::Always, LoadSplit::Never}) {
    LoadSource source = LoadSource::bytes(m_bytes);
    source.split = split;
    int calls = 0, everCalled = 0;
    std::vector<std::array<std::int32_t, 6>> seen;
    source.whileReadingAhead = [&](const std::vector<Line>& lines) {
      ++calls;
      seen = fields(lines);
    };
    // The second reader has more to read, so it is nearly always still at work; a few loads
    // make sure the work is handed over at all.
    for (int load = 0; load < 5 && everCalled == 0; ++load) {
      calls = 0;
      Drawing drawing;
      EXPECT_EQ(describe(drawing.load(source)), describe(expected));
      EXPECT_TRUE(drawingToJson(drawing).dump() == expectedJson);
      EXPECT_LE(calls, 1);
      if (calls == 1) {
        EXPECT_TRUE(seen == fields(drawing.Lines1F));
      }
      everCalled += calls;
    }
    EXPECT_EQ(everCalled, split == LoadSplit::Always ? 1 : 0);

    source.whileReadingAhead = [](const std::vector<Line>&) { throw std::runtime_error("not now"); };
    Drawing thrown;
    EXPECT_EQ(describe(thrown.load(source)), describe(expected));
    EXPECT_TRUE(drawingToJson(thrown).dump() == expectedJson);
  }
}

// Counts that lie and lines the reading rules take otherwise than one a value. Where the second
// reader's guess still meets the first reader its work is kept, else dropped: the result is
// the same either way.
TEST_F(ReadAhead, CountsThatLieAndLinesReadOtherwise) {
  const std::size_t row5 = [&] { // the start of floor 1's sixth row
    std::size_t at = m_countAt;
    for (int lines = 0; lines < 1 + 7 * 5; ++lines)
      at = m_bytes.find('\n', at) + 1;
    return at;
  }();
  const auto insert = [&](std::size_t at, const std::string& text) {
    return m_bytes.substr(0, at) + text + m_bytes.substr(at);
  };
  const std::size_t floor2Row0 = m_bytes.find('\n', m_bytes.find('\n', m_floor2At) + 1) + 1;
  enum class Kept { Yes, No, EitherWay };
  struct Case {
    std::string name;
    std::string bytes;
    Kept kept;
  };
  const Case cases[] = {
      {"floor-1 count one short", withFloor1Count(std::to_string(m_floor1Count - 1)), Kept::EitherWay},
      {"floor-1 count one over", withFloor1Count(std::to_string(m_floor1Count + 1)), Kept::No},
      {"floor-1 count -1", withFloor1Count("-1"), Kept::EitherWay},
      {"floor-1 count past the file", withFloor1Count("2147483647"), Kept::No},
      {"floor-1 count with blanks", withFloor1Count("  " + std::to_string(m_floor1Count) + " x"), Kept::Yes},
      {"floor-1 count with a sign", withFloor1Count("+" + std::to_string(m_floor1Count)), Kept::Yes},
      {"floor-1 count not a number", withFloor1Count("many"), Kept::No},
      {"a blank line before a floor-1 number", insert(row5, "\r\n"), Kept::No},
      {"blank lines before a floor-1 number", insert(row5, "\r\n \r\n"), Kept::No},
      {"a line too many before floor 2", insert(m_floor2At, "\r\n"), Kept::No},
      {"a floor-1 number with words after it", insert(m_bytes.find('\r', row5), " and more"), Kept::Yes},
      {"a lone CR inside a floor-1 number", insert(row5 + 1, "\r"), Kept::Yes},
      {"a 0x1A mark inside floor 1", insert(row5, "\x1A"), Kept::No},
      {"a 0x1A mark at floor 2", insert(m_floor2At, "\x1A"), Kept::No},
      {"a bad number in floor 2", insert(floor2Row0, "q"), Kept::No},
      {"a bad number in floor 1", insert(row5, "q"), Kept::No},
      {"a line too many before the short member rows", insert(m_bytes.rfind("short members"), "1e999\r\n"), Kept::No},
  };
  for (const Case& c : cases) {
    const bool kept = same(c.name, c.bytes);
    if (c.kept != Kept::EitherWay) {
      EXPECT_EQ(kept, c.kept == Kept::Yes) << c.name;
    }
  }
}

// Cut at every byte around the floor-2 lines' start and its first rows, and at bytes spread
// over the rest of the file; some cuts marked by 0x1A with the rest behind. Nothing of a file
// that ends early is taken from the second reader.
TEST_F(ReadAhead, FilesCutAroundAndAfterTheFloor2Lines) {
  std::vector<std::size_t> cuts;
  for (std::size_t at = m_floor2At - 24; at < m_floor2At + 160; ++at)
    cuts.push_back(at);
  for (std::size_t at = m_floor2At + 160; at < m_bytes.size(); at += 1531)
    cuts.push_back(at);
  cuts.push_back(m_bytes.size() - 1);
  // A cut in the last line only shortens the last value.
  const std::size_t lastLine = m_bytes.rfind('\n', m_bytes.size() - 2) + 1;
  for (const std::size_t at : cuts) {
    const std::string name = "cut at " + std::to_string(at) + " of " + std::to_string(m_bytes.size());
    const bool kept = same(name, m_bytes.substr(0, at));
    if (at < lastLine) {
      EXPECT_FALSE(kept) << name;
    }
    if (at % 7 == 0)
      same(name + " by 0x1A", m_bytes.substr(0, at) + '\x1A' + m_bytes.substr(at));
  }
}

// Small files of tiny numbers, texts and blank lines, where a reader that starts a few lines
// off still reads sections to the end: only the check of where it started can tell its
// drawing from the right one.
TEST(ReadAheadRandom, TinyNumbersAndBlankLines) {
  madorin::test::SeededRandom random(22);
  madorin::test::TempFolder folder{"madorin-read-ahead"};
  const std::string file = folder.file("tiny.mzd");
  int kept = 0;
  for (int round = 0; round < 400; ++round) {
    std::string bytes = round % 2 == 0 ? "$headerpasp\n" : "$headerpas\n";
    const int lines = random.between(20, 160);
    for (int line = 0; line < lines; ++line) {
      const std::uint64_t kind = random.below(10);
      bytes += kind == 0 ? "" : kind == 1 ? "-1" : std::to_string(kind % 3);
      bytes += random.below(5) == 0 ? "\r\n" : "\n";
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    kept += expectSameAsOneReader("tiny file " + std::to_string(round), {bytes, file}) ? 1 : 0;
  }
  EXPECT_GT(kept, 0) << "the second reader's work should be kept for some of them";
}

} // namespace
