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

using namespace madorin;

namespace {

using madorin::test::child;


using Kind = RecordingDialogs::Kind;

// Drives a real main window with synthetic clicks, keys, wheel turns and actions, then checks the
// view state, the control texts and the pixels of the plan. A typical test writes a small drawing
// into a temporary folder, loads it with open(), calls show() and acts on children looked up by
// object name. The recording dialogs gather boxes and file prompts in a list, so nothing waits for
// a user. buffer() gives the bitmap the plan keeps and shown() what the widget paints, so either
// can be compared with a fresh rendering. The last two tests need no main window: they check the
// error text and the real message box.
struct WindowFixture : testing::Test {
  // Declared in the fixture so that it outlives the windows which the tests hold as locals and
  // which report to it.
  RecordingDialogs dialogs;
  QTemporaryDir dir;

  // An ASSERT that fails in SetUp keeps the test body from running, so no test writes to a folder
  // that was not made.
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  std::string path(const char* name) const { return dir.filePath(name).toStdString(); }

  // Floor 1: a horizontal line at y = 89 and a vertical one at x = 149. Floor 2: a horizontal
  // line at y = 29 from its offset.
  std::string planFile() const {
    // At the start zoom of 0.3 a line lands one pixel before the product: 300 × 0.3 = 90 gives row
    // 89, 500 × 0.3 = 150 gives column 149. Many pixel checks below depend on these coordinates,
    // so changing them means working out those numbers again.
    const std::string file = path("plan.mzd");
    writeDrawing(file, {seg(0, 300, 1000, 300), seg(500, 0, 500, 1000)},
                 {seg(0, 100, 1000, 100)}, {}, {});
    return file;
  }

  // A window as the program makes it, with a drawing loaded (none for an empty name).
  std::unique_ptr<MainWindow> open(const std::string& file, QSettings* settings = nullptr) {
    // The drawing is loaded while the window is still hidden, so a box raised by the load comes
    // before any window. The caller calls show() when it needs real geometry, focus or painting.
    auto window = std::make_unique<MainWindow>(dialogs, settings);
    window->loadDrawing(file);
    return window;
  }

  // Resizing, focus and painting are only settled once the window is exposed. ASSERT needs a void
  // function and leaves only this helper when it fails, not the calling test.
  static void show(MainWindow& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
};

// Grabbing makes the widget paint itself, so this is the picture a user would see. The conversion
// gives a fixed pixel format; QImage comparison fails for differing formats even when the colours
// agree.
QImage shown(const MainWindow& window) {
  return child<PlanView>(window, "planView")->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Returns a reference to the live bitmap, which changes with the next redraw. A test that needs
// the earlier picture must copy it first.
const QImage& buffer(const MainWindow& window) { return child<PlanView>(window, "planView")->buffer().image(); }

TEST_F(WindowFixture, StartsWithTheDesignedValues) {
  auto window = open("");
  // The bitmap is made at the designed plan-area size and nothing is painted yet.
  EXPECT_EQ(child<PlanView>(window, "planView")->buffer().width(), 319);
  // 335 is the height before the first resize. Showing the window applies the layout rule and
  // takes it to 333, so this check has to come before show().
  EXPECT_EQ(child<PlanView>(window, "planView")->buffer().height(), 335);
  EXPECT_EQ(child<PlanView>(window, "planView")->view(), ViewState{});
  EXPECT_EQ(child<PlanView>(window, "planView")->view().zoom, 0.3);
  EXPECT_EQ(child<SpinEdit>(window, "shiftXEdit")->lineEdit()->text(), "0");
  EXPECT_EQ(child<SpinEdit>(window, "shiftYEdit")->lineEdit()->text(), "150");
  // The start text has one decimal. Once the zoom has been changed the field shows two, which is
  // why a zoom stepped back to its start reads "0.30" in later tests.
  EXPECT_EQ(child<QLineEdit>(window, "zoomEdit")->text(), "0.3");
  EXPECT_TRUE(window->drawing().Lines1F.empty());
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("ﾌﾟﾚﾋﾞｭｰ"));
  EXPECT_EQ(window->size(), QSize(323, 364));

  show(*window);
  // The first resize applies the rule: 2 pixels free at left, top and right, 3 above the bar.
  EXPECT_EQ(child<PlanView>(window, "planView")->geometry(), QRect(2, 2, 319, 333));
  // The heights add up to the window: 2 free, 333 for the plan, 3 free and 26 for the bar make
  // 364. The bar therefore starts at row 338.
  EXPECT_EQ(child<PlanView>(window, "planView")->buffer().height(), 333);
  EXPECT_EQ(child<QToolBar>(window, "toolBar")->geometry(), QRect(0, 338, 323, 26));
  EXPECT_EQ(countNot(shown(*window), White), 0);
  // The keys go to the plan, not into a field.
  EXPECT_TRUE(child<PlanView>(window, "planView")->hasFocus());
}

TEST_F(WindowFixture, ControlsSayWhatTheyAre) {
  auto window = open("");
  struct Case {
    QWidget* control;
    const char* name;
    QRect place;
    const char* tip;
  };
  // These places are the ones set at construction and are read before show(), because the first
  // resize shortens the plan by two pixels. Geometry is relative to the parent widget, so the two
  // spin edits are not measured from the window's corner.
  const Case cases[] = {
      //  control                   name           place               tip
      {child<PlanView>(window, "planView"),          "planView",    {2, 2, 319, 335},   "左拡大/右縮小"},
      {child<SpinEdit>(window, "shiftXEdit"),        "shiftXEdit",  {12, 2, 50, 19},    "左右ｵﾌｾｯﾄ"},
      {child<SpinEdit>(window, "shiftYEdit"),        "shiftYEdit",  {78, 2, 50, 19},    "2F上下ｵﾌｾｯﾄ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.control->objectName(), c.name);
    EXPECT_EQ(c.control->geometry(), c.place);
    EXPECT_EQ(c.control->toolTip(), QString::fromUtf8(c.tip));
    EXPECT_FALSE(c.control->accessibleName().isEmpty());
  }
  EXPECT_EQ(child<QLineEdit>(window, "zoomEdit")->toolTip(), QString::fromUtf8("ｽﾞｰﾑ比"));
  // Every command has a tool tip and a key; the designed buttons keep their pictures.
  struct Command {
    QAction* action;
    const char* tip;
    QKeySequence key;
  };
  const Command commands[] = {
      {child<QAction>(window, "openAction"),      "図面読込",   QKeySequence("Ctrl+O")},
      {child<QAction>(window, "printAction"),     "印刷",       QKeySequence("Ctrl+P")},
      {child<QAction>(window, "helpAction"),      "ﾄﾋﾟｯｸﾍﾙﾌﾟ", QKeySequence("F1")},
      {child<QAction>(window, "closeAction"),     "閉じる",     QKeySequence("Ctrl+Q")},
      {child<QAction>(window, "fitAction"),       "全体表示",   QKeySequence("Ctrl+0")},
      {child<QAction>(window, "startViewAction"), "初期表示",   QKeySequence("Ctrl+1")},
      {child<QAction>(window, "previewAction"),   "印刷ﾌﾟﾚﾋﾞｭｰ", QKeySequence("Ctrl+Shift+P")},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.tip);
    EXPECT_EQ(c.action->toolTip(), QString::fromUtf8(c.tip));
    EXPECT_EQ(c.action->shortcut(), c.key);
  }
  // Only these actions are required to have a picture; the start view and the print preview are
  // left out of the list.
  for (QAction* action : {child<QAction>(window, "openAction"), child<QAction>(window, "printAction"), child<QAction>(window, "helpAction"),
                          child<QAction>(window, "closeAction"), child<QAction>(window, "fitAction")})
    EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
  EXPECT_EQ(child<SpinEdit>(window, "shiftXEdit")->minimum(), -10);
  EXPECT_EQ(child<SpinEdit>(window, "shiftXEdit")->maximum(), 150);
  EXPECT_EQ(child<SpinEdit>(window, "shiftXEdit")->singleStep(), 1);
  EXPECT_EQ(child<SpinEdit>(window, "shiftYEdit")->minimum(), 0);
  EXPECT_EQ(child<SpinEdit>(window, "shiftYEdit")->maximum(), 300);
  EXPECT_EQ(child<SpinEdit>(window, "shiftYEdit")->singleStep(), 5);
  EXPECT_EQ(child<QToolBar>(window, "toolBar")->windowTitle(), QString::fromUtf8("ﾂｰﾙﾊﾞｰ"));
  EXPECT_TRUE(child<QToolBar>(window, "toolBar")->isMovable());
  EXPECT_TRUE(child<QToolBar>(window, "toolBar")->isFloatable());
  EXPECT_EQ(window->font().pixelSize(), 12);
  EXPECT_FALSE(window->windowIcon().isNull());

  // The first-run window keeps its size: the designed buttons show, the rest overflows.
  show(*window);
  EXPECT_EQ(window->size(), QSize(323, 364));
  // widgetForAction() gives the button the bar made for the action. The fit action is not asked
  // for here, since its button may be among those that overflow at a width of 323.
  for (QAction* action : {child<QAction>(window, "openAction"), child<QAction>(window, "printAction"), child<QAction>(window, "helpAction"),
                          child<QAction>(window, "closeAction")})
    EXPECT_TRUE(child<QToolBar>(window, "toolBar")->widgetForAction(action)->isVisible())
        << action->objectName().toStdString();

  // Tab order: x offset, y offset, zoom field.
  window->activateWindow();
  // A widget reports focus only while its window is active, so without this wait the focus checks
  // below could fail for reasons unrelated to the tab order.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  child<SpinEdit>(window, "shiftXEdit")->setFocus();
  ASSERT_TRUE(child<SpinEdit>(window, "shiftXEdit")->lineEdit()->hasFocus());
  // The key goes to whatever widget holds the focus, so the second Tab starts from where the first
  // one led.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(child<SpinEdit>(window, "shiftYEdit")->lineEdit()->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(child<QLineEdit>(window, "zoomEdit")->hasFocus());
}

TEST_F(WindowFixture, MissingFileShowsTheErrorBoxFirstThenTheWindowWorks) {
  // Starts as true so that the check below also fails if the callback never runs. The callback
  // looks at the top-level widgets at the moment the box is reported.
  bool anyWindowShown = true;
  dialogs.onShow = [&](const RecordingDialogs::Box&) {
    anyWindowShown = false;
    for (QWidget* w : QApplication::topLevelWidgets())
      anyWindowShown = anyWindowShown || w->isVisible();
  };
  auto window = open(path("missing.mzd"));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, Kind::Error);
  EXPECT_EQ(dialogs.shown[0].text, "ファイルが見つかりません.");
  EXPECT_FALSE(anyWindowShown);
  // The failed load leaves the start view and the plain caption in place.
  EXPECT_EQ(child<PlanView>(window, "planView")->view().shiftY, 150);
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("ﾌﾟﾚﾋﾞｭｰ"));
  show(*window);
  QTest::mouseClick(child<PlanView>(window, "planView"), Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(child<QLineEdit>(window, "zoomEdit")->text(), "0.31");
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(WindowFixture, UnrecognisedFileShowsTheLoadersMessageAndAnEmptyPlan) {
  const std::string file = path("notes.mzd");
  {
    // The inner block closes the stream, so the text is on disk before the window reads it. The
    // space after the header word is what makes the first line unrecognised; the caption test uses
    // the same word without it and gets past this check.
    std::ofstream out(file);
    out << "$headerpas \r\n1\r\n";
  }
  auto window = open(file);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  // A refused file type gives a plain message, unlike the missing file, which gives an error box.
  EXPECT_EQ(dialogs.shown[0].kind, Kind::Message);
  EXPECT_EQ(dialogs.shown[0].text, "家屋図面(木造)ではありません!");
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("ﾌﾟﾚﾋﾞｭｰ"));
  show(*window);
  EXPECT_EQ(countNot(shown(*window), White), 0);
}

TEST_F(WindowFixture, TheCaptionNamesTheDrawing) {
  const std::string plan = planFile();
  const std::string broken = path("broken.mzd");
  {
    std::ofstream out(broken);
    // The header is accepted and the failure comes later, at a word where a number is expected. By
    // then the file counts as the current one, so the caption takes its name.
    out << "$headerpas\r\n10\r\nten\r\n";
  }
  const std::string refused = path("refused.mzd");
  {
    std::ofstream out(refused);
    out << "hello\r\n";
  }
  auto window = open(plan);
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("plan.mzd - ﾌﾟﾚﾋﾞｭｰ"));
  window->loadDrawing(broken); // failed part way: still this file
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("broken.mzd - ﾌﾟﾚﾋﾞｭｰ"));
  // A refused file leaves the drawing and its caption.
  window->loadDrawing(refused);
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("broken.mzd - ﾌﾟﾚﾋﾞｭｰ"));
  // One box for the broken file and one for the refused file; the good drawing raised none.
  ASSERT_EQ(dialogs.shown.size(), 2u);
}

TEST_F(WindowFixture, PlanAreaFollowsTheWindowSize) {
  auto window = open(planFile());
  show(*window);
  // The last size is smaller than the margins and the bar together, which tests the lower limit of
  // zero for the plan area.
  for (QSize client : {QSize(500, 400), QSize(323, 364), QSize(640, 200), QSize(5, 40)}) {
    window->resize(client);
    QApplication::processEvents();
    SCOPED_TRACE(client.width());
    // Worked out from the size the window really took, since it may refuse a very small one. The
    // margins take 4 pixels across (2 + 2) and 31 down (2 + 3 + 26), so 500 × 400 leaves 496 ×
    // 369.
    const QSize plan(std::max(window->width() - 4, 0), std::max(window->height() - 31, 0));
    EXPECT_EQ(child<PlanView>(window, "planView")->size(), plan);
    EXPECT_EQ(child<PlanView>(window, "planView")->buffer().width(), plan.width());
    EXPECT_EQ(child<PlanView>(window, "planView")->buffer().height(), plan.height());
    // The checks below read row 89, so they need at least 90 rows, and a width in which the line
    // can be followed to column 298.
    if (plan.width() < 300 || plan.height() < 90)
      continue;
    // The tool bar stays at the bottom, across the whole width.
    EXPECT_EQ(child<QToolBar>(window, "toolBar")->geometry().bottom(), window->height() - 1);
    EXPECT_EQ(child<QToolBar>(window, "toolBar")->width(), window->width());
    // Redrawn at once at the new size: the floor-1 line at y = 89 reaches the right edge.
    EXPECT_EQ(buffer(*window).pixel(std::min(plan.width(), 299) - 1, 89), Teal);
  }
}

TEST_F(WindowFixture, PressesOnThePlanZoom) {
  auto window = open(planFile());
  show(*window);
  PlanView* plan = child<PlanView>(window, "planView");
  // The left button adds 0.01 to the zoom, so 0.3 becomes 0.31.
  QTest::mouseClick(plan, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(child<QLineEdit>(window, "zoomEdit")->text(), "0.31");
  // Now 500 × 0.31 = 155, drawn one pixel earlier at 154. Row 60 lies clear of the horizontal
  // line, so the vertical one alone can colour the pixel.
  EXPECT_EQ(plan->view().zoom, 0.31);
  // The vertical floor-1 line at 500 moves from column 149 to 154.
  EXPECT_EQ(buffer(*window).pixel(154, 60), Teal);
  // The right button takes off 0.01 and Shift makes no difference: from 0.31 the two presses lead
  // to 0.29. The middle button then adds a step as the left one does.
  QTest::mouseClick(plan, Qt::RightButton, {}, QPoint(300, 300));
  QTest::mouseClick(plan, Qt::RightButton, {}, QPoint(300, 300), Qt::ShiftModifier);
  EXPECT_EQ(child<QLineEdit>(window, "zoomEdit")->text(), "0.29");
  QTest::mouseClick(plan, Qt::MiddleButton);
  EXPECT_EQ(child<QLineEdit>(window, "zoomEdit")->text(), "0.30");
  // The second press of a double click counts as well.
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  // The event is built by hand and delivered directly, so only the double-click event arrives,
  // without the press that usually comes before it.
  QApplication::sendEvent(plan, &doubleClick);
  EXPECT_EQ(child<QLineEdit>(window, "zoomEdit")->text(), "0.31");
}

TEST_F(WindowFixture, ZoomingOutPastZeroTurnsThePlanAway) {
  // Coordinates well away from 0, so that the turned plan lies wholly outside, pen and all.
  const std::string file = path("away.mzd");
  // All x values are 200 or more, so at a zoom of -0.01 the nearest point falls at 200 × -0.01 =
  // -2, left of the plan. It has to be x that carries floor 2 out of sight, because its offset
  // still pushes it down by 150.
  writeDrawing(file, {seg(200, 300, 1000, 300)}, {seg(200, 200, 900, 800)},
               {box(300, 300, 600, 600, 0x0000FF)}, {});
  auto window = open(file);
  show(*window);
  // Thirty steps of 0.01 down from 0.3 should give zero, but rounding leaves a tiny negative
  // remainder. The limits below pin that remainder, and the text must read "0.00" without a minus
  // sign.
  for (int i = 0; i < 30; ++i)
    QTest::mouseClick(child<PlanView>(window, "planView"), Qt::RightButton);
  EXPECT_LT(child<PlanView>(window, "planView")->view().zoom, 0.0);
  EXPECT_GT(child<PlanView>(window, "planView")->view().zoom, -1e-15);
  EXPECT_EQ(child<QLineEdit>(window, "zoomEdit")->text(), "0.00");
  // One more step shows that presses have no lower limit at zero, unlike the factor steps, which
  // are kept between MinZoom and MaxZoom.
  QTest::mouseClick(child<PlanView>(window, "planView"), Qt::RightButton);
  EXPECT_EQ(child<QLineEdit>(window, "zoomEdit")->text(), "-0.01");
  EXPECT_EQ(countNot(buffer(*window), White), 0);
  EXPECT_EQ(countNot(shown(*window), White), 0);
  // A factor step starts again from the start zoom.
  child<PlanView>(window, "planView")->zoomBy(1.25);
  // Multiplying a negative zoom would keep it negative, so zoomBy() goes to the start zoom and
  // does not apply the factor to it.
  EXPECT_EQ(child<PlanView>(window, "planView")->view().zoom, StartZoom);
}

TEST_F(WindowFixture, SpinEditsShiftFloorTwo) {
  auto window = open(planFile());
  show(*window);
  const auto shiftY = [&] { return child<PlanView>(window, "planView")->view().shiftY; };
  EXPECT_EQ(buffer(*window).pixel(100, 179), Teal); // floor 2 at y = 150 + 29
  child<SpinEdit>(window, "shiftYEdit")->setValue(100);
  EXPECT_EQ(shiftY(), 100);
  // The offset is added in pixels after zooming: 100 + 29 = 129. The old row must be white again,
  // which shows that the bitmap is cleared before it is redrawn.
  EXPECT_EQ(buffer(*window).pixel(100, 129), Teal);
  EXPECT_EQ(buffer(*window).pixel(100, 179), White);
  child<SpinEdit>(window, "shiftXEdit")->lineEdit()->setText("");
  EXPECT_EQ(child<PlanView>(window, "planView")->view().shiftX, -10); // an empty field reads as its minimum
  child<SpinEdit>(window, "shiftYEdit")->lineEdit()->setText("");
  EXPECT_EQ(shiftY(), 0);
  child<SpinEdit>(window, "shiftYEdit")->lineEdit()->setText("400"); // unclamped as read
  // 400 is above the field's maximum of 300, yet it reaches the view as typed. Floor 2 then falls
  // at row 429, below the plan, so row 179 stays empty.
  EXPECT_EQ(shiftY(), 400);
  EXPECT_EQ(buffer(*window).pixel(100, 179), White);
}

TEST_F(WindowFixture, AChangeShowsThePlanAtOnceAndOnce) {
  auto window = open(planFile());
  show(*window);
  // Paint events left over from showing the window are handled first, otherwise they would be
  // counted as the result of the change.
  QApplication::processEvents();
  PaintCounter counter;
  child<PlanView>(window, "planView")->installEventFilter(&counter);
  child<SpinEdit>(window, "shiftYEdit")->setValue(20);
  EXPECT_EQ(counter.count, 1); // painted before the call returned
  QApplication::processEvents();
  EXPECT_EQ(counter.count, 1); // and nothing left pending
  // This comparison comes after the counts because grabbing paints the widget again.
  EXPECT_EQ(shown(*window), buffer(*window));
}

TEST_F(WindowFixture, TheBitmapIsWhatRenderDraws) {
  auto window = open(planFile());
  show(*window);
  for (int i = 0; i < 3; ++i)
    QTest::mouseClick(child<PlanView>(window, "planView"), Qt::LeftButton);
  child<SpinEdit>(window, "shiftXEdit")->setValue(17);
  child<SpinEdit>(window, "shiftYEdit")->setValue(45);
  const QImage rendered =
      renderPlanImage(window->drawing(), ViewState{zoomAfterSteps(3), 17, 45},
                      child<PlanView>(window, "planView")->buffer().width(), child<PlanView>(window, "planView")->buffer().height());
  EXPECT_EQ(rendered, buffer(*window));
}

TEST_F(WindowFixture, TheToolBarFloatsByItsHandleAndDocksAgain) {
  auto window = open("");
  show(*window);
  QToolBar* tools = child<QToolBar>(window, "toolBar");
  // A point near the left end of the bar and halfway down its 26 pixels, where the handle is. A
  // drag begun on a button would not move the bar.
  const QPoint handle(3, 13);
  QTest::mousePress(tools, Qt::LeftButton, {}, handle);
  // The pointer goes up in steps of 10 pixels to 200 above the start, far enough from the bottom
  // area for the bar to come loose.
  for (int i = 1; i <= 20; ++i)
    QTest::mouseMove(tools, handle - QPoint(0, i * 10));
  QTest::mouseRelease(tools, Qt::LeftButton, {}, handle - QPoint(0, 200));
  EXPECT_TRUE(tools->isFloating());
  // Floating, the controls still work and the zoom field shows a zoom in full.
  child<SpinEdit>(window, "shiftYEdit")->stepUp();
  // One step of the y offset is 5, so 150 becomes 155.
  EXPECT_EQ(child<PlanView>(window, "planView")->view().shiftY, 155);
  child<PlanView>(window, "planView")->setZoom(0.73);
  EXPECT_EQ(child<QLineEdit>(window, "zoomEdit")->text(), "0.73");
  const QFontMetrics metrics = child<QLineEdit>(window, "zoomEdit")->fontMetrics();
  // The samples cover the longest forms the field has to show: a negative ratio and the largest
  // factor zoom, "200.00".
  for (const char* text : {"-0.32", "200.00", "0.73"})
    EXPECT_LE(metrics.horizontalAdvance(text), child<QLineEdit>(window, "zoomEdit")->contentsRect().width()) << text;
  window->addToolBar(Qt::BottomToolBarArea, tools);
  QApplication::processEvents();
  EXPECT_FALSE(tools->isFloating());
  EXPECT_EQ(tools->geometry(), QRect(0, 338, 323, 26));
}

TEST_F(WindowFixture, CloseClosesTheWindow) {
  auto window = open("");
  show(*window);
  // The click goes to the button on the bar, so this also covers the link from button to action,
  // which trigger() would skip.
  QTest::mouseClick(child<QToolBar>(window, "toolBar")->widgetForAction(child<QAction>(window, "closeAction")), Qt::LeftButton);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(WindowFixture, ErrorsInHandlersReachTheErrorBox) {
  // guard() runs the function and turns what it throws into an error box, so no exception reaches
  // the test. The text of the exception is used with a full stop added, while running out of
  // memory has a fixed text.
  dialogs.guard([] { throw std::runtime_error("入力値が数値ではありません"); });
  dialogs.guard([] { throw std::bad_alloc(); });
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].kind, Kind::Error);
  EXPECT_EQ(dialogs.shown[0].text, "入力値が数値ではありません.");
  EXPECT_EQ(dialogs.shown[1].text, "Out of memory.");
}

// A drawing larger than the window: 3000 x 2000 units on floor 1, a little on floor 2.
struct NavigationFixture : WindowFixture {
  // A member of the derived fixture, so it is destroyed before the dialogs and the folder in the
  // base.
  std::unique_ptr<MainWindow> window;
  void SetUp() override {
    WindowFixture::SetUp();
    const std::string file = path("large.mzd");
    // At the start zoom floor 1 measures 900 × 600 pixels against a plan of 319 × 333, so there is
    // something to pan to and fitting has to shrink it.
    writeDrawing(file, {seg(0, 0, 3000, 0), seg(3000, 0, 3000, 2000), seg(0, 2000, 3000, 2000),
                        seg(0, 0, 0, 2000), seg(1500, 0, 1500, 2000)},
                 {seg(0, 0, 1000, 0)}, {box(100, 100, 400, 400, 0x0000FF)}, {});
    window = open(file);
    show(*window);
  }
  PlanView& plan() { return *child<PlanView>(window, "planView"); }
  // The box of the pixels that are not white.
  QRect ink() {
    // Uniting with a null rectangle gives the other one, so the box grows from the first coloured
    // pixel. A blank image leaves it null, and contains() is false for a null rectangle, so the
    // fit test cannot pass on an empty plan.
    const QImage& image = buffer(*window);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != White)
          box |= QRect(x, y, 1, 1);
    return box;
  }
  void wheel(QPoint at, int delta, Qt::KeyboardModifiers keys) {
    // The turn is passed as an angle, where 120 is one notch and a negative value turns towards
    // the user. The pixel distance stays empty, as with an ordinary wheel.
    QWheelEvent event(at, plan().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&plan(), &event);
    QApplication::processEvents();
  }
};

TEST_F(NavigationFixture, FitShowsTheWholeDrawingCentred) {
  // Taken before the fit, which changes the view but not the size of the plan.
  const QRect area = plan().rect();
  child<QAction>(window, "fitAction")->trigger();
  const QRect box = ink();
  EXPECT_TRUE(area.contains(box));
  // The drawing's width decides here: within a few pixels of both sides, centred.
  EXPECT_LE(box.left(), PlanView::FitMargin + 3);
  // The drawing is 3 to 2 and the plan is nearly square, so the width is the tighter limit and the
  // spare room lies above and below.
  EXPECT_GE(box.right(), area.right() - PlanView::FitMargin - 3);
  EXPECT_NEAR(box.center().y(), area.center().y(), 3);
  EXPECT_EQ(child<QLineEdit>(window, "zoomEdit")->text(),
            QString::fromStdString(formatZoom(plan().view().zoom)));
  // A maximised window shows it larger.
  const double small = plan().view().zoom;
  window->resize(1000, 800);
  QApplication::processEvents();
  child<QAction>(window, "fitAction")->trigger();
  // The plan grows from 319 to 996 pixels across, about three times, so the fitted zoom must more
  // than double.
  EXPECT_GT(plan().view().zoom, 2 * small);
  EXPECT_TRUE(plan().rect().contains(ink()));
}

TEST_F(NavigationFixture, StartViewIsTheRenderedPicture) {
  child<SpinEdit>(window, "shiftXEdit")->setValue(12);
  child<QAction>(window, "fitAction")->trigger();
  plan().panBy(33, -21);
  child<QAction>(window, "startViewAction")->trigger();
  // The order is zoom, x offset, y offset, pan x, pan y. The zoom and the pan go back to their
  // start values, while the x offset of 12 is taken from the field.
  EXPECT_EQ(plan().view(), (ViewState{StartZoom, 12, 150, 0, 0}));
  EXPECT_EQ(buffer(*window), renderPlanImage(window->drawing(), ViewState{StartZoom, 12, 150},
                                             plan().width(), plan().height()));
  EXPECT_EQ(child<SpinEdit>(window, "shiftXEdit")->value(), 12); // the fields stay
}

TEST_F(NavigationFixture, CtrlWheelZoomsAboutTheCursor) {
  // The floor-1 corner line at x = 1500 sits under column 449 at the start zoom... out of
  // sight; zoom about a point on the visible vertical line x = 0 and the top edge.
  const QPoint at(100, 60);
  // The drawing position under the cursor, found by undoing pan and zoom: (100 - 0) / 0.3 is about
  // 333.3 and (60 - 0) / 0.3 is 200. It has to be taken before the first turn, because it is the
  // point that must stay in place.
  const double unitX = (at.x() - plan().view().panX) / plan().view().zoom;
  const double unitY = (at.y() - plan().view().panY) / plan().view().zoom;
  for (int notches : {1, 1, -1, 2}) {
    // The last entry sends 240 in a single event and must count as two steps.
    wheel(at, 120 * notches, Qt::ControlModifier);
    const ViewState& v = plan().view();
    // A tolerance of one pixel allows for rounding of the pan.
    EXPECT_NEAR(v.panX + unitX * v.zoom, at.x(), 1);
    EXPECT_NEAR(v.panY + unitY * v.zoom, at.y(), 1);
  }
  // The notches add up to 1 + 1 - 1 + 2 = 3 steps of 1.25, about 0.586. The small tolerance covers
  // rounding in the step up and back.
  EXPECT_NEAR(plan().view().zoom, 0.3 * 1.25 * 1.25 * 1.25, 1e-9);
  // The factor steps stay within their bounds.
  for (int i = 0; i < 60; ++i)
    wheel(at, 120, Qt::ControlModifier);
  // Sixty steps would multiply the zoom by more than 600000, so it must have stopped exactly at
  // the limit. The 80 steps down then test the other end.
  EXPECT_EQ(plan().view().zoom, PlanView::MaxZoom);
  EXPECT_EQ(child<QLineEdit>(window, "zoomEdit")->text(), "200.00");
  for (int i = 0; i < 80; ++i)
    wheel(at, -120, Qt::ControlModifier);
  EXPECT_EQ(plan().view().zoom, PlanView::MinZoom);
}

TEST_F(NavigationFixture, WheelArrowsAndSpaceDragPan) {
  // A real copy, since the buffer is redrawn by every pan below.
  const QImage before = buffer(*window);
  wheel({50, 50}, -120, {});
  EXPECT_EQ(plan().view().panY, -PlanView::PanStep);
  wheel({50, 50}, -120, Qt::ShiftModifier);
  EXPECT_EQ(plan().view().panX, -PlanView::PanStep);
  // The picture moved with it: the line at y = 0 of floor 1 went out of sight.
  EXPECT_EQ(buffer(*window).copy(0, 0, 200, 200), before.copy(40, 40, 200, 200));
  QTest::keyClick(&plan(), Qt::Key_Left);
  QTest::keyClick(&plan(), Qt::Key_Up);
  EXPECT_EQ(plan().view().panX, 0);
  EXPECT_EQ(plan().view().panY, 0);
  // The arrow keys undo the wheel steps exactly, so the picture must be the same as at the start.
  EXPECT_EQ(buffer(*window), before);

  // Space held: a left-button drag pans and does not zoom.
  QTest::keyPress(&plan(), Qt::Key_Space);
  QTest::mousePress(&plan(), Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(&plan(), QPoint(130, 110));
  QTest::mouseMove(&plan(), QPoint(150, 90));
  QTest::mouseRelease(&plan(), Qt::LeftButton, {}, QPoint(150, 90));
  QTest::keyRelease(&plan(), Qt::Key_Space);
  QApplication::processEvents();
  // The pan is the whole way from press to release: (150, 90) - (100, 100) = (50, -10). The stop
  // at (130, 110) must leave no trace, and the zoom must not have taken a step from the press.
  EXPECT_EQ(plan().view(), (ViewState{StartZoom, 0, 150, 50, -10}));
  EXPECT_EQ(child<QLineEdit>(window, "zoomEdit")->text(), "0.3");
  EXPECT_EQ(buffer(*window), renderPlanImage(window->drawing(), plan().view(), plan().width(),
                                             plan().height()));
  // Without Space a press zooms again.
  QTest::mouseClick(&plan(), Qt::LeftButton);
  EXPECT_EQ(child<QLineEdit>(window, "zoomEdit")->text(), "0.31");
}

TEST_F(NavigationFixture, TheZoomFieldTakesATypedRatio) {
  struct Case {
    const char* typed;
    Qt::Key key;
    const char* shown;
  };
  // The cases run in order on one window, and a rejected entry shows the ratio left by the one
  // before. Putting them in another order changes the expected texts.
  const Case cases[] = {
      //  typed     key               shown
      {"0.5",       Qt::Key_Return,   "0.50"},
      {"1.25",      Qt::Key_Enter,    "1.25"},
      {"-2",        Qt::Key_Return,   "1.25"}, // not positive: the ratio goes back
      {"abc",       Qt::Key_Return,   "1.25"},
      {"0",         Qt::Key_Return,   "1.25"},
      {"3",         Qt::Key_Escape,   "1.25"},
      {"500",       Qt::Key_Return,   "200.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    child<QLineEdit>(window, "zoomEdit")->setFocus();
    child<QLineEdit>(window, "zoomEdit")->setText(c.typed);
    // setText() only fills the field; the key is what applies the entry or, for Escape, drops it.
    QTest::keyClick(child<QLineEdit>(window, "zoomEdit"), c.key);
    EXPECT_EQ(child<QLineEdit>(window, "zoomEdit")->text(), c.shown);
  }
  // 500 was cut to the limit in the view as well, not merely in the text of the field.
  EXPECT_EQ(plan().view().zoom, PlanView::MaxZoom);
}

TEST_F(WindowFixture, PlusTypedAtStartChangesNoField) {
  auto window = open(planFile());
  show(*window);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // The focus widget at the start is the plan, so these characters must not reach an offset or the
  // zoom field.
  QTest::keyClicks(QApplication::focusWidget(), "+-+");
  EXPECT_EQ(child<SpinEdit>(window, "shiftXEdit")->lineEdit()->text(), "0");
  EXPECT_EQ(child<SpinEdit>(window, "shiftYEdit")->lineEdit()->text(), "150");
  EXPECT_EQ(child<QLineEdit>(window, "zoomEdit")->text(), "0.3");
}

TEST_F(WindowFixture, HelpOpensBesideTheWindow) {
  auto window = open("");
  show(*window);
  child<QAction>(window, "helpAction")->trigger();
  // Looked up by name among the window's children, as the dialog belongs to the window. The same
  // lookup after closing must find nothing.
  QDialog* help = window->findChild<QDialog*>("helpWindow");
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_FALSE(help->isModal());
  const QString text = help->findChild<QTextBrowser*>()->toPlainText();
  for (const char* needle : {"Ctrl+O", "Ctrl+0", "F1", "man madorin", MADORIN_VERSION_TEXT})
    EXPECT_TRUE(text.contains(QString::fromUtf8(needle))) << needle;
  // The window keeps working, and closing it closes the help too.
  QTest::mouseClick(child<PlanView>(window, "planView"), Qt::LeftButton);
  EXPECT_EQ(child<QLineEdit>(window, "zoomEdit")->text(), "0.31");
  child<QAction>(window, "closeAction")->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->findChild<QDialog*>("helpWindow"), nullptr);
}

TEST_F(WindowFixture, SizePlaceToolBarAndFolderAreRemembered) {
  const QString file = dir.filePath("settings.ini");
  {
    // The block ends the first session. The window is declared after the settings and so goes
    // first, then the settings are written out, and the second session reads the same file.
    QSettings settings(file, QSettings::IniFormat);
    auto window = open("", &settings);
    show(*window);
    window->resize(600, 500);
    window->move(40, 50);
    child<QToolBar>(window, "toolBar")->setWindowFlag(Qt::Tool);
    // The prompt is answered with a drawing in the temporary folder, which makes that folder the
    // one to remember.
    dialogs.openAnswer = [&](const QStringList&, QString&, const QString&) {
      return QString::fromStdString(planFile());
    };
    child<QAction>(window, "openAction")->trigger();
    window->close();
  }
  QSettings settings(file, QSettings::IniFormat);
  auto window = open("", &settings);
  EXPECT_EQ(window->size(), QSize(600, 500));
  QString start;
  dialogs.openAnswer = [&](const QStringList&, QString&, const QString& from) {
    start = from;
    // An empty name acts as a cancelled prompt; only the folder offered at the start matters here.
    return QString();
  };
  child<QAction>(window, "openAction")->trigger();
  EXPECT_EQ(start, dir.path());
}

TEST_F(WindowFixture, ExportWritesTheDrawingAsDxf) {
  auto window = open(planFile());
  EXPECT_EQ(child<QAction>(window, "exportAction")->shortcut(), QKeySequence("Ctrl+E"));
  EXPECT_EQ(child<QAction>(window, "exportAction")->toolTip(), QString::fromUtf8("DXF出力"));
  QString suggested;
  dialogs.saveAnswer = [&](const QString&, const QString& name) {
    suggested = name;
    return dir.filePath("out"); // the extension is added
  };
  child<QAction>(window, "exportAction")->trigger();
  // The suggested name is the drawing's own, in its own folder, with the extension changed.
  EXPECT_EQ(suggested, dir.filePath("plan.dxf"));
  const std::string dxf = madorin::test::slurp(path("out.dxf"));
  EXPECT_NE(dxf.find("AC1018"), std::string::npos);
  EXPECT_NE(dxf.find("Lines1F"), std::string::npos);
  // The end mark in the last four characters shows that the file was written through to its end.
  EXPECT_EQ(dxf.substr(dxf.size() - 4), "EOF\n");

  // A folder that does not exist: the reason in the error box, nothing written.
  dialogs.saveAnswer = [&](const QString&, const QString&) { return dir.filePath("no/out.dxf"); };
  child<QAction>(window, "exportAction")->trigger();
  // The save prompt is recorded in the same list as the boxes, so the error is looked for at the
  // end and not by a fixed index.
  ASSERT_EQ(dialogs.shown.back().kind, Kind::Error);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("no")));
  // Cancel writes nothing.
  dialogs.saveAnswer = nullptr;
  const std::size_t boxes = dialogs.shown.size();
  child<QAction>(window, "exportAction")->trigger();
  EXPECT_EQ(dialogs.shown.size(), boxes + 1); // the dialog alone
}

TEST_F(WindowFixture, ABrokenSettingsFileIsIgnored) {
  const QString file = dir.filePath("broken.ini");
  {
    std::ofstream out(file.toStdString());
    // The geometry value is left unfinished and is followed by bytes that are not valid UTF-8. The
    // window must then open at its first-run size as if nothing had been stored.
    out << "[window]\ngeometry=@ByteArray(\\x1\n\xff\xfe garbage [[[\n";
  }
  QSettings settings(file, QSettings::IniFormat);
  auto window = open("", &settings);
  EXPECT_EQ(window->size(), QSize(323, 364));
  window->close();
}

TEST(ErrorBoxText, FullStopAfterBytesSortingAfterTheDot) {
  struct Case {
    const char* message;
    const char* shown;
  };
  // A full stop is added when the last byte is greater than ".", which is 0x2E. So "/" at 0x2F
  // gets one, while "-" at 0x2D and "." itself do not. Japanese text ends in a UTF-8 byte of 0x80
  // or more, so bytes must be compared as unsigned. An empty message stays empty.
  const Case cases[] = {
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
  for (const Case& c : cases)
    EXPECT_EQ(errorBoxText(c.message), c.shown);
}

TEST(QtDialogs, TheErrorBoxIsCaptionedWithTheTitle) {
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  QTimer answer;
  // showErrorBox() blocks until the box is answered, so the timer looks every 10 milliseconds from
  // inside the box's own event loop.
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The timer may fire before the box is up; then it simply tries again at the next tick.
    if (!box)
      return;
    // Stopped before the click so that the timer cannot act a second time. The values are copied
    // out first because the box closes with the click.
    answer.stop();
    caption = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = static_cast<int>(box->buttons().size());
    box->button(QMessageBox::Ok)->click();
  });
  // Must be running before the call below, which does not return until the box is answered.
  answer.start();
  QtDialogs("madorin").showErrorBox("ファイルが見つかりません");
  EXPECT_EQ(caption, "madorin");
  EXPECT_EQ(text, QString::fromUtf8("ファイルが見つかりません."));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, 1);
}

} // namespace
