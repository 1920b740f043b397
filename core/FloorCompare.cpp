#include "FloorCompare.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <utility>

#include <boost/function_output_iterator.hpp>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

namespace madorin {
namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using Point = bg::model::point<double, 2, bg::cs::cartesian>;
using Box = bg::model::box<Point>;
using Entry = std::pair<Box, std::uint32_t>;
using Tree = bgi::rtree<Entry, bgi::rstar<16>>;

const double SinTolerance = std::sin(OnLineAngleDegrees * std::numbers::pi / 180);

// Lower lines are kept by direction, in bins of BinDegrees each turned to its own axis, so that
// a box around a line in its bin is thin and a query meets only lines running the same way.
constexpr double BinDegrees = 0.5;
constexpr int Bins = 360; // 180 degrees: a line and its reverse share a bin

struct Segment {
  double x1, y1, x2, y2;
  double dx() const { return x2 - x1; }
  double dy() const { return y2 - y1; }
  double length() const { return std::hypot(dx(), dy()); }
};

Segment segmentOf(const TLine& line) {
  return {static_cast<double>(line.X1), static_cast<double>(line.Y1),
          static_cast<double>(line.X2), static_cast<double>(line.Y2)};
}

// Direction in degrees within [0, 180).
double directionOf(const Segment& s) {
  double degrees = std::atan2(s.dy(), s.dx()) * 180 / std::numbers::pi;
  if (degrees < 0)
    degrees += 180;
  return degrees >= 180 ? degrees - 180 : degrees;
}

int binOf(double degrees) {
  const int bin = static_cast<int>(std::lround(degrees / BinDegrees));
  return ((bin % Bins) + Bins) % Bins;
}

// The axis of a bin: the axes themselves exact, so that walls along them give exact boxes.
struct Axis {
  double c, s;
  Point turn(double x, double y) const { return Point(x * c + y * s, -x * s + y * c); }
};

Axis axisOf(int bin) {
  if (bin == 0)
    return {1, 0};
  if (bin == Bins / 2)
    return {0, 1};
  const double radians = bin * BinDegrees * std::numbers::pi / 180;
  return {std::cos(radians), std::sin(radians)};
}

Box boxOf(const Axis& axis, const Segment& s, double grow) {
  const Point a = axis.turn(s.x1, s.y1), b = axis.turn(s.x2, s.y2);
  return Box(Point(std::min(a.get<0>(), b.get<0>()) - grow, std::min(a.get<1>(), b.get<1>()) - grow),
             Point(std::max(a.get<0>(), b.get<0>()) + grow, std::max(a.get<1>(), b.get<1>()) + grow));
}

// The stretch [from, to] of upper (from its first end, in units) on which lower lies: the part
// of lower within OnLineReach across upper's line, projected onto upper and cut to its length.
// False when there is none or the lines are not parallel enough.
bool stretchOn(const Segment& upper, double upperLength, const Segment& lower, double lowerLength,
               double& from, double& to) {
  const double cross = upper.dx() * lower.dy() - upper.dy() * lower.dx();
  if (std::abs(cross) > SinTolerance * upperLength * lowerLength)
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

class LowerIndex {
public:
  explicit LowerIndex(const std::vector<TLine>& lower) {
    std::vector<std::vector<Entry>> entries(Bins);
    for (std::size_t i = 0; i < lower.size(); ++i) {
      const Segment s = segmentOf(lower[i]);
      if (s.dx() == 0 && s.dy() == 0)
        continue;
      const int bin = binOf(directionOf(s));
      entries[bin].emplace_back(boxOf(axisOf(bin), s, 0), static_cast<std::uint32_t>(i));
    }
    for (int bin = 0; bin < Bins; ++bin)
      if (!entries[bin].empty())
        m_trees[bin] = Tree(entries[bin]); // packed: built once, asked once per upper line
  }

  // Calls hit(index) for every lower line of a direction near upper's whose box comes within
  // reach of it; the exact test is the caller's.
  template <class Hit> void near(const Segment& upper, Hit&& hit) const {
    const double degrees = directionOf(upper);
    // A bin holds directions within BinDegrees / 2 of its axis: the bins whose range comes
    // within the tolerance, and one more each side for rounding at the edges.
    const int first = static_cast<int>(std::floor((degrees - OnLineAngleDegrees) / BinDegrees)) - 1;
    const int last = static_cast<int>(std::ceil((degrees + OnLineAngleDegrees) / BinDegrees)) + 1;
    // Rounding of the turned coordinates (under 1e-6 units at 32-bit coordinates) is covered
    // by the extra reach.
    const double grow = OnLineReach + 1e-3;
    for (int b = first; b <= last; ++b) {
      const int bin = ((b % Bins) + Bins) % Bins;
      const Tree& tree = m_trees[bin];
      if (tree.empty())
        continue;
      tree.query(bgi::intersects(boxOf(axisOf(bin), upper, grow)),
                 boost::make_function_output_iterator([&](const Entry& e) { hit(e.second); }));
    }
  }

private:
  std::array<Tree, Bins> m_trees;
};

} // namespace

void forEachPartOnLines(const std::vector<TLine>& upper, const std::vector<TLine>& lower,
                        const std::function<void(std::size_t, double, double)>& part) {
  if (upper.empty() || lower.empty())
    return;
  const LowerIndex index(lower);
  std::vector<std::pair<double, double>> stretches;
  for (std::size_t i = 0; i < upper.size(); ++i) {
    const Segment u = segmentOf(upper[i]);
    const double length = u.length();
    if (length == 0)
      continue;
    stretches.clear();
    index.near(u, [&](std::uint32_t j) {
      const Segment l = segmentOf(lower[j]);
      double from = 0, to = 0;
      if (stretchOn(u, length, l, l.length(), from, to))
        stretches.emplace_back(from, to);
    });
    if (stretches.empty())
      continue;
    std::sort(stretches.begin(), stretches.end());
    auto [from, to] = stretches.front();
    for (std::size_t k = 1; k < stretches.size(); ++k) {
      if (stretches[k].first <= to) {
        to = std::max(to, stretches[k].second);
        continue;
      }
      part(i, from, to);
      std::tie(from, to) = stretches[k];
    }
    part(i, from, to);
  }
}

LengthOnLines lengthOnLines(const std::vector<TLine>& upper, const std::vector<TLine>& lower) {
  LengthOnLines result;
  for (const TLine& line : upper)
    result.total += segmentOf(line).length();
  forEachPartOnLines(upper, lower,
                     [&](std::size_t, double from, double to) { result.onLines += to - from; });
  return result;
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

std::string floorsCompared(const TDrawing& drawing) {
  const LengthOnLines length = lengthOnLines(drawing.Lines2F, drawing.Lines1F);
  if (!(length.total > 0))
    return "2F lines on 1F lines: no floor-2 line length";
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.1f", length.percent());
  return "2F lines on 1F lines: " + std::string(percent) + " % of " + groupedUnits(length.total) +
         " units";
}

} // namespace madorin
