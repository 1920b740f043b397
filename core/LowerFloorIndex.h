#pragma once
// The lower floor's lines sorted out for the floor comparison: lines along the axes as merged
// runs per axis line, the others by direction in bins, each bin by band across its axis and
// then along it. Built once per comparison (LowerFloorIndex.cpp); asked once per upper line,
// inline, from the comparison (FloorCompare.cpp).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <numbers>
#include <utility>
#include <vector>

#include "Drawing.h"
#include "FloorCompare.h"
#include "LineDirection.h"
#include "SortAndSearch.h"

// The comparison's own parts, shared by its files only.
namespace madorin::floorcompare {

struct Point {
  double x, y;
};
struct Box {
  Point low, high;
};

// Lower lines are kept by direction, in bins of BinDegrees each turned to its own axis, so that
// a box around a line in its bin is thin and a query meets only lines running the same way.
// Wider bins mean fewer bins to ask per upper line and more, and deeper, boxes met in each.
constexpr double BinDegrees = 1;
constexpr int Bins = 180; // 180 degrees: a line and its reverse share a bin
static_assert(Bins <= 256, "a line's bin is kept in a byte");
// Directions are compared in degrees to choose bins, through a cross product to decide; the
// slack covers the rounding between the two and, many times over, the error of the degrees of
// a slanted line (DirectionError).
constexpr double DirectionSlack = 1e-6 + 2 * DirectionError;

struct Segment {
  double x1, y1, x2, y2;
  double dx() const { return x2 - x1; }
  double dy() const { return y2 - y1; }
  double length() const {
    // What hypot gives for a line along an axis, exactly, without the call: most walls are.
    if (dy() == 0)
      return std::abs(dx());
    if (dx() == 0)
      return std::abs(dy());
    return std::hypot(dx(), dy());
  }
};

inline Segment segmentOf(const Line& line) {
  return {static_cast<double>(line.X1), static_cast<double>(line.Y1),
          static_cast<double>(line.X2), static_cast<double>(line.Y2)};
}

[[gnu::always_inline]] inline double directionOf(const Segment& s) { return lineDegrees(s.dx(), s.dy()); }

// For bins within one turn of the range, as they are asked: no division.
inline int wrapBin(int bin) { return bin < 0 ? bin + Bins : bin >= Bins ? bin - Bins : bin; }

// A direction seen from a bin's axis, within (-90, 90].
inline double turnFromBin(int bin, double degrees) { return turnFrom(bin * BinDegrees, degrees); }

// The axis of a bin: the axes themselves exact, so that walls along them give exact boxes.
struct Axis {
  double c, s;
  Point turn(double x, double y) const { return {x * c + y * s, -x * s + y * c}; }
};

// Asked for every upper line: worked out once.
inline const std::array<Axis, Bins> BinAxes = [] {
  std::array<Axis, Bins> all{};
  for (int b = 0; b < Bins; ++b) {
    const double radians = b * BinDegrees * std::numbers::pi / 180;
    all[b] = {std::cos(radians), std::sin(radians)};
  }
  all[0] = {1, 0};
  all[Bins / 2] = {0, 1};
  return all;
}();

inline Axis axisOf(int bin) { return BinAxes[bin]; }

[[gnu::always_inline]] inline Box boxOf(const Axis& axis, const Segment& s, double grow) {
  const Point a = axis.turn(s.x1, s.y1), b = axis.turn(s.x2, s.y2);
  return {{std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow},
          {std::max(a.x, b.x) + grow, std::max(a.y, b.y) + grow}};
}

inline bool overlaps(const Box& a, const Box& b) {
  return a.low.x <= b.high.x && b.low.x <= a.high.x && a.low.y <= b.high.y && b.low.y <= a.high.y;
}

// A stretch of an axis: all points with the one coordinate at and the other from low to high.
struct AxisRun {
  std::int32_t at, low, high;
  friend bool operator<(const AxisRun& a, const AxisRun& b) {
    return a.at != b.at ? a.at < b.at : a.low < b.low;
  }
  friend bool operator==(const AxisRun&, const AxisRun&) = default;
};

// Gathers one axis's runs, merging whenever the unmerged part has grown as large as the merged
// one: only the merged runs and one batch are ever held, not a row per lower line.
class RunCollector {
public:
  RunCollector() { m_runs.reserve(m_mergeAt); }
  void add(const AxisRun& run) {
    // A run met a moment ago is dropped at once: walls repeat, and fewer runs sort faster.
    AxisRun& seen = m_recent[recentSlot(run)];
    if (seen == run)
      return;
    seen = run;
    if (m_runs.size() == m_mergeAt)
      mergeBatch();
    m_runs.push_back(run);
  }
  std::vector<AxisRun> take();

private:
  static constexpr std::size_t MinBatch = std::size_t{1} << 16;
  static constexpr std::size_t RecentSlots = 4096;
  static std::size_t recentSlot(const AxisRun& run) {
    const std::uint64_t key = (std::uint64_t(std::uint32_t(run.at)) * 0x9E3779B97F4A7C15ull) ^
                              (std::uint64_t(std::uint32_t(run.low)) * 0xC2B2AE3D27D4EB4Full) ^
                              std::uint32_t(run.high);
    return static_cast<std::size_t>((key ^ (key >> 29)) * 0x94D049BB133111EBull >> 52) % RecentSlots;
  }
  // The runs gathered so far merged, and room for a batch as large.
  void mergeBatch();
  std::vector<AxisRun> m_runs;
  std::vector<AxisRun> m_recent = std::vector<AxisRun>(RecentSlots, AxisRun{0, 1, 0}); // no real run: low > high
  std::size_t m_mergeAt = MinBatch;
  std::size_t m_merged = 0; // the runs at the front, merged and in order
};

// A slanted lower line in its bin's frame: its box's band across the axis (BandWidth units
// each) and the box's low end along the axis, rounded down, then its ends. The bands of a bin
// are few lines deep, so that a query reads a handful of entries, and the ends at hand spare a
// fetch from the lower list per line met; keys rounded down only add candidates, which the
// box test sorts out.
struct SlantEntry {
  std::int32_t band;
  float along;
  std::int32_t x1, y1, x2, y2;
};
constexpr double BandWidth = 2;

// Room for entries that are all written before they are read: left as it comes rather than
// filled with zeros first, which would touch 24 bytes per slanted line once more.
template <class T> struct UnfilledAllocator : std::allocator<T> {
  template <class U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
  template <class U, class... Args> void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};
using SlantEntries = std::vector<SlantEntry, UnfilledAllocator<SlantEntry>>;
// Covers the rounding of the spans and keys below (well under a unit at 32-bit coordinates).
constexpr double KeySlack = 1;

// floor(across / BandWidth) within the 32 bits; worked out by a cast, as std::floor is a call
// on a plain x86-64 build and this is asked a few times per line.
inline std::int32_t bandOf(double across) {
  const double band = across / BandWidth;
  if (band <= double(INT32_MIN))
    return INT32_MIN;
  if (band >= double(INT32_MAX))
    return INT32_MAX;
  auto whole = static_cast<std::int64_t>(band); // towards zero
  if (double(whole) > band)
    --whole;
  return static_cast<std::int32_t>(whole);
}

// Lists from this many lines on are worked on two threads; below it starting one costs more
// than it saves.
constexpr std::size_t ThreadsFrom = std::size_t{1} << 16;

// The merged runs of one axis, in order, and where their Ats lie among them, a couple of runs
// to a step: a query starts near its first At without a search through all of them, whose
// every probe would wait for memory.
struct AxisRuns {
  std::vector<AxisRun> runs;
  std::vector<std::uint32_t> steps; // the first run of At at least lowAt + (k << stepShift)
  std::int64_t lowAt = 0;
  int stepShift = 0;

  void make(std::vector<AxisRun> merged);

  // A run at or before the first of At at least atLow, after every run of a lower At but a
  // step's few; the end when there is none.
  std::vector<AxisRun>::const_iterator firstFrom(double atLow) const {
    if (runs.empty() || atLow > runs.back().at)
      return runs.end();
    std::size_t at = 0;
    if (atLow > static_cast<double>(lowAt)) {
      // Truncated: at most the least whole At from atLow on, so the step starts no later.
      const auto k = static_cast<std::size_t>((static_cast<std::int64_t>(atLow) - lowAt) >> stepShift);
      at = steps[std::min(k, steps.size() - 1)];
    }
    return runs.begin() + static_cast<std::ptrdiff_t>(at);
  }
};

class LowerIndex {
public:
  // What one pass over the whole lower list finds (see Binned), for both halves.
  struct FirstPass;

  explicit LowerIndex(const std::vector<Line>& lower);
  // The same from a first pass made ahead over the very same lines.
  LowerIndex(const std::vector<Line>& lower, FirstPass&& made);

  // Calls hit(segment) for every lower line of a direction near upper's whose box comes within
  // reach of it; the exact test is the caller's.
  template <class Hit> void near(const Segment& upper, Hit&& hit) const;

private:
  // What one pass over a stretch of the lower list finds: its lines along the axes as runs,
  // and for its slanted lines their places in the stretch and bins, in order, and per bin
  // their count and the least and most turn from its axis.
  struct Binned {
    RunCollector across, down;
    std::vector<std::uint32_t> places; // the list's halves are indexed apart below 2^32 lines
    std::vector<std::uint8_t> bins;
    std::array<std::size_t, Bins> count{};
    std::array<std::pair<double, double>, Bins> turns;
    Binned() { turns.fill({90, -90}); }
  };
  // The deepest and longest box per bin among a stretch's slanted lines.
  struct Spans {
    std::array<double, Bins> across{};
    std::array<double, Bins> along{};
  };

  static void binLines(const Line* begin, const Line* end, Binned& out);
  void placeSlanted(const Line* begin, const Binned& binned, std::array<std::size_t, Bins> next, Spans& spans);
  static std::vector<AxisRun> joinedRuns(RunCollector& first, RunCollector& second);
  static void checkSize(const std::vector<Line>& lower);

public:
  struct FirstPass {
    Binned first, second; // the two halves of the list, apart whether one thread made them or two
    std::vector<AxisRun> across, down; // both halves' runs, joined
  };

  // The first pass over lower, on one thread or two: the same either way.
  static FirstPass firstPass(const std::vector<Line>& lower, bool twoThreads);

private:
  void indexSlanted(FirstPass&& pass, bool twoThreads);
  void sortBins(int fromBin, int toBin);

  // The runs whose At lies within [atLow, atHigh] and which reach into [low, high]. Within
  // one At the merged runs are apart and in order, so their ends are in order too.
  template <class Hit>
  static void nearRuns(const AxisRuns& axis, double atLow, double atHigh, double low, double high, Hit&& hit) {
    const std::vector<AxisRun>& runs = axis.runs;
    auto it = axis.firstFrom(atLow);
    if (it != runs.end() && it->at < atLow)
      it = gallop(it, runs.end(), [&](const AxisRun& r) { return r.at < atLow; });
    while (it != runs.end() && it->at <= atHigh) {
      const std::int32_t at = it->at;
      // Most groups are short: galloped from their start rather than searched for in the rest.
      const auto group = gallop(it, runs.end(), [&](const AxisRun& r) { return r.at == at; });
      for (auto run = std::partition_point(it, group, [&](const AxisRun& r) { return r.high < low; });
           run != group && run->low <= high; ++run)
        hit(*run);
      it = group;
    }
  }

  // The slanted lines of one bin whose boxes in its frame meet upper's box grown by grow.
  template <class Hit> void nearSlanted(int bin, const Segment& upper, double grow, Hit&& hit) const {
    const Axis axis = axisOf(bin);
    const Box query = boxOf(axis, upper, grow);
    // A box that meets the query starts at most a span before it, across and along.
    const std::int32_t bandLow = bandOf(query.low.y - m_acrossSpan[bin] - KeySlack);
    const std::int32_t bandHigh = bandOf(query.high.y);
    const double alongLow = query.low.x - m_alongSpan[bin] - KeySlack;
    const auto end = m_slanted.begin() + static_cast<std::ptrdiff_t>(m_first[bin + 1]);
    auto it = firstFrom(bin, bandLow);
    if (it != end && it->band < bandLow)
      it = gallop(it, end, [&](const SlantEntry& e) { return e.band < bandLow; });
    // Front to back through the bands in reach; a long stretch of one band out of reach along
    // the axis (lines in a row on one slant) is leapt over.
    // Most bands hold an entry or two: the next one is looked at before a gallop.
    while (it != end && it->band <= bandHigh) {
      const std::int32_t band = it->band;
      const double along = it->along;
      if (along < alongLow) {
        const auto before = [&](const SlantEntry& e) { return e.band == band && double(e.along) < alongLow; };
        if (++it != end && before(*it))
          it = gallop(it, end, before);
      } else if (along > query.high.x) {
        const auto same = [&](const SlantEntry& e) { return e.band == band; };
        if (++it != end && same(*it))
          it = gallop(it, end, same);
      } else {
        const Segment s{double(it->x1), double(it->y1), double(it->x2), double(it->y2)};
        if (overlaps(boxOf(axis, s, 0), query))
          hit(s);
        ++it;
      }
    }
  }

  // Where a bin's bands lie in it, a few entries to a step, so that a query starts near its
  // first band without a search through the whole bin.
  struct Directory {
    std::size_t first = 0; // in m_steps
    std::size_t steps = 0;
    std::int64_t lowBand = 0;
    int stepShift = 0; // 2^stepShift bands to a step: a shift, where a division would cost more
  };
  static constexpr std::size_t EntriesPerStep = 2;

  void makeDirectory(int bin, SlantEntries::const_iterator begin, SlantEntries::const_iterator end);

  // An entry of the bin at or before its first of band at least band, and after every entry
  // of a lower band but a few.
  SlantEntries::const_iterator firstFrom(int bin, std::int32_t band) const {
    const Directory& d = m_directories[bin];
    std::size_t at = m_first[bin];
    if (band > d.lowBand && d.steps > 0) {
      const auto k = static_cast<std::size_t>(
          std::min<std::int64_t>((band - d.lowBand) >> d.stepShift, static_cast<std::int64_t>(d.steps) - 1));
      at = m_steps[d.first + k];
    }
    return m_slanted.begin() + static_cast<std::ptrdiff_t>(at);
  }

  const std::vector<Line>& m_lower;
  AxisRuns m_across; // lines along the x axis, runs of one line merged, in order
  AxisRuns m_down;   // lines along the y axis, the same
  SlantEntries m_slanted; // the other lower lines of some length, by bin, band, along
  std::array<std::size_t, Bins + 1> m_first{}; // where each bin's entries begin
  std::array<Directory, Bins> m_directories{};
  std::vector<std::uint32_t> m_steps; // of all bins' directories, as positions in m_slanted
  std::array<double, Bins> m_acrossSpan{}; // the deepest box across the axis per bin
  std::array<double, Bins> m_alongSpan{};  // the longest box along it, from its rounded key
  std::array<std::pair<double, double>, Bins> m_turns; // the least and most turnFromBin per bin
};

template <class Hit> void LowerIndex::near(const Segment& upper, Hit&& hit) const {
  const double degrees = directionOf(upper);
  // Rounding of the turned coordinates (under 1e-6 units at 32-bit coordinates) is covered
  // by the extra reach.
  const double grow = OnLineReach + 1e-3;
  const double xLow = std::min(upper.x1, upper.x2) - grow, xHigh = std::max(upper.x1, upper.x2) + grow;
  const double yLow = std::min(upper.y1, upper.y2) - grow, yHigh = std::max(upper.y1, upper.y2) + grow;
  const double within = OnLineAngleDegrees + DirectionSlack;
  if (std::abs(turnFromBin(0, degrees)) <= within)
    nearRuns(m_across, yLow, yHigh, xLow, xHigh,
             [&](const AxisRun& r) { hit(Segment{double(r.low), double(r.at), double(r.high), double(r.at)}); });
  if (std::abs(turnFromBin(Bins / 2, degrees)) <= within)
    nearRuns(m_down, xLow, xHigh, yLow, yHigh,
             [&](const AxisRun& r) { hit(Segment{double(r.at), double(r.low), double(r.at), double(r.high)}); });
  // A bin holds directions within BinDegrees / 2 of its axis: the bins whose range comes
  // within the tolerance; of those, the ones whose lines' directions really do.
  const double reach = BinDegrees / 2 + OnLineAngleDegrees + DirectionSlack;
  // Both are within a bin of [0, Bins]: rounded up and down from a cast towards zero.
  const double lowest = (degrees - reach) / BinDegrees, highest = (degrees + reach) / BinDegrees;
  const int first = static_cast<int>(lowest) + (lowest > static_cast<int>(lowest) ? 1 : 0);
  const int last = static_cast<int>(highest) - (highest < static_cast<int>(highest) ? 1 : 0);
  for (int b = first; b <= last; ++b) {
    const int bin = wrapBin(b);
    if (m_first[bin] == m_first[bin + 1])
      continue;
    const double turn = turnFromBin(bin, degrees);
    const auto [low, high] = m_turns[bin];
    if (turn + OnLineAngleDegrees + DirectionSlack < low ||
        turn - OnLineAngleDegrees - DirectionSlack > high)
      continue;
    nearSlanted(bin, upper, grow, hit);
  }
}

} // namespace madorin::floorcompare
