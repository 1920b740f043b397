// Our canvas and bitmap: state that persists, the shapes the plan relies on, and sizes that
// cannot be drawn on.
#include <limits>

#include <gtest/gtest.h>

#include "Canvas.h"

using namespace madorin;

namespace {

constexpr QRgb White = 0xFFFFFFFF;

TEST(Canvas, ColoursAreBgr) {
  EXPECT_EQ(colorToQColor(0x808000), QColor(0, 128, 128));
  EXPECT_EQ(colorToQColor(0x0000FF), QColor(255, 0, 0));
  // The top byte (a flag of other platforms) does not change the colour.
  EXPECT_EQ(colorToQColor(static_cast<ColorCode>(0x02FF0000)), QColor(0, 0, 255));
}

TEST(Bitmap, ResizingKeepsContentAndAddsWhite) {
  Bitmap b;
  b.setHeight(10); // a bitmap may be high before it is wide
  EXPECT_EQ(b.height(), 10);
  b.setWidth(20);
  EXPECT_EQ(b.image().size(), QSize(20, 10));
  b.canvas().brush.Color = 0x0000FF;
  b.canvas().fillRect({0, 0, 20, 10});
  b.setSize(30, 5);
  EXPECT_EQ(b.image().pixel(19, 4), qRgb(255, 0, 0));
  EXPECT_EQ(b.image().pixel(20, 4), White);
  b.setSize(-5, 7); // no negative sizes: empty, and drawing on it does nothing
  EXPECT_EQ(b.width(), 0);
  EXPECT_EQ(b.height(), 7);
  b.canvas().lineTo(5, 5);
  b.canvas().rectangle(0, 0, 4, 4);
  EXPECT_TRUE(b.image().isNull());
  EXPECT_EQ(b.canvas().penPos(), (Point{5, 5}));
}

TEST(Canvas, PenAndBrushPersistAcrossPaints) {
  Bitmap b;
  b.setSize(20, 20);
  b.canvas().pen.Color = 0x00FF00;
  b.canvas().pen.width = 3;
  b.canvas().brush.Color = 0xFF0000;
  (void)b.image(); // ends the painting; the next one starts with the same pen and brush
  b.setSize(21, 21);
  EXPECT_EQ(b.canvas().pen.Color, 0x00FF00);
  EXPECT_EQ(b.canvas().pen.width, 3);
  b.canvas().rectangle(2, 2, 18, 18);
  EXPECT_EQ(b.image().pixel(10, 10), qRgb(0, 0, 255)); // blue brush inside
  EXPECT_EQ(b.image().pixel(2, 10), qRgb(0, 255, 0));  // green pen on the outline
}

TEST(Canvas, LinesMoveThePenAndFlatRectanglesAreSegments) {
  Bitmap b;
  b.setSize(20, 20);
  Canvas& c = b.canvas();
  c.brush.Color = clWhite;
  c.fillRect({0, 0, 20, 20});
  c.pen.width = 2;
  c.moveTo(2, 5);
  c.lineTo(15, 5);
  EXPECT_EQ(c.penPos(), (Point{15, 5}));
  c.lineTo(15, 15);
  EXPECT_EQ(b.image().pixel(10, 5), qRgb(0, 0, 0));
  EXPECT_EQ(b.image().pixel(15, 10), qRgb(0, 0, 0));
  // A rectangle without height is its outline alone: no spikes, no fill.
  c.pen.Color = 0x0000FF;
  c.rectangle(3, 12, 10, 12);
  EXPECT_EQ(b.image().pixel(6, 12), qRgb(255, 0, 0));
  EXPECT_EQ(b.image().pixel(6, 8), White);
  EXPECT_EQ(b.image().pixel(6, 16), White);
  // Corners in either order make the same rectangle.
  Bitmap d;
  d.setSize(20, 20);
  d.canvas().pen.width = 2;
  d.canvas().rectangle(15, 14, 4, 3);
  Bitmap e;
  e.setSize(20, 20);
  e.canvas().pen.width = 2;
  e.canvas().rectangle(4, 3, 15, 14);
  EXPECT_EQ(d.image(), e.image());
}

TEST(Canvas, LaterShapesCoverEarlierLinesDrawnWithTheSamePen) {
  Bitmap b;
  b.setSize(20, 20);
  Canvas& c = b.canvas();
  c.pen.width = 2;
  c.brush.Color = clWhite;
  c.fillRect({0, 0, 20, 20});
  for (int y = 2; y < 18; y += 3) { // lines, then a box with the same pen over them
    c.moveTo(0, y);
    c.lineTo(19, y);
  }
  c.rectangle(4, 4, 16, 16);
  c.brush.Color = 0x00FF00;
  c.fillRect({0, 17, 3, 20});
  EXPECT_EQ(b.image().pixel(10, 8), White);           // inside the box
  EXPECT_EQ(b.image().pixel(1, 8), qRgb(0, 0, 0));    // the line beside it
  EXPECT_EQ(b.image().pixel(1, 17), qRgb(0, 255, 0)); // the fill over the last line
}

TEST(Canvas, ClearBrushAndXorPen) {
  Bitmap b;
  b.setSize(10, 10);
  Canvas& c = b.canvas();
  c.brush.style = BrushStyle::bsClear;
  c.fillRect({0, 0, 10, 10}); // fills nothing
  c.brush.style = BrushStyle::bsSolid;
  c.brush.Color = 0x00FF00;
  c.fillRect({0, 0, 10, 10});
  c.pen.mode = PenMode::pmXor;
  c.pen.Color = 0x00FF00;
  c.moveTo(0, 5);
  c.lineTo(9, 5);
  EXPECT_EQ(b.image().pixel(4, 5), qRgb(0, 0, 0)); // green xor green
  EXPECT_EQ(b.image().pixel(4, 1), qRgb(0, 255, 0));
}

TEST(Canvas, DrawCopiesABitmap) {
  Bitmap source;
  source.setSize(4, 3);
  source.canvas().brush.Color = 0x123456;
  source.canvas().fillRect({0, 0, 4, 3});
  Bitmap target;
  target.setSize(10, 10);
  target.canvas().brush.Color = clWhite;
  target.canvas().fillRect({0, 0, 10, 10});
  target.canvas().draw(5, 6, source);
  EXPECT_EQ(target.image().pixel(5, 6), qRgb(0x56, 0x34, 0x12));
  EXPECT_EQ(target.image().pixel(8, 8), qRgb(0x56, 0x34, 0x12));
  EXPECT_EQ(target.image().pixel(9, 9), White);
  EXPECT_EQ(target.image().pixel(4, 6), White);
}

} // namespace
