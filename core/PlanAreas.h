#pragma once
// The areas of a plan: the rooms of each floor (the bounded faces into which the floor's lines
// cut the plane), each floor's area, the total floor area and the building area (the union of
// floors 1 to 3), with the figures an area table shows: square metres cut to hundredths and
// tsubo. One computation for the window, the command line, the printed sheet and the page.
#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Drawing.h"

namespace madorin {

// What one drawing unit is: the unit setting of the scale printing.
enum class AreaUnit { Millimetre, Centimetre, Metre };
constexpr int AreaUnitCount = 3;
// "mm", "cm", "m".
const char* areaUnitName(AreaUnit unit);
// Metres per drawing unit (0.001, 0.01, 1).
double metresPerUnit(AreaUnit unit);

// The groups of rooms: floors 1 to 3, and floor 1's sub-lines (porch, deck) on their own.
enum class AreaGroup { Floor1, Floor2, Floor3, Floor1Sub };
constexpr int AreaGroupCount = 4;
// "1F", "2F", "3F", "1F sub".
const char* areaGroupName(AreaGroup group);

// A count of hundredths: 128 bits, as a drawing in metres may span 2^32 m each way.
__extension__ using Hundredths = __int128;

// An area: as near as a double to its exact value, and its shown figures.
struct AreaFigure {
  double squareUnits = 0; // drawing units squared
  // Hundredths of a square drawing unit, cut from the exact area: each unit's figure is this
  // cut again (a cut of a cut is the cut).
  Hundredths cutUnitHundredths = 0;

  double squareMetres(AreaUnit unit) const;
  // Hundredths of a square metre, cut (not rounded) from the exact area.
  Hundredths cut(AreaUnit unit) const;
};

// Hundredths of a tsubo (400/121 m²) from cut hundredths of a square metre, cut again.
Hundredths tsuboHundredths(Hundredths squareMetreHundredths);
// "41.40": a count of hundredths with two decimals.
std::string hundredthsText(Hundredths hundredths);

struct AreaRingPoint {
  double x = 0;
  double y = 0;
};

// A decimal: mantissa / 10^places.
struct AreaDecimal {
  std::int64_t mantissa = 0;
  std::int32_t places = 0;
  double value() const;
  std::string text() const;
  friend bool operator==(const AreaDecimal&, const AreaDecimal&) = default;
};

struct PlanRoom {
  static constexpr std::uint32_t NoText = UINT32_MAX;

  AreaFigure area;        // the outline's area less its islands'
  double perimeter = 0;   // the outline's length, drawing units
  // A point strictly inside the room, in drawing units. For a sliver too thin for 64-bit
  // decimals these are near it and exactText names its exact texts in the floor's list.
  AreaDecimal insideX;
  AreaDecimal insideY;
  std::uint32_t exactText = NoText;
  // Rings in the floor's ring list: the outline counter-clockwise first, then its holes.
  std::uint32_t firstRing = 0;
  std::uint32_t ringCount = 0;
};

struct FloorAreas {
  AreaGroup group = AreaGroup::Floor1;
  AreaFigure area; // the sum of the rooms, exactly
  // Rooms from the top of the drawing down (least y first), then left to right.
  std::vector<PlanRoom> rooms;
  // Closed rings in drawing units, the last point not repeated: ring r is
  // ringPoints[ringStart[r]] up to ringPoints[ringStart[r + 1]].
  std::vector<std::uint32_t> ringStart{0};
  std::vector<AreaRingPoint> ringPoints;

  // The exact inside points of slivers, as x and y texts.
  std::vector<std::array<std::string, 2>> exactInsideTexts;

  std::span<const AreaRingPoint> ring(std::uint32_t r) const {
    return {ringPoints.data() + ringStart[r], ringStart[r + 1] - ringStart[r]};
  }
  // The room's inside point as decimal texts ("1820.5", "-3"), exact.
  std::array<std::string, 2> insideTexts(const PlanRoom& room) const;
};

// Each crossing kept costs a few hundred bytes while a floor is worked out; this many keep a
// computation well under 2 GB together with a drawing of 100 MB.
constexpr std::uint64_t DefaultCrossingBudget = 3'000'000;

struct AreaOptions {
  // Crossings of lines found over all floors before the computation stops.
  std::uint64_t crossingBudget = DefaultCrossingBudget;
  // Set from another thread to stop early.
  const std::atomic<bool>* cancel = nullptr;
};

enum class AreaStatus { Done, TooManyCrossings, Cancelled };

struct PlanAreas {
  AreaStatus status = AreaStatus::Done;
  std::uint64_t crossings = 0; // found before the end or the stop
  std::uint64_t crossingBudget = DefaultCrossingBudget;
  std::array<FloorAreas, AreaGroupCount> groups;
  // Floors 1 to 3: the exact sum, and the sum of their cut figures (the shown total).
  double totalSquareUnits = 0;
  std::array<Hundredths, AreaUnitCount> totalCutHundredths{};
  // The union of floors 1 to 3 in drawing coordinates.
  AreaFigure building;

  const FloorAreas& group(AreaGroup g) const { return groups[std::size_t(g)]; }
};

PlanAreas computePlanAreas(const DrawingFields& drawing, const AreaOptions& options = {});

} // namespace madorin
