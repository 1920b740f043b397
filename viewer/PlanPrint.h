#pragma once
// The printed page: the same four lists as the screen, drawn by the same operations on the
// printer's canvas, at a whole-number scale and offsets of its own. The print button and the
// --print mode both go through these two functions.
#include <cstdint>

#include "SPRead.h"

class TPrinter;

// Floor 1 always starts here on the page, in device pixels of the printable area.
constexpr std::int32_t PrintFloor1X = 0;
constexpr std::int32_t PrintFloor1Y = 250;

struct TPrintPlacement {
  std::int32_t Scale = 0;   // trunc(20 x zoom)
  std::int32_t Floor2X = 0; // 19 x the screen's floor-2 offsets
  std::int32_t Floor2Y = 0;
  friend bool operator==(const TPrintPlacement&, const TPrintPlacement&) = default;
};

// 20 x Zoom is formed in 80-bit precision and cut toward zero: at the start zoom (the double
// just below 0.3) the scale is 5, not 6. Floor 2 moves by 19 times its screen offsets, not 20.
// Results beyond the 32-bit range are clamped to it.
TPrintPlacement PrintPlacement(double Zoom, std::int32_t ShiftX, std::int32_t ShiftY);

// Begins the document, draws floor-1 lines, floor-2 lines, floor-1 rectangles and floor-2
// rectangles, and ends the document. Errors leave with the job still open, for the caller to
// abort.
void PrintPlan(TPrinter& Printer, const TSPRead& Drawing, const TPrintPlacement& Placement);
