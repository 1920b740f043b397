// A pan by whole pixels made from the picture before it, held byte for byte against the
// picture drawn whole; and the rule about Qt's slanted lines it rests on.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "Canvas.h"
#include "CollectingRenderer.h"
#include "PlanCulling.h"
#include "PlanDraw.h"
#include "PlanPan.h"
#include "PlanRenderer.h"
#include "RandomPlan.h"
#include "ImageDifference.h"
#include "SeededRandom.h"

using namespace madorin;

namespace {

using madorin::PlanPictureJob;
using madorin::test::firstDifference;
using madorin::test::SeededRandom;

constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();

// One slanted line through the canvas, as the plan draws it.
QImage oneLine(int width, int height, int x1, int y1, int x2, int y2) {
  Bitmap bitmap;
  bitmap.setSize(width, height);
  clearBuffer(bitmap);
  Canvas& canvas = bitmap.canvas();
  canvas.pen.Color = PlanLineColor;
  canvas.pen.width = PlanPenWidth;
  canvas.moveTo(x1, y1);
  canvas.lineTo(x2, y2);
  return bitmap.image().copy();
}

// Qt steps a slanted 2-px line whose ends lie UnclippedMargin inside the picture onto the same
// pixels wherever it lies, short or across the whole picture: what a pan keeps of the older
// picture rests on it.
TEST(PlanPan, AnUncutSlantedLineMovesWithItsPixels) {
  SeededRandom r(2026);
  constexpr int m = madorin::UnclippedMargin;
  int tried = 0;
  for (const auto& [width, height] : {std::pair{120, 90}, std::pair{1000, 800}}) {
    for (int round = 0; round < (width > 500 ? 150 : 1500); ++round) {
      const int dx = r.between(-width / 2, width / 2), dy = r.between(-height / 2, height / 2);
      const int left = std::max(m, m - dx), right = std::min(width - 1 - m, width - 1 - m - dx);
      const int top = std::max(m, m - dy), bottom = std::min(height - 1 - m, height - 1 - m - dy);
      const int x1 = r.between(left, right), x2 = r.between(left, right);
      const int y1 = r.between(top, bottom), y2 = r.between(top, bottom);
      if (x1 == x2 || y1 == y2)
        continue;
      ++tried;
      const QImage here = oneLine(width, height, x1, y1, x2, y2);
      const QImage there = oneLine(width, height, x1 + dx, y1 + dy, x2 + dx, y2 + dy);
      for (int y = std::max(0, dy); y < std::min(height, height + dy); ++y)
        for (int x = std::max(0, dx); x < std::min(width, width + dx); ++x)
          ASSERT_EQ(here.pixel(x - dx, y - dy), there.pixel(x, y))
              << x1 << "," << y1 << " " << x2 << "," << y2 << " moved " << dx << "," << dy;
    }
  }
  EXPECT_GT(tried, 1000);
}

// Units that land on or near the view, or as far as the pans reach; long lines across it and
// now and then an end at the 32-bit limits.
Drawing panDrawing(SeededRandom& r, const ViewState& view, int width, int height) {
  madorin::test::RandomPlanShape shape;
  shape.maxLines = 150;
  shape.maxRects = 10;
  shape.limitEvery = 12;
  shape.picturesBefore = 2;
  shape.picturesAfter = 2;
  shape.pixelsAround = 0;
  shape.shortEvery = 3; // mostly inside, cut now and then by a pan
  shape.axisChoices = 7;
  return madorin::test::randomPlanDrawing(r, view, width, height, shape);
}

// A step of a pan: none, a pixel, an arrow's, about the picture's size, or past it.
int panStep(SeededRandom& r, int extent) {
  const int sign = r.below(2) ? 1 : -1;
  switch (r.below(7)) {
  case 0: return 0;
  case 1: return sign;
  case 2: return sign * 40;
  case 3: return sign * (extent - 1);
  case 4: return sign * extent;
  case 5: return sign * r.between(extent, 3 * extent);
  default: return sign * r.between(0, extent);
  }
}

// Pans of random drawings and views, each made from the last: the picture is that of the new
// view drawn whole, byte for byte, or none (a whole redraw is due) when it cannot be panned.
TEST(PlanPan, APannedPictureIsTheWholePicture) {
  int panned = 0, moved = 0;
  for (std::uint64_t seed = 1; seed <= 250; ++seed) {
    SeededRandom r(seed * 7919);
    const int width = r.between(1, 180), height = r.between(1, 180);
    PlanPictureJob job;
    job.width = width, job.height = height;
    job.view.zoom = r.below(8) == 0 ? 1e6 : 0.02 + double(r.below(3000)) / 1000.0;
    job.view.panX = r.below(6) ? r.between(-100, 100) : (r.below(2) ? Int32Min + 50 : Int32Max - 50);
    job.view.panY = r.below(6) ? r.between(-100, 100) : (r.below(2) ? Int32Min + 50 : Int32Max - 50);
    job.view.shiftX = r.between(-60, 60);
    job.view.shiftY = r.between(-60, 60);
    const Drawing drawing = panDrawing(r, job.view, width, height);
    job.arrangement = std::make_shared<const madorin::PlanArrangement>(
        madorin::arrangePlan(drawing, madorin::test::randomPlanStyle(r)));
    job.index = std::make_shared<const PlanIndex>(drawing);
    QImage items = madorin::drawPlanItems(drawing, job, 2);
    QImage scratch;
    for (int step = 0; step < 6; ++step) {
      PlanPictureJob next = job;
      next.view.panX = addOffsets(job.view.panX, panStep(r, width));
      next.view.panY = addOffsets(job.view.panY, panStep(r, height));
      QImage after = madorin::panPlanItems(drawing, job, items, next, scratch, nullptr,
                                           r.below(4) ? 1.0 : 0.5);
      if (after.isNull()) {
        after = madorin::drawPlanItems(drawing, next, 2);
      } else {
        ++panned;
        moved += next.view.panX != job.view.panX || next.view.panY != job.view.panY;
      }
      QImage shown = after.copy();
      madorin::decoratePlanPicture(shown, drawing, next);
      ASSERT_EQ(firstDifference(madorin::drawPlanPicture(drawing, next, 1), shown), "")
          << "seed " << seed << ", step " << step << ", " << width << "x" << height
          << ", pan " << job.view.panX << "," << job.view.panY << " to " << next.view.panX
          << "," << next.view.panY;
      job = next;
      items = after;
    }
  }
  // Most of the pans within the picture were made by moving pixels.
  EXPECT_GT(moved, 300);
  EXPECT_GT(panned, moved);
}

// What cannot be panned is refused, never drawn wrong: another zoom, size or arrangement, no
// index, floor 2 moved against floor 1, or a redraw of more than the share allowed.
TEST(PlanPan, OnlyAPanByWholePixelsIsMade) {
  SeededRandom r(5);
  PlanPictureJob job;
  job.width = 160, job.height = 120, job.view.zoom = 0.5;
  const Drawing drawing = panDrawing(r, job.view, job.width, job.height);
  job.arrangement =
      std::make_shared<const madorin::PlanArrangement>(madorin::arrangePlan(drawing, {}));
  job.index = std::make_shared<const PlanIndex>(drawing);
  const QImage items = madorin::drawPlanItems(drawing, job, 1);
  QImage scratch;
  PlanPictureJob pan = job;
  pan.view.panX += 7;
  ASSERT_FALSE(madorin::panPlanItems(drawing, job, items, pan, scratch, nullptr, 1).isNull());

  struct Case {
    const char* what;
    void (*change)(PlanPictureJob&);
    double share;
  };
  const Case cases[] = {
      {"zoom", [](PlanPictureJob& j) { j.view.zoom = 0.51; }, 1},
      {"size", [](PlanPictureJob& j) { j.width += 1; }, 1},
      {"shift", [](PlanPictureJob& j) { j.view.shiftX += 1; }, 1},
      {"no index", [](PlanPictureJob& j) { j.index.reset(); }, 1},
      {"arrangement",
       [](PlanPictureJob& j) {
         j.arrangement = std::make_shared<const madorin::PlanArrangement>(*j.arrangement);
       },
       1},
      {"past the width", [](PlanPictureJob& j) { j.view.panX += 160 - 7; }, 1},
      {"share", [](PlanPictureJob&) {}, 0.01},
  };
  for (const Case& c : cases) {
    PlanPictureJob changed = pan;
    c.change(changed);
    EXPECT_TRUE(madorin::panPlanItems(drawing, job, items, changed, scratch, nullptr, c.share)
                    .isNull())
        << c.what;
  }
  // Cancelled before its end, a pan hands out nothing.
  const std::atomic<bool> cancel{true};
  EXPECT_TRUE(madorin::panPlanItems(drawing, job, items, pan, scratch, &cancel, 1).isNull());
}

// The worker moves its last picture for a pan: every picture it hands out, waited for or cut
// short by the next request, is the whole picture of the view it answers.
TEST(PlanPan, TheWorkerHandsOutOnlyWholePictures) {
  SeededRandom r(31);
  PlanPictureJob first;
  first.width = 240, first.height = 160, first.view.zoom = 0.4;
  Drawing drawing = panDrawing(r, first.view, first.width, first.height);
  for (int i = 0; i < 20000; ++i) { // enough slanted lines that a whole picture takes a while
    Line& line = drawing.Lines1F.emplace_back();
    line.X1 = r.between(-300, 900), line.Y1 = r.between(-300, 700);
    line.X2 = line.X1 + r.between(-25, 25), line.Y2 = line.Y1 + r.between(-25, 25);
  }
  first.arrangement =
      std::make_shared<const madorin::PlanArrangement>(madorin::arrangePlan(drawing, {}));
  first.index = std::make_shared<const PlanIndex>(drawing);
  madorin::test::CollectingRenderer collecting(drawing);
  madorin::PlanRenderer& worker = collecting.worker();
  std::vector<PlanPictureJob> jobs;
  std::uint64_t last = 0;
  for (int press = 0; press < 40; ++press) {
    PlanPictureJob job = jobs.empty() ? first : jobs.back();
    job.view.panX = addOffsets(job.view.panX, panStep(r, job.width));
    job.view.panY = addOffsets(job.view.panY, panStep(r, job.height) / 3);
    jobs.push_back(job);
    last = worker.request(job);
    if (press % 3 == 0)
      worker.waitFor(last);
    else
      std::this_thread::sleep_for(std::chrono::microseconds(r.between(0, 3000)));
  }
  ASSERT_TRUE(worker.waitFor(last));
  const std::vector<madorin::PlanPicture> handed = collecting.handedOut();
  ASSERT_GT(handed.size(), 10u);
  EXPECT_EQ(handed.back().generation, last);
  for (const madorin::PlanPicture& picture : handed)
    EXPECT_EQ(firstDifference(madorin::drawPlanPicture(drawing, jobs.at(picture.generation - 1), 1),
                              picture.image),
              "")
        << "request " << picture.generation;
}

} // namespace
