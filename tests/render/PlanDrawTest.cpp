// The renderer: the coordinate mapping, the zoom step and its text, and the pixels that the
// drawing operations leave in a bitmap.
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "Canvas.h"
#include "PlanCulling.h"
#include "PlanDraw.h"
#include "TestDrawing.h"

namespace {

constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();

constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Blue = 0xFF0000FF;

TEST(PlanCoord, TruncatesTheExtendedProduct) {
  const double Zoom31 = ZoomStep(StartZoom, false);
  struct TCase {
    std::int32_t Offset, Value;
    double Scale;
    std::int32_t Expected;
  };
  const TCase Cases[] = {
      //  offset  value        scale      expected
      {0,       1000,        0.3,       299},  // 300 in double arithmetic
      {0,       910,         0.3,       272},
      {0,       10,          0.3,       2},
      {0,       -10,         0.3,       -2},   // cut toward zero, not floor
      {0,       1000,        Zoom31,    309},
      {150,     1000,        0.3,       449},  // offset added after the cut
      {-7,      0,           0.3,       -7},
      {0,       123456,      0.0,       0},
      {5,       1000,        -0.01,     -5},
      {0,       Max32,       1e10,      Max32},  // product beyond 32 bits: clamped
      {0,       Min32,       1e10,      Min32},
      {Max32,   Max32,       1.0,       Max32},  // so is the sum
      {Min32,   -1,          1.0,       Min32},
      {3,       100,         std::nan(""), 3},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(PlanCoord(C.Offset, C.Value, C.Scale), C.Expected)
        << C.Offset << " + " << C.Value << " x " << C.Scale;
}

TEST(ZoomStep, StepsInExtendedPrecision) {
  double Zoom = StartZoom;
  EXPECT_EQ(ZoomStep(Zoom, false), 0.31);
  EXPECT_EQ(ZoomStep(Zoom, true), 0.29);
  for (int I = 0; I < 30; ++I)
    Zoom = ZoomStep(Zoom, true);
  // Not 0: every point falls on its floor's offset, and the next press turns the plan round.
  EXPECT_LT(Zoom, 0.0);
  EXPECT_NEAR(Zoom, -1.35e-16, 0.05e-16);
  EXPECT_EQ(FormatZoom(Zoom), "0.00");
  EXPECT_EQ(FormatZoom(ZoomStep(Zoom, true)), "-0.01");
  Zoom = StartZoom;
  for (int I = 0; I < 30; ++I)
    Zoom = ZoomStep(Zoom, false);
  EXPECT_NEAR(Zoom, 0.6, 1e-12);
  EXPECT_EQ(FormatZoom(Zoom), "0.60");
}

TEST(FormatZoom, TwoDecimals) {
  EXPECT_EQ(FormatZoom(0.31), "0.31");
  EXPECT_EQ(FormatZoom(0.29), "0.29");
  EXPECT_EQ(FormatZoom(-0.01), "-0.01");
  EXPECT_EQ(FormatZoom(1.0), "1.00");
  EXPECT_EQ(FormatZoom(12345.678), "12345.68");
}

// A bitmap as the window makes it: cleared, then the plan.
QImage Paint(const TDrawing& Drawing, double Zoom, int ShiftX = 0, int ShiftY = 150,
             int Width = 319, int Height = 335) {
  TBitmap Buffer;
  Buffer.SetSize(Width, Height);
  ClearBuffer(Buffer);
  DrawPlan(Buffer.Canvas(), Drawing, TViewState{Zoom, ShiftX, ShiftY});
  return Buffer.Image().copy();
}

TEST(DrawPlan, EmptyDrawingIsWhite) {
  const QImage Image = Paint(TDrawing(), StartZoom);
  EXPECT_EQ(Image.size(), QSize(319, 335));
  EXPECT_EQ(CountNot(Image, White), 0);
}

TEST(DrawPlan, LinesAreTealAtTruncatedPositions) {
  TDrawing Drawing;
  // Vertical lines at 1000 and 910 land on columns 299 and 272 (not 300 and 273); the pen of
  // width 2 covers the column before as well. The colour in the record plays no part.
  Drawing.Lines1F = {Seg(1000, 100, 1000, 500, 0x0000FF), Seg(910, 100, 910, 500, 0x00FF00)};
  const QImage Image = Paint(Drawing, StartZoom);
  for (int X : {298, 299, 271, 272})
    EXPECT_EQ(Image.pixel(X, 100), Teal) << X;
  for (int X : {297, 300, 270, 273})
    EXPECT_EQ(Image.pixel(X, 100), White) << X;

  // One zoom-in press later 1000 lands at 309.
  Drawing.Lines1F = {Seg(1000, 10, 1000, 500)};
  const QImage Wider = Paint(Drawing, ZoomStep(StartZoom, false), 0, 0, 320, 200);
  EXPECT_EQ(Wider.pixel(309, 100), Teal);
  EXPECT_EQ(Wider.pixel(310, 100), White);
}

TEST(DrawPlan, FloorTwoSitsAtTheOffsets) {
  TDrawing Drawing;
  Drawing.Lines2F = {Seg(0, 100, 1000, 100)}; // y = 29 on floor 2, 179 with the offset
  const QImage Image = Paint(Drawing, StartZoom, 7, 150);
  EXPECT_EQ(Image.pixel(100, 179), Teal);
  EXPECT_EQ(Image.pixel(100, 29), White);
  EXPECT_EQ(Image.pixel(5, 179), White); // x starts at the offset 7 (6 with the pen)
  EXPECT_EQ(Image.pixel(7, 179), Teal);
}

TEST(DrawPlan, RectanglesAreWhiteInsideAndHideWhatLiesBeneath) {
  TDrawing Drawing;
  Drawing.Lines1F = {Seg(0, 300, 1000, 300)};                 // y = 89, across both boxes
  Drawing.Lines2F = {Seg(0, 0, 1000, 0)};                     // y = 150 with the offset
  Drawing.Rects1F = {Box(100, 100, 500, 600, 0x0000FF)};      // red, 29..149 x 29..179
  Drawing.Rects2F = {Box(300, -200, 800, 100, 0xFF0000)};     // blue, 89..239 x 91..179
  const QImage Image = Paint(Drawing, StartZoom);
  EXPECT_EQ(Image.pixel(20, 89), Teal);   // the floor-1 line outside the boxes
  EXPECT_EQ(Image.pixel(60, 89), White);  // hidden inside the red box
  EXPECT_EQ(Image.pixel(60, 150), White); // the floor-2 line hidden as well
  EXPECT_EQ(Image.pixel(260, 150), Teal); // ... and drawn beyond the boxes
  EXPECT_EQ(Image.pixel(29, 120), Red);   // the red outline
  EXPECT_EQ(Image.pixel(149, 60), Red);
  EXPECT_EQ(Image.pixel(149, 120), White); // the red outline under the blue box is hidden
  EXPECT_EQ(Image.pixel(89, 120), Blue);   // the blue outline over the red inside
  EXPECT_EQ(Image.pixel(120, 100), White);
}

TEST(DrawPlan, NegativeZoomTurnsThePlanOutOfSight) {
  TDrawing Drawing;
  Drawing.Lines1F = {Seg(100, 100, 1000, 900)};
  Drawing.Lines2F = {Seg(100, 100, 1000, 900)};
  Drawing.Rects1F = {Box(100, 100, 500, 600, 0x0000FF)};
  const QImage Image = Paint(Drawing, -0.01, 0, 0);
  EXPECT_EQ(CountNot(Image, White), 0);
  // At zoom 0 every point of a floor falls on its offset: nothing reaches the middle.
  const QImage Zero = Paint(Drawing, 0.0, 0, 150);
  EXPECT_EQ(Zero.pixel(150, 100), White);
}

TEST(DrawPlan, ExtremeCoordinatesStayOnTheirLine) {
  TDrawing Drawing;
  Drawing.Lines1F = {Seg(Min32, 50, Max32, 50), Seg(Min32, Min32, Max32, Max32)};
  Drawing.Rects1F = {Box(Min32, 200, Max32, Max32, 0x0000FF)};
  const QImage Image = Paint(Drawing, 1.0, 0, 0);
  EXPECT_EQ(Image.pixel(100, 50), Teal);
  EXPECT_EQ(Image.pixel(100, 100), Teal); // the diagonal through the origin
  EXPECT_EQ(Image.pixel(100, 199), Red);  // the box's top edge; its sides are far away
  EXPECT_EQ(Image.pixel(100, 250), White);
}

// The screen's culling leaves every pixel as drawing all items does: random drawings with
// items inside, across and far outside the picture, at views that cut them everywhere, with
// and without the index.
TEST(DrawVisiblePlan, EqualsDrawingEverything) {
  std::mt19937 Random(20261215);
  const auto Coord = [&](int Spread) {
    return std::uniform_int_distribution<int>(-Spread, Spread)(Random);
  };
  TDrawing Drawing;
  for (int I = 0; I < 400; ++I) {
    const int Spread = I % 7 == 0 ? 2000000000 : 3000; // a few enormous ones
    Drawing.Lines1F.push_back(Seg(Coord(Spread), Coord(Spread), Coord(Spread), Coord(Spread)));
    Drawing.Lines2F.push_back(Seg(Coord(Spread), Coord(Spread), Coord(Spread), Coord(Spread)));
    if (I % 4 == 0) {
      const int X = Coord(3000), Y = Coord(3000);
      Drawing.Rects1F.push_back(Box(X, Y, X + Coord(200), Y + Coord(200), 0x0000FF));
      Drawing.Rects2F.push_back(Box(Y, X, Y + Coord(200), X + Coord(200), 0x00FF00));
    }
  }
  // Lines through the origin, from far outside any picture on both sides.
  Drawing.Lines1F.push_back(Seg(-2000000000, 3, 2000000000, -3));
  Drawing.Lines2F.push_back(Seg(1, -2000000000, -1, 2000000000));
  const TPlanIndex Index(Drawing);
  struct TCase {
    TViewState View;
    int Width, Height;
  };
  const TCase Cases[] = {
      //  zoom     shift x  shift y  pan x    pan y     width  height
      {{StartZoom, 0,       150,     0,       0},       319,   333},
      {{0.05,      -10,     300,     160,     170},     319,   333},
      {{1.7,       150,     0,       -100,    60},      200,   120},
      {{37.0,      -3,      -7,      30,      30},      64,    64},
      {{0.005,     0,       150,     -1,      2},       400,   300},
      {{-0.01,     0,       150,     100,     100},     319,   333}, // not positive: all drawn
      {{1e9,       0,       0,       5,       5},       50,    50},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.View.Zoom);
    TBitmap All, Culled, Indexed;
    for (TBitmap* B : {&All, &Culled, &Indexed}) {
      B->SetSize(C.Width, C.Height);
      ClearBuffer(*B);
    }
    DrawPlan(All.Canvas(), Drawing, C.View);
    DrawVisiblePlan(Culled.Canvas(), Drawing, C.View, C.Width, C.Height, nullptr);
    DrawVisiblePlan(Indexed.Canvas(), Drawing, C.View, C.Width, C.Height, &Index);
    EXPECT_GT(CountNot(All.Image(), White), 0);
    EXPECT_EQ(Culled.Image(), All.Image());
    EXPECT_EQ(Indexed.Image(), All.Image());
  }
}

// Every style's picture, culled or not, with or without the index: the same pixels. The
// layouts move floors by drawing units, which the culling must take off its query.
TEST(DrawVisiblePlan, EqualsDrawingEverythingInEveryStyle) {
  std::mt19937 Random(20261216);
  const auto Coord = [&](int Spread) {
    return std::uniform_int_distribution<int>(-Spread, Spread)(Random);
  };
  TDrawing Drawing;
  for (std::vector<TLine>* List :
       {&Drawing.Lines1F, &Drawing.Lines2F, &Drawing.Lines3F, &Drawing.SubLines1F})
    for (int I = 0; I < 150; ++I)
      List->push_back(Seg(Coord(3000), Coord(3000), Coord(3000), Coord(3000)));
  for (std::vector<TColorRect>* List : {&Drawing.Rects1F, &Drawing.Rects2F, &Drawing.Rects3F})
    for (int I = 0; I < 40; ++I) {
      const int X = Coord(3000), Y = Coord(3000);
      List->push_back(Box(X, Y, X + Coord(300), Y + Coord(300), 0x0000FF << (I % 3 * 4)));
    }
  const TPlanIndex Index(Drawing);

  madorin::PlanStyle All;
  All.floor3 = All.subLines = All.floorColours = true;
  std::vector<madorin::PlanStyle> Styles(5, All);
  Styles[0] = madorin::PlanStyle{};
  Styles[1].layout = madorin::FloorLayout::Stacked;
  Styles[2].layout = madorin::FloorLayout::SideBySide;
  Styles[2].rectangles = false;
  Styles[3].layout = madorin::FloorLayout::Overlaid;
  Styles[4].floor1 = false; // as set, floors 2 and 3 and the sub-lines

  const TViewState Views[] = {
      //  zoom     shift x  shift y  pan x    pan y
      {StartZoom, 0,       150,     0,       0},
      {0.02,      -10,     300,     160,     170},
      {1.7,       150,     0,       -100,    60},
      {0.05,      0,       150,     160,     -200},  // stacked: floor 2 on screen
      {0.05,      0,       150,     -200,    160},   // side by side: floor 2 on screen
  };
  for (std::size_t S = 0; S < Styles.size(); ++S) {
    const madorin::PlanArrangement A = madorin::ArrangePlan(Drawing, Styles[S]);
    int Drawn = 0; // views with something on them: an empty picture proves nothing
    for (const TViewState& View : Views) {
      SCOPED_TRACE("style " + std::to_string(S) + " at " + std::to_string(View.Zoom));
      TBitmap Full, Culled, Indexed;
      for (TBitmap* B : {&Full, &Culled, &Indexed}) {
        B->SetSize(319, 333);
        ClearBuffer(*B);
      }
      DrawPlan(Full.Canvas(), Drawing, View, A);
      DrawVisiblePlan(Culled.Canvas(), Drawing, View, 319, 333, nullptr, A);
      DrawVisiblePlan(Indexed.Canvas(), Drawing, View, 319, 333, &Index, A);
      Drawn += CountNot(Full.Image(), White) > 0;
      EXPECT_EQ(Culled.Image(), Full.Image());
      EXPECT_EQ(Indexed.Image(), Full.Image());
      if (S == 0) {
        // The default style is the plan of old, to the pixel.
        TBitmap Old;
        Old.SetSize(319, 333);
        ClearBuffer(Old);
        DrawPlan(Old.Canvas(), Drawing, View);
        EXPECT_EQ(Full.Image(), Old.Image());
      }
    }
    EXPECT_GE(Drawn, 3) << "style " << S;
  }
}

} // namespace
