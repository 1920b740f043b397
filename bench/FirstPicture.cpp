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

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: bench_first_picture FILE\n", stderr);
    return 2;
  }
  QGuiApplication App(argc, argv);
  using TClock = std::chrono::steady_clock;
  const auto Ms = [](TClock::duration D) {
    return std::chrono::duration<double, std::milli>(D).count();
  };
  const auto Start = TClock::now();
  TDrawing Drawing;
  const TLoadResult Result = Drawing.Load(argv[1]);
  const auto Loaded = TClock::now();
  TBitmap Buffer;
  Buffer.SetSize(319, 333);
  ClearBuffer(Buffer);
  DrawVisiblePlan(Buffer.Canvas(), Drawing, TViewState{}, 319, 333, nullptr);
  (void)Buffer.Image(); // ends the painting
  const auto Drawn = TClock::now();
  std::printf("load %.1f ms, first picture %.1f ms, together %.1f ms%s\n", Ms(Loaded - Start),
              Ms(Drawn - Loaded), Ms(Drawn - Start), Result.Ok() ? "" : " (the load failed)");
  return Result.Ok() ? 0 : 1;
}
