#include "FloorCompare.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

#include <boost/iterator/function_output_iterator.hpp>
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
// Wider bins mean fewer trees to ask per upper line and more boxes met in each.
constexpr double BinDegrees = 2;
constexpr int Bins = 90; // 180 degrees: a line and its reverse share a bin
// Directions are compared through atan2 to choose bins, through a cross product to decide.
constexpr double DirectionSlack = 1e-6;

struct Segment {
  double x1, y1, x2, y2;
  double dx() const { return x2 - x1; }
  double dy() const { return y2 - y1; }
  double length() const { return std::hypot(dx(), dy()); }
};

Segment segmentOf(const Line& line) {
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

int wrapBin(int bin) { return ((bin % Bins) + Bins) % Bins; }

int binOf(double degrees) { return wrapBin(static_cast<int>(std::lround(degrees / BinDegrees))); }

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

// A stretch of an axis: all points with the one coordinate At and the other from Low to High.
struct AxisRun {
  std::int32_t at, low, high;
  friend bool operator<(const AxisRun& a, const AxisRun& b) {
    return a.at != b.at ? a.at < b.at : a.low < b.low;
  }
};

// Overlapping or touching runs of one axis line become one, in place: the lines along an upper
// line count once anyway, and drawings repeat walls on the grid lines thousands of times.
void mergeRuns(std::vector<AxisRun>& runs) {
  std::sort(runs.begin(), runs.end());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < runs.size();) {
    AxisRun run = runs[i];
    for (++i; i < runs.size() && runs[i].at == run.at && runs[i].low <= run.high; ++i)
      run.high = std::max(run.high, runs[i].high);
    runs[kept++] = run;
  }
  runs.resize(kept);
  runs.shrink_to_fit(); // kept while the index is asked: give the merged rows' room back
}

enum class Kind { Across, Down, Other, Point };

Kind kindOf(const Line& line) {
  if (line.X1 == line.X2 && line.Y1 == line.Y2)
    return Kind::Point; // no direction: covers nothing
  if (line.Y1 == line.Y2)
    return Kind::Across;
  return line.X1 == line.X2 ? Kind::Down : Kind::Other;
}

class LowerIndex {
public:
  explicit LowerIndex(const std::vector<Line>& lower) {
    // Counted first, so that each list is made once at its size.
    std::array<std::size_t, 4> counts{};
    for (const Line& line : lower)
      ++counts[static_cast<std::size_t>(kindOf(line))];
    m_across.reserve(counts[static_cast<std::size_t>(Kind::Across)]);
    m_down.reserve(counts[static_cast<std::size_t>(Kind::Down)]);
    m_lines.reserve(counts[static_cast<std::size_t>(Kind::Other)]);
    for (const Line& line : lower) {
      switch (kindOf(line)) {
      case Kind::Across:
        m_across.push_back({line.Y1, std::min(line.X1, line.X2), std::max(line.X1, line.X2)});
        break;
      case Kind::Down:
        m_down.push_back({line.X1, std::min(line.Y1, line.Y2), std::max(line.Y1, line.Y2)});
        break;
      case Kind::Other:
        m_lines.push_back({line.X1, line.Y1, line.X2, line.Y2});
        break;
      case Kind::Point:
        break;
      }
    }
    mergeRuns(m_across);
    mergeRuns(m_down);

    std::vector<std::uint16_t> bins(m_lines.size());
    std::array<std::size_t, Bins + 1> first{};
    for (auto& turns : m_turns)
      turns = {90, -90};
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
      const double degrees = directionOf(line(i));
      const int bin = binOf(degrees);
      bins[i] = static_cast<std::uint16_t>(bin);
      ++first[bin + 1];
      const double turn = turnFrom(bin, degrees);
      m_turns[bin] = {std::min(m_turns[bin].first, turn), std::max(m_turns[bin].second, turn)};
    }
    for (int bin = 0; bin < Bins; ++bin)
      first[bin + 1] += first[bin];
    // The lines in order of their bins; each bin's boxes are made only while its tree is built,
    // which keeps the peak memory of a large drawing down.
    std::vector<std::uint32_t> order(m_lines.size());
    std::array<std::size_t, Bins> next{};
    std::copy(first.begin(), first.end() - 1, next.begin());
    for (std::size_t i = 0; i < m_lines.size(); ++i)
      order[next[bins[i]]++] = static_cast<std::uint32_t>(i);
    std::vector<std::uint16_t>().swap(bins);
    std::vector<Entry> entries;
    for (int bin = 0; bin < Bins; ++bin) {
      if (first[bin] == first[bin + 1])
        continue;
      entries.clear();
      for (std::size_t k = first[bin]; k < first[bin + 1]; ++k)
        entries.emplace_back(boxOf(axisOf(bin), line(order[k]), 0), order[k]);
      m_trees[bin] = Tree(entries.begin(), entries.end()); // packed: built once, asked often
    }
  }

  Segment line(std::size_t i) const {
    const Ends& e = m_lines[i];
    return {double(e.x1), double(e.y1), double(e.x2), double(e.y2)};
  }

  // Calls hit(segment) for every lower line of a direction near upper's whose box comes within
  // reach of it; the exact test is the caller's.
  template <class Hit> void near(const Segment& upper, Hit&& hit) const {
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
    const int first = static_cast<int>(std::ceil((degrees - reach) / BinDegrees));
    const int last = static_cast<int>(std::floor((degrees + reach) / BinDegrees));
    for (int b = first; b <= last; ++b) {
      const int bin = wrapBin(b);
      const Tree& tree = m_trees[bin];
      if (tree.empty())
        continue;
      const double turn = turnFrom(bin, degrees);
      const auto [low, high] = m_turns[bin];
      if (turn + OnLineAngleDegrees + DirectionSlack < low ||
          turn - OnLineAngleDegrees - DirectionSlack > high)
        continue;
      tree.query(bgi::intersects(boxOf(axisOf(bin), upper, grow)),
                 boost::make_function_output_iterator([&](const Entry& e) { hit(line(e.second)); }));
    }
  }

private:
  // The runs whose At lies within [atLow, atHigh] and which reach into [low, high]. Within
  // one At the merged runs are apart and in order, so their ends are in order too.
  template <class Hit>
  static void nearRuns(const std::vector<AxisRun>& runs, double atLow, double atHigh, double low,
                       double high, Hit&& hit) {
    auto it = std::partition_point(runs.begin(), runs.end(),
                                   [&](const AxisRun& r) { return r.at < atLow; });
    while (it != runs.end() && it->at <= atHigh) {
      const std::int32_t at = it->at;
      const auto group = std::partition_point(it, runs.end(), [&](const AxisRun& r) { return r.at == at; });
      for (auto run = std::partition_point(it, group, [&](const AxisRun& r) { return r.high < low; });
           run != group && run->low <= high; ++run)
        hit(*run);
      it = group;
    }
  }

  std::vector<AxisRun> m_across; // lines along the x axis, runs of one line merged, in order
  std::vector<AxisRun> m_down;   // lines along the y axis, the same
  struct Ends {
    std::int32_t x1, y1, x2, y2;
  };
  std::vector<Ends> m_lines; // the other lower lines of some length, kept in m_trees
  std::array<Tree, Bins> m_trees;
  std::array<std::pair<double, double>, Bins> m_turns; // the least and most turnFrom per bin
};

// Calls part(from, to) for the merged stretches of one upper line of some length.
template <class Part>
void partsOf(const LowerIndex& index, const Segment& u, double length,
             std::vector<std::pair<double, double>>& stretches, Part&& part) {
  stretches.clear();
  index.near(u, [&](const Segment& l) {
    double from = 0, to = 0;
    if (stretchOn(u, length, l, l.length(), from, to))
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
  // NOLINTNEXTLINE(modernize-use-nullptr): the analyser's own reading of a defaulted <=>
  friend auto operator<=>(const UpperEnds&, const UpperEnds&) = default;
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

// Each distinct line is asked once: drawings repeat walls many times over.
LengthOnLines lengthOnLines(const std::vector<Line>& upper, const std::vector<Line>& lower) {
  LengthOnLines result;
  std::optional<LowerIndex> index;
  if (!lower.empty() && !upper.empty())
    index.emplace(lower);
  std::vector<UpperEnds> lines;
  lines.reserve(upper.size());
  for (const Line& line : upper)
    if (line.X1 != line.X2 || line.Y1 != line.Y2)
      lines.emplace_back(line);
  std::sort(lines.begin(), lines.end());
  std::vector<std::pair<double, double>> stretches;
  for (std::size_t i = 0; i < lines.size();) {
    const UpperEnds ends = lines[i];
    std::size_t copies = 1;
    for (++i; i < lines.size() && lines[i] == ends; ++i)
      ++copies;
    const Segment u{double(ends.x1), double(ends.y1), double(ends.x2), double(ends.y2)};
    const double length = u.length();
    double onLines = 0;
    if (index)
      partsOf(*index, u, length, stretches, [&](double from, double to) { onLines += to - from; });
    result.total += static_cast<double>(copies) * length;
    result.onLines += static_cast<double>(copies) * onLines;
  }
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

std::string onLinesLegend(const LengthOnLines& length) {
  if (!(length.total > 0))
    return "2F on 1F: -";
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.1f", length.percent());
  return "2F on 1F: " + std::string(percent) + " %";
}

std::string floorsCompared(const Drawing& drawing) {
  const LengthOnLines length = lengthOnLines(drawing.Lines2F, drawing.Lines1F);
  if (!(length.total > 0))
    return "2F lines on 1F lines: no floor-2 line length";
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.1f", length.percent());
  return "2F lines on 1F lines: " + std::string(percent) + " % of " + groupedUnits(length.total) +
         " units";
}

} // namespace madorin
