#pragma once
// Floor 2 laid over floor 1: the stretches of floor-2 lines that stand on floor-1 lines, drawn
// again with a wider pen so that they stand out. The stretches are found once per drawing
// (partsOnLines) and drawn at every paint.
#include <cstdint>
#include <optional>
#include <vector>

#include <QSize>

#include "Canvas.h"
#include "Drawing.h"
#include "FloorCompare.h"
#include "PlanArrangement.h"

namespace madorin {

constexpr int OnLinesPenWidth = 4;

// Draws each part of upper[part.line] at the offsets and scale the line itself is drawn at, in
// Colour. Ends on whole drawing units land where the line's own ends would (the same cut
// products); others are cut the same way from their exact place.
void drawPartsOnLines(Canvas& canvas, std::int32_t xOffset, std::int32_t yOffset,
                      const std::vector<Line>& upper, const std::vector<LinePart>& parts,
                      double scale, ColorCode colour);

// The arrangement's floor-2 parts on floor-1 lines, in floor 2's colour, where Places put
// floor 2; nothing unless the style compares floors. With a picture size, parts wholly
// outside it are skipped (the pixels are the same, the window's frames faster).
void drawFloorsCompared(Canvas& canvas, const Drawing& drawing,
                        const PlanArrangement& arrangement, const FloorPlaces& places,
                        double scale, std::optional<QSize> picture = std::nullopt);

} // namespace madorin
