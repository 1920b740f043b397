#include "PlanAreas.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "SegmentArrangement.h"

namespace madorin {

namespace {

// Twice an area summed over cycles: the integer cycles exactly, the others as a value with a
// bound on its error, kept by name for the exact sum when the bound leaves a figure open.
class TwiceArea {
public:
  void clear() {
    m_integer = 0;
    m_value = m_error = m_absolute = 0;
    m_inexact.clear();
  }

  void add(const SegmentArrangement& arrangement, std::uint32_t cycle, int sign) {
    const double value = arrangement.twiceArea(cycle);
    const double error = arrangement.twiceAreaError(cycle);
    if (error == 0) {
      m_integer += sign * Int128(value);
      return;
    }
    if (arrangement.isIntegerCycle(cycle)) {
      m_integer += sign * arrangement.twiceAreaInteger(cycle);
      return;
    }
    m_value += sign * value;
    m_error += error;
    m_absolute += std::fabs(value);
    m_inexact.push_back({cycle, sign});
  }

  // Hundredths of a square unit are 50 times twice the area, cut.
  AreaFigure figure(const SegmentArrangement& arrangement) const {
    AreaFigure result;
    const double integer = double(m_integer);
    const double twice = integer + m_value;
    result.squareUnits = twice / 2;
    if (m_inexact.empty()) {
      result.cutUnitHundredths = m_integer * 50;
      return result;
    }
    const double round = std::ldexp(1.0, -52);
    const double error = m_error + round * (std::fabs(integer) + 2 * std::fabs(twice)) +
                         double(m_inexact.size() + 1) * round * m_absolute;
    const double x = twice * 50;
    const double margin = error * 50 * (1 + 1e-9) + std::fabs(x) * std::ldexp(1.0, -50) +
                          std::ldexp(1.0, -1000);
    const double low = std::floor(x - margin);
    if (low == std::floor(x + margin) && std::fabs(low) < 9e15) {
      result.cutUnitHundredths = Hundredths(low);
      return result;
    }
    BigRational exact = BigRational(toBig(m_integer));
    for (const auto& [cycle, sign] : m_inexact) {
      if (sign > 0) exact += arrangement.twiceAreaExact(cycle);
      else exact -= arrangement.twiceAreaExact(cycle);
    }
    result.cutUnitHundredths = fromBig(floorDiv(boost::multiprecision::numerator(exact) * 50,
                                                boost::multiprecision::denominator(exact)));
    return result;
  }

private:
  struct Term {
    std::uint32_t cycle;
    int sign;
  };
  Int128 m_integer = 0;
  double m_value = 0;
  double m_error = 0;
  double m_absolute = 0;
  std::vector<Term> m_inexact;
};

// A decimal m / 10^k.
template <typename Integer> struct Decimal {
  Integer mantissa;
  int places;
};

std::string decimalText(const std::string& digitsWithSign, int places) {
  const bool negative = !digitsWithSign.empty() && digitsWithSign[0] == '-';
  std::string digits = negative ? digitsWithSign.substr(1) : digitsWithSign;
  if (places > 0) {
    if (digits.size() <= std::size_t(places))
      digits.insert(0, std::size_t(places) + 1 - digits.size(), '0');
    digits.insert(digits.size() - std::size_t(places), ".");
  }
  return negative ? "-" + digits : digits;
}

std::string int128Text(Int128 v) {
  if (v == 0) return "0";
  std::string digits;
  UInt128 m = magnitude(v);
  while (m != 0) {
    digits.push_back(char('0' + int(m % 10)));
    m /= 10;
  }
  if (v < 0) digits.push_back('-');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

constexpr std::array<std::int64_t, 4> PowersOfTen = {1, 10, 100, 1000};

// A short decimal near the middle of (low, high), both numerator / positive denominator:
// none when no decimal of up to three places lies there in the middle half.
bool shortDecimalBetween(Int128 lowN, Int128 lowD, Int128 highN, Int128 highD, double low,
                         double high, Decimal<Int128>& out) {
  const double middle = low + (high - low) / 2;
  const double quarter = (high - low) / 4;
  if (!(quarter > 0) || std::fabs(middle) > 1e12) return false;
  for (int k = 0; k < int(PowersOfTen.size()); ++k) {
    const std::int64_t p = PowersOfTen[std::size_t(k)];
    const auto m = std::int64_t(std::llround(middle * double(p)));
    if (std::fabs(double(m) / double(p) - middle) > quarter) continue;
    if (compareFractions(lowN, lowD, m, p) < 0 && compareFractions(m, p, highN, highD) < 0) {
      out = {m, k};
      return true;
    }
  }
  return false;
}

// The shortest decimal near the middle of (low, high): in its middle half, so strictly inside.
Decimal<BigInt> decimalBetween(const BigRational& low, const BigRational& high) {
  const BigRational width = high - low;
  const BigRational middle = (low + high) / 2;
  const BigRational from = low + width / 4;
  const BigRational to = high - width / 4;
  BigInt power = 1;
  for (int k = 0;; ++k, power *= 10) {
    const BigRational scaled = middle * BigRational(power) + BigRational(1, 2);
    const BigInt m = floorDiv(boost::multiprecision::numerator(scaled),
                              boost::multiprecision::denominator(scaled));
    const BigRational value(m, power);
    if (value >= from && value <= to) return {m, k};
  }
}

// The decimal itself where its mantissa fits 64 bits, else one of nine places near it.
AreaDecimal nearDecimal(const Decimal<BigInt>& d) {
  if (d.mantissa >= INT64_MIN && d.mantissa <= INT64_MAX)
    return {static_cast<std::int64_t>(d.mantissa), d.places};
  const BigRational exact(d.mantissa, boost::multiprecision::pow(BigInt(10), unsigned(d.places)));
  const BigRational scaled = exact * 1000000000;
  return {static_cast<std::int64_t>(floorDiv(boost::multiprecision::numerator(scaled),
                                             boost::multiprecision::denominator(scaled))),
          9};
}

BigRational rationalOf(Int128 numerator, Int128 denominator) {
  return BigRational(toBig(numerator), toBig(denominator));
}

// A crossing of a horizontal line at x = n / d.
struct ShortCrossing {
  Int128 n;
  Int128 d;
  double x;
  bool toggles;
};

// Where a room comes in the list: its outline's top-left vertex, the mean x of the outline's
// vertices, the room as worked out.
struct RoomOrder {
  static constexpr std::uint32_t Placed = UINT32_MAX;
  std::uint32_t corner;
  double meanX;
  std::uint32_t room;
};

// The rooms of one group from its arrangement.
class RoomBuilder {
public:
  RoomBuilder(const SegmentArrangement& arrangement, FloorAreas& floor, const ArrangementLimits& limits)
      : m_arrangement(arrangement), m_floor(floor), m_limits(limits) {}

  // False when cancelled.
  bool build() {
    const SegmentArrangement& a = m_arrangement;
    const auto cycles = std::uint32_t(a.cycleCount());
    // Islands of each face, and the unbounded face's (whose negation is the floor's area).
    m_holeStart.assign(cycles + 1, 0);
    TwiceArea floorArea;
    std::uint32_t outlines = 0;
    for (std::uint32_t c = 0; c < cycles; ++c) {
      if (a.isOutline(c)) {
        ++outlines;
        continue;
      }
      const std::uint32_t face = a.container(c);
      if (face == SegmentArrangement::None) floorArea.add(a, c, -1);
      else ++m_holeStart[face + 1];
    }
    for (std::uint32_t c = 0; c < cycles; ++c) m_holeStart[c + 1] += m_holeStart[c];
    m_holes.resize(m_holeStart[cycles]);
    {
      std::vector<std::uint32_t> fill(m_holeStart.begin(), m_holeStart.end() - 1);
      for (std::uint32_t c = 0; c < cycles; ++c)
        if (!a.isOutline(c) && a.container(c) != SegmentArrangement::None)
          m_holes[fill[a.container(c)]++] = c;
    }
    m_floor.area = floorArea.figure(a);

    m_position.resize(a.halfEdgeCount());
    for (std::uint32_t c = 0; c < cycles; ++c) {
      std::uint32_t h = a.cycleFirst(c), at = 0;
      do {
        m_position[h] = at++;
        h = a.next(h);
      } while (h != a.cycleFirst(c));
    }
    m_below.assign(a.vertexCount(), 0);

    std::vector<RoomOrder> order;
    std::vector<PlanRoom> rooms;
    order.reserve(outlines);
    rooms.reserve(outlines);
    for (std::uint32_t c = 0; c < cycles; ++c) {
      if (!a.isOutline(c)) continue;
      if (rooms.size() % 4096 == 0 && m_limits.cancelled()) return false;
      walkFace(c);
      PlanRoom room;
      m_area.clear();
      for (std::uint32_t k = 0; k + 1 < m_faceCycleStart.size(); ++k) m_area.add(a, m_faceCycles[k], 1);
      room.area = m_area.figure(a);
      addRings(room);
      insidePoint(room);
      order.push_back(topLeft(c, std::uint32_t(rooms.size())));
      rooms.push_back(room);
    }
    // Rooms from the top down, then left to right: by the outline's top-left vertex, and where
    // two rooms hang from the same vertex, by their vertices' mean x.
    std::sort(order.begin(), order.end(), [&](const RoomOrder& p, const RoomOrder& q) {
      if (p.corner != q.corner) {
        const int y = a.compareVertexY(p.corner, q.corner);
        if (y != 0) return y < 0;
        const int x = a.compareVertexX(p.corner, q.corner);
        if (x != 0) return x < 0;
      }
      if (p.meanX != q.meanX) return p.meanX < q.meanX;
      return p.room < q.room;
    });
    // In place: a second list of a million rooms would be a hundred megabytes more.
    for (std::uint32_t i = 0; i < order.size(); ++i) {
      if (order[i].room == RoomOrder::Placed) continue;
      // Follow the cycle of the permutation through i: position j takes room order[j].room.
      PlanRoom first = rooms[i];
      std::uint32_t j = i;
      while (order[j].room != i) {
        const std::uint32_t from = order[j].room;
        rooms[j] = rooms[from];
        order[j].room = RoomOrder::Placed;
        j = from;
      }
      rooms[j] = first;
      order[j].room = RoomOrder::Placed;
    }
    m_floor.rooms = std::move(rooms);
    return true;
  }

private:
  // The half-edges of the room's outline cycle, then of each island's, in cycle order.
  void walkFace(std::uint32_t c) {
    const SegmentArrangement& a = m_arrangement;
    m_faceEdges.clear();
    m_faceCycleStart.assign(1, 0);
    m_faceCycles.clear();
    auto walk = [&](std::uint32_t cycle) {
      m_faceCycles.push_back(cycle);
      std::uint32_t h = a.cycleFirst(cycle);
      do {
        m_faceEdges.push_back(h);
        h = a.next(h);
      } while (h != a.cycleFirst(cycle));
      m_faceCycleStart.push_back(std::uint32_t(m_faceEdges.size()));
    };
    walk(c);
    for (std::uint32_t k = m_holeStart[c]; k < m_holeStart[c + 1]; ++k) walk(m_holes[k]);
  }

  RoomOrder topLeft(std::uint32_t c, std::uint32_t room) const {
    const SegmentArrangement& a = m_arrangement;
    std::uint32_t best = a.origin(m_faceEdges[0]);
    double sumX = 0;
    for (std::uint32_t i = 0; i < m_faceCycleStart[1]; ++i) {
      const std::uint32_t v = a.origin(m_faceEdges[i]);
      sumX += a.approx(v).x();
      const int y = a.compareVertexY(v, best);
      if (y < 0 || (y == 0 && a.compareVertexX(v, best) < 0)) best = v;
    }
    return {best, sumX / a.cycleSize(c), room};
  }

  bool kept(std::uint32_t h) const {
    return m_arrangement.cycleOf(h) != m_arrangement.cycleOf(h ^ 1);
  }

  double dx(std::uint32_t from, std::uint32_t to) const {
    const ApproxPoint& p = m_arrangement.approx(from);
    const ApproxPoint& q = m_arrangement.approx(to);
    return double(std::int64_t(q.floorX) - p.floorX) + (q.restX - p.restX);
  }
  double dy(std::uint32_t from, std::uint32_t to) const {
    const ApproxPoint& p = m_arrangement.approx(from);
    const ApproxPoint& q = m_arrangement.approx(to);
    return double(std::int64_t(q.floorY) - p.floorY) + (q.restY - p.restY);
  }

  // The closed rings of the face's cycle k without the walls that have the face on both sides
  // (walls sticking into the room, or joining an island to it): on meeting such a wall the
  // ring goes on where the cycle comes back along it. Rings go to m_rings as vertices.
  void ringsOfCycle(std::uint32_t k) {
    const SegmentArrangement& a = m_arrangement;
    const std::uint32_t begin = m_faceCycleStart[k];
    const std::uint32_t n = m_faceCycleStart[k + 1] - begin;
    const std::uint32_t* cycle = m_faceEdges.data() + begin;
    m_visited.assign(n, 0);
    for (std::uint32_t start = 0; start < n; ++start) {
      if (m_visited[start] || !kept(cycle[start])) continue;
      std::uint32_t at = start;
      for (std::uint32_t steps = 0; steps <= n; ++steps) {
        m_visited[at] = 1;
        m_rings.push_back(a.origin(cycle[at]));
        std::uint32_t following = (at + 1) % n;
        while (!kept(cycle[following])) following = (m_position[cycle[following] ^ 1] + 1) % n;
        at = following;
        if (at == start) break;
      }
      m_ringStart.push_back(std::uint32_t(m_rings.size()));
    }
  }

  double ringTwiceArea(std::uint32_t r) const {
    double sum = 0;
    const std::uint32_t begin = m_ringStart[r], end = m_ringStart[r + 1];
    const std::uint32_t o = m_rings[begin];
    for (std::uint32_t i = begin + 1; i + 1 < end; ++i)
      sum += dx(o, m_rings[i]) * dy(o, m_rings[i + 1]) - dx(o, m_rings[i + 1]) * dy(o, m_rings[i]);
    return sum;
  }

  void addRings(PlanRoom& room) {
    m_rings.clear();
    m_ringStart.assign(1, 0);
    for (std::uint32_t k = 0; k + 1 < m_faceCycleStart.size(); ++k) ringsOfCycle(k);
    const auto count = std::uint32_t(m_ringStart.size() - 1);
    // The outline is the one ring that turns counter-clockwise, so the largest.
    std::uint32_t outline = 0;
    if (count > 1) {
      double best = ringTwiceArea(0);
      for (std::uint32_t r = 1; r < count; ++r) {
        const double area = ringTwiceArea(r);
        if (area > best) {
          best = area;
          outline = r;
        }
      }
    }
    room.firstRing = std::uint32_t(m_floor.ringStart.size() - 1);
    room.ringCount = count;
    room.perimeter = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t r = i == 0 ? outline : i == outline ? 0 : i;
      const std::uint32_t begin = m_ringStart[r], end = m_ringStart[r + 1];
      for (std::uint32_t k = begin; k < end; ++k) {
        const ApproxPoint& p = m_arrangement.approx(m_rings[k]);
        m_floor.ringPoints.push_back({p.x(), p.y()});
        if (i == 0) {
          const std::uint32_t from = m_rings[k], to = m_rings[k + 1 < end ? k + 1 : begin];
          const double x = dx(from, to), y = dy(from, to);
          room.perimeter += std::sqrt(x * x + y * y);
        }
      }
      m_floor.ringStart.push_back(std::uint32_t(m_floor.ringPoints.size()));
    }
  }

  // A point strictly inside the room: on a horizontal line through the middle of the widest
  // band between the heights of the room's vertices, the middle of the widest stretch inside.
  // Each coordinate is the shortest decimal near that middle; exact throughout.
  void insidePoint(PlanRoom& room) {
    const SegmentArrangement& a = m_arrangement;
    m_edges.clear();
    m_vertices.clear();
    for (std::uint32_t h : m_faceEdges) {
      // A wall with the room on both sides is met twice: take it once.
      if (kept(h) || (h & 1) == 0) m_edges.push_back(h);
      m_vertices.push_back(a.origin(h));
    }
    std::sort(m_vertices.begin(), m_vertices.end());
    m_vertices.erase(std::unique(m_vertices.begin(), m_vertices.end()), m_vertices.end());
    std::sort(m_vertices.begin(), m_vertices.end(),
              [&](std::uint32_t u, std::uint32_t v) { return a.compareVertexY(u, v) < 0; });
    // The widest band between two successive distinct heights.
    std::size_t below = 0;
    double widest = -1;
    for (std::size_t i = 0; i + 1 < m_vertices.size(); ++i) {
      if (a.compareVertexY(m_vertices[i], m_vertices[i + 1]) == 0) continue;
      const double gap = dy(m_vertices[i], m_vertices[i + 1]);
      if (gap > widest) {
        widest = gap;
        below = i;
      }
    }
    const std::uint32_t lowVertex = m_vertices[below];
    const std::uint32_t highVertex = m_vertices[below + 1];
    for (std::size_t i = 0; i < m_vertices.size(); ++i) m_below[m_vertices[i]] = i <= below ? 1 : 0;

    if (!insidePointShort(lowVertex, highVertex, room)) insidePointExact(lowVertex, highVertex, room);
    for (std::uint32_t v : m_vertices) m_below[v] = 0;
  }

  bool crossesBand(std::uint32_t h) const {
    return m_below[m_arrangement.origin(h)] != m_below[m_arrangement.target(h)];
  }

  // With decimals of up to three places and 128-bit integers: nearly every room.
  bool insidePointShort(std::uint32_t lowVertex, std::uint32_t highVertex, PlanRoom& room) {
    const SegmentArrangement& a = m_arrangement;
    const ExactPoint& low = a.point(lowVertex);
    const ExactPoint& high = a.point(highVertex);
    Decimal<Int128> y{};
    if (!shortDecimalBetween(low.y, low.d, high.y, high.d, a.approx(lowVertex).y(),
                             a.approx(highVertex).y(), y))
      return false;
    const Int128 p = PowersOfTen[std::size_t(y.places)];
    using Crossing = ShortCrossing;
    std::vector<Crossing>& crossings = m_shortCrossings;
    crossings.clear();
    for (std::uint32_t h : m_edges) {
      if (!crossesBand(h)) continue;
      const ArrangementSegment& s = a.segments()[a.segmentOf(h)];
      const std::int64_t sx = std::int64_t(s.x2) - s.x1, sy = std::int64_t(s.y2) - s.y1;
      Int128 n = Int128(s.x1) * sy * p + (y.mantissa - Int128(s.y1) * p) * sx;
      Int128 d = Int128(sy) * p;
      if (d < 0) {
        n = -n;
        d = -d;
      }
      crossings.push_back({n, d, double(n) / double(d), kept(h)});
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& u, const Crossing& v) {
      return compareFractions(u.n, u.d, v.n, v.d) < 0;
    });
    int parity = 0;
    std::size_t bestAt = 0;
    double bestWidth = -1;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      parity ^= crossings[i].toggles ? 1 : 0;
      const double width = crossings[i + 1].x - crossings[i].x;
      if (parity && width > bestWidth) {
        bestWidth = width;
        bestAt = i;
      }
    }
    if (bestWidth < 0) return false;
    const Crossing& left = crossings[bestAt];
    const Crossing& right = crossings[bestAt + 1];
    Decimal<Int128> x{};
    if (!shortDecimalBetween(left.n, left.d, right.n, right.d, left.x, right.x, x)) return false;
    room.insideX = {std::int64_t(x.mantissa), x.places};
    room.insideY = {std::int64_t(y.mantissa), y.places};
    return true;
  }

  // The same with unbounded rationals, for slivers thinner than a thousandth of a unit.
  void insidePointExact(std::uint32_t lowVertex, std::uint32_t highVertex, PlanRoom& room) {
    const SegmentArrangement& a = m_arrangement;
    const ExactPoint& low = a.point(lowVertex);
    const ExactPoint& high = a.point(highVertex);
    const Decimal<BigInt> y = decimalBetween(rationalOf(low.y, low.d), rationalOf(high.y, high.d));
    const BigRational y0(y.mantissa, BigInt(boost::multiprecision::pow(BigInt(10), unsigned(y.places))));
    struct Crossing {
      BigRational x;
      bool toggles;
    };
    std::vector<Crossing> crossings;
    for (std::uint32_t h : m_edges) {
      if (!crossesBand(h)) continue;
      const ArrangementSegment& s = a.segments()[a.segmentOf(h)];
      std::int64_t sx = std::int64_t(s.x2) - s.x1, sy = std::int64_t(s.y2) - s.y1;
      if (sy < 0) { // Boost 1.74 refuses a negative denominator of an unbounded integer
        sx = -sx;
        sy = -sy;
      }
      crossings.push_back({BigRational(s.x1) + (y0 - BigRational(s.y1)) * BigRational(sx, sy), kept(h)});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& u, const Crossing& v) { return u.x < v.x; });
    int parity = 0;
    std::size_t bestAt = 0;
    bool found = false;
    BigRational bestWidth;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      parity ^= crossings[i].toggles ? 1 : 0;
      if (!parity) continue;
      const BigRational width = crossings[i + 1].x - crossings[i].x;
      if (!found || width > bestWidth) {
        found = true;
        bestWidth = width;
        bestAt = i;
      }
    }
    // A room always meets a line through the inside of its height; kept for safety.
    if (!found) bestAt = 0;
    const Decimal<BigInt> x = crossings.size() >= 2
                                  ? decimalBetween(crossings[bestAt].x, crossings[bestAt + 1].x)
                                  : Decimal<BigInt>{0, 0};
    room.insideX = nearDecimal(x);
    room.insideY = nearDecimal(y);
    if (room.insideX.mantissa != x.mantissa || room.insideY.mantissa != y.mantissa) {
      room.exactText = std::uint32_t(m_floor.exactInsideTexts.size());
      m_floor.exactInsideTexts.push_back(
          {decimalText(x.mantissa.str(), x.places), decimalText(y.mantissa.str(), y.places)});
    }
  }

  const SegmentArrangement& m_arrangement;
  FloorAreas& m_floor;
  const ArrangementLimits& m_limits;
  std::vector<std::uint32_t> m_holeStart;
  std::vector<std::uint32_t> m_holes;
  std::vector<std::uint32_t> m_position; // of each half-edge in its cycle
  std::vector<std::uint8_t> m_below;
  TwiceArea m_area;
  // The face at hand: its cycles (the outline's first), their half-edges, where each starts.
  std::vector<std::uint32_t> m_faceCycles;
  std::vector<std::uint32_t> m_faceEdges;
  std::vector<std::uint32_t> m_faceCycleStart;
  std::vector<std::uint32_t> m_rings;
  std::vector<std::uint32_t> m_ringStart;
  std::vector<std::uint8_t> m_visited;
  std::vector<std::uint32_t> m_edges;
  std::vector<std::uint32_t> m_vertices;
  std::vector<ShortCrossing> m_shortCrossings;
};

std::vector<ArrangementSegment> segmentsOf(const std::vector<Line>& lines) {
  std::vector<ArrangementSegment> segments;
  segments.reserve(lines.size());
  for (const Line& line : lines) segments.push_back({line.X1, line.Y1, line.X2, line.Y2, 1});
  return segments;
}

AreaStatus statusOf(ArrangementStatus status) {
  switch (status) {
  case ArrangementStatus::Done: return AreaStatus::Done;
  case ArrangementStatus::TooManyCrossings: return AreaStatus::TooManyCrossings;
  case ArrangementStatus::Cancelled: return AreaStatus::Cancelled;
  }
  return AreaStatus::Done;
}

// The segments of a floor that bound its region from outside: those with an edge that has a
// room on one side and the unbounded face on the other. With these alone the unbounded face
// is the same, so the region is too.
void addOutsideSegments(const SegmentArrangement& a, std::uint8_t mask,
                        std::vector<ArrangementSegment>& out) {
  std::vector<std::uint8_t> taken(a.segments().size(), 0);
  for (std::uint32_t h = 0; h < a.halfEdgeCount(); h += 2) {
    const bool outside = a.faceOf(h) == SegmentArrangement::None;
    const bool outsideTwin = a.faceOf(h ^ 1) == SegmentArrangement::None;
    if (outside != outsideTwin) taken[a.segmentOf(h)] = 1;
  }
  for (std::size_t s = 0; s < taken.size(); ++s) {
    if (!taken[s]) continue;
    ArrangementSegment segment = a.segments()[s];
    segment.mask = mask;
    out.push_back(segment);
  }
}

// The union of the floors' regions in an arrangement of their outside segments: a face is
// outside floor f when it is reached from the unbounded face without crossing a wall of f.
AreaFigure unionArea(const SegmentArrangement& a, int floors) {
  const auto cycles = std::uint32_t(a.cycleCount());
  const std::uint32_t outside = cycles; // the unbounded face's index here
  auto faceIndex = [&](std::uint32_t h) {
    const std::uint32_t f = a.faceOf(h);
    return f == SegmentArrangement::None ? outside : f;
  };
  std::vector<std::uint32_t> start(cycles + 2, 0);
  for (std::uint32_t h = 0; h < a.halfEdgeCount(); ++h)
    if (faceIndex(h) != faceIndex(h ^ 1)) ++start[faceIndex(h) + 1];
  for (std::uint32_t f = 0; f <= cycles; ++f) start[f + 1] += start[f];
  struct Neighbour {
    std::uint32_t face;
    std::uint8_t mask;
  };
  std::vector<Neighbour> neighbours(start[cycles + 1]);
  {
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    for (std::uint32_t h = 0; h < a.halfEdgeCount(); ++h)
      if (faceIndex(h) != faceIndex(h ^ 1))
        neighbours[fill[faceIndex(h)]++] = {faceIndex(h ^ 1), a.maskOf(h)};
  }
  std::vector<std::uint8_t> inside(cycles + 1, 0);
  std::vector<std::uint8_t> reached(cycles + 1);
  std::vector<std::uint32_t> queue;
  for (int floor = 0; floor < floors; ++floor) {
    const auto bit = std::uint8_t(1u << floor);
    std::fill(reached.begin(), reached.end(), 0);
    queue.assign(1, outside);
    reached[outside] = 1;
    while (!queue.empty()) {
      const std::uint32_t f = queue.back();
      queue.pop_back();
      for (std::uint32_t k = start[f]; k < start[f + 1]; ++k) {
        const Neighbour& n = neighbours[k];
        if ((n.mask & bit) || reached[n.face]) continue;
        reached[n.face] = 1;
        queue.push_back(n.face);
      }
    }
    for (std::uint32_t f = 0; f < cycles; ++f)
      if (!reached[f] && a.isOutline(f)) inside[f] = 1;
  }
  TwiceArea area;
  for (std::uint32_t c = 0; c < cycles; ++c) {
    const std::uint32_t face = a.isOutline(c) ? c : a.container(c);
    if (face != SegmentArrangement::None && inside[face]) area.add(a, c, 1);
  }
  return area.figure(a);
}

} // namespace

const char* areaUnitName(AreaUnit unit) {
  switch (unit) {
  case AreaUnit::Millimetre: return "mm";
  case AreaUnit::Centimetre: return "cm";
  case AreaUnit::Metre: return "m";
  }
  return "cm";
}

double metresPerUnit(AreaUnit unit) {
  switch (unit) {
  case AreaUnit::Millimetre: return 0.001;
  case AreaUnit::Centimetre: return 0.01;
  case AreaUnit::Metre: return 1;
  }
  return 0.01;
}

const char* areaGroupName(AreaGroup group) {
  switch (group) {
  case AreaGroup::Floor1: return "1F";
  case AreaGroup::Floor2: return "2F";
  case AreaGroup::Floor3: return "3F";
  case AreaGroup::Floor1Sub: return "1F sub";
  }
  return "1F";
}

double AreaFigure::squareMetres(AreaUnit unit) const {
  const double m = metresPerUnit(unit);
  return squareUnits * m * m;
}

Hundredths AreaFigure::cut(AreaUnit unit) const {
  switch (unit) {
  case AreaUnit::Millimetre: return floorDiv(cutUnitHundredths, Int128(1'000'000));
  case AreaUnit::Centimetre: return floorDiv(cutUnitHundredths, Int128(10'000));
  case AreaUnit::Metre: return cutUnitHundredths;
  }
  return cutUnitHundredths;
}

Hundredths tsuboHundredths(Hundredths squareMetreHundredths) {
  return floorDiv(squareMetreHundredths * 121, Int128(400));
}

double AreaDecimal::value() const {
  double scale = 1;
  for (int k = 0; k < places; ++k) scale *= 10;
  return double(mantissa) / scale;
}

std::string AreaDecimal::text() const { return decimalText(int128Text(mantissa), places); }

std::array<std::string, 2> FloorAreas::insideTexts(const PlanRoom& room) const {
  if (room.exactText != PlanRoom::NoText) return exactInsideTexts[room.exactText];
  return {room.insideX.text(), room.insideY.text()};
}

std::string hundredthsText(Hundredths hundredths) {
  return decimalText(int128Text(hundredths), 2);
}

PlanAreas computePlanAreas(const DrawingFields& drawing, const AreaOptions& options) {
  PlanAreas result;
  result.crossingBudget = options.crossingBudget;
  ArrangementLimits limits;
  limits.crossingBudget = options.crossingBudget;
  limits.cancel = options.cancel;
  const std::array<const std::vector<Line>*, AreaGroupCount> lines = {
      &drawing.Lines1F, &drawing.Lines2F, &drawing.Lines3F, &drawing.SubLines1F};
  std::vector<ArrangementSegment> outsideSegments;
  for (int g = 0; g < AreaGroupCount; ++g) {
    FloorAreas& floor = result.groups[std::size_t(g)];
    floor.group = AreaGroup(g);
    SegmentArrangement arrangement;
    const ArrangementStatus status = arrangement.build(segmentsOf(*lines[std::size_t(g)]), limits);
    result.crossings = limits.crossingsUsed;
    if (status != ArrangementStatus::Done) {
      result.status = statusOf(status);
      if (status == ArrangementStatus::TooManyCrossings) result.crossings = limits.crossingBudget;
      return result;
    }
    if (!RoomBuilder(arrangement, floor, limits).build()) {
      result.status = AreaStatus::Cancelled;
      return result;
    }
    if (g < 3) {
      result.totalSquareUnits += floor.area.squareUnits;
      for (int u = 0; u < AreaUnitCount; ++u)
        result.totalCutHundredths[std::size_t(u)] += floor.area.cut(AreaUnit(u));
      addOutsideSegments(arrangement, std::uint8_t(1u << g), outsideSegments);
    }
    if (limits.cancelled()) {
      result.status = AreaStatus::Cancelled;
      return result;
    }
  }
  SegmentArrangement building;
  const ArrangementStatus status = building.build(outsideSegments, limits);
  result.crossings = limits.crossingsUsed;
  if (status != ArrangementStatus::Done) {
    result.status = statusOf(status);
    if (status == ArrangementStatus::TooManyCrossings) result.crossings = limits.crossingBudget;
    return result;
  }
  result.building = unionArea(building, 3);
  return result;
}

} // namespace madorin
