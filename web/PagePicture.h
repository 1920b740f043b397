#pragma once
// The page's picture of the plan: device-pixel items drawn with square pens into 32-bit RGBA
// words (the bytes of an ImageData), by the desktop's own pixel rules. Plain C++: the page
// links it as WebAssembly, the tests natively.
#include <cstdint>

#include "PixelRaster.h"

namespace madorin {

// A drawing colour (0x00BBGGRR) as the little-endian word of opaque RGBA bytes.
constexpr std::uint32_t rgbaOfColor(std::int32_t color) {
  return 0xFF000000u | (static_cast<std::uint32_t>(color) & 0xFFFFFFu);
}

constexpr std::uint32_t rgbaWhite = 0xFFFFFFFFu;

// Draws on width x height pixels it does not own, rows packed, with a square-capped pen of
// `pen` device pixels (2 at a device pixel ratio of 1): about a point it covers pen / 2
// pixels before it and the rest from it on, along each axis.
class PagePicture {
public:
  // Throws std::invalid_argument for a negative size, no pixels or a pen under 1.
  PagePicture(std::uint32_t* pixels, int width, int height, int pen);

  void clear() { m_raster.fill(rgbaWhite); }

  // A line with the plan's pen, or penScale times as wide (floor 2 over floor 1's lines).
  // A slanted one steps from pixel to pixel, a pen's dab at each, over the part that can
  // show only: far ends cost nothing.
  void line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
            std::uint32_t pixel, int penScale = 1);
  // A rectangle's outline with the pen over a white inside; a flat one is its line.
  void rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                 std::uint32_t pixel);

private:
  void slanted(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               std::uint32_t pixel, int pen);
  // One pen's square about a point of a slanted line: such lines step through most pixels
  // one by one, so a square wholly inside is written straight.
  void dab(std::int64_t x, std::int64_t y, std::uint32_t pixel, int pen) {
    const std::int64_t left = x - pen / 2, top = y - pen / 2;
    if (left < 0 || top < 0 || left + pen > m_raster.width() || top + pen > m_raster.height()) {
      m_raster.fillRect(left, top, left + pen, top + pen, pixel);
      return;
    }
    std::uint32_t* row = m_pixels + top * m_raster.width() + left;
    for (int j = 0; j < pen; ++j, row += m_raster.width())
      for (int i = 0; i < pen; ++i)
        row[i] = pixel;
  }

  std::uint32_t* m_pixels;
  PixelRaster m_raster;
  int m_pen;
};

} // namespace madorin
