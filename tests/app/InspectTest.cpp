// What the plan tells on inspection, in the window on the offscreen platform: the tool tip of
// the item under the pointer, and measure mode (snapping, Shift, no zoom, Esc).
#include <memory>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "FindChild.h"
#include "MainWindow.h"
#include "PlanArrangement.h"
#include "PlanView.h"
#include "RecordingDialogs.h"
#include "TestDrawing.h"

using namespace madorin;

namespace {

// At the start view (zoom just below 0.3, floor 2 at 0, 150 pixels):
//   Lines1F[0] (0, 300)-(1000, 300)   row 89, columns 0..299
//   Lines1F[1] (500, 0)-(500, 1000)   column 149, rows 0..299; grey, Attr 2, Note 外壁
//   Lines2F[0] (0, 100)-(1000, 100)   row 179 (150 + 29)
//   Rects1F[0] (100, 100)-(400, 400)  blue, columns and rows 29..119, over Lines1F[0]
struct InspectFixture : testing::Test {
  RecordingDialogs dialogs;
  QTemporaryDir dir;
  std::unique_ptr<MainWindow> window;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Line wall = seg(500, 0, 500, 1000, 0x808080);
    wall.Attr = 2;
    wall.Note = "\x8a\x4f\x95\xc7"; // 外壁 in code page 932
    const std::string file = dir.filePath("plan.mzd").toStdString();
    writeDrawing(file, {seg(0, 300, 1000, 300), wall}, {seg(0, 100, 1000, 100, 0x00FF00)},
                 {box(100, 100, 400, 400, 0xFF0000)}, {});
    window = std::make_unique<MainWindow>(dialogs);
    window->loadDrawing(file);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  PlanView& plan() { return *madorin::test::child<PlanView>(window, "planView"); }

  void click(QPoint at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers keys = {}) {
    QTest::mouseClick(&plan(), button, keys, at);
  }
};

TEST_F(InspectFixture, TheToolTipNamesTheItemUnderThePointer) {
  struct Case {
    QPoint at;
    const char* tip; // empty: nothing within 4 pixels
  };
  const Case cases[] = {
      {{151, 50},  "1階の線 Lines1F[1]\n始点 (500, 0)  終点 (500, 1000)\n長さ 1000\n"
                   "色 #808080   Attr 2\nNote 外壁"},
      {{145, 200}, "1階の線 Lines1F[1]\n始点 (500, 0)  終点 (500, 1000)\n長さ 1000\n"
                   "色 #808080   Attr 2\nNote 外壁"},
      {{250, 183}, "2階の線 Lines2F[0]\n始点 (0, 100)  終点 (1000, 100)\n長さ 1000\n"
                   "色 #00FF00   Attr 0"},
      // On floor 1's line where the rectangle hides it: the rectangle, drawn last.
      {{60, 89},   "1階の矩形 Rects1F[0]\n始点 (100, 100)  終点 (400, 400)\n"
                   "幅 × 高さ 300 × 300\n色 #0000FF"},
      {{123, 40},  "1階の矩形 Rects1F[0]\n始点 (100, 100)  終点 (400, 400)\n"
                   "幅 × 高さ 300 × 300\n色 #0000FF"},
      {{250, 89},  "1階の線 Lines1F[0]\n始点 (0, 300)  終点 (1000, 300)\n長さ 1000\n"
                   "色 #000000   Attr 0"},
      {{250, 184}, ""},
      {{154, 50},  ""},
      {{250, 250}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x() << ", " << c.at.y());
    EXPECT_EQ(plan().toolTipAt(c.at).toStdString(), c.tip);
  }
}

TEST_F(InspectFixture, TheToolTipFollowsThePlanStyle) {
  madorin::PlanStyle stacked;
  stacked.layout = madorin::FloorLayout::Stacked;
  plan().setStyle(stacked);
  // Floor 2 below floor 1, by the arrangement's shift, whatever the y field says.
  const int row = madorin::placedCoord(plan().view().panY, plan().arrangement().unitY[1], 100,
                                       plan().view().zoom);
  ASSERT_GT(row, 200);
  EXPECT_EQ(plan().toolTipAt({250, row}).toStdString(),
            "2階の線 Lines2F[0]\n始点 (0, 100)  終点 (1000, 100)\n長さ 1000\n色 #00FF00   Attr 0");
  EXPECT_EQ(plan().toolTipAt({250, 179}).toStdString(), ""); // where it lies as set
}

TEST_F(InspectFixture, HoveringShowsTheTipAndElsewhereTheZoomHint) {
  const auto hover = [&](QPoint at) {
    QHelpEvent event(QEvent::ToolTip, at, plan().mapToGlobal(at));
    QApplication::sendEvent(&plan(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  const QString wall = hover({151, 50});
  EXPECT_TRUE(wall.contains(QString::fromUtf8("外壁"))) << wall.toStdString();
  EXPECT_TRUE(wall.contains("Lines1F[1]")) << wall.toStdString();
  EXPECT_EQ(hover({250, 250}), QString::fromUtf8("左拡大/右縮小"));
  QToolTip::hideText();
}

TEST_F(InspectFixture, MeasuresBetweenWallEndsInDrawingUnits) {
  madorin::test::child<QAction>(window, "measureAction")->trigger();
  ASSERT_TRUE(plan().measuring());
  const ViewState before = plan().view();
  // Near the right end of Lines1F[0] (299, 89), then near the top of Lines1F[1] (149, 0).
  click({297, 91});
  EXPECT_FALSE(plan().measurement()); // one point so far
  click({151, 3});
  ASSERT_TRUE(plan().measurement());
  PlanView::Measurement m = *plan().measurement();
  EXPECT_EQ(m.from.x, 1000);
  EXPECT_EQ(m.from.y, 300);
  EXPECT_EQ(m.to.x, 500);
  EXPECT_EQ(m.to.y, 0);
  EXPECT_NEAR(m.distance(), 583.095, 1e-3);
  EXPECT_EQ(PlanView::measureText(m).toStdString(), "距離 583.1 (Δx -500, Δy -300)");
  EXPECT_EQ(plan().view(), before); // no click zoomed
  EXPECT_EQ(madorin::test::child<QLineEdit>(window, "zoomEdit")->text(), "0.3");

  // The line and its figure lie over the plan on the screen, not in the plan's bitmap.
  const auto reddish = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        n += c.red() > 150 && c.green() < 90 && c.blue() < 90;
      }
    return n;
  };
  EXPECT_GT(reddish(plan().grab().toImage()), 50);
  EXPECT_EQ(reddish(plan().buffer().image()), 0);

  // From the top of the floor-1 wall to the middle of the floor-2 line (149.5, 179 on the
  // screen): 100 units apart in the drawing, though 179 pixels apart on the screen.
  click({150, 1});
  click({152, 177});
  m = *plan().measurement();
  EXPECT_EQ(m.from.x, 500);
  EXPECT_EQ(m.from.y, 0);
  EXPECT_EQ(m.to.x, 500);
  EXPECT_EQ(m.to.y, 100);
  EXPECT_EQ(m.distance(), 100);

  // Shift: where the pointer is, in floor 1's units.
  click({150, 1});
  click({152, 177}, Qt::LeftButton, Qt::ShiftModifier);
  m = *plan().measurement();
  EXPECT_NEAR(m.to.x, 152 / 0.3, 1e-9);
  EXPECT_NEAR(m.to.y, 177 / 0.3, 1e-9);

  // The right button starts again, without zooming.
  click({100, 100}, Qt::RightButton);
  EXPECT_FALSE(plan().measurement());
  EXPECT_EQ(plan().view(), before);

  // Esc leaves the mode and the button; clicks zoom again.
  QTest::keyClick(&plan(), Qt::Key_Escape);
  EXPECT_FALSE(plan().measuring());
  EXPECT_FALSE(madorin::test::child<QAction>(window, "measureAction")->isChecked());
  click({100, 100});
  EXPECT_EQ(madorin::test::child<QLineEdit>(window, "zoomEdit")->text(), "0.31");
}

TEST_F(InspectFixture, TheMeasureCommandHasItsKeyAndButton) {
  QAction* measure = madorin::test::child<QAction>(window, "measureAction");
  EXPECT_EQ(measure->shortcut(), QKeySequence(Qt::Key_M));
  EXPECT_TRUE(measure->isCheckable());
  EXPECT_FALSE(measure->icon().isNull());
  EXPECT_EQ(measure->toolTip(), QString::fromUtf8("測定"));
  measure->trigger();
  EXPECT_TRUE(plan().measuring());
  measure->trigger();
  EXPECT_FALSE(plan().measuring());
}

} // namespace
