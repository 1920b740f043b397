// The words of the floor comparison: the legend's line and the command line's.
#include <cstdio>
#include <string>
#include <utility>

#include "FloorCompare.h"

namespace madorin {

namespace {

// 12345.6 -> "12,346"
std::string groupedUnits(double value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.0f", value);
  const std::string plain(digits);
  std::string grouped;
  const std::size_t count = plain.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A comma goes in where the digits left are a multiple of three: in "12346" at i = 2, with
    // three left. Testing i > 0 keeps "123" from becoming ",123".
    if (i > 0 && (count - i) % 3 == 0)
      grouped += ',';
    grouped += plain[i];
  }
  return grouped;
}

} // namespace

std::string onLinesLegend(const LengthOnLines& length) {
  // percent() gives 0 without any length; the dash keeps that case apart from walls that truly
  // miss, shown as 0.0 %.
  if (!(length.total > 0))
    return "2F on 1F: -";
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.1f", length.percent());
  return "2F on 1F: " + std::string(percent) + " %";
}

std::string floorsCompared(const Drawing& drawing) { return floorsCompared(drawing, LowerLinesAhead()); }

std::string floorsCompared(const Drawing& drawing, LowerLinesAhead&& ahead) {
  // Floor 2 is the upper list, and ahead helps only if made from this drawing's own Lines1F.
  const LengthOnLines length = lengthOnLines(drawing.Lines2F, drawing.Lines1F, std::move(ahead));
  if (!(length.total > 0))
    return "2F lines on 1F lines: no floor-2 line length";
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.1f", length.percent());
  return "2F lines on 1F lines: " + std::string(percent) + " % of " + groupedUnits(length.total) +
         " units";
}

} // namespace madorin
