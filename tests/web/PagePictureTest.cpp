// The page's picture and placing arithmetic, natively: the quick placing equals the exact one,
// and pictures at the 32-bit limits are the pens' squares, cut off at the edges, with no
// overflow (the sanitizer builds run these too).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "PagePicture.h"
#include "PagePlace.h"
#include "PlanMath.h"
#include "SeededRandom.h"

using namespace madorin;

namespace madorin {
namespace {

constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

TEST(PagePlace, QuickEqualsTheExactCutForEveryKindOfScaleAndValue) {
  test::SeededRandom random(22);
  std::vector<double> scales = {0.3, 0.03, 0.05497287522603977, 1.0, 0.5, 200, 0.005, 1e-300,
                                1e10, -0.3, 0.0, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(), 0.1 * 3};
  for (int steps = -29; steps <= 40; steps += 3)
    scales.push_back(zoomAfterSteps(steps));
  for (int notches = -20; notches <= 20; ++notches)
    scales.push_back(0.3 * std::pow(1.25, notches));
  for (int i = 0; i < 20; ++i)
    scales.push_back(std::ldexp(double(random.below(std::uint64_t{1} << 53)), -53 - random.between(0, 12)));
  const std::int32_t origins[] = {0, 13, -250, 1 << 30, Max32 - 5, Min32 + 7};
  const std::int32_t shifts[] = {0, 150, -91, Max32, Min32};
  for (const double scale : scales) {
    for (int i = 0; i < 4000; ++i) {
      // Whole numbers of many sizes, multiples of ten (products near whole numbers) and the
      // limits.
      std::int32_t value;
      switch (i % 4) {
      case 0: value = random.between(-2000, 2000); break;
      case 1: value = 10 * random.between(-200000, 200000); break;
      case 2: value = static_cast<std::int32_t>(random()); break;
      default: value = i % 8 == 3 ? Max32 - random.between(0, 3) : Min32 + random.between(0, 3);
      }
      const std::int32_t origin = origins[i % std::size(origins)];
      const std::int32_t shift = shifts[(i / 7) % std::size(shifts)];
      ASSERT_EQ(placedCoordQuick(origin, shift, value, scale), placedCoord(origin, shift, value, scale))
          << "origin " << origin << " shift " << shift << " value " << value << " scale "
          << scale;
    }
  }
}

// The range's checks made once give every value what the exact cut gives, within the range or
// not: ranges small and wide, near the limits and beyond what the products allow, at scales of
// every kind.
TEST(PagePlace, AxisPlaceEqualsTheExactCutForEveryValueOfItsRange) {
  test::SeededRandom random(2223);
  const double scales[] = {0.3, 0.05497287522603977, 0.0599, 1.0, 0.1 * 3, 200, 1e-300, 1e10,
                           -0.3, 0.0, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(), 0.3 * std::pow(1.25, 7)};
  const std::int32_t origins[] = {0, 198, -250, 1 << 30, Max32 - 5, Min32 + 7, 2147483000};
  const std::int32_t shifts[] = {0, 150, -91, 1 << 29, Max32, Min32};
  int plainRanges = 0;
  for (const double scale : scales)
    for (const std::int32_t origin : origins)
      for (const std::int32_t shift : shifts)
        for (int round = 0; round < 12; ++round) {
          std::int32_t low, high;
          switch (round % 4) {
          case 0: low = random.between(-3000, 0), high = random.between(0, 3000); break;
          case 1: low = random.between(-20000000, 0), high = random.between(0, 20000000); break;
          case 2: low = Min32 + random.between(0, 9), high = Max32 - random.between(0, 9); break;
          default: low = high = random.between(-5, 5) * 10;
          }
          const AxisPlace place(origin, shift, scale, low, high);
          const AxisPlace unranged(origin, shift, scale);
          for (int i = 0; i < 200; ++i) {
            // Mostly within the range, its ends among them; now and then anywhere.
            const std::int32_t value =
                i == 0 ? low : i == 1 ? high
                : i % 17 == 0 ? static_cast<std::int32_t>(random())
                : i % 3 == 0 ? static_cast<std::int32_t>(low + std::int64_t(random.below(std::uint64_t(std::int64_t{high} - low) + 1)))
                             : std::clamp(10 * random.between(-300, 300), low, high);
            const std::int32_t exact = placedCoord(origin, shift, value, scale);
            ASSERT_EQ(place(value), exact) << "origin " << origin << " shift " << shift << " value "
                                           << value << " in " << low << ".." << high << " scale " << scale;
            ASSERT_EQ(unranged(value), exact);
          }
          plainRanges += place.plain();
        }
  // The quick way is taken for the ranges of real plans, and not for all.
  EXPECT_GT(plainRanges, 300);
  EXPECT_LT(plainRanges, int(std::size(scales) * std::size(origins) * std::size(shifts) * 12));
}

struct Canvas {
  static constexpr int width = 40, height = 30;
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(width * height);
  std::uint32_t at(int x, int y) const { return pixels[y * width + x]; }
};

constexpr std::uint32_t ink = 0xFF102030u;

// Pixel (x, y) lies in the pen's square about some point of the segment along an axis.
bool underAxisPen(std::int64_t x, std::int64_t y, std::int64_t x1, std::int64_t y1,
                  std::int64_t x2, std::int64_t y2, int pen) {
  const std::int64_t lo = pen / 2;
  return x >= std::min(x1, x2) - lo && x < std::max(x1, x2) - lo + pen &&
         y >= std::min(y1, y2) - lo && y < std::max(y1, y2) - lo + pen;
}

TEST(PagePicture, LinesAndRectanglesAlongTheAxesAtTheLimitsAreThePensSquaresCutOff) {
  struct Box {
    std::int32_t x1, y1, x2, y2;
  };
  const Box boxes[] = {{Min32, 5, Max32, 5},     {7, Max32, 7, Min32},   {Min32, Min32, 3, 4},
                       {Max32, Max32, 20, 12},   {Min32, 10, 39, 10},    {-3, -3, 45, 35},
                       {10, 10, 10, 10},         {0, 0, 0, 0},           {Max32, Max32, Max32, Max32},
                       {Min32, Min32, Max32, Max32}, {-1, 29, 40, 29},   {12, 8, 13, 9}};
  for (const int pen : {1, 2, 3, 4}) {
    for (const Box& b : boxes) {
      for (const bool asRectangle : {false, true}) {
        Canvas c;
        PagePicture picture(c.pixels.data(), c.width, c.height, pen);
        picture.clear();
        const bool flat = b.x1 == b.x2 || b.y1 == b.y2;
        if (asRectangle)
          picture.rectangle(b.x1, b.y1, b.x2, b.y2, ink);
        else if (flat)
          picture.line(b.x1, b.y1, b.x2, b.y2, ink);
        else
          continue;
        for (int y = 0; y < c.height; ++y)
          for (int x = 0; x < c.width; ++x) {
            bool inked;
            if (!asRectangle || flat) {
              inked = underAxisPen(x, y, b.x1, b.y1, b.x2, b.y2, pen);
            } else { // the four sides
              inked = underAxisPen(x, y, b.x1, b.y1, b.x2, b.y1, pen) ||
                      underAxisPen(x, y, b.x1, b.y2, b.x2, b.y2, pen) ||
                      underAxisPen(x, y, b.x1, b.y1, b.x1, b.y2, pen) ||
                      underAxisPen(x, y, b.x2, b.y1, b.x2, b.y2, pen);
            }
            ASSERT_EQ(c.at(x, y), inked ? ink : rgbaWhite)
                << "pen " << pen << (asRectangle ? " rectangle " : " line ") << b.x1 << ","
                << b.y1 << " " << b.x2 << "," << b.y2 << " at " << x << "," << y;
          }
      }
    }
  }
}

// The pixels of a slanted line stepped through from end to end, a pen's square at each.
std::vector<bool> walked(std::int64_t x, std::int64_t y, std::int64_t xe, std::int64_t ye, int pen) {
  std::vector<bool> out(Canvas::width * Canvas::height);
  const std::int64_t sx = xe > x ? 1 : -1, sy = ye > y ? 1 : -1;
  const std::int64_t ax = std::abs(xe - x), ay = std::abs(ye - y);
  std::int64_t err = ax - ay;
  for (;;) {
    for (std::int64_t j = y - pen / 2; j < y - pen / 2 + pen; ++j)
      for (std::int64_t i = x - pen / 2; i < x - pen / 2 + pen; ++i)
        if (i >= 0 && i < Canvas::width && j >= 0 && j < Canvas::height)
          out[j * Canvas::width + i] = true;
    if (x == xe && y == ye)
      return out;
    const std::int64_t e2 = 2 * err;
    if (e2 > -ay) err -= ay, x += sx;
    if (e2 < ax) err += ax, y += sy;
  }
}

TEST(PagePicture, SlantedLinesStepFromPixelToPixelAndFarOnesCostNoMore) {
  struct Line {
    std::int32_t x1, y1, x2, y2;
  };
  // Within the picture and its pens' margin, a line is stepped through whole.
  const Line near[] = {{1, 1, 38, 27}, {38, 2, 3, 25}, {5, 28, 9, 0}, {0, 0, 39, 1}, {20, 15, 21, 16}};
  // The plan's pen at ratios 0.5 to 1.5, and the wider one of floor 2 over floor 1.
  const std::pair<int, int> pens[] = {{1, 1}, {2, 1}, {3, 1}, {2, 2}, {4, 2}};
  for (const auto& [pen, scale] : pens)
    for (const Line& l : near) {
      Canvas c;
      PagePicture picture(c.pixels.data(), c.width, c.height, pen);
      picture.clear();
      picture.line(l.x1, l.y1, l.x2, l.y2, ink, scale);
      const std::vector<bool> want = walked(l.x1, l.y1, l.x2, l.y2, pen * scale);
      for (int i = 0; i < c.width * c.height; ++i)
        ASSERT_EQ(c.pixels[i], want[i] ? ink : rgbaWhite)
            << "pen " << pen * scale << " line " << l.x1 << "," << l.y1 << " " << l.x2 << ","
            << l.y2 << " at " << i % c.width << "," << i / c.width;
    }
  // Across the whole 32-bit range: only the part over the picture is stepped through (a walk
  // of 2^32 steps would not end within the test's time), near the exact line.
  const Line far[] = {{Min32, Min32, Max32, Max32}, {Min32, Max32, Max32, Min32 + 3},
                      {Max32, -7, Min32, 40}, {-1000000007, 3, 1000000009, 25}, {Min32, 0, Max32, 1}};
  for (const int pen : {1, 2, 3})
    for (const Line& l : far) {
      Canvas c;
      PagePicture picture(c.pixels.data(), c.width, c.height, pen);
      picture.clear();
      picture.line(l.x1, l.y1, l.x2, l.y2, ink);
      const double dx = double(l.x2) - l.x1, dy = double(l.y2) - l.y1;
      int inked = 0;
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
          if (c.at(x, y) == rgbaWhite)
            continue;
          ++inked;
          const double distance = std::abs(dy * (x - double(l.x1)) - dx * (y - double(l.y1))) / std::hypot(dx, dy);
          EXPECT_LE(distance, pen + 1.5) << "pen " << pen << " far line, pixel " << x << "," << y;
        }
      const bool crosses = (l.x1 == Min32 && l.y1 == Min32) || l.y1 == -7 || l.y1 == 3;
      if (crosses) {
        EXPECT_GE(inked, 20) << "pen " << pen << " far line " << l.x1 << "," << l.y1;
      }
    }
}

// Many items on one picture, each over the ones before: random sizes and pens, lines along the
// axes and rectangles anywhere in the 32-bit range (columns one and two pixels wide among
// them), slanted lines whose ends lie within a pen of the picture, checked against a model
// picture painted pixel by pixel in the same order.
TEST(PagePicture, RandomItemsPaintedInOrderAreTheirPensSquaresPixelForPixel) {
  test::SeededRandom random(2222);
  for (int round = 0; round < 600; ++round) {
    const int width = random.between(1, 48), height = random.between(1, 36);
    const int pen = random.between(1, 4);
    std::vector<std::uint32_t> got(std::size_t(width) * height), want(got.size(), rgbaWhite);
    PagePicture picture(got.data(), width, height, pen);
    picture.clear();
    const auto paint = [&](auto&& colourAt) {
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          if (const auto c = colourAt(x, y))
            want[std::size_t(y) * width + x] = *c;
    };
    const auto anywhere = [&](int size) -> std::int32_t {
      switch (random.below(5)) {
      case 0: return static_cast<std::int32_t>(random());
      case 1: return random.below(2) ? Max32 - random.between(0, 2) : Min32 + random.between(0, 2);
      default: return random.between(-4, size + 4);
      }
    };
    for (int item = 0; item < 30; ++item) {
      const std::uint32_t ink = 0xFF000000u | static_cast<std::uint32_t>(random.below(1 << 24));
      const int kind = random.between(0, 3);
      if (kind == 3) { // slanted, ends near
        const int scale = random.between(1, 2), wide = pen * scale;
        std::int32_t x1, y1, x2, y2;
        do {
          x1 = random.between(-wide, width + wide - 1), y1 = random.between(-wide, height + wide - 1);
          x2 = random.between(-wide, width + wide - 1), y2 = random.between(-wide, height + wide - 1);
        } while (x1 == x2 || y1 == y2);
        picture.line(x1, y1, x2, y2, ink, scale);
        std::int64_t x = x1, y = y1;
        const std::int64_t sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
        const std::int64_t ax = std::abs(std::int64_t{x2} - x1), ay = std::abs(std::int64_t{y2} - y1);
        for (std::int64_t err = ax - ay;;) {
          paint([&](int px, int py) -> std::optional<std::uint32_t> {
            if (px >= x - wide / 2 && px < x - wide / 2 + wide && py >= y - wide / 2 &&
                py < y - wide / 2 + wide)
              return ink;
            return std::nullopt;
          });
          if (x == x2 && y == y2)
            break;
          const std::int64_t e2 = 2 * err;
          if (e2 > -ay) err -= ay, x += sx;
          if (e2 < ax) err += ax, y += sy;
        }
        continue;
      }
      std::int32_t x1 = anywhere(width), y1 = anywhere(height), x2 = anywhere(width),
                   y2 = anywhere(height);
      if (kind == 0) // down a column: often one or two pixels wide once cut
        x2 = x1;
      else if (kind == 1)
        y2 = y1;
      const bool flat = x1 == x2 || y1 == y2;
      if (kind == 2 && !flat) {
        picture.rectangle(x1, y1, x2, y2, ink);
        // The outline with the pen over its outer box, the rest of the box white.
        paint([&](int px, int py) -> std::optional<std::uint32_t> {
          if (underAxisPen(px, py, x1, y1, x2, y1, pen) || underAxisPen(px, py, x1, y2, x2, y2, pen) ||
              underAxisPen(px, py, x1, y1, x1, y2, pen) || underAxisPen(px, py, x2, y1, x2, y2, pen))
            return ink;
          if (underAxisPen(px, py, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                           std::max(y1, y2), pen))
            return rgbaWhite;
          return std::nullopt;
        });
        continue;
      }
      if (!flat)
        continue;
      if (kind == 2)
        picture.rectangle(x1, y1, x2, y2, ink);
      else
        picture.line(x1, y1, x2, y2, ink);
      paint([&](int px, int py) -> std::optional<std::uint32_t> {
        return underAxisPen(px, py, x1, y1, x2, y2, pen) ? std::optional(ink) : std::nullopt;
      });
    }
    for (std::size_t i = 0; i < got.size(); ++i)
      ASSERT_EQ(got[i], want[i]) << "round " << round << ", " << width << " x " << height
                                 << ", pen " << pen << ", pixel " << i % width << ","
                                 << i / width;
  }
}

} // namespace
} // namespace madorin
