#pragma once
// The one renderer of the plan. The window's paint handler, the --render mode and printing all
// draw through these functions on a Canvas, each with its own offsets and scale; no window is
// needed, so the batch modes call them directly.
#include <cstdint>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Drawing.h"
#include "PlanArrangement.h"
#include "PlanMath.h"

namespace madorin {

class Bitmap;

// Every line of the plan is teal, whatever its record says.
constexpr ColorCode PlanLineColor = 0x808000;
constexpr int PlanPenWidth = 2;

void drawLine(Canvas& canvas, std::int32_t xOffset, std::int32_t yOffset, const Line& line,
              double scale);
void drawLines(Canvas& canvas, std::int32_t xOffset, std::int32_t yOffset,
               const std::vector<Line>& list, double scale);
// One rectangle as DrawRects draws it.
void drawRect(Canvas& canvas, std::int32_t xOffset, std::int32_t yOffset, const ColorRect& rect,
              double scale);
// Outlines in each record's colour, insides with the canvas's brush (white on every canvas the
// program draws on), so a rectangle hides what was drawn before it.
void drawRects(Canvas& canvas, std::int32_t xOffset, std::int32_t yOffset,
               const std::vector<ColorRect>& list, double scale);

// The screen picture in its order: floor-1 lines at the pan, floor-2 lines at the pan plus
// floor 2's shift, then the floor-1 and floor-2 rectangles the same way.
void drawPlan(Canvas& canvas, const Drawing& drawing, const ViewState& view);

// A line in Colour, or a rectangle as DrawRect draws it, at a floor's place.
void drawPlacedLine(Canvas& canvas, const madorin::FloorPlace& place, const Line& line,
                    double scale, ColorCode colour);
void drawPlacedRect(Canvas& canvas, const madorin::FloorPlace& place, const ColorRect& rect,
                    double scale);

// The lists the arrangement shows, each floor at its place, at Scale.
void drawArrangedLists(Canvas& canvas, const Drawing& drawing,
                       const madorin::PlanArrangement& arrangement,
                       const madorin::FloorPlaces& places, double scale);

// The screen picture for an arrangement: its lists where the view puts them. With a default
// arrangement it is DrawPlan. Labels, titles and the legend are PlanDecorations' part.
void drawPlan(Canvas& canvas, const Drawing& drawing, const ViewState& view,
              const madorin::PlanArrangement& arrangement);

// White brush, solid, over the whole bitmap.
void clearBuffer(Bitmap& buffer);

} // namespace madorin
