#include "PlanView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "PlanDecorations.h"
#include "PlanDraw.h"
#include "PlanExtent.h"

namespace madorin {

using madorin::toPixels;

PlanView::PlanView(const Drawing& drawing, QWidget* parent)
    : QWidget(parent), m_drawing(drawing) {
  // The bitmap covers the whole area: no background to clear first (no white flash).
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  // Called on the worker: the picture is taken on this object's thread.
  m_renderer = std::make_unique<madorin::PlanRenderer>(m_drawing, [this] {
    QMetaObject::invokeMethod(this, &PlanView::takePicture, Qt::QueuedConnection);
  });
}

// The worker stops before anything it could post to is gone.
PlanView::~PlanView() {
  dropIndexBuild();
  m_renderer.reset();
}

void PlanView::setView(const ViewState& view) { changeView(view, true); }

void PlanView::drawingChanging() {
  dropIndexBuild();
  m_renderer->halt();
  m_requestCurrent = false;
}

void PlanView::drawingChanged() {
  m_renderer->halt(); // in case the caller changed the drawing without saying so first
  dropIndexBuild();
  m_requestCurrent = false;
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
    m_arrangement = madorin::arrangePlan(m_drawing, m_arrangement.style);
    m_arrangementCurrent = true;
    m_sharedArrangement.reset();
  }
  return m_arrangement;
}

void PlanView::redraw() { changeView(m_view, true); }

// Every change of view only says what is wanted: the worker draws the newest view, and what
// was asked meanwhile is folded into it. Presses, fields and keys are answered by a paint at
// once, as a click is expected to: with the exact picture if it comes within a frame, else
// with the older one moved. A drag or the wheel only asks for a paint, and Qt folds the asks
// of one frame into one.
void PlanView::changeView(const ViewState& view, bool now) {
  const bool zoomed = view.zoom != m_view.zoom;
  m_view = view;
  m_bufferCurrent = false;
  requestPicture();
  if (now && isVisible() && updatesEnabled()) {
    if (!m_bufferCurrent &&
        m_renderer->waitFor(m_requested, std::chrono::milliseconds(AnswerMilliseconds)))
      adoptPicture();
    repaint();
  } else {
    update();
  }
  if (zoomed)
    emit zoomChanged(m_view.zoom);
}

void PlanView::requestPicture() {
  m_requestCurrent = true;
  if (width() <= 0 || height() <= 0) {
    // Nothing to draw: the empty picture is exact at once.
    m_renderer->halt();
    m_buffer.setSize(width(), height());
    m_shown.reset();
    m_bufferCurrent = true;
    m_requested = 0;
    emit pictureSettled();
    return;
  }
  madorin::PlanPictureJob job;
  job.view = m_view;
  job.width = width();
  job.height = height();
  const madorin::PlanArrangement& arranged = arrangement();
  if (!m_sharedArrangement)
    m_sharedArrangement = std::make_shared<const madorin::PlanArrangement>(arranged);
  job.arrangement = m_sharedArrangement;
  job.index = m_index;
  m_requested = m_renderer->request(std::move(job));
}

// Takes the worker's newest finished picture, if any (true); the exact one settles.
bool PlanView::adoptPicture() {
  std::optional<madorin::PlanPicture> picture = m_renderer->take();
  if (!picture)
    return false;
  // An older whole picture still stands in better than the one shown before it.
  const bool exact = picture->generation == m_requested && m_requestCurrent;
  m_shown = std::move(picture);
  if (exact) {
    m_buffer.adopt(m_shown->image);
    m_bufferCurrent = true;
    emit pictureSettled();
  }
  return true;
}

void PlanView::takePicture() {
  if (adoptPicture())
    update();
}

void PlanView::waitForExactPicture() {
  if (m_bufferCurrent)
    return;
  if (!m_requestCurrent)
    requestPicture();
  if (m_bufferCurrent)
    return;
  if (m_renderer->waitFor(m_requested))
    takePicture();
}

const Bitmap& PlanView::buffer() {
  waitForExactPicture();
  return m_buffer;
}

// A 100 MB drawing's index takes about a second to build: the window pans and zooms without
// it meanwhile.
void PlanView::ensureIndex() {
  if (m_index || m_indexBuild.valid())
    return;
  m_indexCancel = false;
  m_indexBuild = std::async(std::launch::async, [this, &drawing = m_drawing] {
    std::shared_ptr<const PlanIndex> index = PlanIndex::build(drawing, m_indexCancel);
    QMetaObject::invokeMethod(this, &PlanView::indexBuilt, Qt::QueuedConnection);
    return index;
  });
}

void PlanView::indexBuilt() {
  // A build dropped since posts too: only a finished one is taken.
  if (!m_indexBuild.valid() ||
      m_indexBuild.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    return;
  try {
    m_index = m_indexBuild.get();
  } catch (const std::bad_alloc&) {
    // No memory for it: every item's bounds are checked instead, the same pictures.
    m_indexBuild = {};
  }
}

const PlanIndex& PlanView::requireIndex() {
  ensureIndex();
  if (!m_index)
    m_index = m_indexBuild.get(); // too little memory for it throws, as building here did
  m_indexBuild = {};
  return *m_index;
}

void PlanView::dropIndexBuild() {
  if (m_indexBuild.valid()) {
    m_indexCancel = true; // the build reads the drawing: it must end before the drawing changes
    m_indexBuild.wait();
  }
  m_indexBuild = {};
}

void PlanView::paintEvent(QPaintEvent*) {
  if (!m_requestCurrent)
    requestPicture();
  QPainter painter(this);
  if (m_bufferCurrent) {
    Canvas canvas(painter);
    canvas.draw(0, 0, m_buffer);
  } else {
    paintStandIn(painter);
  }
  paintMeasurement(painter);
}

// The last finished picture where the current view puts its drawing: a pan moves it, a zoom
// scales it about the point both views keep in place; the rest is the white ground.
void PlanView::paintStandIn(QPainter& painter) const {
  painter.fillRect(rect(), Qt::white);
  if (!m_shown || !(m_shown->view.zoom > 0) || !(m_view.zoom > 0) ||
      !std::isfinite(m_shown->view.zoom) || !std::isfinite(m_view.zoom))
    return;
  // A unit u lies at pan + u * zoom in either picture.
  const double scale = m_view.zoom / m_shown->view.zoom;
  const double dx = m_view.panX - m_shown->view.panX * scale;
  const double dy = m_view.panY - m_shown->view.panY * scale;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setTransform(QTransform(scale, 0, 0, scale, dx, dy));
  painter.drawImage(QPointF(0, 0), m_shown->image);
  painter.restore();
}

void PlanView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_bufferCurrent = false;
  requestPicture();
  // Qt paints after a resize: with the exact picture if it comes within a frame.
  if (!m_bufferCurrent && isVisible() &&
      m_renderer->waitFor(m_requested, std::chrono::milliseconds(AnswerMilliseconds)))
    adoptPicture();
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
  ViewState view = m_view;
  view.zoom = zoomStep(view.zoom, out);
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
  ViewState view = m_view;
  view.panX = addOffsets(view.panX, moved.x());
  view.panY = addOffsets(view.panY, moved.y());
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
  const int step = toPixels(notches * PanStep);
  ViewState view = m_view;
  if (event->modifiers() & Qt::ShiftModifier || angle.y() == 0)
    view.panX = addOffsets(view.panX, step);
  else
    view.panY = addOffsets(view.panY, step);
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
  ViewState view = m_view;
  view.panX = addOffsets(view.panX, dx);
  view.panY = addOffsets(view.panY, dy);
  changeView(view, true);
}

void PlanView::zoomBy(double factor, QPoint anchor) {
  ensureIndex();
  ViewState view = m_view;
  if (!(m_view.zoom > 0) || !std::isfinite(m_view.zoom)) {
    view.zoom = StartZoom;
    changeView(view, true);
    return;
  }
  const double zoom = std::clamp(m_view.zoom * factor, MinZoom, MaxZoom);
  // The drawing point under the anchor, in floor-1 units, stays under it.
  const double unitX = (anchor.x() - m_view.panX) / m_view.zoom;
  const double unitY = (anchor.y() - m_view.panY) / m_view.zoom;
  view.zoom = zoom;
  view.panX = toPixels(anchor.x() - unitX * zoom);
  view.panY = toPixels(anchor.y() - unitY * zoom);
  changeView(view, true);
}

void PlanView::setZoom(double zoom) {
  if (!(zoom > 0) || !std::isfinite(zoom))
    return;
  zoomBy(std::clamp(zoom, MinZoom, MaxZoom) / (m_view.zoom > 0 ? m_view.zoom : zoom),
         QPoint(0, 0));
}

void PlanView::fitDrawing() {
  const auto fitted = madorin::fitArrangedView(arrangement(), m_view, width(), height(), MinZoom,
                                               MaxZoom, FitMargin);
  if (!fitted) {
    resetView();
    return;
  }
  ensureIndex();
  changeView(*fitted, true);
}

void PlanView::resetView() {
  ViewState view = m_view;
  view.zoom = StartZoom;
  view.panX = 0;
  view.panY = 0;
  changeView(view, true);
}

} // namespace madorin
