#pragma once
// The window's picture as an image or a file's bytes, drawn by the very functions the window
// uses. PNG is the window's bitmap pixel for pixel (24-bit RGB); SVG and PDF hold the same
// lines and rectangles as vectors in device pixels (96 per inch).
#include <QByteArray>
#include <QImage>

#include "Drawing.h"
#include "PlanArrangement.h"
#include "PlanMath.h"

enum class TRenderFormat { Png, Svg, Pdf };

// The window's bitmap for this drawing and view at Width x Height (Format_RGB32).
QImage RenderPlanImage(const TDrawing& Drawing, const TViewState& View, int Width, int Height);

// The file's bytes in the chosen format. Throws EMadorinError when they cannot be made.
QByteArray RenderPlan(const TDrawing& Drawing, const TViewState& View, int Width, int Height,
                      TRenderFormat Format);

// The same for a plan style: its lists where the arrangement puts them, then its labels,
// titles and legend.
QImage RenderPlanImage(const TDrawing& Drawing, const TViewState& View,
                       const madorin::PlanArrangement& Arrangement, int Width, int Height);
QByteArray RenderPlan(const TDrawing& Drawing, const TViewState& View,
                      const madorin::PlanArrangement& Arrangement, int Width, int Height,
                      TRenderFormat Format);
