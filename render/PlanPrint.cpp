#include "PlanPrint.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "Canvas.h"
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

void PaintPrintPreview(QPrinter& Page, const TDrawing& Drawing, const TPrintPlacement& Placement) {
  Page.setResolution(600);
  Page.setFullPage(false);
  Page.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                 QMarginsF(0, 0, 0, 0), QPageLayout::Point));
  QPainter Painter(&Page);
  TCanvas Canvas(Painter);
  Canvas.Brush.Color = clWhite;
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  DrawPrintedPlan(Canvas, Drawing, Placement);
}
