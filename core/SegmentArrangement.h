#pragma once
// The exact arrangement of line segments with 32-bit integer end points: the segments split
// where they cross, touch or overlap, the planar graph's half-edges, the boundary cycles of its
// faces and which face holds each island. Every decision is exact (crossings are rational
// points kept as integer triples); floating point only narrows down before an exact check.
//
// Hand-written rather than taken from CGAL: on the 10 MB generated drawing (540,000 rooms)
// CGAL's arrangement with its exact kernel took 62 s of processor time and 600 MB, this one
// under 3 s and 230 MB; CGAL also adds about 25 s of compiling per file that includes it.
// Here the segments are cut on a grid of buckets and every edge keeps its segment's integer
// direction, so angles, order and sides never need more than 128-bit integers.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ExactMath.h"

namespace madorin {

// A segment of the input and the groups it belongs to (a bit each, for the building area).
struct ArrangementSegment {
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t x2 = 0;
  std::int32_t y2 = 0;
  std::uint8_t mask = 1;
};

// A vertex: the point (x / d, y / d) with d > 0 and the three without common divisor, so that
// equal points have equal triples.
struct ExactPoint {
  Int128 x = 0;
  Int128 y = 0;
  Int128 d = 1;
  bool isInteger() const { return d == 1; }
  friend bool operator==(const ExactPoint&, const ExactPoint&) = default;
};

// A vertex near enough for filters: floor of each coordinate and the rest in [0, 1).
struct ApproxPoint {
  std::int32_t floorX = 0;
  std::int32_t floorY = 0;
  double restX = 0;
  double restY = 0;
  double x() const { return floorX + restX; }
  double y() const { return floorY + restY; }
};

// Exact comparisons of vertices.
int compareX(const ExactPoint& a, const ExactPoint& b);
int compareY(const ExactPoint& a, const ExactPoint& b);

// The shared limit of a computation that may build several arrangements, and its stop.
struct ArrangementLimits {
  std::uint64_t crossingBudget = UINT64_MAX;
  std::uint64_t crossingsUsed = 0; // over every arrangement built with these limits
  const std::atomic<bool>* cancel = nullptr;
  bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

enum class ArrangementStatus { Done, TooManyCrossings, Cancelled };

class SegmentArrangement {
public:
  static constexpr std::uint32_t None = UINT32_MAX;

  ArrangementStatus build(std::span<const ArrangementSegment> input, ArrangementLimits& limits);

  // The segments after collinear overlaps were merged: no two share more than a point.
  const std::vector<ArrangementSegment>& segments() const { return m_segments; }

  std::size_t vertexCount() const { return m_points.size(); }
  const ExactPoint& point(std::uint32_t vertex) const { return m_points[vertex]; }
  const ApproxPoint& approx(std::uint32_t vertex) const { return m_approx[vertex]; }
  // Exact comparisons of two vertices' coordinates, narrowed down by their approximations.
  int compareVertexX(std::uint32_t u, std::uint32_t v) const;
  int compareVertexY(std::uint32_t u, std::uint32_t v) const;

  // Half-edges come in pairs: h and h ^ 1 run along the same edge in opposite directions.
  std::size_t halfEdgeCount() const { return m_origin.size(); }
  std::uint32_t origin(std::uint32_t h) const { return m_origin[h]; }
  std::uint32_t target(std::uint32_t h) const { return m_origin[h ^ 1]; }
  std::uint32_t segmentOf(std::uint32_t h) const { return m_edgeSegment[h >> 1]; }
  std::uint8_t maskOf(std::uint32_t h) const { return m_segments[segmentOf(h)].mask; }
  // The next half-edge around the face on the left of h.
  std::uint32_t next(std::uint32_t h) const { return m_next[h]; }
  std::uint32_t cycleOf(std::uint32_t h) const { return m_cycle[h]; }
  // The direction of h: its segment's, reversed for odd h.
  std::int64_t directionX(std::uint32_t h) const;
  std::int64_t directionY(std::uint32_t h) const;

  // Boundary cycles. A positive one (area > 0, counter-clockwise) is the outline of a bounded
  // face; the others bound an island (a connected part) seen from outside, one each, and
  // belong to the face that holds the island: container() names that face's outline cycle,
  // or None for the unbounded face.
  std::size_t cycleCount() const { return m_cycleFirst.size(); }
  std::uint32_t cycleFirst(std::uint32_t c) const { return m_cycleFirst[c]; }
  std::uint32_t cycleSize(std::uint32_t c) const { return m_cycleSize[c]; }
  bool isOutline(std::uint32_t c) const { return m_cycleSign[c] > 0; }
  std::uint32_t container(std::uint32_t c) const { return m_container[c]; }
  // The face on the left of h, as the outline cycle of a bounded face or None.
  std::uint32_t faceOf(std::uint32_t h) const {
    const std::uint32_t c = m_cycle[h];
    return isOutline(c) ? c : m_container[c];
  }
  // Whether the cycle's vertices are all integer points.
  bool isIntegerCycle(std::uint32_t c) const { return m_cycleInteger[c] != 0; }

  // Twice the signed area of a cycle as worked out once: a value and a bound on its error.
  // An error of 0 means the value is exact (an integer cycle of less than 2^53); then
  // twiceAreaInteger gives it as an integer, as it does for any integer cycle.
  double twiceArea(std::uint32_t c) const { return m_cycleValue[c]; }
  double twiceAreaError(std::uint32_t c) const { return m_cycleError[c]; }
  Int128 twiceAreaInteger(std::uint32_t c) const;
  BigRational twiceAreaExact(std::uint32_t c) const;

  // The crossings found (pairs of segments meeting at a point inside at least one of them).
  std::uint64_t crossings() const { return m_crossings; }

private:
  bool normalize(std::span<const ArrangementSegment> input, ArrangementLimits& limits);
  void chooseGrid();
  template <typename Visit> void visitCells(const ArrangementSegment& s, Visit&& visit) const;
  void fillGrid();
  ArrangementStatus findCrossings(ArrangementLimits& limits);
  std::uint32_t vertexFor(const ExactPoint& p);
  void growTable();
  bool buildEdges(const ArrangementLimits& limits);
  bool buildCycles(const ArrangementLimits& limits);
  void twiceAreaApprox(std::uint32_t c, double& value, double& error) const;
  int exactSign(std::uint32_t c);
  bool classifyCycles(const ArrangementLimits& limits);
  std::uint32_t faceRightOf(std::int32_t x, std::int32_t y) const;
  std::uint32_t faceTowardPlusX(std::uint32_t vertex) const;
  std::int64_t cellColumn(const Int128& x, const Int128& d) const;
  std::int64_t cellRow(const Int128& y, const Int128& d) const;
  std::uint32_t lexMinVertex(std::uint32_t c) const;
  bool lexLess(std::uint32_t a, std::uint32_t b) const;

  std::vector<ArrangementSegment> m_segments;

  // Buckets: the cells of m_cellSize units from (m_gridX, m_gridY) that some segment touches,
  // each holding every segment that touches its closed square. Only touched cells are kept,
  // by key (row << 32 | column) in ascending order, so that far-flung lines cost nothing.
  std::int64_t m_gridX = 0;
  std::int64_t m_gridY = 0;
  std::int64_t m_cellSize = 2;
  std::vector<std::uint64_t> m_cellKeys;
  std::vector<std::uint32_t> m_cellStart;
  std::vector<std::uint32_t> m_cellSegments;

  std::vector<ExactPoint> m_points;
  std::vector<ApproxPoint> m_approx;
  std::vector<std::uint32_t> m_table; // open addressing: vertex + 1, 0 when free
  // (segment, vertex) pairs: each vertex on a segment, its end points included.
  std::vector<std::uint64_t> m_incidences;
  std::uint64_t m_crossings = 0;

  std::vector<std::uint32_t> m_origin;
  std::vector<std::uint32_t> m_edgeSegment;
  std::vector<std::uint32_t> m_next;
  std::vector<std::uint32_t> m_cycle;
  // Each segment's edges in order along it: m_segmentEdgeStart[s] .. [s + 1].
  std::vector<std::uint32_t> m_segmentEdgeStart;
  // Half-edges leaving each vertex, counter-clockwise from the +x axis.
  std::vector<std::uint32_t> m_outStart;
  std::vector<std::uint32_t> m_out;

  std::vector<std::uint32_t> m_cycleFirst;
  std::vector<std::uint32_t> m_cycleSize;
  std::vector<std::int8_t> m_cycleSign;
  std::vector<std::uint8_t> m_cycleInteger;
  std::vector<double> m_cycleValue;
  std::vector<double> m_cycleError;
  std::vector<std::uint32_t> m_container;
};

} // namespace madorin
