// What the window does before its first picture, timed: the load of FILE, then the start view
// drawn into the designed plan area (319 x 333) through the screen's culling. Compare the sum
// with `madorin --info FILE`, which loads alike (bench/README.md).
//   Usage: bench_first_picture FILE
#include <chrono>
#include <cstdio>

#include <QGuiApplication>

#include "Canvas.h"
#include "Drawing.h"
#include "PlanCulling.h"
#include "PlanDraw.h"

using namespace madorin;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: bench_first_picture FILE\n", stderr);
    return 2;
  }
  QGuiApplication app(argc, argv);
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  const auto start = Clock::now();
  Drawing drawing;
  const LoadResult result = drawing.load(argv[1]);
  const auto loaded = Clock::now();
  Bitmap buffer;
  buffer.setSize(319, 333);
  clearBuffer(buffer);
  drawVisiblePlan(buffer.canvas(), drawing, ViewState{}, 319, 333, nullptr);
  (void)buffer.image(); // ends the painting
  const auto drawn = Clock::now();
  std::printf("load %.1f ms, first picture %.1f ms, together %.1f ms%s\n", ms(loaded - start),
              ms(drawn - loaded), ms(drawn - start), result.ok() ? "" : " (the load failed)");
  return result.ok() ? 0 : 1;
}
