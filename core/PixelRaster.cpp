#include "PixelRaster.h"

#include <algorithm>
#include <stdexcept>

// Qt fills a pixel when its centre lies inside the stroked shape. A 2-px pen with square
// caps along an axis covers [min - 1, max + 1] on both axes, so the pixels are the columns
// and rows from min - 1 to max; a single point is stroked as a 2-px square about it, which
// is the same box. A rectangle's mitred outline covers [L - 1, R + 1] x [T - 1, B + 1] less
// the open inside (L + 1, R - 1) x (T + 1, B - 1); the brush fills [L, R) x [T, B] before it.
// The property test holds these rules against QPainter, near the 32-bit limits as well.

namespace madorin {

PixelRaster::PixelRaster(std::uint32_t* pixels, int width, int height,
                         std::ptrdiff_t bytesPerLine)
    : m_pixels(pixels), m_width(width), m_height(height), m_bytesPerLine(bytesPerLine),
      m_clipBottom(height) {
  if (width < 0 || height < 0)
    throw std::invalid_argument("PixelRaster: negative size");
  if (width > 0 && height > 0) {
    if (pixels == nullptr)
      throw std::invalid_argument("PixelRaster: no pixels");
    if (bytesPerLine % static_cast<std::ptrdiff_t>(sizeof(std::uint32_t)) != 0 ||
        bytesPerLine < static_cast<std::ptrdiff_t>(width) * 4)
      throw std::invalid_argument("PixelRaster: rows shorter than the width");
  }
}

bool PixelRaster::drawsLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return x1 == x2 || y1 == y2;
}

bool PixelRaster::drawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           std::uint32_t pixel) {
  if (!drawsLine(x1, y1, x2, y2))
    return false;
  // 64 bits: min - 1 and max + 1 step past the 32-bit range.
  fillBox(std::int64_t{std::min(x1, x2)} - 1, std::int64_t{std::min(y1, y2)} - 1,
          std::int64_t{std::max(x1, x2)} + 1, std::int64_t{std::max(y1, y2)} + 1, pixel);
  return true;
}

void PixelRaster::drawRectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                std::int32_t y2, std::uint32_t pen,
                                std::optional<std::uint32_t> brush) {
  const auto [left32, right32] = std::minmax(x1, x2);
  const auto [top32, bottom32] = std::minmax(y1, y2);
  if (left32 == right32 || top32 == bottom32) {
    drawLine(left32, top32, right32, bottom32, pen);
    return;
  }
  const std::int64_t left = left32, right = right32, top = top32, bottom = bottom32;
  // The brush shows only inside the outline, so only there is it drawn.
  if (brush)
    fillBox(left + 1, top + 1, right - 1, bottom - 1, *brush);
  fillBox(left - 1, top - 1, right + 1, top + 1, pen);         // top edge with both corners
  fillBox(left - 1, bottom - 1, right + 1, bottom + 1, pen);   // bottom edge
  fillBox(left - 1, top + 1, left + 1, bottom - 1, pen);       // left edge between them
  fillBox(right - 1, top + 1, right + 1, bottom - 1, pen);     // right edge
}

void PixelRaster::fill(std::uint32_t pixel) { fillBox(0, 0, m_width, m_height, pixel); }

void PixelRaster::clipRows(int top, int bottom) {
  m_clipTop = std::clamp(top, 0, m_height);
  m_clipBottom = std::clamp(bottom, m_clipTop, m_height);
}

void PixelRaster::fillBox(std::int64_t left, std::int64_t top, std::int64_t right,
                          std::int64_t bottom, std::uint32_t pixel) {
  left = std::max<std::int64_t>(left, 0);
  top = std::max<std::int64_t>(top, m_clipTop);
  right = std::min<std::int64_t>(right, m_width);
  bottom = std::min<std::int64_t>(bottom, m_clipBottom);
  if (left >= right || top >= bottom)
    return;
  auto* row = reinterpret_cast<unsigned char*>(m_pixels) + top * m_bytesPerLine;
  for (std::int64_t y = top; y < bottom; ++y, row += m_bytesPerLine)
    std::fill(reinterpret_cast<std::uint32_t*>(row) + left,
              reinterpret_cast<std::uint32_t*>(row) + right, pixel);
}

} // namespace madorin
