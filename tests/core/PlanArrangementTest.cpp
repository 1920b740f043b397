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

TLine Seg(int X1, int Y1, int X2, int Y2) {
  TLine L;
  L.X1 = X1, L.Y1 = Y1, L.X2 = X2, L.Y2 = Y2;
  return L;
}

// Floors 1 and 2 of the same outline (10000 x 6000, as storeys above each other are), floor 3
// smaller and off to one side.
TDrawing ThreeFloors() {
  TDrawing D;
  D.Lines1F = {Seg(0, 0, 10000, 0), Seg(10000, 0, 10000, 6000), Seg(0, 6000, 10000, 6000)};
  D.Lines2F = {Seg(0, 0, 10000, 6000)};
  D.Rects2F = {TColorRect{100, 100, 200, 300, 0xFF}};
  D.Lines3F = {Seg(2000, 1000, 6000, 4000)};
  D.SubLines1F = {Seg(-3000, 0, -1000, 0)};
  return D;
}

PlanStyle AllFloors(FloorLayout Layout) {
  PlanStyle S;
  S.floor3 = true;
  S.layout = Layout;
  return S;
}

// Today's device box of a floor: every corner through PlanCoord at the floor's offsets.
TPlanBox Today(const TPlanBox& B, std::int32_t X, std::int32_t Y, double Zoom) {
  return {PlanCoord(X, B.Left, Zoom), PlanCoord(Y, B.Top, Zoom), PlanCoord(X, B.Right, Zoom),
          PlanCoord(Y, B.Bottom, Zoom)};
}

bool Apart(const TPlanBox& A, const TPlanBox& B, bool Vertically) {
  return Vertically ? A.Bottom < B.Top : A.Right < B.Left;
}

} // namespace

TEST(PlanArrangement, LayoutsPlaceTheFloorsAtEveryZoom) {
  const TDrawing D = ThreeFloors();
  //  layout                     what the device boxes of floors 1, 2, 3 must do
  const FloorLayout Layouts[] = {FloorLayout::AsSet, FloorLayout::Stacked,
                                 FloorLayout::SideBySide, FloorLayout::Overlaid};
  const double Zooms[] = {0.01, 0.05, 0.3, 1.07, 4};
  for (const FloorLayout Layout : Layouts) {
    const PlanArrangement A = ArrangePlan(D, AllFloors(Layout));
    for (const double Zoom : Zooms) {
      SCOPED_TRACE(std::string(LayoutName(Layout)) + " at " + std::to_string(Zoom));
      TViewState View;
      View.Zoom = Zoom;
      View.PanX = 17;
      View.PanY = -40;
      const FloorPlaces P = PlaceOnScreen(A, View);
      std::optional<TPlanBox> Box[3];
      for (int F = 0; F < 3; ++F)
        Box[F] = DeviceBox(A, P[F], F, Zoom);
      ASSERT_TRUE(Box[0] && Box[1] && Box[2]);
      switch (Layout) {
      case FloorLayout::AsSet:
        // Floor 1 at the pan, floor 2 by the fields' shift, floor 3 by twice that.
        EXPECT_EQ(*Box[0], Today(*A.boxes[0], 17, -40, Zoom));
        EXPECT_EQ(*Box[1], Today(*A.boxes[1], 17, 110, Zoom));
        EXPECT_EQ(*Box[2], Today(*A.boxes[2], 17, 260, Zoom));
        break;
      case FloorLayout::Stacked:
      case FloorLayout::SideBySide: {
        const bool Down = Layout == FloorLayout::Stacked;
        EXPECT_TRUE(Apart(*Box[0], *Box[1], Down));
        EXPECT_TRUE(Apart(*Box[1], *Box[2], Down));
        // Across the layout the floors keep their own coordinates, so walls stay in line.
        for (int F = 0; F < 3; ++F) {
          const TPlanBox Own = Today(*A.boxes[F], 17, -40, Zoom);
          EXPECT_EQ(Down ? Box[F]->Left : Box[F]->Top, Down ? Own.Left : Own.Top);
          EXPECT_EQ(Down ? Box[F]->Right : Box[F]->Bottom, Down ? Own.Right : Own.Bottom);
        }
        break;
      }
      case FloorLayout::Overlaid:
        // One origin: floors 1 and 2 share their outline, so their boxes coincide.
        EXPECT_EQ(*Box[0], *Box[1]);
        for (int F = 0; F < 3; ++F)
          EXPECT_EQ(*Box[F], Today(*A.boxes[F], 17, -40, Zoom));
        break;
      }
    }
  }
}

TEST(PlanArrangement, TheGapIsATwentiethOfTheLargestExtent) {
  const TDrawing D = ThreeFloors();
  const PlanArrangement A = ArrangePlan(D, AllFloors(FloorLayout::Stacked));
  // Floor 2 reaches 0..6000 (its rectangle 100..300 inside): it starts 300 below floor 1.
  EXPECT_EQ(A.unitY[0], 0);
  EXPECT_EQ(A.unitY[1], 6000 + 300 - 0);
  EXPECT_EQ(A.unitY[2], A.unitY[1] + 6000 + 300 - 1000);
  EXPECT_EQ(A.unitX, (std::array<std::int32_t, 3>{0, 0, 0}));
  // A hidden floor leaves no hole; the sub-lines widen floor 1.
  PlanStyle S = AllFloors(FloorLayout::SideBySide);
  S.floor2 = false;
  S.subLines = true;
  const PlanArrangement B = ArrangePlan(D, S);
  EXPECT_FALSE(B.boxes[1]);
  EXPECT_EQ(B.boxes[0]->Left, -3000);
  EXPECT_EQ(B.unitX[2], 10000 + (13000 + 19) / 20 - 2000);
}

TEST(PlanArrangement, TheDefaultIsTodaysPlacementOnScreenAndPaper) {
  const TDrawing D = ThreeFloors();
  TViewState View;
  View.PanX = 5;
  View.ShiftX = 20;
  for (const PlanArrangement& A : {PlanArrangement{}, ArrangePlan(D, PlanStyle{})}) {
    const FloorPlaces P = PlaceOnScreen(A, View);
    EXPECT_EQ(P[0], (FloorPlace{5, 0, 0, 0}));
    EXPECT_EQ(P[1], (FloorPlace{25, 150, 0, 0}));
    const TPrintPlacement Page = PrintPlacement(View);
    const FloorPlaces Q = PlaceOnPage(A, Page);
    EXPECT_EQ(Q[0], (FloorPlace{PrintFloor1X, PrintFloor1Y, 0, 0}));
    EXPECT_EQ(Q[1], (FloorPlace{Page.Floor2X, Page.Floor2Y, 0, 0}));
  }
  EXPECT_FALSE(ArrangePlan(D, PlanStyle{}).boxes[2]); // floor 3 is not drawn by default
}

TEST(PlanArrangement, FloorsAreComparedOnlyOverlaidInTheirColours) {
  TDrawing D;
  D.Lines1F = {Seg(500, 100, 1500, 100)};
  D.Lines2F = {Seg(0, 100, 1000, 100), Seg(0, 500, 100, 500)};
  const auto Style = [](FloorLayout Layout, bool Colours, bool Floor1) {
    PlanStyle S;
    S.layout = Layout;
    S.floorColours = Colours;
    S.floor1 = Floor1;
    return S;
  };
  const struct {
    PlanStyle style;
    bool compared;
  } Cases[] = {
      {Style(FloorLayout::Overlaid, true, true), true},
      {Style(FloorLayout::Overlaid, false, true), false},
      {Style(FloorLayout::Overlaid, true, false), false},
      {Style(FloorLayout::AsSet, true, true), false},
      {Style(FloorLayout::Stacked, true, true), false},
      {Style(FloorLayout::SideBySide, true, true), false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(LayoutName(C.style.layout)) + (C.style.floorColours ? " colours" : "") +
                 (C.style.floor1 ? " floor 1" : ""));
    const PlanArrangement A = ArrangePlan(D, C.style);
    EXPECT_EQ(ComparesFloors(C.style), C.compared);
    if (!C.compared) {
      EXPECT_TRUE(A.floor2OnFloor1.empty());
      EXPECT_FALSE(A.floor2OnFloor1Length);
      continue;
    }
    EXPECT_EQ(A.floor2OnFloor1, (std::vector<LinePart>{{0, 500, 1000}}));
    ASSERT_TRUE(A.floor2OnFloor1Length);
    EXPECT_DOUBLE_EQ(A.floor2OnFloor1Length->onLines, 500);
    EXPECT_DOUBLE_EQ(A.floor2OnFloor1Length->total, 1100);
  }
}

TEST(PlanArrangement, StretchesLandWhereTheirLinesAre) {
  const TLine Line = Seg(0, 100, 1000, 100);
  const FloorPlace Place{10, 5, 0, 0};
  struct Case {
    double from, to;
    std::array<std::int32_t, 4> ends;
  };
  // Whole units through PlanCoord itself (its product is not the plain double one).
  const auto X = [&](std::int32_t Units) { return PlanCoord(10, Units, 0.3); };
  const std::int32_t Y = PlanCoord(5, 100, 0.3);
  const Case Cases[] = {
      //  from   to      x1      y1  x2       y2
      {0,      1000,   {X(0),   Y,  X(1000), Y}}, // the line's own ends
      {500,    1000,   {X(500), Y,  X(1000), Y}},
      {333.3,  666.6,  {109,    Y,  209,     Y}}, // between whole units: the exact place, cut
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.from);
    const auto Ends = PlacedPart(Line, C.from, C.to, Place, 0.3);
    ASSERT_TRUE(Ends);
    EXPECT_EQ(*Ends, C.ends);
    EXPECT_EQ((*Ends)[0], PlacedUnits(10, 0, C.from, 0.3));
  }
  // A shift in drawing units moves the stretch as it moves the line.
  EXPECT_EQ((*PlacedPart(Line, 0, 1000, FloorPlace{0, 0, 100, 0}, 0.3))[2], PlacedCoord(0, 100, 1000, 0.3));
  EXPECT_FALSE(PlacedPart(Seg(5, 5, 5, 5), 0, 0, Place, 0.3)); // no length, no direction
}

TEST(PlanArrangement, ShiftedCoordinatesAreCutAsEveryCoordinate) {
  //  origin  shift        value        scale  device
  EXPECT_EQ(PlacedCoord(0, 0, 1000, 0.3), 299);
  EXPECT_EQ(PlacedCoord(0, 900, 100, 0.3), 299); // the sum, then the cut: not 269 + 29
  EXPECT_EQ(PlacedCoord(10, -20, 10, 0.3), 8);   // -10 x 0.3 cut toward zero: -2
  EXPECT_EQ(PlacedCoord(0, INT32_MAX, INT32_MAX, 1), INT32_MAX);
}

TEST(PlanArrangement, FitHoldsEveryLayoutInTheArea) {
  const TDrawing D = ThreeFloors();
  for (const FloorLayout Layout : {FloorLayout::AsSet, FloorLayout::Stacked,
                                   FloorLayout::SideBySide, FloorLayout::Overlaid}) {
    SCOPED_TRACE(std::string(LayoutName(Layout)));
    const PlanArrangement A = ArrangePlan(D, AllFloors(Layout));
    // As set, floor 3 sits twice the fields' shift (300 pixels) down at every zoom.
    const auto View = FitArrangedView(A, TViewState{}, 600, 500, FitMinZoom, FitMaxZoom, FitMargin);
    ASSERT_TRUE(View);
    const FloorPlaces P = PlaceOnScreen(A, *View);
    int Left = INT32_MAX, Right = INT32_MIN, Top = INT32_MAX, Bottom = INT32_MIN;
    for (int F = 0; F < 3; ++F) {
      const auto B = DeviceBox(A, P[F], F, View->Zoom);
      Left = std::min(Left, B->Left), Right = std::max(Right, B->Right);
      Top = std::min(Top, B->Top), Bottom = std::max(Bottom, B->Bottom);
    }
    EXPECT_GE(Left, FitMargin - 1);
    EXPECT_GE(Top, FitMargin - 1);
    EXPECT_LE(Right, 600 - FitMargin);
    EXPECT_LE(Bottom, 500 - FitMargin);
    // And it is a fit, not merely inside: one side nearly fills its room.
    EXPECT_TRUE(Right - Left >= 600 - 2 * FitMargin - 4 || Bottom - Top >= 500 - 2 * FitMargin - 4);
  }
  EXPECT_FALSE(FitArrangedView(ArrangePlan(TDrawing{}, PlanStyle{}), TViewState{}, 400, 300,
                               FitMinZoom, FitMaxZoom, FitMargin));
}

TEST(PlanStyle, NamesAndFloorLists) {
  for (const FloorLayout L : {FloorLayout::AsSet, FloorLayout::Stacked, FloorLayout::SideBySide,
                              FloorLayout::Overlaid})
    EXPECT_EQ(LayoutFromName(LayoutName(L)), L);
  EXPECT_EQ(LayoutFromName("Stacked"), std::nullopt);
  EXPECT_EQ(NextLayout(FloorLayout::Overlaid), FloorLayout::AsSet);

  struct Case {
    const char* list;
    bool ok;
    const char* shown; // FloorList afterwards
  };
  const Case Cases[] = {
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
  for (const Case& C : Cases) {
    PlanStyle S;
    EXPECT_EQ(SetFloorsFromList(S, C.list), C.ok) << C.list;
    EXPECT_EQ(FloorList(S), C.shown) << C.list;
  }
}
