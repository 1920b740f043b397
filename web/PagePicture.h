#pragma once
// The page's picture of the plan: device-pixel items drawn with square pens into 32-bit RGBA
// words (the bytes of an ImageData), by the desktop's own pixel rules. Plain C++: the page
// links it as WebAssembly, the tests natively.
#include <cstdint>
#include <cstring>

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
  // From (x, y) to (xe, ye) a pixel at a time, a pen's square at each.
  void walk(std::int64_t x, std::int64_t y, std::int64_t xe, std::int64_t ye,
            std::uint32_t pixel, int pen);
  // One pen's square about a point of a slanted line: such lines step through most pixels
  // one by one, so a square wholly inside is written straight.
  void dab(std::int64_t x, std::int64_t y, std::uint32_t pixel, int pen) {
    const std::int64_t left = x - pen / 2, top = y - pen / 2;
    if (left < 0 || top < 0 || left + pen > m_raster.width() || top + pen > m_raster.height()) {
      fill(left, top, left + pen, top + pen, pixel);
      return;
    }
    std::uint32_t* row = m_pixels + top * m_raster.width() + left;
    if (pen == 2) {
      putPair(row, pixel);
      putPair(row + m_raster.width(), pixel);
      return;
    }
    for (int j = 0; j < pen; ++j, row += m_raster.width())
      for (int i = 0; i < pen; ++i)
        row[i] = pixel;
  }
  // Two pixels side by side in one store: the plan's 2-px pen down a column.
  static void putPair(std::uint32_t* at, std::uint32_t pixel) {
    const std::uint64_t pair = std::uint64_t{pixel} << 32 | pixel;
    std::memcpy(at, &pair, sizeof pair);
  }
  // Columns [left, right) and rows [top, bottom), as far as they lie in the picture. The same
  // pixels as PixelRaster's boxes; a column as narrow as a pen is written a row at a store,
  // as the vertical lines of a large plan are most of its rows.
  // Not inlined: with the colour unknown the rows are written with 128-bit stores, where a
  // known white would turn into calls of the C library's slower memset.
  [[gnu::noinline]] void fill(std::int64_t left, std::int64_t top, std::int64_t right,
                              std::int64_t bottom, std::uint32_t pixel);

  std::uint32_t* m_pixels;
  PixelRaster m_raster;
  int m_pen;
};

} // namespace madorin
