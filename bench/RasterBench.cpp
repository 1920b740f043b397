// The plan's items of a generated 10 MB drawing (or the file MADORIN_BENCH_FILE names) drawn into a 1000 x 800 bitmap, by the canvas
// (QPainter, as today) and by the pixel rasteriser (spans; slanted lines still through the
// canvas), at the whole view and zoomed to show about a tenth. Both sides draw the same items
// in device pixels, found once before timing: what is measured is the drawing alone. A third
// variant leaves the slanted lines out, the most a span rule for them could give.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include "Canvas.h"
#include "Drawing.h"
#include "Generator.h"
#include "PixelRaster.h"
#include "PlanDraw.h"
#include "PlanMath.h"

namespace madorin {

namespace {

constexpr int Width = 1000;
constexpr int Height = 800;

struct DeviceItem {
  std::int32_t x1, y1, x2, y2;
  ColorCode color;
  bool isRect;
};

// The items that can touch the bitmap, in drawing order.
struct Scene {
  std::vector<DeviceItem> items;
  std::size_t lines = 0, slanted = 0, rects = 0;
};

Scene sceneOf(const Drawing& drawing, const ViewState& view) {
  Scene scene;
  const std::int32_t floor2X = addOffsets(view.panX, view.shiftX);
  const std::int32_t floor2Y = addOffsets(view.panY, view.shiftY);
  const auto add = [&](const auto& list, std::int32_t dx, std::int32_t dy, bool isRect) {
    for (const auto& r : list) {
      DeviceItem it{planCoord(dx, r.X1, view.zoom), planCoord(dy, r.Y1, view.zoom),
                    planCoord(dx, r.X2, view.zoom), planCoord(dy, r.Y2, view.zoom),
                    isRect ? r.Color : PlanLineColor, isRect};
      // The pen reaches one pixel past each end; nothing further out can show.
      if (std::max(it.x1, it.x2) < -1 || std::min(it.x1, it.x2) > Width ||
          std::max(it.y1, it.y2) < -1 || std::min(it.y1, it.y2) > Height)
        continue;
      scene.items.push_back(it);
      if (isRect)
        ++scene.rects;
      else if (++scene.lines; !madorin::PixelRaster::drawsLine(it.x1, it.y1, it.x2, it.y2))
        ++scene.slanted;
    }
  };
  add(drawing.Lines1F, view.panX, view.panY, false);
  add(drawing.Lines2F, floor2X, floor2Y, false);
  add(drawing.Rects1F, view.panX, view.panY, true);
  add(drawing.Rects2F, floor2X, floor2Y, true);
  return scene;
}

struct Setup {
  Drawing drawing;
  Scene whole; // the whole drawing fitted into view
  Scene tenth; // about a tenth of its area
};

const Setup& setup() {
  static const Setup s = [] {
    Setup out;
    // Our generator draws walls along the axes only; the shared gen.py drawings have about
    // 30 % slanted lines.
    const char* given = std::getenv("MADORIN_BENCH_FILE");
    const std::string file = given ? given : "/tmp/madorin-bench-raster-10mb.mzd";
    if (!given)
      generateDrawing(file, 10'000'000);
    const LoadResult result = out.drawing.load(file);
    if (!given)
      std::remove(file.c_str());
    if (!result.ok())
      std::fprintf(stderr, "load failed: %s%s\n", result.refusal.c_str(), result.error.c_str());
    // The views of the navigation benchmark.
    double maxX = 1, maxY = 1;
    for (const auto* list : {&out.drawing.Lines1F, &out.drawing.Lines2F})
      for (const Line& l : *list)
        maxX = std::max({maxX, double(l.X1), double(l.X2)}),
        maxY = std::max({maxY, double(l.Y1), double(l.Y2)});
    ViewState fitted;
    fitted.zoom = std::min(Width / maxX, (Height - 150) / maxY);
    ViewState tenth = fitted;
    tenth.zoom *= std::sqrt(10.0);
    tenth.panX = -static_cast<int>(maxX * tenth.zoom / 3);
    tenth.panY = -static_cast<int>(maxY * tenth.zoom / 3);
    out.whole = sceneOf(out.drawing, fitted);
    out.tenth = sceneOf(out.drawing, tenth);
    for (const auto& [name, scene] : {std::pair{"whole", &out.whole}, {"tenth", &out.tenth}})
      std::printf("%s view: %zu lines (%zu slanted), %zu rectangles\n", name,
                  scene->lines, scene->slanted, scene->rects);
    return out;
  }();
  return s;
}

void penFor(Canvas& canvas, const DeviceItem& it) {
  canvas.pen.Color = it.color;
  canvas.pen.width = PlanPenWidth;
}

// Today: every item through the canvas.
void drawByCanvas(QImage& image, const Scene& scene) {
  Canvas canvas(image);
  canvas.brush.Color = clWhite;
  canvas.fillRect({0, 0, Width, Height});
  for (const DeviceItem& it : scene.items) {
    penFor(canvas, it);
    if (it.isRect) {
      canvas.rectangle(it.x1, it.y1, it.x2, it.y2);
    } else {
      canvas.moveTo(it.x1, it.y1);
      canvas.lineTo(it.x2, it.y2);
    }
  }
}

// Spans where they are exact; slanted lines through the canvas unless left out. Every line
// has one colour and the rectangles follow all lines, so the canvas's batch of slanted lines
// only has to be drawn before the first rectangle.
void drawBySpans(QImage& image, const Scene& scene, bool slantedToo) {
  madorin::PixelRaster raster(reinterpret_cast<std::uint32_t*>(image.bits()), image.width(),
                              image.height(), image.bytesPerLine());
  Canvas canvas(image);
  const std::uint32_t white = madorin::pixelOfColor(clWhite);
  const std::uint32_t teal = madorin::pixelOfColor(PlanLineColor);
  raster.fill(white);
  bool linesDone = false;
  for (const DeviceItem& it : scene.items) {
    if (it.isRect) {
      if (!linesDone) {
        canvas.release();
        linesDone = true;
      }
      raster.drawRectangle(it.x1, it.y1, it.x2, it.y2, madorin::pixelOfColor(it.color), white);
    } else if (!raster.drawLine(it.x1, it.y1, it.x2, it.y2, teal) && slantedToo) {
      penFor(canvas, it);
      canvas.moveTo(it.x1, it.y1);
      canvas.lineTo(it.x2, it.y2);
    }
  }
  canvas.release();
}

template <class Draw> void run(benchmark::State& state, const Scene& scene, Draw draw) {
  QImage image(Width, Height, QImage::Format_RGB32);
  for (auto _ : state) {
    draw(image, scene);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["items"] = static_cast<double>(scene.items.size());
}

void BM_WholeCanvas(benchmark::State& s) { run(s, setup().whole, drawByCanvas); }
void BM_WholeSpans(benchmark::State& s) {
  run(s, setup().whole, [](QImage& i, const Scene& sc) { drawBySpans(i, sc, true); });
}
void BM_WholeSpansNoSlanted(benchmark::State& s) {
  run(s, setup().whole, [](QImage& i, const Scene& sc) { drawBySpans(i, sc, false); });
}
void BM_TenthCanvas(benchmark::State& s) { run(s, setup().tenth, drawByCanvas); }
void BM_TenthSpans(benchmark::State& s) {
  run(s, setup().tenth, [](QImage& i, const Scene& sc) { drawBySpans(i, sc, true); });
}
void BM_TenthSpansNoSlanted(benchmark::State& s) {
  run(s, setup().tenth, [](QImage& i, const Scene& sc) { drawBySpans(i, sc, false); });
}

BENCHMARK(BM_WholeCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSpans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSpansNoSlanted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenthCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenthSpans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenthSpansNoSlanted)->Unit(benchmark::kMillisecond);

// A benchmark of two different pictures would measure nothing: say so before timing.
bool samePictures(const Scene& scene) {
  QImage canvas(Width, Height, QImage::Format_RGB32), spans(Width, Height, QImage::Format_RGB32);
  drawByCanvas(canvas, scene);
  drawBySpans(spans, scene, true);
  return canvas == spans;
}

} // namespace

} // namespace madorin

using namespace madorin;

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv); // painters want one; nothing is shown
  if (!samePictures(setup().whole) || !samePictures(setup().tenth)) {
    std::fprintf(stderr, "the spans picture differs from the canvas's\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
