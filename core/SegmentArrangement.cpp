/*
 * Cuts a set of segments with integer ends into the vertices, edges and faces of the plane they
 * divide. build runs the steps in a fixed order, each reading arrays filled before it: overlaps
 * are merged, a grid brings near segments together, crossings are computed as exact fractions,
 * segments are cut into pairs of half-edges, these are chained into cycles, and islands are placed
 * in the face around them. Doubles settle a comparison or a sign only where their error is
 * bounded; otherwise 128-bit or rational arithmetic does. Long steps poll the limits and give up
 * when cancelled.
 */
#include "SegmentArrangement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace madorin {

namespace {

struct Point64 {
  std::int64_t x;
  std::int64_t y;
};

// Sign of the cross product of ab and ac: 1 when c is left of the line from a to b, -1 right, 0 on
// it. With a (0,0), b (4,0), c (1,2) it is 4*2 - 0*1 = 8, so 1. Differences of 32-bit coordinates
// can need 33 bits, so the products are taken in 128.
int orientation(Point64 a, Point64 b, Point64 c) {
  const Int128 v = Int128(b.x - a.x) * (c.y - a.y) - Int128(b.y - a.y) * (c.x - a.x);
  return signOf(v);
}

// Which half of the turn a direction lies in, counting from the +x axis counter-clockwise.
int halfTurn(std::int64_t x, std::int64_t y) { return (y > 0 || (y == 0 && x > 0)) ? 0 : 1; }

// Orders directions counter-clockwise from +x without angles. The cross product is a valid order
// just within one half turn, so the halves are compared first: (0,1) is in half 0 and comes before
// (-1,0), which opens half 1. A zero vector has no place in this order.
bool angleLess(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
  const int ha = halfTurn(ax, ay);
  const int hb = halfTurn(bx, by);
  if (ha != hb) return ha < hb;
  return Int128(ax) * by - Int128(ay) * bx > 0;
}

std::uint64_t mix(std::uint64_t v) {
  v ^= v >> 33;
  v *= 0xff51afd7ed558ccdULL;
  v ^= v >> 33;
  v *= 0xc4ceb9fe1a85ec53ULL;
  v ^= v >> 33;
  return v;
}

// Equal points must come in one form for equal hashes, hence the reduced fractions with a positive
// d. Dropping the top half of d can cause collisions but no wrong match: vertexFor compares the
// points themselves.
std::uint64_t hashPoint(const ExactPoint& p) {
  return mix(static_cast<std::uint64_t>(p.x) * 0x9e3779b97f4a7c15ULL ^
             static_cast<std::uint64_t>(p.x >> 64) * 0x94d049bb133111ebULL ^
             static_cast<std::uint64_t>(p.y) * 0xbf58476d1ce4e5b9ULL ^
             static_cast<std::uint64_t>(p.y >> 64) * 0x2545f4914f6cdd1dULL ^
             static_cast<std::uint64_t>(p.d));
}

ExactPoint integerPoint(std::int64_t x, std::int64_t y) { return {x, y, 1}; }

// A piece of a segment on its supporting line: the line's key (reduced direction a, b with
// a > 0 or a = 0 < b, and offset c = b x - a y) and its interval of positions.
struct LinePiece {
  std::int64_t a;
  std::int64_t b;
  Int128 c;
  // from and to are x positions, or y positions on a vertical line, where x would not tell points
  // apart.
  std::int64_t from;
  std::int64_t to;
  std::int32_t x1, y1, x2, y2;
  std::uint8_t mask;
};

constexpr std::uint32_t CheckEvery = 4096;

// A cell by row, then column: rows' cells lie together, in order of their columns.
std::uint64_t cellKey(std::int64_t column, std::int64_t row) {
  // The column must be non-negative and below 2^32, or it would spill into the row's bits. Column
  // 3 of row 2 gives 2 * 2^32 + 3, above every key of row 1.
  return std::uint64_t(row) << 32 | std::uint64_t(column);
}

} // namespace

int compareX(const ExactPoint& a, const ExactPoint& b) {
  if (a.d == 1 && b.d == 1) return signOf(a.x - b.x);
  return compareFractions(a.x, a.d, b.x, b.d);
}

int compareY(const ExactPoint& a, const ExactPoint& b) {
  if (a.d == 1 && b.d == 1) return signOf(a.y - b.y);
  return compareFractions(a.y, a.d, b.y, b.d);
}

int SegmentArrangement::compareVertexX(std::uint32_t u, std::uint32_t v) const {
  if (u == v) return 0;
  const ApproxPoint& p = m_approx[u];
  const ApproxPoint& q = m_approx[v];
  // Compares in stages, cheapest first: whole parts, then fractions as doubles, then the exact
  // points. The margin of 1e-9 is far above the doubles' rounding error, near 1e-16, so a double
  // decides only when it cannot be wrong. 1/3 against 1/2 ends at the fractions.
  if (p.floorX != q.floorX) return p.floorX < q.floorX ? -1 : 1;
  if (std::fabs(p.restX - q.restX) > 1e-9) return p.restX < q.restX ? -1 : 1;
  return compareX(m_points[u], m_points[v]);
}

int SegmentArrangement::compareVertexY(std::uint32_t u, std::uint32_t v) const {
  if (u == v) return 0;
  const ApproxPoint& p = m_approx[u];
  const ApproxPoint& q = m_approx[v];
  if (p.floorY != q.floorY) return p.floorY < q.floorY ? -1 : 1;
  if (std::fabs(p.restY - q.restY) > 1e-9) return p.restY < q.restY ? -1 : 1;
  return compareY(m_points[u], m_points[v]);
}

std::int64_t SegmentArrangement::directionX(std::uint32_t h) const {
  const ArrangementSegment& s = m_segments[segmentOf(h)];
  // Widened before subtracting, as the difference of two 32-bit values can need 33 bits. The
  // direction is the whole segment's, so it stays in integers even for an edge whose ends are
  // fractions; odd half-edges run against the segment.
  const std::int64_t dx = std::int64_t(s.x2) - s.x1;
  return (h & 1) ? -dx : dx;
}

std::int64_t SegmentArrangement::directionY(std::uint32_t h) const {
  const ArrangementSegment& s = m_segments[segmentOf(h)];
  const std::int64_t dy = std::int64_t(s.y2) - s.y1;
  return (h & 1) ? -dy : dy;
}

ArrangementStatus SegmentArrangement::build(std::span<const ArrangementSegment> input,
                                            ArrangementLimits& limits) {
  *this = SegmentArrangement();
  // The reset above matters: later steps append to the arrays without clearing them. If a step
  // stops early, the arrays are left partly filled, so the result counts only with Done.
  if (!normalize(input, limits)) return ArrangementStatus::Cancelled;
  chooseGrid();
  fillGrid();
  if (limits.cancelled()) return ArrangementStatus::Cancelled;
  const ArrangementStatus found = findCrossings(limits);
  if (found != ArrangementStatus::Done) return found;
  if (!buildEdges(limits) || !buildCycles(limits) || !classifyCycles(limits))
    return ArrangementStatus::Cancelled;
  // What only finding the crossings and the islands' faces needed.
  std::vector<std::uint64_t>().swap(m_cellKeys);
  // Swapping with an empty vector returns the memory, which clear() would keep. faceRightOf reads
  // the grid, so this must come after classifyCycles.
  std::vector<std::uint32_t>().swap(m_cellStart);
  std::vector<std::uint32_t>().swap(m_cellSegments);
  std::vector<std::uint32_t>().swap(m_segmentEdgeStart);
  std::vector<std::uint32_t>().swap(m_outStart);
  std::vector<std::uint32_t>().swap(m_out);
  return ArrangementStatus::Done;
}

// Drops zero-length segments, turns each to run left to right (bottom to top when vertical)
// and merges collinear overlaps, so that two segments share at most a point afterwards.
// Where overlapping segments carry different groups, the overlap becomes a piece of its own
// carrying both.
bool SegmentArrangement::normalize(std::span<const ArrangementSegment> input,
                                   ArrangementLimits& limits) {
  std::vector<LinePiece> pieces;
  pieces.reserve(input.size());
  for (const ArrangementSegment& s : input) {
    std::int32_t x1 = s.x1, y1 = s.y1, x2 = s.x2, y2 = s.y2;
    if (x1 == x2 && y1 == y2) continue;
    // Later code relies on x1 <= x2: the box tests, visitCells and the choice of the right end in
    // faceRightOf.
    if (x2 < x1 || (x2 == x1 && y2 < y1)) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const std::int64_t dx = std::int64_t(x2) - x1;
    const std::int64_t dy = std::int64_t(y2) - y1;
    // g is at least 1, as the ends differ. Dividing by it gives all segments of one line the same
    // key: (0,0)-(4,6) has g 2 and (2,3)-(4,6) has g 1; both give a 2, b 3, c 0.
    const std::int64_t g = std::gcd(dx, dy < 0 ? -dy : dy);
    const std::int64_t a = dx / g;
    const std::int64_t b = dy / g;
    const Int128 c = Int128(b) * x1 - Int128(a) * y1;
    const bool byX = a > 0;
    pieces.push_back({a, b, c, byX ? x1 : y1, byX ? x2 : y2, x1, y1, x2, y2, s.mask});
  }
  if (limits.cancelled()) return false;
  std::sort(pieces.begin(), pieces.end(), [](const LinePiece& p, const LinePiece& q) {
    if (p.a != q.a) return p.a < q.a;
    if (p.b != q.b) return p.b < q.b;
    if (p.c != q.c) return p.c < q.c;
    return p.from < q.from;
  });
  if (limits.cancelled()) return false;

  m_segments.reserve(pieces.size());
  auto emit = [this](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                     std::uint8_t mask) {
    if (!m_segments.empty()) {
      ArrangementSegment& last = m_segments.back();
      // Continues the previous piece on the same line with the same groups.
      if (last.x2 == x1 && last.y2 == y1 && last.mask == mask &&
          Int128(last.x2 - last.x1) * (y2 - y1) == Int128(last.y2 - last.y1) * (x2 - x1)) {
        last.x2 = x2;
        last.y2 = y2;
        return;
      }
    }
    m_segments.push_back({x1, y1, x2, y2, mask});
  };

  struct Event {
    std::int64_t at;
    std::int32_t x, y;
    int bit;
    int delta;
  };
  std::vector<Event> events;
  for (std::size_t first = 0; first < pieces.size();) {
    std::size_t last = first + 1;
    bool sameMask = true;
    while (last < pieces.size() && pieces[last].a == pieces[first].a &&
           pieces[last].b == pieces[first].b && pieces[last].c == pieces[first].c) {
      sameMask = sameMask && pieces[last].mask == pieces[first].mask;
      ++last;
    }
    if (sameMask) {
      // One group: the union of the intervals.
      LinePiece run = pieces[first];
      for (std::size_t i = first + 1; i < last; ++i) {
        const LinePiece& p = pieces[i];
        // <= also joins pieces that merely touch: 0-5, 3-8 and 8-9 become 0-9. A piece inside the
        // run leaves its end alone.
        if (p.from <= run.to) {
          if (p.to > run.to) {
            run.to = p.to;
            run.x2 = p.x2;
            run.y2 = p.y2;
          }
        } else {
          emit(run.x1, run.y1, run.x2, run.y2, run.mask);
          run = p;
        }
      }
      emit(run.x1, run.y1, run.x2, run.y2, run.mask);
    } else {
      // Several groups: cut the line at every end point and give each stretch the groups
      // covering it.
      events.clear();
      // Example: group bit 0 over 0-10 and bit 1 over 4-6 give cuts at 0, 4, 6 and 10 and the
      // masks 1, 3, 1.
      for (std::size_t i = first; i < last; ++i) {
        const LinePiece& p = pieces[i];
        for (int bit = 0; bit < 8; ++bit) {
          if (!(p.mask & (1u << bit))) continue;
          events.push_back({p.from, p.x1, p.y1, bit, +1});
          events.push_back({p.to, p.x2, p.y2, bit, -1});
        }
      }
      std::sort(events.begin(), events.end(),
                [](const Event& e, const Event& f) { return e.at < f.at; });
      // Counts, not flags: pieces of one group may overlap, and the group ends only when the last
      // of them does.
      std::array<int, 8> count{};
      for (std::size_t i = 0; i < events.size();) {
        const Event& here = events[i];
        std::size_t j = i;
        while (j < events.size() && events[j].at == here.at) {
          count[events[j].bit] += events[j].delta;
          ++j;
        }
        if (j == events.size()) break;
        std::uint8_t mask = 0;
        for (int bit = 0; bit < 8; ++bit)
          if (count[bit] > 0) mask |= std::uint8_t(1u << bit);
        if (mask != 0) emit(here.x, here.y, events[j].x, events[j].y, mask);
        i = j;
      }
    }
    first = last;
  }
  return true;
}

// Cells of a power-of-two size (2 or more, so that a column or row number fits 32 bits) picked
// by a cost model on a sample of the segments: their (segment, cell) entries and the pairs
// that the cells' crowding would test, scaled up to all segments.
void SegmentArrangement::chooseGrid() {
  if (m_segments.empty()) return;
  std::int64_t minX = INT64_MAX, minY = INT64_MAX;
  double length = 0;
  for (const ArrangementSegment& s : m_segments) {
    minX = std::min<std::int64_t>(minX, s.x1);
    minY = std::min<std::int64_t>({minY, s.y1, s.y2});
    length += double(std::int64_t(s.x2) - s.x1) + std::fabs(double(std::int64_t(s.y2) - s.y1));
  }
  m_gridX = minX;
  m_gridY = minY;
  const std::size_t n = m_segments.size();
  // Keeps the sample near a thousand or two however large the input: 5000 segments give a step of
  // 4 and a sample of 1250.
  const std::size_t step = std::max<std::size_t>(1, n / 1024);
  const double scale = double(step);
  std::vector<std::uint64_t> keys;
  double bestCost = -1;
  std::int64_t bestSize = std::int64_t(1) << 33;
  for (int k = 1; k <= 33; ++k) {
    const std::int64_t size = std::int64_t(1) << k;
    // Cells so small that the entries alone outweigh any saving.
    if (2 * double(n) + length / double(size) > 16 * double(n) + 1024) continue;
    m_cellSize = size;
    keys.clear();
    for (std::size_t i = 0; i < n; i += step)
      visitCells(m_segments[i], [&](std::int64_t column, std::int64_t row) { keys.push_back(cellKey(column, row)); });
    std::sort(keys.begin(), keys.end());
    double crowding = 0; // the sum over cells of (entries in it)^2
    for (std::size_t i = 0; i < keys.size();) {
      std::size_t j = i;
      while (j < keys.size() && keys[j] == keys[i]) ++j;
      crowding += double(j - i) * double(j - i);
      i = j;
    }
    // A pair needs both its members in the sample, so crowding scales by the square. With scale 4
    // a cell of 3 sampled entries stands for 12, and 9 * 16 / 2 = 72 is 12 * 12 / 2.
    const double cost = 3 * double(keys.size()) * scale + crowding * scale * scale / 2;
    if (bestCost < 0 || cost < bestCost) {
      bestCost = cost;
      bestSize = size;
    } else if (cost > 4 * bestCost) {
      break; // past the valley: larger cells only crowd more
    }
  }
  // The loop leaves the last size it tried in m_cellSize, where visitCells reads it, so the chosen
  // one has to be put back.
  m_cellSize = bestSize;
}

std::int64_t SegmentArrangement::cellColumn(const Int128& x, const Int128& d) const {
  // Scales the grid by d instead of dividing x by it, so nothing is rounded before the floor. With
  // grid 0 and size 4, 9/2 gives floor(9 / 8) = 1, the cell from 4 to 8.
  return std::int64_t(floorDiv(x - Int128(m_gridX) * d, d * m_cellSize));
}

std::int64_t SegmentArrangement::cellRow(const Int128& y, const Int128& d) const {
  return std::int64_t(floorDiv(y - Int128(m_gridY) * d, d * m_cellSize));
}

// Every cell whose closed square the segment touches, as (column, row).
template <typename Visit>
void SegmentArrangement::visitCells(const ArrangementSegment& s, Visit&& visit) const {
  const std::int64_t c1 = cellColumn(s.x1, 1);
  const std::int64_t c2 = cellColumn(s.x2, 1);
  const std::int64_t dx = std::int64_t(s.x2) - s.x1;
  const std::int64_t dy = std::int64_t(s.y2) - s.y1;
  if (dx == 0) {
    const std::int64_t r1 = cellRow(std::min(s.y1, s.y2), 1);
    const std::int64_t r2 = cellRow(std::max(s.y1, s.y2), 1);
    for (std::int64_t r = r1; r <= r2; ++r) visit(c1, r);
    return;
  }
  // The row of the segment's point at x: floor((y1 + (x - x1) dy / dx - gridY) / size).
  auto rowAt = [&](std::int64_t x) {
    const Int128 numerator = Int128(std::int64_t(s.y1) - m_gridY) * dx + Int128(x - s.x1) * dy;
    return std::int64_t(floorDiv(numerator, Int128(dx) * m_cellSize));
  };
  for (std::int64_t c = c1; c <= c2; ++c) {
    // Clips the segment to the column's strip. It is monotone in y, so the rows at the two clipped
    // ends bound all rows it meets there. With size 4 and grid origin (0,0), the segment
    // (0,0)-(8,4) visits (0,0), (1,0), (1,1) and (2,1).
    const std::int64_t xa = std::max<std::int64_t>(s.x1, m_gridX + c * m_cellSize);
    const std::int64_t xb = std::min<std::int64_t>(s.x2, m_gridX + (c + 1) * m_cellSize);
    std::int64_t ra = rowAt(xa);
    std::int64_t rb = rowAt(xb);
    if (ra > rb) std::swap(ra, rb);
    for (std::int64_t r = ra; r <= rb; ++r) visit(c, r);
  }
}

void SegmentArrangement::fillGrid() {
  struct Entry {
    std::uint64_t key;
    std::uint32_t segment;
  };
  std::vector<Entry> entries;
  entries.reserve(m_segments.size() * 3);
  for (std::uint32_t i = 0; i < m_segments.size(); ++i)
    visitCells(m_segments[i], [&](std::int64_t column, std::int64_t row) { entries.push_back({cellKey(column, row), i}); });
  // Sorting by key makes m_cellKeys ascending, which faceRightOf's binary search needs.
  // m_cellStart then says where each cell's run begins in m_cellSegments.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.key != b.key ? a.key < b.key : a.segment < b.segment;
  });
  m_cellSegments.resize(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i == 0 || entries[i].key != entries[i - 1].key) {
      m_cellKeys.push_back(entries[i].key);
      m_cellStart.push_back(std::uint32_t(i));
    }
    m_cellSegments[i] = entries[i].segment;
  }
  m_cellStart.push_back(std::uint32_t(entries.size()));
}

void SegmentArrangement::growTable() {
  // The size stays a power of two, which lets size - 1 act as a mask. Slots hold v + 1 because 0
  // marks an empty one; the points are distinct, so rehashing needs no comparison.
  const std::size_t size = m_table.empty() ? 1024 : m_table.size() * 2;
  m_table.assign(size, 0);
  const std::size_t mask = size - 1;
  for (std::uint32_t v = 0; v < m_points.size(); ++v) {
    std::size_t slot = hashPoint(m_points[v]) & mask;
    while (m_table[slot] != 0) slot = (slot + 1) & mask;
    m_table[slot] = v + 1;
  }
}

std::uint32_t SegmentArrangement::vertexFor(const ExactPoint& p) {
  // Growing comes first, since it moves the slots. It keeps the table at most half full, so the
  // probe below meets an empty slot and ends.
  if ((m_points.size() + 1) * 2 > m_table.size()) growTable();
  const std::size_t mask = m_table.size() - 1;
  std::size_t slot = hashPoint(p) & mask;
  while (m_table[slot] != 0) {
    const std::uint32_t v = m_table[slot] - 1;
    if (m_points[v] == p) return v;
    slot = (slot + 1) & mask;
  }
  const auto v = std::uint32_t(m_points.size());
  m_table[slot] = v + 1;
  m_points.push_back(p);
  ApproxPoint a;
  // Floor rounds down for negatives too, so the rest is not negative: -7/2 gives -4 and 0.5. Kept
  // apart from the whole part, the fraction loses no bits to a large coordinate.
  const Int128 fx = floorDiv(p.x, p.d);
  const Int128 fy = floorDiv(p.y, p.d);
  a.floorX = std::int32_t(fx);
  a.floorY = std::int32_t(fy);
  if (p.d != 1) {
    a.restX = double(p.x - fx * p.d) / double(p.d);
    a.restY = double(p.y - fy * p.d) / double(p.d);
  }
  m_approx.push_back(a);
  return v;
}

ArrangementStatus SegmentArrangement::findCrossings(ArrangementLimits& limits) {
  m_incidences.reserve(m_segments.size() * 3);
  for (std::uint32_t i = 0; i < m_segments.size(); ++i) {
    const ArrangementSegment& s = m_segments[i];
    // The segment goes in the high 32 bits, the vertex in the low. Both ends are entered for each
    // segment, so each has two vertices or more, and the crossings below need to add inner points
    // alone.
    m_incidences.push_back(std::uint64_t(i) << 32 | vertexFor(integerPoint(s.x1, s.y1)));
    m_incidences.push_back(std::uint64_t(i) << 32 | vertexFor(integerPoint(s.x2, s.y2)));
  }
  for (std::size_t cell = 0; cell < m_cellKeys.size(); ++cell) {
    if ((cell % CheckEvery) == 0 && limits.cancelled()) return ArrangementStatus::Cancelled;
    const std::uint32_t begin = m_cellStart[cell];
    const std::uint32_t end = m_cellStart[cell + 1];
    if (end - begin < 2) continue;
    const auto column = std::int64_t(m_cellKeys[cell] & 0xffffffffu);
    const auto row = std::int64_t(m_cellKeys[cell] >> 32);
    for (std::uint32_t p = begin; p + 1 < end; ++p) {
      // A crowded cell checks for the stop as it goes.
      if ((p - begin) % 256 == 255 && limits.cancelled()) return ArrangementStatus::Cancelled;
      const std::uint32_t i = m_cellSegments[p];
      const ArrangementSegment& a = m_segments[i];
      const std::int32_t aLow = std::min(a.y1, a.y2), aHigh = std::max(a.y1, a.y2);
      const Point64 a1{a.x1, a.y1}, a2{a.x2, a.y2};
      const std::int64_t adx = a2.x - a1.x, ady = a2.y - a1.y;
      for (std::uint32_t q = p + 1; q < end; ++q) {
        const std::uint32_t j = m_cellSegments[q];
        const ArrangementSegment& b = m_segments[j];
        if (b.x2 < a.x1 || a.x2 < b.x1) continue;
        if (std::max(b.y1, b.y2) < aLow || aHigh < std::min(b.y1, b.y2)) continue;
        const Point64 b1{b.x1, b.y1}, b2{b.x2, b.y2};
        const std::int64_t bdx = b2.x - b1.x, bdy = b2.y - b1.y;
        Int128 den = Int128(adx) * bdy - Int128(ady) * bdx;
        if (den == 0) continue; // parallel: merged already, so at most a shared end point
        const int o1 = orientation(a1, a2, b1);
        const int o2 = orientation(a1, a2, b2);
        if (o1 * o2 > 0) continue;
        const int o3 = orientation(b1, b2, a1);
        const int o4 = orientation(b1, b2, a2);
        if (o3 * o4 > 0) continue;
        const bool atEndOfA = o3 == 0 || o4 == 0;
        const bool atEndOfB = o1 == 0 || o2 == 0;
        if (atEndOfA && atEndOfB) continue;
        ExactPoint point;
        // An orientation of 0 means that this end lies on the other segment, so the point is a
        // known integer end and needs no division.
        if (o1 == 0) point = integerPoint(b1.x, b1.y);
        else if (o2 == 0) point = integerPoint(b2.x, b2.y);
        else if (o3 == 0) point = integerPoint(a1.x, a1.y);
        else if (o4 == 0) point = integerPoint(a2.x, a2.y);
        else {
          // The point is a1 + (t / den) * (adx, ady). For (0,0)-(4,4) and (0,3)-(3,0), den -24 and
          // t -9 turn to 24 and 9, x and y are 36, and dividing by the gcd 12 gives (3, 3, 2), or
          // 1.5 each.
          Int128 t = Int128(b1.x - a1.x) * bdy - Int128(b1.y - a1.y) * bdx;
          if (den < 0) {
            den = -den;
            t = -t;
          }
          Int128 x = Int128(a1.x) * den + t * adx;
          Int128 y = Int128(a1.y) * den + t * ady;
          // Full reduction gives each point one form, so other pairs crossing there find the same
          // vertex, and d is 1 just when both coordinates are whole.
          const UInt128 g = gcdOf(gcdOf(magnitude(x), magnitude(y)), UInt128(den));
          point = {x / Int128(g), y / Int128(g), den / Int128(g)};
        }
        // Found in every cell both share; kept in the one cell that holds the point.
        if (cellColumn(point.x, point.d) != column || cellRow(point.y, point.d) != row) continue;
        // The count lives in limits and is not reset here, so the budget covers all builds that
        // share one limits object. A segment that ends on the inside of another counts as well.
        if (++limits.crossingsUsed > limits.crossingBudget) return ArrangementStatus::TooManyCrossings;
        ++m_crossings;
        const std::uint32_t v = vertexFor(point);
        // An end already belongs to its segment. Several pairs meeting in one point can still
        // enter a vertex twice; buildEdges removes these.
        if (!atEndOfA) m_incidences.push_back(std::uint64_t(i) << 32 | v);
        if (!atEndOfB) m_incidences.push_back(std::uint64_t(j) << 32 | v);
      }
    }
  }
  std::vector<std::uint32_t>().swap(m_table);
  return ArrangementStatus::Done;
}

bool SegmentArrangement::buildEdges(const ArrangementLimits& limits) {
  const std::size_t segmentCount = m_segments.size();
  // Vertices of each segment, in order along it.
  std::vector<std::uint32_t> start(segmentCount + 1, 0);
  for (std::uint64_t incidence : m_incidences) ++start[(incidence >> 32) + 1];
  for (std::size_t s = 0; s < segmentCount; ++s) start[s + 1] += start[s];
  std::vector<std::uint32_t> along(m_incidences.size());
  {
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (std::uint64_t incidence : m_incidences)
      along[fill[incidence >> 32]++] = std::uint32_t(incidence);
  }
  std::vector<std::uint64_t>().swap(m_incidences);

  m_segmentEdgeStart.assign(segmentCount + 1, 0);
  std::uint32_t edges = 0;
  for (std::size_t s = 0; s < segmentCount; ++s) {
    if ((s % CheckEvery) == 0 && limits.cancelled()) return false;
    const ArrangementSegment& seg = m_segments[s];
    // Along a segment that is not vertical x alone orders the points, and two different vertices
    // cannot tie; the copies of one vertex end side by side for unique.
    const bool byX = seg.x2 != seg.x1;
    auto first = along.begin() + start[s];
    auto last = along.begin() + start[s + 1];
    std::sort(first, last, [&](std::uint32_t u, std::uint32_t v) {
      return (byX ? compareVertexX(u, v) : compareVertexY(u, v)) < 0;
    });
    last = std::unique(first, last);
    const auto count = std::uint32_t(last - first);
    m_segmentEdgeStart[s] = edges;
    for (std::uint32_t k = 0; k + 1 < count; ++k) {
      // Edge e gets half-edges 2e, forward, and 2e + 1, back, so h ^ 1 is the twin. Vertices 5, 9,
      // 7 give origins 5, 9, 9, 7. Edges of a segment are numbered in order along it, which
      // faceRightOf's search needs.
      m_origin.push_back(first[k]);
      m_origin.push_back(first[k + 1]);
      m_edgeSegment.push_back(std::uint32_t(s));
    }
    edges += count - 1;
  }
  m_segmentEdgeStart[segmentCount] = edges;

  // Half-edges leaving each vertex, in angular order.
  const std::size_t vertexCount = m_points.size();
  const std::size_t halfEdges = m_origin.size();
  m_outStart.assign(vertexCount + 1, 0);
  for (std::uint32_t v : m_origin) ++m_outStart[v + 1];
  for (std::size_t v = 0; v < vertexCount; ++v) m_outStart[v + 1] += m_outStart[v];
  m_out.resize(halfEdges);
  {
    std::vector<std::uint32_t> fill(m_outStart.begin(), m_outStart.end() - 1);
    for (std::uint32_t h = 0; h < halfEdges; ++h) m_out[fill[m_origin[h]]++] = h;
  }
  std::vector<std::uint32_t> position(halfEdges);
  for (std::size_t v = 0; v < vertexCount; ++v) {
    auto first = m_out.begin() + m_outStart[v];
    auto last = m_out.begin() + m_outStart[v + 1];
    if (last - first > 1)
      std::sort(first, last, [&](std::uint32_t g, std::uint32_t h) {
        return angleLess(directionX(g), directionY(g), directionX(h), directionY(h));
      });
    for (auto it = first; it != last; ++it) position[*it] = std::uint32_t(it - first);
  }
  // The face on the left of h continues along the first half-edge clockwise from h's twin.
  m_next.resize(halfEdges);
  for (std::uint32_t h = 0; h < halfEdges; ++h) {
    const std::uint32_t v = target(h);
    const std::uint32_t degree = m_outStart[v + 1] - m_outStart[v];
    const std::uint32_t at = position[h ^ 1];
    // The order is counter-clockwise, so the clockwise neighbour is one place back, with degree -
    // 1 added to wrap below 0: place 0 of 3 goes to 2. At a dead end, degree 1, the walk turns
    // back along the twin.
    m_next[h] = m_out[m_outStart[v] + (at + degree - 1) % degree];
  }
  return !limits.cancelled();
}

bool SegmentArrangement::buildCycles(const ArrangementLimits& limits) {
  const std::size_t halfEdges = m_origin.size();
  m_cycle.assign(halfEdges, None);
  for (std::uint32_t h = 0; h < halfEdges; ++h) {
    if (m_cycle[h] != None) continue;
    const auto c = std::uint32_t(m_cycleFirst.size());
    std::uint32_t size = 0;
    bool integer = true;
    std::uint32_t g = h;
    // Each half-edge has one successor and one predecessor, so the walk comes back to h and the
    // cycles divide the half-edges among them without overlap.
    do {
      m_cycle[g] = c;
      integer = integer && m_points[m_origin[g]].d == 1;
      ++size;
      g = m_next[g];
    } while (g != h);
    m_cycleFirst.push_back(h);
    m_cycleSize.push_back(size);
    m_cycleInteger.push_back(integer ? 1 : 0);
    if ((c % CheckEvery) == 0 && limits.cancelled()) return false;
  }
  return true;
}

Int128 SegmentArrangement::twiceAreaInteger(std::uint32_t c) const {
  Int128 sum = 0;
  const std::uint32_t first = m_cycleFirst[c];
  std::uint32_t h = first;
  do {
    const ExactPoint& p = m_points[origin(h)];
    const ExactPoint& q = m_points[target(h)];
    // Positive for a counter-clockwise cycle. The square (0,0), (1,0), (1,1), (0,1) sums 0 + 1 + 1
    // + 0 = 2, twice its area. The denominators are not looked at, so all vertices must be integer
    // points.
    sum += p.x * q.y - q.x * p.y;
    h = m_next[h];
  } while (h != first);
  return sum;
}

// Shoelace sum around the cycle's first vertex, each coordinate difference taken as its
// integer part (exact) plus the difference of the fractions, summed with Neumaier's
// compensation. The bound covers the fractions' rounding (below 2^-51 each), the rounding of
// every product and difference and of the sum, with a factor of two to spare.
void SegmentArrangement::twiceAreaApprox(std::uint32_t c, double& value, double& error) const {
  const std::uint32_t first = m_cycleFirst[c];
  const ApproxPoint& o = m_approx[origin(first)];
  const bool originExact = m_points[origin(first)].d == 1;
  const double unit = std::ldexp(1.0, -49);
  const double round = std::ldexp(1.0, -52);
  auto offset = [&](std::uint32_t v, double& u, double& w, double& eu, double& ew) {
    const ApproxPoint& a = m_approx[v];
    u = double(std::int64_t(a.floorX) - o.floorX) + (a.restX - o.restX);
    w = double(std::int64_t(a.floorY) - o.floorY) + (a.restY - o.restY);
    // The offset between two integer points fits a double exactly and carries no error; other
    // offsets get a bound that grows with their size.
    const bool exact = originExact && m_points[v].d == 1;
    eu = exact ? 0 : unit * (1 + std::fabs(u));
    ew = exact ? 0 : unit * (1 + std::fabs(w));
  };
  double sum = 0, compensation = 0, termErrors = 0, absolute = 0;
  std::uint32_t count = 0;
  std::uint32_t h = first;
  double u1, w1, eu1, ew1;
  offset(origin(h), u1, w1, eu1, ew1);
  do {
    double u2, w2, eu2, ew2;
    offset(target(h), u2, w2, eu2, ew2);
    const double left = u1 * w2;
    const double right = u2 * w1;
    const double term = left - right;
    // For left = u1 * w2 the error is at most eu1 * |w2| + (|u1| + eu1) * ew2; right adds its
    // like, and the rest is the rounding of the two products and the difference.
    termErrors += eu1 * std::fabs(w2) + (std::fabs(u1) + eu1) * ew2 + eu2 * std::fabs(w1) +
                  (std::fabs(u2) + eu2) * ew1 + round * (std::fabs(left) + std::fabs(right)) +
                  round * std::fabs(term);
    absolute += std::fabs(term);
    const double t = sum + term;
    compensation += std::fabs(sum) >= std::fabs(term) ? (sum - t) + term : (term - t) + sum;
    sum = t;
    ++count;
    u1 = u2;
    w1 = w2;
    eu1 = eu2;
    ew1 = ew2;
    h = m_next[h];
  } while (h != first);
  value = sum + compensation;
  error = 2 * (termErrors * (1 + 1e-10) + round * std::fabs(value) +
               double(count) * double(count) * round * round * absolute * 4) +
          std::ldexp(1.0, -1000);
}

BigRational SegmentArrangement::twiceAreaExact(std::uint32_t c) const {
  BigRational sum = 0;
  Int128 integerSum = 0;
  const std::uint32_t first = m_cycleFirst[c];
  std::uint32_t h = first;
  do {
    const ExactPoint& p = m_points[origin(h)];
    const ExactPoint& q = m_points[target(h)];
    if (p.d == 1 && q.d == 1) {
      integerSum += p.x * q.y - q.x * p.y;
    } else {
      const BigInt numerator = toBig(p.x) * toBig(q.y) - toBig(q.x) * toBig(p.y);
      sum += BigRational(numerator, toBig(p.d) * toBig(q.d));
    }
    h = m_next[h];
  } while (h != first);
  return sum + BigRational(toBig(integerSum));
}

int SegmentArrangement::exactSign(std::uint32_t c) {
  double& value = m_cycleValue[c];
  double& error = m_cycleError[c];
  if (m_cycleInteger[c]) {
    const Int128 exact = twiceAreaInteger(c);
    value = double(exact);
    // Integers below 2^53 in size fit a double exactly, hence an error of 0. Beyond that -1 is
    // stored, which twiceAreaApprox never gives.
    error = (exact < (Int128(1) << 53) && exact > -(Int128(1) << 53)) ? 0 : -1;
    return signOf(exact);
  }
  twiceAreaApprox(c, value, error);
  // The doubles settle the sign when the whole interval from value - error to value + error lies
  // on one side of 0; just the rest pay for the rational sum. The stored value and error stay the
  // approximate ones either way.
  if (value > error) return 1;
  if (value < -error) return -1;
  const BigRational exact = twiceAreaExact(c);
  return exact > 0 ? 1 : exact < 0 ? -1 : 0;
}

bool SegmentArrangement::lexLess(std::uint32_t a, std::uint32_t b) const {
  const int byX = compareVertexX(a, b);
  if (byX != 0) return byX < 0;
  return compareVertexY(a, b) < 0;
}

std::uint32_t SegmentArrangement::lexMinVertex(std::uint32_t c) const {
  const std::uint32_t first = m_cycleFirst[c];
  std::uint32_t best = origin(first);
  for (std::uint32_t h = m_next[first]; h != first; h = m_next[h])
    if (lexLess(origin(h), best)) best = origin(h);
  return best;
}

// The face that the leftmost-lowest vertex of an island sees on its left: the first edge or
// vertex met going left from it, on the grid's row.
std::uint32_t SegmentArrangement::faceRightOf(std::int32_t vx, std::int32_t vy) const {
  const std::int64_t row = cellRow(vy, 1);
  bool found = false;
  Int128 bestN = 0, bestM = 1; // the hit's x is bestN / bestM
  std::uint32_t bestSegment = 0;
  // The touched cells of the row from the point's leftwards.
  std::size_t after = std::size_t(
      std::upper_bound(m_cellKeys.begin(), m_cellKeys.end(), cellKey(cellColumn(vx, 1), row)) -
      m_cellKeys.begin());
  // upper_bound finds the first cell after the point's own, so stepping back visits the row's
  // touched cells from right to left until the row changes. Cells without segments have no key and
  // cost nothing.
  for (; after > 0 && (m_cellKeys[after - 1] >> 32) == std::uint64_t(row); --after) {
    const std::size_t cell = after - 1;
    const auto column = std::int64_t(m_cellKeys[cell] & 0xffffffffu);
    for (std::uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
      const std::uint32_t s = m_cellSegments[k];
      const ArrangementSegment& seg = m_segments[s];
      if (vy < std::min(seg.y1, seg.y2) || vy > std::max(seg.y1, seg.y2)) continue;
      const std::int64_t dx = std::int64_t(seg.x2) - seg.x1;
      const std::int64_t dy = std::int64_t(seg.y2) - seg.y1;
      Int128 n, m;
      if (dy == 0) {
        n = seg.x2;
        m = 1;
      } else {
        // x at height vy, as n / m: (0,0)-(4,8) at 2 gives 8 / 8 = 1. m is made positive, since
        // the cross-multiplied comparisons below would turn round with a negative one.
        n = Int128(seg.x1) * dy + Int128(std::int64_t(vy) - seg.y1) * dx;
        m = dy;
        if (m < 0) {
          n = -n;
          m = -m;
        }
      }
      // Hits at the point itself are not to its left; this also drops the island's own segments
      // that start there.
      if (n >= Int128(vx) * m) continue;
      if (!found || n * bestM > bestN * m) {
        found = true;
        bestN = n;
        bestM = m;
        bestSegment = s;
      }
    }
    // Cells further left end at this column's left border, so a hit at or right of it cannot be
    // beaten. A hit left of it, from a long segment, may be, and the walk goes on.
    if (found && bestN >= Int128(m_gridX + column * m_cellSize) * bestM) break;
  }
  // With nothing to its left on this row, the island is enclosed by no other cycle.
  if (!found) return None;
  // Where on the segment: at a vertex, or inside one of its edges.
  const ArrangementSegment& seg = m_segments[bestSegment];
  const std::uint32_t firstEdge = m_segmentEdgeStart[bestSegment];
  const std::uint32_t lastEdge = m_segmentEdgeStart[bestSegment + 1];
  if (seg.y1 == seg.y2) return faceTowardPlusX(origin(2 * (lastEdge - 1) + 1));
  const bool rising = seg.y2 > seg.y1;
  // The first edge whose far end is at or past vy along the segment.
  std::uint32_t low = firstEdge, high = lastEdge;
  // y runs one way along the segment, so halving works. The segment's end is at or past vy, so low
  // stops at a real edge. For a falling segment the test is mirrored.
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    const ExactPoint& p = m_points[origin(2 * mid + 1)];
    const int side = signOf(p.y - Int128(vy) * p.d); // far end's y against vy
    if (rising ? side >= 0 : side <= 0) high = mid;
    else low = mid + 1;
  }
  const ExactPoint& far = m_points[origin(2 * low + 1)];
  if (far.y == Int128(vy) * far.d) return faceTowardPlusX(origin(2 * low + 1));
  const ExactPoint& near = m_points[origin(2 * low)];
  if (near.y == Int128(vy) * near.d) return faceTowardPlusX(origin(2 * low));
  // Inside the edge: the +x side is on the left of the half-edge heading down.
  return faceOf(rising ? 2 * low + 1 : 2 * low);
}

// m_out holds the leaving half-edges counter-clockwise from +x, so the sector across +x lies left
// of the last. With edges at 90 and 180 degrees it is the one at 180, whose left sector runs on
// round to 90.
std::uint32_t SegmentArrangement::faceTowardPlusX(std::uint32_t vertex) const {
  // The last half-edge counter-clockwise from +x is the first clockwise from it.
  return faceOf(m_out[m_outStart[vertex + 1] - 1]);
}

bool SegmentArrangement::classifyCycles(const ArrangementLimits& limits) {
  const std::size_t cycles = m_cycleFirst.size();
  m_cycleSign.assign(cycles, 0);
  m_container.assign(cycles, None);
  m_cycleValue.assign(cycles, 0);
  m_cycleError.assign(cycles, 0);
  // A cycle that runs along both sides of all its edges bounds nothing (a tree of walls).
  std::vector<std::uint8_t> enclosing(cycles, 0);
  for (std::uint32_t h = 0; h < m_origin.size(); ++h)
    if (m_cycle[h] != m_cycle[h ^ 1]) enclosing[m_cycle[h]] = 1;
  struct Island {
    std::uint32_t cycle;
    std::uint32_t vertex;
  };
  std::vector<Island> islands;
  for (std::uint32_t c = 0; c < cycles; ++c) {
    if ((c % CheckEvery) == 0 && limits.cancelled()) return false;
    // Sign 0 is set outright for a cycle that encloses nothing: its area is exactly 0, which the
    // doubles could not settle, and the rational sum would be run for nothing.
    m_cycleSign[c] = enclosing[c] ? std::int8_t(exactSign(c)) : std::int8_t(0);
    // A positive cycle is the outer border of a face. The others are outlines seen from outside,
    // or bare walls, and need the face that surrounds them.
    if (m_cycleSign[c] <= 0) islands.push_back({c, lexMinVertex(c)});
  }
  // Left to right, so that an island met on the way left already knows its face.
  std::sort(islands.begin(), islands.end(),
            [&](const Island& a, const Island& b) { return lexLess(a.vertex, b.vertex); });
  for (const Island& island : islands) {
    const ExactPoint& p = m_points[island.vertex];
    // An island's leftmost-lowest point is an end point of one of its segments.
    m_container[island.cycle] = faceRightOf(std::int32_t(p.x), std::int32_t(p.y));
  }
  return !limits.cancelled();
}

} // namespace madorin
