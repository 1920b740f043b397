#pragma once
// A dock along one edge of the main window and the tool window it holds. The tool window has a
// drag handle: pulled off the dock it floats as a small window of its own, and dragged back
// over its dock it docks again. Its controls sit at fixed places in its client area.
#include <QToolBar>

class QMainWindow;

class TToolWindow97 : public QToolBar {
public:
  TToolWindow97(const QString& Caption, int ClientAreaWidth, int ClientAreaHeight,
                QWidget* Parent = nullptr);
  QWidget* ClientArea() const { return FClientArea; }

private:
  QWidget* FClientArea;
};

class TDock97 {
public:
  enum TPosition { dpTop, dpBottom, dpLeft, dpRight };
  TDock97(QMainWindow& Form, TPosition Position);
  TPosition Position() const { return FPosition; }
  // Docks the window here (again, when it floats); it may dock nowhere else.
  void Insert(TToolWindow97& Window);
  bool Holds(const TToolWindow97& Window) const;

private:
  QMainWindow& FForm;
  TPosition FPosition;
};
