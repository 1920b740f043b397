// The plan view's inspection: the tool tip naming what the pointer rests on, and measure
// mode. Both read the drawing through the screen's R-trees and place items exactly where the
// renderer draws them.
#include <cmath>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>

#include "Cp932.h"
#include "PlanView.h"

namespace madorin {

using madorin::PlanPoint;

namespace {

// Whole units as integers, anything else to a tenth.
QString units(double value) {
  if (std::abs(value - std::round(value)) < 1e-9)
    return QString::number(static_cast<long long>(std::llround(value)));
  return QString::number(value, 'f', 1);
}

QString point(double x, double y) { return QString("(%1, %2)").arg(units(x), units(y)); }

// 0x00BBGGRR as #RRGGBB.
QString colour(ColorCode value) {
  const auto v = static_cast<std::uint32_t>(value);
  return QString("#%1%2%3")
      .arg(v & 0xFF, 2, 16, QChar('0'))
      .arg((v >> 8) & 0xFF, 2, 16, QChar('0'))
      .arg((v >> 16) & 0xFF, 2, 16, QChar('0'))
      .toUpper();
}

// The painter as it was, back when the scope ends.
struct PainterSave {
  explicit PainterSave(QPainter& p) : painter(p) { painter.save(); }
  ~PainterSave() { painter.restore(); }
  PainterSave(const PainterSave&) = delete;
  PainterSave& operator=(const PainterSave&) = delete;
  QPainter& painter;
};

} // namespace

QString PlanView::toolTipAt(QPoint at) {
  const auto item = madorin::itemAt(m_drawing, requireIndex(),
                                    madorin::arrangedLayers(m_drawing, arrangement(), m_view),
                                    m_view.zoom, at.x(), at.y(), HoverReach);
  if (!item)
    return {};
  const QString list = QString::fromLatin1(madorin::listName(item->list));
  const int floor = madorin::floorOf(item->list);
  QStringList rows;
  if (madorin::isLines(item->list)) {
    const Line& line = madorin::linesOf(m_drawing, item->list)[item->index];
    rows << tr("%1階の線 %2[%3]").arg(floor).arg(list).arg(item->index)
         << tr("始点 %1  終点 %2").arg(point(line.X1, line.Y1), point(line.X2, line.Y2))
         << tr("長さ %1").arg(units(std::hypot(double(line.X2) - line.X1,
                                               double(line.Y2) - line.Y1)))
         << tr("色 %1").arg(colour(line.Color)) + "   Attr " + QString::number(line.Attr);
    const std::string note(line.Note.view());
    if (!note.empty())
      rows << "Note " + QString::fromStdString(cp932ToUtf8(note));
  } else {
    const ColorRect& rect = madorin::rectsOf(m_drawing, item->list)[item->index];
    rows << tr("%1階の矩形 %2[%3]").arg(floor).arg(list).arg(item->index)
         << tr("始点 %1  終点 %2").arg(point(rect.X1, rect.Y1), point(rect.X2, rect.Y2))
         << tr("幅 × 高さ %1 × %2")
                .arg(units(std::abs(double(rect.X2) - rect.X1)),
                     units(std::abs(double(rect.Y2) - rect.Y1)))
         << tr("色 %1").arg(colour(rect.Color));
  }
  return rows.join('\n');
}

bool PlanView::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip)
    return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const QString text = toolTipAt(help->pos());
  if (text.isEmpty()) {
    if (m_measuring) { // the zoom hint would be wrong here
      QToolTip::hideText();
      return true;
    }
    return QWidget::event(event);
  }
  // Plain text: a note may hold "<", which would otherwise read as markup. The tip goes when
  // the pointer leaves the item's reach, so that the next item gets its own.
  const int reach = static_cast<int>(HoverReach);
  QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap),
                     this, QRect(help->pos() - QPoint(reach, reach), QSize(2 * reach + 1, 2 * reach + 1)));
  return true;
}

double PlanView::Measurement::distance() const { return std::hypot(dx(), dy()); }

QString PlanView::measureText(const Measurement& m) {
  return tr("距離 %1 (Δx %2, Δy %3)").arg(units(m.distance()), units(m.dx()), units(m.dy()));
}

std::optional<PlanView::Measurement> PlanView::measurement() const {
  if (!m_measuring || !m_measureFrom || !m_measureTo)
    return std::nullopt;
  return Measurement{*m_measureFrom, *m_measureTo};
}

void PlanView::setMeasuring(bool on) {
  if (on == m_measuring)
    return;
  m_measuring = on;
  m_measureFrom.reset();
  m_measureTo.reset();
  m_measureHover.reset();
  // The pointer is followed only while measuring: the rubber line and the snap mark.
  setMouseTracking(on);
  if (!m_panning && !m_spaceHeld)
    setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
  update();
  emit measuringChanged(on);
}

// A snapped point is the line's own end or middle; any other point is read in floor 1's
// units, where the pointer is.
std::optional<PlanPoint> PlanView::measuredPoint(QPointF at, bool snap) {
  if (!(m_view.zoom > 0) || !std::isfinite(m_view.zoom))
    return std::nullopt;
  const auto layers = madorin::arrangedLayers(m_drawing, arrangement(), m_view);
  m_measureHoverSnapped = false;
  if (snap) {
    if (auto snapped = madorin::snapPoint(m_drawing, requireIndex(), layers, m_view.zoom, at.x(),
                                          at.y(), SnapReach)) {
      m_measureHoverSnapped = true;
      return snapped;
    }
  }
  // Nothing shown: the units where floor 1 would be.
  const madorin::PlanLayer floor1 =
      layers.empty() ? madorin::PlanLayer{PlanIndex::Lines1, m_view.panX, m_view.panY}
                     : layers.front();
  return PlanPoint{(at.x() - floor1.x) / m_view.zoom - floor1.unitX,
                   (at.y() - floor1.y) / m_view.zoom - floor1.unitY, floor1};
}

void PlanView::measurePress(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) { // starts again
    m_measureFrom.reset();
    m_measureTo.reset();
    update();
    return;
  }
  if (event->button() != Qt::LeftButton)
    return;
  const auto at = measuredPoint(event->position(), !(event->modifiers() & Qt::ShiftModifier));
  if (!at)
    return;
  if (!m_measureFrom || m_measureTo) {
    m_measureFrom = at;
    m_measureTo.reset();
  } else {
    m_measureTo = at;
  }
  m_measureHover = at;
  update();
}

void PlanView::measureMove(QMouseEvent* event) {
  m_measureHover = measuredPoint(event->position(), !(event->modifiers() & Qt::ShiftModifier));
  update();
}

void PlanView::paintMeasurement(QPainter& painter) const {
  if (!m_measuring)
    return;
  const PainterSave saved(painter);
  const double zoom = m_view.zoom;
  const auto place = [zoom](const PlanPoint& p) {
    return QPointF(madorin::screenX(p, zoom), madorin::screenY(p, zoom));
  };
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QColor ink(0xC0, 0x20, 0x20);
  if (m_measureHover && m_measureHoverSnapped) {
    painter.setPen(QPen(ink, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(place(*m_measureHover) - QPointF(4, 4), QSizeF(8, 8)));
  }
  if (!m_measureFrom)
    return;
  const bool done = m_measureTo.has_value();
  if (!done && !m_measureHover)
    return;
  const Measurement m{*m_measureFrom, done ? *m_measureTo : *m_measureHover};
  const QPointF a = place(m.from), b = place(m.to);
  painter.setPen(QPen(ink, 1.5, done ? Qt::SolidLine : Qt::DashLine));
  painter.drawLine(a, b);
  for (const QPointF& end : {a, b}) {
    painter.drawLine(end - QPointF(4, 4), end + QPointF(4, 4));
    painter.drawLine(end - QPointF(4, -4), end + QPointF(4, -4));
  }
  // The figure beside the middle of the line, on white so that the plan does not hide it.
  const QString text = measureText(m);
  const QFontMetrics metrics(font());
  QRectF box = metrics.boundingRect(text).adjusted(-3, -2, 3, 2);
  box.moveCenter((a + b) / 2 + QPointF(0, -box.height()));
  painter.setPen(QPen(ink, 1));
  painter.setBrush(QColor(255, 255, 255, 230));
  painter.drawRect(box);
  painter.drawText(box, Qt::AlignCenter, text);
}

} // namespace madorin
