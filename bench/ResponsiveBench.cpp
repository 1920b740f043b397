// The plan area on a worker, timed on FILE in a 1000 x 800 area at the fit view:
// - the whole view's exact picture drawn on one core and in bands on every core (median of 5);
// - a burst of 20 arrow presses 30 ms apart through the window's plan view: how long each press
//   takes to answer with a painted frame (the older picture moved), and how long after the
//   last press its exact picture is on screen;
// - how long the event loop is held by the fit after a load (the index is built on a thread
//   of its own), beside the index's build time, and how long another load waits for a build
//   still running to stop;
// - arrow presses at a tenth of the fit view's area, each waited for: from the press to its
//   exact picture on screen (the last picture moved, the strips redrawn), beside the same
//   views' whole redraw on every core.
//   Usage: QT_QPA_PLATFORM=offscreen bench_responsive FILE
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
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
  {
    const auto start = Clock::now();
    const PlanIndex index(drawing);
    const double build = ms(Clock::now() - start);
    const auto fitStart = Clock::now();
    view.fitDrawing(); // starts the index's build
    const double fit = ms(Clock::now() - fitStart);
    const auto waitStart = Clock::now();
    view.waitForIndex();
    std::printf("index build %.1f ms; the fit after a load holds the event loop %.1f ms "
                "(the index came %.1f ms later)\n",
                build, fit, ms(Clock::now() - waitStart));
    // Another file opened while the index is still being built.
    std::vector<double> stops;
    for (int run = 0; run < 5; ++run) {
      view.drawingChanging();
      view.drawingChanged();
      view.fitDrawing();
      QTest::qWait(static_cast<int>(build / 3)); // well into the build
      const auto stopStart = Clock::now();
      view.drawingChanging();
      stops.push_back(ms(Clock::now() - stopStart));
      view.drawingChanged();
    }
    std::printf("a load during the index's build waits %.1f ms for it to stop (median of 5, "
                "max %.1f)\n",
                median(stops), *std::max_element(stops.begin(), stops.end()));
    view.fitDrawing();
    view.waitForIndex();
  }
  view.waitForExactPicture();
  const ViewState fitted = view.view();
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

  // A tenth of the fit view's area, about its centre.
  ViewState tenth = fitted;
  const double factor = std::sqrt(10.0);
  tenth.zoom *= factor;
  tenth.panX = static_cast<std::int32_t>(width / 2.0 - (width / 2.0 - tenth.panX) * factor);
  tenth.panY = static_cast<std::int32_t>(height / 2.0 - (height / 2.0 - tenth.panY) * factor);
  view.setView(tenth);
  view.waitForExactPicture();
  if (const char* save = std::getenv("MADORIN_BENCH_SAVE"))
    view.buffer().image().save(save);
  std::vector<double> frames, whole;
  for (int press = 0; press < 30; ++press) {
    const Qt::Key key = press % 10 < 5 ? Qt::Key_Right : Qt::Key_Down;
    const auto start = Clock::now();
    QTest::keyClick(&view, key); // paints at once, with the exact picture if it came in time
    if (!view.exactPictureShown()) {
      view.waitForExactPicture();
      view.repaint();
    }
    frames.push_back(ms(Clock::now() - start));
    madorin::PlanPictureJob same = job;
    same.view = view.view();
    const auto wholeStart = Clock::now();
    const QImage picture = madorin::drawPlanPicture(drawing, same, madorin::defaultBandCount());
    whole.push_back(ms(Clock::now() - wholeStart));
  }
  std::printf("arrow pan at a tenth, each press waited for: press to exact picture median "
              "%.1f ms (max %.1f); the same views redrawn whole median %.1f ms (max %.1f)\n",
              median(frames), *std::max_element(frames.begin(), frames.end()), median(whole),
              *std::max_element(whole.begin(), whole.end()));
  return 0;
}
