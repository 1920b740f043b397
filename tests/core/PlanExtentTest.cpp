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

Line seg(int x1, int y1, int x2, int y2) {
  Line l;
  l.X1 = x1; l.Y1 = y1; l.X2 = x2; l.Y2 = y2;
  return l;
}

Drawing make(std::vector<Line> l1, std::vector<Line> l2, std::vector<ColorRect> r1 = {},
              std::vector<ColorRect> r2 = {}) {
  Drawing d;
  d.Lines1F = std::move(l1);
  d.Lines2F = std::move(l2);
  d.Rects1F = std::move(r1);
  d.Rects2F = std::move(r2);
  return d;
}

using BoxOpt = std::optional<PlanBox>;

TEST(PlanExtent, BoxesPerFloorOfTheDrawnListsOnly) {
  Drawing d = make({seg(100, 50, 20, 300)}, {seg(-5, 7, 9, 7)},
                    {{500, 400, 450, 10, 0xFF}}, {{0, 0, -30, -40, 0xFF}});
  // Not drawn, so not in the extent.
  d.Lines3F = {seg(-9999, -9999, 9999, 9999)};
  d.SubLines1F = {seg(-9999, -9999, 9999, 9999)};
  d.Rects3F = {{-9999, -9999, 9999, 9999, 0}};
  const PlanExtent e = planExtent(d);
  EXPECT_EQ(e.floor1, (BoxOpt{{20, 10, 500, 400}}));
  EXPECT_EQ(e.floor2, (BoxOpt{{-30, -40, 9, 7}}));

  const PlanExtent onlyRects = planExtent(make({}, {}, {{1, 2, 3, 4, 0}}));
  EXPECT_EQ(onlyRects.floor1, (BoxOpt{{1, 2, 3, 4}}));
  EXPECT_FALSE(onlyRects.floor2);
  EXPECT_TRUE(planExtent(Drawing()).empty());

  const PlanExtent extremes = planExtent(make({seg(INT_MIN, INT_MAX, INT_MAX, INT_MIN)}, {}));
  EXPECT_EQ(extremes.floor1, (BoxOpt{{INT_MIN, INT_MIN, INT_MAX, INT_MAX}}));
}

TEST(PlanExtent, SizeKeepsTheStartViewsAspect) {
  // Floor 2 lies 150 pixels below floor 1 at the start zoom of 0.3: 500 drawing units.
  const struct {
    Drawing drawing;
    int longSide, margin;
    PictureSize size;
  } cases[] = {
      //  drawing                                               side margin  size
      {make({seg(0, 0, 1000, 0)}, {seg(0, 0, 1000, 0)}),          128, 2,  {128, 66}},
      {make({seg(0, 0, 1000, 1000)}, {}),                         128, 2,  {128, 128}},
      {make({seg(0, 0, 1000, 1000)}, {seg(0, 0, 1000, 1000)}),    150, 0,  {100, 150}},
      {make({seg(0, 0, 1000, 0)}, {}),                            128, 2,  {128, 4}},
      {make({seg(0, 0, 0, 1000)}, {}),                            64,  0,  {1, 64}},
      {make({seg(7, 7, 7, 7)}, {}),                               32,  2,  {32, 32}},
      {Drawing(),                                                32,  2,  {32, 32}},
      {make({seg(0, 0, 1000, 10)}, {}),                           1,   0,  {1, 1}},
      {make({seg(INT_MIN, INT_MIN, INT_MAX, INT_MAX)}, {}),       1024, 2, {1024, 1024}},
  };
  for (const auto& c : cases) {
    const PictureSize s = fitSize(planExtent(c.drawing), c.longSide, c.margin);
    EXPECT_EQ(s, c.size) << c.longSide << " " << s.width << "x" << s.height;
  }
}

// Every corner of every item, mapped as the renderer maps it, lands inside the margins, and
// the picture is centred.
TEST(PlanExtent, FitViewShowsEveryItemInsideTheMargins) {
  const std::vector<Drawing> drawings = {
      make({seg(0, 0, 9100, 0), seg(0, 0, 0, 4550)}, {seg(0, 0, 9100, 4550)},
           {{100, 100, 900, 900, 0xFF}}, {{8000, 4000, 9000, 4500, 0xFF00}}),
      make({seg(-300, -200, -100, -50)}, {}),
      make({}, {seg(5, 5, 6, 3000)}),
      make({seg(INT_MIN, INT_MIN, INT_MAX, INT_MAX)}, {seg(INT_MIN, 0, INT_MAX, 0)}),
      make({seg(0, 0, 10, 10)}, {}), // a small plan is drawn larger than at the start
  };
  for (const Drawing& d : drawings) {
    const PlanExtent e = planExtent(d);
    for (const auto& [w, h, m] : {std::tuple{128, 128, 2}, {300, 80, 2}, {16, 400, 0}}) {
      const ViewState v = fitView(e, {w, h}, m, FloorShifts::startView());
      EXPECT_GT(v.zoom, 0);
      EXPECT_EQ(v.shiftX, 0);
      EXPECT_EQ(v.shiftY, planCoord(0, 150, v.zoom / StartZoom));
      int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
      const auto check = [&](const std::vector<Line>& lines, std::int32_t dx, std::int32_t dy) {
        for (const Line& l : lines)
          for (const auto& [x, y] : {std::pair{l.X1, l.Y1}, {l.X2, l.Y2}}) {
            const int px = planCoord(dx, x, v.zoom), py = planCoord(dy, y, v.zoom);
            minX = std::min(minX, px), maxX = std::max(maxX, px);
            minY = std::min(minY, py), maxY = std::max(maxY, py);
          }
      };
      const auto rects = [](const std::vector<ColorRect>& list) {
        std::vector<Line> lines;
        for (const ColorRect& r : list)
          lines.push_back(seg(r.X1, r.Y1, r.X2, r.Y2));
        return lines;
      };
      check(d.Lines1F, v.panX, v.panY);
      check(rects(d.Rects1F), v.panX, v.panY);
      check(d.Lines2F, v.panX + v.shiftX, v.panY + v.shiftY);
      check(rects(d.Rects2F), v.panX + v.shiftX, v.panY + v.shiftY);
      EXPECT_GE(minX, m) << w << "x" << h;
      EXPECT_GE(minY, m) << w << "x" << h;
      EXPECT_LE(maxX, w - m) << w << "x" << h;
      EXPECT_LE(maxY, h - m) << w << "x" << h;
      // Fitted: the picture fills one side up to a pixel or two, and sits in the middle.
      EXPECT_TRUE(maxX - minX >= w - 2 * m - 2 || maxY - minY >= h - 2 * m - 2)
          << w << "x" << h << ": " << maxX - minX << "x" << maxY - minY;
      EXPECT_LE(std::abs((minX - m) - (w - m - maxX)), 1) << w << "x" << h;
      EXPECT_LE(std::abs((minY - m) - (h - m - maxY)), 1) << w << "x" << h;
    }
  }
  EXPECT_EQ(fitView(PlanExtent{}, {100, 100}, 2, FloorShifts::startView()), ViewState{});
}

// The one fit of the window, the page and the thumbnails, by hand: each row's zoom is the
// largest that leaves the floors (plus 2 pixels for the cut products and the pen, where the
// offsets stay) inside the margins, and the pan centres what is drawn.
TEST(PlanExtent, FitViewTable) {
  using Box = std::optional<PlanBox>;
  const struct {
    const char* row;
    Box floor1, floor2;
    PictureSize size;
    int margin;
    FloorShifts shifts;
    double zoom;
    std::int32_t panX, panY, shiftX, shiftY;
  } rows[] = {
      //  row                           floor 1                floor 2              size        margin shifts              zoom    pan        shifts
      {"wide, no margin",               PlanBox{0, 0, 1000, 500}, {},             {200, 100}, 0,  {0, 150, false},      0.196,  2,   1,    0,   150},
      {"wide, window margin",           PlanBox{0, 0, 1000, 500}, {},             {200, 100}, 10, {0, 150, false},      0.156,  22,  11,   0,   150},
      {"floor 2 below at its shift",    PlanBox{0, 0, 1000, 0}, PlanBox{0, 0, 1000, 0}, {300, 300}, 8, {0, 150, false}, 0.282, 9, 75, 0,   150},
      {"floor 2 left of floor 1",       PlanBox{0, 0, 100, 100}, PlanBox{0, 0, 100, 100}, {400, 100}, 0, {-200, 0, false}, 0.98, 251, 1, -200, 0},
      {"a tiny plan: the largest zoom", PlanBox{0, 0, 1, 1}, {},                 {1000, 1000}, 0, {0, 150, false},     200,    400, 400,  0,   150},
      {"offset origin",                 PlanBox{-100, 50, 100, 150}, {},         {102, 52},  0,  {0, 150, false},      0.5,    51,  -24,  0,   150},
      // Floor 2's start offset, 150 pixels at zoom 0.3, is 62.5 at 0.125 and cut to 62.
      {"start view, grown",             PlanBox{0, 0, 1024, 0}, PlanBox{0, 0, 1024, 0}, {132, 200}, 2, FloorShifts::startView(), 0.125, 2, 69, 0, 62},
      {"start view, only floor 1",      PlanBox{0, 0, 1024, 512}, {},            {132, 68},  2,  FloorShifts::startView(), 0.125, 2, 2,    0,   62},
      {"empty: the start zoom, no pan", {}, {},                                   {100, 100}, 8,  {7, 9, false},        StartZoom, 0, 0,  7,   9},
  };
  for (const auto& r : rows) {
    const ViewState v = fitView(PlanExtent{r.floor1, r.floor2}, r.size, r.margin, r.shifts);
    EXPECT_NEAR(v.zoom, r.zoom, 1e-9) << r.row;
    EXPECT_EQ(v.panX, r.panX) << r.row;
    EXPECT_EQ(v.panY, r.panY) << r.row;
    EXPECT_EQ(v.shiftX, r.shiftX) << r.row;
    EXPECT_EQ(v.shiftY, r.shiftY) << r.row;
  }
}

TEST(PlanExtent, ItemsBoxHoldsEveryList) {
  Drawing d = make({seg(0, 0, 10, 10)}, {seg(-5, 3, 4, 4)});
  EXPECT_EQ(itemsBox(d), (BoxOpt{{-5, 0, 10, 10}}));
  d.Lines3F = {seg(0, 0, 0, 90)};
  d.SubLines1F = {seg(0, -20, 0, 0)};
  d.Rects3F = {{30, 0, 20, 5, 0}};
  EXPECT_EQ(itemsBox(d), (BoxOpt{{-5, -20, 30, 90}}));
  EXPECT_FALSE(itemsBox(Drawing()));
}

} // namespace
