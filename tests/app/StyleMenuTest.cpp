// The window's View (表示) menu on the offscreen platform: its place in the tool bar, what its
// actions do to the picture and the offset fields, the keys, and the choice remembered and reset.
#include <memory>

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include "FindChild.h"
#include "MainWindow.h"
#include "PlanImage.h"
#include "PlanView.h"
#include "RecordingDialogs.h"
#include "SpinEdit.h"
#include "TestDrawing.h"

using namespace madorin;

namespace {

// Drives a real main window through its named actions and checks the result in rendered pixels, in
// the view's style and in the enabled state of the offset fields. The fixture writes a small
// drawing to a temporary folder, open() loads it into a shown window, and picture() redraws the
// plan and takes a snapshot to compare. A test triggers actions between snapshots, so each step
// starts from the style the last one left. Actions are looked up by object name; a failed lookup
// is reported but still returns null, which callers dereference at once.
QAction* named(MainWindow& window, const char* name) {
  auto* action = window.findChild<QAction*>(name);
  EXPECT_NE(action, nullptr) << name;
  return action;
}

struct StyleMenuFixture : testing::Test {
  RecordingDialogs dialogs;
  QTemporaryDir dir;
  std::string plan;

  // Floor 1 with a sub-line, floor 2, floor 3 and a title.
  void SetUp() override {
    // A fatal failure here makes googletest skip the test body, so no test runs without a folder
    // to write in.
    ASSERT_TRUE(dir.isValid());
    plan = dir.filePath("plan.mzd").toStdString();
    AllLists d;
    d.lines1 = {seg(0, 300, 1000, 300), seg(500, 0, 500, 1000)};
    d.lines2 = {seg(0, 100, 1000, 100)};
    d.lines3 = {seg(100, 200, 900, 200)};
    d.subLines1 = {seg(0, 50, 1000, 50)};
    d.Titles = {"plan"};
    writeDrawing(plan, d);
  }

  // Loads whatever the plan file holds at the time of the call, so a test that wants another
  // drawing must write it first. The settings stay the caller's: they are declared before the
  // window in the tests and so outlive it. The exposure check is an EXPECT because the ASSERT
  // macros need a function returning void.
  std::unique_ptr<MainWindow> open(QSettings* settings = nullptr) {
    auto window = std::make_unique<MainWindow>(dialogs, settings);
    window->loadDrawing(plan);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
  }

  // Redraws first so that the buffer shows the current style without waiting for a paint event.
  // The deep copy keeps a snapshot unchanged when the buffer is drawn again.
  static QImage picture(MainWindow& window) {
    madorin::test::child<PlanView>(window, "planView")->redraw();
    return madorin::test::child<PlanView>(window, "planView")->buffer().image().copy();
  }
};

TEST_F(StyleMenuFixture, TheButtonWaitsInTheOverflowOfTheDesignedWindow) {
  auto window = open();
  QAction* menu = madorin::test::child<QAction>(window, "styleMenuAction");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->text(), QString::fromUtf8("表示"));
  EXPECT_TRUE(madorin::test::child<QToolBar>(window, "toolBar")->actions().contains(menu));
  QWidget* button = madorin::test::child<QToolBar>(window, "toolBar")->widgetForAction(menu);
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isVisible()); // in the overflow menu at 323 pixels
  window->resize(900, 500);
  // Runs the event loop so that the tool bar can lay itself out for the new width; the button's
  // visibility changes only then.
  QTest::qWait(50);
  EXPECT_TRUE(button->isVisible());
  // Every choice is in the menu, checkable.
  for (const char* name : {"floor1Action", "floor2Action", "floor3Action", "subLinesAction",
                           "rectanglesAction", "asSetLayoutAction", "stackedLayoutAction",
                           "sideLayoutAction", "overlaidLayoutAction", "floorColoursAction",
                           "labelsAction", "titlesAction"}) {
    QAction* action = named(*window, name);
    EXPECT_TRUE(action->isCheckable()) << name;
    EXPECT_TRUE(madorin::test::child<QMenu>(window, "styleMenu")->actions().contains(action)) << name;
  }
  // Kept out of the loop above because the loop also demands a checkable action.
  EXPECT_TRUE(madorin::test::child<QMenu>(window, "styleMenu")->actions().contains(named(*window, "resetStyleAction")));
  EXPECT_EQ(named(*window, "floor1Action")->shortcut(), QKeySequence("Alt+1"));
  EXPECT_EQ(named(*window, "floor2Action")->shortcut(), QKeySequence("Alt+2"));
  EXPECT_EQ(named(*window, "floor3Action")->shortcut(), QKeySequence("Alt+3"));
  EXPECT_EQ(named(*window, "nextLayoutAction")->shortcut(), QKeySequence("Ctrl+L"));
}

TEST_F(StyleMenuFixture, ActionsChangeThePictureAndTheFields) {
  auto window = open();
  // The reference for the rest of the test: it is compared again after floor 2 returns and after
  // the layouts have gone full circle. Image equality includes the size, so the plan must be
  // exactly 319 by 333 pixels here.
  const QImage start = picture(*window);
  // The start picture is the command line's default picture.
  EXPECT_EQ(start, renderPlanImage(window->drawing(), madorin::test::child<PlanView>(window, "planView")->view(), 319, 333));
  EXPECT_TRUE(named(*window, "floor1Action")->isChecked());
  EXPECT_TRUE(named(*window, "asSetLayoutAction")->isChecked());
  EXPECT_FALSE(named(*window, "floor3Action")->isChecked());

  named(*window, "floor2Action")->trigger(); // off
  EXPECT_FALSE(madorin::test::child<PlanView>(window, "planView")->style().floor2);
  const QImage noFloor2 = picture(*window);
  EXPECT_NE(noFloor2, start);
  // This point lies on floor 2's wall: the same pixel is read again below, where colouring by
  // floor gives it floor 2's colour.
  EXPECT_EQ(noFloor2.pixel(100, 29 + 150), White);
  named(*window, "floor2Action")->trigger(); // on again
  EXPECT_EQ(picture(*window), start);

  // Outside "as set" the offsets mean nothing: the fields are off and say why.
  named(*window, "stackedLayoutAction")->trigger();
  EXPECT_EQ(madorin::test::child<PlanView>(window, "planView")->style().layout, madorin::FloorLayout::Stacked);
  EXPECT_FALSE(madorin::test::child<SpinEdit>(window, "shiftXEdit")->isEnabled());
  EXPECT_FALSE(madorin::test::child<SpinEdit>(window, "shiftYEdit")->isEnabled());
  EXPECT_EQ(madorin::test::child<SpinEdit>(window, "shiftYEdit")->toolTip(),
            QString::fromUtf8("配置が「設定どおり」のときだけ使えます"));
  EXPECT_NE(picture(*window), start);
  // Ctrl+L's action goes on: side by side, overlaid, as set.
  named(*window, "nextLayoutAction")->trigger();
  EXPECT_TRUE(named(*window, "sideLayoutAction")->isChecked());
  named(*window, "nextLayoutAction")->trigger();
  named(*window, "nextLayoutAction")->trigger();
  EXPECT_TRUE(named(*window, "asSetLayoutAction")->isChecked());
  EXPECT_TRUE(madorin::test::child<SpinEdit>(window, "shiftYEdit")->isEnabled());
  EXPECT_EQ(madorin::test::child<SpinEdit>(window, "shiftYEdit")->toolTip(), QString::fromUtf8("2F上下ｵﾌｾｯﾄ"));
  EXPECT_EQ(picture(*window), start);

  // Colour by floor: floor 2 in its colour, and the legend in the top-right corner.
  named(*window, "floorColoursAction")->trigger();
  const QImage coloured = picture(*window);
  EXPECT_EQ(coloured.pixel(100, 29 + 150), 0xFFD2691Eu);
  // Columns 260 to 318 and rows 0 to 19, up to the right edge of the 319-pixel picture. The corner
  // must be blank at the start, or the pixels counted afterwards would not prove a legend.
  const QRect corner(260, 0, 59, 20);
  EXPECT_EQ(countNot(start.copy(corner), White), 0);
  EXPECT_GT(countNot(coloured.copy(corner), White), 20);
}

TEST_F(StyleMenuFixture, OverlaidInColoursFloorTwoOnFloorOneIsDrawnWider) {
  // Floor 2's wall from 0 to 1000 units lies on floor 1's from 500 to 1500.
  AllLists d;
  d.lines1 = {seg(500, 100, 1500, 100)};
  d.lines2 = {seg(0, 100, 1000, 100)};
  // Replaces the drawing from SetUp() before open() reads the file.
  writeDrawing(plan, d);
  auto window = open();
  named(*window, "overlaidLayoutAction")->trigger();
  named(*window, "floorColoursAction")->trigger();
  PlanView& view = *madorin::test::child<PlanView>(window, "planView");
  // Fatal, because the next line dereferences the optional.
  ASSERT_TRUE(view.arrangement().floor2OnFloor1Length);
  // The walls share 500 to 1000, which is 500 of floor 2's 1000 units: 50 percent.
  EXPECT_DOUBLE_EQ(view.arrangement().floor2OnFloor1Length->percent(), 50);
  const QImage image = picture(*window);
  // Measures the thickness of a horizontal wall by counting the pixels of floor 2's exact colour
  // down one column. Anything else of that colour in the column would be counted too, so the
  // columns chosen must cross the wall alone.
  const auto floor2 = [&](int x) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      n += image.pixel(x, y) == 0xFFD2691Eu;
    return n;
  };
  EXPECT_EQ(floor2(100), 2); // on no floor-1 line
  EXPECT_EQ(floor2(200), 4); // on floor 1's: the wider pen
  // The window draws what a file of the same style holds, legend and its share included.
  EXPECT_EQ(image, renderPlanImage(window->drawing(), view.view(), view.arrangement(),
                                   image.width(), image.height()));
}

TEST_F(StyleMenuFixture, TheChoiceIsRememberedAndResetGivesTheStartPicture) {
  const QString file = dir.filePath("settings.ini");
  QImage start, styled;
  {
    // At the end of this block the window is destroyed before the settings, whose destructor
    // writes pending changes to the file. The second window then starts from what was stored.
    QSettings settings(file, QSettings::IniFormat);
    auto window = open(&settings);
    start = picture(*window);
    named(*window, "floor3Action")->trigger();
    named(*window, "subLinesAction")->trigger();
    named(*window, "sideLayoutAction")->trigger();
    named(*window, "labelsAction")->trigger();
    named(*window, "titlesAction")->trigger();
    styled = picture(*window);
    EXPECT_NE(styled, start);
    window->close();
  }
  QSettings settings(file, QSettings::IniFormat);
  auto window = open(&settings);
  EXPECT_TRUE(named(*window, "floor3Action")->isChecked());
  EXPECT_TRUE(named(*window, "sideLayoutAction")->isChecked());
  // The field's state is not stored by this test's steps; it has to follow from the restored
  // side-by-side layout.
  EXPECT_FALSE(madorin::test::child<SpinEdit>(window, "shiftXEdit")->isEnabled());
  EXPECT_EQ(picture(*window), styled);

  named(*window, "resetStyleAction")->trigger();
  EXPECT_EQ(madorin::test::child<PlanView>(window, "planView")->style(), madorin::PlanStyle{});
  EXPECT_FALSE(named(*window, "floor3Action")->isChecked());
  EXPECT_TRUE(named(*window, "asSetLayoutAction")->isChecked());
  EXPECT_TRUE(madorin::test::child<SpinEdit>(window, "shiftXEdit")->isEnabled());
  EXPECT_EQ(picture(*window), start);
  // Reset must remove the key, not store the default under it.
  EXPECT_FALSE(settings.contains("style/layout"));
}

TEST_F(StyleMenuFixture, FitHoldsTheWholeStack) {
  auto window = open();
  named(*window, "floor3Action")->trigger();
  named(*window, "stackedLayoutAction")->trigger();
  madorin::test::child<QAction>(window, "fitAction")->trigger();
  const QImage fitted = picture(*window);
  // Start values for an empty range. If nothing were drawn, both margin checks would pass, but
  // bottom - top would be negative and the height check would fail.
  int top = fitted.height(), bottom = -1;
  for (int y = 0; y < fitted.height(); ++y)
    for (int x = 0; x < fitted.width(); ++x)
      if (fitted.pixel(x, y) != White)
        top = std::min(top, y), bottom = std::max(bottom, y);
  // Both limits let the drawing reach one row into the margin. With a margin of 10 and a height of
  // 333, top may be 9 and bottom 323, where a strict margin would give 10 and 322.
  EXPECT_GE(top, 0 + PlanView::FitMargin - 1);
  EXPECT_LE(bottom, fitted.height() - PlanView::FitMargin);
  EXPECT_GE(bottom - top, fitted.height() / 2); // the stack, not one floor
}

} // namespace
