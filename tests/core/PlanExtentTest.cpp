// The extent of the drawn plan and the view that fits it: what the thumbnail (and a window's
// fit) rely on to show every item, and nothing but the items, at the renderer's own mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "PlanExtent.h"

namespace {

using namespace madorin;

TLine Seg(int X1, int Y1, int X2, int Y2) {
  TLine L;
  L.X1 = X1; L.Y1 = Y1; L.X2 = X2; L.Y2 = Y2;
  return L;
}

TDrawing Make(std::vector<TLine> L1, std::vector<TLine> L2, std::vector<TColorRect> R1 = {},
              std::vector<TColorRect> R2 = {}) {
  TDrawing D;
  D.Lines1F = std::move(L1);
  D.Lines2F = std::move(L2);
  D.Rects1F = std::move(R1);
  D.Rects2F = std::move(R2);
  return D;
}

using TBoxOpt = std::optional<TPlanBox>;

TEST(PlanExtent, BoxesPerFloorOfTheDrawnListsOnly) {
  TDrawing D = Make({Seg(100, 50, 20, 300)}, {Seg(-5, 7, 9, 7)},
                    {{500, 400, 450, 10, 0xFF}}, {{0, 0, -30, -40, 0xFF}});
  // Not drawn, so not in the extent.
  D.Lines3F = {Seg(-9999, -9999, 9999, 9999)};
  D.SubLines1F = {Seg(-9999, -9999, 9999, 9999)};
  D.Rects3F = {{-9999, -9999, 9999, 9999, 0}};
  const TPlanExtent E = PlanExtent(D);
  EXPECT_EQ(E.Floor1, (TBoxOpt{{20, 10, 500, 400}}));
  EXPECT_EQ(E.Floor2, (TBoxOpt{{-30, -40, 9, 7}}));

  const TPlanExtent OnlyRects = PlanExtent(Make({}, {}, {{1, 2, 3, 4, 0}}));
  EXPECT_EQ(OnlyRects.Floor1, (TBoxOpt{{1, 2, 3, 4}}));
  EXPECT_FALSE(OnlyRects.Floor2);
  EXPECT_TRUE(PlanExtent(TDrawing()).Empty());

  const TPlanExtent Extremes = PlanExtent(Make({Seg(INT_MIN, INT_MAX, INT_MAX, INT_MIN)}, {}));
  EXPECT_EQ(Extremes.Floor1, (TBoxOpt{{INT_MIN, INT_MIN, INT_MAX, INT_MAX}}));
}

TEST(PlanExtent, SizeKeepsTheStartViewsAspect) {
  // Floor 2 lies 150 pixels below floor 1 at the start zoom of 0.3: 500 drawing units.
  const struct {
    TDrawing Drawing;
    int LongSide, Margin;
    TPictureSize Size;
  } Cases[] = {
      //  drawing                                               side margin  size
      {Make({Seg(0, 0, 1000, 0)}, {Seg(0, 0, 1000, 0)}),          128, 2,  {128, 66}},
      {Make({Seg(0, 0, 1000, 1000)}, {}),                         128, 2,  {128, 128}},
      {Make({Seg(0, 0, 1000, 1000)}, {Seg(0, 0, 1000, 1000)}),    150, 0,  {100, 150}},
      {Make({Seg(0, 0, 1000, 0)}, {}),                            128, 2,  {128, 4}},
      {Make({Seg(0, 0, 0, 1000)}, {}),                            64,  0,  {1, 64}},
      {Make({Seg(7, 7, 7, 7)}, {}),                               32,  2,  {32, 32}},
      {TDrawing(),                                                32,  2,  {32, 32}},
      {Make({Seg(0, 0, 1000, 10)}, {}),                           1,   0,  {1, 1}},
      {Make({Seg(INT_MIN, INT_MIN, INT_MAX, INT_MAX)}, {}),       1024, 2, {1024, 1024}},
  };
  for (const auto& C : Cases) {
    const TPictureSize S = FitSize(PlanExtent(C.Drawing), C.LongSide, C.Margin);
    EXPECT_EQ(S, C.Size) << C.LongSide << " " << S.Width << "x" << S.Height;
  }
}

// Every corner of every item, mapped as the renderer maps it, lands inside the margins, and
// the picture is centred.
TEST(PlanExtent, FitViewShowsEveryItemInsideTheMargins) {
  const std::vector<TDrawing> Drawings = {
      Make({Seg(0, 0, 9100, 0), Seg(0, 0, 0, 4550)}, {Seg(0, 0, 9100, 4550)},
           {{100, 100, 900, 900, 0xFF}}, {{8000, 4000, 9000, 4500, 0xFF00}}),
      Make({Seg(-300, -200, -100, -50)}, {}),
      Make({}, {Seg(5, 5, 6, 3000)}),
      Make({Seg(INT_MIN, INT_MIN, INT_MAX, INT_MAX)}, {Seg(INT_MIN, 0, INT_MAX, 0)}),
      Make({Seg(0, 0, 10, 10)}, {}), // a small plan is drawn larger than at the start
  };
  for (const TDrawing& D : Drawings) {
    const TPlanExtent E = PlanExtent(D);
    for (const auto& [W, H, M] : {std::tuple{128, 128, 2}, {300, 80, 2}, {16, 400, 0}}) {
      const TViewState V = FitView(E, {W, H}, M, FloorShifts::startView());
      EXPECT_GT(V.Zoom, 0);
      EXPECT_EQ(V.ShiftX, 0);
      EXPECT_EQ(V.ShiftY, PlanCoord(0, 150, V.Zoom / StartZoom));
      int MinX = INT_MAX, MinY = INT_MAX, MaxX = INT_MIN, MaxY = INT_MIN;
      const auto Check = [&](const std::vector<TLine>& Lines, std::int32_t DX, std::int32_t DY) {
        for (const TLine& L : Lines)
          for (const auto& [X, Y] : {std::pair{L.X1, L.Y1}, {L.X2, L.Y2}}) {
            const int PX = PlanCoord(DX, X, V.Zoom), PY = PlanCoord(DY, Y, V.Zoom);
            MinX = std::min(MinX, PX), MaxX = std::max(MaxX, PX);
            MinY = std::min(MinY, PY), MaxY = std::max(MaxY, PY);
          }
      };
      const auto Rects = [](const std::vector<TColorRect>& List) {
        std::vector<TLine> Lines;
        for (const TColorRect& R : List)
          Lines.push_back(Seg(R.X1, R.Y1, R.X2, R.Y2));
        return Lines;
      };
      Check(D.Lines1F, V.PanX, V.PanY);
      Check(Rects(D.Rects1F), V.PanX, V.PanY);
      Check(D.Lines2F, V.PanX + V.ShiftX, V.PanY + V.ShiftY);
      Check(Rects(D.Rects2F), V.PanX + V.ShiftX, V.PanY + V.ShiftY);
      EXPECT_GE(MinX, M) << W << "x" << H;
      EXPECT_GE(MinY, M) << W << "x" << H;
      EXPECT_LE(MaxX, W - M) << W << "x" << H;
      EXPECT_LE(MaxY, H - M) << W << "x" << H;
      // Fitted: the picture fills one side up to a pixel or two, and sits in the middle.
      EXPECT_TRUE(MaxX - MinX >= W - 2 * M - 2 || MaxY - MinY >= H - 2 * M - 2)
          << W << "x" << H << ": " << MaxX - MinX << "x" << MaxY - MinY;
      EXPECT_LE(std::abs((MinX - M) - (W - M - MaxX)), 1) << W << "x" << H;
      EXPECT_LE(std::abs((MinY - M) - (H - M - MaxY)), 1) << W << "x" << H;
    }
  }
  EXPECT_EQ(FitView(TPlanExtent{}, {100, 100}, 2, FloorShifts::startView()), TViewState{});
}

// The one fit of the window, the page and the thumbnails, by hand: each row's zoom is the
// largest that leaves the floors (plus 2 pixels for the cut products and the pen, where the
// offsets stay) inside the margins, and the pan centres what is drawn.
TEST(PlanExtent, FitViewTable) {
  using Box = std::optional<TPlanBox>;
  const struct {
    const char* row;
    Box floor1, floor2;
    TPictureSize size;
    int margin;
    FloorShifts shifts;
    double zoom;
    std::int32_t panX, panY, shiftX, shiftY;
  } Rows[] = {
      //  row                           floor 1                floor 2              size        margin shifts              zoom    pan        shifts
      {"wide, no margin",               TPlanBox{0, 0, 1000, 500}, {},             {200, 100}, 0,  {0, 150, false},      0.196,  2,   1,    0,   150},
      {"wide, window margin",           TPlanBox{0, 0, 1000, 500}, {},             {200, 100}, 10, {0, 150, false},      0.156,  22,  11,   0,   150},
      {"floor 2 below at its shift",    TPlanBox{0, 0, 1000, 0}, TPlanBox{0, 0, 1000, 0}, {300, 300}, 8, {0, 150, false}, 0.282, 9, 75, 0,   150},
      {"floor 2 left of floor 1",       TPlanBox{0, 0, 100, 100}, TPlanBox{0, 0, 100, 100}, {400, 100}, 0, {-200, 0, false}, 0.98, 251, 1, -200, 0},
      {"a tiny plan: the largest zoom", TPlanBox{0, 0, 1, 1}, {},                 {1000, 1000}, 0, {0, 150, false},     200,    400, 400,  0,   150},
      {"offset origin",                 TPlanBox{-100, 50, 100, 150}, {},         {102, 52},  0,  {0, 150, false},      0.5,    51,  -24,  0,   150},
      // Floor 2's start offset, 150 pixels at zoom 0.3, is 62.5 at 0.125 and cut to 62.
      {"start view, grown",             TPlanBox{0, 0, 1024, 0}, TPlanBox{0, 0, 1024, 0}, {132, 200}, 2, FloorShifts::startView(), 0.125, 2, 69, 0, 62},
      {"start view, only floor 1",      TPlanBox{0, 0, 1024, 512}, {},            {132, 68},  2,  FloorShifts::startView(), 0.125, 2, 2,    0,   62},
      {"empty: the start zoom, no pan", {}, {},                                   {100, 100}, 8,  {7, 9, false},        StartZoom, 0, 0,  7,   9},
  };
  for (const auto& R : Rows) {
    const TViewState V = FitView(TPlanExtent{R.floor1, R.floor2}, R.size, R.margin, R.shifts);
    EXPECT_NEAR(V.Zoom, R.zoom, 1e-9) << R.row;
    EXPECT_EQ(V.PanX, R.panX) << R.row;
    EXPECT_EQ(V.PanY, R.panY) << R.row;
    EXPECT_EQ(V.ShiftX, R.shiftX) << R.row;
    EXPECT_EQ(V.ShiftY, R.shiftY) << R.row;
  }
}

TEST(PlanExtent, ItemsBoxHoldsEveryList) {
  TDrawing D = Make({Seg(0, 0, 10, 10)}, {Seg(-5, 3, 4, 4)});
  EXPECT_EQ(ItemsBox(D), (TBoxOpt{{-5, 0, 10, 10}}));
  D.Lines3F = {Seg(0, 0, 0, 90)};
  D.SubLines1F = {Seg(0, -20, 0, 0)};
  D.Rects3F = {{30, 0, 20, 5, 0}};
  EXPECT_EQ(ItemsBox(D), (TBoxOpt{{-5, -20, 30, 90}}));
  EXPECT_FALSE(ItemsBox(TDrawing()));
}

} // namespace
