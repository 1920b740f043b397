#include "PlanPrint.h"

#include <cmath>
#include <limits>

#include "PlanDraw.h"
#include "Printer.h"

namespace {

std::int32_t Clamp32(long double Value) {
  if (!(Value == Value))
    return 0;
  if (Value >= std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (Value <= std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(Value);
}

} // namespace

TPrintPlacement PrintPlacement(double Zoom, std::int32_t ShiftX, std::int32_t ShiftY) {
  TPrintPlacement P;
  P.Floor2Y = Clamp32(19.0L * ShiftY);
  P.Floor2X = Clamp32(19.0L * ShiftX);
  P.Scale = Clamp32(std::trunc(20.0L * static_cast<long double>(Zoom)));
  return P;
}

void PrintPlan(TPrinter& Printer, const TSPRead& Drawing, const TPrintPlacement& Placement) {
  const double Scale = Placement.Scale;
  Printer.BeginDoc();
  DrawLines(Printer.Canvas(), PrintFloor1X, PrintFloor1Y, Drawing.Lines1F, Scale);
  DrawLines(Printer.Canvas(), Placement.Floor2X, Placement.Floor2Y, Drawing.Lines2F, Scale);
  DrawRects(Printer.Canvas(), PrintFloor1X, PrintFloor1Y, Drawing.Rects1F, Scale);
  DrawRects(Printer.Canvas(), Placement.Floor2X, Placement.Floor2Y, Drawing.Rects2F, Scale);
  Printer.EndDoc();
}
