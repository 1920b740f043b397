#include "PlanImage.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "Canvas.h"
#include "Errors.h"
#include "PlanCulling.h"
#include "PlanDecorations.h"
#include "PlanDraw.h"

namespace {

// The screen picture on any canvas of Width x Height: white ground, then the plan and what
// the style adds.
void PaintPlan(TCanvas& Canvas, const TDrawing& Drawing, const TViewState& View,
               const madorin::PlanArrangement& Arrangement, int Width, int Height) {
  Canvas.Brush.Color = clWhite;
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  Canvas.FillRect({0, 0, Width, Height});
  DrawPlan(Canvas, Drawing, View, Arrangement);
  DrawPlanDecorations(Canvas, Drawing, Arrangement, madorin::PlaceOnScreen(Arrangement, View),
                      View.Zoom, Width, Height);
}

} // namespace

QImage RenderPlanImage(const TDrawing& Drawing, const TViewState& View, int Width, int Height) {
  return RenderPlanImage(Drawing, View, madorin::PlanArrangement{}, Width, Height);
}

QImage RenderPlanImage(const TDrawing& Drawing, const TViewState& View,
                       const madorin::PlanArrangement& Arrangement, int Width, int Height) {
  TBitmap Buffer;
  Buffer.SetSize(Width, Height);
  ClearBuffer(Buffer);
  // Pixels, like the screen's: what cannot touch the picture need not be drawn.
  DrawVisiblePlan(Buffer.Canvas(), Drawing, View, Width, Height, nullptr, Arrangement);
  DrawPlanDecorations(Buffer.Canvas(), Drawing, Arrangement,
                      madorin::PlaceOnScreen(Arrangement, View), View.Zoom, Width, Height);
  return Buffer.Image();
}

QByteArray RenderPlan(const TDrawing& Drawing, const TViewState& View, int Width, int Height,
                      TRenderFormat Format) {
  return RenderPlan(Drawing, View, madorin::PlanArrangement{}, Width, Height, Format);
}

QByteArray RenderPlan(const TDrawing& Drawing, const TViewState& View,
                      const madorin::PlanArrangement& Arrangement, int Width, int Height,
                      TRenderFormat Format) {
  QByteArray Bytes;
  QBuffer Output(&Bytes);
  Output.open(QIODevice::WriteOnly);
  switch (Format) {
  case TRenderFormat::Png: {
    const QImage Image = RenderPlanImage(Drawing, View, Arrangement, Width, Height);
    // 24-bit RGB in the file, as the bitmap holds it.
    if (!Image.convertToFormat(QImage::Format_RGB888).save(&Output, "PNG"))
      throw EMadorinError("the PNG image could not be made");
    break;
  }
  case TRenderFormat::Svg: {
    QSvgGenerator Svg;
    Svg.setOutputDevice(&Output);
    Svg.setSize(QSize(Width, Height));
    Svg.setViewBox(QRect(0, 0, Width, Height));
    Svg.setResolution(96);
    Svg.setTitle("madorin");
    TCanvas Canvas(Svg);
    PaintPlan(Canvas, Drawing, View, Arrangement, Width, Height);
    Canvas.Release();
    break;
  }
  case TRenderFormat::Pdf: {
    QPdfWriter Pdf(&Output);
    Pdf.setResolution(96);
    Pdf.setPageSize(QPageSize(QSizeF(Width / 96.0, Height / 96.0),
                              QPageSize::Inch, QString(), QPageSize::ExactMatch));
    Pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    Pdf.setCreator("madorin");
    TCanvas Canvas(Pdf);
    PaintPlan(Canvas, Drawing, View, Arrangement, Width, Height);
    Canvas.Release();
    break;
  }
  }
  if (Bytes.isEmpty())
    throw EMadorinError("nothing was drawn");
  return Bytes;
}

