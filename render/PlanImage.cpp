/*
 * Draws a plan, with its labels and other decorations, into a bitmap or into the bytes of a PNG,
 * SVG or PDF file. PNG goes through renderPlanImage, which culls against the picture's size, while
 * SVG and PDF share paintPlan. renderPlan and writePlan call each other: writePlan makes SVG
 * itself and hands the other formats to renderPlan, which hands back only SVG, so neither loops.
 * The overloads without an arrangement pass a default one on.
 */
#include "PlanImage.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>

#include "Canvas.h"
#include "Errors.h"
#include "PlanCulling.h"
#include "PlanDecorations.h"
#include "PlanDraw.h"
#include "SvgStream.h"

namespace madorin {

namespace {

// The screen picture on any canvas of Width x Height: white ground, then the plan and what
// the style adds.
void paintPlan(Canvas& canvas, const Drawing& drawing, const ViewState& view,
               const madorin::PlanArrangement& arrangement, int width, int height) {
  // The ground must come first, since whatever is painted later lies over it.
  canvas.brush.Color = clWhite;
  canvas.brush.style = BrushStyle::bsSolid;
  canvas.fillRect({0, 0, width, height});
  drawPlan(canvas, drawing, view, arrangement);
  drawPlanDecorations(canvas, drawing, arrangement, madorin::placeOnScreen(arrangement, view),
                      view.zoom, width, height);
}

} // namespace

QImage renderPlanImage(const Drawing& drawing, const ViewState& view, int width, int height) {
  return renderPlanImage(drawing, view, madorin::PlanArrangement{}, width, height);
}

QImage renderPlanImage(const Drawing& drawing, const ViewState& view,
                       const madorin::PlanArrangement& arrangement, int width, int height) {
  Bitmap buffer;
  buffer.setSize(width, height);
  clearBuffer(buffer);
  // Pixels, like the screen's: what cannot touch the picture need not be drawn.
  drawVisiblePlan(buffer.canvas(), drawing, view, width, height, nullptr, arrangement);
  // Decorations follow the items so that they lie on top. Their places come from the same
  // arrangement and view as the items, which keeps the two aligned.
  drawPlanDecorations(buffer.canvas(), drawing, arrangement,
                      madorin::placeOnScreen(arrangement, view), view.zoom, width, height);
  return buffer.image();
}

QByteArray renderPlan(const Drawing& drawing, const ViewState& view, int width, int height,
                      RenderFormat format) {
  return renderPlan(drawing, view, madorin::PlanArrangement{}, width, height, format);
}

void writePlan(QIODevice& out, const Drawing& drawing, const ViewState& view,
               const madorin::PlanArrangement& arrangement, int width, int height,
               RenderFormat format) {
  if (format == RenderFormat::Svg) {
    madorin::writeSvg(out, width, height, "madorin", [&](Canvas& canvas) {
      paintPlan(canvas, drawing, view, arrangement, width, height);
    });
    return;
  }
  // These formats are made whole in memory first, so a failure while making them throws before
  // anything has reached out.
  const QByteArray bytes = renderPlan(drawing, view, arrangement, width, height, format);
  // A short write counts as a failure too, not only the -1 of an error.
  if (out.write(bytes) != bytes.size())
    throw MadorinError(out.errorString().toStdString());
}

void writePlan(QIODevice& out, const Drawing& drawing, const ViewState& view, int width,
               int height, RenderFormat format) {
  writePlan(out, drawing, view, madorin::PlanArrangement{}, width, height, format);
}

QByteArray renderPlan(const Drawing& drawing, const ViewState& view,
                      const madorin::PlanArrangement& arrangement, int width, int height,
                      RenderFormat format) {
  QByteArray bytes;
  // The buffer writes straight into bytes, which is declared first so that it outlives the buffer.
  QBuffer output(&bytes);
  output.open(QIODevice::WriteOnly);
  switch (format) {
  case RenderFormat::Png: {
    const QImage image = renderPlanImage(drawing, view, arrangement, width, height);
    // 24-bit RGB in the file, as the bitmap holds it.
    if (!image.convertToFormat(QImage::Format_RGB888).save(&output, "PNG"))
      throw MadorinError("the PNG image could not be made");
    break;
  }
  case RenderFormat::Svg:
    writePlan(output, drawing, view, arrangement, width, height, format);
    break;
  case RenderFormat::Pdf: {
    QPdfWriter pdf(&output);
    pdf.setResolution(96);
    // Size and resolution together make one canvas unit one pixel: a width of 960 gives 10 inches,
    // which at 96 per inch is 960 units again. ExactMatch keeps Qt from replacing the size with a
    // standard one close to it.
    pdf.setPageSize(QPageSize(QSizeF(width / 96.0, height / 96.0),
                              QPageSize::Inch, QString(), QPageSize::ExactMatch));
    // Margins would move the painting origin inward and cut off the far edges.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setCreator("madorin");
    Canvas canvas(pdf);
    paintPlan(canvas, drawing, view, arrangement, width, height);
    // The canvas paints on pdf, so it is released while pdf still exists; both are gone before
    // bytes is checked below.
    canvas.release();
    break;
  }
  }
  if (bytes.isEmpty())
    throw MadorinError("nothing was drawn");
  return bytes;
}

} // namespace madorin
