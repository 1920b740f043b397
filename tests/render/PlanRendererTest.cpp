// The window's picture drawn in bands on several threads and on a worker that a newer view
// cancels, held against the picture drawn whole on one canvas as the window always drew it.
#include <algorithm>
#include <atomic>
#include <chrono>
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
#include "PlanDecorations.h"
#include "PlanDraw.h"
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

// One canvas over the whole bitmap, as the window drew before it had a worker.
QImage wholePicture(const Drawing& drawing, const PlanPictureJob& job) {
  Bitmap bitmap;
  bitmap.setSize(job.width, job.height);
  clearBuffer(bitmap);
  drawVisiblePlan(bitmap.canvas(), drawing, job.view, job.width, job.height, job.index.get(),
                  *job.arrangement);
  drawPlanDecorations(bitmap.canvas(), drawing, *job.arrangement,
                      madorin::placeOnScreen(*job.arrangement, job.view), job.view.zoom,
                      job.width, job.height);
  return bitmap.image().copy();
}

PlanPictureJob randomJob(SeededRandom& r, int width, int height) {
  PlanPictureJob job;
  job.width = width;
  job.height = height;
  switch (r.below(5)) {
  case 0: job.view.zoom = 1e6; break;  // coordinates held at the 32-bit ends
  case 1: job.view.zoom = 0; break;    // every item where its offsets are
  default: job.view.zoom = 0.01 + r.below(3000) / 1000.0;
  }
  job.view.panX = r.below(4) ? r.between(-50, 50) : (r.below(2) ? Int32Min : Int32Max - 5);
  job.view.panY = r.below(4) ? r.between(-50, 50) : (r.below(2) ? Int32Min : Int32Max - 5);
  job.view.shiftX = r.between(-30, 30);
  job.view.shiftY = r.between(-30, 30);
  return job;
}

// Each band draws every item that can touch its rows, clipped to them, spans and Qt's
// slanted lines alike: together they make the whole picture's pixels, whatever the number of
// bands (more bands than rows included), with and without the index, and in every layout.
TEST(PlanRenderer, BandsMakeTheWholePicture) {
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    SeededRandom r(seed * 104729);
    const int width = r.between(1, 160), height = r.between(1, 160);
    PlanPictureJob job = randomJob(r, width, height);
    const Drawing drawing = madorin::test::randomPlanDrawing(r, job.view, width, height);
    job.arrangement =
        std::make_shared<const madorin::PlanArrangement>(
            madorin::arrangePlan(drawing, madorin::test::randomPlanStyle(r)));
    if (r.below(2))
      job.index = std::make_shared<const PlanIndex>(drawing);
    const QImage expected = wholePicture(drawing, job);
    for (const int bands : {1, 2, 3, 7, height + 1}) {
      const QImage banded = madorin::drawPlanPicture(drawing, job, bands);
      ASSERT_EQ(firstDifference(expected, banded), "")
          << "seed " << seed << ", " << width << "x" << height << ", " << bands << " bands";
    }
  }
}

// A large drawing whose picture takes a while: many slanted lines across the picture.
Drawing busyDrawing(int width, int height, int lines) {
  SeededRandom r(77);
  Drawing drawing;
  drawing.Lines1F.reserve(static_cast<std::size_t>(lines));
  for (int i = 0; i < lines; ++i) {
    Line& line = drawing.Lines1F.emplace_back();
    line.X1 = r.between(0, width), line.Y1 = r.between(0, height);
    line.X2 = r.between(0, width), line.Y2 = r.between(0, height);
  }
  for (int i = 0; i < lines / 20; ++i)
    drawing.Rects1F.push_back({r.between(0, width), r.between(0, height), r.between(0, width),
                               r.between(0, height), 0x0000FF});
  return drawing;
}

// Cut short at any moment, a picture is either thrown away or whole: never half drawn.
TEST(PlanRenderer, ACancelledPictureIsNeverHandedOut) {
  const Drawing drawing = busyDrawing(300, 200, 60000);
  PlanPictureJob job;
  job.width = 300, job.height = 200, job.view.zoom = 1;
  job.arrangement =
      std::make_shared<const madorin::PlanArrangement>(madorin::arrangePlan(drawing, {}));
  const QImage expected = wholePicture(drawing, job);

  std::atomic<bool> cancel{true};
  EXPECT_TRUE(madorin::drawPlanPicture(drawing, job, 2, &cancel).isNull());
  int thrownAway = 0;
  for (const int afterMicroseconds : {0, 200, 1000, 3000, 10000, 30000, 100000}) {
    cancel = false;
    std::thread canceller([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(afterMicroseconds));
      cancel = true;
    });
    const QImage picture = madorin::drawPlanPicture(drawing, job, 2, &cancel);
    canceller.join();
    if (picture.isNull())
      ++thrownAway;
    else
      EXPECT_EQ(firstDifference(expected, picture), "") << afterMicroseconds << " us";
  }
  EXPECT_GT(thrownAway, 0); // the flag was heard before the end at least once
}

// Requests faster than pictures: every picture the worker hands out is the whole picture of
// the view it was asked for, and the last one asked for always comes.
TEST(PlanRenderer, TheNewestViewAlwaysEndsOnScreen) {
  const Drawing drawing = busyDrawing(300, 200, 30000);
  const auto arrangement =
      std::make_shared<const madorin::PlanArrangement>(madorin::arrangePlan(drawing, {}));
  const auto index = std::make_shared<const PlanIndex>(drawing);
  madorin::test::CollectingRenderer collecting(drawing);
  madorin::PlanRenderer& worker = collecting.worker();

  std::vector<PlanPictureJob> jobs;
  std::uint64_t last = 0;
  for (int press = 0; press < 25; ++press) {
    PlanPictureJob& job = jobs.emplace_back();
    job.width = 300, job.height = 200;
    job.view.zoom = 1 + press % 3 * 0.25;
    job.view.panX = -40 * press, job.view.panY = 7 * press;
    job.arrangement = arrangement;
    job.index = index;
    last = worker.request(job);
    std::this_thread::sleep_for(std::chrono::milliseconds(press % 4));
  }
  ASSERT_TRUE(worker.waitFor(last));
  const std::vector<madorin::PlanPicture> handed = collecting.handedOut();
  ASSERT_FALSE(handed.empty());
  EXPECT_EQ(handed.back().generation, last);
  for (const madorin::PlanPicture& picture : handed) {
    const PlanPictureJob& job = jobs.at(picture.generation - 1);
    EXPECT_EQ(picture.view.panX, job.view.panX);
    EXPECT_EQ(firstDifference(wholePicture(drawing, job), picture.image), "")
        << "request " << picture.generation;
  }
  // A wait for a picture that will never come returns instead of hanging.
  worker.halt();
  const std::uint64_t dropped = worker.request(jobs.front());
  worker.halt();
  EXPECT_FALSE(worker.waitFor(dropped + 1));
}

} // namespace
