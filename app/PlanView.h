#pragma once
// The plan area: floors 1 and 2 of the window's drawing, drawn into an off-screen bitmap at
// the view's zoom, floor-2 shift and pan, then copied to the screen. Mouse presses zoom by 0.01;
// the wheel, Space+drag and the arrow keys pan; Ctrl+wheel zooms about the cursor.
//
// Input never waits for a picture: every change only sets the view wanted, and a worker draws
// it. Until its picture is finished the area shows the last finished one moved and scaled to
// the new view; a burst of presses is folded into the newest view, never played back.
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>

#include <QPoint>
#include <QString>
#include <QWidget>

#include "Canvas.h"
#include "Drawing.h"
#include "PlanArrangement.h"
#include "PlanCulling.h"
#include "PlanExtent.h"
#include "PlanMath.h"
#include "PlanStyle.h"
#include "PlanPick.h"
#include "PlanRenderer.h"

class QPainter;

namespace madorin {

class PlanView : public QWidget {
  Q_OBJECT

public:
  // The drawing is the window's; the view only reads it.
  explicit PlanView(const Drawing& drawing, QWidget* parent = nullptr);
  ~PlanView() override;

  const ViewState& view() const { return m_view; }
  // The picture of the view follows (pictureSettled).
  void setView(const ViewState& view);
  // The exact picture of the view shown now, waited for if it is still being drawn.
  const Bitmap& buffer();
  // Blocks until the exact picture of the current view and size is the one shown.
  void waitForExactPicture();
  // Blocks until the index built away from the event loop is there (benchmarks and tests).
  void waitForIndex() { requireIndex(); }
  // Whether the area shows the exact picture of the current view (not a moved older one).
  bool exactPictureShown() const { return m_bufferCurrent; }

  // What is drawn and where the floors go; redraws at once.
  const madorin::PlanStyle& style() const { return m_arrangement.style; }
  void setStyle(const madorin::PlanStyle& style);
  // The style with the floors' extents and layout shifts of the drawing shown.
  const madorin::PlanArrangement& arrangement();

  // Before the window's drawing is replaced or changed: no render may read it meanwhile.
  void drawingChanging();
  // After every load, finished or not: what is drawn may have changed. The next paint draws
  // it anew.
  void drawingChanged();
  // Draws the picture anew (pictureSettled once it is shown).
  void redraw();

  // The zoom by a factor about a point of the plan area, keeping the drawing point under it
  // in place. The zoom stays within MinZoom and MaxZoom; from a zoom at or below 0 it starts
  // again from the start zoom.
  void zoomBy(double factor, QPoint anchor);
  void zoomBy(double factor) { zoomBy(factor, rect().center()); }
  void setZoom(double zoom);
  void panBy(int dx, int dy);
  // Floor 1 and floor 2 (where its shift puts it) fill the plan area, centred, with a margin.
  void fitDrawing();
  // The start zoom and no pan; floor 2's shift stays.
  void resetView();

  static constexpr double MinZoom = madorin::FitMinZoom;
  static constexpr double MaxZoom = madorin::FitMaxZoom;
  static constexpr double WheelZoomFactor = 1.25;
  static constexpr int FitMargin = madorin::FitMargin;
  static constexpr int PanStep = 40; // pixels per arrow key or wheel notch

  // What the pointer rests on, as its tool tip tells it: the item drawn within HoverReach
  // pixels of a point of the plan area; empty where there is none.
  QString toolTipAt(QPoint at);
  static constexpr double HoverReach = 4;

  // How long a press, a field or a resize waits for its exact picture before the moved older
  // one answers it instead: within a frame, with the paint.
  static constexpr int AnswerMilliseconds = 10;

  // Measure mode: two clicks give the distance between two points of the drawing, snapped to
  // line ends and middles within SnapReach pixels unless Shift is held. Clicks do not zoom
  // meanwhile; Esc leaves the mode. The measured line is drawn over the plan, not into the
  // buffer.
  bool measuring() const { return m_measuring; }
  void setMeasuring(bool on);
  struct Measurement {
    madorin::PlanPoint from;
    madorin::PlanPoint to;
    double dx() const { return to.x - from.x; }
    double dy() const { return to.y - from.y; }
    double distance() const;
  };
  // The last finished measurement while measuring.
  std::optional<Measurement> measurement() const;
  // "距離 1,820 (Δx 910, Δy 0)" for a measurement.
  static QString measureText(const Measurement& m);
  static constexpr double SnapReach = 6;

signals:
  void zoomChanged(double zoom);
  void measuringChanged(bool on);
  // The exact picture of the current view is on screen.
  void pictureSettled();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // The second press of a double click zooms like any other.
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

private:
  void press(QMouseEvent* event);
  void requestPicture();
  bool adoptPicture();
  void takePicture();
  void paintStandIn(QPainter& painter) const;
  void changeView(const ViewState& view, bool now);
  // Starts building the index away from the event loop if there is none: pictures are exact
  // without it, only slower.
  void ensureIndex();
  // The index, waited for if it is still being built (a pointer's question needs it now).
  const PlanIndex& requireIndex();
  void indexBuilt();
  // Stops a build in progress and drops it: the drawing is about to change.
  void dropIndexBuild();
  void setSpaceHeld(bool held);
  std::optional<madorin::PlanPoint> measuredPoint(QPointF at, bool snap);
  void measurePress(QMouseEvent* event);
  void measureMove(QMouseEvent* event);
  void paintMeasurement(QPainter& painter) const;

  const Drawing& m_drawing;
  Bitmap m_buffer;
  ViewState m_view;
  madorin::PlanArrangement m_arrangement;
  bool m_arrangementCurrent = false; // the drawing or the style changed since it was made
  std::shared_ptr<const madorin::PlanArrangement> m_sharedArrangement; // what the worker reads
  bool m_bufferCurrent = false; // m_buffer is the picture of m_view at the area's size
  std::shared_ptr<const PlanIndex> m_index; // built at the first pan or zoom after a load
  std::future<std::shared_ptr<const PlanIndex>> m_indexBuild; // on a thread of its own
  std::atomic<bool> m_indexCancel{false}; // tells the build to stop
  // The last finished picture, which stands in while the exact one is drawn.
  std::optional<madorin::PlanPicture> m_shown;
  std::uint64_t m_requested = 0;  // the newest request's number
  bool m_requestCurrent = false; // it is for the current view, size, style and drawing
  std::unique_ptr<madorin::PlanRenderer> m_renderer; // last: its worker reads the above
  bool m_spaceHeld = false;
  bool m_panning = false;
  QPoint m_panFrom;

  bool m_measuring = false;
  std::optional<madorin::PlanPoint> m_measureFrom;
  std::optional<madorin::PlanPoint> m_measureTo;
  std::optional<madorin::PlanPoint> m_measureHover; // where the next click would measure to
  bool m_measureHoverSnapped = false;
};

} // namespace madorin
