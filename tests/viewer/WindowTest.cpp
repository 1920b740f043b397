// The form TPrZoom on the offscreen platform: start-up, the components as designed, the
// resize rule, zoom presses, offsets, and how the plan reaches the screen.
#include <fstream>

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

#include "Application.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Dock.h"
#include "PlanDraw.h"
#include "PreZoom.h"
#include "RecordingDialogs.h"
#include "Render.h"
#include "SpinEdit.h"
#include "TestDrawing.h"

namespace {

// QImage::pixel returns 0xAARRGGBB with alpha 255 for an opaque picture, so both constants carry
// the FF alpha byte; without it no comparison would match. Lines made by Seg without a colour are
// looked for as Teal, on floor 1 and on floor 2 alike.
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Teal = 0xFF008080;

using TKind = TRecordingDialogs::TKind;

// Each test gets its own recorder and its own folder. A form is a local of the test body, so it is
// gone before TearDown takes the recorder away.
struct TWindowFixture : testing::Test {
  TRecordingDialogs Dialogs;
  QTemporaryDir Dir;

  void SetUp() override {
    // Set before a test builds its form, because the constructor may already show a box (see the
    // missing-file test). The global keeps only a pointer to this member, so TearDown must clear
    // it before the fixture dies.
    Application.Dialogs = &Dialogs;
    ASSERT_TRUE(Dir.isValid());
  }
  void TearDown() override { Application.Dialogs = nullptr; }

  std::string Path(const char* Name) const { return Dir.filePath(Name).toStdString(); }

  // Floor 1: a horizontal line at y = 89 and a vertical one at x = 149. Floor 2: a horizontal
  // line at y = 29 from its offset.
  std::string PlanFile() const {
    // At the starting zoom of 0.3 the tests expect 300 at pixel 89, 100 at 29 and 500 at 149, each
    // one less than the plain product. Changing a coordinate here moves the pixels probed in
    // several tests.
    const std::string File = Path("plan.mzd");
    WriteDrawing(File, {Seg(0, 300, 1000, 300), Seg(500, 0, 500, 1000)},
                 {Seg(0, 100, 1000, 100)}, {}, {});
    return File;
  }

  // ASSERT_TRUE needs a function returning void, and when it fails it leaves only Show: the
  // calling test records the failure but goes on.
  static void Show(TPrZoom& Form) {
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  }
};

// Adds each comparison as 0 or 1, alpha included. A result of 0 means that every pixel has the
// colour, which also holds for an image without pixels, so the size needs its own check.
int CountNot(const QImage& Image, QRgb Colour) {
  int N = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X)
      N += Image.pixel(X, Y) != Colour;
  return N;
}

TEST_F(TWindowFixture, StartsWithTheDesignedValues) {
  TPrZoom Form("");
  // FormCreate has made the bitmap at the designed paint-box size and painted nothing yet.
  EXPECT_EQ(Form.Buffer().Width(), 319);
  // Still the designed height: the resize rule first runs when the form is shown, and then the
  // height becomes 364 - 31 = 333.
  EXPECT_EQ(Form.Buffer().Height(), 335);
  EXPECT_EQ(CountNot(Form.Buffer().Image(), White), 0);
  EXPECT_EQ(Form.Zoom(), 0.3);
  EXPECT_EQ(Form.ShiftX(), 0);
  EXPECT_EQ(Form.ShiftY(), 150);
  // The numbering runs against the axes: FlatSpinEditInteger2 holds the x offset and
  // FlatSpinEditInteger1 the y offset of floor 2.
  EXPECT_EQ(Form.FlatSpinEditInteger2->Edit()->text(), "0");
  EXPECT_EQ(Form.FlatSpinEditInteger1->Edit()->text(), "150");
  EXPECT_EQ(Form.FlatEdit1->text(), "0.3");
  // An assertion that ends the test, since the next line dereferences Drawing. An empty file name
  // must still leave a drawing in place, with nothing in it and no box shown.
  ASSERT_TRUE(Drawing);
  EXPECT_TRUE(Drawing->Lines1F.empty());
  EXPECT_TRUE(Dialogs.Shown.empty());
  EXPECT_EQ(Form.windowTitle(), QString::fromUtf8("ﾌﾟﾚﾋﾞｭｰ"));
  EXPECT_EQ(Form.size(), QSize(323, 364));

  Show(Form);
  // The first resize applies the rule: 2 pixels free at left, top and right, 3 above the bar.
  EXPECT_EQ(Form.PaintBox1->geometry(), QRect(2, 2, 319, 333));
  EXPECT_EQ(Form.Buffer().Width(), 319);
  EXPECT_EQ(Form.Buffer().Height(), 333);
  // The heights add up to the window: 2 free + 333 of plan + 3 free = 338, where the bar starts,
  // and 338 + 26 = 364.
  EXPECT_EQ(Form.ToolWindow971->geometry(), QRect(0, 338, 323, 26));
  const QImage Shown = Form.PaintBox1->grab().toImage();
  EXPECT_EQ(CountNot(Shown, White), 0);
  EXPECT_TRUE(Dialogs.Shown.empty());
}

TEST_F(TWindowFixture, ComponentsAsDesigned) {
  TPrZoom Form("");
  // One row per control. Hint is what the control carries, even when HintShown is false; in that
  // case only the tool tip must be empty.
  struct TCase {
    QWidget* Control;
    const char* Name;
    QRect Place;
    const char* Hint;
    bool HintShown;
  };
  // Checked before the form is shown, so PaintBox1 still has its designed height of 335 and not
  // the 333 of the resize rule. The hints use half-width katakana, which are other code points
  // than the full-width ones, so an editor that normalises text would break the comparison.
  const TCase Cases[] = {
      //  control                     name                    place                hint           shown
      {Form.PaintBox1,            "PaintBox1",            {2, 2, 319, 335},   "左拡大/右縮小", true},
      {Form.FlatSpinEditInteger2, "FlatSpinEditInteger2", {12, 2, 50, 19},    "左右ｵﾌｾｯﾄ",   true},
      {Form.FlatSpinEditInteger1, "FlatSpinEditInteger1", {78, 2, 50, 19},    "2F上下ｵﾌｾｯﾄ", true},
      {Form.FlatEdit1,            "FlatEdit1",            {163, 2, 26, 19},   "ｽﾞｰﾑ比",      true},
      {Form.FlatSpeedButton3,     "FlatSpeedButton3",     {195, 0, 22, 22},   "図面読込",     false},
      {Form.FlatSpeedButton1,     "FlatSpeedButton1",     {220, 0, 22, 22},   "印刷",         true},
      {Form.FlatSpeedButton4,     "FlatSpeedButton4",     {245, 0, 22, 22},   "ﾄﾋﾟｯｸﾍﾙﾌﾟ",   false},
      {Form.FlatSpeedButton2,     "FlatSpeedButton2",     {270, 0, 24, 22},   "閉じる",       true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Control->objectName(), C.Name);
    EXPECT_EQ(C.Control->geometry(), C.Place);
    EXPECT_EQ(HintOf(*C.Control), QString::fromUtf8(C.Hint));
    EXPECT_EQ(C.Control->toolTip(), C.HintShown ? QString::fromUtf8(C.Hint) : QString());
  }
  for (TFlatSpeedButton* Button : {Form.FlatSpeedButton1, Form.FlatSpeedButton2,
                                   Form.FlatSpeedButton3, Form.FlatSpeedButton4}) {
    EXPECT_FALSE(Button->icon().isNull()) << Button->objectName().toStdString();
    EXPECT_EQ(Button->iconSize(), QSize(16, 16));
  }
  EXPECT_EQ(Form.Label1->text(), "x");
  EXPECT_EQ(Form.Label2->text(), "y");
  EXPECT_EQ(Form.Label3->text(), "zoom");
  EXPECT_EQ(Form.Label1->pos(), QPoint(2, 5));
  EXPECT_EQ(Form.Label3->pos(), QPoint(134, 4));
  EXPECT_EQ(Form.FlatSpinEditInteger2->MinValue, -10);
  EXPECT_EQ(Form.FlatSpinEditInteger2->MaxValue, 150);
  EXPECT_EQ(Form.FlatSpinEditInteger2->Increment, 1);
  EXPECT_EQ(Form.FlatSpinEditInteger1->MinValue, 0);
  EXPECT_EQ(Form.FlatSpinEditInteger1->MaxValue, 300);
  EXPECT_EQ(Form.FlatSpinEditInteger1->Increment, 5);
  EXPECT_EQ(Form.ToolWindow971->windowTitle(), "ToolWindow971");
  EXPECT_EQ(Form.ToolWindow971->ClientArea()->size(), QSize(296, 22));
  EXPECT_EQ(Form.Dock971->Position(), TDock97::dpBottom);
  EXPECT_TRUE(Form.Dock971->Holds(*Form.ToolWindow971));
  EXPECT_TRUE(Form.ToolWindow971->isMovable());
  EXPECT_TRUE(Form.ToolWindow971->isFloatable());
  EXPECT_EQ(Form.font().pixelSize(), 12);
  EXPECT_FALSE(Form.windowIcon().isNull());

  // Tab order: x offset, y offset, zoom field.
  Show(Form);
  // Keyboard focus is only reported in the active window, so hasFocus would be false below without
  // this wait.
  Form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
  Form.FlatSpinEditInteger2->setFocus();
  ASSERT_TRUE(Form.FlatSpinEditInteger2->Edit()->hasFocus());
  // The key goes to whichever widget has the focus now. Setting the focus on a spin edit hands it
  // to the inner Edit(), so the target is asked for anew before each Tab.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(Form.FlatSpinEditInteger1->Edit()->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(Form.FlatEdit1->hasFocus());
}

TEST_F(TWindowFixture, MissingFileShowsTheErrorBoxFirstThenTheWindowWorks) {
  // Starts as true so that the test also fails when the hook never runs.
  bool AnyWindowShown = true;
  // Runs while the error box would be on screen, inside the form's constructor, and looks at every
  // top-level widget of the program at that moment.
  Dialogs.OnShow = [&](const TRecordingDialogs::TBox&) {
    AnyWindowShown = false;
    for (QWidget* W : QApplication::topLevelWidgets())
      AnyWindowShown = AnyWindowShown || W->isVisible();
  };
  TPrZoom Form(Path("missing.mzd"));
  ASSERT_EQ(Dialogs.Shown.size(), 1u);
  EXPECT_EQ(Dialogs.Shown[0].Kind, TKind::Error);
  EXPECT_EQ(Dialogs.Shown[0].Text, "ファイルが見つかりません.");
  EXPECT_FALSE(AnyWindowShown);
  // Creation went on: the start values are in place and the window works.
  EXPECT_EQ(Form.ShiftY(), 150);
  Show(Form);
  QTest::mouseClick(Form.PaintBox1, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(Form.FlatEdit1->text(), "0.31");
  EXPECT_EQ(Dialogs.Shown.size(), 1u);
}

TEST_F(TWindowFixture, UnrecognisedFileShowsTheLoadersMessageAndAnEmptyPlan) {
  const std::string File = Path("notes.mzd");
  {
    // The space after "$headerpas" is what keeps the header from being recognised. The inner block
    // closes the stream, so the text is on disk before the form reads it.
    std::ofstream Out(File);
    Out << "$headerpas \r\n1\r\n";
  }
  TPrZoom Form(File);
  ASSERT_EQ(Dialogs.Shown.size(), 1u);
  // The loader reports through the message box and not the error box, so no full stop is added to
  // its text.
  EXPECT_EQ(Dialogs.Shown[0].Kind, TKind::Message);
  EXPECT_EQ(Dialogs.Shown[0].Text, "家屋図面(木造)ではありません!");
  Show(Form);
  EXPECT_EQ(CountNot(Form.PaintBox1->grab().toImage(), White), 0);
}

TEST_F(TWindowFixture, PlanAreaFollowsTheWindowSize) {
  TPrZoom Form(PlanFile());
  Show(Form);
  // Larger, back to the designed size, then wide and low. Even the lowest plan, 200 - 31 = 169
  // pixels, still contains the row 89 probed below.
  for (QSize Client : {QSize(500, 400), QSize(323, 364), QSize(640, 200)}) {
    Form.resize(Client);
    QApplication::processEvents();
    SCOPED_TRACE(Client.width());
    // The frame takes 2 + 2 = 4 pixels of the width, and 2 above + 3 below + 26 for the bar = 31
    // of the height. A window of 500 x 400 therefore has a plan of 496 x 369.
    const QSize Plan(Form.width() - 4, Form.height() - 31);
    EXPECT_EQ(Form.PaintBox1->size(), Plan);
    EXPECT_EQ(Form.Buffer().Width(), Plan.width());
    EXPECT_EQ(Form.Buffer().Height(), Plan.height());
    // The tool bar stays at the bottom, across the whole width.
    EXPECT_EQ(Form.ToolWindow971->geometry().bottom(), Form.height() - 1);
    EXPECT_EQ(Form.ToolWindow971->width(), Form.width());
    // Redrawn at once at the new size: the floor-1 line at y = 89 reaches the right edge.
    EXPECT_EQ(Form.Buffer().Image().pixel(std::min(Plan.width(), 299) - 1, 89), Teal);
  }
  // A window smaller than the frame's constants: an empty plan area, nothing negative.
  int Width = 5, Height = 40;
  // The handler is called directly, and its three arguments are read back afterwards: it must
  // adapt the plan area without changing the proposed size or refusing the resize.
  bool Resize = true;
  Form.FormCanResize(&Form, Width, Height, Resize);
  EXPECT_EQ(Form.PaintBox1->size(), QSize(0, 0));
  EXPECT_EQ(Form.Buffer().Width(), 0);
  EXPECT_EQ(Form.Buffer().Height(), 0);
  EXPECT_EQ(Width, 5);
  EXPECT_EQ(Height, 40);
  EXPECT_TRUE(Resize);
}

TEST_F(TWindowFixture, PressesOnThePlanZoom) {
  TPrZoom Form(PlanFile());
  Show(Form);
  QTest::mouseClick(Form.PaintBox1, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(Form.FlatEdit1->text(), "0.31");
  EXPECT_EQ(Form.Zoom(), 0.31);
  // The vertical floor-1 line at 500 moves from column 149 to 154.
  EXPECT_EQ(Form.Buffer().Image().pixel(154, 60), Teal);
  // Two steps out, the second with Shift held, which must make no difference: 0.31 becomes 0.29.
  QTest::mouseClick(Form.PaintBox1, Qt::RightButton, {}, QPoint(300, 300));
  QTest::mouseClick(Form.PaintBox1, Qt::RightButton, {}, QPoint(300, 300),
                    Qt::KeyboardModifier::ShiftModifier);
  EXPECT_EQ(Form.FlatEdit1->text(), "0.29");
  // The middle button zooms in like the left one. The field then shows two decimals, "0.30", where
  // the start value reads "0.3".
  QTest::mouseClick(Form.PaintBox1, Qt::MiddleButton);
  EXPECT_EQ(Form.FlatEdit1->text(), "0.30");
  // The second press of a double click counts as well.
  QMouseEvent Double(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  // Sent straight to the widget, so only the double-click event arrives, without a first press of
  // its own. One step is expected: 0.30 to 0.31.
  QApplication::sendEvent(Form.PaintBox1, &Double);
  EXPECT_EQ(Form.FlatEdit1->text(), "0.31");
}

TEST_F(TWindowFixture, ZoomingOutPastZeroTurnsThePlanAway) {
  // Coordinates well away from 0, so that the turned plan lies wholly outside, pen and all.
  const std::string File = Path("away.mzd");
  WriteDrawing(File, {Seg(200, 300, 1000, 300)}, {Seg(200, 200, 900, 800)},
               {Box(300, 300, 600, 600, 0x0000FF)}, {});
  TPrZoom Form(File);
  Show(Form);
  // Thirty steps of 0.01 down from 0.3 do not end at exactly 0: rounding leaves a tiny negative
  // remainder, which the two bounds below allow for, while the field must read "0.00" without a
  // minus sign.
  for (int I = 0; I < 30; ++I)
    QTest::mouseClick(Form.PaintBox1, Qt::RightButton);
  EXPECT_LT(Form.Zoom(), 0.0);
  EXPECT_GT(Form.Zoom(), -1e-15);
  EXPECT_EQ(Form.FlatEdit1->text(), "0.00");
  QTest::mouseClick(Form.PaintBox1, Qt::RightButton);
  EXPECT_EQ(Form.FlatEdit1->text(), "-0.01");
  // At -0.01 the smallest coordinate, 200, lands at about -2 and the largest, 1000, at about -10.
  // Floor 2 is still pushed down by 150, but its x stays negative, so it is off the left edge.
  EXPECT_EQ(CountNot(Form.Buffer().Image(), White), 0);
  EXPECT_EQ(CountNot(Form.PaintBox1->grab().toImage(), White), 0);
}

TEST_F(TWindowFixture, SpinEditsShiftFloorTwo) {
  TPrZoom Form(PlanFile());
  Show(Form);
  EXPECT_EQ(Form.Buffer().Image().pixel(100, 179), Teal); // floor 2 at y = 150 + 29
  Form.FlatSpinEditInteger1->SetValue(100);
  EXPECT_EQ(Form.ShiftY(), 100);
  // The same line at its new offset: 100 + 29 = 129. The old row must be white again, which shows
  // that the bitmap is cleared before each redraw.
  EXPECT_EQ(Form.Buffer().Image().pixel(100, 129), Teal);
  EXPECT_EQ(Form.Buffer().Image().pixel(100, 179), White);
  Form.FlatSpinEditInteger2->Edit()->setText("");
  EXPECT_EQ(Form.ShiftX(), -10); // an empty field reads as its minimum
  Form.FlatSpinEditInteger1->Edit()->setText("");
  EXPECT_EQ(Form.ShiftY(), 0);
  // Above MaxValue, which is 300. The line then belongs at 400 + 29 = 429, below the 333 rows of
  // the bitmap.
  Form.FlatSpinEditInteger1->Edit()->setText("400"); // unclamped as read
  EXPECT_EQ(Form.ShiftY(), 400);
  EXPECT_EQ(Form.Buffer().Image().pixel(100, 179), White);
}

// Counts the paint events that reach a widget.
struct TPaintCounter : QObject {
  int Count = 0;
  bool eventFilter(QObject*, QEvent* Event) override {
    Count += Event->type() == QEvent::Paint;
    // False lets the event go on to the widget; true would swallow it and the plan would not be
    // painted.
    return false;
  }
};

TEST_F(TWindowFixture, ADirectPaintShowsThePlanAtOnceAndOnce) {
  TPrZoom Form(PlanFile());
  Show(Form);
  // Works off the paints left over from showing the window, so that the counter installed next
  // starts from a quiet state.
  QApplication::processEvents();
  TPaintCounter Counter;
  Form.PaintBox1->installEventFilter(&Counter);
  Form.FlatSpinEditInteger1->SetValue(20); // the change handler calls PaintBox1Paint
  EXPECT_EQ(Counter.Count, 1);              // painted before the call returned
  QApplication::processEvents();
  EXPECT_EQ(Counter.Count, 1);              // and nothing left pending
  // Equality of QImages also compares the pixel format, so the grabbed picture is converted first.
  // It is grabbed after the counts are checked, because grabbing renders the widget again.
  EXPECT_EQ(Form.PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32),
            Form.Buffer().Image());
}

TEST_F(TWindowFixture, TheBitmapIsWhatRenderDraws) {
  const std::string File = PlanFile();
  TPrZoom Form(File);
  Show(Form);
  // Three steps in, matched by ZoomAfterSteps(3) below. The two offsets go into TViewState as x =
  // 17, then y = 45, and the size is taken from the form's own bitmap, so the two pictures must
  // agree in every pixel.
  for (int I = 0; I < 3; ++I)
    QTest::mouseClick(Form.PaintBox1, Qt::LeftButton);
  Form.FlatSpinEditInteger2->SetValue(17);
  Form.FlatSpinEditInteger1->SetValue(45);
  const QImage Rendered = RenderPlanImage(*Drawing, TViewState{ZoomAfterSteps(3), 17, 45},
                                          Form.Buffer().Width(), Form.Buffer().Height());
  EXPECT_EQ(Rendered, Form.Buffer().Image());
}

TEST_F(TWindowFixture, TheToolBarFloatsByItsHandleAndDocksAgain) {
  TPrZoom Form("");
  Show(Form);
  TToolWindow97* Tools = Form.ToolWindow971;
  // A point near the left end of the bar and halfway down its 26 pixels, on the bar itself and not
  // on one of its controls.
  const QPoint Handle(3, 13);
  // A drag by hand: press, twenty moves of 10 pixels upwards, and release 200 pixels above the
  // start, well clear of the dock.
  QTest::mousePress(Tools, Qt::LeftButton, {}, Handle);
  for (int I = 1; I <= 20; ++I)
    QTest::mouseMove(Tools, Handle - QPoint(0, I * 10));
  QTest::mouseRelease(Tools, Qt::LeftButton, {}, Handle - QPoint(0, 200));
  EXPECT_TRUE(Tools->isFloating());
  EXPECT_FALSE(Form.Dock971->Holds(*Tools));
  // Floating, the controls still work.
  Form.FlatSpinEditInteger1->StepUp();
  EXPECT_EQ(Form.ShiftY(), 155);
  Form.Dock971->Insert(*Tools);
  QApplication::processEvents();
  EXPECT_TRUE(Form.Dock971->Holds(*Tools));
  EXPECT_EQ(Tools->geometry(), QRect(0, 338, 323, 26));
}

TEST_F(TWindowFixture, CloseButtonClosesTheWindow) {
  TPrZoom Form("");
  Show(Form);
  // The form is a local of the test, so closing may only hide it; it is still asked for its
  // visibility afterwards.
  QTest::mouseClick(Form.FlatSpeedButton2, Qt::LeftButton);
  EXPECT_FALSE(Form.isVisible());
  EXPECT_TRUE(Dialogs.Shown.empty());
}

TEST_F(TWindowFixture, ErrorsInHandlersReachTheErrorBox) {
  // The exception must not leave Guard, or the test would end here. A runtime_error is shown with
  // its own text and a full stop, a bad_alloc with a fixed text in place of what().
  Application.Guard([] { throw std::runtime_error("入力値が数値ではありません"); });
  Application.Guard([] { throw std::bad_alloc(); });
  ASSERT_EQ(Dialogs.Shown.size(), 2u);
  EXPECT_EQ(Dialogs.Shown[0].Kind, TKind::Error);
  EXPECT_EQ(Dialogs.Shown[0].Text, "入力値が数値ではありません.");
  EXPECT_EQ(Dialogs.Shown[1].Text, "Out of memory.");
}

TEST(ErrorBoxText, FullStopAfterBytesSortingAfterTheDot) {
  struct TCase {
    const char* Message;
    const char* Shown;
  };
  // The last byte decides: a full stop follows when it is greater than "." (0x2E). So "/" (0x2F)
  // gets one and "-" (0x2D) does not. Japanese text ends in a UTF-8 byte of 0x80 or more, which
  // must be compared as unsigned to count as greater. The empty text has no last byte and stays
  // empty.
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
  // ShowErrorBox blocks in the box's own event loop, so the answer has to come from a timer that
  // fires inside that loop.
  QTimer Answer;
  Answer.setInterval(10);
  QObject::connect(&Answer, &QTimer::timeout, [&] {
    // Until the box is up there is no active modal message box, and the timer simply tries again
    // 10 ms later.
    auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!Box)
      return;
    Answer.stop();
    // The values are copied out while the box is open, as it is not available once the call has
    // returned; the expectations follow after it.
    Caption = Box->windowTitle();
    Text = Box->text();
    Icon = Box->icon();
    Buttons = static_cast<int>(Box->buttons().size());
    // Ends the modal loop, which lets ShowErrorBox return. Without this click the test would hang.
    Box->button(QMessageBox::Ok)->click();
  });
  Answer.start();
  TQtDialogs().ShowErrorBox("ファイルが見つかりません");
  EXPECT_EQ(Caption, "madorin");
  EXPECT_EQ(Text, QString::fromUtf8("ファイルが見つかりません."));
  EXPECT_EQ(Icon, QMessageBox::Critical);
  EXPECT_EQ(Buttons, 1);
}

} // namespace
