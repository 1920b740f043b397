/*
 * Prints both floors as one document, with the lists in the same order as on screen.
 */
#include "PlanPrint.h"

#include "PlanDraw.h"
#include "Printer.h"

void PrintPlan(TPrinter& Printer, const TDrawing& Drawing, const TPrintPlacement& Placement) {
  // Whole numbers convert exactly: at scale 5, a floor-1 y of 100 lands at 250 + 500 = 750.
  const double Scale = Placement.Scale;
  Printer.BeginDoc();
  DrawLines(Printer.Canvas(), PrintFloor1X, PrintFloor1Y, Drawing.Lines1F, Scale);
  DrawLines(Printer.Canvas(), Placement.Floor2X, Placement.Floor2Y, Drawing.Lines2F, Scale);
  DrawRects(Printer.Canvas(), PrintFloor1X, PrintFloor1Y, Drawing.Rects1F, Scale);
  DrawRects(Printer.Canvas(), Placement.Floor2X, Placement.Floor2Y, Drawing.Rects2F, Scale);
  Printer.EndDoc();
}
