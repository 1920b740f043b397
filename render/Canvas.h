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

// 0x00BBGGRR. The top byte (palette and system colour flags of other platforms) is ignored.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum class TPenMode { pmCopy, pmXor }; // pmXor works on bitmaps; vector devices draw it as copy
enum class TBrushStyle { bsSolid, bsClear };

// Plain values: the canvas compares them with what its painter holds before each operation,
// so setting the same pen before every item costs nothing.
struct TPen {
  TColor Color = clBlack;
  int Width = 1; // pixels; 0 draws as 1
  TPenStyle Style = TPenStyle::psSolid;
  TPenMode Mode = TPenMode::pmCopy;
  friend bool operator==(const TPen&, const TPen&) = default;
};

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
  friend bool operator==(const TBrush&, const TBrush&) = default;
};

struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Left and top inside, right and bottom just outside.
struct TRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
};

class TBitmap;

class TCanvas {
public:
  // Paints on Device through a painter of its own, begun at the first operation and ended by
  // Release() (or the destructor). A device without pixels (0 wide or high) draws nothing.
  explicit TCanvas(QPaintDevice& Device);
  // Paints through the caller's active painter (a paint event, a print job); not owned.
  explicit TCanvas(QPainter& Painter);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TBrush Brush;

  TPoint PenPos() const { return FPenPos; }
  void MoveTo(std::int32_t X, std::int32_t Y);
  // A line from the current position to (X, Y), which becomes the current position.
  void LineTo(std::int32_t X, std::int32_t Y);
  // Outline with the pen, inside with the brush; the corners in either order.
  void Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  // The rectangle with the brush alone.
  void FillRect(const TRect& Rect);
  // The bitmap at its own size with its top-left corner at (X, Y): a plain copy.
  void Draw(std::int32_t X, std::int32_t Y, const TBitmap& Bitmap);
  // One line of text in the pen's colour, its box's top-left corner at (X, Y), no ground.
  void TextOut(std::int32_t X, std::int32_t Y, const QString& Text, const QFont& Font);
  // The size of that box on this canvas's device: width, then height.
  QSize TextExtent(const QString& Text, const QFont& Font);

  // Ends the canvas's own painter so that its device can be read, resized or finished.
  // Pen and brush stay; the next operation begins painting again.
  void Release();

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
  QPainter* Painter();
  void FlushLines();
  void ApplyPen(QPainter& P);
  void ApplyBrush(QPainter& P);
  void ForgetApplied();

  QPaintDevice* FDevice = nullptr;
  std::unique_ptr<QPainter> FOwnPainter;
  QPainter* FPainter = nullptr; // the one in use: FOwnPainter or the caller's
  bool FPenApplied = false;
  bool FBrushApplied = false;
  TPen FAppliedPen;
  TBrush FAppliedBrush;
  TPoint FPenPos;
  // On its own bitmap the canvas hands runs of lines with one pen to Qt in one call (as fast
  // as Qt's own batch); they are drawn before anything else and before the painting ends.
  bool FBatchLines = false;
  std::vector<QLine> FPendingLines;
  bool m_spansAllowed = true;
  std::optional<madorin::PixelRaster> m_spans; // while painting on an image it can take
  bool spansTakePen() const;
  std::optional<std::pair<int, int>> m_spanRows;
};

// A 24-bit off-screen bitmap with its canvas. The pixels live in a QImage of Format_RGB32,
// which holds exactly 24 bits of colour per pixel and is the raster engine's fastest format.
// The canvas (with its pen and brush) lives as long as the bitmap.
class TBitmap {
public:
  TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Negative sizes count as 0. The content keeps its place; new pixels are white. Throws
  // EMadorinError when the memory for the size cannot be had.
  void SetWidth(int Width);
  void SetHeight(int Height);
  void SetSize(int Width, int Height);

  TCanvas& Canvas() { return *FCanvas; }
  // The pixels, with any painting in progress finished first.
  const QImage& Image() const;
  // Takes a finished picture's pixels as its own (Format_RGB32; another format is converted).
  void adopt(QImage image);

private:
  // Kept apart from the image, which cannot be 0 wide and still high.
  int FWidth = 0;
  int FHeight = 0;
  QImage FImage;
  std::unique_ptr<TCanvas> FCanvas;
};

// 0x00BBGGRR to Qt's colour.
QColor ColorToQColor(TColor Color);
