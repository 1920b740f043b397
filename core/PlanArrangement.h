#pragma once
// Where each floor of the plan lands for a style and a view: the layouts' shifts in drawing
// units, worked out once per drawing and style from the floors' extents, and each floor's
// origin in device pixels. Every coordinate then goes through the same cut as always
// (PlanCoord), so a default style puts every pixel where it always was.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Drawing.h"
#include "FloorCompare.h"
#include "PlanExtent.h"
#include "PlanMath.h"
#include "PlanStyle.h"

namespace madorin {

// Floors 1 to 3 at indexes 0 to 2; floor 1's sub-lines go with floor 1.
constexpr int FloorCount = 3;

// One floor's place: its origin in device pixels and the layout's shift in drawing units.
struct FloorPlace {
  std::int32_t originX = 0;
  std::int32_t originY = 0;
  std::int32_t unitX = 0;
  std::int32_t unitY = 0;
  friend bool operator==(const FloorPlace&, const FloorPlace&) = default;
};

using FloorPlaces = std::array<FloorPlace, FloorCount>;

// Origin + trunc((Value + UnitShift) x Scale), cut as PlanCoord cuts. A shifted value beyond
// the 32-bit range is clamped to it first.
std::int32_t placedCoord(std::int32_t origin, std::int32_t unitShift, std::int32_t value,
                         double scale);

// The style with what it needs of the drawing. A default value is the default style with no
// shifts: today's picture, without looking at the drawing.
struct PlanArrangement {
  PlanStyle style;
  // Around what the style draws of each floor, in drawing units; none for a floor not drawn.
  std::array<std::optional<PlanBox>, FloorCount> boxes;
  // The layout's shifts in drawing units (0 as set and overlaid).
  std::array<std::int32_t, FloorCount> unitX{};
  std::array<std::int32_t, FloorCount> unitY{};
  // Floor 2 laid over floor 1 (ComparesFloors): the stretches of floor-2 lines on floor-1
  // lines, drawn thicker, and their share of the floor-2 line length, for the legend. Worked
  // out here, once per drawing and style, because a large drawing takes a while.
  std::vector<LinePart> floor2OnFloor1;
  std::optional<LengthOnLines> floor2OnFloor1Length;
};

// Whether the style compares floors 2 and 1: both shown, overlaid, each in its colour.
bool comparesFloors(const PlanStyle& style);

// A point Units drawing units along an axis where Origin, UnitShift and Scale put it: on a
// whole unit exactly PlacedCoord, elsewhere cut the same way from its exact place.
std::int32_t placedUnits(std::int32_t origin, std::int32_t unitShift, double units, double scale);

// The stretch From..To (drawing units from the line's first end) of Line where Place and Scale
// put it, x1 y1 x2 y2 in device pixels: ends on whole units land where the line's own would.
// None for a line of no length.
std::optional<std::array<std::int32_t, 4>> placedPart(const Line& line, double from, double to,
                                                      const FloorPlace& place, double scale);

// The colour of a floor's lines (3 for floor 1's sub-lines): teal unless colour by floor.
std::int32_t lineColour(const PlanStyle& style, int floor);

// Calls Lines(list, floor, colour) and Rects(list, floor) for each list the style shows, in
// the plan's order: the lines of floor 1, its sub-lines, floors 2 and 3, then the rectangles
// of floors 1, 2 and 3. The default style visits the four lists of old in their old order.
template <class LinesVisit, class RectsVisit>
void forEachShownList(const Drawing& drawing, const PlanStyle& style, LinesVisit lines,
                      RectsVisit rects) {
  if (style.floor1)
    lines(drawing.Lines1F, 0, lineColour(style, 0));
  if (style.subLines)
    lines(drawing.SubLines1F, 0, lineColour(style, 3));
  if (style.floor2)
    lines(drawing.Lines2F, 1, lineColour(style, 1));
  if (style.floor3)
    lines(drawing.Lines3F, 2, lineColour(style, 2));
  if (!style.rectangles)
    return;
  if (style.floor1)
    rects(drawing.Rects1F, 0);
  if (style.floor2)
    rects(drawing.Rects2F, 1);
  if (style.floor3)
    rects(drawing.Rects3F, 2);
}

// Stacked and side by side: the floors drawn, in order, each after the one before with a gap
// of 1/20 of the largest extent along that axis (at least 1 unit), so they never overlap;
// the other axis keeps the drawing's own coordinates, so walls above walls stay in line.
PlanArrangement arrangePlan(const Drawing& drawing, const PlanStyle& style);

// The floors on the screen: each at the pan; as set floor 2 also by the view's shift and
// floor 3 by twice that (one more storey up).
FloorPlaces placeOnScreen(const PlanArrangement& arrangement, const ViewState& view);

// The floors on the printed page: floor 1 at the page's floor-1 origin; as set floor 2 at
// the placement's floor-2 offsets and floor 3 at twice those.
FloorPlaces placeOnPage(const PlanArrangement& arrangement, const PrintPlacement& placement);

// A floor's box in device pixels where Place and Scale put it; none when it is not drawn.
std::optional<PlanBox> deviceBox(const PlanArrangement& arrangement, const FloorPlace& place,
                                  int floor, double scale);

// The window's fit (Ctrl+0) for the arrangement: the largest zoom within MinZoom..MaxZoom at
// which every floor drawn, where View's shift puts it as set, fits Width x Height less Margin
// on each side (a pixel for the cut and one for the pen), then the pan that centres it. The
// shifts stay. None when nothing is drawn.
std::optional<ViewState> fitArrangedView(const PlanArrangement& arrangement,
                                          const ViewState& view, int width, int height,
                                          double minZoom, double maxZoom, int margin);

// The window's fit limits, for the command line's --fit to fit as the window does.
constexpr double FitMinZoom = MinFitZoom;
constexpr double FitMaxZoom = MaxFitZoom;
constexpr int FitMargin = 8;

// Whether the arrangement draws the floors where the start view's plan puts them (the
// default floors, rectangles and layout, whatever the labels, titles and colours).
bool defaultPlacement(const PlanStyle& style);

// A picture of the whole arranged plan at the start zoom: its longer side LongSide, the other
// in the arranged plan's aspect (margins included). Nothing drawn gives a square.
PictureSize arrangedFitSize(const PlanArrangement& arrangement, int longSide, int margin);

} // namespace madorin
