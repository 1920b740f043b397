// The rasteriser against today's canvas: random drawings, views and bitmap sizes, every pixel
// compared with what QPainter draws. Slanted lines go through the canvas on both sides, as the
// renderer will send them, so mixed drawings keep their order.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>

#include "Canvas.h"
#include "Drawing.h"
#include "PixelRaster.h"
#include "PlanDraw.h"
#include "PlanMath.h"

using namespace madorin;

namespace {

using madorin::PixelRaster;
using madorin::pixelOfColor;

constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::uint32_t Padding = 0xDEADBEEF; // words past each row's end, never drawn on

// One item in device pixels, as the canvas is asked to draw it.
struct Item {
  bool isRect = false;
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  ColorCode pen = PlanLineColor;
  std::optional<ColorCode> brush; // rectangles: none is a clear brush
};

std::string describe(const std::vector<Item>& items) {
  std::ostringstream out;
  for (const Item& it : items) {
    out << (it.isRect ? "  rect " : "  line ") << it.x1 << ',' << it.y1 << " - " << it.x2 << ','
        << it.y2 << " pen " << std::hex << it.pen;
    if (it.isRect)
      out << " brush " << (it.brush ? std::to_string(*it.brush) : std::string("clear"));
    out << std::dec << '\n';
  }
  return out.str();
}

// Rows of Width words followed by a few words of padding, so that strides other than the
// width are tried and a write past a row shows.
struct PaddedImage {
  PaddedImage(int width, int height, int padWords)
      : stride(width + padWords),
        words(static_cast<std::size_t>(stride) * std::max(height, 1), Padding),
        image(reinterpret_cast<uchar*>(words.data()), std::max(width, 1), std::max(height, 1),
              static_cast<qsizetype>(stride) * 4, QImage::Format_RGB32),
        raster(words.data(), width, height, static_cast<std::ptrdiff_t>(stride) * 4) {}
  int stride;
  std::vector<std::uint32_t> words;
  QImage image; // the same words, for the canvas that draws the slanted lines
  PixelRaster raster;
};

// Draws Items in order: what the rasteriser takes by spans, the rest through a canvas on
// the same pixels. Returns how many went to the canvas.
int drawBySpans(PaddedImage& target, const std::vector<Item>& items) {
  const bool hasPixels = target.raster.width() > 0 && target.raster.height() > 0;
  Canvas fallback(target.image);
  int fallbacks = 0;
  target.raster.fill(pixelOfColor(clWhite));
  for (const Item& it : items) {
    if (it.isRect) {
      fallback.release(); // its batched lines come first
      target.raster.drawRectangle(it.x1, it.y1, it.x2, it.y2, pixelOfColor(it.pen),
                                  it.brush ? std::optional(pixelOfColor(*it.brush)) : std::nullopt);
    } else if (PixelRaster::drawsLine(it.x1, it.y1, it.x2, it.y2)) {
      fallback.release();
      EXPECT_TRUE(target.raster.drawLine(it.x1, it.y1, it.x2, it.y2, pixelOfColor(it.pen)));
    } else {
      EXPECT_FALSE(target.raster.drawLine(it.x1, it.y1, it.x2, it.y2, 0)); // draws nothing
      ++fallbacks;
      if (hasPixels) {
        fallback.pen.Color = it.pen;
        fallback.pen.width = PlanPenWidth;
        fallback.moveTo(it.x1, it.y1);
        fallback.lineTo(it.x2, it.y2);
      }
    }
  }
  fallback.release();
  return fallbacks;
}

// Today's picture: the canvas alone on its own bitmap, white first.
void drawByCanvas(Bitmap& bitmap, const std::vector<Item>& items) {
  bitmap.canvas().setPixelSpans(false); // QPainter alone, as before the spans
  clearBuffer(bitmap);
  Canvas& canvas = bitmap.canvas();
  for (const Item& it : items) {
    canvas.pen.Color = it.pen;
    canvas.pen.width = PlanPenWidth;
    if (it.isRect) {
      canvas.brush.style = it.brush ? BrushStyle::bsSolid : BrushStyle::bsClear;
      canvas.brush.Color = it.brush.value_or(clWhite);
      canvas.rectangle(it.x1, it.y1, it.x2, it.y2);
    } else {
      canvas.moveTo(it.x1, it.y1);
      canvas.lineTo(it.x2, it.y2);
    }
  }
}

// The first pixel where the two differ, or "" when every pixel and all padding agree.
std::string firstDifference(Bitmap& reference, const PaddedImage& candidate) {
  const int width = reference.width(), height = reference.height();
  if (width > 0 && height > 0) {
    const QImage& image = reference.image();
    for (int y = 0; y < height; ++y) {
      const auto* expected = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
      const std::uint32_t* actual = candidate.words.data() + std::size_t(y) * candidate.stride;
      for (int x = 0; x < width; ++x)
        if (expected[x] != actual[x]) {
          std::ostringstream out;
          out << "pixel " << x << ',' << y << ": QPainter " << std::hex << expected[x]
              << ", spans " << actual[x];
          return out.str();
        }
    }
  }
  for (int y = 0; y < std::max(height, 1); ++y)
    for (int x = width; x < candidate.stride; ++x)
      if (candidate.words[std::size_t(y) * candidate.stride + x] != Padding)
        return "padding written at " + std::to_string(x) + "," + std::to_string(y);
  return {};
}

bool anyDrawn(Bitmap& bitmap) {
  if (bitmap.width() == 0 || bitmap.height() == 0)
    return false;
  const QImage& image = bitmap.image();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != pixelOfColor(clWhite))
        return true;
  return false;
}

// Coordinates where rasterisers go wrong: the bitmap's edges, the engines' coordinate limits
// (32767 and the ends of the 32-bit range) and anywhere at all.
class Coordinates {
public:
  explicit Coordinates(std::uint32_t seed) : m_random(seed) {}
  std::mt19937& random() { return m_random; }
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
  std::int32_t any() {
    return std::uniform_int_distribution<std::int32_t>(Int32Min, Int32Max)(m_random);
  }
  std::int32_t along(int extent) {
    switch (below(10)) {
    case 0: return Int32Min + below(4);
    case 1: return Int32Max - below(4);
    case 2: return any();
    case 3: return (below(2) ? 1 : -1) * (32767 + below(9) - 4);
    case 4: return std::array{-2, -1, 0, 1, extent - 1, extent, extent + 1, extent + 2}[below(8)];
    default: return below(extent + 9) - 4;
    }
  }
  ColorCode colour() {
    static constexpr std::array<ColorCode, 4> plain{PlanLineColor, clBlack, 0x0000FF, 0x00FF00};
    // Now and then a flag in the top byte, which draws as the colour without it.
    return below(2) ? plain[below(4)] : static_cast<ColorCode>(m_random());
  }

private:
  std::mt19937 m_random;
};

// Cases per test; MADORIN_RASTER_CASES raises it for a long soak.
std::uint32_t caseCount(std::uint32_t usual) {
  const char* text = std::getenv("MADORIN_RASTER_CASES");
  const long asked = text ? std::strtol(text, nullptr, 10) : 0;
  return asked > 0 ? static_cast<std::uint32_t>(asked) : usual;
}

std::vector<Item> randomItems(Coordinates& c, int width, int height) {
  std::vector<Item> items(c.below(16) + 1);
  for (Item& it : items) {
    it.x1 = c.along(width);
    it.y1 = c.along(height);
    it.x2 = c.along(width);
    it.y2 = c.along(height);
    it.pen = c.colour();
    switch (c.below(7)) {
    case 0: it.y2 = it.y1; break;                  // horizontal
    case 1: it.x2 = it.x1; break;                  // vertical
    case 2: it.x2 = it.x1, it.y2 = it.y1; break;   // a point
    case 3: break;                                 // slanted, almost surely
    default:
      it.isRect = true;
      if (c.below(4) == 0) // thin and flat ones: the outline's sides meet or coincide
        it.x2 = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            std::int64_t{it.x1} + c.below(7) - 3, Int32Min, Int32Max));
      if (c.below(4) == 0)
        it.y2 = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            std::int64_t{it.y1} + c.below(7) - 3, Int32Min, Int32Max));
      if (c.below(3) != 0)
        it.brush = c.below(2) ? clWhite : c.colour();
    }
  }
  return items;
}

TEST(PixelRaster, DrawsTheCanvasPixelsOfRandomItems) {
  int fallbacks = 0, items = 0, drawn = 0;
  for (std::uint32_t seed = 1, last = caseCount(5000); seed <= last; ++seed) {
    Coordinates c(seed);
    // Mostly small bitmaps, so that edges are often met; now and then an empty one.
    const int width = c.below(10) == 0 ? c.below(3) : 1 + c.below(c.below(8) == 0 ? 300 : 40);
    const int height = c.below(10) == 0 ? c.below(3) : 1 + c.below(c.below(8) == 0 ? 300 : 40);
    const std::vector<Item> drawing = randomItems(c, width, height);
    Bitmap reference;
    reference.setSize(width, height);
    drawByCanvas(reference, drawing);
    PaddedImage candidate(width, height, c.below(3));
    fallbacks += drawBySpans(candidate, drawing);
    items += static_cast<int>(drawing.size());
    drawn += anyDrawn(reference);
    const std::string difference = firstDifference(reference, candidate);
    ASSERT_EQ(difference, "") << "seed " << seed << ", " << width << "x" << height << "\n"
                              << describe(drawing);
  }
  // The mixture really mixed: most items by spans, some through the canvas, and most
  // pictures not blank.
  EXPECT_GT(drawn, static_cast<int>(caseCount(5000) / 2));
  EXPECT_GT(fallbacks, items / 20);
  EXPECT_LT(fallbacks, items / 4);
}

// Named cases that random coordinates meet only now and then, each held against the canvas
// on a 10 x 8 bitmap.
TEST(PixelRaster, DrawsTheCanvasPixelsAtTheLimits) {
  constexpr std::int32_t min = Int32Min, max = Int32Max;
  struct Case {
    const char* name;
    bool isRect;
    std::int32_t x1, y1, x2, y2;
  };
  const Case cases[] = {
      //  name                                    rect   x1    y1    x2    y2
      {"point at the top-left corner",           false, 0,    0,    0,    0},
      {"point just outside the bottom right",    false, 11,   9,    11,   9},
      {"point where only its corner shows",      false, 10,   8,    10,   8},
      {"line along the top edge, outside",       false, 2,    -1,   7,    -1},
      {"line on row 0",                          false, 2,    0,    7,    0},
      {"line just below the bitmap",             false, 2,    9,    7,    9},
      {"line across the whole 32-bit range",     false, min,  4,    max,  4},
      {"column across the whole 32-bit range",   false, 5,    max,  5,    min},
      {"line from far left ending at 0",         false, min,  3,    0,    3},
      {"line from far left ending at -1",        false, min,  3,    -1,   3},
      {"line at the 32-bit ends, off the map",   false, max,  min,  max,  max},
      {"slanted across the 32-bit range",        false, min,  min,  max,  max},
      {"rectangle over the whole 32-bit range",  true,  min,  min,  max,  max},
      {"rectangle round the bitmap",             true,  -1,   -1,   10,   8},
      {"rectangle past 32767 on both sides",     true,  -40000, 2,  40000, 6},
      {"rectangle 1 wide",                       true,  3,    1,    4,    6},
      {"rectangle 2 wide",                       true,  3,    1,    5,    6},
      {"rectangle 3 wide",                       true,  3,    1,    6,    6},
      {"rectangle 3 high, corners swapped",      true,  8,    5,    1,    2},
      {"rectangle flat: a segment",              true,  1,    4,    8,    4},
      {"rectangle of one point",                 true,  4,    4,    4,    4},
      {"rectangle with its corner at the end",   true,  max,  max,  9,    7},
  };
  for (const Case& c : cases) {
    Item item{c.isRect, c.x1, c.y1, c.x2, c.y2, 0x0000FF, std::nullopt};
    if (item.isRect)
      item.brush = 0x00FF00; // not white, so that the inside shows
    Bitmap reference;
    reference.setSize(10, 8);
    drawByCanvas(reference, {item});
    PaddedImage candidate(10, 8, 1);
    drawBySpans(candidate, {item});
    EXPECT_EQ(firstDifference(reference, candidate), "") << c.name;
  }
}

// The renderer's whole road: drawing units, the view's truncated coordinates and the list
// order of both floors, against DrawPlan on the window's bitmap.
std::vector<Item> planItems(const Drawing& drawing, const ViewState& view) {
  std::vector<Item> items;
  const std::int32_t floor2X = addOffsets(view.panX, view.shiftX);
  const std::int32_t floor2Y = addOffsets(view.panY, view.shiftY);
  const auto add = [&](const auto& list, std::int32_t dx, std::int32_t dy, bool isRect) {
    for (const auto& record : list) {
      Item it;
      it.isRect = isRect;
      it.x1 = planCoord(dx, record.X1, view.zoom);
      it.y1 = planCoord(dy, record.Y1, view.zoom);
      it.x2 = planCoord(dx, record.X2, view.zoom);
      it.y2 = planCoord(dy, record.Y2, view.zoom);
      if (isRect) {
        it.pen = record.Color;
        it.brush = clWhite;
      }
      items.push_back(it);
    }
  };
  add(drawing.Lines1F, view.panX, view.panY, false);
  add(drawing.Lines2F, floor2X, floor2Y, false);
  add(drawing.Rects1F, view.panX, view.panY, true);
  add(drawing.Rects2F, floor2X, floor2Y, true);
  return items;
}

TEST(PixelRaster, DrawsThePlanOfRandomDrawingsAndViews) {
  int drawn = 0;
  for (std::uint32_t seed = 1, last = caseCount(1000); seed <= last; ++seed) {
    Coordinates c(seed * 7919);
    const int width = 1 + c.below(120), height = 1 + c.below(120);
    ViewState view;
    switch (c.below(6)) {
    case 0: view.zoom = zoomAfterSteps(c.below(60) - 30); break;
    case 1: view.zoom = -view.zoom; break;                          // turned half a turn
    case 2: view.zoom = 0; break;                                   // all on the offsets
    case 3: view.zoom = 1e6 * (1 + c.below(100)); break;            // clamped to 32 bits
    default: view.zoom = std::uniform_real_distribution<double>(0.001, 3)(c.random());
    }
    view.shiftX = c.along(width);
    view.shiftY = c.along(height);
    view.panX = c.below(3) == 0 ? c.along(width) : c.below(40) - 20;
    view.panY = c.below(3) == 0 ? c.along(height) : c.below(40) - 20;
    // Drawing units on the 91-unit grid of plans; most land on or near the bitmap at this
    // view, a few stray up to the 32-bit ends.
    const double reach = std::copysign(std::clamp(std::abs(view.zoom), 1e-3, 1e3), view.zoom);
    const auto unit = [&] {
      if (c.below(8) == 0)
        return c.any();
      const int units = static_cast<int>((c.below(width + height + 20) - 10) / reach);
      return c.below(2) ? units : units / 91 * 91;
    };
    const auto slantOrAxis = [&](Line& line) {
      line.X1 = unit(), line.Y1 = unit(), line.X2 = unit(), line.Y2 = unit();
      const int kind = c.below(10);
      if (kind < 4)
        line.Y2 = line.Y1;
      else if (kind < 8)
        line.X2 = line.X1;
    };
    Drawing drawing;
    for (auto* list : {&drawing.Lines1F, &drawing.Lines2F})
      for (int i = c.below(30); i > 0; --i)
        slantOrAxis(list->emplace_back());
    for (auto* list : {&drawing.Rects1F, &drawing.Rects2F})
      for (int i = c.below(8); i > 0; --i)
        list->push_back({unit(), unit(), unit(), unit(), c.colour()});

    Bitmap reference;
    reference.canvas().setPixelSpans(false);
    reference.setSize(width, height);
    clearBuffer(reference);
    drawPlan(reference.canvas(), drawing, view);
    PaddedImage candidate(width, height, 0);
    const std::vector<Item> items = planItems(drawing, view);
    drawBySpans(candidate, items);
    const std::string difference = firstDifference(reference, candidate);
    ASSERT_EQ(difference, "") << "seed " << seed << ", " << width << "x" << height << ", zoom "
                              << view.zoom << "\n" << describe(items);
    drawn += anyDrawn(reference);
  }
  EXPECT_GT(drawn, static_cast<int>(caseCount(1000) / 3));
}

TEST(PixelRaster, RefusesBuffersItCannotDrawOn) {
  std::vector<std::uint32_t> words(16);
  //  width height bytesPerLine pixels
  struct Case { int width, height; std::ptrdiff_t bytesPerLine; std::uint32_t* pixels; };
  for (const Case& bad : {Case{-1, 4, 16, words.data()},  Case{4, -1, 16, words.data()},
                          Case{4, 4, 12, words.data()},   Case{4, 4, 18, words.data()},
                          Case{4, 4, 16, nullptr}}) {
    EXPECT_THROW(PixelRaster(bad.pixels, bad.width, bad.height, bad.bytesPerLine),
                 std::invalid_argument)
        << bad.width << "x" << bad.height << " stride " << bad.bytesPerLine;
  }
  // Nothing to draw on is no error, and drawing there does nothing.
  PixelRaster empty(nullptr, 0, 5, 0);
  empty.fill(1);
  EXPECT_TRUE(empty.drawLine(Int32Min, 2, Int32Max, 2, 1));
  empty.drawRectangle(Int32Min, Int32Min, Int32Max, Int32Max, 1, 2);
}

TEST(PixelRaster, ColoursAreTheImageWords) {
  EXPECT_EQ(pixelOfColor(PlanLineColor), QColor(0, 128, 128).rgb());
  EXPECT_EQ(pixelOfColor(0x0000FF), qRgb(255, 0, 0));
  EXPECT_EQ(pixelOfColor(static_cast<ColorCode>(0x02FF0000)), qRgb(0, 0, 255));
}

} // namespace
