// Each upper line asked of the lower floor's index (LowerFloorIndex.h) where it stands, and its
// stretches on lower lines measured and summed. No copy of either list is made: the lower index
// merges the repeated walls, and a repeated upper wall is remembered. The two halves of the
// upper list are summed apart and then added, whether they ran on one thread or two, so that
// the sums never depend on the machine.
#include "FloorCompare.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "BothAtOnce.h"
#include "LowerFloorIndex.h"
#include "SortAndSearch.h"
#include "StdCompat.h"

namespace madorin {

using namespace floorcompare;

namespace {

const double SinTolerance = std::sin(OnLineAngleDegrees * std::numbers::pi / 180);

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
  auto asks = makeUnfilled<std::uint64_t>(count);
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
    auto spare = makeUnfilled<std::uint64_t>(slanted);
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

} // namespace madorin
