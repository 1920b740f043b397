#pragma once
// The drawing as a DXF file (ASCII, AutoCAD 2004 / AC1018) that CAD programs open: one layer
// per list, lines and rectangles at the drawing's own coordinates (Y negated), true colour
// with the nearest indexed colour, notes and member rows kept as extended data and XRECORDs.
// Pure C++; the format's rules are in DXF-NOTES.md beside this file.
#include <ostream>
#include <string>

#include "Drawing.h"

namespace madorin {

// Only sets $INSUNITS; coordinates are never scaled.
enum class DxfUnits { Unitless, Millimetres, Centimetres, Metres };

// Writes the drawing as DXF to Out (streamed, never the whole text in memory). Throws
// MadorinError when Out fails.
void writeDxf(std::ostream& out, const Drawing& drawing, DxfUnits units);

// Writes Path through a temporary file beside it and a rename; throws MadorinError
// (platform/Errors.h) with the reason (UTF-8) when it cannot; leaves no partial file.
void exportDxfFile(const Drawing& drawing, const std::string& path, DxfUnits units);

} // namespace madorin
