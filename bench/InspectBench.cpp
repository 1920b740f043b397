// Inspecting a plan on generated drawings: the share of floor-2 line length on floor-1 lines
// over a 100 MB drawing (target: under 1 s, index build included), and the window's hover and
// snap queries on a 10 MB drawing in a 1000 x 800 plan area (target: under 1 ms each), with the
// whole drawing in view (the most items near a pixel) and zoomed to about a tenth of it.
// MADORIN_BENCH_FILE names another drawing for the comparison (gen.py's 100 MB one).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Drawing.h"
#include "FloorCompare.h"
#include "Generator.h"
#include "PlanArrangement.h"
#include "PlanCulling.h"
#include "PlanPick.h"

namespace madorin {

namespace {

constexpr int Width = 1000;
constexpr int Height = 800;

Drawing loadGenerated(const char* name, std::uint64_t bytes) {
  Drawing drawing;
  const char* given = bytes > 50'000'000 ? std::getenv("MADORIN_BENCH_FILE") : nullptr;
  const std::string file = given ? given : std::string("/tmp/") + name;
  if (!given)
    generateDrawing(file, bytes);
  const LoadResult result = drawing.load(file);
  if (!result.ok())
    std::fprintf(stderr, "load failed: %s%s\n", result.refusal.c_str(), result.error.c_str());
  if (!given)
    std::remove(file.c_str());
  std::printf("%s: %zu floor-1 lines, %zu floor-2 lines, %zu + %zu rectangles\n", file.c_str(),
              drawing.Lines1F.size(), drawing.Lines2F.size(), drawing.Rects1F.size(),
              drawing.Rects2F.size());
  return drawing;
}

const Drawing& large() {
  static const Drawing drawing = loadGenerated("madorin-bench-inspect-100mb.mzd", 100'000'000);
  return drawing;
}

const Drawing& small() {
  static const Drawing drawing = loadGenerated("madorin-bench-inspect-10mb.mzd", 10'000'000);
  return drawing;
}

struct Hover {
  const Drawing& drawing;
  PlanIndex index{drawing};
  ViewState fitted, tenth;
  explicit Hover(const Drawing& d) : drawing(d) {
    double maxX = 1, maxY = 1;
    for (const auto* list : {&drawing.Lines1F, &drawing.Lines2F})
      for (const Line& l : *list)
        maxX = std::max({maxX, double(l.X1), double(l.X2)}),
        maxY = std::max({maxY, double(l.Y1), double(l.Y2)});
    fitted.zoom = std::min(Width / maxX, (Height - 150) / maxY);
    tenth = fitted;
    tenth.zoom *= std::sqrt(10.0);
    tenth.panX = -static_cast<int>(maxX * tenth.zoom / 3);
    tenth.panY = -static_cast<int>(maxY * tenth.zoom / 3);
  }
};

Hover& hover() {
  static Hover h(small());
  return h;
}

Hover& hoverLarge() {
  static Hover h(large());
  return h;
}

// The window's compared floors: overlaid in colours, the stretches and the share worked out
// once per load or style change.
madorin::PlanStyle comparedStyle() {
  madorin::PlanStyle style;
  style.layout = madorin::FloorLayout::Overlaid;
  style.floorColours = true;
  return style;
}

void arrangeCompared(benchmark::State& state, const Drawing& d) {
  const madorin::PlanStyle style = comparedStyle();
  std::size_t parts = 0;
  for (auto _ : state) {
    const madorin::PlanArrangement a = madorin::arrangePlan(d, style);
    parts = a.floor2OnFloor1.size();
    benchmark::DoNotOptimize(parts);
  }
  state.counters["parts"] = double(parts);
}

void BM_ArrangeCompared10(benchmark::State& state) { arrangeCompared(state, small()); }
void BM_ArrangeCompared100(benchmark::State& state) { arrangeCompared(state, large()); }
void BM_FloorsCompared10(benchmark::State& state) {
  const Drawing& d = small(); // made and loaded before the clock starts, not in its first turn
  madorin::LengthOnLines result;
  for (auto _ : state)
    benchmark::DoNotOptimize(result = madorin::lengthOnLines(d.Lines2F, d.Lines1F));
  state.counters["percent"] = result.percent();
}

void BM_FloorsCompared(benchmark::State& state) {
  const Drawing& d = large();
  madorin::LengthOnLines result;
  for (auto _ : state)
    benchmark::DoNotOptimize(result = madorin::lengthOnLines(d.Lines2F, d.Lines1F));
  state.counters["percent"] = result.percent();
}

// Floor 1 against itself: every line lies on at least itself, many on others too.
void BM_FloorOnItself(benchmark::State& state) {
  const Drawing& d = large();
  madorin::LengthOnLines result;
  for (auto _ : state)
    benchmark::DoNotOptimize(result = madorin::lengthOnLines(d.Lines1F, d.Lines1F));
  state.counters["percent"] = result.percent();
}

// A million walls along the axes strewn over a 2,000,000-unit square, and as many upper walls
// beside them (up to two units across, a little longer): few repeat, so the lower index keeps
// about a run per wall and each query has to find its coordinate among them. The generated
// drawings' walls stand on a grid and merge into a few hundred runs.
void BM_ManyDistinctRuns(benchmark::State& state) {
  std::mt19937 random(3);
  std::uniform_int_distribution<int> place(0, 2'000'000), span(100, 3000), way(0, 1), aside(-2, 2);
  std::vector<Line> lower, upper;
  const auto seg = [](int x1, int y1, int x2, int y2) {
    Line l;
    l.X1 = x1, l.Y1 = y1, l.X2 = x2, l.Y2 = y2;
    return l;
  };
  for (int i = 0; i < 1'000'000; ++i) {
    const int at = place(random), from = place(random), to = from + span(random);
    lower.push_back(way(random) ? seg(from, at, to, at) : seg(at, from, at, to));
  }
  for (const Line& l : lower) {
    const int off = aside(random);
    upper.push_back(l.Y1 == l.Y2 ? seg(l.X1 - 50, l.Y1 + off, l.X2 + 70, l.Y1 + off)
                                 : seg(l.X1 + off, l.Y1 - 50, l.X1 + off, l.Y2 + 70));
  }
  madorin::LengthOnLines result;
  for (auto _ : state)
    benchmark::DoNotOptimize(result = madorin::lengthOnLines(upper, lower));
  state.counters["percent"] = result.percent();
}

template <bool Snap>
void pointQuery(benchmark::State& state, const ViewState& view, Hover& h = hover(),
                bool compared = false) {
  const auto layers =
      compared ? madorin::arrangedLayers(h.drawing, madorin::arrangePlan(h.drawing, comparedStyle()), view)
               : madorin::screenLayers(view);
  std::mt19937 random(1);
  std::uniform_real_distribution<double> x(0, Width), y(0, Height);
  int hits = 0;
  for (auto _ : state) {
    const double px = x(random), py = y(random);
    if constexpr (Snap)
      hits += madorin::snapPoint(h.drawing, h.index, layers, view.zoom, px, py, 6).has_value();
    else
      hits += madorin::itemAt(h.drawing, h.index, layers, view.zoom, px, py, 4).has_value();
  }
  state.counters["hit share"] = double(hits) / double(state.iterations());
}

void BM_HoverFitted(benchmark::State& state) { pointQuery<false>(state, hover().fitted); }
void BM_HoverTenth(benchmark::State& state) { pointQuery<false>(state, hover().tenth); }
void BM_SnapFitted(benchmark::State& state) { pointQuery<true>(state, hover().fitted); }
void BM_SnapTenth(benchmark::State& state) { pointQuery<true>(state, hover().tenth); }
// The 100 MB drawing, and the overlaid layout's layers (the arrangement's places).
void BM_HoverFitted100(benchmark::State& state) {
  pointQuery<false>(state, hoverLarge().fitted, hoverLarge());
}
void BM_HoverTenth100(benchmark::State& state) {
  pointQuery<false>(state, hoverLarge().tenth, hoverLarge());
}
void BM_SnapTenth100(benchmark::State& state) {
  pointQuery<true>(state, hoverLarge().tenth, hoverLarge());
}
void BM_HoverTenthOverlaid(benchmark::State& state) {
  pointQuery<false>(state, hover().tenth, hover(), true);
}

BENCHMARK(BM_FloorsCompared)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FloorOnItself)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ManyDistinctRuns)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HoverFitted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverTenth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapFitted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapTenth)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverTenthOverlaid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorsCompared10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ArrangeCompared10)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ArrangeCompared100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HoverFitted100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverTenth100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapTenth100)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace madorin

BENCHMARK_MAIN();
