#include "PlanView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "PlanDecorations.h"
#include "PlanDraw.h"

namespace {

std::int32_t ToPixels(double Value) {
  if (!(Value == Value))
    return 0;
  return static_cast<std::int32_t>(std::clamp(std::round(Value), -2147483648.0, 2147483647.0));
}

} // namespace

PlanView::PlanView(const TDrawing& drawing, QWidget* parent)
    : QWidget(parent), m_drawing(drawing) {
  // The bitmap covers the whole area: no background to clear first (no white flash).
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
}

PlanView::~PlanView() = default;

void PlanView::setView(const TViewState& view) { changeView(view, true); }

void PlanView::drawingChanged() {
  m_index.reset();
  m_arrangementCurrent = false;
  m_measureFrom.reset(); // its units belong to the drawing that was shown
  m_measureTo.reset();
  m_measureHover.reset();
  m_bufferCurrent = false;
}

void PlanView::setStyle(const madorin::PlanStyle& style) {
  m_arrangement.style = style;
  m_arrangementCurrent = false;
  changeView(m_view, true);
}

const madorin::PlanArrangement& PlanView::arrangement() {
  if (!m_arrangementCurrent) {
    m_arrangement = madorin::ArrangePlan(m_drawing, m_arrangement.style);
    m_arrangementCurrent = true;
  }
  return m_arrangement;
}

void PlanView::redraw() { changeView(m_view, true); }

// Presses, fields and keys redraw at once, as a click is expected to; a drag or the wheel
// only asks for a paint, and Qt folds the asks of one frame into one redraw.
void PlanView::changeView(const TViewState& view, bool now) {
  const bool zoomed = view.Zoom != m_view.Zoom;
  m_view = view;
  m_bufferCurrent = false;
  if (now) {
    renderBuffer();
    if (isVisible() && updatesEnabled())
      repaint();
  } else {
    update();
  }
  if (zoomed)
    emit zoomChanged(m_view.Zoom);
}

void PlanView::renderBuffer() {
  // A hidden widget hears of its size only when shown; the bitmap follows it before that too.
  if (m_buffer.Width() != width() || m_buffer.Height() != height())
    m_buffer.SetSize(width(), height());
  ClearBuffer(m_buffer);
  const madorin::PlanArrangement& arranged = arrangement();
  DrawVisiblePlan(m_buffer.Canvas(), m_drawing, m_view, m_buffer.Width(), m_buffer.Height(),
                  m_index.get(), arranged);
  DrawPlanDecorations(m_buffer.Canvas(), m_drawing, arranged,
                      madorin::PlaceOnScreen(arranged, m_view), m_view.Zoom, m_buffer.Width(),
                      m_buffer.Height());
  m_bufferCurrent = true;
}

void PlanView::ensureIndex() {
  if (!m_index)
    m_index = std::make_unique<TPlanIndex>(m_drawing);
}

void PlanView::paintEvent(QPaintEvent*) {
  if (!m_bufferCurrent)
    renderBuffer();
  QPainter painter(this);
  TCanvas canvas(painter);
  canvas.Draw(0, 0, m_buffer);
  paintMeasurement(painter);
}

void PlanView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  renderBuffer();
}

void PlanView::mousePressEvent(QMouseEvent* event) { press(event); }

void PlanView::mouseDoubleClickEvent(QMouseEvent* event) { press(event); }

void PlanView::press(QMouseEvent* event) {
  if (m_spaceHeld && event->button() == Qt::LeftButton) {
    ensureIndex();
    m_panning = true;
    m_panFrom = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
    return;
  }
  if (m_measuring) {
    measurePress(event);
    return;
  }
  bool out = false;
  switch (event->button()) {
  case Qt::LeftButton:
  case Qt::MiddleButton: break;
  case Qt::RightButton: out = true; break;
  default: return; // side buttons do not zoom
  }
  TViewState view = m_view;
  view.Zoom = ZoomStep(view.Zoom, out);
  changeView(view, true);
}

void PlanView::mouseMoveEvent(QMouseEvent* event) {
  if (!m_panning) {
    if (m_measuring)
      measureMove(event);
    return;
  }
  const QPoint at = event->position().toPoint();
  const QPoint moved = at - m_panFrom;
  m_panFrom = at;
  TViewState view = m_view;
  view.PanX = AddOffsets(view.PanX, moved.x());
  view.PanY = AddOffsets(view.PanY, moved.y());
  changeView(view, false);
}

void PlanView::mouseReleaseEvent(QMouseEvent* event) {
  if (m_panning && event->button() == Qt::LeftButton) {
    m_panning = false;
    setCursor(m_spaceHeld ? Qt::OpenHandCursor : m_measuring ? Qt::CrossCursor : Qt::ArrowCursor);
  }
}

void PlanView::wheelEvent(QWheelEvent* event) {
  const QPoint angle = event->angleDelta();
  // Some systems turn Shift+wheel into a horizontal wheel already.
  const int delta = angle.y() != 0 ? angle.y() : angle.x();
  if (delta == 0)
    return;
  event->accept();
  const double notches = delta / 120.0;
  if (event->modifiers() & Qt::ControlModifier) {
    zoomBy(std::pow(WheelZoomFactor, notches), event->position().toPoint());
    return;
  }
  ensureIndex();
  const int step = ToPixels(notches * PanStep);
  TViewState view = m_view;
  if (event->modifiers() & Qt::ShiftModifier || angle.y() == 0)
    view.PanX = AddOffsets(view.PanX, step);
  else
    view.PanY = AddOffsets(view.PanY, step);
  changeView(view, false);
}

void PlanView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
  case Qt::Key_Space:
    if (!event->isAutoRepeat())
      setSpaceHeld(true);
    return;
  case Qt::Key_Left: panBy(PanStep, 0); return;
  case Qt::Key_Right: panBy(-PanStep, 0); return;
  case Qt::Key_Up: panBy(0, PanStep); return;
  case Qt::Key_Down: panBy(0, -PanStep); return;
  case Qt::Key_Escape:
    if (m_measuring) {
      setMeasuring(false);
      return;
    }
    QWidget::keyPressEvent(event);
    return;
  default: QWidget::keyPressEvent(event);
  }
}

void PlanView::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    setSpaceHeld(false);
    return;
  }
  QWidget::keyReleaseEvent(event);
}

void PlanView::focusOutEvent(QFocusEvent* event) {
  setSpaceHeld(false);
  QWidget::focusOutEvent(event);
}

void PlanView::setSpaceHeld(bool held) {
  m_spaceHeld = held;
  if (!m_panning)
    setCursor(held ? Qt::OpenHandCursor : m_measuring ? Qt::CrossCursor : Qt::ArrowCursor);
}

void PlanView::panBy(int dx, int dy) {
  ensureIndex();
  TViewState view = m_view;
  view.PanX = AddOffsets(view.PanX, dx);
  view.PanY = AddOffsets(view.PanY, dy);
  changeView(view, true);
}

void PlanView::zoomBy(double factor, QPoint anchor) {
  ensureIndex();
  TViewState view = m_view;
  if (!(m_view.Zoom > 0) || !std::isfinite(m_view.Zoom)) {
    view.Zoom = StartZoom;
    changeView(view, true);
    return;
  }
  const double zoom = std::clamp(m_view.Zoom * factor, MinZoom, MaxZoom);
  // The drawing point under the anchor, in floor-1 units, stays under it.
  const double unitX = (anchor.x() - m_view.PanX) / m_view.Zoom;
  const double unitY = (anchor.y() - m_view.PanY) / m_view.Zoom;
  view.Zoom = zoom;
  view.PanX = ToPixels(anchor.x() - unitX * zoom);
  view.PanY = ToPixels(anchor.y() - unitY * zoom);
  changeView(view, true);
}

void PlanView::setZoom(double zoom) {
  if (!(zoom > 0) || !std::isfinite(zoom))
    return;
  zoomBy(std::clamp(zoom, MinZoom, MaxZoom) / (m_view.Zoom > 0 ? m_view.Zoom : zoom),
         QPoint(0, 0));
}

void PlanView::fitDrawing() {
  const auto fitted = madorin::FitArrangedView(arrangement(), m_view, width(), height(), MinZoom,
                                               MaxZoom, FitMargin);
  if (!fitted) {
    resetView();
    return;
  }
  ensureIndex();
  changeView(*fitted, true);
}

void PlanView::resetView() {
  TViewState view = m_view;
  view.Zoom = StartZoom;
  view.PanX = 0;
  view.PanY = 0;
  changeView(view, true);
}
