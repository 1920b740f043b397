// A full redraw of the plan (100,000 segments and 10,000 rectangles into a 1000 x 800 bitmap)
// through our canvas, side by side with the fastest plain QPainter drawing of the same items
// into the same kind of image. Target: the redraw takes at most 1.3 x the plain drawing.
#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "Canvas.h"
#include "PlanDraw.h"
#include "Drawing.h"

namespace {

constexpr int Width = 1000;
constexpr int Height = 800;
constexpr int Segments = 100000;
constexpr int Rects = 10000;
constexpr double Zoom = StartZoom;
constexpr int ShiftX = 0;
constexpr int ShiftY = 150;

// Walls of up to 3 m on a plan that fills the bitmap at the start zoom; half on each floor.
const TDrawing& Plan() {
  static const TDrawing Drawing = [] {
    TDrawing D;
    std::mt19937 Random(1);
    std::uniform_int_distribution<int> X(0, 3300), Y(0, 2100), Run(-300, 300);
    std::uniform_int_distribution<int> Side(30, 300);
    const TColor Colours[] = {0x0000FF, 0xFF0000, 0x008000, 0x000080, 0x800000, 0x008080};
    for (int I = 0; I < Segments; ++I) {
      TLine L;
      L.X1 = X(Random);
      L.Y1 = Y(Random);
      const bool Across = I % 2 == 0;
      L.X2 = L.X1 + (Across ? Run(Random) : 0);
      L.Y2 = L.Y1 + (Across ? 0 : Run(Random));
      (I % 2 ? D.Lines2F : D.Lines1F).push_back(std::move(L));
    }
    for (int I = 0; I < Rects; ++I) {
      const int X1 = X(Random), Y1 = Y(Random);
      (I % 2 ? D.Rects2F : D.Rects1F)
          .push_back({X1, Y1, X1 + Side(Random), Y1 + Side(Random), Colours[I % 6]});
    }
    return D;
  }();
  return Drawing;
}

// The window's redraw: ClearBuffer and the four lists through DrawLines / DrawRects.
void BM_PlanRedraw(benchmark::State& State) {
  TBitmap Buffer;
  Buffer.SetSize(Width, Height);
  for (auto _ : State) {
    ClearBuffer(Buffer);
    DrawPlan(Buffer.Canvas(), Plan(), TViewState{Zoom, ShiftX, ShiftY});
    benchmark::DoNotOptimize(Buffer.Image().constBits()); // ends the painting
  }
}

// The same items, mapped beforehand, for the plain drawings.
struct TMapped {
  std::vector<QLine> Lines;
  std::vector<std::pair<QRectF, QColor>> Boxes;
};

const TMapped& Mapped() {
  static const TMapped M = [] {
    TMapped Out;
    const TDrawing& D = Plan();
    auto AddLines = [&](const std::vector<TLine>& List, int Dx, int Dy) {
      for (const TLine& L : List)
        Out.Lines.emplace_back(PlanCoord(Dx, L.X1, Zoom), PlanCoord(Dy, L.Y1, Zoom),
                               PlanCoord(Dx, L.X2, Zoom), PlanCoord(Dy, L.Y2, Zoom));
    };
    auto AddRects = [&](const std::vector<TColorRect>& List, int Dx, int Dy) {
      for (const TColorRect& R : List) {
        const int X1 = PlanCoord(Dx, R.X1, Zoom), X2 = PlanCoord(Dx, R.X2, Zoom);
        const int Y1 = PlanCoord(Dy, R.Y1, Zoom), Y2 = PlanCoord(Dy, R.Y2, Zoom);
        Out.Boxes.emplace_back(QRectF(X1, Y1, X2 - X1, Y2 - Y1), ColorToQColor(R.Color));
      }
    };
    AddLines(D.Lines1F, 0, 0);
    AddLines(D.Lines2F, ShiftX, ShiftY);
    AddRects(D.Rects1F, 0, 0);
    AddRects(D.Rects2F, ShiftX, ShiftY);
    return Out;
  }();
  return M;
}

void PlainBoxes(QPainter& P, const TMapped& M) {
  P.setBrush(Qt::white);
  for (const auto& [Rect, Colour] : M.Boxes) {
    P.setPen(QPen(Colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    P.drawRect(Rect);
  }
}

// Plain QPainter, every segment in one drawLines call.
void BM_PlainBatched(benchmark::State& State) {
  QImage Image(Width, Height, QImage::Format_RGB32);
  const TMapped& M = Mapped();
  for (auto _ : State) {
    QPainter P(&Image);
    P.fillRect(Image.rect(), Qt::white);
    P.setPen(QPen(QColor(0, 128, 128), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    P.drawLines(M.Lines.data(), static_cast<int>(M.Lines.size()));
    PlainBoxes(P, M);
    P.end();
    benchmark::DoNotOptimize(Image.constBits());
  }
}

// Plain QPainter, one drawLine call per segment.
void BM_PlainPerLine(benchmark::State& State) {
  QImage Image(Width, Height, QImage::Format_RGB32);
  const TMapped& M = Mapped();
  for (auto _ : State) {
    QPainter P(&Image);
    P.fillRect(Image.rect(), Qt::white);
    P.setPen(QPen(QColor(0, 128, 128), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    for (const QLine& L : M.Lines)
      P.drawLine(L);
    PlainBoxes(P, M);
    P.end();
    benchmark::DoNotOptimize(Image.constBits());
  }
}

// Several short repetitions of each, interleaved; the fastest of each counts, as the least
// disturbed by other work on the machine.
BENCHMARK(BM_PlanRedraw)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);
BENCHMARK(BM_PlainBatched)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);
BENCHMARK(BM_PlainPerLine)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);

// Console output as usual, and the times kept for the ratio.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
  TRatioReporter() : ConsoleReporter(OO_Tabular) {}
  // Per iteration, ms, the fastest repetition. Real time is what a user waits; CPU time is
  // what the drawing costs when other work shares the machine.
  std::map<std::string, std::pair<double, double>> Times;
  void ReportRuns(const std::vector<Run>& Reports) override {
    for (const Run& R : Reports) {
      if (R.run_type != Run::RT_Iteration)
        continue;
      auto [It, New] = Times.try_emplace(R.run_name.function_name, R.GetAdjustedRealTime(),
                                         R.GetAdjustedCPUTime());
      if (!New) {
        It->second.first = std::min(It->second.first, R.GetAdjustedRealTime());
        It->second.second = std::min(It->second.second, R.GetAdjustedCPUTime());
      }
    }
    ConsoleReporter::ReportRuns(Reports);
  }
};

} // namespace

int main(int argc, char** argv) {
  QGuiApplication App(argc, argv); // fonts and painters want one; nothing is shown
  (void)Plan();
  (void)Mapped();
  // Repetitions of the three in random order, so that other work on the machine falls on all
  // of them alike.
  std::vector<char*> Args(argv, argv + argc);
  std::string Interleave = "--benchmark_enable_random_interleaving=true";
  Args.insert(Args.begin() + 1, Interleave.data());
  int Count = static_cast<int>(Args.size());
  benchmark::Initialize(&Count, Args.data());
  TRatioReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  const auto Ours = Reporter.Times.find("BM_PlanRedraw");
  std::pair<double, double> Plain{0, 0};
  for (const char* Name : {"BM_PlainBatched", "BM_PlainPerLine"})
    if (auto It = Reporter.Times.find(Name); It != Reporter.Times.end()) {
      Plain.first = Plain.first == 0 ? It->second.first : std::min(Plain.first, It->second.first);
      Plain.second =
          Plain.second == 0 ? It->second.second : std::min(Plain.second, It->second.second);
    }
  if (Ours == Reporter.Times.end() || Plain.first == 0)
    return 0; // filtered: no ratio to tell
  const double RealRatio = Ours->second.first / Plain.first;
  const double CpuRatio = Ours->second.second / Plain.second;
  std::printf("plan redraw: real %.1f ms, cpu %.1f ms; fastest plain QPainter: real %.1f ms, "
              "cpu %.1f ms\n",
              Ours->second.first, Ours->second.second, Plain.first, Plain.second);
  std::printf("ratio: real %.2f x, cpu %.2f x (target <= 1.3 x) %s\n", RealRatio, CpuRatio,
              CpuRatio <= 1.3 ? "met" : "MISSED");
  return CpuRatio <= 1.3 ? 0 : 1;
}
