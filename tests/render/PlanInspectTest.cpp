// What lies under a point of the screen picture (through the R-trees, at the truncated device
// coordinates), and floor 2's stretches on floor 1 drawn with the wider pen.
#include <gtest/gtest.h>

#include "Canvas.h"
#include "PlanCompare.h"
#include "PlanCulling.h"
#include "PlanDraw.h"
#include "PlanPick.h"
#include "TestDrawing.h"

using namespace madorin;

namespace {

TDrawing plan() {
  TDrawing d;
  d.Lines1F = {Seg(0, 300, 1000, 300), Seg(500, 0, 500, 1000)};
  d.Lines2F = {Seg(0, 100, 1000, 100)};
  d.Rects1F = {Box(100, 100, 400, 400, 0xFF0000)};
  return d;
}

// Floor 2 moved by 20, 150 pixels and both floors panned by -10, 5: the layers follow.
TEST(PlanPick, ItemsAndSnapPointsWhereTheyAreDrawn) {
  const TDrawing d = plan();
  const TPlanIndex index(d);
  const TViewState view{StartZoom, 20, 150, -10, 5};
  const auto layers = screenLayers(view);
  struct Case {
    double x, y;
    std::optional<PlanItem> item;
  };
  const Case cases[] = {
      //  x     y      item
      {139, 150, PlanItem{TPlanIndex::Lines1, 1}},  // column 149 - 10, rows 5..304
      {143, 150, PlanItem{TPlanIndex::Lines1, 1}},  // 4 pixels off
      {144, 150, std::nullopt},                     // 5 pixels off
      {200, 186, PlanItem{TPlanIndex::Lines2, 0}},  // row 5 + 150 + 29 = 184
      {60,  94,  PlanItem{TPlanIndex::Rects1, 0}},  // on Lines1F[0] (row 94) inside the box
      {250, 94,  PlanItem{TPlanIndex::Lines1, 0}},
      {250, 250, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(itemAt(d, index, layers, view.Zoom, c.x, c.y, 4), c.item);
  }
  // The middle of floor 2's line: 10 + 299 / 2 across, 184 down; its drawing units, floor 2's
  // offsets.
  const auto mid = snapPoint(d, index, layers, view.Zoom, 162, 186, 6);
  ASSERT_TRUE(mid);
  EXPECT_EQ(mid->x, 500);
  EXPECT_EQ(mid->y, 100);
  EXPECT_EQ(mid->layer.list, TPlanIndex::Lines2);
  EXPECT_EQ(mid->layer.x, 10);
  EXPECT_EQ(mid->layer.y, 155);
  EXPECT_FALSE(snapPoint(d, index, layers, view.Zoom, 250, 250, 6));
  EXPECT_FALSE(itemAt(d, index, layers, 0.0, 139, 150, 4)); // no zoom, nothing drawn there
}

TEST(PlanCompare, PartsOnLinesAreDrawnWider) {
  TDrawing d;
  d.Lines1F = {Seg(500, 100, 1500, 100)};
  d.Lines2F = {Seg(0, 100, 1000, 100)};
  const std::vector<LinePart> parts = partsOnLines(d.Lines2F, d.Lines1F);
  ASSERT_EQ(parts, (std::vector<LinePart>{{0, 500, 1000}}));
  TBitmap bitmap;
  bitmap.SetSize(320, 60);
  ClearBuffer(bitmap);
  DrawLines(bitmap.Canvas(), 0, 0, d.Lines2F, StartZoom);
  drawPartsOnLines(bitmap.Canvas(), 0, 0, d.Lines2F, parts, StartZoom, 0x1E69D2);
  bitmap.Canvas().Release();
  const QImage& image = bitmap.Image();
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
