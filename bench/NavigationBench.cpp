// The window's redraws on a generated 10 MB drawing in a 1000 x 800 plan area: a pan frame
// with the drawing zoomed to show about a tenth of it (target: 16 ms at most), and the whole
// drawing fitted into view, drawn through the screen's culling beside drawing every item as
// before (target: no slower). Also the cost of building the index once after a load.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include "Canvas.h"
#include "Drawing.h"
#include "Generator.h"
#include "PlanCulling.h"
#include "PlanArrangement.h"
#include "PlanDraw.h"

namespace {

constexpr int Width = 1000;
constexpr int Height = 800;

struct TSetup {
  TDrawing Drawing;
  TViewState Fitted; // the whole drawing in view
  TViewState Tenth;  // about a tenth of its area in view
  TPlanIndex* Index = nullptr;
};

TSetup& Setup() {
  static TSetup S = [] {
    TSetup Out;
    const std::string File = "/tmp/madorin-bench-navigation-10mb.mzd";
    GenerateDrawing(File, 10'000'000);
    const TLoadResult Result = Out.Drawing.Load(File);
    if (!Result.Ok())
      std::fprintf(stderr, "load failed: %s%s\n", Result.Refusal.c_str(), Result.Error.c_str());
    std::remove(File.c_str());
    double MaxX = 1, MaxY = 1;
    for (const auto* List : {&Out.Drawing.Lines1F, &Out.Drawing.Lines2F})
      for (const TLine& L : *List)
        MaxX = std::max({MaxX, double(L.X1), double(L.X2)}),
        MaxY = std::max({MaxY, double(L.Y1), double(L.Y2)});
    Out.Fitted.Zoom = std::min(Width / MaxX, (Height - 150) / MaxY);
    Out.Tenth = Out.Fitted;
    Out.Tenth.Zoom *= std::sqrt(10.0);
    Out.Tenth.PanX = -static_cast<int>(MaxX * Out.Tenth.Zoom / 3);
    Out.Tenth.PanY = -static_cast<int>(MaxY * Out.Tenth.Zoom / 3);
    static TPlanIndex Index(Out.Drawing);
    Out.Index = &Index;
    std::printf("drawing: %zu + %zu lines, %zu + %zu rectangles; fitted zoom %.4f\n",
                Out.Drawing.Lines1F.size(), Out.Drawing.Lines2F.size(),
                Out.Drawing.Rects1F.size(), Out.Drawing.Rects2F.size(), Out.Fitted.Zoom);
    return Out;
  }();
  return S;
}

void Redraw(TBitmap& Buffer, const TViewState& View, bool Culled, bool Indexed = true) {
  ClearBuffer(Buffer);
  if (Culled)
    DrawVisiblePlan(Buffer.Canvas(), Setup().Drawing, View, Width, Height,
                    Indexed ? Setup().Index : nullptr);
  else
    DrawPlan(Buffer.Canvas(), Setup().Drawing, View);
  benchmark::DoNotOptimize(Buffer.Image().constBits()); // ends the painting
}

// One frame of a drag: the view moves a few pixels and the picture is drawn anew.
void BM_PanFrameTenth(benchmark::State& State) {
  TBitmap Buffer;
  Buffer.SetSize(Width, Height);
  TViewState View = Setup().Tenth;
  int Step = 0;
  for (auto _ : State) {
    View.PanX += (Step % 40 < 20) ? 7 : -7;
    View.PanY += (Step % 60 < 30) ? 5 : -5;
    ++Step;
    Redraw(Buffer, View, true);
  }
}

// The same frame as the window draws it now, through a plan style: the default (target: as
// fast as above) and the floors stacked in their colours.
void PanFrameStyled(benchmark::State& State, const madorin::PlanStyle& Style) {
  TBitmap Buffer;
  Buffer.SetSize(Width, Height);
  const madorin::PlanArrangement Arrangement = madorin::ArrangePlan(Setup().Drawing, Style);
  TViewState View = Setup().Tenth;
  int Step = 0;
  for (auto _ : State) {
    View.PanX += (Step % 40 < 20) ? 7 : -7;
    View.PanY += (Step % 60 < 30) ? 5 : -5;
    ++Step;
    ClearBuffer(Buffer);
    DrawVisiblePlan(Buffer.Canvas(), Setup().Drawing, View, Width, Height, Setup().Index,
                    Arrangement);
    benchmark::DoNotOptimize(Buffer.Image().constBits());
  }
}
void BM_PanFrameTenthDefaultStyle(benchmark::State& State) {
  PanFrameStyled(State, madorin::PlanStyle{});
}
void BM_PanFrameTenthStacked(benchmark::State& State) {
  madorin::PlanStyle Style;
  Style.layout = madorin::FloorLayout::Stacked;
  Style.floorColours = true;
  PanFrameStyled(State, Style);
}

// The same frame with every item's bounds checked instead of asking the index.
void BM_PanFrameTenthScan(benchmark::State& State) {
  TBitmap Buffer;
  Buffer.SetSize(Width, Height);
  for (auto _ : State)
    Redraw(Buffer, Setup().Tenth, true, false);
}

void BM_FullViewCulled(benchmark::State& State) {
  TBitmap Buffer;
  Buffer.SetSize(Width, Height);
  for (auto _ : State)
    Redraw(Buffer, Setup().Fitted, true);
}

void BM_FullViewEveryItem(benchmark::State& State) {
  TBitmap Buffer;
  Buffer.SetSize(Width, Height);
  for (auto _ : State)
    Redraw(Buffer, Setup().Fitted, false);
}

// What a pan frame at a tenth cost before culling: every item handed to the painter.
void BM_PanFrameTenthEveryItem(benchmark::State& State) {
  TBitmap Buffer;
  Buffer.SetSize(Width, Height);
  for (auto _ : State)
    Redraw(Buffer, Setup().Tenth, false);
}

void BM_BuildIndex(benchmark::State& State) {
  for (auto _ : State) {
    TPlanIndex Index(Setup().Drawing);
    benchmark::DoNotOptimize(&Index);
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

int main(int argc, char** argv) {
  QGuiApplication App(argc, argv); // painters want one; nothing is shown
  (void)Setup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
