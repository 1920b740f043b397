/*
 * Maps plan coordinates to pixels and draws the plan's lines and rectangles on any canvas. Each
 * corner and line end passes through PlanCoord, so points with equal coordinates, offset and scale
 * land on the same pixel. Pen and brush settings stay on the canvas between calls: the drawing
 * functions set the pen colour and width for each item, while rectangles are filled with whatever
 * brush the canvas already has.
 */
#include "PlanDraw.h"

#include <charconv>
#include <limits>

#include "Canvas.h"

namespace {

constexpr long double Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr long double Int32Max = std::numeric_limits<std::int32_t>::max();

} // namespace

std::int32_t PlanCoord(std::int32_t Offset, std::int32_t Value, double Scale) {
  static_assert(std::numeric_limits<long double>::digits >= 64,
                "the mapping needs the 64-bit significand of 80-bit reals");
  // Widening Value first keeps the multiplication in long double. In plain double, 1000 * 0.3
  // would round up to 300 before the cut.
  const long double Product = static_cast<long double>(Value) * Scale;
  std::int64_t Cut = 0;
  // The range is tested before the conversion because converting an out-of-range real to an
  // integer is undefined. NaN fails all three tests and leaves Cut at 0.
  if (Product >= Int32Max)
    Cut = std::numeric_limits<std::int32_t>::max();
  else if (Product <= Int32Min)
    Cut = std::numeric_limits<std::int32_t>::min();
  else if (Product == Product)
    Cut = static_cast<std::int64_t>(Product); // converting cuts toward zero
  // Cut is 64 bits wide, so the sum cannot overflow: 2000000000 + 2147483647 gives 4147483647,
  // which is then clamped to 2147483647.
  const std::int64_t Sum = Offset + Cut;
  if (Sum > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (Sum < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(Sum);
}

void DrawLine(TCanvas& Canvas, std::int32_t XOffset, std::int32_t YOffset, const TLine& Line,
              double Scale) {
  Canvas.Pen.Color = PlanLineColor;
  Canvas.Pen.Width = PlanPenWidth;
  Canvas.Pen.Mode = TPenMode::pmCopy;
  Canvas.MoveTo(PlanCoord(XOffset, Line.X1, Scale), PlanCoord(YOffset, Line.Y1, Scale));
  Canvas.LineTo(PlanCoord(XOffset, Line.X2, Scale), PlanCoord(YOffset, Line.Y2, Scale));
}

void DrawLines(TCanvas& Canvas, std::int32_t XOffset, std::int32_t YOffset,
               const std::vector<TLine>& List, double Scale) {
  const std::size_t Count = List.size();
  for (std::size_t I = 0; I < Count; ++I)
    DrawLine(Canvas, XOffset, YOffset, List[I], Scale);
}

void DrawRects(TCanvas& Canvas, std::int32_t XOffset, std::int32_t YOffset,
               const std::vector<TColorRect>& List, double Scale) {
  const std::size_t Count = List.size();
  for (std::size_t I = 0; I < Count; ++I) {
    const TColorRect& Rect = List[I];
    Canvas.Pen.Color = Rect.Color;
    Canvas.Pen.Style = TPenStyle::psSolid;
    Canvas.Pen.Width = PlanPenWidth;
    Canvas.Rectangle(PlanCoord(XOffset, Rect.X1, Scale), PlanCoord(YOffset, Rect.Y1, Scale),
                     PlanCoord(XOffset, Rect.X2, Scale), PlanCoord(YOffset, Rect.Y2, Scale));
  }
}

// The shifts are added after scaling and do not grow with the zoom: with ShiftY 150, a floor-2 y
// of 1000 lands at 650 at zoom 0.5 and at 1150 at zoom 1.
void DrawPlan(TCanvas& Canvas, const TSPRead& Drawing, double Zoom, std::int32_t ShiftX,
              std::int32_t ShiftY) {
  DrawLines(Canvas, 0, 0, Drawing.Lines1F, Zoom);
  DrawLines(Canvas, ShiftX, ShiftY, Drawing.Lines2F, Zoom);
  DrawRects(Canvas, 0, 0, Drawing.Rects1F, Zoom);
  DrawRects(Canvas, ShiftX, ShiftY, Drawing.Rects2F, Zoom);
}

// The brush set here stays on the canvas and is the one DrawRects later fills with.
void ClearBuffer(TBitmap& Buffer) {
  TCanvas& Canvas = Buffer.Canvas();
  Canvas.Brush.Color = clWhite;
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  Canvas.FillRect({0, 0, Buffer.Width(), Buffer.Height()});
}

double ZoomStep(double Zoom, bool Out) {
  constexpr long double Step = 0.01L;
  const long double Next = Out ? Zoom - Step : Zoom + Step;
  return static_cast<double>(Next);
}

std::string FormatZoom(double Zoom) {
  char Text[400]; // room for the largest double in fixed notation
  // to_chars ignores the locale and writes no terminating zero, so the string is built from the
  // returned end.
  const auto End = std::to_chars(Text, Text + sizeof Text, Zoom, std::chars_format::fixed, 2).ptr;
  std::string Result(Text, End);
  // A tiny negative zoom shows as 0.00, not -0.00.
  if (!Result.empty() && Result[0] == '-' &&
      Result.find_first_of("123456789") == std::string::npos)
    Result.erase(0, 1);
  return Result;
}
