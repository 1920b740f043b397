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

namespace madorin {

namespace {

constexpr int Width = 1000;
constexpr int Height = 800;
constexpr int Segments = 100000;
constexpr int Rects = 10000;
constexpr double Zoom = StartZoom;
constexpr int ShiftX = 0;
constexpr int ShiftY = 150;

// Walls of up to 3 m on a plan that fills the bitmap at the start zoom; half on each floor.
const Drawing& plan() {
  static const Drawing drawing = [] {
    Drawing d;
    std::mt19937 random(1);
    std::uniform_int_distribution<int> x(0, 3300), y(0, 2100), run(-300, 300);
    std::uniform_int_distribution<int> side(30, 300);
    const ColorCode colours[] = {0x0000FF, 0xFF0000, 0x008000, 0x000080, 0x800000, 0x008080};
    for (int i = 0; i < Segments; ++i) {
      Line l;
      l.X1 = x(random);
      l.Y1 = y(random);
      const bool across = i % 2 == 0;
      l.X2 = l.X1 + (across ? run(random) : 0);
      l.Y2 = l.Y1 + (across ? 0 : run(random));
      (i % 2 ? d.Lines2F : d.Lines1F).push_back(std::move(l));
    }
    for (int i = 0; i < Rects; ++i) {
      const int x1 = x(random), y1 = y(random);
      (i % 2 ? d.Rects2F : d.Rects1F)
          .push_back({x1, y1, x1 + side(random), y1 + side(random), colours[i % 6]});
    }
    return d;
  }();
  return drawing;
}

// The window's redraw: ClearBuffer and the four lists through DrawLines / DrawRects.
void BM_PlanRedraw(benchmark::State& state) {
  Bitmap buffer;
  buffer.setSize(Width, Height);
  for (auto _ : state) {
    clearBuffer(buffer);
    drawPlan(buffer.canvas(), plan(), ViewState{Zoom, ShiftX, ShiftY});
    benchmark::DoNotOptimize(buffer.image().constBits()); // ends the painting
  }
}

// The same items, mapped beforehand, for the plain drawings.
struct Mapped {
  std::vector<QLine> lines;
  std::vector<std::pair<QRectF, QColor>> boxes;
};

const Mapped& mapped() {
  static const Mapped m = [] {
    Mapped out;
    const Drawing& d = plan();
    auto addLines = [&](const std::vector<Line>& list, int dx, int dy) {
      for (const Line& l : list)
        out.lines.emplace_back(planCoord(dx, l.X1, Zoom), planCoord(dy, l.Y1, Zoom),
                               planCoord(dx, l.X2, Zoom), planCoord(dy, l.Y2, Zoom));
    };
    auto addRects = [&](const std::vector<ColorRect>& list, int dx, int dy) {
      for (const ColorRect& r : list) {
        const int x1 = planCoord(dx, r.X1, Zoom), x2 = planCoord(dx, r.X2, Zoom);
        const int y1 = planCoord(dy, r.Y1, Zoom), y2 = planCoord(dy, r.Y2, Zoom);
        out.boxes.emplace_back(QRectF(x1, y1, x2 - x1, y2 - y1), colorToQColor(r.Color));
      }
    };
    addLines(d.Lines1F, 0, 0);
    addLines(d.Lines2F, ShiftX, ShiftY);
    addRects(d.Rects1F, 0, 0);
    addRects(d.Rects2F, ShiftX, ShiftY);
    return out;
  }();
  return m;
}

void plainBoxes(QPainter& p, const Mapped& m) {
  p.setBrush(Qt::white);
  for (const auto& [rect, colour] : m.boxes) {
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(rect);
  }
}

// Plain QPainter, every segment in one drawLines call.
void BM_PlainBatched(benchmark::State& state) {
  QImage image(Width, Height, QImage::Format_RGB32);
  const Mapped& m = mapped();
  for (auto _ : state) {
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    p.setPen(QPen(QColor(0, 128, 128), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawLines(m.lines.data(), static_cast<int>(m.lines.size()));
    plainBoxes(p, m);
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

// Plain QPainter, one drawLine call per segment.
void BM_PlainPerLine(benchmark::State& state) {
  QImage image(Width, Height, QImage::Format_RGB32);
  const Mapped& m = mapped();
  for (auto _ : state) {
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    p.setPen(QPen(QColor(0, 128, 128), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    for (const QLine& l : m.lines)
      p.drawLine(l);
    plainBoxes(p, m);
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

// Several short repetitions of each, interleaved; the fastest of each counts, as the least
// disturbed by other work on the machine.
BENCHMARK(BM_PlanRedraw)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);
BENCHMARK(BM_PlainBatched)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);
BENCHMARK(BM_PlainPerLine)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);

// Console output as usual, and the times kept for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  // Per iteration, ms, the fastest repetition. Real time is what a user waits; CPU time is
  // what the drawing costs when other work shares the machine.
  std::map<std::string, std::pair<double, double>> times;
  void ReportRuns(const std::vector<Run>& reports) override {
    for (const Run& r : reports) {
      if (r.run_type != Run::RT_Iteration)
        continue;
      auto [it, inserted] = times.try_emplace(r.run_name.function_name, r.GetAdjustedRealTime(),
                                         r.GetAdjustedCPUTime());
      if (!inserted) {
        it->second.first = std::min(it->second.first, r.GetAdjustedRealTime());
        it->second.second = std::min(it->second.second, r.GetAdjustedCPUTime());
      }
    }
    ConsoleReporter::ReportRuns(reports);
  }
};

} // namespace

} // namespace madorin

using namespace madorin;

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv); // fonts and painters want one; nothing is shown
  (void)plan();
  (void)mapped();
  // Repetitions of the three in random order, so that other work on the machine falls on all
  // of them alike.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ours = reporter.times.find("BM_PlanRedraw");
  std::pair<double, double> plain{0, 0};
  for (const char* name : {"BM_PlainBatched", "BM_PlainPerLine"})
    if (auto it = reporter.times.find(name); it != reporter.times.end()) {
      plain.first = plain.first == 0 ? it->second.first : std::min(plain.first, it->second.first);
      plain.second =
          plain.second == 0 ? it->second.second : std::min(plain.second, it->second.second);
    }
  if (ours == reporter.times.end() || plain.first == 0)
    return 0; // filtered: no ratio to tell
  const double realRatio = ours->second.first / plain.first;
  const double cpuRatio = ours->second.second / plain.second;
  std::printf("plan redraw: real %.1f ms, cpu %.1f ms; fastest plain QPainter: real %.1f ms, "
              "cpu %.1f ms\n",
              ours->second.first, ours->second.second, plain.first, plain.second);
  std::printf("ratio: real %.2f x, cpu %.2f x (target <= 1.3 x) %s\n", realRatio, cpuRatio,
              cpuRatio <= 1.3 ? "met" : "MISSED");
  return cpuRatio <= 1.3 ? 0 : 1;
}
