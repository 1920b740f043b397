// The plan area answers input at once and draws on a worker: a burst of presses, wheel notches
// and clicks ends in the exact picture of the last view (drawn once, not once per input), a
// pan shows the older picture moved until then, and a resize or a new drawing ends in their
// exact pictures.
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "Canvas.h"
#include "PlanCulling.h"
#include "PlanDecorations.h"
#include "PlanDraw.h"
#include "PlanView.h"
#include "SeededRandom.h"

using namespace madorin;

namespace {

// Enough slanted lines that a picture takes a while to draw.
Drawing busyDrawing(std::uint64_t seed, int lines) {
  madorin::test::SeededRandom r(seed);
  Drawing drawing;
  for (int i = 0; i < lines; ++i) {
    Line& line = (i % 3 ? drawing.Lines1F : drawing.Lines2F).emplace_back();
    line.X1 = r.between(-200, 1400), line.Y1 = r.between(-200, 1000);
    line.X2 = r.between(-200, 1400), line.Y2 = i % 4 ? r.between(-200, 1000) : line.Y1;
  }
  for (int i = 0; i < lines / 50; ++i)
    drawing.Rects1F.push_back({r.between(0, 1200), r.between(0, 800), r.between(0, 1200),
                               r.between(0, 800), 0x0000FF});
  return drawing;
}

// The picture as the window drew it before it had a worker: one canvas, the whole area.
QImage wholePicture(PlanView& view, const Drawing& drawing) {
  Bitmap bitmap;
  bitmap.setSize(view.width(), view.height());
  clearBuffer(bitmap);
  const madorin::PlanArrangement& arranged = view.arrangement();
  drawVisiblePlan(bitmap.canvas(), drawing, view.view(), view.width(), view.height(), nullptr,
                  arranged);
  drawPlanDecorations(bitmap.canvas(), drawing, arranged,
                      madorin::placeOnScreen(arranged, view.view()), view.view().zoom,
                      view.width(), view.height());
  return bitmap.image().copy();
}

bool settle(PlanView& view, QSignalSpy& settled) {
  return view.exactPictureShown() || settled.wait(20000);
}

class PlanViewTest : public testing::Test {
protected:
  void SetUp() override {
    m_view.resize(400, 300);
    m_view.show();
    QSignalSpy settled(&m_view, &PlanView::pictureSettled);
    ASSERT_TRUE(settle(m_view, settled));
  }
  Drawing m_drawing = busyDrawing(5, 40000);
  PlanView m_view{m_drawing};
};

void wheel(PlanView& view, Qt::KeyboardModifiers modifiers) {
  QWheelEvent event(QPointF(100, 100), view.mapToGlobal(QPointF(100, 100)), {}, {0, -120},
                    Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&view, &event);
}

// Wheel notches and drag steps only change the view wanted; the worker draws the newest one
// alone, and a click at the end is answered by its exact picture, the one picture that
// settles.
TEST_F(PlanViewTest, ABurstOfInputEndsInTheExactPictureOfTheLastView) {
  QSignalSpy settled(&m_view, &PlanView::pictureSettled);
  // No event is handled between these.
  for (int notch = 0; notch < 15; ++notch)
    wheel(m_view, notch % 3 ? Qt::NoModifier : Qt::ShiftModifier);
  QTest::keyPress(&m_view, Qt::Key_Space);
  QTest::mousePress(&m_view, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(&m_view, QPoint(130, 110));
  QTest::mouseMove(&m_view, QPoint(160, 125));
  QTest::mouseRelease(&m_view, Qt::LeftButton, {}, QPoint(160, 125));
  QTest::keyRelease(&m_view, Qt::Key_Space);
  const double zoomBefore = m_view.view().zoom;
  QTest::mouseClick(&m_view, Qt::LeftButton, {}, QPoint(150, 120));
  // The view moved at once: 10 notches down, 5 to the left, and the drag.
  EXPECT_EQ(m_view.view().panX, -5 * PlanView::PanStep + 60);
  EXPECT_EQ(m_view.view().panY, -10 * PlanView::PanStep + 25);
  EXPECT_GT(m_view.view().zoom, zoomBefore);
  ASSERT_TRUE(settle(m_view, settled));
  QTest::qWait(100); // pictures of older views, had any been kept, would come meanwhile
  EXPECT_EQ(settled.count(), 1);
  EXPECT_EQ(m_view.buffer().image(), wholePicture(m_view, m_drawing));
}

// Until the worker is done, a paint shows the finished picture moved by the pan: the moved
// picture or the new one, never anything between.
TEST_F(PlanViewTest, APanShowsTheOlderPictureMovedUntilTheNewOneComes) {
  const QImage before = m_view.buffer().image().copy();
  QSignalSpy settled(&m_view, &PlanView::pictureSettled);
  QTest::keyClick(&m_view, Qt::Key_Left); // the drawing moves right
  const QImage shown = m_view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage moved(before.size(), QImage::Format_RGB32);
  moved.fill(Qt::white);
  for (int y = 0; y < moved.height(); ++y)
    for (int x = PlanView::PanStep; x < moved.width(); ++x)
      moved.setPixel(x, y, before.pixel(x - PlanView::PanStep, y));
  ASSERT_TRUE(settle(m_view, settled));
  const QImage exact = m_view.buffer().image();
  EXPECT_NE(exact, moved); // the slanted lines coming in on the left tell them apart
  EXPECT_TRUE(shown == moved || shown == exact);
}

TEST_F(PlanViewTest, AResizeAndANewDrawingEndInTheirExactPictures) {
  QSignalSpy settled(&m_view, &PlanView::pictureSettled);
  m_view.resize(333, 211);
  ASSERT_TRUE(settle(m_view, settled));
  EXPECT_EQ(m_view.buffer().image().size(), QSize(333, 211));
  EXPECT_EQ(m_view.buffer().image(), wholePicture(m_view, m_drawing));

  // Replaced while its picture may be being drawn.
  QTest::keyClick(&m_view, Qt::Key_Down);
  m_view.drawingChanging();
  m_drawing = busyDrawing(6, 3000);
  m_view.drawingChanged();
  m_view.update();
  EXPECT_EQ(m_view.buffer().image(), wholePicture(m_view, m_drawing));
}

// After a load the index is built on a thread of its own: the pictures drawn before it is
// there are the exact ones, and a drawing replaced while it is built is not read meanwhile
// (the sanitizers watch this).
TEST_F(PlanViewTest, TheIndexIsBuiltAwayFromTheEventLoop) {
  for (int round = 0; round < 3; ++round) {
    m_view.drawingChanging();
    m_drawing = busyDrawing(20 + round, 30000);
    m_view.drawingChanged();
    QSignalSpy settled(&m_view, &PlanView::pictureSettled);
    QTest::keyClick(&m_view, Qt::Key_Right); // asks for the index
    ASSERT_TRUE(settle(m_view, settled));
    EXPECT_EQ(m_view.buffer().image(), wholePicture(m_view, m_drawing)) << "round " << round;
  }
  m_view.waitForIndex();
  QTest::keyClick(&m_view, Qt::Key_Up);
  EXPECT_EQ(m_view.buffer().image(), wholePicture(m_view, m_drawing));
}

} // namespace

namespace {

// Closed while a picture is being drawn: the worker stops before the view and its drawing go,
// and nothing it posted reaches the view after (the sanitizers watch this).
TEST(PlanViewLifetime, ClosingWhileDrawingStopsTheWorkerFirst) {
  for (int round = 0; round < 5; ++round) {
    auto drawing = std::make_unique<Drawing>(busyDrawing(7 + round, 60000));
    auto view = std::make_unique<PlanView>(*drawing);
    view->resize(500, 400);
    view->show();
    QTest::keyClick(view.get(), Qt::Key_Left);
    QTest::qWait(round * 3);
    view.reset();
    drawing.reset();
    QTest::qWait(5); // any picture posted to the view, had it outlived it
  }
}

} // namespace
