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
  struct TCase {
    const char* Text;
    std::optional<PrintScale> Scale;
  } Cases[] = {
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
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    EXPECT_EQ(scaleFromText(Case.Text), Case.Scale);
  }
  EXPECT_EQ(paperFromName("A3"), Paper::A3);
  EXPECT_EQ(paperFromName("Legal"), Paper::Legal);
  EXPECT_EQ(paperFromName("a4"), std::nullopt);
  EXPECT_EQ(paperFromName("B5"), std::nullopt);
  EXPECT_EQ(unitFromName("mm"), DrawingUnit::Millimetre);
  EXPECT_EQ(unitFromName("m"), DrawingUnit::Metre);
  EXPECT_EQ(unitFromName("inch"), std::nullopt);
  EXPECT_EQ(millimetresPerUnit(PrintOptions{}.unit), 10); // centimetres unless chosen
  EXPECT_TRUE(isScreenPage(PrintOptions{}));
}

TEST(FloorPlacement, FloorTwoMovesByItsShiftOverTheZoom) {
  const FloorPlacement Start = screenFloorPlacement(TViewState{});
  EXPECT_EQ(Start.floor1.x, 0);
  EXPECT_EQ(Start.floor1.y, 0);
  EXPECT_NEAR(static_cast<double>(Start.floor2.y), 500, 1e-9); // 150 pixels at 0.3
  const FloorPlacement Zoomed = screenFloorPlacement(TViewState{0.5, -10, 100});
  EXPECT_NEAR(static_cast<double>(Zoomed.floor2.x), -20, 1e-9);
  EXPECT_NEAR(static_cast<double>(Zoomed.floor2.y), 200, 1e-9);
  // A zoom at or below zero has no units to give: the start zoom stands in.
  EXPECT_NEAR(static_cast<double>(screenFloorPlacement(TViewState{-0.2, 0, 150}).floor2.y), 500, 1e-9);
  EXPECT_NEAR(static_cast<double>(screenFloorPlacement(TViewState{0, 0, 150}).floor2.y), 500, 1e-9);

  TPlanExtent Extent{TPlanBox{-100, -50, 900, 400}, TPlanBox{0, 0, 300, 300}};
  const auto Box = placedExtent(Extent, Start);
  ASSERT_TRUE(Box);
  EXPECT_EQ(Box->left, -100);
  EXPECT_EQ(Box->top, -50);
  EXPECT_EQ(Box->right, 900);
  EXPECT_NEAR(static_cast<double>(Box->bottom), 800, 1e-9);
  FloorPlacement Floor1Only = Start;
  Floor1Only.floor2.shown = false;
  EXPECT_EQ(placedExtent(Extent, Floor1Only)->bottom, 400);
  EXPECT_FALSE(placedExtent(TPlanExtent{}, Start));
}

// The plan style's floors in drawing units: floor 3 one more shift up as set, the layouts'
// own shifts, and the extent around what the style draws.
TEST(FloorPlacement, ArrangedFloorsAndTheirExtent) {
  const auto Line = [](std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    TLine L;
    L.X1 = X1;
    L.Y1 = Y1;
    L.X2 = X2;
    L.Y2 = Y2;
    return L;
  };
  TDrawing Drawing; // floors 1 and 3 1000 x 400 units, floor 2 a 200-unit square
  Drawing.Lines1F = {Line(0, 0, 1000, 400)};
  Drawing.Lines2F = {Line(0, 0, 200, 200)};
  Drawing.Lines3F = Drawing.Lines1F;
  Drawing.SubLines1F = {Line(-300, 0, 0, 0)};
  const TViewState View{0.5, 100, -40}; // floor 2 by (200, -80) units
  struct TCase {
    const char* Floors;
    FloorLayout Layout;
    long double X2, Y2, X3, Y3;  // where floors 2 and 3 go
    UnitBox Extent;
  } Cases[] = {
      {"1,2,3", FloorLayout::AsSet, 200, -80, 400, -160, {0, -160, 1400, 400}},
      {"1,3", FloorLayout::AsSet, 200, -80, 400, -160, {0, -160, 1400, 400}},
      {"1,2,3", FloorLayout::Stacked, 0, 420, 0, 640, {0, 0, 1000, 1040}},
      {"1,3", FloorLayout::SideBySide, 0, 0, 1050, 0, {0, 0, 2050, 400}},
      {"1,sub,2,3", FloorLayout::Overlaid, 0, 0, 0, 0, {-300, 0, 1000, 400}},
      {"2", FloorLayout::AsSet, 200, -80, 400, -160, {200, -80, 400, 120}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Floors << " " << LayoutName(C.Layout));
    PlanStyle Style;
    ASSERT_TRUE(SetFloorsFromList(Style, C.Floors));
    Style.layout = C.Layout;
    const PlanArrangement Arrangement = ArrangePlan(Drawing, Style);
    const FloorPlacement P = arrangedFloorPlacement(Arrangement, View);
    EXPECT_EQ(P.floor1.shown, Style.floor1 || Style.subLines);
    EXPECT_EQ(P.floor2.shown, Style.floor2);
    EXPECT_EQ(P.floor3.shown, Style.floor3);
    if (Style.floor2) {
      EXPECT_NEAR(static_cast<double>(P.floor2.x), static_cast<double>(C.X2), 1e-9);
      EXPECT_NEAR(static_cast<double>(P.floor2.y), static_cast<double>(C.Y2), 1e-9);
    }
    if (Style.floor3) {
      EXPECT_NEAR(static_cast<double>(P.floor3.x), static_cast<double>(C.X3), 1e-9);
      EXPECT_NEAR(static_cast<double>(P.floor3.y), static_cast<double>(C.Y3), 1e-9);
    }
    const auto Box = placedExtent(Arrangement, P);
    ASSERT_TRUE(Box);
    EXPECT_NEAR(static_cast<double>(Box->left), static_cast<double>(C.Extent.left), 1e-9);
    EXPECT_NEAR(static_cast<double>(Box->top), static_cast<double>(C.Extent.top), 1e-9);
    EXPECT_NEAR(static_cast<double>(Box->right), static_cast<double>(C.Extent.right), 1e-9);
    EXPECT_NEAR(static_cast<double>(Box->bottom), static_cast<double>(C.Extent.bottom), 1e-9);
  }
  // The default style is the placement and extent of old.
  const PlanArrangement Default = ArrangePlan(Drawing, PlanStyle{});
  const FloorPlacement Old = screenFloorPlacement(View);
  const FloorPlacement New = arrangedFloorPlacement(Default, View);
  EXPECT_EQ(New.floor2.x, Old.floor2.x);
  EXPECT_EQ(New.floor2.y, Old.floor2.y);
  EXPECT_FALSE(New.floor3.shown);
  const auto OldBox = placedExtent(PlanExtent(Drawing), Old);
  const auto NewBox = placedExtent(Default, New);
  ASSERT_TRUE(OldBox && NewBox);
  EXPECT_EQ(NewBox->left, OldBox->left);
  EXPECT_EQ(NewBox->bottom, OldBox->bottom);
  EXPECT_EQ(NewBox->right, OldBox->right);
}

TEST(FitToPage, LargestWholeScaleThatFits) {
  struct TCase {
    UnitBox Box;
    DrawingUnit Unit;
    double Width, Height; // mm
    std::int64_t N;
  } Cases[] = {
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
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.N);
    const std::int64_t N = fitDenominator(Case.Box, Case.Unit, Case.Width, Case.Height);
    EXPECT_EQ(N, Case.N);
    const double Mm = millimetresPerUnit(Case.Unit);
    const auto Fits = [&](std::int64_t Denominator) {
      return (Case.Box.right - Case.Box.left) * Mm / Denominator <= Case.Width + 1e-9 &&
             (Case.Box.bottom - Case.Box.top) * Mm / Denominator <= Case.Height + 1e-9;
    };
    EXPECT_TRUE(Fits(N));
    if (N > 1) {
      EXPECT_FALSE(Fits(N - 1));
    }
  }
  EXPECT_EQ(fitDenominator(std::nullopt, DrawingUnit::Centimetre, 190, 277), 1);
}

// Put back together by their overlaps, the sheets' content areas cover the extent with no
// gap, neighbours share exactly the overlap, and one sheet fewer per row or column would not do.
TEST(Tiling, SheetsCoverTheExtentWithNoGap) {
  struct TCase {
    UnitBox Box;
    DrawingUnit Unit;
    std::int64_t N;
    MmRect Content;
    std::int64_t Columns, Rows;
  } Cases[] = {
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
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Columns << "x" << Case.Rows << " 1:" << Case.N);
    const SheetLayout L = layoutSheets(Case.Box, Case.Unit, Case.N, Case.Content);
    EXPECT_EQ(L.columns, Case.Columns);
    EXPECT_EQ(L.rows, Case.Rows);
    EXPECT_DOUBLE_EQ(L.mmPerUnit, millimetresPerUnit(Case.Unit) / Case.N);
    // The extent in millimetres of the drawing plane, and what each sheet shows of it.
    const double Left = static_cast<double>(Case.Box.left) * L.mmPerUnit;
    const double Right = static_cast<double>(Case.Box.right) * L.mmPerUnit;
    const double Top = static_cast<double>(Case.Box.top) * L.mmPerUnit;
    const double Bottom = static_cast<double>(Case.Box.bottom) * L.mmPerUnit;
    const auto ShownX = [&](std::int64_t C) {
      return std::pair(L.content.left - L.originX(C), L.content.right() - L.originX(C));
    };
    const auto ShownY = [&](std::int64_t R) {
      return std::pair(L.content.top - L.originY(R), L.content.bottom() - L.originY(R));
    };
    EXPECT_LE(ShownX(0).first, Left + 1e-6);
    EXPECT_GE(ShownX(L.columns - 1).second, Right - 1e-6);
    EXPECT_LE(ShownY(0).first, Top + 1e-6);
    EXPECT_GE(ShownY(L.rows - 1).second, Bottom - 1e-6);
    for (std::int64_t C = 1; C < L.columns; ++C)
      EXPECT_NEAR(ShownX(C - 1).second - ShownX(C).first, SheetOverlapMm, 1e-6);
    for (std::int64_t R = 1; R < L.rows; ++R)
      EXPECT_NEAR(ShownY(R - 1).second - ShownY(R).first, SheetOverlapMm, 1e-6);
    // Centred: as much to spare on either side.
    EXPECT_NEAR(Left - ShownX(0).first, ShownX(L.columns - 1).second - Right, 1e-6);
    EXPECT_NEAR(Top - ShownY(0).first, ShownY(L.rows - 1).second - Bottom, 1e-6);
    // None to spare: one sheet fewer would leave some of the extent out.
    if (L.columns > 1) {
      EXPECT_LT(L.content.width + (L.columns - 2) * L.stepX(), Right - Left);
    }
    if (L.rows > 1) {
      EXPECT_LT(L.content.height + (L.rows - 2) * L.stepY(), Bottom - Top);
    }
  }
}

TEST(Tiling, MoreThanAHundredSheetsAreCountedForTheRefusal) {
  // 100 m square at 1:10 on A4's content: 56 x 38 sheets.
  const SheetLayout L = layoutSheets(UnitBox{0, 0, 10000, 10000}, DrawingUnit::Centimetre, 10,
                                     MmRect{10, 10, 190, 277});
  EXPECT_EQ(L.columns, 56);
  EXPECT_EQ(L.rows, 38);
  EXPECT_EQ(L.sheets(), 56 * 38);
  EXPECT_GT(L.sheets(), MaxSheets);
  // Far past any paper: the counts stop at a billion rather than overflow.
  const SheetLayout Huge = layoutSheets(UnitBox{-2147483648.0L, -2147483648.0L, 2147483647, 2147483647},
                                        DrawingUnit::Metre, 1, MmRect{10, 10, 190, 277});
  EXPECT_EQ(Huge.columns, 1000000000);
  EXPECT_GT(Huge.sheets(), MaxSheets);
  // A content area no wider than the overlap cannot tile at all.
  EXPECT_GT(layoutSheets(UnitBox{0, 0, 1000, 10}, DrawingUnit::Centimetre, 100, MmRect{0, 0, 10, 100})
                .sheets(),
            MaxSheets);
}

TEST(Tiling, PositionTextContentAreaAndScaleBar) {
  SheetLayout L;
  L.columns = 3;
  L.rows = 2;
  EXPECT_EQ(sheetPositionText(L, 1), "2/6, row 1 column 2");
  EXPECT_EQ(sheetPositionText(L, 3), "4/6, row 2 column 1");
  EXPECT_EQ(sheetPositionText(L, 5), "6/6, row 2 column 3");

  const MmRect Plain = contentArea(MmRect{0, 0, 210, 297}, false);
  EXPECT_EQ(Plain.left, 10);
  EXPECT_EQ(Plain.width, 190);
  EXPECT_EQ(Plain.height, 277);
  EXPECT_EQ(contentArea(MmRect{5, 5, 200, 287}, true).height, 287 - 20 - TitleBandMm);

  EXPECT_EQ(scaleBarMetres(100), 1);   // 1 m is 10 mm
  EXPECT_EQ(scaleBarMetres(101), 10);  // just under 10 mm
  EXPECT_EQ(scaleBarMetres(20), 1);
  EXPECT_EQ(scaleBarMetres(500), 10);
}

} // namespace
