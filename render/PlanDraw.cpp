#include "PlanDraw.h"

#include "Canvas.h"
#include "PlanCompare.h"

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

void DrawRect(TCanvas& Canvas, std::int32_t XOffset, std::int32_t YOffset, const TColorRect& Rect,
              double Scale) {
  Canvas.Pen.Color = Rect.Color;
  Canvas.Pen.Style = TPenStyle::psSolid;
  Canvas.Pen.Width = PlanPenWidth;
  Canvas.Rectangle(PlanCoord(XOffset, Rect.X1, Scale), PlanCoord(YOffset, Rect.Y1, Scale),
                   PlanCoord(XOffset, Rect.X2, Scale), PlanCoord(YOffset, Rect.Y2, Scale));
}

void DrawRects(TCanvas& Canvas, std::int32_t XOffset, std::int32_t YOffset,
               const std::vector<TColorRect>& List, double Scale) {
  for (const TColorRect& Rect : List)
    DrawRect(Canvas, XOffset, YOffset, Rect, Scale);
}

void DrawPlan(TCanvas& Canvas, const TDrawing& Drawing, const TViewState& View) {
  const std::int32_t Floor2X = AddOffsets(View.PanX, View.ShiftX);
  const std::int32_t Floor2Y = AddOffsets(View.PanY, View.ShiftY);
  DrawLines(Canvas, View.PanX, View.PanY, Drawing.Lines1F, View.Zoom);
  DrawLines(Canvas, Floor2X, Floor2Y, Drawing.Lines2F, View.Zoom);
  DrawRects(Canvas, View.PanX, View.PanY, Drawing.Rects1F, View.Zoom);
  DrawRects(Canvas, Floor2X, Floor2Y, Drawing.Rects2F, View.Zoom);
}

void DrawPlacedLine(TCanvas& Canvas, const madorin::FloorPlace& Place, const TLine& Line,
                    double Scale, TColor Colour) {
  using madorin::PlacedCoord;
  Canvas.Pen.Color = Colour;
  Canvas.Pen.Width = PlanPenWidth;
  Canvas.Pen.Mode = TPenMode::pmCopy;
  Canvas.MoveTo(PlacedCoord(Place.originX, Place.unitX, Line.X1, Scale),
                PlacedCoord(Place.originY, Place.unitY, Line.Y1, Scale));
  Canvas.LineTo(PlacedCoord(Place.originX, Place.unitX, Line.X2, Scale),
                PlacedCoord(Place.originY, Place.unitY, Line.Y2, Scale));
}

void DrawPlacedRect(TCanvas& Canvas, const madorin::FloorPlace& Place, const TColorRect& Rect,
                    double Scale) {
  using madorin::PlacedCoord;
  Canvas.Pen.Color = Rect.Color;
  Canvas.Pen.Style = TPenStyle::psSolid;
  Canvas.Pen.Width = PlanPenWidth;
  Canvas.Rectangle(PlacedCoord(Place.originX, Place.unitX, Rect.X1, Scale),
                   PlacedCoord(Place.originY, Place.unitY, Rect.Y1, Scale),
                   PlacedCoord(Place.originX, Place.unitX, Rect.X2, Scale),
                   PlacedCoord(Place.originY, Place.unitY, Rect.Y2, Scale));
}

void DrawArrangedLists(TCanvas& Canvas, const TDrawing& Drawing,
                       const madorin::PlanArrangement& Arrangement,
                       const madorin::FloorPlaces& Places, double Scale) {
  madorin::ForEachShownList(
      Drawing, Arrangement.style,
      [&](const std::vector<TLine>& List, int Floor, TColor Colour) {
        for (const TLine& Line : List)
          DrawPlacedLine(Canvas, Places[Floor], Line, Scale, Colour);
      },
      [&](const std::vector<TColorRect>& List, int Floor) {
        for (const TColorRect& Rect : List)
          DrawPlacedRect(Canvas, Places[Floor], Rect, Scale);
      });
  madorin::drawFloorsCompared(Canvas, Drawing, Arrangement, Places, Scale);
}

void DrawPlan(TCanvas& Canvas, const TDrawing& Drawing, const TViewState& View,
              const madorin::PlanArrangement& Arrangement) {
  DrawArrangedLists(Canvas, Drawing, Arrangement, madorin::PlaceOnScreen(Arrangement, View),
                    View.Zoom);
}

void ClearBuffer(TBitmap& Buffer) {
  TCanvas& Canvas = Buffer.Canvas();
  Canvas.Brush.Color = clWhite;
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  Canvas.FillRect({0, 0, Buffer.Width(), Buffer.Height()});
}
