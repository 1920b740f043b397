// The window's redraws on a generated 10 MB drawing in a 1000 x 800 plan area: a pan frame
// with the drawing zoomed to show about a tenth of it (target: 16 ms at most), and the whole
// drawing fitted into view, drawn through the screen's culling beside drawing every item as
// before (target: no slower). Also the cost of building the index once after a load.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include "Canvas.h"
#include "Drawing.h"
#include "Generator.h"
#include "PlanCulling.h"
#include "PlanArrangement.h"
#include "PlanDraw.h"

namespace madorin {

namespace {

constexpr int Width = 1000;
constexpr int Height = 800;

struct Setup {
  Drawing drawing;
  ViewState fitted; // the whole drawing in view
  ViewState tenth;  // about a tenth of its area in view
  PlanIndex* index = nullptr;
};

Setup& setup() {
  static Setup s = [] {
    Setup out;
    // MADORIN_BENCH_FILE names a drawing of one's own (the shared gen.py ones have slanted
    // lines, which the canvas still hands to Qt); it is left where it is.
    const char* given = std::getenv("MADORIN_BENCH_FILE");
    const std::string file = given ? given : "/tmp/madorin-bench-navigation-10mb.mzd";
    if (!given)
      generateDrawing(file, 10'000'000);
    const LoadResult result = out.drawing.load(file);
    if (!result.ok())
      std::fprintf(stderr, "load failed: %s%s\n", result.refusal.c_str(), result.error.c_str());
    if (!given)
      std::remove(file.c_str());
    double maxX = 1, maxY = 1;
    for (const auto* list : {&out.drawing.Lines1F, &out.drawing.Lines2F})
      for (const Line& l : *list)
        maxX = std::max({maxX, double(l.X1), double(l.X2)}),
        maxY = std::max({maxY, double(l.Y1), double(l.Y2)});
    out.fitted.zoom = std::min(Width / maxX, (Height - 150) / maxY);
    out.tenth = out.fitted;
    out.tenth.zoom *= std::sqrt(10.0);
    out.tenth.panX = -static_cast<int>(maxX * out.tenth.zoom / 3);
    out.tenth.panY = -static_cast<int>(maxY * out.tenth.zoom / 3);
    static PlanIndex index(out.drawing);
    out.index = &index;
    std::printf("drawing: %zu + %zu lines, %zu + %zu rectangles; fitted zoom %.4f\n",
                out.drawing.Lines1F.size(), out.drawing.Lines2F.size(),
                out.drawing.Rects1F.size(), out.drawing.Rects2F.size(), out.fitted.zoom);
    return out;
  }();
  return s;
}

void redraw(Bitmap& buffer, const ViewState& view, bool culled, bool indexed = true) {
  clearBuffer(buffer);
  if (culled)
    drawVisiblePlan(buffer.canvas(), setup().drawing, view, Width, Height,
                    indexed ? setup().index : nullptr);
  else
    drawPlan(buffer.canvas(), setup().drawing, view);
  benchmark::DoNotOptimize(buffer.image().constBits()); // ends the painting
}

// One frame of a drag: the view moves a few pixels and the picture is drawn anew.
void BM_PanFrameTenth(benchmark::State& state) {
  Bitmap buffer;
  buffer.setSize(Width, Height);
  ViewState view = setup().tenth;
  int step = 0;
  for (auto _ : state) {
    view.panX += (step % 40 < 20) ? 7 : -7;
    view.panY += (step % 60 < 30) ? 5 : -5;
    ++step;
    redraw(buffer, view, true);
  }
}

// The same frame as the window draws it now, through a plan style: the default (target: as
// fast as above) and the floors stacked in their colours.
void panFrameStyled(benchmark::State& state, const madorin::PlanStyle& style) {
  Bitmap buffer;
  buffer.setSize(Width, Height);
  const madorin::PlanArrangement arrangement = madorin::arrangePlan(setup().drawing, style);
  ViewState view = setup().tenth;
  int step = 0;
  for (auto _ : state) {
    view.panX += (step % 40 < 20) ? 7 : -7;
    view.panY += (step % 60 < 30) ? 5 : -5;
    ++step;
    clearBuffer(buffer);
    drawVisiblePlan(buffer.canvas(), setup().drawing, view, Width, Height, setup().index,
                    arrangement);
    benchmark::DoNotOptimize(buffer.image().constBits());
  }
}
void BM_PanFrameTenthDefaultStyle(benchmark::State& state) {
  panFrameStyled(state, madorin::PlanStyle{});
}
void BM_PanFrameTenthStacked(benchmark::State& state) {
  madorin::PlanStyle style;
  style.layout = madorin::FloorLayout::Stacked;
  style.floorColours = true;
  panFrameStyled(state, style);
}

// The same frame with every item's bounds checked instead of asking the index.
void BM_PanFrameTenthScan(benchmark::State& state) {
  Bitmap buffer;
  buffer.setSize(Width, Height);
  for (auto _ : state)
    redraw(buffer, setup().tenth, true, false);
}

void BM_FullViewCulled(benchmark::State& state) {
  Bitmap buffer;
  buffer.setSize(Width, Height);
  for (auto _ : state)
    redraw(buffer, setup().fitted, true);
}

void BM_FullViewEveryItem(benchmark::State& state) {
  Bitmap buffer;
  buffer.setSize(Width, Height);
  for (auto _ : state)
    redraw(buffer, setup().fitted, false);
}

// What a pan frame at a tenth cost before culling: every item handed to the painter.
void BM_PanFrameTenthEveryItem(benchmark::State& state) {
  Bitmap buffer;
  buffer.setSize(Width, Height);
  for (auto _ : state)
    redraw(buffer, setup().tenth, false);
}

void BM_BuildIndex(benchmark::State& state) {
  for (auto _ : state) {
    PlanIndex index(setup().drawing);
    benchmark::DoNotOptimize(&index);
  }
}

BENCHMARK(BM_PanFrameTenth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanFrameTenthDefaultStyle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanFrameTenthStacked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanFrameTenthScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanFrameTenthEveryItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullViewCulled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullViewEveryItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

} // namespace madorin

using namespace madorin;

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv); // painters want one; nothing is shown
  (void)setup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
