#include "PlanPrint.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "Canvas.h"
#include "PlanCompare.h"
#include "PlanDecorations.h"
#include "PlanDraw.h"
#include "Printer.h"

namespace {

// The four lists in their order, each on the canvas CanvasOf gives at that moment (a printer
// is asked for its canvas anew for each list, as a job may have failed in between).
template <class TCanvasOf>
void DrawPage(TCanvasOf CanvasOf, const TDrawing& Drawing, const TPrintPlacement& Placement) {
  const double Scale = Placement.Scale;
  DrawLines(CanvasOf(), PrintFloor1X, PrintFloor1Y, Drawing.Lines1F, Scale);
  DrawLines(CanvasOf(), Placement.Floor2X, Placement.Floor2Y, Drawing.Lines2F, Scale);
  DrawRects(CanvasOf(), PrintFloor1X, PrintFloor1Y, Drawing.Rects1F, Scale);
  DrawRects(CanvasOf(), Placement.Floor2X, Placement.Floor2Y, Drawing.Rects2F, Scale);
}

} // namespace

void DrawPrintedPlan(TCanvas& Canvas, const TDrawing& Drawing, const TPrintPlacement& Placement) {
  DrawPage([&]() -> TCanvas& { return Canvas; }, Drawing, Placement);
}

void PrintPlan(TPrinter& Printer, const TDrawing& Drawing, const TPrintPlacement& Placement) {
  Printer.BeginDoc();
  DrawPage([&]() -> TCanvas& { return Printer.Canvas(); }, Drawing, Placement);
  Printer.EndDoc();
}

namespace {

// The preview's page, A4 at 600 dpi, painted on a canvas as a printer's starts.
template <class TPaint> void PaintPreviewPage(QPrinter& Page, TPaint Paint) {
  Page.setResolution(600);
  Page.setFullPage(false);
  Page.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(0, 0, 0, 0), QPageLayout::Point));
  QPainter Painter(&Page);
  TCanvas Canvas(Painter);
  Canvas.Brush.Color = clWhite;
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  Paint(Canvas);
}

} // namespace

void PaintPrintPreview(QPrinter& Page, const TDrawing& Drawing, const TPrintPlacement& Placement) {
  PaintPreviewPage(Page, [&](TCanvas& Canvas) { DrawPrintedPlan(Canvas, Drawing, Placement); });
}

namespace {

// The page's printable area in device pixels and its pixels per screen pixel.
struct PageSize {
  int width;
  int height;
  double textScale;
};

PageSize PageOf(QPrinter& Page) {
  const QRect Area = Page.pageLayout().paintRectPixels(Page.resolution());
  return {Area.width(), Area.height(), Page.resolution() / 96.0};
}

} // namespace

void DrawPrintedPlan(TCanvas& Canvas, const TDrawing& Drawing, const TPrintPlacement& Placement,
                     const madorin::PlanArrangement& Arrangement, int Width, int Height,
                     double TextScale) {
  const madorin::FloorPlaces Places = madorin::PlaceOnPage(Arrangement, Placement);
  DrawArrangedLists(Canvas, Drawing, Arrangement, Places, Placement.Scale);
  DrawPlanDecorations(Canvas, Drawing, Arrangement, Places, Placement.Scale, Width, Height,
                      TextScale);
}

void PrintPlan(TPrinter& Printer, const TDrawing& Drawing, const TPrintPlacement& Placement,
               const madorin::PlanArrangement& Arrangement) {
  Printer.BeginDoc();
  const madorin::FloorPlaces Places = madorin::PlaceOnPage(Arrangement, Placement);
  const double Scale = Placement.Scale;
  // The canvas asked for anew for each list, as the four lists always were.
  madorin::ForEachShownList(
      Drawing, Arrangement.style,
      [&](const std::vector<TLine>& List, int Floor, TColor Colour) {
        TCanvas& Canvas = Printer.Canvas();
        for (const TLine& Line : List)
          DrawPlacedLine(Canvas, Places[Floor], Line, Scale, Colour);
      },
      [&](const std::vector<TColorRect>& List, int Floor) {
        TCanvas& Canvas = Printer.Canvas();
        for (const TColorRect& Rect : List)
          DrawPlacedRect(Canvas, Places[Floor], Rect, Scale);
      });
  madorin::drawFloorsCompared(Printer.Canvas(), Drawing, Arrangement, Places, Scale);
  const madorin::PlanStyle& Style = Arrangement.style;
  if (Style.labels || Style.titles || Style.legend) {
    const PageSize Page = PageOf(Printer.QtPrinter());
    DrawPlanDecorations(Printer.Canvas(), Drawing, Arrangement, Places, Scale, Page.width,
                        Page.height, Page.textScale);
  }
  Printer.EndDoc();
}

void PaintPrintPreview(QPrinter& Page, const TDrawing& Drawing, const TPrintPlacement& Placement,
                       const madorin::PlanArrangement& Arrangement) {
  PaintPreviewPage(Page, [&](TCanvas& Canvas) {
    const PageSize Size = PageOf(Page);
    DrawPrintedPlan(Canvas, Drawing, Placement, Arrangement, Size.width, Size.height,
                    Size.textScale);
  });
}
