#pragma once
// Our canvas over QPainter: a pen, a brush and a current position, with the few operations the
// plan drawing relies on. One canvas type serves every surface: a bitmap, a widget inside its
// paint event, an SVG or PDF generator and a printer. Nothing is antialiased.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QImage>
#include <QLine>

#include "PixelRaster.h"

class QFont;
class QPaintDevice;
class QPainter;
class QString;

namespace madorin {

// 0x00BBGGRR. The top byte (palette and system colour flags of other platforms) is ignored.
using ColorCode = std::int32_t;

constexpr ColorCode clBlack = 0x000000;
constexpr ColorCode clWhite = 0xFFFFFF;

enum class PenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum class PenMode { pmCopy, pmXor }; // pmXor works on bitmaps; vector devices draw it as copy
enum class BrushStyle { bsSolid, bsClear };

// Plain values: the canvas compares them with what its painter holds before each operation,
// so setting the same pen before every item costs nothing.
struct Pen {
  ColorCode Color = clBlack;
  int width = 1; // pixels; 0 draws as 1
  PenStyle style = PenStyle::psSolid;
  PenMode mode = PenMode::pmCopy;
  friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
  ColorCode Color = clWhite;
  BrushStyle style = BrushStyle::bsSolid;
  friend bool operator==(const Brush&, const Brush&) = default;
};

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Left and top inside, right and bottom just outside.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

class Bitmap;

class Canvas {
public:
  // Paints on Device through a painter of its own, begun at the first operation and ended by
  // Release() (or the destructor). A device without pixels (0 wide or high) draws nothing.
  explicit Canvas(QPaintDevice& device);
  // Paints through the caller's active painter (a paint event, a print job); not owned.
  explicit Canvas(QPainter& painter);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Pen pen;
  Brush brush;

  Point penPos() const { return m_penPos; }
  void moveTo(std::int32_t x, std::int32_t y);
  // A line from the current position to (X, Y), which becomes the current position.
  void lineTo(std::int32_t x, std::int32_t y);
  // Outline with the pen, inside with the brush; the corners in either order.
  void rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  // The rectangle with the brush alone.
  void fillRect(const Rect& rect);
  // The bitmap at its own size with its top-left corner at (X, Y): a plain copy.
  void draw(std::int32_t x, std::int32_t y, const Bitmap& bitmap);
  // One line of text in the pen's colour, its box's top-left corner at (X, Y), no ground.
  void textOut(std::int32_t x, std::int32_t y, const QString& text, const QFont& font);
  // The size of that box on this canvas's device: width, then height.
  QSize textExtent(const QString& text, const QFont& font);

  // Ends the canvas's own painter so that its device can be read, resized or finished.
  // Pen and brush stay; the next operation begins painting again.
  void release();

  // On its own 32-bit image the canvas writes the plan's pens (solid, 2 px, copy mode: lines
  // along the axes and rectangles) straight into the pixels, the same pixels Qt would draw;
  // everything else goes through Qt. Off, every operation goes through Qt (the yardstick the
  // tests hold the pixels against). Takes effect from the next operation.
  void setPixelSpans(bool on);

  // The pixels it writes itself (not Qt's) only in rows [top, bottom): a band's worth of the
  // work when only those rows are kept. Qt is not clipped, since a clip moves the pixels of
  // its slanted lines. Takes effect from the next operation.
  void limitSpanRows(int top, int bottom);

private:
  QPainter* painter();
  void flushLines();
  void applyPen(QPainter& p);
  void applyBrush(QPainter& p);
  void forgetApplied();

  QPaintDevice* m_device = nullptr;
  std::unique_ptr<QPainter> m_ownPainter;
  QPainter* m_painter = nullptr; // the one in use: m_ownPainter or the caller's
  bool m_penApplied = false;
  bool m_brushApplied = false;
  Pen m_appliedPen;
  Brush m_appliedBrush;
  Point m_penPos;
  // On its own bitmap the canvas hands runs of lines with one pen to Qt in one call (as fast
  // as Qt's own batch); they are drawn before anything else and before the painting ends.
  bool m_batchLines = false;
  std::vector<QLine> m_pendingLines;
  bool m_spansAllowed = true;
  std::optional<madorin::PixelRaster> m_spans; // while painting on an image it can take
  bool spansTakePen() const;
  std::optional<std::pair<int, int>> m_spanRows;
};

// A 24-bit off-screen bitmap with its canvas. The pixels live in a QImage of Format_RGB32,
// which holds exactly 24 bits of colour per pixel and is the raster engine's fastest format.
// The canvas (with its pen and brush) lives as long as the bitmap.
class Bitmap {
public:
  Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int width() const { return m_width; }
  int height() const { return m_height; }
  // Negative sizes count as 0. The content keeps its place; new pixels are white. Throws
  // MadorinError when the memory for the size cannot be had.
  void setWidth(int width);
  void setHeight(int height);
  void setSize(int width, int height);

  Canvas& canvas() { return *m_canvas; }
  // The pixels, with any painting in progress finished first.
  const QImage& image() const;
  // Takes a finished picture's pixels as its own (Format_RGB32; another format is converted).
  void adopt(QImage image);

private:
  // Kept apart from the image, which cannot be 0 wide and still high.
  int m_width = 0;
  int m_height = 0;
  QImage m_image;
  std::unique_ptr<Canvas> m_canvas;
};

// 0x00BBGGRR to Qt's colour.
QColor colorToQColor(ColorCode color);

} // namespace madorin
