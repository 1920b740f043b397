// What lies under a point of the screen picture (through the R-trees, at the truncated device
// coordinates), and floor 2's stretches on floor 1 drawn with the wider pen.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Canvas.h"
#include "PlanCompare.h"
#include "PlanArrangement.h"
#include "PlanCulling.h"
#include "PlanDraw.h"
#include "PlanPick.h"
#include "TestDrawing.h"

using namespace madorin;

namespace {

Drawing plan() {
  Drawing d;
  d.Lines1F = {seg(0, 300, 1000, 300), seg(500, 0, 500, 1000)};
  d.Lines2F = {seg(0, 100, 1000, 100)};
  d.Rects1F = {box(100, 100, 400, 400, 0xFF0000)};
  return d;
}

// Floor 2 moved by 20, 150 pixels and both floors panned by -10, 5: the layers follow.
TEST(PlanPick, ItemsAndSnapPointsWhereTheyAreDrawn) {
  const Drawing d = plan();
  const PlanIndex index(d);
  const ViewState view{StartZoom, 20, 150, -10, 5};
  const auto layers = screenLayers(view);
  struct Case {
    double x, y;
    std::optional<PlanItem> item;
  };
  const Case cases[] = {
      //  x     y      item
      {139, 150, PlanItem{PlanIndex::Lines1, 1}},  // column 149 - 10, rows 5..304
      {143, 150, PlanItem{PlanIndex::Lines1, 1}},  // 4 pixels off
      {144, 150, std::nullopt},                     // 5 pixels off
      {200, 186, PlanItem{PlanIndex::Lines2, 0}},  // row 5 + 150 + 29 = 184
      {60,  94,  PlanItem{PlanIndex::Rects1, 0}},  // on Lines1F[0] (row 94) inside the box
      {250, 94,  PlanItem{PlanIndex::Lines1, 0}},
      {250, 250, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(itemAt(d, index, layers, view.zoom, c.x, c.y, 4), c.item);
  }
  // The middle of floor 2's line: 10 + 299 / 2 across, 184 down; its drawing units, floor 2's
  // offsets.
  const auto mid = snapPoint(d, index, layers, view.zoom, 162, 186, 6);
  ASSERT_TRUE(mid);
  EXPECT_EQ(mid->x, 500);
  EXPECT_EQ(mid->y, 100);
  EXPECT_EQ(mid->layer.list, PlanIndex::Lines2);
  EXPECT_EQ(mid->layer.x, 10);
  EXPECT_EQ(mid->layer.y, 155);
  EXPECT_FALSE(snapPoint(d, index, layers, view.zoom, 250, 250, 6));
  EXPECT_FALSE(itemAt(d, index, layers, 0.0, 139, 150, 4)); // no zoom, nothing drawn there
}

// The layers follow the plan style: stacked, floor 2 lies below floor 1 whatever the x and y
// fields say, and floor 3 and the sub-lines are found where they are drawn, only when shown.
TEST(PlanPick, LayersFollowTheStyle) {
  Drawing d = plan();
  d.Lines3F = {seg(0, 200, 1000, 200)};
  d.SubLines1F = {seg(0, 800, 1000, 800)};
  d.Rects3F = {box(600, 600, 700, 700, 0x00FF00)};
  const PlanIndex index(d);
  const ViewState view{StartZoom, 20, 150, 0, 0};
  PlanStyle style;
  style.floor3 = true;
  style.subLines = true;
  style.layout = FloorLayout::Stacked;
  const PlanArrangement arranged = arrangePlan(d, style);
  const auto layers = arrangedLayers(d, arranged, view);
  std::vector<PlanIndex::List> lists;
  for (const PlanLayer& layer : layers)
    lists.push_back(layer.list);
  EXPECT_EQ(lists, (std::vector<PlanIndex::List>{PlanIndex::Lines1, PlanIndex::SubLines1,
                                                   PlanIndex::Lines2, PlanIndex::Lines3,
                                                   PlanIndex::Rects1, PlanIndex::Rects2,
                                                   PlanIndex::Rects3}));
  // Each line's own row on the screen, from the arrangement's shift: the tool tip and the
  // drawing agree on where it is.
  const auto row = [&](int floor, std::int32_t y) {
    return placedCoord(0, arranged.unitY[floor], y, StartZoom);
  };
  struct Case {
    double x, y;
    std::optional<PlanItem> item;
  };
  const Case cases[] = {
      {250, double(row(0, 800)), PlanItem{PlanIndex::SubLines1, 0}},
      {250, double(row(1, 100)), PlanItem{PlanIndex::Lines2, 0}},
      {250, double(row(2, 200)), PlanItem{PlanIndex::Lines3, 0}},
      {195, double(row(2, 650)), PlanItem{PlanIndex::Rects3, 0}},
      {250, 29 + 150, std::nullopt}, // where floor 2 would be as set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(itemAt(d, index, layers, view.zoom, c.x, c.y, 4), c.item);
  }
  // A snapped end of floor 3's line lands on the screen where the line is drawn.
  const auto end = snapPoint(d, index, layers, view.zoom, 1, row(2, 200) + 1, 6);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->layer.list, PlanIndex::Lines3);
  EXPECT_EQ(end->x, 0);
  EXPECT_EQ(end->y, 200);
  EXPECT_NEAR(screenY(*end, view.zoom), row(2, 200), 1);
  // Hidden lists are not found.
  const auto plain = arrangedLayers(d, arrangePlan(d, PlanStyle{}), view);
  EXPECT_FALSE(itemAt(d, index, plain, view.zoom, 250, row(2, 200), 4));
  // The default style's layers are the window's of old.
  ASSERT_EQ(plain.size(), screenLayers(view).size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(plain[i].list, screenLayers(view)[i].list);
    EXPECT_EQ(plain[i].x, screenLayers(view)[i].x);
    EXPECT_EQ(plain[i].y, screenLayers(view)[i].y);
  }
}

TEST(PlanCompare, PartsOnLinesAreDrawnWider) {
  Drawing d;
  d.Lines1F = {seg(500, 100, 1500, 100)};
  d.Lines2F = {seg(0, 100, 1000, 100)};
  const std::vector<LinePart> parts = partsOnLines(d.Lines2F, d.Lines1F);
  ASSERT_EQ(parts, (std::vector<LinePart>{{0, 500, 1000}}));
  Bitmap bitmap;
  bitmap.setSize(320, 60);
  clearBuffer(bitmap);
  drawLines(bitmap.canvas(), 0, 0, d.Lines2F, StartZoom);
  drawPartsOnLines(bitmap.canvas(), 0, 0, d.Lines2F, parts, StartZoom, 0x1E69D2);
  bitmap.canvas().release();
  const QImage& image = bitmap.image();
  const auto inked = [&](int x) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      n += image.pixel(x, y) != White;
    return n;
  };
  EXPECT_EQ(inked(100), PlanPenWidth);    // on no floor-1 line: the plain line
  EXPECT_EQ(inked(200), OnLinesPenWidth); // from 149 (500 units) to 299 (1000 units)
  EXPECT_EQ(image.pixel(200, 29), 0xFFD2691E);
  EXPECT_EQ(image.pixel(100, 29), Teal);
}

} // namespace
