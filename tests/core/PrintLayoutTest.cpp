// Printing at a real scale, on paper in millimetres: the texts the options are given in, the
// scale that fits, and the tiling, whose sheets must cover the drawing with no gap.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "PrintLayout.h"

namespace {

using namespace madorin;

TEST(PrintOptionTexts, ScalePaperAndUnit) {
  struct Case {
    const char* text;
    std::optional<PrintScale> scale;
  } cases[] = {
      {"as-screen", PrintScale{ScaleChoice::AsScreen, 100}},
      {"fit",       PrintScale{ScaleChoice::Fit, 100}},
      {"1:100",     PrintScale{ScaleChoice::Fixed, 100}},
      {"1:1",       PrintScale{ScaleChoice::Fixed, 1}},
      {"1:10000",   PrintScale{ScaleChoice::Fixed, 10000}},
      {"1:10001",   std::nullopt},
      {"1:0",       std::nullopt},
      {"1:-5",      std::nullopt},
      {"1:+5",      std::nullopt},
      {"1:50 ",     std::nullopt},
      {"1:",        std::nullopt},
      {"2:100",     std::nullopt},
      {"100",       std::nullopt},
      {"Fit",       std::nullopt},
      {"1:99999999999999999999", std::nullopt},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.text);
    EXPECT_EQ(scaleFromText(testCase.text), testCase.scale);
  }
  EXPECT_EQ(paperFromName("A3"), Paper::A3);
  EXPECT_EQ(paperFromName("Legal"), Paper::Legal);
  EXPECT_EQ(paperFromName("a4"), std::nullopt);
  EXPECT_EQ(paperFromName("b4"), std::nullopt);
  EXPECT_EQ(paperFromName("B3"), std::nullopt);
  for (Paper paper : AllPapers)
    EXPECT_EQ(paperFromName(paperName(paper)), paper) << paperName(paper);
  EXPECT_EQ(penWeightFromName("bold"), PenWeight::Bold);
  EXPECT_EQ(penWeightFromName("thin"), PenWeight::Thin);
  EXPECT_EQ(penWeightFromName("normal"), PenWeight::Normal);
  EXPECT_EQ(penWeightFromName("Bold"), std::nullopt);
  EXPECT_EQ(penWeightFromName("0.5"), std::nullopt);
  EXPECT_EQ(PrintOptions{}.pen, PenWeight::Normal);
  EXPECT_EQ(unitFromName("mm"), DrawingUnit::Millimetre);
  EXPECT_EQ(unitFromName("m"), DrawingUnit::Metre);
  EXPECT_EQ(unitFromName("inch"), std::nullopt);
  EXPECT_EQ(millimetresPerUnit(PrintOptions{}.unit), 10); // centimetres unless chosen
  EXPECT_TRUE(isScreenPage(PrintOptions{}));
}

TEST(FloorPlacement, FloorTwoMovesByItsShiftOverTheZoom) {
  const FloorPlacement start = screenFloorPlacement(ViewState{});
  EXPECT_EQ(start.floor1.x, 0);
  EXPECT_EQ(start.floor1.y, 0);
  EXPECT_NEAR(static_cast<double>(start.floor2.y), 500, 1e-9); // 150 pixels at 0.3
  const FloorPlacement zoomed = screenFloorPlacement(ViewState{0.5, -10, 100});
  EXPECT_NEAR(static_cast<double>(zoomed.floor2.x), -20, 1e-9);
  EXPECT_NEAR(static_cast<double>(zoomed.floor2.y), 200, 1e-9);
  // A zoom at or below zero has no units to give: the start zoom stands in.
  EXPECT_NEAR(static_cast<double>(screenFloorPlacement(ViewState{-0.2, 0, 150}).floor2.y), 500, 1e-9);
  EXPECT_NEAR(static_cast<double>(screenFloorPlacement(ViewState{0, 0, 150}).floor2.y), 500, 1e-9);

  PlanExtent extent{PlanBox{-100, -50, 900, 400}, PlanBox{0, 0, 300, 300}};
  const auto box = placedExtent(extent, start);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->left, -100);
  EXPECT_EQ(box->top, -50);
  EXPECT_EQ(box->right, 900);
  EXPECT_NEAR(static_cast<double>(box->bottom), 800, 1e-9);
  FloorPlacement floor1Only = start;
  floor1Only.floor2.shown = false;
  EXPECT_EQ(placedExtent(extent, floor1Only)->bottom, 400);
  EXPECT_FALSE(placedExtent(PlanExtent{}, start));
}

// The plan style's floors in drawing units: floor 3 one more shift up as set, the layouts'
// own shifts, and the extent around what the style draws.
TEST(FloorPlacement, ArrangedFloorsAndTheirExtent) {
  const auto line = [](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    Line l;
    l.X1 = x1;
    l.Y1 = y1;
    l.X2 = x2;
    l.Y2 = y2;
    return l;
  };
  Drawing drawing; // floors 1 and 3 1000 x 400 units, floor 2 a 200-unit square
  drawing.Lines1F = {line(0, 0, 1000, 400)};
  drawing.Lines2F = {line(0, 0, 200, 200)};
  drawing.Lines3F = drawing.Lines1F;
  drawing.SubLines1F = {line(-300, 0, 0, 0)};
  const ViewState view{0.5, 100, -40}; // floor 2 by (200, -80) units
  struct Case {
    const char* floors;
    FloorLayout layout;
    long double X2, Y2, x3, y3;  // where floors 2 and 3 go
    UnitBox extent;
  } cases[] = {
      {"1,2,3", FloorLayout::AsSet, 200, -80, 400, -160, {0, -160, 1400, 400}},
      {"1,3", FloorLayout::AsSet, 200, -80, 400, -160, {0, -160, 1400, 400}},
      {"1,2,3", FloorLayout::Stacked, 0, 420, 0, 640, {0, 0, 1000, 1040}},
      {"1,3", FloorLayout::SideBySide, 0, 0, 1050, 0, {0, 0, 2050, 400}},
      {"1,sub,2,3", FloorLayout::Overlaid, 0, 0, 0, 0, {-300, 0, 1000, 400}},
      {"2", FloorLayout::AsSet, 200, -80, 400, -160, {200, -80, 400, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.floors << " " << layoutName(c.layout));
    PlanStyle style;
    ASSERT_TRUE(setFloorsFromList(style, c.floors));
    style.layout = c.layout;
    const PlanArrangement arrangement = arrangePlan(drawing, style);
    const FloorPlacement p = arrangedFloorPlacement(arrangement, view);
    EXPECT_EQ(p.floor1.shown, style.floor1 || style.subLines);
    EXPECT_EQ(p.floor2.shown, style.floor2);
    EXPECT_EQ(p.floor3.shown, style.floor3);
    if (style.floor2) {
      EXPECT_NEAR(static_cast<double>(p.floor2.x), static_cast<double>(c.X2), 1e-9);
      EXPECT_NEAR(static_cast<double>(p.floor2.y), static_cast<double>(c.Y2), 1e-9);
    }
    if (style.floor3) {
      EXPECT_NEAR(static_cast<double>(p.floor3.x), static_cast<double>(c.x3), 1e-9);
      EXPECT_NEAR(static_cast<double>(p.floor3.y), static_cast<double>(c.y3), 1e-9);
    }
    const auto box = placedExtent(arrangement, p);
    ASSERT_TRUE(box);
    EXPECT_NEAR(static_cast<double>(box->left), static_cast<double>(c.extent.left), 1e-9);
    EXPECT_NEAR(static_cast<double>(box->top), static_cast<double>(c.extent.top), 1e-9);
    EXPECT_NEAR(static_cast<double>(box->right), static_cast<double>(c.extent.right), 1e-9);
    EXPECT_NEAR(static_cast<double>(box->bottom), static_cast<double>(c.extent.bottom), 1e-9);
  }
  // The default style is the placement and extent of old.
  const PlanArrangement defaultArrangement = arrangePlan(drawing, PlanStyle{});
  const FloorPlacement old = screenFloorPlacement(view);
  const FloorPlacement arranged = arrangedFloorPlacement(defaultArrangement, view);
  EXPECT_EQ(arranged.floor2.x, old.floor2.x);
  EXPECT_EQ(arranged.floor2.y, old.floor2.y);
  EXPECT_FALSE(arranged.floor3.shown);
  const auto oldBox = placedExtent(planExtent(drawing), old);
  const auto newBox = placedExtent(defaultArrangement, arranged);
  ASSERT_TRUE(oldBox && newBox);
  EXPECT_EQ(newBox->left, oldBox->left);
  EXPECT_EQ(newBox->bottom, oldBox->bottom);
  EXPECT_EQ(newBox->right, oldBox->right);
}

TEST(FitToPage, LargestWholeScaleThatFits) {
  struct Case {
    UnitBox box;
    DrawingUnit unit;
    double width, height; // mm
    std::int64_t n;
  } cases[] = {
      // 10 m by 5 m in cm on 190 x 277 mm: 1000/190 = 5.26 -> 1:53 (1:52 is 192 mm wide).
      {{0, 0, 1000, 500},        DrawingUnit::Centimetre, 190, 277, 53},
      // Exactly 1:50 fits exactly.
      {{0, 0, 9500, 13850},      DrawingUnit::Millimetre, 190, 277, 50},
      // Negative coordinates: only the span counts.
      {{-5000, -2000, 5000, 0},  DrawingUnit::Millimetre, 190, 277, 53},
      {{0, 0, 100, 100},         DrawingUnit::Millimetre, 190, 277, 1}, // smaller than the page
      {{7, 7, 7, 7},             DrawingUnit::Millimetre, 190, 277, 1}, // a point
      {{0, 0, 2000000, 10},      DrawingUnit::Metre,      190, 277, 10526316},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.n);
    const std::int64_t n = fitDenominator(testCase.box, testCase.unit, testCase.width, testCase.height);
    EXPECT_EQ(n, testCase.n);
    const double mm = millimetresPerUnit(testCase.unit);
    const auto fits = [&](std::int64_t denominator) {
      return (testCase.box.right - testCase.box.left) * mm / denominator <= testCase.width + 1e-9 &&
             (testCase.box.bottom - testCase.box.top) * mm / denominator <= testCase.height + 1e-9;
    };
    EXPECT_TRUE(fits(n));
    if (n > 1) {
      EXPECT_FALSE(fits(n - 1));
    }
  }
  EXPECT_EQ(fitDenominator(std::nullopt, DrawingUnit::Centimetre, 190, 277), 1);
}

// Put back together by their overlaps, the sheets' content areas cover the extent with no
// gap, neighbours share exactly the overlap, and one sheet fewer per row or column would not do.
TEST(Tiling, SheetsCoverTheExtentWithNoGap) {
  struct Case {
    UnitBox box;
    DrawingUnit unit;
    std::int64_t n;
    MmRect content;
    std::int64_t columns, rows;
  } cases[] = {
      //  extent (units)                unit                       1:N   content (mm)         cols rows
      {{0, 0, 10000, 10},              DrawingUnit::Millimetre,   100,  {10, 10, 190, 277},  1,   1},
      {{0, 0, 10000, 10},              DrawingUnit::Centimetre,   100,  {10, 10, 190, 277},  6,   1},
      {{-3000, -4000, 5000, 2000},     DrawingUnit::Centimetre,   100,  {10, 10, 277, 190},  3,   4},
      {{0, 0, 1900, 2770},             DrawingUnit::Centimetre,   100,  {10, 10, 190, 277},  1,   1},
      {{0, 0, 1901, 2771},             DrawingUnit::Centimetre,   100,  {10, 10, 190, 277},  2,   2},
      {{0, 0, 3700, 100},              DrawingUnit::Centimetre,   100,  {10, 10, 190, 277},  2,   1},
      {{0, 0, 3701, 100},              DrawingUnit::Centimetre,   100,  {10, 10, 190, 277},  3,   1},
      {{0, 0, 12000, 9000},            DrawingUnit::Centimetre,   50,   {10, 10, 400, 277},  7,   7},
      {{100, 100, 100, 100},           DrawingUnit::Metre,        1,    {10, 10, 190, 277},  1,   1},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testing::Message() << testCase.columns << "x" << testCase.rows << " 1:" << testCase.n);
    const SheetLayout l = layoutSheets(testCase.box, testCase.unit, testCase.n, testCase.content);
    EXPECT_EQ(l.columns, testCase.columns);
    EXPECT_EQ(l.rows, testCase.rows);
    EXPECT_DOUBLE_EQ(l.mmPerUnit, millimetresPerUnit(testCase.unit) / testCase.n);
    // The extent in millimetres of the drawing plane, and what each sheet shows of it.
    const double left = static_cast<double>(testCase.box.left) * l.mmPerUnit;
    const double right = static_cast<double>(testCase.box.right) * l.mmPerUnit;
    const double top = static_cast<double>(testCase.box.top) * l.mmPerUnit;
    const double bottom = static_cast<double>(testCase.box.bottom) * l.mmPerUnit;
    const auto shownX = [&](std::int64_t c) {
      return std::pair(l.content.left - l.originX(c), l.content.right() - l.originX(c));
    };
    const auto shownY = [&](std::int64_t r) {
      return std::pair(l.content.top - l.originY(r), l.content.bottom() - l.originY(r));
    };
    EXPECT_LE(shownX(0).first, left + 1e-6);
    EXPECT_GE(shownX(l.columns - 1).second, right - 1e-6);
    EXPECT_LE(shownY(0).first, top + 1e-6);
    EXPECT_GE(shownY(l.rows - 1).second, bottom - 1e-6);
    for (std::int64_t c = 1; c < l.columns; ++c)
      EXPECT_NEAR(shownX(c - 1).second - shownX(c).first, SheetOverlapMm, 1e-6);
    for (std::int64_t r = 1; r < l.rows; ++r)
      EXPECT_NEAR(shownY(r - 1).second - shownY(r).first, SheetOverlapMm, 1e-6);
    // Centred: as much to spare on either side.
    EXPECT_NEAR(left - shownX(0).first, shownX(l.columns - 1).second - right, 1e-6);
    EXPECT_NEAR(top - shownY(0).first, shownY(l.rows - 1).second - bottom, 1e-6);
    // None to spare: one sheet fewer would leave some of the extent out.
    if (l.columns > 1) {
      EXPECT_LT(l.content.width + (l.columns - 2) * l.stepX(), right - left);
    }
    if (l.rows > 1) {
      EXPECT_LT(l.content.height + (l.rows - 2) * l.stepY(), bottom - top);
    }
  }
}

TEST(Tiling, MoreThanAHundredSheetsAreCountedForTheRefusal) {
  // 100 m square at 1:10 on A4's content: 56 x 38 sheets.
  const SheetLayout l = layoutSheets(UnitBox{0, 0, 10000, 10000}, DrawingUnit::Centimetre, 10,
                                     MmRect{10, 10, 190, 277});
  EXPECT_EQ(l.columns, 56);
  EXPECT_EQ(l.rows, 38);
  EXPECT_EQ(l.sheets(), 56 * 38);
  EXPECT_GT(l.sheets(), MaxSheets);
  // Far past any paper: the counts stop at a billion rather than overflow.
  const SheetLayout huge = layoutSheets(UnitBox{-2147483648.0L, -2147483648.0L, 2147483647, 2147483647},
                                        DrawingUnit::Metre, 1, MmRect{10, 10, 190, 277});
  EXPECT_EQ(huge.columns, 1000000000);
  EXPECT_GT(huge.sheets(), MaxSheets);
  // A content area no wider than the overlap cannot tile at all.
  EXPECT_GT(layoutSheets(UnitBox{0, 0, 1000, 10}, DrawingUnit::Centimetre, 100, MmRect{0, 0, 10, 100})
                .sheets(),
            MaxSheets);
}

TEST(Tiling, PositionTextContentAreaAndScaleBar) {
  SheetLayout l;
  l.columns = 3;
  l.rows = 2;
  EXPECT_EQ(sheetPositionText(l, 1), "2/6, row 1 column 2");
  EXPECT_EQ(sheetPositionText(l, 3), "4/6, row 2 column 1");
  EXPECT_EQ(sheetPositionText(l, 5), "6/6, row 2 column 3");

  const MmRect plain = contentArea(MmRect{0, 0, 210, 297}, false);
  EXPECT_EQ(plain.left, 10);
  EXPECT_EQ(plain.width, 190);
  EXPECT_EQ(plain.height, 277);
  EXPECT_EQ(contentArea(MmRect{5, 5, 200, 287}, true).height, 287 - 20 - TitleBandMm);

  EXPECT_EQ(scaleBarMetres(100), 1);   // 1 m is 10 mm
  EXPECT_EQ(scaleBarMetres(101), 10);  // just under 10 mm
  EXPECT_EQ(scaleBarMetres(20), 1);
  EXPECT_EQ(scaleBarMetres(500), 10);
}

// JIS B, not ISO B (250 x 353 and 176 x 250 mm), and the papers of old where they were.
TEST(Papers, SizesInMillimetres) {
  struct Case {
    Paper paper;
    double width, height;
  } cases[] = {
      {Paper::A4, 210, 297},       {Paper::A3, 297, 420},       {Paper::A1, 594, 841},
      {Paper::Letter, 215.9, 279.4}, {Paper::B4, 257, 364},     {Paper::B5, 182, 257},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(paperName(c.paper));
    EXPECT_EQ(paperSize(c.paper).width, c.width);
    EXPECT_EQ(paperSize(c.paper).height, c.height);
  }
  // The page counts papers by their place: the old ones keep theirs.
  EXPECT_EQ(static_cast<int>(Paper::Legal), 5);
  EXPECT_EQ(static_cast<int>(Paper::B5), 7);
}

TEST(Papers, PensInMillimetres) {
  struct Case {
    PenWeight weight;
    double floorLine, fineLine;
  } cases[] = {
      {PenWeight::Thin, 0.25, 0.25 * 0.18 / 0.35},
      {PenWeight::Normal, 0.35, 0.18},
      {PenWeight::Bold, 0.5, 0.5 * 0.18 / 0.35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(penWeightName(c.weight));
    const SheetPens pens = sheetPens(c.weight);
    EXPECT_DOUBLE_EQ(pens.floorLine, c.floorLine);
    EXPECT_NEAR(pens.fineLine, c.fineLine, 1e-12);
    EXPECT_DOUBLE_EQ(pens.onFloor1, 2 * c.floorLine);
  }
}

// The page as on screen: floor 1 at (0, 250) device pixels, floor 2 at 19 times the view's
// shift, floor 3 one more shift on, all at the scale trunc(20 x zoom). Floors 1 and 3 are
// 90 x 50 units, floor 2 50 x 50.
TEST(ScreenPage, CutWhereAFloorLeavesThePage) {
  const auto line = [](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    Line l;
    l.X1 = x1;
    l.Y1 = y1;
    l.X2 = x2;
    l.Y2 = y2;
    return l;
  };
  Drawing drawing;
  drawing.Lines1F = {line(0, 0, 90, 50)};
  drawing.Lines2F = {line(0, 0, 50, 50)};
  drawing.Lines3F = drawing.Lines1F;
  struct Case {
    const char* what;
    const char* floors;
    FloorLayout layout;
    ViewState view; // zoom, shift x, shift y
    std::int64_t width, height;
    bool cut;
  } cases[] = {
      // what                              floors   layout               zoom  x    y     page         cut
      {"inside",                           "1,2",   FloorLayout::AsSet,   {0.5, 0, 50},  1000, 2000, false},
      {"floor 2 past the bottom",          "1,2",   FloorLayout::AsSet,   {0.5, 0, 100}, 1000, 2000, true},
      {"floor 2 past the left edge",       "1,2",   FloorLayout::AsSet,   {0.5, -1, 50}, 1000, 2000, true},
      {"floor 2 above the top",            "1,2",   FloorLayout::AsSet,   {0.5, 0, -1},  1000, 2000, true},
      {"scale 11: 990 pixels wide",        "1,2",   FloorLayout::AsSet,   {0.55, 0, 50}, 1000, 2000, false},
      {"scale 13: 1170 pixels wide",       "1,2",   FloorLayout::AsSet,   {0.65, 0, 50}, 1000, 2000, true},
      {"0.6 is scale 11 (20 x 0.6 < 12)",  "1,2",   FloorLayout::AsSet,   {0.6, 0, 50},  1000, 2000, false},
      {"the last column is the page's",    "1",     FloorLayout::AsSet,   {0.5, 0, 0},   901,  2000, false},
      {"one column past it",               "1",     FloorLayout::AsSet,   {0.5, 0, 0},   900,  2000, true},
      {"scale 0: each floor a point",      "1,2",   FloorLayout::AsSet,   {0.04, 0, 10}, 100,  300,  false},
      {"a point off the page",             "1,2",   FloorLayout::AsSet,   {0.04, 0, 20}, 100,  300,  true},
      {"as set, floor 2 at the top",       "1,2",   FloorLayout::AsSet,   {0.5, 0, 0},   1000, 1000, false},
      {"stacked: floor 2 below floor 1",   "1,2",   FloorLayout::Stacked, {0.5, 0, 0},   1000, 1000, true},
      {"floor 3 one more shift down",      "1,2,3", FloorLayout::AsSet,   {0.5, 0, 30},  1000, 1200, true},
      {"the same without floor 3",         "1,2",   FloorLayout::AsSet,   {0.5, 0, 30},  1000, 1200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlanStyle style;
    ASSERT_TRUE(setFloorsFromList(style, c.floors));
    style.layout = c.layout;
    EXPECT_EQ(screenPageCutsPlan(arrangePlan(drawing, style), c.view, c.width, c.height), c.cut);
  }
  // Nothing drawn is nothing cut.
  EXPECT_FALSE(screenPageCutsPlan(arrangePlan(Drawing{}, PlanStyle{}), ViewState{}, 10, 10));
  // A4 at 600 dpi at the start view (scale 5, since 20 x 0.3 falls just short of 6): 991
  // units fit its 4960 pixels, 992 do not.
  EXPECT_EQ(pagePixels(210, 600), 4960);
  EXPECT_EQ(pagePixels(297, 600), 7015);
  Drawing house;
  house.Lines1F = {line(0, 0, 991, 546)};
  EXPECT_FALSE(screenPageCutsPlan(arrangePlan(house, PlanStyle{}), ViewState{}, 4960, 7015));
  house.Lines1F = {line(0, 0, 992, 546)};
  EXPECT_TRUE(screenPageCutsPlan(arrangePlan(house, PlanStyle{}), ViewState{}, 4960, 7015));
}

} // namespace
