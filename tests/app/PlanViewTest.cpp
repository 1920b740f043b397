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

namespace {

// Enough slanted lines that a picture takes a while to draw.
TDrawing busyDrawing(std::uint64_t seed, int lines) {
  madorin::test::SeededRandom r(seed);
  TDrawing drawing;
  for (int i = 0; i < lines; ++i) {
    TLine& line = (i % 3 ? drawing.Lines1F : drawing.Lines2F).emplace_back();
    line.X1 = r.between(-200, 1400), line.Y1 = r.between(-200, 1000);
    line.X2 = r.between(-200, 1400), line.Y2 = i % 4 ? r.between(-200, 1000) : line.Y1;
  }
  for (int i = 0; i < lines / 50; ++i)
    drawing.Rects1F.push_back({r.between(0, 1200), r.between(0, 800), r.between(0, 1200),
                               r.between(0, 800), 0x0000FF});
  return drawing;
}

// The picture as the window drew it before it had a worker: one canvas, the whole area.
QImage wholePicture(PlanView& view, const TDrawing& drawing) {
  TBitmap bitmap;
  bitmap.SetSize(view.width(), view.height());
  ClearBuffer(bitmap);
  const madorin::PlanArrangement& arranged = view.arrangement();
  DrawVisiblePlan(bitmap.Canvas(), drawing, view.view(), view.width(), view.height(), nullptr,
                  arranged);
  DrawPlanDecorations(bitmap.Canvas(), drawing, arranged,
                      madorin::PlaceOnScreen(arranged, view.view()), view.view().Zoom,
                      view.width(), view.height());
  return bitmap.Image().copy();
}

bool settle(PlanView& view, QSignalSpy& settled) {
  return view.exactPictureShown() || settled.wait(20000);
}

class PlanViewTest : public testing::Test {
protected:
  void SetUp() override {
    view.resize(400, 300);
    view.show();
    QSignalSpy settled(&view, &PlanView::pictureSettled);
    ASSERT_TRUE(settle(view, settled));
  }
  TDrawing drawing = busyDrawing(5, 40000);
  PlanView view{drawing};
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
  QSignalSpy settled(&view, &PlanView::pictureSettled);
  // No event is handled between these.
  for (int notch = 0; notch < 15; ++notch)
    wheel(view, notch % 3 ? Qt::NoModifier : Qt::ShiftModifier);
  QTest::keyPress(&view, Qt::Key_Space);
  QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseMove(&view, QPoint(130, 110));
  QTest::mouseMove(&view, QPoint(160, 125));
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(160, 125));
  QTest::keyRelease(&view, Qt::Key_Space);
  const double zoomBefore = view.view().Zoom;
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(150, 120));
  // The view moved at once: 10 notches down, 5 to the left, and the drag.
  EXPECT_EQ(view.view().PanX, -5 * PlanView::PanStep + 60);
  EXPECT_EQ(view.view().PanY, -10 * PlanView::PanStep + 25);
  EXPECT_GT(view.view().Zoom, zoomBefore);
  ASSERT_TRUE(settle(view, settled));
  QTest::qWait(100); // pictures of older views, had any been kept, would come meanwhile
  EXPECT_EQ(settled.count(), 1);
  EXPECT_EQ(view.buffer().Image(), wholePicture(view, drawing));
}

// Until the worker is done, a paint shows the finished picture moved by the pan: the moved
// picture or the new one, never anything between.
TEST_F(PlanViewTest, APanShowsTheOlderPictureMovedUntilTheNewOneComes) {
  const QImage before = view.buffer().Image().copy();
  QSignalSpy settled(&view, &PlanView::pictureSettled);
  QTest::keyClick(&view, Qt::Key_Left); // the drawing moves right
  const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage moved(before.size(), QImage::Format_RGB32);
  moved.fill(Qt::white);
  for (int y = 0; y < moved.height(); ++y)
    for (int x = PlanView::PanStep; x < moved.width(); ++x)
      moved.setPixel(x, y, before.pixel(x - PlanView::PanStep, y));
  ASSERT_TRUE(settle(view, settled));
  const QImage exact = view.buffer().Image();
  EXPECT_NE(exact, moved); // the slanted lines coming in on the left tell them apart
  EXPECT_TRUE(shown == moved || shown == exact);
}

TEST_F(PlanViewTest, AResizeAndANewDrawingEndInTheirExactPictures) {
  QSignalSpy settled(&view, &PlanView::pictureSettled);
  view.resize(333, 211);
  ASSERT_TRUE(settle(view, settled));
  EXPECT_EQ(view.buffer().Image().size(), QSize(333, 211));
  EXPECT_EQ(view.buffer().Image(), wholePicture(view, drawing));

  // Replaced while its picture may be being drawn.
  QTest::keyClick(&view, Qt::Key_Down);
  view.drawingChanging();
  drawing = busyDrawing(6, 3000);
  view.drawingChanged();
  view.update();
  EXPECT_EQ(view.buffer().Image(), wholePicture(view, drawing));
}

} // namespace

namespace {

// Closed while a picture is being drawn: the worker stops before the view and its drawing go,
// and nothing it posted reaches the view after (the sanitizers watch this).
TEST(PlanViewLifetime, ClosingWhileDrawingStopsTheWorkerFirst) {
  for (int round = 0; round < 5; ++round) {
    auto drawing = std::make_unique<TDrawing>(busyDrawing(7 + round, 60000));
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
