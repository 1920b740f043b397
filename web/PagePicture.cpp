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
  if (pen == 2 && m_raster.drawLine(x1, y1, x2, y2, pixel))
    return;
  if (x1 != x2 && y1 != y2) {
    slanted(x1, y1, x2, y2, pixel, pen);
    return;
  }
  const std::int64_t lo = pen / 2;
  m_raster.fillRect(std::int64_t{std::min(x1, x2)} - lo, std::int64_t{std::min(y1, y2)} - lo,
                    std::int64_t{std::max(x1, x2)} - lo + pen,
                    std::int64_t{std::max(y1, y2)} - lo + pen, pixel);
}

void PagePicture::rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                            std::uint32_t pixel) {
  if (m_pen == 2) {
    m_raster.drawRectangle(x1, y1, x2, y2, pixel, rgbaWhite);
    return;
  }
  const auto [left32, right32] = std::minmax(x1, x2);
  const auto [top32, bottom32] = std::minmax(y1, y2);
  if (left32 == right32 || top32 == bottom32) {
    line(left32, top32, right32, bottom32, pixel);
    return;
  }
  const std::int64_t lo = m_pen / 2, pen = m_pen;
  const std::int64_t left = left32 - lo, right = right32 - lo, top = top32 - lo,
                     bottom = bottom32 - lo;
  m_raster.fillRect(left + pen, top + pen, right, bottom, rgbaWhite);
  m_raster.fillRect(left, top, right + pen, top + pen, pixel);
  m_raster.fillRect(left, bottom, right + pen, bottom + pen, pixel);
  m_raster.fillRect(left, top, left + pen, bottom + pen, pixel);
  m_raster.fillRect(right, top, right + pen, bottom + pen, pixel);
}

void PagePicture::slanted(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                          std::uint32_t pixel, int pen) {
  // The segment cut, as a parameter range, to the pixels plus a pen's margin; its cut ends
  // rounded to pixels. Doubles throughout, each step as the script that drew the page before
  // took it, so that the same pixels come out.
  const double xa = x1, ya = y1;
  const double dx = double(x2) - xa, dy = double(y2) - ya;
  const double width = m_raster.width(), height = m_raster.height();
  const double edges[4][2] = {{-dx, xa + pen},
                              {dx, width + pen - 1 - xa},
                              {-dy, ya + pen},
                              {dy, height + pen - 1 - ya}};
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
  auto x = static_cast<std::int64_t>(roundHalfUp(xa + t0 * dx));
  auto y = static_cast<std::int64_t>(roundHalfUp(ya + t0 * dy));
  const auto xe = static_cast<std::int64_t>(roundHalfUp(xa + t1 * dx));
  const auto ye = static_cast<std::int64_t>(roundHalfUp(ya + t1 * dy));
  const std::int64_t sx = xe > x ? 1 : -1, sy = ye > y ? 1 : -1;
  const std::int64_t ax = xe > x ? xe - x : x - xe, ay = ye > y ? ye - y : y - ye;
  std::int64_t err = ax - ay;
  for (;;) {
    dab(x, y, pixel, pen);
    if (x == xe && y == ye)
      break;
    const std::int64_t e2 = 2 * err;
    if (e2 > -ay) {
      err -= ay;
      x += sx;
    }
    if (e2 < ax) {
      err += ax;
      y += sy;
    }
  }
}

} // namespace madorin
