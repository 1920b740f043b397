#pragma once
// What the plan style adds over the plan's lines and rectangles: the floors' labels, the
// drawing's titles and the legend. Drawn after the plan on the same canvas, so every surface
// that draws the plan draws them alike.
#include <QFont>

#include "Canvas.h"
#include "Drawing.h"
#include "PlanArrangement.h"

namespace madorin {

// The window's face (a 12-pixel Japanese Gothic), grown by TextScale; not antialiased, so
// that pictures hold only the colours drawn.
QFont planTextFont(double textScale = 1);

// Labels "1F", "2F", "3F" inside each floor's top-left corner (not when the floors are overlaid), the
// titles as a block at the bottom-left of the Width x Height picture and the legend (floor,
// colour, count of items) in its top-right corner, as the arrangement's style asks. Places
// and Scale are those the plan was drawn with; TextScale is the device's pixels per screen
// pixel (1 on screen and in files, the resolution / 96 on paper).
void drawPlanDecorations(Canvas& canvas, const Drawing& drawing,
                         const madorin::PlanArrangement& arrangement,
                         const madorin::FloorPlaces& places, double scale, int width, int height,
                         double textScale = 1);

} // namespace madorin
