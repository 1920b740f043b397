#include "PagePicture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace madorin {

namespace {

// Rounding half up, as the page's script rounds: floor(v + 0.5) would round some values near
// a half the wrong way once the sum is rounded to a double.
double roundHalfUp(double v) {
  const double down = std::floor(v);
  return v - down >= 0.5 ? down + 1 : down;
}

} // namespace

PagePicture::PagePicture(std::uint32_t* pixels, int width, int height, int pen)
    : m_pixels(pixels), m_raster(pixels, width, height, std::ptrdiff_t{width} * 4), m_pen(pen) {
  if (pen < 1)
    throw std::invalid_argument("PagePicture: a pen under 1 pixel");
}

void PagePicture::line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                       std::uint32_t pixel, int penScale) {
  const int pen = m_pen * penScale;
  if (x1 != x2 && y1 != y2) {
    slanted(x1, y1, x2, y2, pixel, pen);
    return;
  }
  // For the 2-px pen these are PixelRaster's drawLine pixels: [min - 1, max + 1) both ways.
  const std::int64_t lo = pen / 2;
  fill(std::int64_t{std::min(x1, x2)} - lo, std::int64_t{std::min(y1, y2)} - lo,
       std::int64_t{std::max(x1, x2)} - lo + pen, std::int64_t{std::max(y1, y2)} - lo + pen,
       pixel);
}

void PagePicture::rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                            std::uint32_t pixel) {
  const auto [left32, right32] = std::minmax(x1, x2);
  const auto [top32, bottom32] = std::minmax(y1, y2);
  if (left32 == right32 || top32 == bottom32) {
    line(left32, top32, right32, bottom32, pixel);
    return;
  }
  // For the 2-px pen PixelRaster's drawRectangle: the inside, then the outline over it.
  const std::int64_t lo = m_pen / 2, pen = m_pen;
  const std::int64_t left = left32 - lo, right = right32 - lo, top = top32 - lo,
                     bottom = bottom32 - lo;
  fill(left + pen, top + pen, right, bottom, rgbaWhite);
  fill(left, top, right + pen, top + pen, pixel);
  fill(left, bottom, right + pen, bottom + pen, pixel);
  fill(left, top + pen, left + pen, bottom, pixel);
  fill(right, top + pen, right + pen, bottom, pixel);
}

void PagePicture::fill(std::int64_t left, std::int64_t top, std::int64_t right,
                       std::int64_t bottom, std::uint32_t pixel) {
  const std::int64_t width = m_raster.width();
  left = std::max<std::int64_t>(left, 0);
  top = std::max<std::int64_t>(top, 0);
  right = std::min(right, width);
  bottom = std::min<std::int64_t>(bottom, m_raster.height());
  if (left >= right || top >= bottom)
    return;
  std::uint32_t* row = m_pixels + top * width + left;
  const std::int64_t rows = bottom - top, count = right - left;
  switch (count) {
  case 1:
    for (std::int64_t y = 0; y < rows; ++y, row += width)
      *row = pixel;
    break;
  case 2:
    for (std::int64_t y = 0; y < rows; ++y, row += width)
      putPair(row, pixel);
    break;
  default:
    for (std::int64_t y = 0; y < rows; ++y, row += width)
      std::fill(row, row + count, pixel);
  }
}

void PagePicture::slanted(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                          std::uint32_t pixel, int pen) {
  const std::int64_t width = m_raster.width(), height = m_raster.height();
  // Both ends within the pen's margin: the cut below would keep the whole segment (t0 = 0 and
  // t1 = 1 exactly, the ends whole numbers), so it is skipped, as it is for most lines.
  const auto near = [&](std::int64_t x, std::int64_t y) {
    return x >= -pen && x <= width + pen - 1 && y >= -pen && y <= height + pen - 1;
  };
  if (near(x1, y1) && near(x2, y2)) {
    walk(x1, y1, x2, y2, pixel, pen);
    return;
  }
  // The segment cut, as a parameter range, to the pixels plus a pen's margin; its cut ends
  // rounded to pixels. Doubles throughout, each step as the script that drew the page before
  // took it, so that the same pixels come out.
  const double xa = x1, ya = y1;
  const double dx = double(x2) - xa, dy = double(y2) - ya;
  const double edges[4][2] = {{-dx, xa + pen},
                              {dx, double(width) + pen - 1 - xa},
                              {-dy, ya + pen},
                              {dy, double(height) + pen - 1 - ya}};
  double t0 = 0, t1 = 1;
  for (const auto& [p, q] : edges) {
    if (p == 0) {
      if (q < 0)
        return;
      continue;
    }
    const double r = q / p;
    if (p < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
    if (t0 > t1)
      return;
  }
  walk(static_cast<std::int64_t>(roundHalfUp(xa + t0 * dx)),
       static_cast<std::int64_t>(roundHalfUp(ya + t0 * dy)),
       static_cast<std::int64_t>(roundHalfUp(xa + t1 * dx)),
       static_cast<std::int64_t>(roundHalfUp(ya + t1 * dy)), pixel, pen);
}

void PagePicture::walk(std::int64_t x, std::int64_t y, std::int64_t xe, std::int64_t ye,
                       std::uint32_t pixel, int pen) {
  const std::int64_t sx = xe > x ? 1 : -1, sy = ye > y ? 1 : -1;
  const std::int64_t ax = xe > x ? xe - x : x - xe, ay = ye > y ? ye - y : y - ye;
  std::int64_t err = ax - ay;
  // The walk stays in the box of its ends: when the pen's squares at both ends lie inside,
  // all do, and the 2-px pen is two stores a step.
  const std::int64_t width = m_raster.width(), lo = pen / 2;
  const auto inside = [&](std::int64_t px, std::int64_t py) {
    return px - lo >= 0 && px - lo + pen <= width && py - lo >= 0 &&
           py - lo + pen <= m_raster.height();
  };
  // One step of the walk; movedX and movedY carry along what follows the point.
  const auto advance = [&](auto&& movedX, auto&& movedY) {
    const std::int64_t e2 = 2 * err;
    if (e2 > -ay) {
      err -= ay;
      x += sx;
      movedX();
    }
    if (e2 < ax) {
      err += ax;
      y += sy;
      movedY();
    }
  };
  if (pen == 2 && inside(x, y) && inside(xe, ye)) {
    std::uint32_t* at = m_pixels + (y - 1) * width + (x - 1);
    const std::ptrdiff_t stepX = sx, stepY = sy * width;
    for (;;) {
      putPair(at, pixel);
      putPair(at + width, pixel);
      if (x == xe && y == ye)
        return;
      advance([&] { at += stepX; }, [&] { at += stepY; });
    }
  }
  for (;;) {
    dab(x, y, pixel, pen);
    if (x == xe && y == ye)
      return;
    advance([] {}, [] {});
  }
}

} // namespace madorin
