#pragma once
// Reading printed PDFs back for the tests: the page count and page size from poppler's
// pdfinfo, and the pixels of the first page rasterised by pdftoppm at 600 dpi without
// antialiasing, so a device pixel of the 600-dpi printer is one pixel of the image.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <vector>
#include <QRect>
#include <QSizeF>
#include <QString>

namespace madorin {

struct PdfInfo {
  int pages = 0;
  QSizeF pageSize; // points
  QString title;   // the document's name
};

PdfInfo readPdfInfo(const QString& pdf);

// Region in pixels of the whole page at 600 dpi; an empty region is the whole page.
// Grayscale: 255 is white paper.
QImage rasterisePdf(const QString& pdf, const QRect& region = {});

// Pixels darker than paper inside Region of Image.
int inkedPixels(const QImage& image, const QRect& region);
// The smallest rectangle holding every inked pixel; empty when none is.
QRect inkedBox(const QImage& image);

// What a page of a PDF written by Qt strokes, read from its own content stream (no rendering):
// each straight segment in millimetres from the paper's top-left corner, with the stroke
// colour, and the clip in force (the bounding box of the clip paths; the whole page when none).
struct PdfSegment {
  QPointF from; // mm
  QPointF to;
  QColor Color;
  QRectF clip; // mm
};
struct PdfPageStrokes {
  QSizeF pageSize; // mm
  std::vector<PdfSegment> segments;
};
std::vector<PdfPageStrokes> readPdfStrokes(const QString& pdf);

} // namespace madorin
