// The renderer: the coordinate mapping, the zoom step and its text, and the pixels that the
// drawing operations leave in a bitmap.
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "SeededRandom.h"
#include "Canvas.h"
#include "PlanCulling.h"
#include "PlanDraw.h"
#include "TestDrawing.h"

using namespace madorin;

namespace {

constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();

constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Blue = 0xFF0000FF;

TEST(PlanCoord, TruncatesTheExtendedProduct) {
  const double zoom31 = zoomStep(StartZoom, false);
  struct Case {
    std::int32_t offset, value;
    double scale;
    std::int32_t expected;
  };
  const Case cases[] = {
      //  offset  value        scale      expected
      {0,       1000,        0.3,       299},  // 300 in double arithmetic
      {0,       910,         0.3,       272},
      {0,       10,          0.3,       2},
      {0,       -10,         0.3,       -2},   // cut toward zero, not floor
      {0,       1000,        zoom31,    309},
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
  for (const Case& c : cases)
    EXPECT_EQ(planCoord(c.offset, c.value, c.scale), c.expected)
        << c.offset << " + " << c.value << " x " << c.scale;
}

TEST(ZoomStep, StepsInExtendedPrecision) {
  double zoom = StartZoom;
  EXPECT_EQ(zoomStep(zoom, false), 0.31);
  EXPECT_EQ(zoomStep(zoom, true), 0.29);
  for (int i = 0; i < 30; ++i)
    zoom = zoomStep(zoom, true);
  // Not 0: every point falls on its floor's offset, and the next press turns the plan round.
  EXPECT_LT(zoom, 0.0);
  EXPECT_NEAR(zoom, -1.35e-16, 0.05e-16);
  EXPECT_EQ(formatZoom(zoom), "0.00");
  EXPECT_EQ(formatZoom(zoomStep(zoom, true)), "-0.01");
  zoom = StartZoom;
  for (int i = 0; i < 30; ++i)
    zoom = zoomStep(zoom, false);
  EXPECT_NEAR(zoom, 0.6, 1e-12);
  EXPECT_EQ(formatZoom(zoom), "0.60");
}

TEST(FormatZoom, TwoDecimals) {
  EXPECT_EQ(formatZoom(0.31), "0.31");
  EXPECT_EQ(formatZoom(0.29), "0.29");
  EXPECT_EQ(formatZoom(-0.01), "-0.01");
  EXPECT_EQ(formatZoom(1.0), "1.00");
  EXPECT_EQ(formatZoom(12345.678), "12345.68");
}

// A bitmap as the window makes it: cleared, then the plan.
QImage paint(const Drawing& drawing, double zoom, int shiftX = 0, int shiftY = 150,
             int width = 319, int height = 335) {
  Bitmap buffer;
  buffer.setSize(width, height);
  clearBuffer(buffer);
  drawPlan(buffer.canvas(), drawing, ViewState{zoom, shiftX, shiftY});
  return buffer.image().copy();
}

TEST(DrawPlan, EmptyDrawingIsWhite) {
  const QImage image = paint(Drawing(), StartZoom);
  EXPECT_EQ(image.size(), QSize(319, 335));
  EXPECT_EQ(countNot(image, White), 0);
}

TEST(DrawPlan, LinesAreTealAtTruncatedPositions) {
  Drawing drawing;
  // Vertical lines at 1000 and 910 land on columns 299 and 272 (not 300 and 273); the pen of
  // width 2 covers the column before as well. The colour in the record plays no part.
  drawing.Lines1F = {seg(1000, 100, 1000, 500, 0x0000FF), seg(910, 100, 910, 500, 0x00FF00)};
  const QImage image = paint(drawing, StartZoom);
  for (int x : {298, 299, 271, 272})
    EXPECT_EQ(image.pixel(x, 100), Teal) << x;
  for (int x : {297, 300, 270, 273})
    EXPECT_EQ(image.pixel(x, 100), White) << x;

  // One zoom-in press later 1000 lands at 309.
  drawing.Lines1F = {seg(1000, 10, 1000, 500)};
  const QImage wider = paint(drawing, zoomStep(StartZoom, false), 0, 0, 320, 200);
  EXPECT_EQ(wider.pixel(309, 100), Teal);
  EXPECT_EQ(wider.pixel(310, 100), White);
}

TEST(DrawPlan, FloorTwoSitsAtTheOffsets) {
  Drawing drawing;
  drawing.Lines2F = {seg(0, 100, 1000, 100)}; // y = 29 on floor 2, 179 with the offset
  const QImage image = paint(drawing, StartZoom, 7, 150);
  EXPECT_EQ(image.pixel(100, 179), Teal);
  EXPECT_EQ(image.pixel(100, 29), White);
  EXPECT_EQ(image.pixel(5, 179), White); // x starts at the offset 7 (6 with the pen)
  EXPECT_EQ(image.pixel(7, 179), Teal);
}

TEST(DrawPlan, RectanglesAreWhiteInsideAndHideWhatLiesBeneath) {
  Drawing drawing;
  drawing.Lines1F = {seg(0, 300, 1000, 300)};                 // y = 89, across both boxes
  drawing.Lines2F = {seg(0, 0, 1000, 0)};                     // y = 150 with the offset
  drawing.Rects1F = {box(100, 100, 500, 600, 0x0000FF)};      // red, 29..149 x 29..179
  drawing.Rects2F = {box(300, -200, 800, 100, 0xFF0000)};     // blue, 89..239 x 91..179
  const QImage image = paint(drawing, StartZoom);
  EXPECT_EQ(image.pixel(20, 89), Teal);   // the floor-1 line outside the boxes
  EXPECT_EQ(image.pixel(60, 89), White);  // hidden inside the red box
  EXPECT_EQ(image.pixel(60, 150), White); // the floor-2 line hidden as well
  EXPECT_EQ(image.pixel(260, 150), Teal); // ... and drawn beyond the boxes
  EXPECT_EQ(image.pixel(29, 120), Red);   // the red outline
  EXPECT_EQ(image.pixel(149, 60), Red);
  EXPECT_EQ(image.pixel(149, 120), White); // the red outline under the blue box is hidden
  EXPECT_EQ(image.pixel(89, 120), Blue);   // the blue outline over the red inside
  EXPECT_EQ(image.pixel(120, 100), White);
}

TEST(DrawPlan, NegativeZoomTurnsThePlanOutOfSight) {
  Drawing drawing;
  drawing.Lines1F = {seg(100, 100, 1000, 900)};
  drawing.Lines2F = {seg(100, 100, 1000, 900)};
  drawing.Rects1F = {box(100, 100, 500, 600, 0x0000FF)};
  const QImage image = paint(drawing, -0.01, 0, 0);
  EXPECT_EQ(countNot(image, White), 0);
  // At zoom 0 every point of a floor falls on its offset: nothing reaches the middle.
  const QImage zero = paint(drawing, 0.0, 0, 150);
  EXPECT_EQ(zero.pixel(150, 100), White);
}

TEST(DrawPlan, ExtremeCoordinatesStayOnTheirLine) {
  Drawing drawing;
  drawing.Lines1F = {seg(Min32, 50, Max32, 50), seg(Min32, Min32, Max32, Max32)};
  drawing.Rects1F = {box(Min32, 200, Max32, Max32, 0x0000FF)};
  const QImage image = paint(drawing, 1.0, 0, 0);
  EXPECT_EQ(image.pixel(100, 50), Teal);
  EXPECT_EQ(image.pixel(100, 100), Teal); // the diagonal through the origin
  EXPECT_EQ(image.pixel(100, 199), Red);  // the box's top edge; its sides are far away
  EXPECT_EQ(image.pixel(100, 250), White);
}

// The screen's culling leaves every pixel as drawing all items does: random drawings with
// items inside, across and far outside the picture, at views that cut them everywhere, with
// and without the index.
TEST(DrawVisiblePlan, EqualsDrawingEverything) {
  madorin::test::SeededRandom random(20261215);
  const auto coord = [&](int spread) { return random.between(-spread, spread); };
  Drawing drawing;
  for (int i = 0; i < 400; ++i) {
    const int spread = i % 7 == 0 ? 2000000000 : 3000; // a few enormous ones
    drawing.Lines1F.push_back(seg(coord(spread), coord(spread), coord(spread), coord(spread)));
    drawing.Lines2F.push_back(seg(coord(spread), coord(spread), coord(spread), coord(spread)));
    if (i % 4 == 0) {
      const int x = coord(3000), y = coord(3000);
      drawing.Rects1F.push_back(box(x, y, x + coord(200), y + coord(200), 0x0000FF));
      drawing.Rects2F.push_back(box(y, x, y + coord(200), x + coord(200), 0x00FF00));
    }
  }
  // Lines through the origin, from far outside any picture on both sides.
  drawing.Lines1F.push_back(seg(-2000000000, 3, 2000000000, -3));
  drawing.Lines2F.push_back(seg(1, -2000000000, -1, 2000000000));
  const PlanIndex index(drawing);
  struct Case {
    ViewState view;
    int width, height;
  };
  const Case cases[] = {
      //  zoom     shift x  shift y  pan x    pan y     width  height
      {{StartZoom, 0,       150,     0,       0},       319,   333},
      {{0.05,      -10,     300,     160,     170},     319,   333},
      {{1.7,       150,     0,       -100,    60},      200,   120},
      {{37.0,      -3,      -7,      30,      30},      64,    64},
      {{0.005,     0,       150,     -1,      2},       400,   300},
      {{-0.01,     0,       150,     100,     100},     319,   333}, // not positive: all drawn
      {{1e9,       0,       0,       5,       5},       50,    50},
      // Pans at the 32-bit ends: products past the range are held at it before the pan is
      // added, so far items land on the picture.
      {{2.5,       0,       0,       -2147483645, 20},  50,    50},
      {{2.5,       0,       0,       2147483647, 20},   50,    50},
      {{2.5,       0,       0,       20, -2147483640},  50,    50},
      {{2.5,       0,       0,       20, 2147483647},   50,    50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view.zoom);
    Bitmap all, culled, indexed;
    for (Bitmap* b : {&all, &culled, &indexed}) {
      b->setSize(c.width, c.height);
      clearBuffer(*b);
    }
    drawPlan(all.canvas(), drawing, c.view);
    drawVisiblePlan(culled.canvas(), drawing, c.view, c.width, c.height, nullptr);
    drawVisiblePlan(indexed.canvas(), drawing, c.view, c.width, c.height, &index);
    EXPECT_GT(countNot(all.image(), White), 0);
    EXPECT_EQ(culled.image(), all.image());
    EXPECT_EQ(indexed.image(), all.image());
  }
}

// Every style's picture, culled or not, with or without the index: the same pixels. The
// layouts move floors by drawing units, which the culling must take off its query.
TEST(DrawVisiblePlan, EqualsDrawingEverythingInEveryStyle) {
  std::mt19937 random(20261216);
  const auto coord = [&](int spread) {
    return std::uniform_int_distribution<int>(-spread, spread)(random);
  };
  Drawing drawing;
  for (std::vector<Line>* list :
       {&drawing.Lines1F, &drawing.Lines2F, &drawing.Lines3F, &drawing.SubLines1F})
    for (int i = 0; i < 150; ++i)
      list->push_back(seg(coord(3000), coord(3000), coord(3000), coord(3000)));
  for (std::vector<ColorRect>* list : {&drawing.Rects1F, &drawing.Rects2F, &drawing.Rects3F})
    for (int i = 0; i < 40; ++i) {
      const int x = coord(3000), y = coord(3000);
      list->push_back(box(x, y, x + coord(300), y + coord(300), 0x0000FF << (i % 3 * 4)));
    }
  const PlanIndex index(drawing);

  madorin::PlanStyle all;
  all.floor3 = all.subLines = all.floorColours = true;
  std::vector<madorin::PlanStyle> styles(5, all);
  styles[0] = madorin::PlanStyle{};
  styles[1].layout = madorin::FloorLayout::Stacked;
  styles[2].layout = madorin::FloorLayout::SideBySide;
  styles[2].rectangles = false;
  styles[3].layout = madorin::FloorLayout::Overlaid;
  styles[4].floor1 = false; // as set, floors 2 and 3 and the sub-lines

  const ViewState views[] = {
      //  zoom     shift x  shift y  pan x    pan y
      {StartZoom, 0,       150,     0,       0},
      {0.02,      -10,     300,     160,     170},
      {1.7,       150,     0,       -100,    60},
      {0.05,      0,       150,     160,     -200},  // stacked: floor 2 on screen
      {0.05,      0,       150,     -200,    160},   // side by side: floor 2 on screen
  };
  for (std::size_t s = 0; s < styles.size(); ++s) {
    const madorin::PlanArrangement a = madorin::arrangePlan(drawing, styles[s]);
    int drawn = 0; // views with something on them: an empty picture proves nothing
    for (const ViewState& view : views) {
      SCOPED_TRACE("style " + std::to_string(s) + " at " + std::to_string(view.zoom));
      Bitmap full, culled, indexed;
      for (Bitmap* b : {&full, &culled, &indexed}) {
        b->setSize(319, 333);
        clearBuffer(*b);
      }
      drawPlan(full.canvas(), drawing, view, a);
      drawVisiblePlan(culled.canvas(), drawing, view, 319, 333, nullptr, a);
      drawVisiblePlan(indexed.canvas(), drawing, view, 319, 333, &index, a);
      drawn += countNot(full.image(), White) > 0;
      EXPECT_EQ(culled.image(), full.image());
      EXPECT_EQ(indexed.image(), full.image());
      if (s == 0) {
        // The default style is the plan of old, to the pixel.
        Bitmap old;
        old.setSize(319, 333);
        clearBuffer(old);
        drawPlan(old.canvas(), drawing, view);
        EXPECT_EQ(full.image(), old.image());
      }
    }
    EXPECT_GE(drawn, 3) << "style " << s;
  }
}

} // namespace
