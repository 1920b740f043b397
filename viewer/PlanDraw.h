#pragma once
// The one renderer of the plan. The window's paint handler, the --render mode and printing all
// draw through these functions on a TCanvas, each with its own offsets and scale; no form is
// needed, so the batch modes call them directly.
#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"
#include "SPRead.h"

class TBitmap;

// Every line of the plan is teal, whatever its record says.
constexpr TColor PlanLineColor = 0x808000;
constexpr int PlanPenWidth = 2;

// Offset + trunc(Value * Scale). The product is formed in 80-bit precision and cut toward
// zero, never rounded: drawings rely on 1000 * 0.3 (the double just below) giving 299.
// A product or sum beyond the 32-bit range is clamped to it; a NaN product counts as 0.
std::int32_t PlanCoord(std::int32_t Offset, std::int32_t Value, double Scale);

void DrawLine(TCanvas& Canvas, std::int32_t XOffset, std::int32_t YOffset, const TLine& Line,
              double Scale);
void DrawLines(TCanvas& Canvas, std::int32_t XOffset, std::int32_t YOffset,
               const std::vector<TLine>& List, double Scale);
// Outlines in each record's colour, insides with the canvas's brush (white on every canvas the
// program draws on), so a rectangle hides what was drawn before it.
void DrawRects(TCanvas& Canvas, std::int32_t XOffset, std::int32_t YOffset,
               const std::vector<TColorRect>& List, double Scale);

// The screen picture in its order: floor-1 lines at the origin, floor-2 lines at the offsets,
// then the floor-1 and floor-2 rectangles the same way.
void DrawPlan(TCanvas& Canvas, const TSPRead& Drawing, double Zoom, std::int32_t ShiftX,
              std::int32_t ShiftY);

// White brush, solid, over the whole bitmap.
void ClearBuffer(TBitmap& Buffer);

// The zoom after one press on the plan: 0.01 held in 80-bit precision, the sum formed there and
// rounded to a double. Out is the right button (minus).
double ZoomStep(double Zoom, bool Out);
constexpr double StartZoom = 0.3;

// The zoom as the zoom field shows it: fixed point, two decimals, "." as separator (the window
// puts the locale's in its place), a minus sign only where a digit shows it.
std::string FormatZoom(double Zoom);
