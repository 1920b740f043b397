#pragma once
// The window's picture as an image or a file's bytes, drawn by the very functions the window
// uses. PNG is the window's bitmap pixel for pixel (24-bit RGB); SVG and PDF hold the same
// lines and rectangles as vectors in device pixels (96 per inch).
#include <QByteArray>
#include <QImage>

#include "Drawing.h"
#include "PlanArrangement.h"
#include "PlanMath.h"

class QIODevice;

namespace madorin {

enum class RenderFormat { Png, Svg, Pdf };

// The window's bitmap for this drawing and view at Width x Height (Format_RGB32).
QImage renderPlanImage(const Drawing& drawing, const ViewState& view, int width, int height);

// The file's bytes in the chosen format. Throws MadorinError when they cannot be made.
QByteArray renderPlan(const Drawing& drawing, const ViewState& view, int width, int height,
                      RenderFormat format);

// The same for a plan style: its lists where the arrangement puts them, then its labels,
// titles and legend.
QImage renderPlanImage(const Drawing& drawing, const ViewState& view,
                       const madorin::PlanArrangement& arrangement, int width, int height);
QByteArray renderPlan(const Drawing& drawing, const ViewState& view,
                      const madorin::PlanArrangement& arrangement, int width, int height,
                      RenderFormat format);

// The file's bytes in the chosen format, written to Out (open for writing) as they are made:
// an SVG is never held whole. Throws MadorinError when they cannot be made or written.
void writePlan(QIODevice& out, const Drawing& drawing, const ViewState& view,
               const madorin::PlanArrangement& arrangement, int width, int height,
               RenderFormat format);
void writePlan(QIODevice& out, const Drawing& drawing, const ViewState& view, int width,
               int height, RenderFormat format);

} // namespace madorin
