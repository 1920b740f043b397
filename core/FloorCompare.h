#pragma once
// Which parts of one floor's lines lie on another floor's lines: the check a timber-frame
// designer makes first (does each upper wall stand on a wall below?). Pure C++, for the
// command line, the window and the page alike.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Drawing.h"

namespace madorin {

// Two lines count as one on the other when their directions differ by at most this many
// degrees and the part of the lower line taken lies within OnLineReach drawing units of the
// upper line, measured across it.
constexpr double OnLineAngleDegrees = 0.5;
constexpr double OnLineReach = 1.0;

// Calls part(index, from, to) for every stretch of upper[index] that lies on lines of lower,
// the lower lines' stretches along it merged: from < to, in drawing units measured from
// (X1, Y1) towards (X2, Y2), stretches of one line in increasing order, lines in list order.
// A lower line of no length has no direction and covers nothing; an upper line of no length
// has nothing to cover.
void forEachPartOnLines(const std::vector<Line>& upper, const std::vector<Line>& lower,
                        const std::function<void(std::size_t, double, double)>& part);

// One stretch of an upper line that lies on lower lines, as forEachPartOnLines gives it.
struct LinePart {
  std::size_t line = 0;
  double from = 0;
  double to = 0;
  friend bool operator==(const LinePart&, const LinePart&) = default;
};
std::vector<LinePart> partsOnLines(const std::vector<Line>& upper, const std::vector<Line>& lower);

// The sum of the upper lines' lengths and of their stretches that lie on lower lines.
struct LengthOnLines {
  double onLines = 0;
  double total = 0;
  // onLines / total in percent; 0 when there is no length at all.
  double percent() const { return total > 0 ? 100 * onLines / total : 0; }
};
LengthOnLines lengthOnLines(const std::vector<Line>& upper, const std::vector<Line>& lower);

// The first pass of the comparison over the lower lines (sorting them out by kind and
// direction), made ahead: say while a load still reads the rest of the file. It serves the list
// it was made of as long as that list is neither changed nor moved; otherwise it is passed over.
class LowerLinesAhead {
public:
  LowerLinesAhead();
  ~LowerLinesAhead();
  LowerLinesAhead(LowerLinesAhead&&) noexcept;
  LowerLinesAhead& operator=(LowerLinesAhead&&) noexcept;
  // Made on the calling thread alone.
  static LowerLinesAhead of(const std::vector<Line>& lower);

private:
  struct State;
  std::unique_ptr<State> m_state;
  friend LengthOnLines lengthOnLines(const std::vector<Line>&, const std::vector<Line>&, LowerLinesAhead&&);
};

// The same, taking what was made ahead (the lengths are the same bytes either way).
LengthOnLines lengthOnLines(const std::vector<Line>& upper, const std::vector<Line>& lower, LowerLinesAhead&& ahead);

// "2F on 1F: 63.2 %", the legend's line; "2F on 1F: -" when floor 2 has no line length.
std::string onLinesLegend(const LengthOnLines& length);

// "2F lines on 1F lines: 63.2 % of 12,345 units" for the drawing's floors 2 and 1.
std::string floorsCompared(const Drawing& drawing);
std::string floorsCompared(const Drawing& drawing, LowerLinesAhead&& ahead);

} // namespace madorin
