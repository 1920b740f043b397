#pragma once
// The one renderer of the plan. The window's paint handler, the --render mode and printing all
// draw through these functions on a TCanvas, each with its own offsets and scale; no form is
// needed, so the batch modes call them directly.
#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Drawing.h"
#include "PlanArrangement.h"
#include "PlanMath.h"

class TBitmap;

// Every line of the plan is teal, whatever its record says.
constexpr TColor PlanLineColor = 0x808000;
constexpr int PlanPenWidth = 2;

void DrawLine(TCanvas& Canvas, std::int32_t XOffset, std::int32_t YOffset, const TLine& Line,
              double Scale);
void DrawLines(TCanvas& Canvas, std::int32_t XOffset, std::int32_t YOffset,
               const std::vector<TLine>& List, double Scale);
// One rectangle as DrawRects draws it.
void DrawRect(TCanvas& Canvas, std::int32_t XOffset, std::int32_t YOffset, const TColorRect& Rect,
              double Scale);
// Outlines in each record's colour, insides with the canvas's brush (white on every canvas the
// program draws on), so a rectangle hides what was drawn before it.
void DrawRects(TCanvas& Canvas, std::int32_t XOffset, std::int32_t YOffset,
               const std::vector<TColorRect>& List, double Scale);

// The screen picture in its order: floor-1 lines at the pan, floor-2 lines at the pan plus
// floor 2's shift, then the floor-1 and floor-2 rectangles the same way.
void DrawPlan(TCanvas& Canvas, const TDrawing& Drawing, const TViewState& View);

// A line in Colour, or a rectangle as DrawRect draws it, at a floor's place.
void DrawPlacedLine(TCanvas& Canvas, const madorin::FloorPlace& Place, const TLine& Line,
                    double Scale, TColor Colour);
void DrawPlacedRect(TCanvas& Canvas, const madorin::FloorPlace& Place, const TColorRect& Rect,
                    double Scale);

// The lists the arrangement shows, each floor at its place, at Scale.
void DrawArrangedLists(TCanvas& Canvas, const TDrawing& Drawing,
                       const madorin::PlanArrangement& Arrangement,
                       const madorin::FloorPlaces& Places, double Scale);

// The screen picture for an arrangement: its lists where the view puts them. With a default
// arrangement it is DrawPlan. Labels, titles and the legend are PlanDecorations' part.
void DrawPlan(TCanvas& Canvas, const TDrawing& Drawing, const TViewState& View,
              const madorin::PlanArrangement& Arrangement);

// White brush, solid, over the whole bitmap.
void ClearBuffer(TBitmap& Buffer);
