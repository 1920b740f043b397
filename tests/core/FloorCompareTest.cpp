// Which parts of floor-2 lines lie on floor-1 lines: hand-made cases, then random drawings
// against a reference that samples points along each line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "FloorCompare.h"

using namespace madorin;

namespace {

Line seg(int x1, int y1, int x2, int y2) {
  Line line;
  line.X1 = x1, line.Y1 = y1, line.X2 = x2, line.Y2 = y2;
  return line;
}

struct Case {
  const char* name;
  std::vector<Line> upper;
  std::vector<Line> lower;
  double onLines;
  double total;
};

TEST(FloorCompare, HandMadeCases) {
  const int big = 2147483647, low = -2147483647 - 1;
  const std::vector<Case> cases = {
      //  name                         upper                          lower                                          on    total
      {"collinear overlap",            {seg(0, 0, 100, 0)},           {seg(50, 0, 150, 0)},                         50,   100},
      {"lower inside upper",           {seg(0, 0, 100, 0)},           {seg(20, 0, 30, 0)},                          10,   100},
      {"lower reversed",               {seg(0, 0, 100, 0)},           {seg(100, 0, 0, 0)},                          100,  100},
      {"upper reversed",               {seg(100, 0, 0, 0)},           {seg(50, 0, 150, 0)},                         50,   100},
      {"touching ends",                {seg(0, 0, 100, 0)},           {seg(100, 0, 200, 0)},                        0,    100},
      {"touching ends, vertical",      {seg(0, 0, 0, 100)},           {seg(0, -50, 0, 0)},                          0,    100},
      {"parallel, 1 unit off",         {seg(0, 0, 100, 0)},           {seg(0, 1, 100, 1)},                          100,  100},
      {"parallel, 1 unit off below",   {seg(0, 0, 0, 100)},           {seg(-1, 10, -1, 40)},                        30,   100},
      {"parallel, 2 units off",        {seg(0, 0, 100, 0)},           {seg(0, 2, 100, 2)},                          0,    100},
      {"crossing",                     {seg(0, 0, 100, 0)},           {seg(50, -50, 50, 50)},                       0,    100},
      {"crossing at a slant",          {seg(0, 0, 100, 0)},           {seg(0, -10, 100, 10)},                       0,    100},
      {"zero-length upper",            {seg(5, 5, 5, 5)},             {seg(0, 5, 10, 5)},                           0,    0},
      {"zero-length lower",            {seg(0, 0, 100, 0)},           {seg(50, 0, 50, 0)},                          0,    100},
      {"diagonal, half covered",       {seg(0, 0, 300, 400)},         {seg(150, 200, 600, 800)},                    250,  500},
      {"diagonal beside an axis line", {seg(0, 0, 300, 400)},         {seg(0, 0, 300, 0)},                          0,    500},
      // 8 in 1000 turns 0.458 degrees: the first 125 units lie within 1 unit across.
      {"turned 0.46 degrees",          {seg(0, 0, 1000, 0)},          {seg(0, 0, 1000, 8)},                         125,  1000},
      {"turned 0.6 degrees",           {seg(0, 0, 1000, 0)},          {seg(0, 0, 1000, 11)},                        0,    1000},
      // 8726 in 10^6 turns 0.49995 degrees, 8728 0.50006: a slanted line's direction is found
      // closely enough beside an axis line's, either being the upper one.
      {"0.49995 degrees off across",   {seg(0, 0, 1000000, 8726)},    {seg(0, 0, 1000000, 0)},                      114.6, 1000038.07},
      {"0.49995 degrees off, below",   {seg(0, 0, 1000000, 0)},       {seg(0, 0, 1000000, 8726)},                   114.6, 1000000},
      {"0.49995 degrees off down",     {seg(0, 0, -8726, 1000000)},   {seg(0, 1000000, 0, 0)},                      114.6, 1000038.07},
      {"0.50006 degrees off across",   {seg(0, 0, 1000000, 8728)},    {seg(0, 0, 1000000, 0)},                      0,    1000038.09},
      {"overlapping lower lines once", {seg(0, 0, 100, 0)},           {seg(0, 0, 60, 0), seg(40, 0, 80, 0)},        80,   100},
      {"the same lower line twice",    {seg(0, 0, 100, 0)},           {seg(10, 0, 50, 0), seg(10, 0, 50, 0)},       40,   100},
      {"lower on both sides",          {seg(0, 0, 100, 0)},           {seg(0, 1, 30, 1), seg(20, -1, 50, -1)},      50,   100},
      {"two upper lines",              {seg(0, 0, 100, 0), seg(0, 0, 0, 50)},
                                                                      {seg(0, 0, 100, 0)},                          100,  150},
      {"no lower lines",               {seg(0, 0, 100, 0)},           {},                                           0,    100},
      {"no upper lines",               {},                            {seg(0, 0, 100, 0)},                          0,    0},
      {"at the 32-bit ends",           {seg(big - 1000, low, big, low)},
                                                                      {seg(big, low, big - 500, low)},              500,  1000},
      {"across the whole range",       {seg(low, 0, big, 0)},         {seg(0, 0, big, 0)},                          2147483647.0,
                                                                                                                          4294967295.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LengthOnLines length = lengthOnLines(c.upper, c.lower);
    EXPECT_NEAR(length.onLines, c.onLines, 1e-6 * (1 + c.total));
    EXPECT_NEAR(length.total, c.total, 1e-6 * (1 + c.total));
  }
}

TEST(FloorCompare, PartsAreMergedAndMeasuredFromTheFirstEnd) {
  const std::vector<Line> lower = {seg(10, 0, 20, 0), seg(50, 0, 70, 0), seg(60, 0, 80, 0)};
  std::vector<std::tuple<std::size_t, double, double>> parts;
  forEachPartOnLines({seg(0, 0, 100, 0), seg(0, 5, 100, 5), seg(100, 0, 0, 0)}, lower,
                     [&](std::size_t i, double from, double to) { parts.emplace_back(i, from, to); });
  const std::vector<std::tuple<std::size_t, double, double>> expected = {
      {0, 10, 20}, {0, 50, 80}, {2, 20, 50}, {2, 80, 90}};
  EXPECT_EQ(parts, expected);
}

TEST(FloorCompare, TheLineForInfo) {
  Drawing drawing;
  drawing.Lines1F = {seg(0, 0, 10000, 0), seg(0, 0, 0, 2345)};
  drawing.Lines2F = {seg(0, 0, 10000, 0), seg(0, 0, 0, 2345), seg(0, 2345, 10000, 2345)};
  // 12,345 of 22,345 units.
  EXPECT_EQ(floorsCompared(drawing), "2F lines on 1F lines: 55.2 % of 22,345 units");
  drawing.Lines2F = {seg(0, 0, 100, 0)};
  EXPECT_EQ(floorsCompared(drawing), "2F lines on 1F lines: 100.0 % of 100 units");
  drawing.Lines2F.clear();
  EXPECT_EQ(floorsCompared(drawing), "2F lines on 1F lines: no floor-2 line length");
}

TEST(FloorCompare, TheLineForTheLegend) {
  //  on lines  total     legend
  const struct {
    double onLines, total;
    const char* text;
  } cases[] = {
      {12345, 22345, "2F on 1F: 55.2 %"},
      {632, 1000, "2F on 1F: 63.2 %"},
      {100, 100, "2F on 1F: 100.0 %"},
      {0, 100, "2F on 1F: 0.0 %"},
      {0, 0, "2F on 1F: -"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(onLinesLegend(LengthOnLines{c.onLines, c.total}), c.text) << c.text;
}

// The reference takes the definition point by point: a point of the upper line lies on a lower
// line when the perpendicular through it meets that line within the reach, and the lines run
// within the angle. Sampled at the middle of Steps equal pieces, each true boundary costs at
// most one piece.
struct Sampled {
  double onLines = 0;
  double tolerance = 0;
};

Sampled sampledOnLines(const std::vector<Line>& upper, const std::vector<Line>& lower) {
  constexpr int steps = 4000;
  Sampled result;
  const auto degrees = [](const Line& l) {
    return std::atan2(double(l.Y2) - l.Y1, double(l.X2) - l.X1) * 180 / std::numbers::pi;
  };
  for (const Line& u : upper) {
    const double dx = double(u.X2) - u.X1, dy = double(u.Y2) - u.Y1;
    const double length = std::hypot(dx, dy);
    if (length == 0)
      continue;
    const double ux = dx / length, uy = dy / length;
    const double piece = length / steps;
    std::vector<const Line*> along; // the lower lines running within the angle
    for (const Line& l : lower) {
      if (l.X1 == l.X2 && l.Y1 == l.Y2)
        continue;
      double turn = std::fmod(std::abs(degrees(u) - degrees(l)), 180.0);
      if (std::min(turn, 180 - turn) <= OnLineAngleDegrees)
        along.push_back(&l);
    }
    bool was = false;
    int boundaries = 0;
    for (int k = 0; k < steps; ++k) {
      const double t = (k + 0.5) * piece;
      const double px = u.X1 + t * ux, py = u.Y1 + t * uy;
      bool on = false;
      for (const Line* line : along) {
        const Line& l = *line;
        const double lx = double(l.X2) - l.X1, ly = double(l.Y2) - l.Y1;
        const double v = ((px - l.X1) * ux + (py - l.Y1) * uy) / (lx * ux + ly * uy);
        if (v < 0 || v > 1)
          continue;
        const double qx = l.X1 + v * lx, qy = l.Y1 + v * ly;
        if (std::abs(-(qx - px) * uy + (qy - py) * ux) <= OnLineReach) {
          on = true;
          break;
        }
      }
      result.onLines += on ? piece : 0;
      boundaries += k > 0 && on != was;
      was = on;
    }
    result.tolerance += (boundaries + 2) * piece;
  }
  return result;
}

// Walls on a coarse grid, some moved a unit or two across or turned a little, some slanting,
// some of no length: most floor-2 lines meet floor-1 lines in every way the cases above name.
std::vector<Line> randomLines(std::mt19937& random, int count) {
  std::uniform_int_distribution<int> grid(0, 8), span(0, 4), nudge(-2, 2), kind(0, 9);
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
  std::vector<Line> lines;
  for (int i = 0; i < count; ++i) {
    const int x = grid(random) * 60, y = grid(random) * 60, n = span(random) * 60;
    switch (kind(random)) {
    case 0: // any direction
      lines.push_back(seg(x, y, x + int(std::lround(n * std::cos(angle(random)))),
                          y + int(std::lround(n * std::sin(angle(random))))));
      break;
    case 1: lines.push_back(seg(x, y, x + n, y + n)); break;
    case 2: lines.push_back(seg(x, y + nudge(random), x + n, y + nudge(random))); break;
    case 3: lines.push_back(seg(x + nudge(random), y, x + nudge(random), y + n)); break;
    case 4: lines.push_back(seg(x, y, x + 5 * n, y + nudge(random))); break;
    case 5: lines.push_back(seg(x, y, x, y)); break;
    default:
      lines.push_back(kind(random) < 5 ? seg(x, y, x + n, y) : seg(x, y + n, x, y));
    }
  }
  return lines;
}

TEST(FloorCompare, AgreesWithSamplingOnRandomDrawings) {
  std::mt19937 random(20261215);
  for (int drawing = 0; drawing < 150; ++drawing) {
    const std::vector<Line> upper = randomLines(random, 12);
    const std::vector<Line> lower = randomLines(random, 40);
    const LengthOnLines fast = lengthOnLines(upper, lower);
    const Sampled slow = sampledOnLines(upper, lower);
    ASSERT_NEAR(fast.onLines, slow.onLines, slow.tolerance) << "drawing " << drawing;
    ASSERT_LE(fast.onLines, fast.total + 1e-9);
    // The parts line by line add up to the same length.
    double parts = 0;
    forEachPartOnLines(upper, lower, [&](std::size_t, double from, double to) { parts += to - from; });
    ASSERT_NEAR(parts, fast.onLines, 1e-6);
  }
}

// Lines of every direction, the lower ones copies moved or turned a little: every direction
// bin, the wrap at 0 and 180 degrees among them.
TEST(FloorCompare, AgreesWithSamplingInEveryDirection) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> place(-5000, 5000), nudge(-3, 3);
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi), size(10, 400);
  for (int drawing = 0; drawing < 60; ++drawing) {
    std::vector<Line> upper, lower;
    for (int i = 0; i < 10; ++i) {
      const int x = place(random), y = place(random);
      const double a = angle(random), n = size(random);
      const Line u = seg(x, y, x + int(std::lround(n * std::cos(a))), y + int(std::lround(n * std::sin(a))));
      upper.push_back(u);
      lower.push_back(seg(u.X1 + nudge(random), u.Y1 + nudge(random), u.X2 + nudge(random),
                          u.Y2 + nudge(random)));
      lower.push_back(seg(u.X2, u.Y2, (u.X1 + u.X2) / 2 + nudge(random), (u.Y1 + u.Y2) / 2));
    }
    const LengthOnLines fast = lengthOnLines(upper, lower);
    const Sampled slow = sampledOnLines(upper, lower);
    ASSERT_NEAR(fast.onLines, slow.onLines, slow.tolerance) << "drawing " << drawing;
  }
}

// Pairs of long lines from one point whose directions lie on either side of every half degree
// and whole degree, the wrap at 0 and 180 degrees among them: lines that run within the angle
// are found wherever the index files them (0.4 degrees apart: some length on lines), and
// lines that do not are never counted (0.9 degrees apart: none).
TEST(FloorCompare, DirectionsEitherSideOfEveryHalfDegree) {
  const auto towards = [](double degrees) {
    const double radians = degrees * std::numbers::pi / 180, reach = 20000;
    return seg(0, 0, int(std::lround(reach * std::cos(radians))), int(std::lround(reach * std::sin(radians))));
  };
  //  upper's and lower's turn from the edge, in degrees; whether they run within the angle
  const struct {
    double upper, lower;
    bool within;
  } pairs[] = {
      {0.2, -0.2, true}, {-0.2, 0.2, true}, {0.45, 0.05, true}, {-0.05, -0.45, true},
      {0.45, -0.45, false}, {-0.45, 0.45, false},
  };
  for (int step = 0; step < 360; ++step) {
    const double edge = step * 0.5;
    for (const auto& pair : pairs) {
      SCOPED_TRACE(testing::Message() << "edge " << edge << ", upper " << pair.upper << ", lower " << pair.lower);
      // The lower line drawn either way round.
      for (const bool reversed : {false, true}) {
        const Line upper = towards(edge + pair.upper), lower = towards(edge + pair.lower);
        const std::vector<Line> lowers = {reversed ? seg(lower.X2, lower.Y2, lower.X1, lower.Y1) : lower};
        const LengthOnLines fast = lengthOnLines({upper}, lowers);
        const Sampled slow = sampledOnLines({upper}, lowers);
        ASSERT_NEAR(fast.onLines, slow.onLines, slow.tolerance);
        if (pair.within)
          ASSERT_GT(fast.onLines, 100); // 1 unit across at 0.4 degrees: about 143 units
        else
          ASSERT_EQ(fast.onLines, 0);
      }
    }
  }
}

} // namespace

namespace {

// Lower lines in a row on one slant, far out near the 32-bit ends, where the index's keys are
// coarsest; with them long and short lines of nearly the same direction, and upper lines
// repeated many times over (each must still be measured as itself).
TEST(FloorCompare, AgreesWithSamplingOnSlantedRowsFarOut) {
  std::mt19937 random(31);
  std::uniform_int_distribution<int> nudge(-2, 2), pieces(2, 30), repeat(1, 4);
  const int far = 2'000'000'000;
  for (int drawing = 0; drawing < 20; ++drawing) {
    std::vector<Line> upper, lower;
    // A slant of 3 in 7: pieces of it, end to end and overlapping, some nudged off it.
    const int origin = drawing % 2 == 0 ? far : -far;
    const int count = pieces(random);
    for (int k = 0; k < count; ++k) {
      const int x = origin + 700 * k, y = origin / 2 + 300 * k;
      lower.push_back(seg(x + nudge(random), y + nudge(random), x + 700 + nudge(random), y + 300));
      if (k % 3 == 0)
        lower.push_back(seg(x, y, x + 7 * 700, y + 7 * 300)); // a long one across many
    }
    for (int k = 0; k < count; k += 2) {
      const int x = origin + 700 * k + 350, y = origin / 2 + 300 * k + 150;
      const Line u = seg(x, y, x + 1400, y + 600);
      for (int r = repeat(random); r > 0; --r)
        upper.push_back(r % 2 ? u : seg(u.X2, u.Y2, u.X1, u.Y1));
    }
    const LengthOnLines fast = lengthOnLines(upper, lower);
    const Sampled slow = sampledOnLines(upper, lower);
    ASSERT_NEAR(fast.onLines, slow.onLines, slow.tolerance) << "drawing " << drawing;
    double parts = 0;
    forEachPartOnLines(upper, lower, [&](std::size_t, double from, double to) { parts += to - from; });
    ASSERT_NEAR(parts, fast.onLines, 1e-6 * fast.total) << "drawing " << drawing;
  }
}

// More lower lines than the index merges in one batch, and more distinct upper lines than it
// remembers: every measure must still be the line's own. The lines lie on a grid of rows and
// columns, so the expected lengths are sums of whole units.
// The first pass made ahead on one thread serves the comparison as the index's own pass (on two
// threads past 65,536 lines) would: the same doubles. One made over another list, or over
// this one before it moved, is passed over.
TEST(FloorCompare, AFirstPassMadeAheadGivesTheSameLengths) {
  std::mt19937 random(2207);
  for (const int lowerCount : {0, 40, 70'000}) {
    SCOPED_TRACE(lowerCount);
    const std::vector<Line> upper = randomLines(random, 3000);
    const std::vector<Line> lower = randomLines(random, lowerCount);
    const LengthOnLines plain = lengthOnLines(upper, lower);
    const LengthOnLines ahead = lengthOnLines(upper, lower, LowerLinesAhead::of(lower));
    EXPECT_EQ(ahead.onLines, plain.onLines);
    EXPECT_EQ(ahead.total, plain.total);

    const std::vector<Line> other = randomLines(random, 500);
    const LengthOnLines overOther = lengthOnLines(upper, lower, LowerLinesAhead::of(other));
    EXPECT_EQ(overOther.onLines, plain.onLines);
    std::vector<Line> moved = lower;
    LowerLinesAhead beforeTheMove = LowerLinesAhead::of(moved);
    moved.shrink_to_fit();
    moved.push_back(seg(0, 0, 0, 0)); // no length: the same lengths, other storage
    const LengthOnLines afterTheMove = lengthOnLines(upper, moved, std::move(beforeTheMove));
    EXPECT_EQ(afterTheMove.onLines, plain.onLines);
    EXPECT_EQ(afterTheMove.total, plain.total);
  }
}

TEST(FloorCompare, LargeListsMeasureEachLineAsItself) {
  std::vector<Line> lower, upper;
  // Row y holds 40 pieces of 10 units 20 apart; column x the same downwards: 4,000 x 40 x 2
  // lower lines, given twice, out of order.
  for (int copy = 0; copy < 2; ++copy)
    for (int i = 3999; i >= 0; --i)
      for (int k = 0; k < 40; ++k) {
        lower.push_back(seg(20 * k, 5 * i, 20 * k + 10, 5 * i));
        lower.push_back(seg(5 * i, 20 * k, 5 * i, 20 * k + 10));
      }
  // Each upper line spans 3 pieces and their gaps (50 units: 30 on lines), along a row or a
  // column, in either direction, many repeated; and lines between the rows, on nothing.
  double expectedOn = 0, expectedTotal = 0;
  for (int i = 0; i < 4000; ++i)
    for (int k = 0; k < 36; k += 7) {
      const int a = 20 * k, b = 20 * k + 50;
      upper.push_back(i % 2 ? seg(a, 5 * i, b, 5 * i) : seg(b, 5 * i, a, 5 * i));
      upper.push_back(seg(5 * i, a, 5 * i, b));
      upper.push_back(seg(a, 5 * i + 3, b, 5 * i + 3)); // 2 units from the nearest row
      expectedOn += 30 + 30;
      expectedTotal += 3 * 50;
    }
  const LengthOnLines length = lengthOnLines(upper, lower);
  EXPECT_EQ(length.onLines, expectedOn);
  EXPECT_EQ(length.total, expectedTotal);
}

} // namespace

namespace {

// Thousands of distinct lower lines along both axes on both sides of 0, shuffled: the runs they
// become are put in order by their signed coordinates, and each upper line meets exactly its own.
TEST(FloorCompare, ManyRunsEitherSideOfZero) {
  std::vector<Line> lower, upper;
  double expectedOn = 0, expectedTotal = 0;
  for (int i = -700; i < 700; ++i) {
    // Row and column 4 i: pieces from -50 to -20 and from 10 to 40.
    for (const auto& [from, to] : {std::pair(-50, -20), std::pair(10, 40)}) {
      lower.push_back(seg(from, 4 * i, to, 4 * i));
      lower.push_back(seg(4 * i, to, 4 * i, from));
    }
    // Across both pieces (60 of 120 units on lines), and 2 units aside (none).
    for (const int off : {0, 2}) {
      upper.push_back(seg(-60, 4 * i + off, 60, 4 * i + off));
      upper.push_back(seg(4 * i + off, 60, 4 * i + off, -60));
      expectedOn += off == 0 ? 2 * 60 : 0;
      expectedTotal += 2 * 120;
    }
  }
  std::mt19937 random(5);
  std::shuffle(lower.begin(), lower.end(), random);
  const LengthOnLines length = lengthOnLines(upper, lower);
  EXPECT_EQ(length.onLines, expectedOn);
  EXPECT_EQ(length.total, expectedTotal);
}

} // namespace

namespace {

// The length of [from, to] covered by the given stretches.
double coveredLength(std::vector<std::pair<double, double>> stretches) {
  std::sort(stretches.begin(), stretches.end());
  double covered = 0, reached = -1e300;
  for (const auto& [from, to] : stretches) {
    const double start = std::max(from, reached);
    if (to > start)
      covered += to - start;
    reached = std::max(reached, to);
  }
  return covered;
}

// Lines along the axes only, at coordinates clustered near both ends of the 32 bits, near 0
// and strewn over all of it, one coordinate crowded with many pieces: each upper line must get
// exactly the overlaps of the lower lines along its own axis at most a unit across from it,
// wherever its coordinate falls among theirs (before the first, between far-apart ones, past
// the last).
TEST(FloorCompare, AxisLinesAtAnySpreadMeetExactlyTheirNeighbours) {
  std::mt19937 random(11);
  const int lowest = -2147483647 - 1, highest = 2147483647;
  std::uniform_int_distribution<int> mode(0, 3), near(0, 40), anywhere(lowest + 2, highest - 2);
  std::uniform_int_distribution<int> along(-60, 60), span(1, 40), across(-2, 2), coin(0, 1);
  const auto pickAt = [&] {
    switch (mode(random)) {
    case 0: return lowest + near(random);
    case 1: return highest - near(random);
    case 2: return near(random) - 20;
    default: return anywhere(random);
    }
  };
  const auto axisLine = [&](bool across, int at) {
    const int from = along(random), to = from + span(random);
    const bool reversed = coin(random) == 1;
    const int a = reversed ? to : from, b = reversed ? from : to;
    return across ? seg(a, at, b, at) : seg(at, a, at, b);
  };
  std::vector<Line> lower, upper;
  for (int i = 0; i < 1500; ++i)
    lower.push_back(axisLine(coin(random) == 1, pickAt()));
  for (int i = 0; i < 400; ++i) // one crowded coordinate: pieces 3 apart along it
    lower.push_back(i % 2 ? seg(3 * i - 600, 7, 3 * i - 599, 7) : seg(7, 3 * i - 600, 7, 3 * i - 599));
  for (int i = 0; i < 1500; ++i) {
    const Line& nearby = lower[static_cast<std::size_t>(i) % lower.size()];
    const bool acrossLine = nearby.Y1 == nearby.Y2;
    const std::int64_t at = std::int64_t{acrossLine ? nearby.Y1 : nearby.X1} + across(random);
    upper.push_back(axisLine(acrossLine, static_cast<int>(std::clamp<std::int64_t>(at, lowest, highest))));
    upper.push_back(axisLine(coin(random) == 1, pickAt()));
  }
  double expectedOn = 0, expectedTotal = 0;
  for (const Line& u : upper) {
    const bool acrossLine = u.Y1 == u.Y2;
    const double uAt = acrossLine ? u.Y1 : u.X1;
    const double uLow = acrossLine ? std::min(u.X1, u.X2) : std::min(u.Y1, u.Y2);
    const double uHigh = acrossLine ? std::max(u.X1, u.X2) : std::max(u.Y1, u.Y2);
    expectedTotal += uHigh - uLow;
    std::vector<std::pair<double, double>> overlaps;
    for (const Line& l : lower) {
      if ((l.Y1 == l.Y2) != acrossLine || std::abs((acrossLine ? l.Y1 : l.X1) - uAt) > OnLineReach)
        continue;
      const double lLow = acrossLine ? std::min(l.X1, l.X2) : std::min(l.Y1, l.Y2);
      const double lHigh = acrossLine ? std::max(l.X1, l.X2) : std::max(l.Y1, l.Y2);
      overlaps.emplace_back(std::max(uLow, lLow), std::min(uHigh, lHigh));
    }
    expectedOn += coveredLength(overlaps);
  }
  const LengthOnLines length = lengthOnLines(upper, lower);
  EXPECT_EQ(length.onLines, expectedOn);
  EXPECT_EQ(length.total, expectedTotal);
  EXPECT_GT(expectedOn, 0.2 * expectedTotal); // the neighbours were really met
}

// The whole list is measured as each of its lines alone would be: thousands of slanted lines,
// asked together in an order of their own, give every line the very sum its parts give, the
// lines then added in list order (the list's halves apart, as the measure adds them). Among
// them: directions on a whole degree (three bins asked), slants a hair off an axis (the axis
// runs asked too), repeats side by side and far apart, and lines meeting nothing.
TEST(FloorCompare, SlantedLinesAskedTogetherMeasureAsEachAlone) {
  std::mt19937 random(22);
  std::uniform_int_distribution<int> place(-20000, 20000), nudge(-2, 2), kind(0, 5);
  std::uniform_real_distribution<double> angle(0, std::numbers::pi), size(20, 3000);
  std::vector<Line> upper, lower;
  const auto ordered = [](Line l) { // ends as the measure keeps them, so that parts agree
    if (std::pair(l.X2, l.Y2) < std::pair(l.X1, l.Y1))
      std::swap(l.X1, l.X2), std::swap(l.Y1, l.Y2);
    return l;
  };
  for (int i = 0; i < 4000; ++i) {
    const int x = place(random), y = place(random);
    const double n = size(random);
    Line u;
    switch (kind(random)) {
    case 0: { // a whole degree
      const double a = std::uniform_int_distribution<int>(1, 179)(random) * std::numbers::pi / 180;
      u = seg(x, y, x + int(std::lround(n * std::cos(a))), y + int(std::lround(n * std::sin(a))));
      break;
    }
    case 1: u = seg(x, y, x + int(n), y + 1 + int(n) / 1000); break; // a hair off the x axis
    case 2: u = upper.empty() ? seg(x, y, x + 7, y + 3) : upper[upper.size() / 2]; break;
    default: {
      const double a = angle(random);
      u = seg(x, y, x + int(std::lround(n * std::cos(a))), y + int(std::lround(n * std::sin(a))));
    }
    }
    upper.push_back(ordered(u));
    if (kind(random) < 4) // the rest meet nothing
      lower.push_back(seg(u.X1 + nudge(random), u.Y1 + nudge(random), (u.X1 + u.X2) / 2 + nudge(random),
                          (u.Y1 + u.Y2) / 2 + nudge(random)));
    if (kind(random) == 0)
      lower.push_back(seg(u.X1, u.Y1, u.X1 + int(n), u.Y1));
  }
  std::vector<double> eachAlone(upper.size());
  forEachPartOnLines(upper, lower, [&](std::size_t i, double from, double to) { eachAlone[i] += to - from; });
  double firstHalf = 0, secondHalf = 0, total = 0;
  for (std::size_t i = 0; i < upper.size(); ++i)
    (i < upper.size() / 2 ? firstHalf : secondHalf) += eachAlone[i];
  for (const double v : eachAlone)
    total += v;
  const LengthOnLines together = lengthOnLines(upper, lower);
  EXPECT_EQ(together.onLines, firstHalf + secondHalf);
  EXPECT_GT(total, 0.2 * together.total); // many lines were really met
  EXPECT_LT(total, together.total);
}

} // namespace
