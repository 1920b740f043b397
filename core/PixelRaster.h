#pragma once
// The plan's pens drawn straight into 32-bit pixels: 2-px lines along the axes, points and
// rectangle outlines, each the very pixels that the canvas gets from Qt's raster engine
// (no antialiasing, square caps, mitred corners, copy mode). No Qt here: every front end,
// the web page among them, links the same code.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace madorin {

// A colour of the drawing (0x00BBGGRR; the top byte is ignored) as the word a QImage of
// Format_RGB32 or Format_ARGB32_Premultiplied holds for it: opaque 0xFFRRGGBB.
constexpr std::uint32_t pixelOfColor(std::int32_t color) {
  const auto bgr = static_cast<std::uint32_t>(color);
  return 0xFF000000u | (bgr & 0xFFu) << 16 | (bgr & 0xFF00u) | (bgr >> 16 & 0xFFu);
}

// Draws on pixels it does not own: height rows of width 32-bit words, the rows bytesPerLine
// bytes apart (QImage's bits() and bytesPerLine(), or any buffer laid out so). Coordinates
// are device pixels over the whole 32-bit range; what falls outside the buffer is cut off.
class PixelRaster {
public:
  // Throws std::invalid_argument for a negative size, rows shorter than width words or not a
  // whole number of words apart, or no pixels for a size that has some.
  PixelRaster(std::uint32_t* pixels, int width, int height, std::ptrdiff_t bytesPerLine);

  int width() const { return m_width; }
  int height() const { return m_height; }

  // Whether drawLine draws this segment: one along an axis or a single point. A slanted one
  // is left to Qt: its pixels follow the engine's fixed-point stepping, not a rule of ours.
  static bool drawsLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

  // The 2-px pen from (x1, y1) to (x2, y2), as LineTo draws it. Returns false, and draws
  // nothing, for a slanted segment.
  bool drawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                std::uint32_t pixel);

  // A rectangle as the canvas's Rectangle draws it, corners in either order: a flat one is
  // its segment with the pen; otherwise a 2-px outline with the pen and the inside with the
  // brush (none: the inside keeps its pixels).
  void drawRectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                     std::uint32_t pen, std::optional<std::uint32_t> brush);

  // Every pixel.
  void fill(std::uint32_t pixel);

  // Columns [left, right) and rows [top, bottom), as far as they lie in the buffer: the dab of
  // a square pen of another width than the plan's 2 px (the page at a device pixel ratio).
  void fillRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                std::uint32_t pixel) {
    fillBox(left, top, right, bottom, pixel);
  }

  // Leaves the rows outside [top, bottom) untouched from now on, so that several rasters can
  // draw bands of one buffer side by side. The coordinates stay those of the whole buffer.
  void clipRows(int top, int bottom);

private:
  // The pixels of columns [left, right) and rows [top, bottom) that lie in the buffer.
  void fillBox(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
               std::uint32_t pixel);

  std::uint32_t* m_pixels;
  int m_width;
  int m_height;
  std::ptrdiff_t m_bytesPerLine;
  int m_clipTop = 0;
  int m_clipBottom; // the height until clipped
};

} // namespace madorin
