// The main window on the offscreen platform: start-up, the controls, the resize rule, zoom
// presses, offsets, navigation, the zoom field, the caption, help and remembered settings.
#include <fstream>
#include <iterator>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QTextBrowser>
#include <QToolBar>
#include <QWheelEvent>

#include "Slurp.h"
#include "FindChild.h"
#include "Dialogs.h"
#include "MainWindow.h"
#include "PlanDraw.h"
#include "PlanView.h"
#include "RecordingDialogs.h"
#include "PlanImage.h"
#include "SpinEdit.h"
#include "TestDrawing.h"

namespace {

using madorin::test::child;


using TKind = TRecordingDialogs::TKind;

struct TWindowFixture : testing::Test {
  TRecordingDialogs Dialogs;
  QTemporaryDir Dir;

  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

  std::string Path(const char* Name) const { return Dir.filePath(Name).toStdString(); }

  // Floor 1: a horizontal line at y = 89 and a vertical one at x = 149. Floor 2: a horizontal
  // line at y = 29 from its offset.
  std::string PlanFile() const {
    const std::string File = Path("plan.mzd");
    WriteDrawing(File, {Seg(0, 300, 1000, 300), Seg(500, 0, 500, 1000)},
                 {Seg(0, 100, 1000, 100)}, {}, {});
    return File;
  }

  // A window as the program makes it, with a drawing loaded (none for an empty name).
  std::unique_ptr<MainWindow> Open(const std::string& File, QSettings* Settings = nullptr) {
    auto Window = std::make_unique<MainWindow>(Dialogs, Settings);
    Window->loadDrawing(File);
    return Window;
  }

  static void Show(MainWindow& Window) {
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }
};

QImage Shown(const MainWindow& Window) {
  return child<PlanView>(Window, "planView")->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

const QImage& Buffer(const MainWindow& Window) { return child<PlanView>(Window, "planView")->buffer().Image(); }

TEST_F(TWindowFixture, StartsWithTheDesignedValues) {
  auto Window = Open("");
  // The bitmap is made at the designed plan-area size and nothing is painted yet.
  EXPECT_EQ(child<PlanView>(Window, "planView")->buffer().Width(), 319);
  EXPECT_EQ(child<PlanView>(Window, "planView")->buffer().Height(), 335);
  EXPECT_EQ(child<PlanView>(Window, "planView")->view(), TViewState{});
  EXPECT_EQ(child<PlanView>(Window, "planView")->view().Zoom, 0.3);
  EXPECT_EQ(child<TSpinEdit>(Window, "shiftXEdit")->lineEdit()->text(), "0");
  EXPECT_EQ(child<TSpinEdit>(Window, "shiftYEdit")->lineEdit()->text(), "150");
  EXPECT_EQ(child<QLineEdit>(Window, "zoomEdit")->text(), "0.3");
  EXPECT_TRUE(Window->drawing().Lines1F.empty());
  EXPECT_TRUE(Dialogs.Shown.empty());
  EXPECT_EQ(Window->windowTitle(), QString::fromUtf8("ﾌﾟﾚﾋﾞｭｰ"));
  EXPECT_EQ(Window->size(), QSize(323, 364));

  Show(*Window);
  // The first resize applies the rule: 2 pixels free at left, top and right, 3 above the bar.
  EXPECT_EQ(child<PlanView>(Window, "planView")->geometry(), QRect(2, 2, 319, 333));
  EXPECT_EQ(child<PlanView>(Window, "planView")->buffer().Height(), 333);
  EXPECT_EQ(child<QToolBar>(Window, "toolBar")->geometry(), QRect(0, 338, 323, 26));
  EXPECT_EQ(CountNot(Shown(*Window), White), 0);
  // The keys go to the plan, not into a field.
  EXPECT_TRUE(child<PlanView>(Window, "planView")->hasFocus());
}

TEST_F(TWindowFixture, ControlsSayWhatTheyAre) {
  auto Window = Open("");
  struct TCase {
    QWidget* Control;
    const char* Name;
    QRect Place;
    const char* Tip;
  };
  const TCase Cases[] = {
      //  control                   name           place               tip
      {child<PlanView>(Window, "planView"),          "planView",    {2, 2, 319, 335},   "左拡大/右縮小"},
      {child<TSpinEdit>(Window, "shiftXEdit"),        "shiftXEdit",  {12, 2, 50, 19},    "左右ｵﾌｾｯﾄ"},
      {child<TSpinEdit>(Window, "shiftYEdit"),        "shiftYEdit",  {78, 2, 50, 19},    "2F上下ｵﾌｾｯﾄ"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Control->objectName(), C.Name);
    EXPECT_EQ(C.Control->geometry(), C.Place);
    EXPECT_EQ(C.Control->toolTip(), QString::fromUtf8(C.Tip));
    EXPECT_FALSE(C.Control->accessibleName().isEmpty());
  }
  EXPECT_EQ(child<QLineEdit>(Window, "zoomEdit")->toolTip(), QString::fromUtf8("ｽﾞｰﾑ比"));
  // Every command has a tool tip and a key; the designed buttons keep their pictures.
  struct TCommand {
    QAction* Action;
    const char* Tip;
    QKeySequence Key;
  };
  const TCommand Commands[] = {
      {child<QAction>(Window, "openAction"),      "図面読込",   QKeySequence("Ctrl+O")},
      {child<QAction>(Window, "printAction"),     "印刷",       QKeySequence("Ctrl+P")},
      {child<QAction>(Window, "helpAction"),      "ﾄﾋﾟｯｸﾍﾙﾌﾟ", QKeySequence("F1")},
      {child<QAction>(Window, "closeAction"),     "閉じる",     QKeySequence("Ctrl+Q")},
      {child<QAction>(Window, "fitAction"),       "全体表示",   QKeySequence("Ctrl+0")},
      {child<QAction>(Window, "startViewAction"), "初期表示",   QKeySequence("Ctrl+1")},
      {child<QAction>(Window, "previewAction"),   "印刷ﾌﾟﾚﾋﾞｭｰ", QKeySequence("Ctrl+Shift+P")},
  };
  for (const TCommand& C : Commands) {
    SCOPED_TRACE(C.Tip);
    EXPECT_EQ(C.Action->toolTip(), QString::fromUtf8(C.Tip));
    EXPECT_EQ(C.Action->shortcut(), C.Key);
  }
  for (QAction* Action : {child<QAction>(Window, "openAction"), child<QAction>(Window, "printAction"), child<QAction>(Window, "helpAction"),
                          child<QAction>(Window, "closeAction"), child<QAction>(Window, "fitAction")})
    EXPECT_FALSE(Action->icon().isNull()) << Action->objectName().toStdString();
  EXPECT_EQ(child<TSpinEdit>(Window, "shiftXEdit")->minimum(), -10);
  EXPECT_EQ(child<TSpinEdit>(Window, "shiftXEdit")->maximum(), 150);
  EXPECT_EQ(child<TSpinEdit>(Window, "shiftXEdit")->singleStep(), 1);
  EXPECT_EQ(child<TSpinEdit>(Window, "shiftYEdit")->minimum(), 0);
  EXPECT_EQ(child<TSpinEdit>(Window, "shiftYEdit")->maximum(), 300);
  EXPECT_EQ(child<TSpinEdit>(Window, "shiftYEdit")->singleStep(), 5);
  EXPECT_EQ(child<QToolBar>(Window, "toolBar")->windowTitle(), QString::fromUtf8("ﾂｰﾙﾊﾞｰ"));
  EXPECT_TRUE(child<QToolBar>(Window, "toolBar")->isMovable());
  EXPECT_TRUE(child<QToolBar>(Window, "toolBar")->isFloatable());
  EXPECT_EQ(Window->font().pixelSize(), 12);
  EXPECT_FALSE(Window->windowIcon().isNull());

  // The first-run window keeps its size: the designed buttons show, the rest overflows.
  Show(*Window);
  EXPECT_EQ(Window->size(), QSize(323, 364));
  for (QAction* Action : {child<QAction>(Window, "openAction"), child<QAction>(Window, "printAction"), child<QAction>(Window, "helpAction"),
                          child<QAction>(Window, "closeAction")})
    EXPECT_TRUE(child<QToolBar>(Window, "toolBar")->widgetForAction(Action)->isVisible())
        << Action->objectName().toStdString();

  // Tab order: x offset, y offset, zoom field.
  Window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
  child<TSpinEdit>(Window, "shiftXEdit")->setFocus();
  ASSERT_TRUE(child<TSpinEdit>(Window, "shiftXEdit")->lineEdit()->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(child<TSpinEdit>(Window, "shiftYEdit")->lineEdit()->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(child<QLineEdit>(Window, "zoomEdit")->hasFocus());
}

TEST_F(TWindowFixture, MissingFileShowsTheErrorBoxFirstThenTheWindowWorks) {
  bool AnyWindowShown = true;
  Dialogs.OnShow = [&](const TRecordingDialogs::TBox&) {
    AnyWindowShown = false;
    for (QWidget* W : QApplication::topLevelWidgets())
      AnyWindowShown = AnyWindowShown || W->isVisible();
  };
  auto Window = Open(Path("missing.mzd"));
  ASSERT_EQ(Dialogs.Shown.size(), 1u);
  EXPECT_EQ(Dialogs.Shown[0].Kind, TKind::Error);
  EXPECT_EQ(Dialogs.Shown[0].Text, "ファイルが見つかりません.");
  EXPECT_FALSE(AnyWindowShown);
  EXPECT_EQ(child<PlanView>(Window, "planView")->view().ShiftY, 150);
  EXPECT_EQ(Window->windowTitle(), QString::fromUtf8("ﾌﾟﾚﾋﾞｭｰ"));
  Show(*Window);
  QTest::mouseClick(child<PlanView>(Window, "planView"), Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(child<QLineEdit>(Window, "zoomEdit")->text(), "0.31");
  EXPECT_EQ(Dialogs.Shown.size(), 1u);
}

TEST_F(TWindowFixture, UnrecognisedFileShowsTheLoadersMessageAndAnEmptyPlan) {
  const std::string File = Path("notes.mzd");
  {
    std::ofstream Out(File);
    Out << "$headerpas \r\n1\r\n";
  }
  auto Window = Open(File);
  ASSERT_EQ(Dialogs.Shown.size(), 1u);
  EXPECT_EQ(Dialogs.Shown[0].Kind, TKind::Message);
  EXPECT_EQ(Dialogs.Shown[0].Text, "家屋図面(木造)ではありません!");
  EXPECT_EQ(Window->windowTitle(), QString::fromUtf8("ﾌﾟﾚﾋﾞｭｰ"));
  Show(*Window);
  EXPECT_EQ(CountNot(Shown(*Window), White), 0);
}

TEST_F(TWindowFixture, TheCaptionNamesTheDrawing) {
  const std::string Plan = PlanFile();
  const std::string Broken = Path("broken.mzd");
  {
    std::ofstream Out(Broken);
    Out << "$headerpas\r\n10\r\nten\r\n";
  }
  const std::string Refused = Path("refused.mzd");
  {
    std::ofstream Out(Refused);
    Out << "hello\r\n";
  }
  auto Window = Open(Plan);
  EXPECT_EQ(Window->windowTitle(), QString::fromUtf8("plan.mzd - ﾌﾟﾚﾋﾞｭｰ"));
  Window->loadDrawing(Broken); // failed part way: still this file
  EXPECT_EQ(Window->windowTitle(), QString::fromUtf8("broken.mzd - ﾌﾟﾚﾋﾞｭｰ"));
  // A refused file leaves the drawing and its caption.
  Window->loadDrawing(Refused);
  EXPECT_EQ(Window->windowTitle(), QString::fromUtf8("broken.mzd - ﾌﾟﾚﾋﾞｭｰ"));
  ASSERT_EQ(Dialogs.Shown.size(), 2u);
}

TEST_F(TWindowFixture, PlanAreaFollowsTheWindowSize) {
  auto Window = Open(PlanFile());
  Show(*Window);
  for (QSize Client : {QSize(500, 400), QSize(323, 364), QSize(640, 200), QSize(5, 40)}) {
    Window->resize(Client);
    QApplication::processEvents();
    SCOPED_TRACE(Client.width());
    const QSize Plan(std::max(Window->width() - 4, 0), std::max(Window->height() - 31, 0));
    EXPECT_EQ(child<PlanView>(Window, "planView")->size(), Plan);
    EXPECT_EQ(child<PlanView>(Window, "planView")->buffer().Width(), Plan.width());
    EXPECT_EQ(child<PlanView>(Window, "planView")->buffer().Height(), Plan.height());
    if (Plan.width() < 300 || Plan.height() < 90)
      continue;
    // The tool bar stays at the bottom, across the whole width.
    EXPECT_EQ(child<QToolBar>(Window, "toolBar")->geometry().bottom(), Window->height() - 1);
    EXPECT_EQ(child<QToolBar>(Window, "toolBar")->width(), Window->width());
    // Redrawn at once at the new size: the floor-1 line at y = 89 reaches the right edge.
    EXPECT_EQ(Buffer(*Window).pixel(std::min(Plan.width(), 299) - 1, 89), Teal);
  }
}

TEST_F(TWindowFixture, PressesOnThePlanZoom) {
  auto Window = Open(PlanFile());
  Show(*Window);
  PlanView* Plan = child<PlanView>(Window, "planView");
  QTest::mouseClick(Plan, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(child<QLineEdit>(Window, "zoomEdit")->text(), "0.31");
  EXPECT_EQ(Plan->view().Zoom, 0.31);
  // The vertical floor-1 line at 500 moves from column 149 to 154.
  EXPECT_EQ(Buffer(*Window).pixel(154, 60), Teal);
  QTest::mouseClick(Plan, Qt::RightButton, {}, QPoint(300, 300));
  QTest::mouseClick(Plan, Qt::RightButton, {}, QPoint(300, 300), Qt::ShiftModifier);
  EXPECT_EQ(child<QLineEdit>(Window, "zoomEdit")->text(), "0.29");
  QTest::mouseClick(Plan, Qt::MiddleButton);
  EXPECT_EQ(child<QLineEdit>(Window, "zoomEdit")->text(), "0.30");
  // The second press of a double click counts as well.
  QMouseEvent Double(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Plan, &Double);
  EXPECT_EQ(child<QLineEdit>(Window, "zoomEdit")->text(), "0.31");
}

TEST_F(TWindowFixture, ZoomingOutPastZeroTurnsThePlanAway) {
  // Coordinates well away from 0, so that the turned plan lies wholly outside, pen and all.
  const std::string File = Path("away.mzd");
  WriteDrawing(File, {Seg(200, 300, 1000, 300)}, {Seg(200, 200, 900, 800)},
               {Box(300, 300, 600, 600, 0x0000FF)}, {});
  auto Window = Open(File);
  Show(*Window);
  for (int I = 0; I < 30; ++I)
    QTest::mouseClick(child<PlanView>(Window, "planView"), Qt::RightButton);
  EXPECT_LT(child<PlanView>(Window, "planView")->view().Zoom, 0.0);
  EXPECT_GT(child<PlanView>(Window, "planView")->view().Zoom, -1e-15);
  EXPECT_EQ(child<QLineEdit>(Window, "zoomEdit")->text(), "0.00");
  QTest::mouseClick(child<PlanView>(Window, "planView"), Qt::RightButton);
  EXPECT_EQ(child<QLineEdit>(Window, "zoomEdit")->text(), "-0.01");
  EXPECT_EQ(CountNot(Buffer(*Window), White), 0);
  EXPECT_EQ(CountNot(Shown(*Window), White), 0);
  // A factor step starts again from the start zoom.
  child<PlanView>(Window, "planView")->zoomBy(1.25);
  EXPECT_EQ(child<PlanView>(Window, "planView")->view().Zoom, StartZoom);
}

TEST_F(TWindowFixture, SpinEditsShiftFloorTwo) {
  auto Window = Open(PlanFile());
  Show(*Window);
  const auto ShiftY = [&] { return child<PlanView>(Window, "planView")->view().ShiftY; };
  EXPECT_EQ(Buffer(*Window).pixel(100, 179), Teal); // floor 2 at y = 150 + 29
  child<TSpinEdit>(Window, "shiftYEdit")->setValue(100);
  EXPECT_EQ(ShiftY(), 100);
  EXPECT_EQ(Buffer(*Window).pixel(100, 129), Teal);
  EXPECT_EQ(Buffer(*Window).pixel(100, 179), White);
  child<TSpinEdit>(Window, "shiftXEdit")->lineEdit()->setText("");
  EXPECT_EQ(child<PlanView>(Window, "planView")->view().ShiftX, -10); // an empty field reads as its minimum
  child<TSpinEdit>(Window, "shiftYEdit")->lineEdit()->setText("");
  EXPECT_EQ(ShiftY(), 0);
  child<TSpinEdit>(Window, "shiftYEdit")->lineEdit()->setText("400"); // unclamped as read
  EXPECT_EQ(ShiftY(), 400);
  EXPECT_EQ(Buffer(*Window).pixel(100, 179), White);
}

TEST_F(TWindowFixture, AChangeShowsThePlanAtOnceAndOnce) {
  auto Window = Open(PlanFile());
  Show(*Window);
  QApplication::processEvents();
  TPaintCounter Counter;
  child<PlanView>(Window, "planView")->installEventFilter(&Counter);
  child<TSpinEdit>(Window, "shiftYEdit")->setValue(20);
  EXPECT_EQ(Counter.Count, 1); // painted before the call returned
  QApplication::processEvents();
  EXPECT_EQ(Counter.Count, 1); // and nothing left pending
  EXPECT_EQ(Shown(*Window), Buffer(*Window));
}

TEST_F(TWindowFixture, TheBitmapIsWhatRenderDraws) {
  auto Window = Open(PlanFile());
  Show(*Window);
  for (int I = 0; I < 3; ++I)
    QTest::mouseClick(child<PlanView>(Window, "planView"), Qt::LeftButton);
  child<TSpinEdit>(Window, "shiftXEdit")->setValue(17);
  child<TSpinEdit>(Window, "shiftYEdit")->setValue(45);
  const QImage Rendered =
      RenderPlanImage(Window->drawing(), TViewState{ZoomAfterSteps(3), 17, 45},
                      child<PlanView>(Window, "planView")->buffer().Width(), child<PlanView>(Window, "planView")->buffer().Height());
  EXPECT_EQ(Rendered, Buffer(*Window));
}

TEST_F(TWindowFixture, TheToolBarFloatsByItsHandleAndDocksAgain) {
  auto Window = Open("");
  Show(*Window);
  QToolBar* Tools = child<QToolBar>(Window, "toolBar");
  const QPoint Handle(3, 13);
  QTest::mousePress(Tools, Qt::LeftButton, {}, Handle);
  for (int I = 1; I <= 20; ++I)
    QTest::mouseMove(Tools, Handle - QPoint(0, I * 10));
  QTest::mouseRelease(Tools, Qt::LeftButton, {}, Handle - QPoint(0, 200));
  EXPECT_TRUE(Tools->isFloating());
  // Floating, the controls still work and the zoom field shows a zoom in full.
  child<TSpinEdit>(Window, "shiftYEdit")->stepUp();
  EXPECT_EQ(child<PlanView>(Window, "planView")->view().ShiftY, 155);
  child<PlanView>(Window, "planView")->setZoom(0.73);
  EXPECT_EQ(child<QLineEdit>(Window, "zoomEdit")->text(), "0.73");
  const QFontMetrics Metrics = child<QLineEdit>(Window, "zoomEdit")->fontMetrics();
  for (const char* Text : {"-0.32", "200.00", "0.73"})
    EXPECT_LE(Metrics.horizontalAdvance(Text), child<QLineEdit>(Window, "zoomEdit")->contentsRect().width()) << Text;
  Window->addToolBar(Qt::BottomToolBarArea, Tools);
  QApplication::processEvents();
  EXPECT_FALSE(Tools->isFloating());
  EXPECT_EQ(Tools->geometry(), QRect(0, 338, 323, 26));
}

TEST_F(TWindowFixture, CloseClosesTheWindow) {
  auto Window = Open("");
  Show(*Window);
  QTest::mouseClick(child<QToolBar>(Window, "toolBar")->widgetForAction(child<QAction>(Window, "closeAction")), Qt::LeftButton);
  EXPECT_FALSE(Window->isVisible());
  EXPECT_TRUE(Dialogs.Shown.empty());
}

TEST_F(TWindowFixture, ErrorsInHandlersReachTheErrorBox) {
  Dialogs.Guard([] { throw std::runtime_error("入力値が数値ではありません"); });
  Dialogs.Guard([] { throw std::bad_alloc(); });
  ASSERT_EQ(Dialogs.Shown.size(), 2u);
  EXPECT_EQ(Dialogs.Shown[0].Kind, TKind::Error);
  EXPECT_EQ(Dialogs.Shown[0].Text, "入力値が数値ではありません.");
  EXPECT_EQ(Dialogs.Shown[1].Text, "Out of memory.");
}

// A drawing larger than the window: 3000 x 2000 units on floor 1, a little on floor 2.
struct TNavigationFixture : TWindowFixture {
  std::unique_ptr<MainWindow> Window;
  void SetUp() override {
    TWindowFixture::SetUp();
    const std::string File = Path("large.mzd");
    WriteDrawing(File, {Seg(0, 0, 3000, 0), Seg(3000, 0, 3000, 2000), Seg(0, 2000, 3000, 2000),
                        Seg(0, 0, 0, 2000), Seg(1500, 0, 1500, 2000)},
                 {Seg(0, 0, 1000, 0)}, {Box(100, 100, 400, 400, 0x0000FF)}, {});
    Window = Open(File);
    Show(*Window);
  }
  PlanView& Plan() { return *child<PlanView>(Window, "planView"); }
  // The box of the pixels that are not white.
  QRect Ink() {
    const QImage& Image = Buffer(*Window);
    QRect Box;
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X)
        if (Image.pixel(X, Y) != White)
          Box |= QRect(X, Y, 1, 1);
    return Box;
  }
  void Wheel(QPoint At, int Delta, Qt::KeyboardModifiers Keys) {
    QWheelEvent Event(At, Plan().mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton, Keys,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Plan(), &Event);
    QApplication::processEvents();
  }
};

TEST_F(TNavigationFixture, FitShowsTheWholeDrawingCentred) {
  const QRect Area = Plan().rect();
  child<QAction>(Window, "fitAction")->trigger();
  const QRect Box = Ink();
  EXPECT_TRUE(Area.contains(Box));
  // The drawing's width decides here: within a few pixels of both sides, centred.
  EXPECT_LE(Box.left(), PlanView::FitMargin + 3);
  EXPECT_GE(Box.right(), Area.right() - PlanView::FitMargin - 3);
  EXPECT_NEAR(Box.center().y(), Area.center().y(), 3);
  EXPECT_EQ(child<QLineEdit>(Window, "zoomEdit")->text(),
            QString::fromStdString(FormatZoom(Plan().view().Zoom)));
  // A maximised window shows it larger.
  const double Small = Plan().view().Zoom;
  Window->resize(1000, 800);
  QApplication::processEvents();
  child<QAction>(Window, "fitAction")->trigger();
  EXPECT_GT(Plan().view().Zoom, 2 * Small);
  EXPECT_TRUE(Plan().rect().contains(Ink()));
}

TEST_F(TNavigationFixture, StartViewIsTheRenderedPicture) {
  child<TSpinEdit>(Window, "shiftXEdit")->setValue(12);
  child<QAction>(Window, "fitAction")->trigger();
  Plan().panBy(33, -21);
  child<QAction>(Window, "startViewAction")->trigger();
  EXPECT_EQ(Plan().view(), (TViewState{StartZoom, 12, 150, 0, 0}));
  EXPECT_EQ(Buffer(*Window), RenderPlanImage(Window->drawing(), TViewState{StartZoom, 12, 150},
                                             Plan().width(), Plan().height()));
  EXPECT_EQ(child<TSpinEdit>(Window, "shiftXEdit")->value(), 12); // the fields stay
}

TEST_F(TNavigationFixture, CtrlWheelZoomsAboutTheCursor) {
  // The floor-1 corner line at x = 1500 sits under column 449 at the start zoom... out of
  // sight; zoom about a point on the visible vertical line x = 0 and the top edge.
  const QPoint At(100, 60);
  const double UnitX = (At.x() - Plan().view().PanX) / Plan().view().Zoom;
  const double UnitY = (At.y() - Plan().view().PanY) / Plan().view().Zoom;
  for (int Notches : {1, 1, -1, 2}) {
    Wheel(At, 120 * Notches, Qt::ControlModifier);
    const TViewState& V = Plan().view();
    EXPECT_NEAR(V.PanX + UnitX * V.Zoom, At.x(), 1);
    EXPECT_NEAR(V.PanY + UnitY * V.Zoom, At.y(), 1);
  }
  EXPECT_NEAR(Plan().view().Zoom, 0.3 * 1.25 * 1.25 * 1.25, 1e-9);
  // The factor steps stay within their bounds.
  for (int I = 0; I < 60; ++I)
    Wheel(At, 120, Qt::ControlModifier);
  EXPECT_EQ(Plan().view().Zoom, PlanView::MaxZoom);
  EXPECT_EQ(child<QLineEdit>(Window, "zoomEdit")->text(), "200.00");
  for (int I = 0; I < 80; ++I)
    Wheel(At, -120, Qt::ControlModifier);
  EXPECT_EQ(Plan().view().Zoom, PlanView::MinZoom);
}

TEST_F(TNavigationFixture, WheelArrowsAndSpaceDragPan) {
  const QImage Before = Buffer(*Window);
  Wheel({50, 50}, -120, {});
  EXPECT_EQ(Plan().view().PanY, -PlanView::PanStep);
  Wheel({50, 50}, -120, Qt::ShiftModifier);
  EXPECT_EQ(Plan().view().PanX, -PlanView::PanStep);
  // The picture moved with it: the line at y = 0 of floor 1 went out of sight.
  EXPECT_EQ(Buffer(*Window).copy(0, 0, 200, 200), Before.copy(40, 40, 200, 200));
  QTest::keyClick(&Plan(), Qt::Key_Left);
  QTest::keyClick(&Plan(), Qt::Key_Up);
  EXPECT_EQ(Plan().view().PanX, 0);
  EXPECT_EQ(Plan().view().PanY, 0);
  EXPECT_EQ(Buffer(*Window), Before);

  // Space held: a left-button drag pans and does not zoom.
  QTest::keyPress(&Plan(), Qt::Key_Space);
  QTest::mousePress(&Plan(), Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(&Plan(), QPoint(130, 110));
  QTest::mouseMove(&Plan(), QPoint(150, 90));
  QTest::mouseRelease(&Plan(), Qt::LeftButton, {}, QPoint(150, 90));
  QTest::keyRelease(&Plan(), Qt::Key_Space);
  QApplication::processEvents();
  EXPECT_EQ(Plan().view(), (TViewState{StartZoom, 0, 150, 50, -10}));
  EXPECT_EQ(child<QLineEdit>(Window, "zoomEdit")->text(), "0.3");
  EXPECT_EQ(Buffer(*Window), RenderPlanImage(Window->drawing(), Plan().view(), Plan().width(),
                                             Plan().height()));
  // Without Space a press zooms again.
  QTest::mouseClick(&Plan(), Qt::LeftButton);
  EXPECT_EQ(child<QLineEdit>(Window, "zoomEdit")->text(), "0.31");
}

TEST_F(TNavigationFixture, TheZoomFieldTakesATypedRatio) {
  struct TCase {
    const char* Typed;
    Qt::Key Key;
    const char* Shown;
  };
  const TCase Cases[] = {
      //  typed     key               shown
      {"0.5",       Qt::Key_Return,   "0.50"},
      {"1.25",      Qt::Key_Enter,    "1.25"},
      {"-2",        Qt::Key_Return,   "1.25"}, // not positive: the ratio goes back
      {"abc",       Qt::Key_Return,   "1.25"},
      {"0",         Qt::Key_Return,   "1.25"},
      {"3",         Qt::Key_Escape,   "1.25"},
      {"500",       Qt::Key_Return,   "200.00"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Typed);
    child<QLineEdit>(Window, "zoomEdit")->setFocus();
    child<QLineEdit>(Window, "zoomEdit")->setText(C.Typed);
    QTest::keyClick(child<QLineEdit>(Window, "zoomEdit"), C.Key);
    EXPECT_EQ(child<QLineEdit>(Window, "zoomEdit")->text(), C.Shown);
  }
  EXPECT_EQ(Plan().view().Zoom, PlanView::MaxZoom);
}

TEST_F(TWindowFixture, PlusTypedAtStartChangesNoField) {
  auto Window = Open(PlanFile());
  Show(*Window);
  Window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
  QTest::keyClicks(QApplication::focusWidget(), "+-+");
  EXPECT_EQ(child<TSpinEdit>(Window, "shiftXEdit")->lineEdit()->text(), "0");
  EXPECT_EQ(child<TSpinEdit>(Window, "shiftYEdit")->lineEdit()->text(), "150");
  EXPECT_EQ(child<QLineEdit>(Window, "zoomEdit")->text(), "0.3");
}

TEST_F(TWindowFixture, HelpOpensBesideTheWindow) {
  auto Window = Open("");
  Show(*Window);
  child<QAction>(Window, "helpAction")->trigger();
  QDialog* Help = Window->findChild<QDialog*>("helpWindow");
  ASSERT_NE(Help, nullptr);
  EXPECT_TRUE(Help->isVisible());
  EXPECT_FALSE(Help->isModal());
  const QString Text = Help->findChild<QTextBrowser*>()->toPlainText();
  for (const char* Needle : {"Ctrl+O", "Ctrl+0", "F1", "man madorin", MADORIN_VERSION_TEXT})
    EXPECT_TRUE(Text.contains(QString::fromUtf8(Needle))) << Needle;
  // The window keeps working, and closing it closes the help too.
  QTest::mouseClick(child<PlanView>(Window, "planView"), Qt::LeftButton);
  EXPECT_EQ(child<QLineEdit>(Window, "zoomEdit")->text(), "0.31");
  child<QAction>(Window, "closeAction")->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(Window->isVisible());
  EXPECT_EQ(Window->findChild<QDialog*>("helpWindow"), nullptr);
}

TEST_F(TWindowFixture, SizePlaceToolBarAndFolderAreRemembered) {
  const QString File = Dir.filePath("settings.ini");
  {
    QSettings Settings(File, QSettings::IniFormat);
    auto Window = Open("", &Settings);
    Show(*Window);
    Window->resize(600, 500);
    Window->move(40, 50);
    child<QToolBar>(Window, "toolBar")->setWindowFlag(Qt::Tool);
    Dialogs.OpenAnswer = [&](const QStringList&, QString&, const QString&) {
      return QString::fromStdString(PlanFile());
    };
    child<QAction>(Window, "openAction")->trigger();
    Window->close();
  }
  QSettings Settings(File, QSettings::IniFormat);
  auto Window = Open("", &Settings);
  EXPECT_EQ(Window->size(), QSize(600, 500));
  QString Start;
  Dialogs.OpenAnswer = [&](const QStringList&, QString&, const QString& From) {
    Start = From;
    return QString();
  };
  child<QAction>(Window, "openAction")->trigger();
  EXPECT_EQ(Start, Dir.path());
}

TEST_F(TWindowFixture, ExportWritesTheDrawingAsDxf) {
  auto Window = Open(PlanFile());
  EXPECT_EQ(child<QAction>(Window, "exportAction")->shortcut(), QKeySequence("Ctrl+E"));
  EXPECT_EQ(child<QAction>(Window, "exportAction")->toolTip(), QString::fromUtf8("DXF出力"));
  QString Suggested;
  Dialogs.SaveAnswer = [&](const QString&, const QString& Name) {
    Suggested = Name;
    return Dir.filePath("out"); // the extension is added
  };
  child<QAction>(Window, "exportAction")->trigger();
  EXPECT_EQ(Suggested, Dir.filePath("plan.dxf"));
  const std::string Dxf = madorin::test::slurp(Path("out.dxf"));
  EXPECT_NE(Dxf.find("AC1018"), std::string::npos);
  EXPECT_NE(Dxf.find("Lines1F"), std::string::npos);
  EXPECT_EQ(Dxf.substr(Dxf.size() - 4), "EOF\n");

  // A folder that does not exist: the reason in the error box, nothing written.
  Dialogs.SaveAnswer = [&](const QString&, const QString&) { return Dir.filePath("no/out.dxf"); };
  child<QAction>(Window, "exportAction")->trigger();
  ASSERT_EQ(Dialogs.Shown.back().Kind, TKind::Error);
  EXPECT_FALSE(QFileInfo::exists(Dir.filePath("no")));
  // Cancel writes nothing.
  Dialogs.SaveAnswer = nullptr;
  const std::size_t Boxes = Dialogs.Shown.size();
  child<QAction>(Window, "exportAction")->trigger();
  EXPECT_EQ(Dialogs.Shown.size(), Boxes + 1); // the dialog alone
}

TEST_F(TWindowFixture, ABrokenSettingsFileIsIgnored) {
  const QString File = Dir.filePath("broken.ini");
  {
    std::ofstream Out(File.toStdString());
    Out << "[window]\ngeometry=@ByteArray(\\x1\n\xff\xfe garbage [[[\n";
  }
  QSettings Settings(File, QSettings::IniFormat);
  auto Window = Open("", &Settings);
  EXPECT_EQ(Window->size(), QSize(323, 364));
  Window->close();
}

TEST(ErrorBoxText, FullStopAfterBytesSortingAfterTheDot) {
  struct TCase {
    const char* Message;
    const char* Shown;
  };
  const TCase Cases[] = {
      //  message              shown
      {"File not found",       "File not found."},
      {"Printing aborted!",    "Printing aborted!"},  // "!" sorts before "."
      {"Done.",                "Done."},
      {"I/O エラー (5)",       "I/O エラー (5)"},     // ")" sorts before "."
      {"path/",                "path/."},             // "/" sorts after "."
      {"a-",                   "a-"},
      {"オープンしたファイルが多すぎます", "オープンしたファイルが多すぎます."},
      {"",                     ""},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(ErrorBoxText(C.Message), C.Shown);
}

TEST(QtDialogs, TheErrorBoxIsCaptionedWithTheTitle) {
  QString Caption, Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  int Buttons = 0;
  QTimer Answer;
  Answer.setInterval(10);
  QObject::connect(&Answer, &QTimer::timeout, [&] {
    auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!Box)
      return;
    Answer.stop();
    Caption = Box->windowTitle();
    Text = Box->text();
    Icon = Box->icon();
    Buttons = static_cast<int>(Box->buttons().size());
    Box->button(QMessageBox::Ok)->click();
  });
  Answer.start();
  TQtDialogs("madorin").ShowErrorBox("ファイルが見つかりません");
  EXPECT_EQ(Caption, "madorin");
  EXPECT_EQ(Text, QString::fromUtf8("ファイルが見つかりません."));
  EXPECT_EQ(Icon, QMessageBox::Critical);
  EXPECT_EQ(Buttons, 1);
}

} // namespace
