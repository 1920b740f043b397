// The plan style's layouts: where each floor lands on the device, at several zooms.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Drawing.h"
#include "PlanArrangement.h"
#include "PlanStyle.h"

using namespace madorin;

namespace {

Line seg(int x1, int y1, int x2, int y2) {
  Line l;
  l.X1 = x1, l.Y1 = y1, l.X2 = x2, l.Y2 = y2;
  return l;
}

// Floors 1 and 2 of the same outline (10000 x 6000, as storeys above each other are), floor 3
// smaller and off to one side.
Drawing threeFloors() {
  Drawing d;
  d.Lines1F = {seg(0, 0, 10000, 0), seg(10000, 0, 10000, 6000), seg(0, 6000, 10000, 6000)};
  d.Lines2F = {seg(0, 0, 10000, 6000)};
  d.Rects2F = {ColorRect{100, 100, 200, 300, 0xFF}};
  d.Lines3F = {seg(2000, 1000, 6000, 4000)};
  d.SubLines1F = {seg(-3000, 0, -1000, 0)};
  return d;
}

PlanStyle allFloors(FloorLayout layout) {
  PlanStyle s;
  s.floor3 = true;
  s.layout = layout;
  return s;
}

// Today's device box of a floor: every corner through PlanCoord at the floor's offsets.
PlanBox today(const PlanBox& b, std::int32_t x, std::int32_t y, double zoom) {
  return {planCoord(x, b.left, zoom), planCoord(y, b.top, zoom), planCoord(x, b.right, zoom),
          planCoord(y, b.bottom, zoom)};
}

bool apart(const PlanBox& a, const PlanBox& b, bool vertically) {
  return vertically ? a.bottom < b.top : a.right < b.left;
}

} // namespace

TEST(PlanArrangement, LayoutsPlaceTheFloorsAtEveryZoom) {
  const Drawing d = threeFloors();
  //  layout                     what the device boxes of floors 1, 2, 3 must do
  const FloorLayout layouts[] = {FloorLayout::AsSet, FloorLayout::Stacked,
                                 FloorLayout::SideBySide, FloorLayout::Overlaid};
  const double zooms[] = {0.01, 0.05, 0.3, 1.07, 4};
  for (const FloorLayout layout : layouts) {
    const PlanArrangement a = arrangePlan(d, allFloors(layout));
    for (const double zoom : zooms) {
      SCOPED_TRACE(std::string(layoutName(layout)) + " at " + std::to_string(zoom));
      ViewState view;
      view.zoom = zoom;
      view.panX = 17;
      view.panY = -40;
      const FloorPlaces p = placeOnScreen(a, view);
      std::optional<PlanBox> box[3];
      for (int f = 0; f < 3; ++f)
        box[f] = deviceBox(a, p[f], f, zoom);
      ASSERT_TRUE(box[0] && box[1] && box[2]);
      switch (layout) {
      case FloorLayout::AsSet:
        // Floor 1 at the pan, floor 2 by the fields' shift, floor 3 by twice that.
        EXPECT_EQ(*box[0], today(*a.boxes[0], 17, -40, zoom));
        EXPECT_EQ(*box[1], today(*a.boxes[1], 17, 110, zoom));
        EXPECT_EQ(*box[2], today(*a.boxes[2], 17, 260, zoom));
        break;
      case FloorLayout::Stacked:
      case FloorLayout::SideBySide: {
        const bool down = layout == FloorLayout::Stacked;
        EXPECT_TRUE(apart(*box[0], *box[1], down));
        EXPECT_TRUE(apart(*box[1], *box[2], down));
        // Across the layout the floors keep their own coordinates, so walls stay in line.
        for (int f = 0; f < 3; ++f) {
          const PlanBox own = today(*a.boxes[f], 17, -40, zoom);
          EXPECT_EQ(down ? box[f]->left : box[f]->top, down ? own.left : own.top);
          EXPECT_EQ(down ? box[f]->right : box[f]->bottom, down ? own.right : own.bottom);
        }
        break;
      }
      case FloorLayout::Overlaid:
        // One origin: floors 1 and 2 share their outline, so their boxes coincide.
        EXPECT_EQ(*box[0], *box[1]);
        for (int f = 0; f < 3; ++f)
          EXPECT_EQ(*box[f], today(*a.boxes[f], 17, -40, zoom));
        break;
      }
    }
  }
}

TEST(PlanArrangement, TheGapIsATwentiethOfTheLargestExtent) {
  const Drawing d = threeFloors();
  const PlanArrangement a = arrangePlan(d, allFloors(FloorLayout::Stacked));
  // Floor 2 reaches 0..6000 (its rectangle 100..300 inside): it starts 300 below floor 1.
  EXPECT_EQ(a.unitY[0], 0);
  EXPECT_EQ(a.unitY[1], 6000 + 300 - 0);
  EXPECT_EQ(a.unitY[2], a.unitY[1] + 6000 + 300 - 1000);
  EXPECT_EQ(a.unitX, (std::array<std::int32_t, 3>{0, 0, 0}));
  // A hidden floor leaves no hole; the sub-lines widen floor 1.
  PlanStyle s = allFloors(FloorLayout::SideBySide);
  s.floor2 = false;
  s.subLines = true;
  const PlanArrangement b = arrangePlan(d, s);
  EXPECT_FALSE(b.boxes[1]);
  EXPECT_EQ(b.boxes[0]->left, -3000);
  EXPECT_EQ(b.unitX[2], 10000 + (13000 + 19) / 20 - 2000);
}

TEST(PlanArrangement, TheDefaultIsTodaysPlacementOnScreenAndPaper) {
  const Drawing d = threeFloors();
  ViewState view;
  view.panX = 5;
  view.shiftX = 20;
  for (const PlanArrangement& a : {PlanArrangement{}, arrangePlan(d, PlanStyle{})}) {
    const FloorPlaces p = placeOnScreen(a, view);
    EXPECT_EQ(p[0], (FloorPlace{5, 0, 0, 0}));
    EXPECT_EQ(p[1], (FloorPlace{25, 150, 0, 0}));
    const PrintPlacement page = printPlacement(view);
    const FloorPlaces q = placeOnPage(a, page);
    EXPECT_EQ(q[0], (FloorPlace{PrintFloor1X, PrintFloor1Y, 0, 0}));
    EXPECT_EQ(q[1], (FloorPlace{page.floor2X, page.floor2Y, 0, 0}));
  }
  EXPECT_FALSE(arrangePlan(d, PlanStyle{}).boxes[2]); // floor 3 is not drawn by default
}

TEST(PlanArrangement, FloorsAreComparedOnlyOverlaidInTheirColours) {
  Drawing d;
  d.Lines1F = {seg(500, 100, 1500, 100)};
  d.Lines2F = {seg(0, 100, 1000, 100), seg(0, 500, 100, 500)};
  const auto style = [](FloorLayout layout, bool colours, bool floor1) {
    PlanStyle s;
    s.layout = layout;
    s.floorColours = colours;
    s.floor1 = floor1;
    return s;
  };
  const struct {
    PlanStyle style;
    bool compared;
  } cases[] = {
      {style(FloorLayout::Overlaid, true, true), true},
      {style(FloorLayout::Overlaid, false, true), false},
      {style(FloorLayout::Overlaid, true, false), false},
      {style(FloorLayout::AsSet, true, true), false},
      {style(FloorLayout::Stacked, true, true), false},
      {style(FloorLayout::SideBySide, true, true), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(layoutName(c.style.layout)) + (c.style.floorColours ? " colours" : "") +
                 (c.style.floor1 ? " floor 1" : ""));
    const PlanArrangement a = arrangePlan(d, c.style);
    EXPECT_EQ(comparesFloors(c.style), c.compared);
    if (!c.compared) {
      EXPECT_TRUE(a.floor2OnFloor1.empty());
      EXPECT_FALSE(a.floor2OnFloor1Length);
      continue;
    }
    EXPECT_EQ(a.floor2OnFloor1, (std::vector<LinePart>{{0, 500, 1000}}));
    ASSERT_TRUE(a.floor2OnFloor1Length);
    EXPECT_DOUBLE_EQ(a.floor2OnFloor1Length->onLines, 500);
    EXPECT_DOUBLE_EQ(a.floor2OnFloor1Length->total, 1100);
  }
}

TEST(PlanArrangement, StretchesLandWhereTheirLinesAre) {
  const Line line = seg(0, 100, 1000, 100);
  const FloorPlace place{10, 5, 0, 0};
  struct Case {
    double from, to;
    std::array<std::int32_t, 4> ends;
  };
  // Whole units through PlanCoord itself (its product is not the plain double one).
  const auto x = [&](std::int32_t units) { return planCoord(10, units, 0.3); };
  const std::int32_t y = planCoord(5, 100, 0.3);
  const Case cases[] = {
      //  from   to      x1      y1  x2       y2
      {0,      1000,   {x(0),   y,  x(1000), y}}, // the line's own ends
      {500,    1000,   {x(500), y,  x(1000), y}},
      {333.3,  666.6,  {109,    y,  209,     y}}, // between whole units: the exact place, cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    const auto ends = placedPart(line, c.from, c.to, place, 0.3);
    ASSERT_TRUE(ends);
    EXPECT_EQ(*ends, c.ends);
    EXPECT_EQ((*ends)[0], placedUnits(10, 0, c.from, 0.3));
  }
  // A shift in drawing units moves the stretch as it moves the line.
  EXPECT_EQ((*placedPart(line, 0, 1000, FloorPlace{0, 0, 100, 0}, 0.3))[2], placedCoord(0, 100, 1000, 0.3));
  EXPECT_FALSE(placedPart(seg(5, 5, 5, 5), 0, 0, place, 0.3)); // no length, no direction
}

TEST(PlanArrangement, ShiftedCoordinatesAreCutAsEveryCoordinate) {
  //  origin  shift        value        scale  device
  EXPECT_EQ(placedCoord(0, 0, 1000, 0.3), 299);
  EXPECT_EQ(placedCoord(0, 900, 100, 0.3), 299); // the sum, then the cut: not 269 + 29
  EXPECT_EQ(placedCoord(10, -20, 10, 0.3), 8);   // -10 x 0.3 cut toward zero: -2
  EXPECT_EQ(placedCoord(0, INT32_MAX, INT32_MAX, 1), INT32_MAX);
}

TEST(PlanArrangement, FitHoldsEveryLayoutInTheArea) {
  const Drawing d = threeFloors();
  for (const FloorLayout layout : {FloorLayout::AsSet, FloorLayout::Stacked,
                                   FloorLayout::SideBySide, FloorLayout::Overlaid}) {
    SCOPED_TRACE(std::string(layoutName(layout)));
    const PlanArrangement a = arrangePlan(d, allFloors(layout));
    // As set, floor 3 sits twice the fields' shift (300 pixels) down at every zoom.
    const auto view = fitArrangedView(a, ViewState{}, 600, 500, FitMinZoom, FitMaxZoom, FitMargin);
    ASSERT_TRUE(view);
    const FloorPlaces p = placeOnScreen(a, *view);
    int left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
    for (int f = 0; f < 3; ++f) {
      const auto b = deviceBox(a, p[f], f, view->zoom);
      left = std::min(left, b->left), right = std::max(right, b->right);
      top = std::min(top, b->top), bottom = std::max(bottom, b->bottom);
    }
    EXPECT_GE(left, FitMargin - 1);
    EXPECT_GE(top, FitMargin - 1);
    EXPECT_LE(right, 600 - FitMargin);
    EXPECT_LE(bottom, 500 - FitMargin);
    // And it is a fit, not merely inside: one side nearly fills its room.
    EXPECT_TRUE(right - left >= 600 - 2 * FitMargin - 4 || bottom - top >= 500 - 2 * FitMargin - 4);
  }
  EXPECT_FALSE(fitArrangedView(arrangePlan(Drawing{}, PlanStyle{}), ViewState{}, 400, 300,
                               FitMinZoom, FitMaxZoom, FitMargin));
}

TEST(PlanStyle, NamesAndFloorLists) {
  for (const FloorLayout l : {FloorLayout::AsSet, FloorLayout::Stacked, FloorLayout::SideBySide,
                              FloorLayout::Overlaid})
    EXPECT_EQ(layoutFromName(layoutName(l)), l);
  EXPECT_EQ(layoutFromName("Stacked"), std::nullopt);
  EXPECT_EQ(nextLayout(FloorLayout::Overlaid), FloorLayout::AsSet);

  struct Case {
    const char* list;
    bool ok;
    const char* shown; // FloorList afterwards
  };
  const Case cases[] = {
      //  list          ok     shown
      {"1,2",          true,  "1,2"},
      {"3",            true,  "3"},
      {"sub,1",        true,  "1,sub"},
      {"2,2",          true,  "2"},
      {"",             false, "1,2"},
      {"1,",           false, "1,2"},
      {",1",           false, "1,2"},
      {"4",            false, "1,2"},
      {"1 ,2",         false, "1,2"},
  };
  for (const Case& c : cases) {
    PlanStyle s;
    EXPECT_EQ(setFloorsFromList(s, c.list), c.ok) << c.list;
    EXPECT_EQ(floorList(s), c.shown) << c.list;
  }
}
