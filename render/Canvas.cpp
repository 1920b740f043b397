/*
 * Carries out drawing calls through a QPainter or, for a few pens on 32-bit images, by writing the
 * pixels directly. Painting begins lazily in painter() and lasts until release(); the queued
 * lines, the pixel writer and the memory of the applied pen and brush belong to that stretch.
 * Queued lines must be flushed before other drawing can cover them or the painter's pen changes.
 * Bitmap ends its canvas's painting before its image is read, resized or replaced.
 */
#include "Canvas.h"

#include <algorithm>
#include <cstring>

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include "Errors.h"

namespace madorin {

// Red sits in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor colorToQColor(ColorCode color) {
  const auto c = static_cast<std::uint32_t>(color);
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

namespace {

Qt::PenStyle toQt(PenStyle style) {
  switch (style) {
  case PenStyle::psSolid: return Qt::SolidLine;
  case PenStyle::psDash: return Qt::DashLine;
  case PenStyle::psDot: return Qt::DotLine;
  case PenStyle::psDashDot: return Qt::DashDotLine;
  case PenStyle::psDashDotDot: return Qt::DashDotDotLine;
  case PenStyle::psClear: return Qt::NoPen;
  }
  return Qt::SolidLine;
}

QPainter::CompositionMode toQt(PenMode mode) {
  return mode == PenMode::pmXor ? QPainter::RasterOp_SourceXorDestination
                                 : QPainter::CompositionMode_SourceOver;
}

} // namespace

Canvas::Canvas(QPaintDevice& device) : m_device(&device) {}

// m_device and m_ownPainter stay null here, so painter() returns at its first test, and line
// batching and direct pixels stay off.
Canvas::Canvas(QPainter& painter) : m_painter(&painter) {}

Canvas::~Canvas() { release(); }

QPainter* Canvas::painter() {
  if (m_painter)
    return m_painter;
  // A device without pixels cannot be painted on; Qt would only warn.
  if (!m_device || m_device->width() <= 0 || m_device->height() <= 0)
    return nullptr;
  if (!m_ownPainter)
    m_ownPainter = std::make_unique<QPainter>();
  if (!m_ownPainter->begin(m_device))
    return nullptr;
  m_painter = m_ownPainter.get();
  m_painter->setRenderHint(QPainter::Antialiasing, false);
  forgetApplied();
  m_batchLines = m_device->devType() == QInternal::Image;
  if (m_batchLines && m_spansAllowed) {
    // The painter has detached the image's pixels at begin, so these are the ones it paints.
    auto& image = static_cast<QImage&>(*m_device);
    if (image.format() == QImage::Format_RGB32 ||
        image.format() == QImage::Format_ARGB32_Premultiplied)
      m_spans.emplace(reinterpret_cast<std::uint32_t*>(image.bits()), image.width(),
                      image.height(), image.bytesPerLine());
  }
  // release() drops m_spans, so the row limit is kept apart and applied again at each begin.
  if (m_spans && m_spanRows)
    m_spans->clipRows(m_spanRows->first, m_spanRows->second);
  return m_painter;
}

void Canvas::setPixelSpans(bool on) {
  release();
  m_spansAllowed = on;
}

void Canvas::limitSpanRows(int top, int bottom) {
  release();
  m_spanRows.emplace(top, bottom);
}

bool Canvas::spansTakePen() const {
  return m_spans && pen.style == PenStyle::psSolid && pen.width == 2 &&
         pen.mode == PenMode::pmCopy;
}

void Canvas::flushLines() {
  if (m_pendingLines.empty())
    return;
  if (m_painter)
    m_painter->drawLines(m_pendingLines.data(), static_cast<int>(m_pendingLines.size()));
  m_pendingLines.clear();
}

// The queue goes first, since it needs the painter still active. A caller's painter differs from
// m_ownPainter and is neither ended nor dropped. The pixel writer points into the image's memory
// and must not outlive the painting.
void Canvas::release() {
  flushLines();
  if (m_ownPainter && m_ownPainter->isActive())
    m_ownPainter->end();
  if (m_painter == m_ownPainter.get())
    m_painter = nullptr;
  m_spans.reset();
  forgetApplied();
}

void Canvas::forgetApplied() {
  m_penApplied = false;
  m_brushApplied = false;
}

void Canvas::applyPen(QPainter& p) {
  if (m_penApplied && m_appliedPen == pen)
    return;
  flushLines(); // drawn with the pen they were given
  if (!m_penApplied) {
    // A painter handed in may carry antialiasing; ours never does.
    p.setRenderHint(QPainter::Antialiasing, false);
  }
  // Square caps: round ones cost several times as much on the raster engine.
  QPen qtPen(colorToQColor(pen.Color), std::max(pen.width, 1), toQt(pen.style), Qt::SquareCap,
             Qt::MiterJoin);
  p.setPen(qtPen);
  // The mode can be skipped when unchanged only because fillRect, draw and textOut put back the
  // one they found.
  if (!m_penApplied || m_appliedPen.mode != pen.mode)
    p.setCompositionMode(toQt(pen.mode));
  m_appliedPen = pen;
  m_penApplied = true;
}

void Canvas::applyBrush(QPainter& p) {
  if (m_brushApplied && m_appliedBrush == brush)
    return;
  if (brush.style == BrushStyle::bsClear)
    p.setBrush(Qt::NoBrush);
  else
    p.setBrush(colorToQColor(brush.Color));
  m_appliedBrush = brush;
  m_brushApplied = true;
}

void Canvas::moveTo(std::int32_t x, std::int32_t y) { m_penPos = {x, y}; }

// Takes one of three ways: direct pixels, the queue, or an immediate Qt call. The position moves
// even when nothing can be painted.
void Canvas::lineTo(std::int32_t x, std::int32_t y) {
  if (QPainter* p = painter()) {
    if (spansTakePen() && madorin::PixelRaster::drawsLine(m_penPos.x, m_penPos.y, x, y)) {
      // The batched lines are drawn later than asked: one of another colour must not pass
      // them. Lines of one colour over one another make the same pixels in any order.
      if (!m_pendingLines.empty() && m_appliedPen.Color != pen.Color)
        flushLines();
      // Leaves the painter's pen and m_appliedPen as they were, so queued lines of the same colour
      // can keep waiting.
      m_spans->drawLine(m_penPos.x, m_penPos.y, x, y, madorin::pixelOfColor(pen.Color));
      m_penPos = {x, y};
      return;
    }
    applyPen(*p);
    // Xor lines are drawn at once; applyPen has already emptied the queue if the pen changed, so
    // they cannot overtake earlier lines.
    if (m_batchLines && pen.mode == PenMode::pmCopy) {
      m_pendingLines.emplace_back(m_penPos.x, m_penPos.y, x, y);
      if (m_pendingLines.size() >= 4096)
        flushLines();
    } else {
      p->drawLine(QLine(m_penPos.x, m_penPos.y, x, y));
    }
  }
  m_penPos = {x, y};
}

void Canvas::rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  QPainter* p = painter();
  if (!p)
    return;
  flushLines();
  if (spansTakePen()) {
    std::optional<std::uint32_t> inside;
    if (brush.style == BrushStyle::bsSolid)
      inside = madorin::pixelOfColor(brush.Color);
    m_spans->drawRectangle(x1, y1, x2, y2, madorin::pixelOfColor(pen.Color), inside);
    return;
  }
  applyPen(*p);
  // std::minmax returns references; they bind to the parameters, which live to the end of the
  // call.
  const auto [left, right] = std::minmax(x1, x2);
  const auto [top, bottom] = std::minmax(y1, y2);
  if (left == right || top == bottom) {
    // A flat rectangle has no inside; its outline is the segment. (Qt's mitred path would
    // grow spikes at the turn.)
    p->drawLine(QLine(left, top, right, bottom));
    return;
  }
  applyBrush(*p);
  // Doubles: the width of a rectangle across the whole 32-bit range does not fit an int.
  p->drawRect(QRectF(left, top, double(right) - left, double(bottom) - top));
}

// An empty or inverted rectangle draws nothing, while rectangle() sorts its corners. {0, 0, 10, 5}
// fills columns 0 to 9 and rows 0 to 4. The colour is passed straight to Qt, so the applied pen
// and brush stay valid.
void Canvas::fillRect(const Rect& rect) {
  if (brush.style == BrushStyle::bsClear || rect.right <= rect.left || rect.bottom <= rect.top)
    return;
  if (QPainter* p = painter()) {
    flushLines();
    const QPainter::CompositionMode mode = p->compositionMode();
    // An xor pen may have left its mode on the painter; it must be back afterwards, as applyPen
    // takes it for still set.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->fillRect(QRectF(rect.left, rect.top, double(rect.right) - rect.left,
                       double(rect.bottom) - rect.top),
                colorToQColor(brush.Color));
    p->setCompositionMode(mode);
  }
}

void Canvas::draw(std::int32_t x, std::int32_t y, const Bitmap& bitmap) {
  const QImage& image = bitmap.image();
  if (image.isNull())
    return;
  if (QPainter* p = painter()) {
    flushLines();
    const QPainter::CompositionMode mode = p->compositionMode();
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->drawImage(QPoint(x, y), image);
    p->setCompositionMode(mode);
  }
}

// Qt places text by its baseline, so the ascent is added to the top: y 100 with an ascent of 12
// gives 112. Only the pen's colour counts here; a psClear pen still writes.
void Canvas::textOut(std::int32_t x, std::int32_t y, const QString& text, const QFont& font) {
  QPainter* p = painter();
  if (!p)
    return;
  flushLines();
  const QPainter::CompositionMode mode = p->compositionMode();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->setFont(font);
  p->setPen(colorToQColor(pen.Color));
  // In doubles: a box near the end of the 32-bit range has its baseline past it (Qt takes a
  // whole point as this same point).
  p->drawText(QPointF(x, double(y) + QFontMetrics(font, p->device()).ascent()), text);
  p->setCompositionMode(mode);
  forgetApplied(); // the painter's pen is no longer ours
}

QSize Canvas::textExtent(const QString& text, const QFont& font) {
  // May begin painting just to measure for the device itself; without a painter the font's default
  // metrics serve.
  QPainter* p = painter();
  const QFontMetrics metrics = p ? QFontMetrics(font, p->device()) : QFontMetrics(font);
  return {metrics.horizontalAdvance(text), metrics.height()};
}

// The canvas holds the address of m_image, so m_image must be declared before m_canvas, to be
// built earlier and destroyed later.
Bitmap::Bitmap() : m_canvas(std::make_unique<Canvas>(m_image)) {}

void Bitmap::setWidth(int width) { setSize(width, height()); }

void Bitmap::setHeight(int height) { setSize(width(), height); }

void Bitmap::setSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == m_width && height == m_height)
    return;
  m_canvas->release();
  // A size with one zero side is remembered without an image: from empty, setWidth(100) stores 100
  // x 0, then setHeight(50) makes 100 x 50.
  if (width == 0 || height == 0) {
    m_image = QImage();
    m_width = width;
    m_height = height;
    return;
  }
  QImage next(width, height, QImage::Format_RGB32);
  // Thrown before the members change, so the old size and picture remain.
  if (next.isNull())
    throw MadorinError("Out of system resources");
  next.fill(Qt::white);
  // Going from 100 x 50 to 80 x 60 copies 50 rows of 320 bytes and leaves the 10 rows below white;
  // a null old image gives 0 rows.
  const int rows = std::min(height, m_image.height());
  const auto bytes = static_cast<std::size_t>(std::min(width, m_image.width())) * 4;
  for (int row = 0; row < rows; ++row)
    std::memcpy(next.scanLine(row), m_image.constScanLine(row), bytes);
  m_image = std::move(next);
  m_width = width;
  m_height = height;
}

void Bitmap::adopt(QImage image) {
  m_canvas->release();
  if (image.isNull()) {
    setSize(0, 0);
    return;
  }
  if (image.format() != QImage::Format_RGB32)
    image = image.convertToFormat(QImage::Format_RGB32);
  // The size must be read before the move below empties image.
  m_width = image.width();
  m_height = image.height();
  m_image = std::move(image);
}

const QImage& Bitmap::image() const {
  m_canvas->release();
  return m_image;
}

} // namespace madorin
