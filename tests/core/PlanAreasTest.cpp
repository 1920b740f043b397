// The areas of a plan: rooms of small drawings worked out by hand, the shown figures (cut, not
// rounded), the building area, coordinates at the ends of the 32-bit range, thin slivers, the
// crossings budget and the stop, and random drawings held against GEOS (python3-shapely).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ExactMath.h"
#include "PlanAreas.h"
#include "RunProgram.h"
#include "SeededRandom.h"
#include "Slurp.h"
#include "TempFolder.h"

using namespace madorin;

namespace {

Line wall(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  Line l;
  l.X1 = x1;
  l.Y1 = y1;
  l.X2 = x2;
  l.Y2 = y2;
  return l;
}

std::vector<Line> rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return {wall(x1, y1, x2, y1), wall(x2, y1, x2, y2), wall(x2, y2, x1, y2), wall(x1, y2, x1, y1)};
}

std::vector<Line> operator+(std::vector<Line> a, const std::vector<Line>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

DrawingFields floors(std::vector<Line> floor1, std::vector<Line> floor2 = {},
                     std::vector<Line> floor3 = {}, std::vector<Line> sub = {}) {
  DrawingFields d;
  d.Lines1F = std::move(floor1);
  d.Lines2F = std::move(floor2);
  d.Lines3F = std::move(floor3);
  d.SubLines1F = std::move(sub);
  return d;
}

std::vector<double> roomAreas(const FloorAreas& floor) {
  std::vector<double> areas;
  for (const PlanRoom& room : floor.rooms) areas.push_back(room.area.squareUnits);
  std::sort(areas.begin(), areas.end());
  return areas;
}

// The inside point read exactly from its texts.
BigRational decimalValue(const std::string& text) {
  const auto point = text.find('.');
  if (point == std::string::npos) return BigRational(BigInt(text));
  std::string digits = text.substr(0, point) + text.substr(point + 1);
  BigInt scale = 1;
  for (std::size_t i = point + 1; i < text.size(); ++i) scale *= 10;
  return BigRational(BigInt(digits), scale);
}

// Even-odd test of a point against rings of integer points (exact in doubles).
int windingCrossings(const std::span<const AreaRingPoint>& ring, double x, double y) {
  int crossings = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const AreaRingPoint& p = ring[i];
    const AreaRingPoint& q = ring[(i + 1) % ring.size()];
    if ((p.y > y) != (q.y > y) && x < p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y)) ++crossings;
  }
  return crossings;
}

bool insideRooms(const FloorAreas& floor, const PlanRoom& room) {
  const double x = room.insideX.value(), y = room.insideY.value();
  int crossings = 0;
  for (std::uint32_t r = room.firstRing; r < room.firstRing + room.ringCount; ++r)
    crossings += windingCrossings(floor.ring(r), x, y);
  return crossings % 2 == 1;
}

struct HandCase {
  const char* name;
  std::vector<Line> lines;
  std::vector<double> rooms; // areas in drawing units², ascending
  double floor;
};

} // namespace

// Hand-worked rooms of one floor; every inside point lies within its room's rings.
TEST(PlanAreas, HandWorkedRoomsOfOneFloor) {
  const std::vector<HandCase> cases = {
      {"one square", rectangle(0, 0, 1000, 1000), {1'000'000}, 1'000'000},
      {"square split by an inner wall", rectangle(0, 0, 1000, 1000) + std::vector{wall(400, 0, 400, 1000)},
       {400'000, 600'000}, 1'000'000},
      // A wall across from the left to a wall that stops at the middle: 500 x 500 twice, 500 x 1000.
      {"T junction",
       rectangle(0, 0, 1000, 1000) + std::vector{wall(500, 0, 500, 1000), wall(0, 500, 500, 500)},
       {250'000, 250'000, 500'000}, 1'000'000},
      // Two walls crossing in the middle and sticking out beyond the square: four quarters.
      {"walls that cross",
       rectangle(0, 0, 1000, 1000) + std::vector{wall(500, -200, 500, 1200), wall(-200, 500, 1200, 500)},
       {250'000, 250'000, 250'000, 250'000}, 1'000'000},
      // The bottom drawn as two overlapping pieces, the left side as three touching ones.
      {"overlapping collinear walls",
       std::vector{wall(0, 0, 700, 0), wall(300, 0, 1000, 0), wall(1000, 0, 1000, 1000),
                   wall(1000, 1000, 0, 1000), wall(0, 1000, 0, 600), wall(0, 600, 0, 300),
                   wall(0, 0, 0, 300), wall(0, 0, 0, 10)},
       {1'000'000}, 1'000'000},
      {"repeated walls", rectangle(0, 0, 1000, 1000) + rectangle(0, 0, 1000, 1000) + rectangle(1000, 1000, 0, 0),
       {1'000'000}, 1'000'000},
      // A wall from the side into the room, one free inside it, one outside, a zero-length one.
      {"dangling walls",
       rectangle(0, 0, 1000, 1000) + std::vector{wall(0, 300, 400, 300), wall(200, 600, 700, 800),
                                                 wall(1000, 500, 1500, 500), wall(300, 300, 300, 300)},
       {1'000'000}, 1'000'000},
      // A 200 x 200 box inside: the room is 1,000,000 - 40,000.
      {"island box", rectangle(0, 0, 1000, 1000) + rectangle(200, 200, 400, 400), {40'000, 960'000}, 1'000'000},
      // A 400 x 400 island holding a 100 x 100 box: 1,000,000 - 160,000; 160,000 - 10,000; 10,000.
      {"box inside an island",
       rectangle(0, 0, 1000, 1000) + rectangle(200, 200, 600, 600) + rectangle(300, 300, 400, 400),
       {10'000, 150'000, 840'000}, 1'000'000},
      // The island joined to the outer wall by a wall is no island: the room keeps it as a hole.
      {"box joined to the wall",
       rectangle(0, 0, 1000, 1000) + rectangle(200, 200, 400, 400) + std::vector{wall(0, 300, 200, 300)},
       {40'000, 960'000}, 1'000'000},
      // Both diagonals of a 1000 x 1000 square: four triangles of 1000 x 500 / 2.
      {"diagonals", rectangle(0, 0, 1000, 1000) + std::vector{wall(0, 0, 1000, 1000), wall(0, 1000, 1000, 0)},
       {250'000, 250'000, 250'000, 250'000}, 1'000'000},
      // A 7 x 3 box, its diagonal (0,0)-(7,3) and a line (0,3)-(5,0) crossing it at
      // P = (35/12, 15/12). Left: 3 x P.x / 2 = 4.375; top: 7 x (3 - P.y) / 2 = 6.125;
      // bottom: 5 x P.y / 2 = 3.125; right: 7 x 3 / 2 - 3.125 = 7.375.
      {"slanted walls crossing at a rational point",
       rectangle(0, 0, 7, 3) + std::vector{wall(0, 0, 7, 3), wall(0, 3, 5, 0)},
       {3.125, 4.375, 6.125, 7.375}, 21},
      // Two boxes meeting at a corner only: two rooms, nothing between them.
      {"boxes meeting at a corner", rectangle(0, 0, 100, 100) + rectangle(100, 100, 300, 200),
       {10'000, 20'000}, 30'000},
      {"no room", std::vector{wall(0, 0, 100, 0), wall(0, 0, 0, 100), wall(5, 5, 5, 5)}, {}, 0},
  };
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PlanAreas areas = computePlanAreas(floors(c.lines));
    ASSERT_EQ(areas.status, AreaStatus::Done);
    const FloorAreas& floor = areas.group(AreaGroup::Floor1);
    EXPECT_EQ(roomAreas(floor), c.rooms);
    EXPECT_DOUBLE_EQ(floor.area.squareUnits, c.floor);
    for (const PlanRoom& room : floor.rooms) EXPECT_TRUE(insideRooms(floor, room));
    EXPECT_DOUBLE_EQ(areas.building.squareUnits, c.floor);
  }
}

// The outline leaves out walls sticking in, and a joined box turns into a hole ring.
TEST(PlanAreas, OutlinesHolesAndPerimeters) {
  {
    const PlanAreas areas = computePlanAreas(floors(rectangle(0, 0, 1000, 800) + std::vector{wall(0, 300, 400, 300)}));
    const FloorAreas& floor = areas.group(AreaGroup::Floor1);
    ASSERT_EQ(floor.rooms.size(), 1u);
    EXPECT_DOUBLE_EQ(floor.rooms[0].perimeter, 3600);
    EXPECT_EQ(floor.rooms[0].ringCount, 1u);
    EXPECT_EQ(floor.ring(floor.rooms[0].firstRing).size(), 5u); // the wall's foot stays a vertex
  }
  {
    const PlanAreas areas = computePlanAreas(floors(rectangle(0, 0, 1000, 1000) + rectangle(200, 200, 600, 600) +
                                                    rectangle(300, 300, 400, 400)));
    const FloorAreas& floor = areas.group(AreaGroup::Floor1);
    ASSERT_EQ(floor.rooms.size(), 3u);
    // From the top down: the big room, the island, the inner box.
    EXPECT_EQ(floor.rooms[0].area.squareUnits, 840'000);
    EXPECT_EQ(floor.rooms[0].ringCount, 2u);
    EXPECT_DOUBLE_EQ(floor.rooms[0].perimeter, 4000);
    EXPECT_EQ(floor.rooms[1].area.squareUnits, 150'000);
    EXPECT_EQ(floor.rooms[1].ringCount, 2u);
    EXPECT_DOUBLE_EQ(floor.rooms[1].perimeter, 1600);
    EXPECT_EQ(floor.rooms[2].ringCount, 1u);
    const auto hole = floor.ring(floor.rooms[0].firstRing + 1);
    ASSERT_EQ(hole.size(), 4u);
    for (const AreaRingPoint& p : hole) {
      EXPECT_TRUE(p.x == 200 || p.x == 600);
      EXPECT_TRUE(p.y == 200 || p.y == 600);
    }
  }
  {
    const PlanAreas areas = computePlanAreas(floors(rectangle(0, 0, 1000, 1000) + rectangle(200, 200, 400, 400) +
                                                    std::vector{wall(0, 300, 200, 300)}));
    const FloorAreas& floor = areas.group(AreaGroup::Floor1);
    ASSERT_EQ(floor.rooms.size(), 2u);
    EXPECT_EQ(floor.rooms[0].area.squareUnits, 960'000);
    EXPECT_EQ(floor.rooms[0].ringCount, 2u);
    EXPECT_DOUBLE_EQ(floor.rooms[0].perimeter, 4000);
  }
}

// Rooms come from the top of the drawing down, then left to right.
TEST(PlanAreas, RoomOrder) {
  const PlanAreas areas = computePlanAreas(floors(rectangle(0, 0, 1000, 1000) +
                                                  std::vector{wall(300, 0, 300, 1000), wall(0, 600, 1000, 600)}));
  const FloorAreas& floor = areas.group(AreaGroup::Floor1);
  ASSERT_EQ(floor.rooms.size(), 4u);
  const std::vector<double> expected = {300 * 600, 700 * 600, 300 * 400, 700 * 400};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(floor.rooms[i].area.squareUnits, expected[i]) << i;
}

// Floors, their sum and the building area: the union of floors 1 to 3 where they lie in the
// drawing; floor 1's sub-lines are reported but neither added nor part of the building.
TEST(PlanAreas, FloorsTotalAndBuilding) {
  const PlanAreas areas = computePlanAreas(
      floors(rectangle(0, 0, 1000, 1000) + std::vector{wall(500, 0, 500, 1000)}, // 1,000,000
             rectangle(500, 500, 1500, 1500),                                     // 1,000,000
             rectangle(3000, 0, 3100, 100),                                       // 10,000
             rectangle(-1000, 0, 0, 300)));                                       // 300,000
  ASSERT_EQ(areas.status, AreaStatus::Done);
  EXPECT_EQ(areas.group(AreaGroup::Floor1).rooms.size(), 2u);
  EXPECT_DOUBLE_EQ(areas.group(AreaGroup::Floor1).area.squareUnits, 1'000'000);
  EXPECT_DOUBLE_EQ(areas.group(AreaGroup::Floor2).area.squareUnits, 1'000'000);
  EXPECT_DOUBLE_EQ(areas.group(AreaGroup::Floor3).area.squareUnits, 10'000);
  EXPECT_DOUBLE_EQ(areas.group(AreaGroup::Floor1Sub).area.squareUnits, 300'000);
  EXPECT_DOUBLE_EQ(areas.totalSquareUnits, 2'010'000);
  // 1,000,000 + 1,000,000 - the 500 x 500 overlap + 10,000 apart.
  EXPECT_DOUBLE_EQ(areas.building.squareUnits, 1'760'000);
  // Shown in cm: 100 m² per floor, 1 m² on floor 3.
  EXPECT_EQ(hundredthsText(areas.totalCutHundredths[std::size_t(AreaUnit::Centimetre)]), "201.00");
  EXPECT_EQ(hundredthsText(areas.building.cut(AreaUnit::Centimetre)), "176.00");

  // A floor inside another, a floor whose walls only close up with the other's: the union is
  // floor 1 alone, as floor 2's L-shaped walls enclose nothing themselves.
  const PlanAreas nested = computePlanAreas(
      floors(rectangle(0, 0, 1000, 1000), std::vector{wall(1000, 0, 2000, 0), wall(2000, 0, 2000, 1000)},
             rectangle(100, 100, 200, 200)));
  EXPECT_DOUBLE_EQ(nested.building.squareUnits, 1'000'000);
  EXPECT_DOUBLE_EQ(nested.totalSquareUnits, 1'010'000);
}

// Shown figures: m² cut (not rounded) to hundredths in each unit, tsubo from the cut m².
TEST(PlanAreas, CutFigures) {
  struct Cut {
    const char* name;
    std::vector<Line> lines;
    AreaUnit unit;
    const char* roomSquareMetres; // every room's
    const char* roomTsubo;
    const char* floorSquareMetres;
    const char* floorTsubo;
  };
  const std::vector<Cut> cuts = {
      // 650 x 637 cm = 414,050 cm² = 41.405 m², cut to 41.40; x 121 / 400 = 12.5235 -> 12.52.
      {"41.405 m²", rectangle(0, 0, 650, 637), AreaUnit::Centimetre, "41.40", "12.52", "41.40", "12.52"},
      // 410 x 1010 cm = 41.41 m² exactly: no floating error may take it down to 41.40.
      {"41.41 m²", rectangle(0, 0, 410, 1010), AreaUnit::Centimetre, "41.41", "12.52", "41.41", "12.52"},
      // A 103,525 x 16 box and its diagonals, crossing at (51,762.5, 8): four triangles of
      // 103,525 x 16 / 4 = 414,100 cm² = 41.41 m² each, 165.64 m² (50.1061 tsubo) in all.
      {"41.41 m² at a rational vertex",
       rectangle(0, 0, 103525, 16) + std::vector{wall(0, 0, 103525, 16), wall(0, 16, 103525, 0)},
       AreaUnit::Centimetre, "41.41", "12.52", "165.64", "50.10"},
      // 10 x 10 m = 100 m² = 30.25 tsubo exactly.
      {"100 m² in m", rectangle(0, 0, 10, 10), AreaUnit::Metre, "100.00", "30.25", "100.00", "30.25"},
      {"100 m² in mm", rectangle(0, 0, 10000, 10000), AreaUnit::Millimetre, "100.00", "30.25", "100.00",
       "30.25"},
      // 1 mm x 9,999 mm: 0.009999 m² shows 0.00.
      {"under a hundredth", rectangle(0, 0, 1, 9999), AreaUnit::Millimetre, "0.00", "0.00", "0.00", "0.00"},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.name);
    const PlanAreas areas = computePlanAreas(floors(c.lines));
    const FloorAreas& floor = areas.group(AreaGroup::Floor1);
    ASSERT_FALSE(floor.rooms.empty());
    for (const PlanRoom& room : floor.rooms) {
      EXPECT_EQ(hundredthsText(room.area.cut(c.unit)), c.roomSquareMetres);
      EXPECT_EQ(hundredthsText(tsuboHundredths(room.area.cut(c.unit))), c.roomTsubo);
    }
    EXPECT_EQ(hundredthsText(floor.area.cut(c.unit)), c.floorSquareMetres);
    EXPECT_EQ(hundredthsText(tsuboHundredths(floor.area.cut(c.unit))), c.floorTsubo);
    EXPECT_EQ(hundredthsText(areas.totalCutHundredths[std::size_t(c.unit)]), c.floorSquareMetres);
  }
  EXPECT_EQ(hundredthsText(-5), "-0.05");
  EXPECT_EQ(hundredthsText(123456), "1234.56");
}

// The total is the sum of the cut floor figures, not the cut of the sum.
TEST(PlanAreas, TotalSumsCutFloors) {
  // 41.405 m² on each of two floors: 41.40 + 41.40 = 82.80 (the sum, 82.81, is not shown).
  const PlanAreas areas = computePlanAreas(floors(rectangle(0, 0, 650, 637), rectangle(0, 0, 637, 650)));
  EXPECT_EQ(hundredthsText(areas.totalCutHundredths[std::size_t(AreaUnit::Centimetre)]), "82.80");
  EXPECT_DOUBLE_EQ(areas.totalSquareUnits, 828'100);
  // The building: the two overlap in 637 x 637, so 414,050 x 2 - 405,769 = 422,331 cm².
  EXPECT_EQ(hundredthsText(areas.building.cut(AreaUnit::Centimetre)), "42.23");
}

// Coordinates at both ends of the 32-bit range: the largest square and its diagonals, which
// cross at (-1/2, -1/2). Side S = 2^32 - 1, S² = 18,446,744,065,119,617,025.
TEST(PlanAreas, CoordinatesAtTheEndsOfTheRange) {
  const std::int32_t low = INT32_MIN, high = INT32_MAX;
  {
    const PlanAreas areas = computePlanAreas(floors(rectangle(low, low, high, high)));
    const AreaFigure& floor = areas.group(AreaGroup::Floor1).area;
    EXPECT_DOUBLE_EQ(floor.squareUnits, 18446744065119617025.0);
    // cm: S² / 100 = 184,467,440,651,196,170.25 hundredths; mm: S² / 10^4; m: S² x 100.
    EXPECT_EQ(hundredthsText(floor.cut(AreaUnit::Centimetre)), "1844674406511961.70");
    EXPECT_EQ(hundredthsText(floor.cut(AreaUnit::Millimetre)), "18446744065119.61");
    EXPECT_EQ(hundredthsText(floor.cut(AreaUnit::Metre)), "18446744065119617025.00");
    // 184,467,440,651,196,170 x 121 / 400 = 55,801,400,796,986,841.425.
    EXPECT_EQ(hundredthsText(tsuboHundredths(floor.cut(AreaUnit::Centimetre))), "558014007969868.41");
    EXPECT_EQ(hundredthsText(areas.building.cut(AreaUnit::Metre)), "18446744065119617025.00");
  }
  {
    const PlanAreas areas = computePlanAreas(
        floors(rectangle(low, low, high, high) + std::vector{wall(low, low, high, high), wall(low, high, high, low)}));
    const FloorAreas& floor = areas.group(AreaGroup::Floor1);
    ASSERT_EQ(floor.rooms.size(), 4u);
    for (const PlanRoom& room : floor.rooms) {
      // S² / 4 = 4,611,686,016,279,904,256.25; in cm hundredths 46,116,860,162,799,042.5625.
      EXPECT_EQ(hundredthsText(room.area.cut(AreaUnit::Centimetre)), "461168601627990.42");
      EXPECT_EQ(hundredthsText(room.area.cut(AreaUnit::Metre)), "4611686016279904256.25");
      EXPECT_TRUE(insideRooms(floor, room));
      bool touchesCentre = false;
      for (const AreaRingPoint& p : floor.ring(room.firstRing)) touchesCentre |= p.x == -0.5 && p.y == -0.5;
      EXPECT_TRUE(touchesCentre);
    }
    EXPECT_EQ(hundredthsText(floor.area.cut(AreaUnit::Centimetre)), "1844674406511961.70");
  }
}

// Slivers too thin for short decimals. The three lines y = 0, y = x / 10^6 and
// y = (1 - x) / 10^6 bound one triangle, (0, 0), (1, 0), (1/2, 1/(2 x 10^6)), of area
// 1 x 1/(2 x 10^6) / 2 = 2.5 x 10^-7. Its inside point is exact and strictly inside.
TEST(PlanAreas, SliverInsidePoint) {
  const PlanAreas areas = computePlanAreas(floors(std::vector{
      wall(-1'000'000, 0, 1'000'000, 0), wall(-1'000'000, -1, 1'000'000, 1), wall(-999'999, 1, 1'000'001, -1)}));
  const FloorAreas& floor = areas.group(AreaGroup::Floor1);
  ASSERT_EQ(floor.rooms.size(), 1u);
  const PlanRoom& room = floor.rooms[0];
  EXPECT_DOUBLE_EQ(room.area.squareUnits, 2.5e-7);
  const auto texts = floor.insideTexts(room);
  const BigRational x = decimalValue(texts[0]), y = decimalValue(texts[1]);
  EXPECT_GT(y, 0);
  EXPECT_LT(y * 1'000'000, x);
  EXPECT_LT(y * 1'000'000, 1 - x);

  // Far out and thinner still: two nearly upright lines from C = (2 x 10^9, -2^31), with
  // dx/dy = 1 / (2^32 - 1) and 2 / (2^32 - 1), closed by y = -2^31 + 3: a triangle 3 high and
  // 3 / (2^32 - 1) wide at the top, of area 4.5 / (2^32 - 1). Its inside point lies on
  // y = -2^31 + 2 (the middle of its one band, as a whole number), between
  // x = 2 x 10^9 + 2 / (2^32 - 1) and 2 x 10^9 + 4 / (2^32 - 1): the shortest decimal near the
  // middle of that stretch has ten places, beyond 64 bits.
  const std::int32_t bottom = INT32_MIN, top = INT32_MAX;
  const PlanAreas far = computePlanAreas(floors(std::vector{wall(2'000'000'000, bottom, 2'000'000'001, top),
                                                            wall(2'000'000'000, bottom, 2'000'000'002, top),
                                                            wall(1'999'999'000, bottom + 3, 2'000'001'000, bottom + 3)}));
  const FloorAreas& farFloor = far.group(AreaGroup::Floor1);
  ASSERT_EQ(farFloor.rooms.size(), 1u);
  const PlanRoom& thin = farFloor.rooms[0];
  EXPECT_DOUBLE_EQ(thin.area.squareUnits, 4.5 / 4294967295.0);
  EXPECT_NE(thin.exactText, PlanRoom::NoText);
  const auto farTexts = farFloor.insideTexts(thin);
  EXPECT_EQ(farTexts[0], "2000000000.0000000007");
  EXPECT_EQ(farTexts[1], "-2147483646");
  const BigRational fx = decimalValue(farTexts[0]) - 2'000'000'000;
  const BigRational rise = decimalValue(farTexts[1]) - BigRational(BigInt(bottom));
  EXPECT_GT(fx * 4294967295, rise);
  EXPECT_LT(fx * 4294967295, 2 * rise);
  EXPECT_LT(rise, 3);
  EXPECT_NEAR(thin.insideX.value(), 2e9, 1e-6);
}

// The budget of crossings stops the computation with the count; a set flag stops it too.
TEST(PlanAreas, CrossingBudgetAndCancel) {
  std::vector<Line> grid;
  for (int i = 0; i < 20; ++i) {
    grid.push_back(wall(i * 10, -5, i * 10, 200));
    grid.push_back(wall(-5, i * 10, 200, i * 10));
  }
  AreaOptions options;
  options.crossingBudget = 100;
  const PlanAreas stopped = computePlanAreas(floors(grid), options);
  EXPECT_EQ(stopped.status, AreaStatus::TooManyCrossings);
  EXPECT_EQ(stopped.crossings, 100u);

  // 20 x 20 crossings on floor 1, and 4 more where its four outer walls cross again for the
  // building area.
  options.crossingBudget = 404;
  const PlanAreas done = computePlanAreas(floors(grid), options);
  EXPECT_EQ(done.status, AreaStatus::Done);
  EXPECT_EQ(done.crossings, 404u);
  EXPECT_EQ(done.group(AreaGroup::Floor1).rooms.size(), 19u * 19u);

  // The budget counts over all floors together.
  options.crossingBudget = 700;
  EXPECT_EQ(computePlanAreas(floors(grid, grid), options).status, AreaStatus::TooManyCrossings);

  std::atomic<bool> cancel{true};
  AreaOptions cancelled;
  cancelled.cancel = &cancel;
  EXPECT_EQ(computePlanAreas(floors(grid), cancelled).status, AreaStatus::Cancelled);
}

namespace {

// A random floor: a few boxes on a 100-unit grid, small boxes and triangles anywhere, walls along the grid (overlapping, touching,
// repeated, dangling) and slanted lines between grid points and between any points, so that
// crossings fall on rational points.
std::vector<Line> randomFloor(test::SeededRandom& random) {
  std::vector<Line> lines;
  auto gridPoint = [&] { return random.between(0, 8) * 100; };
  for (int boxes = random.between(1, 3); boxes > 0; --boxes) {
    const int x = gridPoint(), y = gridPoint();
    lines = lines + rectangle(x, y, x + random.between(1, 4) * 100, y + random.between(1, 4) * 100);
  }
  // Small boxes and triangles off the grid: islands where they fall inside a room.
  for (int islands = random.between(0, 3); islands > 0; --islands) {
    const int x = random.between(0, 800), y = random.between(0, 800), size = random.between(5, 60);
    if (random.between(0, 1)) lines = lines + rectangle(x, y, x + size, y + size);
    else lines = lines + std::vector{wall(x, y, x + size, y), wall(x + size, y, x, y + size), wall(x, y + size, x, y)};
  }
  for (int walls = random.between(3, 14); walls > 0; --walls) {
    const int kind = random.between(0, 9);
    const int x = gridPoint(), y = gridPoint();
    if (kind < 5) {
      const int length = random.between(0, 4) * 100;
      lines.push_back(random.between(0, 1) ? wall(x, y, x + length, y) : wall(x, y, x, y + length));
    } else if (kind < 8) {
      lines.push_back(wall(x, y, gridPoint(), gridPoint()));
    } else {
      lines.push_back(wall(random.between(0, 800), random.between(0, 800), random.between(0, 800),
                           random.between(0, 800)));
    }
  }
  return lines;
}

bool near(double a, double b) { return std::fabs(a - b) <= 1e-6 + 1e-9 * std::fabs(b); }

} // namespace

// Random drawings against GEOS: the same rooms (count and areas), each inside point inside the
// GEOS room of the same area, the same floor areas and building area.
TEST(PlanAreas, AgreesWithGeosOnRandomDrawings) {
  test::SeededRandom random(32);
  nlohmann::json input;
  input["drawings"] = nlohmann::json::array();
  std::vector<PlanAreas> results;
  for (int d = 0; d < 80; ++d) {
    const DrawingFields drawing = floors(randomFloor(random), randomFloor(random), randomFloor(random));
    results.push_back(computePlanAreas(drawing));
    ASSERT_EQ(results.back().status, AreaStatus::Done);
    nlohmann::json entry;
    for (const std::vector<Line>* lines : {&drawing.Lines1F, &drawing.Lines2F, &drawing.Lines3F}) {
      nlohmann::json list = nlohmann::json::array();
      for (const Line& l : *lines) list.push_back({l.X1, l.Y1, l.X2, l.Y2});
      entry["floors"].push_back(list);
    }
    for (int g = 0; g < 3; ++g) {
      nlohmann::json points = nlohmann::json::array();
      for (const PlanRoom& room : results.back().groups[std::size_t(g)].rooms)
        points.push_back({room.insideX.value(), room.insideY.value()});
      entry["points"].push_back(points);
    }
    input["drawings"].push_back(entry);
  }
  test::TempFolder folder;
  const std::string inputPath = (folder.path() / "drawings.json").string();
  std::ofstream(inputPath) << input.dump();
  const test::ProgramRun run = test::runProgram("/usr/bin/python3", {MADORIN_AREAS_REFERENCE, inputPath});
  ASSERT_EQ(run.status, 0) << run.err << "(the reference needs python3-shapely: scripts/deps.sh)";
  const nlohmann::json reference = nlohmann::json::parse(run.out);
  ASSERT_EQ(reference.size(), results.size());
  std::size_t rooms = 0;
  for (std::size_t d = 0; d < results.size(); ++d) {
    SCOPED_TRACE("drawing " + std::to_string(d));
    for (std::size_t g = 0; g < 3; ++g) {
      const FloorAreas& floor = results[d].groups[g];
      const nlohmann::json& geos = reference[d]["floors"][g];
      const std::vector<double> ours = roomAreas(floor);
      const auto theirs = geos["areas"].get<std::vector<double>>();
      ASSERT_EQ(ours.size(), theirs.size()) << "floor " << g;
      for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_TRUE(near(ours[i], theirs[i])) << ours[i] << " " << theirs[i];
      for (std::size_t r = 0; r < floor.rooms.size(); ++r) {
        ASSERT_FALSE(geos["matched"][r].is_null()) << "room " << r << " of floor " << g;
        EXPECT_TRUE(near(floor.rooms[r].area.squareUnits, geos["matched"][r].get<double>()));
      }
      EXPECT_TRUE(near(floor.area.squareUnits, geos["total"].get<double>()));
      rooms += ours.size();
    }
    EXPECT_TRUE(near(results[d].building.squareUnits, reference[d]["building"].get<double>()))
        << results[d].building.squareUnits << " " << reference[d]["building"].get<double>();
  }
  EXPECT_GT(rooms, 500u); // the drawings are not trivially empty
}

// The two-storey example (examples/make-two-storey.py), worked out by hand in cm; one module
// is 91 cm, so 1 module² = 8,281 cm². Each room is named by a point in it.
TEST(PlanAreas, TwoStoreyExample) {
  Drawing drawing;
  ASSERT_TRUE(drawing.load(std::string(MADORIN_EXAMPLES) + "/two-storey.mzd").ok());
  const PlanAreas areas = computePlanAreas(drawing);
  ASSERT_EQ(areas.status, AreaStatus::Done);
  struct Room {
    AreaGroup group;
    const char* name;
    double x, y;               // a point inside, cm
    double squareCentimetres;  // modules² x 8,281
    const char* squareMetres;  // cut
    const char* tsubo;         // the cut m² x 121 / 400, cut
    double perimeter;          // cm; 0: not checked
  };
  const double bay = 91 * std::sqrt(2.0);
  const std::vector<Room> rooms = {
      // LD: 6 x 4 modules less the bay's corner, 1 x 1 / 2: 23.5 x 8,281 = 194,603.5 cm²;
      // 455 + 364 + 546 + 273 cm of walls and the bay's 91 x √2.
      {AreaGroup::Floor1, "LD", 300, 200, 194'603.5, "19.46", "5.88", 455 + 364 + 546 + 273 + bay},
      {AreaGroup::Floor1, "kitchen", 700, 150, 12 * 8281, "9.93", "3.00", 2 * (364 + 273)},
      {AreaGroup::Floor1, "Japanese room", 150, 500, 12 * 8281, "9.93", "3.00", 2 * (364 + 273)},
      {AreaGroup::Floor1, "hall", 450, 500, 6 * 8281, "4.96", "1.50", 2 * (182 + 273)},
      {AreaGroup::Floor1, "toilet", 590, 350, 2 * 8281, "1.65", "0.49", 2 * (91 + 182)},
      {AreaGroup::Floor1, "corridor", 680, 350, 2 * 8281, "1.65", "0.49", 0},
      {AreaGroup::Floor1, "washroom", 800, 350, 4 * 8281, "3.31", "1.00", 0},
      // The arrow and the half wall with its free end bound nothing.
      {AreaGroup::Floor1, "stairs", 700, 600, 4 * 8281, "3.31", "1.00", 4 * 182},
      {AreaGroup::Floor1, "bath", 800, 550, 4 * 8281, "3.31", "1.00", 0},
      // The main bedroom, 4 x 4 modules, less the closet standing free in it (1 x 1).
      {AreaGroup::Floor2, "main bedroom", 250, 250, 15 * 8281, "12.42", "3.75", 4 * 364},
      {AreaGroup::Floor2, "closet", 320, 320, 8281, "0.82", "0.24", 4 * 91},
      {AreaGroup::Floor2, "children's room 1", 800, 300, 12 * 8281, "9.93", "3.00", 0},
      {AreaGroup::Floor2, "children's room 2", 300, 650, 6 * 8281, "4.96", "1.50", 0},
      {AreaGroup::Floor2, "stairs", 600, 550, 4 * 8281, "3.31", "1.00", 0},
      {AreaGroup::Floor2, "toilet", 770, 550, 2 * 8281, "1.65", "0.49", 0},
      {AreaGroup::Floor2, "store", 860, 550, 2 * 8281, "1.65", "0.49", 0},
      // The hall's L: 1 x 2 and 4 x 1 modules; 91 + 91 + 364 + 91 + 455 + 182 cm round.
      {AreaGroup::Floor2, "hall", 500, 700, 6 * 8281, "4.96", "1.50", 1274},
      // The deck, 364 x 136 cm, and the porch, 182 x 91 cm.
      {AreaGroup::Floor1Sub, "deck", 150, 700, 364 * 136, "4.95", "1.49", 2 * (364 + 136)},
      {AreaGroup::Floor1Sub, "porch", 450, 680, 182 * 91, "1.65", "0.49", 2 * (182 + 91)},
  };
  std::array<std::size_t, AreaGroupCount> counts{};
  for (const Room& expected : rooms) {
    SCOPED_TRACE(expected.name);
    ++counts[std::size_t(expected.group)];
    const FloorAreas& floor = areas.group(expected.group);
    const PlanRoom* found = nullptr;
    for (const PlanRoom& room : floor.rooms) {
      int crossings = 0;
      for (std::uint32_t r = room.firstRing; r < room.firstRing + room.ringCount; ++r)
        crossings += windingCrossings(floor.ring(r), expected.x, expected.y);
      if (crossings % 2 == 1) found = &room;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_DOUBLE_EQ(found->area.squareUnits, expected.squareCentimetres);
    EXPECT_EQ(hundredthsText(found->area.cut(AreaUnit::Centimetre)), expected.squareMetres);
    EXPECT_EQ(hundredthsText(tsuboHundredths(found->area.cut(AreaUnit::Centimetre))), expected.tsubo);
    if (expected.perimeter > 0) {
      EXPECT_NEAR(found->perimeter, expected.perimeter, 1e-9);
    }
    EXPECT_TRUE(insideRooms(floor, *found));
  }
  for (int g = 0; g < AreaGroupCount; ++g) EXPECT_EQ(areas.groups[std::size_t(g)].rooms.size(), counts[std::size_t(g)]);

  struct Figure {
    const char* name;
    AreaFigure figure;
    double squareCentimetres;
    const char* squareMetres;
    const char* tsubo;
  };
  const std::vector<Figure> figures = {
      // 69.5 modules² (10 x 7 less the bay's corner).
      {"1F", areas.group(AreaGroup::Floor1).area, 69.5 * 8281, "57.55", "17.40"},
      {"2F", areas.group(AreaGroup::Floor2).area, 48 * 8281, "39.74", "12.02"},
      {"1F sub", areas.group(AreaGroup::Floor1Sub).area, 364 * 136 + 182 * 91, "6.60", "1.99"},
      // Floor 1 and the module-deep strip of floor 2 beyond it: 69.5 + 8 modules².
      {"building", areas.building, 77.5 * 8281, "64.17", "19.41"},
  };
  for (const Figure& f : figures) {
    SCOPED_TRACE(f.name);
    EXPECT_DOUBLE_EQ(f.figure.squareUnits, f.squareCentimetres);
    EXPECT_EQ(hundredthsText(f.figure.cut(AreaUnit::Centimetre)), f.squareMetres);
    EXPECT_EQ(hundredthsText(tsuboHundredths(f.figure.cut(AreaUnit::Centimetre))), f.tsubo);
  }
  // 57.55 + 39.74 m²; 97.29 x 121 / 400 = 29.430225 tsubo.
  const Hundredths total = areas.totalCutHundredths[std::size_t(AreaUnit::Centimetre)];
  EXPECT_EQ(hundredthsText(total), "97.29");
  EXPECT_EQ(hundredthsText(tsuboHundredths(total)), "29.43");
  EXPECT_DOUBLE_EQ(areas.totalSquareUnits, 117.5 * 8281);
}
