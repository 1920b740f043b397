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

namespace {

QAction* Named(MainWindow& Window, const char* Name) {
  auto* Action = Window.findChild<QAction*>(Name);
  EXPECT_NE(Action, nullptr) << Name;
  return Action;
}

struct TStyleMenuFixture : testing::Test {
  TRecordingDialogs Dialogs;
  QTemporaryDir Dir;
  std::string Plan;

  // Floor 1 with a sub-line, floor 2, floor 3 and a title.
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Plan = Dir.filePath("plan.mzd").toStdString();
    TAllLists D;
    D.Lines1 = {Seg(0, 300, 1000, 300), Seg(500, 0, 500, 1000)};
    D.Lines2 = {Seg(0, 100, 1000, 100)};
    D.Lines3 = {Seg(100, 200, 900, 200)};
    D.SubLines1 = {Seg(0, 50, 1000, 50)};
    D.Titles = {"plan"};
    WriteDrawing(Plan, D);
  }

  std::unique_ptr<MainWindow> Open(QSettings* Settings = nullptr) {
    auto Window = std::make_unique<MainWindow>(Dialogs, Settings);
    Window->loadDrawing(Plan);
    Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    return Window;
  }

  static QImage Picture(MainWindow& Window) {
    madorin::test::child<PlanView>(Window, "planView")->redraw();
    return madorin::test::child<PlanView>(Window, "planView")->buffer().Image().copy();
  }
};

TEST_F(TStyleMenuFixture, TheButtonWaitsInTheOverflowOfTheDesignedWindow) {
  auto Window = Open();
  QAction* Menu = madorin::test::child<QAction>(Window, "styleMenuAction");
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(Menu->text(), QString::fromUtf8("表示"));
  EXPECT_TRUE(madorin::test::child<QToolBar>(Window, "toolBar")->actions().contains(Menu));
  QWidget* Button = madorin::test::child<QToolBar>(Window, "toolBar")->widgetForAction(Menu);
  ASSERT_NE(Button, nullptr);
  EXPECT_FALSE(Button->isVisible()); // in the overflow menu at 323 pixels
  Window->resize(900, 500);
  QTest::qWait(50);
  EXPECT_TRUE(Button->isVisible());
  // Every choice is in the menu, checkable.
  for (const char* Name : {"floor1Action", "floor2Action", "floor3Action", "subLinesAction",
                           "rectanglesAction", "asSetLayoutAction", "stackedLayoutAction",
                           "sideLayoutAction", "overlaidLayoutAction", "floorColoursAction",
                           "labelsAction", "titlesAction"}) {
    QAction* Action = Named(*Window, Name);
    EXPECT_TRUE(Action->isCheckable()) << Name;
    EXPECT_TRUE(madorin::test::child<QMenu>(Window, "styleMenu")->actions().contains(Action)) << Name;
  }
  EXPECT_TRUE(madorin::test::child<QMenu>(Window, "styleMenu")->actions().contains(Named(*Window, "resetStyleAction")));
  EXPECT_EQ(Named(*Window, "floor1Action")->shortcut(), QKeySequence("Alt+1"));
  EXPECT_EQ(Named(*Window, "floor2Action")->shortcut(), QKeySequence("Alt+2"));
  EXPECT_EQ(Named(*Window, "floor3Action")->shortcut(), QKeySequence("Alt+3"));
  EXPECT_EQ(Named(*Window, "nextLayoutAction")->shortcut(), QKeySequence("Ctrl+L"));
}

TEST_F(TStyleMenuFixture, ActionsChangeThePictureAndTheFields) {
  auto Window = Open();
  const QImage Start = Picture(*Window);
  // The start picture is the command line's default picture.
  EXPECT_EQ(Start, RenderPlanImage(Window->drawing(), madorin::test::child<PlanView>(Window, "planView")->view(), 319, 333));
  EXPECT_TRUE(Named(*Window, "floor1Action")->isChecked());
  EXPECT_TRUE(Named(*Window, "asSetLayoutAction")->isChecked());
  EXPECT_FALSE(Named(*Window, "floor3Action")->isChecked());

  Named(*Window, "floor2Action")->trigger(); // off
  EXPECT_FALSE(madorin::test::child<PlanView>(Window, "planView")->style().floor2);
  const QImage NoFloor2 = Picture(*Window);
  EXPECT_NE(NoFloor2, Start);
  EXPECT_EQ(NoFloor2.pixel(100, 29 + 150), White);
  Named(*Window, "floor2Action")->trigger(); // on again
  EXPECT_EQ(Picture(*Window), Start);

  // Outside "as set" the offsets mean nothing: the fields are off and say why.
  Named(*Window, "stackedLayoutAction")->trigger();
  EXPECT_EQ(madorin::test::child<PlanView>(Window, "planView")->style().layout, madorin::FloorLayout::Stacked);
  EXPECT_FALSE(madorin::test::child<TSpinEdit>(Window, "shiftXEdit")->isEnabled());
  EXPECT_FALSE(madorin::test::child<TSpinEdit>(Window, "shiftYEdit")->isEnabled());
  EXPECT_EQ(madorin::test::child<TSpinEdit>(Window, "shiftYEdit")->toolTip(),
            QString::fromUtf8("配置が「設定どおり」のときだけ使えます"));
  EXPECT_NE(Picture(*Window), Start);
  // Ctrl+L's action goes on: side by side, overlaid, as set.
  Named(*Window, "nextLayoutAction")->trigger();
  EXPECT_TRUE(Named(*Window, "sideLayoutAction")->isChecked());
  Named(*Window, "nextLayoutAction")->trigger();
  Named(*Window, "nextLayoutAction")->trigger();
  EXPECT_TRUE(Named(*Window, "asSetLayoutAction")->isChecked());
  EXPECT_TRUE(madorin::test::child<TSpinEdit>(Window, "shiftYEdit")->isEnabled());
  EXPECT_EQ(madorin::test::child<TSpinEdit>(Window, "shiftYEdit")->toolTip(), QString::fromUtf8("2F上下ｵﾌｾｯﾄ"));
  EXPECT_EQ(Picture(*Window), Start);

  // Colour by floor: floor 2 in its colour, and the legend in the top-right corner.
  Named(*Window, "floorColoursAction")->trigger();
  const QImage Coloured = Picture(*Window);
  EXPECT_EQ(Coloured.pixel(100, 29 + 150), 0xFFD2691Eu);
  const QRect Corner(260, 0, 59, 20);
  EXPECT_EQ(CountNot(Start.copy(Corner), White), 0);
  EXPECT_GT(CountNot(Coloured.copy(Corner), White), 20);
}

TEST_F(TStyleMenuFixture, OverlaidInColoursFloorTwoOnFloorOneIsDrawnWider) {
  // Floor 2's wall from 0 to 1000 units lies on floor 1's from 500 to 1500.
  TAllLists D;
  D.Lines1 = {Seg(500, 100, 1500, 100)};
  D.Lines2 = {Seg(0, 100, 1000, 100)};
  WriteDrawing(Plan, D);
  auto Window = Open();
  Named(*Window, "overlaidLayoutAction")->trigger();
  Named(*Window, "floorColoursAction")->trigger();
  PlanView& View = *madorin::test::child<PlanView>(Window, "planView");
  ASSERT_TRUE(View.arrangement().floor2OnFloor1Length);
  EXPECT_DOUBLE_EQ(View.arrangement().floor2OnFloor1Length->percent(), 50);
  const QImage Image = Picture(*Window);
  const auto Floor2 = [&](int X) {
    int N = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
      N += Image.pixel(X, Y) == 0xFFD2691Eu;
    return N;
  };
  EXPECT_EQ(Floor2(100), 2); // on no floor-1 line
  EXPECT_EQ(Floor2(200), 4); // on floor 1's: the wider pen
  // The window draws what a file of the same style holds, legend and its share included.
  EXPECT_EQ(Image, RenderPlanImage(Window->drawing(), View.view(), View.arrangement(),
                                   Image.width(), Image.height()));
}

TEST_F(TStyleMenuFixture, TheChoiceIsRememberedAndResetGivesTheStartPicture) {
  const QString File = Dir.filePath("settings.ini");
  QImage Start, Styled;
  {
    QSettings Settings(File, QSettings::IniFormat);
    auto Window = Open(&Settings);
    Start = Picture(*Window);
    Named(*Window, "floor3Action")->trigger();
    Named(*Window, "subLinesAction")->trigger();
    Named(*Window, "sideLayoutAction")->trigger();
    Named(*Window, "labelsAction")->trigger();
    Named(*Window, "titlesAction")->trigger();
    Styled = Picture(*Window);
    EXPECT_NE(Styled, Start);
    Window->close();
  }
  QSettings Settings(File, QSettings::IniFormat);
  auto Window = Open(&Settings);
  EXPECT_TRUE(Named(*Window, "floor3Action")->isChecked());
  EXPECT_TRUE(Named(*Window, "sideLayoutAction")->isChecked());
  EXPECT_FALSE(madorin::test::child<TSpinEdit>(Window, "shiftXEdit")->isEnabled());
  EXPECT_EQ(Picture(*Window), Styled);

  Named(*Window, "resetStyleAction")->trigger();
  EXPECT_EQ(madorin::test::child<PlanView>(Window, "planView")->style(), madorin::PlanStyle{});
  EXPECT_FALSE(Named(*Window, "floor3Action")->isChecked());
  EXPECT_TRUE(Named(*Window, "asSetLayoutAction")->isChecked());
  EXPECT_TRUE(madorin::test::child<TSpinEdit>(Window, "shiftXEdit")->isEnabled());
  EXPECT_EQ(Picture(*Window), Start);
  EXPECT_FALSE(Settings.contains("style/layout"));
}

TEST_F(TStyleMenuFixture, FitHoldsTheWholeStack) {
  auto Window = Open();
  Named(*Window, "floor3Action")->trigger();
  Named(*Window, "stackedLayoutAction")->trigger();
  madorin::test::child<QAction>(Window, "fitAction")->trigger();
  const QImage Fitted = Picture(*Window);
  int Top = Fitted.height(), Bottom = -1;
  for (int Y = 0; Y < Fitted.height(); ++Y)
    for (int X = 0; X < Fitted.width(); ++X)
      if (Fitted.pixel(X, Y) != White)
        Top = std::min(Top, Y), Bottom = std::max(Bottom, Y);
  EXPECT_GE(Top, 0 + PlanView::FitMargin - 1);
  EXPECT_LE(Bottom, Fitted.height() - PlanView::FitMargin);
  EXPECT_GE(Bottom - Top, Fitted.height() / 2); // the stack, not one floor
}

} // namespace
