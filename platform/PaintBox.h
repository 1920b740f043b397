#pragma once
// A paint box: a plain area that its owner paints in OnPaint through a canvas, and that reports
// mouse presses. The canvas exists only while OnPaint runs, as on any platform.
#include <cstdint>
#include <functional>

#include <QWidget>

#include "Canvas.h"

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Modifier keys and buttons held at an event.
enum TShiftFlag : std::uint32_t {
  ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64
};
using TShiftState = std::uint32_t;

class TPaintBox : public QWidget {
public:
  explicit TPaintBox(QWidget* Parent = nullptr);

  std::function<void()> OnPaint;
  std::function<void(TMouseButton Button, TShiftState Shift, int X, int Y)> OnMouseDown;

  // The canvas of the paint event in progress; null outside OnPaint.
  TCanvas* Canvas() { return FCanvas; }
  bool Painting() const { return FCanvas != nullptr; }

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  // The second press of a double click is a press like any other.
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
  void Press(QMouseEvent* Event, bool Double);
  TCanvas* FCanvas = nullptr;
};
