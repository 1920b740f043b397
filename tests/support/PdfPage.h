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

struct TPdfInfo {
  int Pages = 0;
  QSizeF PageSize; // points
  QString Title;   // the document's name
};

TPdfInfo ReadPdfInfo(const QString& Pdf);

// Region in pixels of the whole page at 600 dpi; an empty region is the whole page.
// Grayscale: 255 is white paper.
QImage RasterisePdf(const QString& Pdf, const QRect& Region = {});

// Pixels darker than paper inside Region of Image.
int InkedPixels(const QImage& Image, const QRect& Region);
// The smallest rectangle holding every inked pixel; empty when none is.
QRect InkedBox(const QImage& Image);

// What a page of a PDF written by Qt strokes, read from its own content stream (no rendering):
// each straight segment in millimetres from the paper's top-left corner, with the stroke
// colour, and the clip in force (the bounding box of the clip paths; the whole page when none).
struct TPdfSegment {
  QPointF From; // mm
  QPointF To;
  QColor Color;
  QRectF Clip; // mm
};
struct TPdfPageStrokes {
  QSizeF PageSize; // mm
  std::vector<TPdfSegment> Segments;
};
std::vector<TPdfPageStrokes> ReadPdfStrokes(const QString& Pdf);
