#include "PlanExtent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace madorin {

namespace {

void Include(std::optional<TPlanBox>& Box, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
             std::int32_t Y2) {
  const TPlanBox Item{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
  if (!Box) {
    Box = Item;
    return;
  }
  Box->Left = std::min(Box->Left, Item.Left);
  Box->Top = std::min(Box->Top, Item.Top);
  Box->Right = std::max(Box->Right, Item.Right);
  Box->Bottom = std::max(Box->Bottom, Item.Bottom);
}

std::optional<TPlanBox> FloorBox(const std::vector<TLine>& Lines,
                                 const std::vector<TColorRect>& Rects) {
  std::optional<TPlanBox> Box;
  for (const TLine& L : Lines)
    Include(Box, L.X1, L.Y1, L.X2, L.Y2);
  for (const TColorRect& R : Rects)
    Include(Box, R.X1, R.Y1, R.X2, R.Y2);
  return Box;
}

// The start view's picture in drawing units: floor 2 sits its start offsets (screen pixels
// at the start zoom) away from floor 1. Long double holds every sum exactly.
struct TUnitBox {
  long double Left, Top, Right, Bottom;
};

std::optional<TUnitBox> StartViewBox(const TPlanExtent& Extent, FloorShifts Start) {
  std::optional<TUnitBox> Box;
  const auto Add = [&](const TPlanBox& B, long double DX, long double DY) {
    const TUnitBox U{B.Left + DX, B.Top + DY, B.Right + DX, B.Bottom + DY};
    if (!Box) {
      Box = U;
      return;
    }
    Box->Left = std::min(Box->Left, U.Left);
    Box->Top = std::min(Box->Top, U.Top);
    Box->Right = std::max(Box->Right, U.Right);
    Box->Bottom = std::max(Box->Bottom, U.Bottom);
  };
  if (Extent.Floor1)
    Add(*Extent.Floor1, 0, 0);
  if (Extent.Floor2)
    Add(*Extent.Floor2, Start.x / static_cast<long double>(StartZoom),
        Start.y / static_cast<long double>(StartZoom));
  return Box;
}

std::int32_t Clamp32(long double Value) {
  return static_cast<std::int32_t>(
      std::clamp<long double>(Value, INT32_MIN, INT32_MAX));
}

TViewState FitGrowing(const TPlanExtent& Extent, int Width, int Height, int Margin,
                      FloorShifts Start) {
  TViewState View;
  const auto Box = StartViewBox(Extent, Start);
  const long double InnerW = std::max(1, Width - 2 * Margin);
  const long double InnerH = std::max(1, Height - 2 * Margin);
  const long double SpanX = Box->Right - Box->Left;
  const long double SpanY = Box->Bottom - Box->Top;
  // A side without extent does not limit the zoom; a single point keeps the start zoom.
  long double Zoom = 0;
  if (SpanX > 0)
    Zoom = InnerW / SpanX;
  if (SpanY > 0)
    Zoom = Zoom > 0 ? std::min(Zoom, InnerH / SpanY) : InnerH / SpanY;
  View.Zoom = Zoom > 0 ? static_cast<double>(Zoom) : StartZoom;
  const double Grow = View.Zoom / StartZoom;
  View.ShiftX = PlanCoord(0, Start.x, Grow);
  View.ShiftY = PlanCoord(0, Start.y, Grow);

  // The pixels the items land on, as the renderer maps them; then centre that box.
  std::int64_t Left = INT64_MAX, Top = INT64_MAX, Right = INT64_MIN, Bottom = INT64_MIN;
  const auto Cover = [&](const std::optional<TPlanBox>& B, std::int32_t DX, std::int32_t DY) {
    if (!B)
      return;
    Left = std::min<std::int64_t>(Left, PlanCoord(DX, B->Left, View.Zoom));
    Top = std::min<std::int64_t>(Top, PlanCoord(DY, B->Top, View.Zoom));
    Right = std::max<std::int64_t>(Right, PlanCoord(DX, B->Right, View.Zoom));
    Bottom = std::max<std::int64_t>(Bottom, PlanCoord(DY, B->Bottom, View.Zoom));
  };
  Cover(Extent.Floor1, 0, 0);
  Cover(Extent.Floor2, View.ShiftX, View.ShiftY);
  View.PanX = Clamp32(Margin + (InnerW - (Right - Left)) / 2 - Left);
  View.PanY = Clamp32(Margin + (InnerH - (Bottom - Top)) / 2 - Top);
  return View;
}

// Where the two floors reach along one axis at a zoom, floor 2 moved by its shift (pixels).
ZoomSpan SpanAt(double Zoom, const std::optional<TPlanBox>& Floor1,
                const std::optional<TPlanBox>& Floor2, bool AlongX, double Shift) {
  double Low = std::numeric_limits<double>::infinity();
  double High = -Low;
  const auto Reach = [&](const TPlanBox& B, double Offset) {
    const double Min = AlongX ? B.Left : B.Top, Max = AlongX ? B.Right : B.Bottom;
    Low = std::min(Low, Offset + Min * Zoom);
    High = std::max(High, Offset + Max * Zoom);
  };
  if (Floor1)
    Reach(*Floor1, 0);
  if (Floor2)
    Reach(*Floor2, Shift);
  return {Low, High};
}

TViewState FitFixed(const TPlanExtent& Extent, int Width, int Height, int Margin,
                    FloorShifts Shifts) {
  const FittedZoom Fitted = FitSpans(
      [&](double Zoom) {
        return std::pair{SpanAt(Zoom, Extent.Floor1, Extent.Floor2, true, Shifts.x),
                         SpanAt(Zoom, Extent.Floor1, Extent.Floor2, false, Shifts.y)};
      },
      Width, Height, Margin, MinFitZoom, MaxFitZoom);
  TViewState View;
  View.Zoom = Fitted.zoom;
  View.ShiftX = Shifts.x;
  View.ShiftY = Shifts.y;
  View.PanX = Fitted.panX;
  View.PanY = Fitted.panY;
  return View;
}

} // namespace

TPlanExtent PlanExtent(const TDrawing& Drawing) {
  return {FloorBox(Drawing.Lines1F, Drawing.Rects1F), FloorBox(Drawing.Lines2F, Drawing.Rects2F)};
}

TViewState FitView(const TPlanExtent& Extent, TPictureSize Size, int Margin, FloorShifts Shifts) {
  if (Extent.Empty()) {
    TViewState View;
    View.ShiftX = Shifts.x;
    View.ShiftY = Shifts.y;
    return View;
  }
  return Shifts.growWithZoom ? FitGrowing(Extent, Size.Width, Size.Height, Margin, Shifts)
                             : FitFixed(Extent, Size.Width, Size.Height, Margin, Shifts);
}

FittedZoom FitSpans(const std::function<std::pair<ZoomSpan, ZoomSpan>(double)>& SpansAt,
                    int Width, int Height, int Margin, double MinZoom, double MaxZoom) {
  const double RoomX = std::max(1, Width - 2 * Margin);
  const double RoomY = std::max(1, Height - 2 * Margin);
  const auto Fits = [&](double Zoom) {
    const auto [X, Y] = SpansAt(Zoom);
    return X.high - X.low + 2 <= RoomX && Y.high - Y.low + 2 <= RoomY;
  };
  double Low = std::log(MinZoom), High = std::log(MaxZoom);
  if (Fits(MaxZoom)) {
    Low = High;
  } else {
    for (int I = 0; I < 60; ++I) {
      const double Mid = (Low + High) / 2;
      (Fits(std::exp(Mid)) ? Low : High) = Mid;
    }
  }
  FittedZoom Fitted;
  Fitted.zoom = std::exp(Low);
  const auto [X, Y] = SpansAt(Fitted.zoom);
  Fitted.panX = ToPixels(std::floor((Width - (X.low + X.high)) / 2));
  Fitted.panY = ToPixels(std::floor((Height - (Y.low + Y.high)) / 2));
  return Fitted;
}

std::int32_t ToPixels(double Value) {
  if (!(Value == Value))
    return 0;
  return static_cast<std::int32_t>(std::clamp(std::round(Value), -2147483648.0, 2147483647.0));
}

std::optional<TPlanBox> ItemsBox(const TDrawing& Drawing) {
  std::optional<TPlanBox> Box;
  for (const auto* Lines : {&Drawing.Lines1F, &Drawing.SubLines1F, &Drawing.Lines2F, &Drawing.Lines3F})
    for (const TLine& L : *Lines)
      Include(Box, L.X1, L.Y1, L.X2, L.Y2);
  for (const auto* Rects : {&Drawing.Rects1F, &Drawing.Rects2F, &Drawing.Rects3F})
    for (const TColorRect& R : *Rects)
      Include(Box, R.X1, R.Y1, R.X2, R.Y2);
  return Box;
}

TPictureSize FitSize(const TPlanExtent& Extent, int LongSide, int Margin) {
  const auto Box = StartViewBox(Extent, FloorShifts::startView());
  if (!Box)
    return {LongSide, LongSide};
  return PictureOfSpans(Box->Right - Box->Left, Box->Bottom - Box->Top, LongSide, Margin);
}

TPictureSize PictureOfSpans(long double SpanX, long double SpanY, int LongSide, int Margin) {
  if (SpanX <= 0 && SpanY <= 0)
    return {LongSide, LongSide};
  const long double Inner = std::max(1, LongSide - 2 * Margin);
  const auto Short = [&](long double Part, long double Whole) {
    return static_cast<int>(
        std::clamp<long double>(std::round(Inner * Part / Whole) + 2 * Margin, 1, LongSide));
  };
  if (SpanX >= SpanY)
    return {LongSide, Short(SpanY, SpanX)};
  return {Short(SpanX, SpanY), LongSide};
}

} // namespace madorin
