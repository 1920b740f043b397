// Our canvas and bitmap: state that persists, the shapes the plan relies on, and sizes that
// cannot be drawn on.
#include <limits>

#include <gtest/gtest.h>

#include "Canvas.h"

namespace {

constexpr QRgb White = 0xFFFFFFFF;

TEST(Canvas, ColoursAreBgr) {
  EXPECT_EQ(ColorToQColor(0x808000), QColor(0, 128, 128));
  EXPECT_EQ(ColorToQColor(0x0000FF), QColor(255, 0, 0));
  // The top byte (a flag of other platforms) does not change the colour.
  EXPECT_EQ(ColorToQColor(static_cast<TColor>(0x02FF0000)), QColor(0, 0, 255));
}

TEST(Bitmap, ResizingKeepsContentAndAddsWhite) {
  TBitmap B;
  B.SetHeight(10); // a bitmap may be high before it is wide
  EXPECT_EQ(B.Height(), 10);
  B.SetWidth(20);
  EXPECT_EQ(B.Image().size(), QSize(20, 10));
  B.Canvas().Brush.Color = 0x0000FF;
  B.Canvas().FillRect({0, 0, 20, 10});
  B.SetSize(30, 5);
  EXPECT_EQ(B.Image().pixel(19, 4), qRgb(255, 0, 0));
  EXPECT_EQ(B.Image().pixel(20, 4), White);
  B.SetSize(-5, 7); // no negative sizes: empty, and drawing on it does nothing
  EXPECT_EQ(B.Width(), 0);
  EXPECT_EQ(B.Height(), 7);
  B.Canvas().LineTo(5, 5);
  B.Canvas().Rectangle(0, 0, 4, 4);
  EXPECT_TRUE(B.Image().isNull());
  EXPECT_EQ(B.Canvas().PenPos(), (TPoint{5, 5}));
}

TEST(Canvas, PenAndBrushPersistAcrossPaints) {
  TBitmap B;
  B.SetSize(20, 20);
  B.Canvas().Pen.Color = 0x00FF00;
  B.Canvas().Pen.Width = 3;
  B.Canvas().Brush.Color = 0xFF0000;
  (void)B.Image(); // ends the painting; the next one starts with the same pen and brush
  B.SetSize(21, 21);
  EXPECT_EQ(B.Canvas().Pen.Color, 0x00FF00);
  EXPECT_EQ(B.Canvas().Pen.Width, 3);
  B.Canvas().Rectangle(2, 2, 18, 18);
  EXPECT_EQ(B.Image().pixel(10, 10), qRgb(0, 0, 255)); // blue brush inside
  EXPECT_EQ(B.Image().pixel(2, 10), qRgb(0, 255, 0));  // green pen on the outline
}

TEST(Canvas, LinesMoveThePenAndFlatRectanglesAreSegments) {
  TBitmap B;
  B.SetSize(20, 20);
  TCanvas& C = B.Canvas();
  C.Brush.Color = clWhite;
  C.FillRect({0, 0, 20, 20});
  C.Pen.Width = 2;
  C.MoveTo(2, 5);
  C.LineTo(15, 5);
  EXPECT_EQ(C.PenPos(), (TPoint{15, 5}));
  C.LineTo(15, 15);
  EXPECT_EQ(B.Image().pixel(10, 5), qRgb(0, 0, 0));
  EXPECT_EQ(B.Image().pixel(15, 10), qRgb(0, 0, 0));
  // A rectangle without height is its outline alone: no spikes, no fill.
  C.Pen.Color = 0x0000FF;
  C.Rectangle(3, 12, 10, 12);
  EXPECT_EQ(B.Image().pixel(6, 12), qRgb(255, 0, 0));
  EXPECT_EQ(B.Image().pixel(6, 8), White);
  EXPECT_EQ(B.Image().pixel(6, 16), White);
  // Corners in either order make the same rectangle.
  TBitmap D;
  D.SetSize(20, 20);
  D.Canvas().Pen.Width = 2;
  D.Canvas().Rectangle(15, 14, 4, 3);
  TBitmap E;
  E.SetSize(20, 20);
  E.Canvas().Pen.Width = 2;
  E.Canvas().Rectangle(4, 3, 15, 14);
  EXPECT_EQ(D.Image(), E.Image());
}

TEST(Canvas, LaterShapesCoverEarlierLinesDrawnWithTheSamePen) {
  TBitmap B;
  B.SetSize(20, 20);
  TCanvas& C = B.Canvas();
  C.Pen.Width = 2;
  C.Brush.Color = clWhite;
  C.FillRect({0, 0, 20, 20});
  for (int Y = 2; Y < 18; Y += 3) { // lines, then a box with the same pen over them
    C.MoveTo(0, Y);
    C.LineTo(19, Y);
  }
  C.Rectangle(4, 4, 16, 16);
  C.Brush.Color = 0x00FF00;
  C.FillRect({0, 17, 3, 20});
  EXPECT_EQ(B.Image().pixel(10, 8), White);           // inside the box
  EXPECT_EQ(B.Image().pixel(1, 8), qRgb(0, 0, 0));    // the line beside it
  EXPECT_EQ(B.Image().pixel(1, 17), qRgb(0, 255, 0)); // the fill over the last line
}

TEST(Canvas, ClearBrushAndXorPen) {
  TBitmap B;
  B.SetSize(10, 10);
  TCanvas& C = B.Canvas();
  C.Brush.Style = TBrushStyle::bsClear;
  C.FillRect({0, 0, 10, 10}); // fills nothing
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = 0x00FF00;
  C.FillRect({0, 0, 10, 10});
  C.Pen.Mode = TPenMode::pmXor;
  C.Pen.Color = 0x00FF00;
  C.MoveTo(0, 5);
  C.LineTo(9, 5);
  EXPECT_EQ(B.Image().pixel(4, 5), qRgb(0, 0, 0)); // green xor green
  EXPECT_EQ(B.Image().pixel(4, 1), qRgb(0, 255, 0));
}

TEST(Canvas, DrawCopiesABitmap) {
  TBitmap Source;
  Source.SetSize(4, 3);
  Source.Canvas().Brush.Color = 0x123456;
  Source.Canvas().FillRect({0, 0, 4, 3});
  TBitmap Target;
  Target.SetSize(10, 10);
  Target.Canvas().Brush.Color = clWhite;
  Target.Canvas().FillRect({0, 0, 10, 10});
  Target.Canvas().Draw(5, 6, Source);
  EXPECT_EQ(Target.Image().pixel(5, 6), qRgb(0x56, 0x34, 0x12));
  EXPECT_EQ(Target.Image().pixel(8, 8), qRgb(0x56, 0x34, 0x12));
  EXPECT_EQ(Target.Image().pixel(9, 9), White);
  EXPECT_EQ(Target.Image().pixel(4, 6), White);
}

} // namespace
