#include "FloorCompare.h"

#include <algorithm>
#include <bit>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <string>
#include <utility>

namespace madorin {

namespace {

struct Point {
  double x, y;
};
struct Box {
  Point low, high;
};

const double SinTolerance = std::sin(OnLineAngleDegrees * std::numbers::pi / 180);

// Lower lines are kept by direction, in bins of BinDegrees each turned to its own axis, so that
// a box around a line in its bin is thin and a query meets only lines running the same way.
// Wider bins mean fewer bins to ask per upper line and more, and deeper, boxes met in each.
constexpr double BinDegrees = 1;
constexpr int Bins = 180; // 180 degrees: a line and its reverse share a bin
static_assert(Bins <= 256, "a line's bin is kept in a byte");
// Directions are compared in degrees to choose bins, through a cross product to decide; the
// slack covers the rounding between the two and, many times over, the error of the degrees of
// a slanted line (DirectionError, itself far above the 2e-12 they are found within).
constexpr double DirectionError = 1e-9;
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

Segment segmentOf(const Line& line) {
  return {static_cast<double>(line.X1), static_cast<double>(line.Y1),
          static_cast<double>(line.X2), static_cast<double>(line.Y2)};
}

double degreesOf(double dy, double dx) {
  double degrees = std::atan2(dy, dx) * 180 / std::numbers::pi;
  if (degrees < 0)
    degrees += 180;
  return degrees >= 180 ? degrees - 180 : degrees;
}

// The few small functions asked per line from several places are marked always_inline: the
// compiler would otherwise call them, for about 4 % more time over the comparison.

// atan(t) for t in [0, 1], within 5e-14: a near-best polynomial in t squared, summed in pairs
// so that its steps do not wait on each other one by one.
[[gnu::always_inline]] inline double atanToOne(double t) {
  static constexpr std::array<double, 16> c = {
      0.999999999999953165056,  -0.333333333309310545252, 0.199999997939534961974,
      -0.142857072466787046528, 0.111109837749621851569,  -0.0908950250900279036987,
      0.0768198491604591102079, -0.0661349449589442102561, 0.0568264650911194665394,
      -0.0470052359049442145294, 0.0354478304883713034202, -0.0227920637827965408058,
      0.0115947260161196146723, -0.00426950109667840846354, 0.00099613489910626229482,
      -0.000109501337372926651337};
  const double z = t * t, z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
  const auto pair = [&](std::size_t i) { return c[i] + c[i + 1] * z; };
  const auto quad = [&](std::size_t i) { return pair(i) + pair(i + 2) * z2; };
  const double p = quad(0) + quad(4) * z4 + (quad(8) + quad(12) * z4) * z8;
  return t * p;
}

// The direction of a line that runs along neither axis, in degrees within [0, 180) and within
// DirectionError of the exact angle, for less than atan2 costs: asked twice per slanted line.
[[gnu::always_inline]] inline double slantDegrees(double dy, double dx) {
  if (dx < 0)
    dx = -dx, dy = -dy; // the same direction, turned half round
  const double across = std::abs(dy);
  const double radians = across <= dx ? atanToOne(across / dx) : std::numbers::pi / 2 - atanToOne(dx / across);
  const double degrees = (dy > 0 ? radians : std::numbers::pi - radians) * (180 / std::numbers::pi);
  return degrees >= 180 ? degrees - 180 : degrees;
}

// Direction in degrees within [0, 180). Along an axis atan2 gives one value for each of the
// four ways whatever the length: those are worked out once, and most walls run so.
const std::array<double, 4> AlongAxes = {degreesOf(0, 1), degreesOf(0, -1), degreesOf(1, 0), degreesOf(-1, 0)};

[[gnu::always_inline]] inline double directionOf(const Segment& s) {
  const double dx = s.dx(), dy = s.dy();
  if (dy == 0 && dx != 0)
    return AlongAxes[dx > 0 ? 0 : 1];
  if (dx == 0 && dy != 0)
    return AlongAxes[dy > 0 ? 2 : 3];
  return slantDegrees(dy, dx);
}

// For bins within one turn of the range, as they are asked: no division.
int wrapBin(int bin) { return bin < 0 ? bin + Bins : bin >= Bins ? bin - Bins : bin; }

// The nearest bin to degrees in [0, 180), rounded by a cast: std::lround is a call.
int binOf(double degrees) {
  const double scaled = degrees / BinDegrees;
  const int below = static_cast<int>(scaled);
  return wrapBin(scaled - below >= 0.5 ? below + 1 : below);
}

// A direction seen from a bin's axis, within (-90, 90].
double turnFrom(int bin, double degrees) {
  double turn = degrees - bin * BinDegrees;
  while (turn > 90)
    turn -= 180;
  while (turn <= -90)
    turn += 180;
  return turn;
}

// The axis of a bin: the axes themselves exact, so that walls along them give exact boxes.
struct Axis {
  double c, s;
  Point turn(double x, double y) const { return {x * c + y * s, -x * s + y * c}; }
};

// Asked for every upper line: worked out once.
const std::array<Axis, Bins> Axes = [] {
  std::array<Axis, Bins> all{};
  for (int b = 0; b < Bins; ++b) {
    const double radians = b * BinDegrees * std::numbers::pi / 180;
    all[b] = {std::cos(radians), std::sin(radians)};
  }
  all[0] = {1, 0};
  all[Bins / 2] = {0, 1};
  return all;
}();

Axis axisOf(int bin) { return Axes[bin]; }

[[gnu::always_inline]] inline Box boxOf(const Axis& axis, const Segment& s, double grow) {
  const Point a = axis.turn(s.x1, s.y1), b = axis.turn(s.x2, s.y2);
  return {{std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow},
          {std::max(a.x, b.x) + grow, std::max(a.y, b.y) + grow}};
}

// The stretch [from, to] of upper (from its first end, in units) on which lower lies: the part
// of lower within OnLineReach across upper's line, projected onto upper and cut to its length.
// False when there is none or the lines are not parallel enough.
bool stretchOn(const Segment& upper, double upperLength, const Segment& lower, double& from, double& to) {
  const double cross = upper.dx() * lower.dy() - upper.dy() * lower.dx();
  // Parallel enough when |cross| <= SinTolerance * upperLength * lower's length. The squares
  // settle it without a root except within a hair of the bound (their rounding is some 1e-15
  // of it), where the root decides as it always has.
  const double perUnit = SinTolerance * upperLength;
  const double crossSquared = cross * cross;
  const double boundSquared = perUnit * perUnit * (lower.dx() * lower.dx() + lower.dy() * lower.dy());
  if (crossSquared > boundSquared * (1 + 1e-9))
    return false;
  if (!(crossSquared < boundSquared * (1 - 1e-9)) && std::abs(cross) > perUnit * lower.length())
    return false;
  const double ux = upper.dx() / upperLength, uy = upper.dy() / upperLength;
  // Along (t) and across (d) upper's line, for lower's two ends.
  const double px = lower.x1 - upper.x1, py = lower.y1 - upper.y1;
  const double qx = lower.x2 - upper.x1, qy = lower.y2 - upper.y1;
  const double tp = px * ux + py * uy, tq = qx * ux + qy * uy;
  const double dp = -px * uy + py * ux, dq = -qx * uy + qy * ux;
  double v0 = 0, v1 = 1; // the part of lower, as a fraction from its first end
  if (dp == dq) {
    if (std::abs(dp) > OnLineReach)
      return false;
  } else {
    const double a = (-OnLineReach - dp) / (dq - dp), b = (OnLineReach - dp) / (dq - dp);
    v0 = std::max(0.0, std::min(a, b));
    v1 = std::min(1.0, std::max(a, b));
    if (v0 > v1)
      return false;
  }
  const double t0 = tp + v0 * (tq - tp), t1 = tp + v1 * (tq - tp);
  from = std::max(0.0, std::min(t0, t1));
  to = std::min(upperLength, std::max(t0, t1));
  return from < to;
}

// Sorts the count values from From by the bits lowBit to highBit of key(value), digitBits at a
// time, keeping the order of equal keys (a few passes where a comparison sort makes many),
// through Spare (room for as many). Gives where the sorted values ended: From or Spare.
// At most 2^32 values.
template <class T, class Key>
T* radixSorted(T* from, T* spare, std::size_t count, int lowBit, int highBit, int digitBits, Key key) {
  if (count == 0)
    return from;
  const std::size_t digits = std::size_t{1} << digitBits;
  std::vector<std::uint32_t> counts(digits);
  for (int shift = lowBit; shift < highBit; shift += digitBits) {
    const auto digitOf = [&](const T& value) { return static_cast<std::size_t>(key(value) >> shift) & (digits - 1); };
    std::fill(counts.begin(), counts.end(), 0);
    for (std::size_t k = 0; k < count; ++k)
      ++counts[digitOf(from[k])];
    if (counts[digitOf(from[0])] == count)
      continue; // one digit for all: the pass would keep the order
    std::uint32_t at = 0;
    for (std::uint32_t& c : counts)
      at += std::exchange(c, at);
    for (std::size_t k = 0; k < count; ++k)
      spare[counts[digitOf(from[k])]++] = from[k];
    std::swap(from, spare);
  }
  return from;
}

// A stretch of an axis: all points with the one coordinate At and the other from Low to High.
struct AxisRun {
  std::int32_t at, low, high;
  friend bool operator<(const AxisRun& a, const AxisRun& b) {
    return a.at != b.at ? a.at < b.at : a.low < b.low;
  }
  friend bool operator==(const AxisRun&, const AxisRun&) = default;
};

// Sorts runs by At, then Low, the first sorted of them already so: the others by the 16-bit
// digits of those two (a few passes where a comparison sort makes many), then merged in.
void sortRuns(std::vector<AxisRun>& runs, std::size_t sorted) {
  const auto middle = runs.begin() + static_cast<std::ptrdiff_t>(sorted);
  const std::size_t count = runs.size() - sorted;
  if (count < 1024) {
    std::sort(middle, runs.end());
  } else {
    const auto keyOf = [](const AxisRun& r) { // signed values as unsigned, in the same order
      return std::uint64_t{std::uint32_t(r.at) ^ 0x80000000u} << 32 | (std::uint32_t(r.low) ^ 0x80000000u);
    };
    std::vector<AxisRun> spare(count);
    const AxisRun* const sortedRuns = radixSorted(&*middle, spare.data(), count, 0, 64, 16, keyOf);
    if (sortedRuns != &*middle)
      std::copy(sortedRuns, sortedRuns + count, middle);
  }
  std::inplace_merge(runs.begin(), middle, runs.end());
}

// Overlapping or touching runs of one axis line become one, in place: the lines along an upper
// line count once anyway, and drawings repeat walls on the grid lines thousands of times. The
// first sorted runs are in order already.
void mergeRuns(std::vector<AxisRun>& runs, std::size_t sorted = 0) {
  sortRuns(runs, sorted);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < runs.size();) {
    AxisRun run = runs[i];
    for (++i; i < runs.size() && runs[i].at == run.at && runs[i].low <= run.high; ++i)
      run.high = std::max(run.high, runs[i].high);
    runs[kept++] = run;
  }
  runs.resize(kept);
}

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
    if (m_runs.size() == m_mergeAt) {
      mergeRuns(m_runs, m_merged);
      m_merged = m_runs.size();
      m_mergeAt = std::max(MinBatch, 2 * m_runs.size());
      m_runs.reserve(m_mergeAt);
    }
    m_runs.push_back(run);
  }
  std::vector<AxisRun> take() {
    mergeRuns(m_runs, m_merged);
    m_merged = 0;
    m_runs.shrink_to_fit(); // kept while the index is asked: give the batch's room back
    return std::move(m_runs);
  }

private:
  static constexpr std::size_t MinBatch = std::size_t{1} << 16;
  static constexpr std::size_t RecentSlots = 4096;
  static std::size_t recentSlot(const AxisRun& run) {
    const std::uint64_t key = (std::uint64_t(std::uint32_t(run.at)) * 0x9E3779B97F4A7C15ull) ^
                              (std::uint64_t(std::uint32_t(run.low)) * 0xC2B2AE3D27D4EB4Full) ^
                              std::uint32_t(run.high);
    return static_cast<std::size_t>((key ^ (key >> 29)) * 0x94D049BB133111EBull >> 52) % RecentSlots;
  }
  std::vector<AxisRun> m_runs;
  std::vector<AxisRun> m_recent = std::vector<AxisRun>(RecentSlots, AxisRun{0, 1, 0}); // no real run: low > high
  std::size_t m_mergeAt = MinBatch;
  std::size_t m_merged = 0; // the runs at the front, merged and in order
};

enum class Kind { Across, Down, Other, Point };

Kind kindOf(const Line& line) {
  if (line.X1 == line.X2 && line.Y1 == line.Y2)
    return Kind::Point; // no direction: covers nothing
  if (line.Y1 == line.Y2)
    return Kind::Across;
  return line.X1 == line.X2 ? Kind::Down : Kind::Other;
}

bool overlaps(const Box& a, const Box& b) {
  return a.low.x <= b.high.x && b.low.x <= a.high.x && a.low.y <= b.high.y && b.low.y <= a.high.y;
}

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
std::int32_t bandOf(double across) {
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

float roundedDown(double value) {
  const float key = static_cast<float>(value);
  if (!(static_cast<double>(key) > value))
    return key;
  // The next float down, by its bits (copied: the page's standard library has no bit_cast);
  // the keys are finite.
  if (key == 0)
    return -std::numeric_limits<float>::denorm_min();
  std::uint32_t bits = 0;
  std::memcpy(&bits, &key, sizeof bits);
  bits = key > 0 ? bits - 1 : bits + 1;
  float below = 0;
  std::memcpy(&below, &bits, sizeof below);
  return below;
}

// Lists from this many lines on are worked on two threads; below it starting one costs more
// than it saves.
constexpr std::size_t ThreadsFrom = std::size_t{1} << 16;

// Runs a and b, b on a thread of its own when wanted and the machine has a second core. The
// two write nothing in common, and what they give never depends on where they ran.
template <class A, class B> void bothAtOnce([[maybe_unused]] bool wanted, A&& a, B&& b) {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
  if (wanted && std::thread::hardware_concurrency() > 1) {
    std::exception_ptr theirs;
    std::thread other;
    try {
      other = std::thread([&] {
        try {
          b();
        } catch (...) {
          theirs = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: both run here below.
    }
    if (other.joinable()) {
      std::exception_ptr ours;
      try {
        a();
      } catch (...) {
        ours = std::current_exception();
      }
      other.join();
      if (ours)
        std::rethrow_exception(ours);
      if (theirs)
        std::rethrow_exception(theirs);
      return;
    }
  }
#endif
  a();
  b();
}

// The first element from first on for which pred is false, pred being true for *first and
// then false from some point on: probed at doubling distances, then searched between.
template <class It, class Pred> It gallop(It first, It last, Pred pred) {
  std::ptrdiff_t step = 1;
  for (;;) {
    if (last - first <= step)
      return std::partition_point(first + 1, last, pred);
    const It probe = first + step;
    if (!pred(*probe))
      return std::partition_point(first + 1, probe, pred);
    first = probe;
    step *= 2;
  }
}

// The merged runs of one axis, in order, and where their Ats lie among them, a couple of runs
// to a step: a query starts near its first At without a search through all of them, whose
// every probe would wait for memory.
struct AxisRuns {
  std::vector<AxisRun> runs;
  std::vector<std::uint32_t> steps; // the first run of At at least lowAt + (k << stepShift)
  std::int64_t lowAt = 0;
  int stepShift = 0;

  void make(std::vector<AxisRun> merged) {
    runs = std::move(merged);
    steps.clear();
    if (runs.empty())
      return;
    lowAt = runs.front().at;
    const std::int64_t ats = std::int64_t{runs.back().at} - lowAt + 1;
    const auto wanted = static_cast<std::int64_t>(runs.size() / 2 + 1);
    while ((std::int64_t{1} << stepShift) * wanted < ats)
      ++stepShift;
    const auto count = static_cast<std::size_t>(((ats - 1) >> stepShift) + 1);
    steps.reserve(count);
    std::size_t at = 0;
    for (std::size_t k = 0; k < count; ++k) {
      const std::int64_t bound = lowAt + (static_cast<std::int64_t>(k) << stepShift);
      while (runs[at].at < bound) // the last step's bound is at most the last At
        ++at;
      steps.push_back(static_cast<std::uint32_t>(at));
    }
  }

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

  explicit LowerIndex(const std::vector<Line>& lower) : m_lower(lower) {
    checkSize(lower);
    const bool twoThreads = lower.size() >= ThreadsFrom;
    indexSlanted(firstPass(lower, twoThreads), twoThreads);
  }
  // The same from a first pass made ahead over the very same lines.
  LowerIndex(const std::vector<Line>& lower, FirstPass&& made) : m_lower(lower) {
    indexSlanted(std::move(made), lower.size() >= ThreadsFrom);
  }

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

  static void binLines(const Line* begin, const Line* end, Binned& out) {
    for (const Line* line = begin; line != end; ++line) {
      switch (kindOf(*line)) {
      case Kind::Across:
        out.across.add({line->Y1, std::min(line->X1, line->X2), std::max(line->X1, line->X2)});
        break;
      case Kind::Down:
        out.down.add({line->X1, std::min(line->Y1, line->Y2), std::max(line->Y1, line->Y2)});
        break;
      case Kind::Other: {
        const double degrees = directionOf(segmentOf(*line));
        const int bin = binOf(degrees);
        out.places.push_back(static_cast<std::uint32_t>(line - begin));
        out.bins.push_back(static_cast<std::uint8_t>(bin));
        ++out.count[bin];
        const double turn = turnFrom(bin, degrees);
        out.turns[bin] = {std::min(out.turns[bin].first, turn), std::max(out.turns[bin].second, turn)};
        break;
      }
      case Kind::Point:
        break;
      }
    }
  }

  // The entries of a stretch's slanted lines put at their places from next on, and the
  // deepest and longest box per bin among them.
  struct Spans {
    std::array<double, Bins> across{};
    std::array<double, Bins> along{};
  };
  void placeSlanted(const Line* begin, const Binned& binned, std::array<std::size_t, Bins> next, Spans& spans) {
    for (std::size_t k = 0; k < binned.places.size(); ++k) {
      const Line& line = begin[binned.places[k]];
      const int bin = binned.bins[k];
      const Box box = boxOf(axisOf(bin), segmentOf(line), 0);
      const SlantEntry entry{bandOf(box.low.y), roundedDown(box.low.x), line.X1, line.Y1, line.X2, line.Y2};
      m_slanted[next[bin]++] = entry;
      spans.across[bin] = std::max(spans.across[bin], box.high.y - box.low.y);
      spans.along[bin] = std::max(spans.along[bin], box.high.x - double(entry.along));
    }
  }

  // The runs of both halves, merged.
  static std::vector<AxisRun> joinedRuns(RunCollector& first, RunCollector& second) {
    std::vector<AxisRun> runs = first.take();
    const std::size_t sorted = runs.size();
    const std::vector<AxisRun> more = second.take();
    runs.insert(runs.end(), more.begin(), more.end());
    mergeRuns(runs, sorted);
    runs.shrink_to_fit();
    return runs;
  }

  // The slanted lines by bin, each bin sorted, and the axis runs. The two halves of the list
  // are binned and placed apart, the first half's entries of a bin before the second's, so
  // that the entries stand as one pass in list order would put them, wherever it ran; then
  // the bins are sorted, about half of the entries on each thread. The runs are the same
  // however they were gathered.
  static void checkSize(const std::vector<Line>& lower) {
    // Places in the list and among its entries are kept in 32 bits: no list that fits in
    // memory comes near.
    if (lower.size() >= UINT32_MAX)
      throw std::length_error("too many lines to compare");
  }

public:
  struct FirstPass {
    Binned first, second; // the two halves of the list, apart whether one thread made them or two
    std::vector<AxisRun> across, down; // both halves' runs, joined
  };

  // The first pass over Lower, on one thread or two: the same either way.
  static FirstPass firstPass(const std::vector<Line>& lower, bool twoThreads) {
    checkSize(lower);
    FirstPass pass;
    const Line* const begin = lower.data();
    const Line* const end = begin + lower.size();
    const Line* const middle = begin + lower.size() / 2;
    bothAtOnce(twoThreads, [&] { binLines(begin, middle, pass.first); }, [&] { binLines(middle, end, pass.second); });
    // The runs are taken first: their batches' room is given back before the entries take theirs.
    pass.across = joinedRuns(pass.first.across, pass.second.across);
    pass.down = joinedRuns(pass.first.down, pass.second.down);
    return pass;
  }

private:
  void indexSlanted(FirstPass&& pass, bool twoThreads) {
    const Line* const begin = m_lower.data();
    const Line* const middle = begin + m_lower.size() / 2;
    Binned& first = pass.first;
    Binned& second = pass.second;
    std::array<std::size_t, Bins> firstNext{}, secondNext{};
    m_first[0] = 0;
    for (int bin = 0; bin < Bins; ++bin) {
      m_first[bin + 1] = m_first[bin] + first.count[bin] + second.count[bin];
      firstNext[bin] = m_first[bin];
      secondNext[bin] = m_first[bin] + first.count[bin];
      m_turns[bin] = {std::min(first.turns[bin].first, second.turns[bin].first),
                      std::max(first.turns[bin].second, second.turns[bin].second)};
    }
    m_across.make(std::move(pass.across));
    m_down.make(std::move(pass.down));
    m_slanted.resize(m_first[Bins]);
    Spans firstSpans, secondSpans;
    bothAtOnce(twoThreads, [&] { placeSlanted(begin, first, firstNext, firstSpans); },
               [&] { placeSlanted(middle, second, secondNext, secondSpans); });
    for (int bin = 0; bin < Bins; ++bin) {
      m_acrossSpan[bin] = std::max(firstSpans.across[bin], secondSpans.across[bin]);
      m_alongSpan[bin] = std::max(firstSpans.along[bin], secondSpans.along[bin]);
    }
    for (Binned* binned : {&first, &second}) { // their room back before the sort takes more
      binned->places = {};
      binned->bins = {};
    }
    int split = 0;
    while (split < Bins && 2 * m_first[split + 1] <= m_first[Bins])
      ++split;
    bothAtOnce(twoThreads, [&] { sortBins(0, split); }, [&] { sortBins(split, Bins); });
    for (int bin = 0; bin < Bins; ++bin)
      makeDirectory(bin, m_slanted.begin() + static_cast<std::ptrdiff_t>(m_first[bin]),
                    m_slanted.begin() + static_cast<std::ptrdiff_t>(m_first[bin + 1]));
  }

  // Each of the bins from fromBin to toBin by band, then along. Where a bin's bands are not
  // many more than its entries (its lines spread over the plan) they are counted into place,
  // and the few entries of a band then sorted along it: two passes where a comparison sort
  // makes many.
  void sortBins(int fromBin, int toBin) {
    std::vector<SlantEntry> spare;
    std::vector<std::uint32_t> count;
    for (int bin = fromBin; bin < toBin; ++bin) {
      const auto begin = m_slanted.begin() + static_cast<std::ptrdiff_t>(m_first[bin]);
      const auto end = m_slanted.begin() + static_cast<std::ptrdiff_t>(m_first[bin + 1]);
      const auto entries = static_cast<std::size_t>(end - begin);
      std::int32_t lowBand = INT32_MAX, highBand = INT32_MIN;
      for (auto it = begin; it != end; ++it)
        lowBand = std::min(lowBand, it->band), highBand = std::max(highBand, it->band);
      const std::int64_t bands = std::int64_t{highBand} - lowBand + 1;
      if (entries < 2 || bands > 4 * static_cast<std::int64_t>(entries) + 64) {
        std::sort(begin, end, [](const SlantEntry& a, const SlantEntry& b) {
          return a.band != b.band ? a.band < b.band : a.along < b.along;
        });
      } else {
        const auto slot = [lowBand](const SlantEntry& e) { return static_cast<std::size_t>(std::int64_t{e.band} - lowBand); };
        count.assign(static_cast<std::size_t>(bands), 0);
        for (auto it = begin; it != end; ++it)
          ++count[slot(*it)];
        std::uint32_t at = 0;
        for (std::uint32_t& c : count)
          at += std::exchange(c, at);
        spare.resize(entries);
        for (auto it = begin; it != end; ++it)
          spare[count[slot(*it)]++] = *it;
        // count[k] is now where band k + 1 begins.
        std::uint32_t from = 0;
        for (const std::uint32_t to : count) {
          if (to - from > 1)
            std::sort(spare.begin() + from, spare.begin() + to,
                      [](const SlantEntry& a, const SlantEntry& b) { return a.along < b.along; });
          from = to;
        }
        std::copy(spare.begin(), spare.end(), begin);
      }
    }
  }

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

  template <class It> void makeDirectory(int bin, It begin, It end) {
    Directory& d = m_directories[bin];
    d.first = m_steps.size();
    if (begin == end)
      return;
    d.lowBand = begin->band;
    const std::int64_t bands = std::int64_t{(end - 1)->band} - d.lowBand + 1;
    const auto wanted = static_cast<std::int64_t>(static_cast<std::size_t>(end - begin) / EntriesPerStep + 1);
    while ((std::int64_t{1} << d.stepShift) * wanted < bands)
      ++d.stepShift;
    d.steps = static_cast<std::size_t>(((bands - 1) >> d.stepShift) + 1);
    It it = begin;
    for (std::size_t k = 0; k < d.steps; ++k) {
      const std::int64_t band = d.lowBand + (static_cast<std::int64_t>(k) << d.stepShift);
      while (it != end && it->band < band)
        ++it;
      m_steps.push_back(static_cast<std::uint32_t>(it - m_slanted.begin()));
    }
  }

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
  std::array<std::pair<double, double>, Bins> m_turns; // the least and most turnFrom per bin
};

template <class Hit> void LowerIndex::near(const Segment& upper, Hit&& hit) const {
  const double degrees = directionOf(upper);
  // Rounding of the turned coordinates (under 1e-6 units at 32-bit coordinates) is covered
  // by the extra reach.
  const double grow = OnLineReach + 1e-3;
  const double xLow = std::min(upper.x1, upper.x2) - grow, xHigh = std::max(upper.x1, upper.x2) + grow;
  const double yLow = std::min(upper.y1, upper.y2) - grow, yHigh = std::max(upper.y1, upper.y2) + grow;
  const double within = OnLineAngleDegrees + DirectionSlack;
  if (std::abs(turnFrom(0, degrees)) <= within)
    nearRuns(m_across, yLow, yHigh, xLow, xHigh,
             [&](const AxisRun& r) { hit(Segment{double(r.low), double(r.at), double(r.high), double(r.at)}); });
  if (std::abs(turnFrom(Bins / 2, degrees)) <= within)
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
    const double turn = turnFrom(bin, degrees);
    const auto [low, high] = m_turns[bin];
    if (turn + OnLineAngleDegrees + DirectionSlack < low ||
        turn - OnLineAngleDegrees - DirectionSlack > high)
      continue;
    nearSlanted(bin, upper, grow, hit);
  }
}

// Calls part(from, to) for the merged stretches of one upper line of some length.
// A length of 0 is worked out at the first lower line met: most slanted lines meet none.
template <class Part>
void partsOf(const LowerIndex& index, const Segment& u, double length,
             std::vector<std::pair<double, double>>& stretches, Part&& part) {
  stretches.clear();
  index.near(u, [&](const Segment& l) {
    if (length == 0)
      length = u.length();
    double from = 0, to = 0;
    if (stretchOn(u, length, l, from, to))
      stretches.emplace_back(from, to);
  });
  if (stretches.empty())
    return;
  std::sort(stretches.begin(), stretches.end());
  auto [from, to] = stretches.front();
  for (std::size_t k = 1; k < stretches.size(); ++k) {
    if (stretches[k].first <= to) {
      to = std::max(to, stretches[k].second);
      continue;
    }
    part(from, to);
    std::tie(from, to) = stretches[k];
  }
  part(from, to);
}

// An upper line with its ends in a fixed order: a line and its reverse lie on the same lines.
struct UpperEnds {
  std::int32_t x1, y1, x2, y2;
  explicit UpperEnds(const Line& l) : x1(l.X1), y1(l.Y1), x2(l.X2), y2(l.Y2) {
    if (std::pair(x2, y2) < std::pair(x1, y1))
      std::swap(x1, x2), std::swap(y1, y2);
  }
  friend bool operator==(const UpperEnds&, const UpperEnds&) = default;
};

// The last answers for upper lines, by their ends: drawings repeat walls many times over, and a
// repeated wall is then measured once, without sorting or copying the list.
class UpperMemo {
public:
  // The slot for ends: its ends and, when they are ends, the length on lines found for them.
  struct Slot {
    UpperEnds ends{Line{}}; // no length: no upper line is ever asked for it
    double onLines = 0;
  };
  Slot& slot(const UpperEnds& e) {
    std::uint64_t key = std::uint64_t(std::uint32_t(e.x1)) << 32 | std::uint32_t(e.y1);
    key = key * 0x9E3779B97F4A7C15ull ^ (std::uint64_t(std::uint32_t(e.x2)) << 32 | std::uint32_t(e.y2));
    key *= 0xC2B2AE3D27D4EB4Full;
    return m_slots[static_cast<std::size_t>(key >> 50)];
  }

private:
  std::vector<Slot> m_slots = std::vector<Slot>(std::size_t{1} << 14);
};

} // namespace

void forEachPartOnLines(const std::vector<Line>& upper, const std::vector<Line>& lower,
                        const std::function<void(std::size_t, double, double)>& part) {
  if (upper.empty() || lower.empty())
    return;
  const LowerIndex index(lower);
  std::vector<std::pair<double, double>> stretches;
  for (std::size_t i = 0; i < upper.size(); ++i) {
    const Segment u = segmentOf(upper[i]);
    const double length = u.length();
    if (length > 0)
      partsOf(index, u, length, stretches, [&](double from, double to) { part(i, from, to); });
  }
}

std::vector<LinePart> partsOnLines(const std::vector<Line>& upper, const std::vector<Line>& lower) {
  std::vector<LinePart> parts;
  forEachPartOnLines(upper, lower,
                     [&](std::size_t i, double from, double to) { parts.push_back({i, from, to}); });
  return parts;
}

namespace {

// The lengths of the lines from begin to end, each asked of the index where it stands.
// Where a slanted upper line's query goes in the index, roughly: its direction, then its
// band across that direction (wrapped: only nearness matters). Asked in this order, queries
// of one bin and band follow each other and find its entries at hand, where in list order
// nearly each one waits for memory. Any order gives the same lengths.
std::uint32_t askingOrder(const UpperEnds& e) {
  const double dx = double(e.x2) - e.x1, dy = double(e.y2) - e.y1; // dx > 0
  const double l1 = std::abs(dx) + std::abs(dy);
  const auto turn = static_cast<std::uint32_t>((dy / l1 + 1) * 511.5); // rises with the angle
  const double across = (double(e.y1) * dx - double(e.x1) * dy) / l1;
  const auto band = static_cast<std::int64_t>(across / BandWidth); // rounded either way: only an order
  return turn << 22 | (static_cast<std::uint32_t>(band) & 0x3FFFFF);
}

bool isSlanted(const Line& l) { return l.X1 != l.X2 && l.Y1 != l.Y2; }

// Room for count values left as it comes, as std::make_unique_for_overwrite gives it (which
// the page's standard library lacks).
template <class T> std::unique_ptr<T[]> unfilled(std::size_t count) { return std::unique_ptr<T[]>(new T[count]); }

// Sorts the count keys by their upper 32 bits, keeping the order of equal ones, through spare
// (room for as many; the two may be swapped).
void sortByHighHalf(std::unique_ptr<std::uint64_t[]>& keys, std::unique_ptr<std::uint64_t[]>& spare,
                    std::size_t count) {
  if (radixSorted(keys.get(), spare.get(), count, 32, 64, 11, [](std::uint64_t key) { return key; }) != keys.get())
    keys.swap(spare);
}

// The lengths on lines of the slanted lines from begin to end (at most 2^32 lines), in their
// order in the list. They are asked of the index in askingOrder; the list is then read out of
// order, so its lines are fetched a few asks early.
std::vector<double> slantedOnLines(const Line* begin, std::size_t count, const LowerIndex& index) {
  // Which lines are slanted, and how many before each word of 64: a line's place among them.
  std::vector<std::uint64_t> bits((count + 63) / 64);
  // Order, then the line's place in the list; room for every line, of which only the slanted
  // ones' pages are ever touched.
  auto asks = unfilled<std::uint64_t>(count);
  std::size_t slanted = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!isSlanted(begin[i]))
      continue;
    bits[i / 64] |= std::uint64_t{1} << (i % 64);
    asks[slanted++] = std::uint64_t{askingOrder(UpperEnds(begin[i]))} << 32 | i;
  }
  if (slanted == 0)
    return {};
  std::vector<std::uint32_t> before(bits.size());
  std::uint32_t seen = 0;
  for (std::size_t w = 0; w < bits.size(); ++w) {
    before[w] = seen;
    seen += static_cast<std::uint32_t>(std::popcount(bits[w]));
  }
  {
    auto spare = unfilled<std::uint64_t>(slanted);
    sortByHighHalf(asks, spare, slanted);
  }
  std::vector<double> onLines(slanted);
  std::vector<std::pair<double, double>> stretches;
  std::optional<UpperEnds> last;
  double lastOnLines = 0;
  constexpr std::size_t fetchAhead = 16;
  for (std::size_t k = 0; k < slanted; ++k) {
    if (k + fetchAhead < slanted)
      __builtin_prefetch(begin + static_cast<std::uint32_t>(asks[k + fetchAhead]));
    const auto i = static_cast<std::uint32_t>(asks[k]);
    const UpperEnds ends(begin[i]);
    if (!(last && *last == ends)) {
      const Segment u{double(ends.x1), double(ends.y1), double(ends.x2), double(ends.y2)};
      lastOnLines = 0;
      partsOf(index, u, 0, stretches, [&](double from, double to) { lastOnLines += to - from; });
      last = ends;
    }
    const std::uint64_t below = bits[i / 64] & ((std::uint64_t{1} << (i % 64)) - 1);
    onLines[before[i / 64] + static_cast<std::uint32_t>(std::popcount(below))] = lastOnLines;
  }
  return onLines;
}

// The lengths of the lines from begin to end, each asked of the index where it stands: the
// slanted ones first, all together, then the sums in list order.
LengthOnLines measureLines(const Line* begin, const Line* end, const LowerIndex* index) {
  LengthOnLines result;
  const auto count = static_cast<std::size_t>(end - begin);
  // Places in the list are kept in 32 bits; a longer list (none that fits in memory) asks
  // every line where it stands.
  const bool together = index && count <= UINT32_MAX;
  const std::vector<double> slanted = together ? slantedOnLines(begin, count, *index) : std::vector<double>();
  std::size_t slant = 0;
  std::vector<std::pair<double, double>> stretches;
  UpperMemo memo;
  for (const Line* line = begin; line != end; ++line) {
    if (together && isSlanted(*line)) {
      // Its length as Segment::length gives it, the ends in either order: hypot minds no sign.
      result.total += std::hypot(double(line->X2) - line->X1, double(line->Y2) - line->Y1);
      result.onLines += slanted[slant++];
      continue;
    }
    if (line->X1 == line->X2 && line->Y1 == line->Y2)
      continue;
    const UpperEnds ends(*line); // a line and its reverse measure alike
    const Segment u{double(ends.x1), double(ends.y1), double(ends.x2), double(ends.y2)};
    const double length = u.length();
    result.total += length;
    UpperMemo::Slot& seen = memo.slot(ends);
    if (!(seen.ends == ends)) {
      seen.ends = ends;
      seen.onLines = 0;
      if (index)
        partsOf(*index, u, length, stretches, [&](double from, double to) { seen.onLines += to - from; });
    }
    result.onLines += seen.onLines;
  }
  return result;
}

} // namespace

// No copy of either list is made: the lower index merges the repeated walls, and a repeated
// upper wall is remembered. The two halves of the upper list are summed apart and then added,
// whether they ran on one thread or two, so that the sums never depend on the machine.
struct LowerLinesAhead::State {
  const Line* data = nullptr;
  std::size_t size = 0;
  LowerIndex::FirstPass pass;
};

LowerLinesAhead::LowerLinesAhead() = default;
LowerLinesAhead::~LowerLinesAhead() = default;
LowerLinesAhead::LowerLinesAhead(LowerLinesAhead&&) noexcept = default;
LowerLinesAhead& LowerLinesAhead::operator=(LowerLinesAhead&&) noexcept = default;

LowerLinesAhead LowerLinesAhead::of(const std::vector<Line>& lower) {
  LowerLinesAhead ahead;
  // One thread: the other is busy where this is made ahead.
  ahead.m_state = std::make_unique<State>(State{lower.data(), lower.size(), LowerIndex::firstPass(lower, false)});
  return ahead;
}

namespace {

LengthOnLines measuredAgainst(const std::vector<Line>& upper, const std::optional<LowerIndex>& index) {
  const LowerIndex* const asked = index ? &*index : nullptr;
  const Line* const begin = upper.data();
  const Line* const middle = begin + upper.size() / 2;
  LengthOnLines first, second;
  bothAtOnce(upper.size() >= ThreadsFrom, [&] { first = measureLines(begin, middle, asked); },
             [&] { second = measureLines(middle, begin + upper.size(), asked); });
  return {first.onLines + second.onLines, first.total + second.total};
}

} // namespace

LengthOnLines lengthOnLines(const std::vector<Line>& upper, const std::vector<Line>& lower) {
  return lengthOnLines(upper, lower, LowerLinesAhead());
}

LengthOnLines lengthOnLines(const std::vector<Line>& upper, const std::vector<Line>& lower, LowerLinesAhead&& ahead) {
  std::optional<LowerIndex> index;
  if (!lower.empty() && !upper.empty()) {
    // A pass made over another list, or over this one before it moved, is no use.
    if (ahead.m_state && ahead.m_state->data == lower.data() && ahead.m_state->size == lower.size())
      index.emplace(lower, std::move(ahead.m_state->pass));
    else
      index.emplace(lower);
  }
  ahead = LowerLinesAhead();
  return measuredAgainst(upper, index);
}

namespace {

// 12345.6 -> "12,346"
std::string groupedUnits(double value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.0f", value);
  const std::string plain(digits);
  std::string grouped;
  const std::size_t count = plain.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0)
      grouped += ',';
    grouped += plain[i];
  }
  return grouped;
}

} // namespace

std::string onLinesLegend(const LengthOnLines& length) {
  if (!(length.total > 0))
    return "2F on 1F: -";
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.1f", length.percent());
  return "2F on 1F: " + std::string(percent) + " %";
}

std::string floorsCompared(const Drawing& drawing) { return floorsCompared(drawing, LowerLinesAhead()); }

std::string floorsCompared(const Drawing& drawing, LowerLinesAhead&& ahead) {
  const LengthOnLines length = lengthOnLines(drawing.Lines2F, drawing.Lines1F, std::move(ahead));
  if (!(length.total > 0))
    return "2F lines on 1F lines: no floor-2 line length";
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.1f", length.percent());
  return "2F lines on 1F lines: " + std::string(percent) + " % of " + groupedUnits(length.total) +
         " units";
}

} // namespace madorin
