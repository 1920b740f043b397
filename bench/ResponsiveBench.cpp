// The plan area on a worker, timed on FILE in a 1000 x 800 area at the fit view:
// - the whole view's exact picture drawn on one core and in bands on every core (median of 5);
// - a burst of 20 arrow presses 30 ms apart through the window's plan view: how long each press
//   takes to answer with a painted frame (the older picture moved), and how long after the
//   last press its exact picture is on screen.
//   Usage: QT_QPA_PLATFORM=offscreen bench_responsive FILE
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "Drawing.h"
#include "PlanExtent.h"
#include "PlanRenderer.h"
#include "PlanView.h"

namespace madorin {

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

} // namespace

} // namespace madorin

using namespace madorin;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: bench_responsive FILE\n", stderr);
    return 2;
  }
  QApplication app(argc, argv);
  constexpr int width = 1000, height = 800;
  Drawing drawing;
  const LoadResult result = drawing.load(argv[1]);
  if (!result.ok()) {
    std::fprintf(stderr, "load failed: %s%s\n", result.refusal.c_str(), result.error.c_str());
    return 1;
  }

  madorin::PlanPictureJob job;
  job.width = width, job.height = height;
  job.arrangement =
      std::make_shared<const madorin::PlanArrangement>(madorin::arrangePlan(drawing, {}));
  job.view = madorin::fitArrangedView(*job.arrangement, ViewState{}, width, height,
                                      PlanView::MinZoom, PlanView::MaxZoom, PlanView::FitMargin)
                 .value_or(ViewState{});
  job.index = std::make_shared<const PlanIndex>(drawing);
  for (const int bands : {1, madorin::defaultBandCount()}) {
    std::vector<double> times, cpu;
    for (int run = 0; run < 5; ++run) {
      const auto start = Clock::now();
      const std::clock_t cpuStart = std::clock();
      const QImage picture = madorin::drawPlanPicture(drawing, job, bands);
      times.push_back(ms(Clock::now() - start));
      cpu.push_back(1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
    }
    // The CPU time (all threads) tells the split's cost apart from the other users' load.
    std::printf("whole view %dx%d, %d band(s): median %.1f ms (of 5: min %.1f, max %.1f), "
                "CPU %.1f ms\n",
                width, height, bands, median(times), *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), median(cpu));
  }

  PlanView view(drawing);
  view.resize(width, height);
  view.show();
  view.fitDrawing(); // builds the index too
  view.waitForExactPicture();
  QSignalSpy settled(&view, &PlanView::pictureSettled);
  std::vector<double> answers;
  Clock::time_point lastPress;
  for (int press = 0; press < 20; ++press) {
    if (press > 0)
      QTest::qWait(30);
    lastPress = Clock::now();
    QTest::keyClick(&view, Qt::Key_Right);
    view.repaint(); // the frame that answers the press
    answers.push_back(ms(Clock::now() - lastPress));
  }
  settled.clear();
  if (!view.exactPictureShown() && !settled.wait(60000)) {
    std::fputs("the exact picture never came\n", stderr);
    return 1;
  }
  view.repaint();
  const double settleTime = ms(Clock::now() - lastPress);
  std::printf("burst of 20 presses 30 ms apart: answer per press median %.1f ms, max %.1f ms; "
              "last press to its exact picture on screen %.1f ms\n",
              median(answers), *std::max_element(answers.begin(), answers.end()), settleTime);
  return 0;
}
