/*
 * Passes Qt's paint and press events on to the owner's callbacks, lending a canvas for the length
 * of each paint and translating buttons, keys and position for each press.
 */
#include "PaintBox.h"

#include <QMouseEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget* Parent) : QWidget(Parent) {
  // OnPaint covers the whole area; the system need not clear it first (no white flash).
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

void TPaintBox::paintEvent(QPaintEvent*) {
  if (!OnPaint)
    return;
  QPainter Painter(this);
  TCanvas EventCanvas(Painter);
  FCanvas = &EventCanvas;
  // Clears FCanvas even when OnPaint throws. Declared after the canvas, it is destroyed first, so
  // the pointer never outlives what it points to.
  struct TReset {
    TCanvas*& Ref;
    ~TReset() { Ref = nullptr; }
  } Reset{FCanvas};
  OnPaint();
}

void TPaintBox::mousePressEvent(QMouseEvent* Event) { Press(Event, false); }

void TPaintBox::mouseDoubleClickEvent(QMouseEvent* Event) { Press(Event, true); }

void TPaintBox::Press(QMouseEvent* Event, bool Double) {
  TMouseButton Button;
  switch (Event->button()) {
  case Qt::LeftButton: Button = TMouseButton::mbLeft; break;
  case Qt::RightButton: Button = TMouseButton::mbRight; break;
  case Qt::MiddleButton: Button = TMouseButton::mbMiddle; break;
  default: return; // side buttons have no press event on a paint box
  }
  TShiftState Shift = Double ? TShiftState{ssDouble} : TShiftState{0};
  const Qt::KeyboardModifiers Keys = Event->modifiers();
  if (Keys & Qt::ShiftModifier) Shift |= ssShift;
  if (Keys & Qt::AltModifier) Shift |= ssAlt;
  if (Keys & Qt::ControlModifier) Shift |= ssCtrl;
  // Qt counts the button just pressed among those held, so a plain left press arrives with ssLeft
  // set, and a double click with ssDouble as well.
  const Qt::MouseButtons Held = Event->buttons();
  if (Held & Qt::LeftButton) Shift |= ssLeft;
  if (Held & Qt::RightButton) Shift |= ssRight;
  if (Held & Qt::MiddleButton) Shift |= ssMiddle;
  // The position is relative to this widget and rounded to whole pixels.
  const QPoint At = Event->position().toPoint();
  if (OnMouseDown)
    OnMouseDown(Button, Shift, At.x(), At.y());
}
