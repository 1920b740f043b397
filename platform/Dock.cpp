/*
 * Turns a dock's position into a Qt toolbar area and uses it both to place a tool window and to
 * ask the main window where that window is now, so no list kept here can go stale when the user
 * drags it.
 */
#include "Dock.h"

#include <QLayout>
#include <QMainWindow>

namespace {

Qt::ToolBarArea AreaOf(TDock97::TPosition Position) {
  switch (Position) {
  case TDock97::dpTop: return Qt::TopToolBarArea;
  case TDock97::dpBottom: return Qt::BottomToolBarArea;
  case TDock97::dpLeft: return Qt::LeftToolBarArea;
  case TDock97::dpRight: return Qt::RightToolBarArea;
  }
  return Qt::BottomToolBarArea;
}

} // namespace

TToolWindow97::TToolWindow97(const QString& Caption, int ClientAreaWidth, int ClientAreaHeight,
                             QWidget* Parent)
    : QToolBar(Caption, Parent), FClientArea(new QWidget) {
  setMovable(true);
  setFloatable(true);
  // Handle and a 2-pixel frame above and below only: the controls keep their places inside
  // the client area.
  setContentsMargins(0, 2, 2, 2);
  layout()->setContentsMargins(0, 0, 0, 0);
  layout()->setSpacing(0);
  FClientArea->setFixedSize(ClientAreaWidth, ClientAreaHeight);
  // The client area is created without a parent; the toolbar takes ownership of it here.
  addWidget(FClientArea);
}

TDock97::TDock97(QMainWindow& Form, TPosition Position) : FForm(Form), FPosition(Position) {}

void TDock97::Insert(TToolWindow97& Window) {
  Window.setAllowedAreas(AreaOf(FPosition));
  FForm.addToolBar(AreaOf(FPosition), &Window);
}

bool TDock97::Holds(const TToolWindow97& Window) const {
  // Qt keeps an area for a floating toolbar too, so the area alone would not show that the window
  // was pulled off.
  return !Window.isFloating() && FForm.toolBarArea(const_cast<TToolWindow97*>(&Window)) ==
                                     AreaOf(FPosition);
}
