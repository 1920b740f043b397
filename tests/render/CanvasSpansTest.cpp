// The canvas that writes the plan's pens straight into its bitmap's pixels, held against the
// same canvas with every operation through QPainter: random operations in random order (pens
// it takes and pens it leaves to Qt, fills, copies, reads and resizes in between), random plan
// drawings and views through every road the program draws a bitmap by, and the image formats.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "Canvas.h"
#include "PlanCulling.h"
#include "PlanDraw.h"
#include "PlanImage.h"
#include "PlanMath.h"

using namespace madorin;

namespace {

constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();

// Cases per test; MADORIN_RASTER_CASES raises it for a long soak.
std::uint32_t caseCount(std::uint32_t usual) {
  const char* text = std::getenv("MADORIN_RASTER_CASES");
  const long asked = text ? std::strtol(text, nullptr, 10) : 0;
  return asked > 0 ? static_cast<std::uint32_t>(asked) : usual;
}

class Random {
public:
  explicit Random(std::uint32_t seed) : m_random(seed) {}
  std::mt19937& engine() { return m_random; }
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
  bool oneIn(int n) { return below(n) == 0; }
  // Where rasterisers go wrong: the bitmap's edges, 32767, the ends of the 32-bit range.
  std::int32_t along(int extent) {
    switch (below(10)) {
    case 0: return Int32Min + below(4);
    case 1: return Int32Max - below(4);
    case 2: return std::uniform_int_distribution<std::int32_t>(Int32Min, Int32Max)(m_random);
    case 3: return (below(2) ? 1 : -1) * (32767 + below(9) - 4);
    case 4: return std::array{-2, -1, 0, 1, extent - 1, extent, extent + 1, extent + 2}[below(8)];
    default: return below(extent + 9) - 4;
    }
  }
  ColorCode colour() {
    static constexpr std::array<ColorCode, 5> plain{PlanLineColor, clBlack, clWhite, 0x0000FF,
                                                 0x00FF00};
    // Now and then a flag in the top byte, which draws as the colour without it.
    return below(3) ? plain[below(5)] : static_cast<ColorCode>(m_random());
  }

private:
  std::mt19937 m_random;
};

// A random operation on a canvas, applied alike to both sides; what it was, for the message.
struct Step {
  std::string text;
};

// The pens the plan uses most of the time, and now and then one the spans must leave to Qt.
void randomPen(Random& r, Canvas& a, Canvas& b) {
  Pen pen;
  pen.Color = r.oneIn(3) ? PlanLineColor : r.colour();
  pen.width = r.below(4) ? 2 : std::array{0, 1, 3}[r.below(3)];
  pen.style = r.below(6) ? PenStyle::psSolid : PenStyle::psDash;
  pen.mode = r.below(8) ? PenMode::pmCopy : PenMode::pmXor;
  a.pen = b.pen = pen;
}

void randomBrush(Random& r, Canvas& a, Canvas& b) {
  Brush brush;
  brush.Color = r.below(2) ? clWhite : r.colour();
  brush.style = r.below(4) ? BrushStyle::bsSolid : BrushStyle::bsClear;
  a.brush = b.brush = brush;
}

// One operation on both canvases (of Width x Height), described.
std::string randomOperation(Random& r, Canvas& a, Canvas& b, int width, int height) {
  std::ostringstream out;
  const auto point = [&] { return std::pair{r.along(width), r.along(height)}; };
  const int kind = r.below(20);
  if (kind < 12) { // a line: along an axis, a point or slanted
    if (r.oneIn(3))
      randomPen(r, a, b);
    auto [x1, y1] = r.oneIn(3) ? std::pair{a.penPos().x, a.penPos().y} : point();
    auto [x2, y2] = point();
    if (kind < 5)
      y2 = y1;
    else if (kind < 10)
      x2 = x1;
    else if (kind == 10)
      x2 = x1, y2 = y1;
    a.moveTo(x1, y1), b.moveTo(x1, y1);
    a.lineTo(x2, y2), b.lineTo(x2, y2);
    out << "line " << x1 << ',' << y1 << " - " << x2 << ',' << y2;
  } else if (kind < 17) {
    if (r.oneIn(2))
      randomPen(r, a, b);
    if (r.oneIn(2))
      randomBrush(r, a, b);
    auto [x1, y1] = point();
    auto [x2, y2] = point();
    if (r.oneIn(4)) // thin and flat ones: the outline's sides meet or coincide
      x2 = static_cast<std::int32_t>(
          std::clamp<std::int64_t>(std::int64_t{x1} + r.below(7) - 3, Int32Min, Int32Max));
    a.rectangle(x1, y1, x2, y2), b.rectangle(x1, y1, x2, y2);
    out << "rectangle " << x1 << ',' << y1 << " - " << x2 << ',' << y2 << " brush "
        << (a.brush.style == BrushStyle::bsSolid ? "solid" : "clear");
  } else if (kind < 19) {
    randomBrush(r, a, b);
    const Rect rect{r.below(width + 4) - 2, r.below(height + 4) - 2, r.below(width + 4) - 2,
                     r.below(height + 4) - 2};
    a.fillRect(rect), b.fillRect(rect);
    out << "fill " << rect.left << ',' << rect.top << " - " << rect.right << ',' << rect.bottom;
  } else {
    Bitmap source;
    source.setSize(1 + r.below(6), 1 + r.below(6));
    source.canvas().brush.Color = r.colour();
    source.canvas().fillRect({0, 0, source.width(), source.height()});
    const int x = r.below(width + 4) - 3, y = r.below(height + 4) - 3;
    a.draw(x, y, source), b.draw(x, y, source);
    out << "copy of a bitmap at " << x << ',' << y;
  }
  out << " pen " << std::hex << a.pen.Color << std::dec << " width " << a.pen.width
      << (a.pen.style == PenStyle::psSolid ? "" : " dashed")
      << (a.pen.mode == PenMode::pmCopy ? "" : " xor");
  return out.str();
}

std::string firstDifference(const QImage& expected, const QImage& actual) {
  if (expected.size() != actual.size() || expected.format() != actual.format())
    return "images of different sizes or formats";
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      if (expected.pixel(x, y) != actual.pixel(x, y)) {
        std::ostringstream out;
        out << "pixel " << x << ',' << y << ": QPainter " << std::hex << expected.pixel(x, y)
            << ", spans " << actual.pixel(x, y);
        return out.str();
      }
  return {};
}

std::string history(const std::vector<std::string>& steps) {
  std::string text;
  for (const std::string& step : steps)
    text += "  " + step + "\n";
  return text;
}

TEST(CanvasSpans, RandomOperationsOnTheBitmapDrawWhatQPainterDraws) {
  int spansTaken = 0;
  for (std::uint32_t seed = 1, last = caseCount(3000); seed <= last; ++seed) {
    Random r(seed);
    int width = 1 + r.below(r.oneIn(8) ? 200 : 30);
    int height = 1 + r.below(r.oneIn(8) ? 200 : 30);
    Bitmap spans, painter;
    painter.canvas().setPixelSpans(false);
    spans.setSize(width, height), painter.setSize(width, height);
    clearBuffer(spans), clearBuffer(painter);
    std::vector<std::string> steps;
    QImage held; // a copy taken mid-way, which later drawing must leave alone
    QImage heldAsTaken;
    for (int i = 1 + r.below(40); i > 0; --i) {
      steps.push_back(randomOperation(r, spans.canvas(), painter.canvas(), width, height));
      const Pen& pen = spans.canvas().pen;
      spansTaken += steps.back().starts_with("line") && pen.width == 2 &&
                    pen.style == PenStyle::psSolid && pen.mode == PenMode::pmCopy;
      switch (r.below(25)) {
      case 0: // the window reads its bitmap between paints
        steps.emplace_back("read");
        ASSERT_EQ(firstDifference(painter.image(), spans.image()), "")
            << "seed " << seed << ", " << width << "x" << height << "\n" << history(steps);
        held = spans.image();
        heldAsTaken = held.copy();
        break;
      case 1:
        width = r.below(40), height = r.below(40);
        spans.setSize(width, height), painter.setSize(width, height);
        steps.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
        break;
      }
    }
    ASSERT_EQ(firstDifference(painter.image(), spans.image()), "")
        << "seed " << seed << ", " << width << "x" << height << "\n" << history(steps);
    ASSERT_EQ(held, heldAsTaken) << "a copy of the pixels changed after it was taken, seed "
                                 << seed << "\n" << history(steps);
  }
  EXPECT_GT(spansTaken, static_cast<int>(caseCount(3000))); // their pens really came up
}

// A canvas on the caller's image: the formats the spans write (RGB32, premultiplied ARGB32),
// rows longer than the width, and a format they must leave to Qt.
TEST(CanvasSpans, RandomOperationsOnImagesOfEachFormat) {
  const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied,
                                    QImage::Format_ARGB32, QImage::Format_RGB888};
  for (std::uint32_t seed = 1, last = caseCount(1200); seed <= last; ++seed) {
    Random r(seed * 31);
    const QImage::Format format = formats[seed % 4];
    const int width = 1 + r.below(40), height = 1 + r.below(40);
    const int stride = width + r.below(3); // words; the padding must stay as it is
    std::vector<std::uint32_t> words(static_cast<std::size_t>(stride) * height, 0xDEADBEEF);
    QImage spansImage = format == QImage::Format_RGB888 || r.oneIn(2)
                            ? QImage(width, height, format)
                            : QImage(reinterpret_cast<uchar*>(words.data()), width, height,
                                     static_cast<qsizetype>(stride) * 4, format);
    spansImage.fill(Qt::white);
    QImage painterImage = spansImage.copy();
    std::vector<std::string> steps;
    {
      Canvas spans(spansImage), painter(painterImage);
      painter.setPixelSpans(false);
      for (int i = 1 + r.below(30); i > 0; --i)
        steps.push_back(randomOperation(r, spans, painter, width, height));
    }
    ASSERT_EQ(firstDifference(painterImage, spansImage), "")
        << "seed " << seed << ", format " << format << ", " << width << "x" << height << "\n"
        << history(steps);
    if (spansImage.constBits() == reinterpret_cast<const uchar*>(words.data())) {
      for (int y = 0; y < height; ++y)
        for (int x = width; x < stride; ++x)
          ASSERT_EQ(words[std::size_t(y) * stride + x], 0xDEADBEEFu)
              << "padding written at " << x << ',' << y << ", seed " << seed;
    }
  }
}

// Drawing units on the 91-unit grid of plans; most land on or near the bitmap at the view,
// a few stray up to the 32-bit ends. About a third of the lines are slanted, as in the
// generated drawings.
Drawing randomDrawing(Random& r, const ViewState& view, int width, int height) {
  const double reach = std::copysign(std::clamp(std::abs(view.zoom), 1e-3, 1e3), view.zoom);
  const auto unit = [&] {
    if (r.oneIn(8))
      return std::uniform_int_distribution<std::int32_t>(Int32Min, Int32Max)(r.engine());
    const int units = static_cast<int>((r.below(width + height + 20) - 10) / reach);
    return r.below(2) ? units : units / 91 * 91;
  };
  Drawing drawing;
  for (auto* list : {&drawing.Lines1F, &drawing.Lines2F})
    for (int i = r.below(60); i > 0; --i) {
      Line& line = list->emplace_back();
      line.X1 = unit(), line.Y1 = unit(), line.X2 = unit(), line.Y2 = unit();
      const int kind = r.below(10);
      if (kind < 3)
        line.Y2 = line.Y1;
      else if (kind < 6)
        line.X2 = line.X1;
      else if (kind == 6)
        line.X2 = line.X1, line.Y2 = line.Y1;
    }
  for (auto* list : {&drawing.Rects1F, &drawing.Rects2F})
    for (int i = r.below(10); i > 0; --i)
      list->push_back({unit(), unit(), unit(), unit(), r.colour()});
  return drawing;
}

ViewState randomView(Random& r, int width, int height) {
  ViewState view;
  switch (r.below(6)) {
  case 0: view.zoom = zoomAfterSteps(r.below(60) - 30); break;
  case 1: view.zoom = -view.zoom; break;                          // turned half a turn
  case 2: view.zoom = 0; break;                                   // all on the offsets
  case 3: view.zoom = 1e6 * (1 + r.below(100)); break;            // clamped to 32 bits
  default: view.zoom = std::uniform_real_distribution<double>(0.001, 3)(r.engine());
  }
  view.shiftX = r.along(width);
  view.shiftY = r.along(height);
  view.panX = r.oneIn(3) ? r.along(width) : r.below(40) - 20;
  view.panY = r.oneIn(3) ? r.along(height) : r.below(40) - 20;
  return view;
}

// Every road to a bitmap of the plan: the window's redraw (culled by the R-trees), the
// --render PNG and thumbnails (culled by bounds), and the whole plan, against the whole plan
// drawn through QPainter.
TEST(CanvasSpans, PlansOfRandomDrawingsAndViewsAreTheQPainterPictures) {
  int drawn = 0;
  for (std::uint32_t seed = 1, last = caseCount(800); seed <= last; ++seed) {
    Random r(seed * 7919);
    const int width = 1 + r.below(150), height = 1 + r.below(150);
    const ViewState view = randomView(r, width, height);
    const Drawing drawing = randomDrawing(r, view, width, height);

    Bitmap reference;
    reference.canvas().setPixelSpans(false);
    reference.setSize(width, height);
    clearBuffer(reference);
    drawPlan(reference.canvas(), drawing, view);
    const QImage expected = reference.image();
    QImage blank(width, height, QImage::Format_RGB32);
    blank.fill(Qt::white);
    drawn += expected != blank;

    const PlanIndex index(drawing);
    Bitmap window, whole;
    window.setSize(width, height), whole.setSize(width, height);
    clearBuffer(window), clearBuffer(whole);
    drawVisiblePlan(window.canvas(), drawing, view, width, height, &index);
    drawPlan(whole.canvas(), drawing, view);
    const std::string where = "seed " + std::to_string(seed) + ", " + std::to_string(width) +
                              "x" + std::to_string(height);
    ASSERT_EQ(firstDifference(expected, window.image()), "") << "window, " << where;
    ASSERT_EQ(firstDifference(expected, renderPlanImage(drawing, view, width, height)), "")
        << "file, " << where;
    ASSERT_EQ(firstDifference(expected, whole.image()), "") << "whole plan, " << where;
  }
  EXPECT_GT(drawn, static_cast<int>(caseCount(800) / 3)); // most pictures were not blank
}

} // namespace
