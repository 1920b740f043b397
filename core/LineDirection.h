#pragma once
// The direction of a plan line in degrees within [0, 180), a line and its reverse alike, and
// the turn between two directions. The floor comparison asks it of millions of lines: a line
// along an axis takes atan2's own value from a table, a slanted one a polynomial within
// DirectionError degrees of atan2.
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace madorin {

// How far slantDegrees may stray from the exact angle, far above the 2e-12 degrees it keeps to.
constexpr double DirectionError = 1e-9;

// The direction of (dx, dy) by atan2, within [0, 180).
inline double degreesOf(double dy, double dx) {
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

// Along an axis atan2 gives one value for each of the four ways whatever the length: those
// are worked out once, and most walls run so.
inline const std::array<double, 4> AlongAxes = {degreesOf(0, 1), degreesOf(0, -1), degreesOf(1, 0),
                                                degreesOf(-1, 0)};

// The direction of (dx, dy) in degrees within [0, 180): atan2's own value along an axis,
// slantDegrees' otherwise.
[[gnu::always_inline]] inline double lineDegrees(double dx, double dy) {
  if (dy == 0 && dx != 0)
    return AlongAxes[dx > 0 ? 0 : 1];
  if (dx == 0 && dy != 0)
    return AlongAxes[dy > 0 ? 2 : 3];
  return slantDegrees(dy, dx);
}

// A direction seen from an axis at axisDegrees, within (-90, 90].
inline double turnFrom(double axisDegrees, double degrees) {
  double turn = degrees - axisDegrees;
  while (turn > 90)
    turn -= 180;
  while (turn <= -90)
    turn += 180;
  return turn;
}

} // namespace madorin
