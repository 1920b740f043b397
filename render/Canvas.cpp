#include "Canvas.h"

#include <algorithm>
#include <cstring>

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include "Errors.h"

QColor ColorToQColor(TColor Color) {
  const auto C = static_cast<std::uint32_t>(Color);
  return QColor(static_cast<int>(C & 0xFF), static_cast<int>((C >> 8) & 0xFF),
                static_cast<int>((C >> 16) & 0xFF));
}

namespace {

Qt::PenStyle ToQt(TPenStyle Style) {
  switch (Style) {
  case TPenStyle::psSolid: return Qt::SolidLine;
  case TPenStyle::psDash: return Qt::DashLine;
  case TPenStyle::psDot: return Qt::DotLine;
  case TPenStyle::psDashDot: return Qt::DashDotLine;
  case TPenStyle::psDashDotDot: return Qt::DashDotDotLine;
  case TPenStyle::psClear: return Qt::NoPen;
  }
  return Qt::SolidLine;
}

QPainter::CompositionMode ToQt(TPenMode Mode) {
  return Mode == TPenMode::pmXor ? QPainter::RasterOp_SourceXorDestination
                                 : QPainter::CompositionMode_SourceOver;
}

} // namespace

TCanvas::TCanvas(QPaintDevice& Device) : FDevice(&Device) {}

TCanvas::TCanvas(QPainter& Painter) : FPainter(&Painter) {}

TCanvas::~TCanvas() { Release(); }

QPainter* TCanvas::Painter() {
  if (FPainter)
    return FPainter;
  // A device without pixels cannot be painted on; Qt would only warn.
  if (!FDevice || FDevice->width() <= 0 || FDevice->height() <= 0)
    return nullptr;
  if (!FOwnPainter)
    FOwnPainter = std::make_unique<QPainter>();
  if (!FOwnPainter->begin(FDevice))
    return nullptr;
  FPainter = FOwnPainter.get();
  FPainter->setRenderHint(QPainter::Antialiasing, false);
  ForgetApplied();
  FBatchLines = FDevice->devType() == QInternal::Image;
  if (FBatchLines && m_spansAllowed) {
    // The painter has detached the image's pixels at begin, so these are the ones it paints.
    auto& Image = static_cast<QImage&>(*FDevice);
    if (Image.format() == QImage::Format_RGB32 ||
        Image.format() == QImage::Format_ARGB32_Premultiplied)
      m_spans.emplace(reinterpret_cast<std::uint32_t*>(Image.bits()), Image.width(),
                      Image.height(), Image.bytesPerLine());
  }
  if (m_spans && m_spanRows)
    m_spans->clipRows(m_spanRows->first, m_spanRows->second);
  return FPainter;
}

void TCanvas::setPixelSpans(bool on) {
  Release();
  m_spansAllowed = on;
}

void TCanvas::limitSpanRows(int top, int bottom) {
  Release();
  m_spanRows.emplace(top, bottom);
}

bool TCanvas::spansTakePen() const {
  return m_spans && Pen.Style == TPenStyle::psSolid && Pen.Width == 2 &&
         Pen.Mode == TPenMode::pmCopy;
}

void TCanvas::FlushLines() {
  if (FPendingLines.empty())
    return;
  if (FPainter)
    FPainter->drawLines(FPendingLines.data(), static_cast<int>(FPendingLines.size()));
  FPendingLines.clear();
}

void TCanvas::Release() {
  FlushLines();
  if (FOwnPainter && FOwnPainter->isActive())
    FOwnPainter->end();
  if (FPainter == FOwnPainter.get())
    FPainter = nullptr;
  m_spans.reset();
  ForgetApplied();
}

void TCanvas::ForgetApplied() {
  FPenApplied = false;
  FBrushApplied = false;
}

void TCanvas::ApplyPen(QPainter& P) {
  if (FPenApplied && FAppliedPen == Pen)
    return;
  FlushLines(); // drawn with the pen they were given
  if (!FPenApplied) {
    // A painter handed in may carry antialiasing; ours never does.
    P.setRenderHint(QPainter::Antialiasing, false);
  }
  // Square caps: round ones cost several times as much on the raster engine.
  QPen QtPen(ColorToQColor(Pen.Color), std::max(Pen.Width, 1), ToQt(Pen.Style), Qt::SquareCap,
             Qt::MiterJoin);
  P.setPen(QtPen);
  if (!FPenApplied || FAppliedPen.Mode != Pen.Mode)
    P.setCompositionMode(ToQt(Pen.Mode));
  FAppliedPen = Pen;
  FPenApplied = true;
}

void TCanvas::ApplyBrush(QPainter& P) {
  if (FBrushApplied && FAppliedBrush == Brush)
    return;
  if (Brush.Style == TBrushStyle::bsClear)
    P.setBrush(Qt::NoBrush);
  else
    P.setBrush(ColorToQColor(Brush.Color));
  FAppliedBrush = Brush;
  FBrushApplied = true;
}

void TCanvas::MoveTo(std::int32_t X, std::int32_t Y) { FPenPos = {X, Y}; }

void TCanvas::LineTo(std::int32_t X, std::int32_t Y) {
  if (QPainter* P = Painter()) {
    if (spansTakePen() && madorin::PixelRaster::drawsLine(FPenPos.X, FPenPos.Y, X, Y)) {
      // The batched lines are drawn later than asked: one of another colour must not pass
      // them. Lines of one colour over one another make the same pixels in any order.
      if (!FPendingLines.empty() && FAppliedPen.Color != Pen.Color)
        FlushLines();
      m_spans->drawLine(FPenPos.X, FPenPos.Y, X, Y, madorin::pixelOfColor(Pen.Color));
      FPenPos = {X, Y};
      return;
    }
    ApplyPen(*P);
    if (FBatchLines && Pen.Mode == TPenMode::pmCopy) {
      FPendingLines.emplace_back(FPenPos.X, FPenPos.Y, X, Y);
      if (FPendingLines.size() >= 4096)
        FlushLines();
    } else {
      P->drawLine(QLine(FPenPos.X, FPenPos.Y, X, Y));
    }
  }
  FPenPos = {X, Y};
}

void TCanvas::Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  QPainter* P = Painter();
  if (!P)
    return;
  FlushLines();
  if (spansTakePen()) {
    std::optional<std::uint32_t> Inside;
    if (Brush.Style == TBrushStyle::bsSolid)
      Inside = madorin::pixelOfColor(Brush.Color);
    m_spans->drawRectangle(X1, Y1, X2, Y2, madorin::pixelOfColor(Pen.Color), Inside);
    return;
  }
  ApplyPen(*P);
  const auto [Left, Right] = std::minmax(X1, X2);
  const auto [Top, Bottom] = std::minmax(Y1, Y2);
  if (Left == Right || Top == Bottom) {
    // A flat rectangle has no inside; its outline is the segment. (Qt's mitred path would
    // grow spikes at the turn.)
    P->drawLine(QLine(Left, Top, Right, Bottom));
    return;
  }
  ApplyBrush(*P);
  // Doubles: the width of a rectangle across the whole 32-bit range does not fit an int.
  P->drawRect(QRectF(Left, Top, double(Right) - Left, double(Bottom) - Top));
}

void TCanvas::FillRect(const TRect& Rect) {
  if (Brush.Style == TBrushStyle::bsClear || Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top)
    return;
  if (QPainter* P = Painter()) {
    FlushLines();
    const QPainter::CompositionMode Mode = P->compositionMode();
    P->setCompositionMode(QPainter::CompositionMode_SourceOver);
    P->fillRect(QRectF(Rect.Left, Rect.Top, double(Rect.Right) - Rect.Left,
                       double(Rect.Bottom) - Rect.Top),
                ColorToQColor(Brush.Color));
    P->setCompositionMode(Mode);
  }
}

void TCanvas::Draw(std::int32_t X, std::int32_t Y, const TBitmap& Bitmap) {
  const QImage& Image = Bitmap.Image();
  if (Image.isNull())
    return;
  if (QPainter* P = Painter()) {
    FlushLines();
    const QPainter::CompositionMode Mode = P->compositionMode();
    P->setCompositionMode(QPainter::CompositionMode_Source);
    P->drawImage(QPoint(X, Y), Image);
    P->setCompositionMode(Mode);
  }
}

void TCanvas::TextOut(std::int32_t X, std::int32_t Y, const QString& Text, const QFont& Font) {
  QPainter* P = Painter();
  if (!P)
    return;
  FlushLines();
  const QPainter::CompositionMode Mode = P->compositionMode();
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->setFont(Font);
  P->setPen(ColorToQColor(Pen.Color));
  // In doubles: a box near the end of the 32-bit range has its baseline past it (Qt takes a
  // whole point as this same point).
  P->drawText(QPointF(X, double(Y) + QFontMetrics(Font, P->device()).ascent()), Text);
  P->setCompositionMode(Mode);
  ForgetApplied(); // the painter's pen is no longer ours
}

QSize TCanvas::TextExtent(const QString& Text, const QFont& Font) {
  QPainter* P = Painter();
  const QFontMetrics Metrics = P ? QFontMetrics(Font, P->device()) : QFontMetrics(Font);
  return {Metrics.horizontalAdvance(Text), Metrics.height()};
}

TBitmap::TBitmap() : FCanvas(std::make_unique<TCanvas>(FImage)) {}

void TBitmap::SetWidth(int Width) { SetSize(Width, Height()); }

void TBitmap::SetHeight(int Height) { SetSize(Width(), Height); }

void TBitmap::SetSize(int Width, int Height) {
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  if (Width == FWidth && Height == FHeight)
    return;
  FCanvas->Release();
  if (Width == 0 || Height == 0) {
    FImage = QImage();
    FWidth = Width;
    FHeight = Height;
    return;
  }
  QImage Next(Width, Height, QImage::Format_RGB32);
  if (Next.isNull())
    throw EMadorinError("Out of system resources");
  Next.fill(Qt::white);
  const int Rows = std::min(Height, FImage.height());
  const auto Bytes = static_cast<std::size_t>(std::min(Width, FImage.width())) * 4;
  for (int Row = 0; Row < Rows; ++Row)
    std::memcpy(Next.scanLine(Row), FImage.constScanLine(Row), Bytes);
  FImage = std::move(Next);
  FWidth = Width;
  FHeight = Height;
}

void TBitmap::adopt(QImage image) {
  FCanvas->Release();
  if (image.isNull()) {
    SetSize(0, 0);
    return;
  }
  if (image.format() != QImage::Format_RGB32)
    image = image.convertToFormat(QImage::Format_RGB32);
  FWidth = image.width();
  FHeight = image.height();
  FImage = std::move(image);
}

const QImage& TBitmap::Image() const {
  FCanvas->Release();
  return FImage;
}
