// Sheets at a real scale, read back from the PDF's own coordinates: a line of L drawing units
// is L x unit / N millimetres long whatever the printer's resolution, tiled sheets put back
// together by their overlaps give the whole line, and fit to page stays inside the margins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>

#include <iconv.h>

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "Drawing.h"
#include "PdfPage.h"
#include "PlanArrangement.h"
#include "PlanPrint.h"
#include "Printer.h"
#include "RunProgram.h"
#include "SheetPrint.h"
#include "TestDrawing.h"

namespace {

using namespace madorin;

std::string local(const QString& name) { return QFile::encodeName(name).toStdString(); }

bool isBlack(const QColor& color) { return color.rgb() == QColor(Qt::black).rgb(); }

struct Sheets : testing::Test {
  QTemporaryDir dir;
  int printed = 0;

  // The drawing printed to a PDF file at Dpi with Options; the PDF's name.
  QString print(const Drawing& drawing, const PrintOptions& options, int dpi = 600,
                const ViewState& view = {}, const PlanStyle* style = nullptr) {
    const QString pdf = dir.filePath(QString("sheets%1.pdf").arg(++printed));
    Printer printer;
    printer.setPdfFile(local(pdf));
    printer.setPdfResolution(dpi);
    const SheetPlan plan =
        style ? planSheets(printer.qtPrinter(), SheetArea::WholeSheet, drawing, view, options,
                           "plan.mzd", arrangePlan(drawing, *style))
              : planSheets(printer.qtPrinter(), SheetArea::WholeSheet, drawing, view, options,
                           "plan.mzd");
    EXPECT_FALSE(plan.tooManySheets());
    printSheets(printer, drawing, plan);
    return pdf;
  }
};

// The plan's segments of a page that run along x (or along y), longest first: black, and
// clipped to the drawing's area (the crop marks are not).
std::vector<PdfSegment> planAlong(const PdfPageStrokes& page, bool alongX) {
  std::vector<PdfSegment> out;
  for (const PdfSegment& s : page.segments) {
    const QPointF d = s.to - s.from;
    if (isBlack(s.Color) && s.clip.width() < page.pageSize.width() - 1 &&
        std::abs(alongX ? d.y() : d.x()) < 1e-6)
      out.push_back(s);
  }
  std::sort(out.begin(), out.end(), [](const PdfSegment& a, const PdfSegment& b) {
    return QLineF(a.from, a.to).length() > QLineF(b.from, b.to).length();
  });
  return out;
}

TEST_F(Sheets, TenThousandMillimetreUnitsAt1To100Are100MmAtEveryResolution) {
  Drawing drawing;
  drawing.Lines1F = {seg(0, 0, 10000, 0), seg(0, 0, 0, 10000)};
  PrintOptions options;
  options.scale = {ScaleChoice::Fixed, 100};
  options.unit = DrawingUnit::Millimetre;
  for (int dpi : {300, 600, 1200}) {
    SCOPED_TRACE(dpi);
    const auto pages = readPdfStrokes(print(drawing, options, dpi));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].pageSize.width(), 210, 0.5); // A4 portrait unless chosen otherwise
    EXPECT_NEAR(pages[0].pageSize.height(), 297, 0.5);
    for (bool alongX : {true, false}) {
      const auto lines = planAlong(pages[0], alongX);
      ASSERT_FALSE(lines.empty());
      EXPECT_NEAR(QLineF(lines[0].from, lines[0].to).length(), 100.0, 0.2);
    }
  }
}

// 10,000 cm at 1:100 is 1000 mm: six A4 sheets in a row, each with its part of the line.
TEST_F(Sheets, TiledSheetsPutBackTogetherGiveTheWholeLine) {
  Drawing drawing;
  drawing.Lines1F = {seg(0, 0, 10000, 0)};
  PrintOptions options;
  options.scale = {ScaleChoice::Fixed, 100};
  options.unit = DrawingUnit::Centimetre;
  const auto pages = readPdfStrokes(print(drawing, options));
  ASSERT_EQ(pages.size(), 6u);
  // Each sheet shows its content area (the clip) of the drawing plane, moved by one step of
  // the content's width less the overlap from its neighbour.
  double start = 0, end = 0, step = 0;
  for (std::size_t c = 0; c < pages.size(); ++c) {
    SCOPED_TRACE(c);
    const auto lines = planAlong(pages[c], true);
    ASSERT_EQ(lines.size(), 1u);
    const PdfSegment& line = lines[0];
    EXPECT_NEAR(line.clip.width(), 190, 0.1); // A4 less 10 mm margins
    EXPECT_NEAR(line.clip.left(), 10, 0.1);
    if (c == 0)
      step = line.clip.width() - 10;
    const double shift = static_cast<double>(c) * step;
    const double from = std::min(line.from.x(), line.to.x()), to = std::max(line.from.x(), line.to.x());
    // The whole line in the plane's coordinates is the same on every sheet.
    if (c == 0) {
      start = from;
      end = to;
    }
    EXPECT_NEAR(from + shift, start, 0.2);
    EXPECT_NEAR(to + shift, end, 0.2);
    // The first and last sheets show the line's ends.
    if (c == 0) {
      EXPECT_NEAR(std::max(from, line.clip.left()), start, 0.2);
    }
    if (c + 1 == pages.size()) {
      EXPECT_NEAR(std::min(to, line.clip.right()) + shift, end, 0.2);
    }
  }
  EXPECT_NEAR(end - start, 1000.0, 0.2);
  // Neighbours overlap by 10 mm of the plane: sheet c shows [c*step, c*step + 190].
  const auto shown = [&](std::size_t c) {
    const PdfSegment l = planAlong(pages[c], true)[0];
    return std::pair(l.clip.left() + c * step, l.clip.right() + c * step);
  };
  for (std::size_t c = 1; c < pages.size(); ++c)
    EXPECT_NEAR(shown(c - 1).second - shown(c).first, 10, 0.01);
  EXPECT_LE(shown(0).first, start);
  EXPECT_GE(shown(pages.size() - 1).second, end);
}

Drawing load(const char* file) {
  Drawing drawing;
  const LoadResult result = drawing.load(file);
  EXPECT_TRUE(result.error.empty() && result.refusal.empty()) << file;
  return drawing;
}

// Fit to page: every stroke inside the printable area less 10 mm, the plan centred, and at
// the next larger scale it would not fit.
TEST_F(Sheets, FitToPageStaysInsideTheMargins) {
  Drawing negative; // in every quadrant, floor 2 left and above floor 1
  negative.Lines1F = {seg(-4000, -2500, 3000, -2500), seg(-4000, -2500, -4000, 1800)};
  negative.Rects1F = {box(-1000, -1000, 2500, 1800, 0x0000FF)};
  negative.Lines2F = {seg(-6000, -9000, -1000, -9000)};
  struct PaperCase {
    Paper size;
    SheetOrientation orientation;
    double width, height; // mm
  } papers[] = {{Paper::A4, SheetOrientation::Portrait, 210, 297},
                {Paper::A3, SheetOrientation::Landscape, 420, 297}};
  struct DrawingCase {
    const char* name;
    Drawing drawing;
  } drawings[] = {{"house.mzd", load(MADORIN_EXAMPLES "/house.mzd")},
                  {"house-short.mzd", load(MADORIN_EXAMPLES "/house-short.mzd")},
                  {"house-comma.mzd", load(MADORIN_EXAMPLES "/house-comma.mzd")},
                  {"negative", negative}};
  for (const PaperCase& p : papers) {
    for (const DrawingCase& d : drawings) {
      SCOPED_TRACE(testing::Message() << d.name << " on " << paperName(p.size));
      PrintOptions options;
      options.scale = {ScaleChoice::Fit, 100};
      options.paper = p.size;
      options.orientation = p.orientation;
      const auto pages = readPdfStrokes(print(d.drawing, options));
      ASSERT_EQ(pages.size(), 1u);
      EXPECT_NEAR(pages[0].pageSize.width(), p.width, 0.5);
      EXPECT_NEAR(pages[0].pageSize.height(), p.height, 0.5);
      double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
      for (const PdfSegment& s : pages[0].segments)
        for (QPointF e : {s.from, s.to}) {
          left = std::min(left, e.x());
          top = std::min(top, e.y());
          right = std::max(right, e.x());
          bottom = std::max(bottom, e.y());
        }
      ASSERT_LT(left, right);
      // Coordinates inside; the pen reaches past them into the margin by half its width.
      const double pen = 1e-3;
      EXPECT_GE(left - pen, 10 - 1e-6);
      EXPECT_GE(top - pen, 10 - 1e-6);
      EXPECT_LE(right + pen, p.width - 10 + 1e-6);
      EXPECT_LE(bottom + pen, p.height - 10 + 1e-6);
      // Centred, and filling the content area along one side up to the last whole scale.
      EXPECT_NEAR(left - 10, p.width - 10 - right, 0.2);
      EXPECT_NEAR(top - 10, p.height - 10 - bottom, 0.2);
      ViewState view;
      Printer scratch;
      scratch.setPdfFile(local(dir.filePath("unused.pdf")));
      const SheetPlan plan = planSheets(scratch.qtPrinter(), SheetArea::WholeSheet, d.drawing,
                                        view, options, "x");
      const double n = static_cast<double>(plan.layout.denominator);
      EXPECT_GT(std::max((right - left) / (p.width - 20), (bottom - top) / (p.height - 20)) * n / (n - 1),
                1 - 0.002);
    }
  }
}

// Fit to page turns the sheet when that gives the larger scale, unless told otherwise.
TEST_F(Sheets, FitChoosesTheOrientationOfTheLargerScale) {
  Drawing wide;
  wide.Lines1F = {seg(0, 0, 4000, 0), seg(0, 0, 0, 1000)};
  PrintOptions options;
  options.scale = {ScaleChoice::Fit, 100};
  Printer printer;
  printer.setPdfFile(local(dir.filePath("unused.pdf")));
  const SheetPlan automatic =
      planSheets(printer.qtPrinter(), SheetArea::WholeSheet, wide, {}, options, "x");
  EXPECT_EQ(printer.qtPrinter().pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(automatic.layout.denominator, 145); // 40 m on 277 mm
  options.orientation = SheetOrientation::Portrait;
  const SheetPlan upright =
      planSheets(printer.qtPrinter(), SheetArea::WholeSheet, wide, {}, options, "x");
  EXPECT_EQ(printer.qtPrinter().pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_EQ(upright.layout.denominator, 211); // 40 m on 190 mm
}

// "Print to File (PDF)" in the dialog leaves the printer with margins of its own; the page as
// on screen still starts at the paper's corner, as --print puts it.
TEST_F(Sheets, DialogsPdfIsThePageOfPrintMode) {
  const Drawing drawing = load(MADORIN_EXAMPLES "/house.mzd");
  const QString modePdf = dir.filePath("mode.pdf");
  const QString dialogPdf = dir.filePath("dialog.pdf");
  {
    Printer printer;
    printer.setPdfFile(local(modePdf));
    printPlan(printer, drawing, printPlacement(ViewState{}));
  }
  {
    Printer printer; // as the dialog leaves it: a PDF file, A4, margins of 12.7 mm
    QPrinter& qt = printer.qtPrinter();
    qt.setOutputFormat(QPrinter::PdfFormat);
    qt.setOutputFileName(dialogPdf);
    qt.setPageSize(QPageSize(QPageSize::A4));
    qt.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    printPlan(printer, drawing, printPlacement(ViewState{}));
  }
  EXPECT_TRUE(rasterisePdf(modePdf) == rasterisePdf(dialogPdf));
}

// The plan style on scaled sheets: floor 3, the sub-lines and every layout land where the
// arrangement puts them, at the real scale, and fit to page holds all of them.
TEST_F(Sheets, StyledFloorsPrintWhereTheLayoutPutsThemAtTheRealScale) {
  Drawing drawing; // each floor 10 x 4 m (unit mm), told apart by its colour
  drawing.Lines1F = {seg(0, 0, 10000, 0), seg(0, 0, 0, 4000)};
  drawing.Lines2F = drawing.Lines1F;
  drawing.Lines3F = drawing.Lines1F;
  drawing.SubLines1F = {seg(0, 1000, 3000, 1000)};
  const QColor colours[] = {QColor(0x00, 0x80, 0x80), QColor(0xD2, 0x69, 0x1E),
                            QColor(0x8A, 0x2B, 0xE2)};
  const QColor grey(0x80, 0x80, 0x80);
  ViewState shifted;
  shifted.zoom = 0.5;
  shifted.shiftX = 100; // 200 units, 1 mm at 1:200
  shifted.shiftY = -40;
  struct Case {
    const char* name;
    FloorLayout layout;
    ViewState view;
    QPointF floor2, floor3; // mm from floor 1 at 1:200: stacked and side apart by a 1/20 gap
  } cases[] = {
      {"as set", FloorLayout::AsSet, shifted, {1, -0.4}, {2, -0.8}},
      {"stacked", FloorLayout::Stacked, shifted, {0, 21}, {0, 42}},
      {"side by side", FloorLayout::SideBySide, shifted, {52.5, 0}, {105, 0}},
      {"overlaid", FloorLayout::Overlaid, shifted, {0, 0}, {0, 0}},
  };
  // Where the long horizontal line of that colour starts on the page.
  const auto startOf = [](const PdfPageStrokes& page, const QColor& colour) {
    std::optional<QPointF> start;
    double length = 0;
    for (const PdfSegment& s : page.segments)
      if (s.Color.rgb() == colour.rgb() && std::abs(s.from.y() - s.to.y()) < 1e-6 &&
          QLineF(s.from, s.to).length() > length) {
        length = QLineF(s.from, s.to).length();
        start = QPointF(std::min(s.from.x(), s.to.x()), s.from.y());
      }
    return std::pair(start, length);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlanStyle style;
    ASSERT_TRUE(setFloorsFromList(style, "1,2,3,sub"));
    style.layout = c.layout;
    style.floorColours = true;
    style.labels = true;
    PrintOptions options;
    options.scale = {ScaleChoice::Fixed, 200};
    options.unit = DrawingUnit::Millimetre;
    const auto pages = readPdfStrokes(print(drawing, options, 600, c.view, &style));
    ASSERT_EQ(pages.size(), 1u);
    const auto [one, oneLength] = startOf(pages[0], colours[0]);
    ASSERT_TRUE(one);
    EXPECT_NEAR(oneLength, 50, 0.2);
    const QPointF expected[] = {c.floor2, c.floor3};
    for (int f = 1; f < 3; ++f) {
      SCOPED_TRACE(f + 1);
      const auto [start, length] = startOf(pages[0], colours[f]);
      ASSERT_TRUE(start);
      EXPECT_NEAR(length, 50, 0.2);
      EXPECT_NEAR(start->x() - one->x(), expected[f - 1].x(), 0.1);
      EXPECT_NEAR(start->y() - one->y(), expected[f - 1].y(), 0.1);
    }
    const auto [sub, subLength] = startOf(pages[0], grey);
    ASSERT_TRUE(sub); // with floor 1, 5 mm below its line
    EXPECT_NEAR(subLength, 15, 0.2);
    EXPECT_NEAR(sub->x() - one->x(), 0, 0.1);
    EXPECT_NEAR(sub->y() - one->y(), 5, 0.1);

    // Fit to page takes in every floor as laid out.
    options.scale = {ScaleChoice::Fit, 100};
    options.orientation = SheetOrientation::Portrait;
    const auto fitted = readPdfStrokes(print(drawing, options, 600, c.view, &style));
    ASSERT_EQ(fitted.size(), 1u);
    int coloured = 0;
    for (const PdfSegment& s : fitted[0].segments) {
      if (std::none_of(std::begin(colours), std::end(colours),
                       [&](const QColor& q) { return q.rgb() == s.Color.rgb(); }) &&
          s.Color.rgb() != grey.rgb())
        continue; // the labels
      ++coloured;
      for (QPointF e : {s.from, s.to}) {
        EXPECT_GE(e.x(), 10 - 0.05);
        EXPECT_LE(e.x(), 200 + 0.05);
        EXPECT_GE(e.y(), 10 - 0.05);
        EXPECT_LE(e.y(), 287 + 0.05);
      }
    }
    EXPECT_GE(coloured, 7);
  }
}

// The page's print lays its sheets out in the core alone: the same sheets as a PDF file of
// the desktop, for every paper, orientation and scale.
TEST_F(Sheets, ThePagesLayoutIsTheDesktopsPdfLayout) {
  Drawing drawing;
  drawing.Lines1F = {seg(-2000, 0, 9000, 0), seg(0, -500, 0, 3000)};
  drawing.Lines3F = {seg(0, 0, 4000, 2000)};
  PlanStyle style;
  ASSERT_TRUE(setFloorsFromList(style, "1,3"));
  style.layout = FloorLayout::Stacked;
  const PlanArrangement arrangement = arrangePlan(drawing, style);
  ViewState view;
  view.shiftY = 40;
  for (const PrintScale scale : {PrintScale{ScaleChoice::Fit, 100}, PrintScale{ScaleChoice::Fixed, 20},
                                 PrintScale{ScaleChoice::Fixed, 100}})
    for (const Paper size : {Paper::A4, Paper::A3, Paper::Letter})
      for (const SheetOrientation turn : {SheetOrientation::Automatic, SheetOrientation::Portrait,
                                          SheetOrientation::Landscape})
        for (const bool titleBlock : {false, true}) {
          SCOPED_TRACE(testing::Message() << scale.denominator << " " << int(scale.choice) << " "
                                          << paperName(size) << " " << int(turn) << " " << titleBlock);
          PrintOptions options;
          options.scale = scale;
          options.paper = size;
          options.orientation = turn;
          options.titleBlock = titleBlock;
          Printer printer;
          printer.setPdfFile(local(dir.filePath("unused.pdf")));
          const SheetPlan desktop = planSheets(printer.qtPrinter(), SheetArea::WholeSheet, drawing,
                                               view, options, "x", arrangement);
          const PaperSheets page = layoutOnPaper(
              placedExtent(arrangement, arrangedFloorPlacement(arrangement, view)), options);
          EXPECT_EQ(page.landscape,
                    printer.qtPrinter().pageLayout().orientation() == QPageLayout::Landscape);
          EXPECT_NEAR(page.sheet.width, desktop.printable.width, 0.01);
          EXPECT_NEAR(page.sheet.height, desktop.printable.height, 0.01);
          EXPECT_EQ(page.layout.denominator, desktop.layout.denominator);
          EXPECT_EQ(page.layout.columns, desktop.layout.columns);
          EXPECT_EQ(page.layout.rows, desktop.layout.rows);
          EXPECT_NEAR(page.layout.firstX, desktop.layout.firstX, 1e-6);
          EXPECT_NEAR(page.layout.firstY, desktop.layout.firstY, 1e-6);
          EXPECT_NEAR(page.layout.content.width, desktop.layout.content.width, 0.01);
          EXPECT_NEAR(page.layout.content.height, desktop.layout.content.height, 0.01);
        }
}

// The ink across a straight stroke of a PDF page, in millimetres: the page rasterised at 2400
// dpi (a pixel is 0.0106 mm) around Centre (mm from the corner), the dark run counted across
// the stroke through the middle of the picture.
double inkAcross(const QString& pdf, QPointF centre, bool alongX) {
  constexpr int dpi = 2400;
  constexpr double pixelsPerMm = dpi / 25.4;
  const int half = static_cast<int>(2 * pixelsPerMm); // 2 mm each side
  const int x = static_cast<int>(centre.x() * pixelsPerMm) - half;
  const int y = static_cast<int>(centre.y() * pixelsPerMm) - half;
  QTemporaryDir dir;
  const std::string out = QFile::encodeName(dir.filePath("strip")).toStdString();
  const auto run = madorin::test::runProgram(
      "pdftoppm", {"-r", std::to_string(dpi), "-gray", "-aa", "no", "-aaVector", "no", "-singlefile",
                   "-x", std::to_string(x), "-y", std::to_string(y), "-W", std::to_string(2 * half),
                   "-H", std::to_string(2 * half), QFile::encodeName(pdf).toStdString(), out});
  EXPECT_EQ(run.status, 0) << run.err;
  const QImage image = QImage(dir.filePath("strip.pgm")).convertToFormat(QImage::Format_Grayscale8);
  if (image.isNull())
    return -1;
  int inked = 0;
  for (int i = 0; i < 2 * half; ++i) {
    const int px = alongX ? half : i, py = alongX ? i : half;
    inked += qGray(image.pixel(px, py)) < 200; // paper is 255, the floors' colours darker
  }
  return inked / pixelsPerMm;
}

// UTF-8 to the code page the files hold their titles in.
std::string toCp932(const std::string& text) {
  iconv_t convert = iconv_open("CP932", "UTF-8");
  if (reinterpret_cast<std::intptr_t>(convert) == -1) {
    ADD_FAILURE() << "iconv knows no CP932";
    return {};
  }
  std::string in = text, out(text.size() * 2 + 4, '\0');
  char* from = in.data();
  char* to = out.data();
  std::size_t left = in.size(), room = out.size();
  EXPECT_NE(iconv(convert, &from, &left, &to, &room), static_cast<std::size_t>(-1));
  iconv_close(convert);
  out.resize(out.size() - room);
  return out;
}

// Pens are millimetres of paper at every printer resolution: floor lines 0.25, 0.35 or 0.5
// mm, sub-lines and rectangles in proportion (0.18 mm beside 0.35), all black.
TEST_F(Sheets, PensAreMillimetresWhateverTheResolution) {
  Drawing drawing; // unit mm at 1:100: the floor line 100 mm along, a sub-line and a box below
  drawing.Lines1F = {seg(0, 0, 10000, 0)};
  drawing.SubLines1F = {seg(0, 3000, 10000, 3000)};
  drawing.Rects1F = {box(2000, 6000, 8000, 9000, 0x0000FF)};
  PlanStyle style;
  ASSERT_TRUE(setFloorsFromList(style, "1,sub"));
  struct Case {
    PenWeight weight;
    double floorLine, fineLine; // mm
  } cases[] = {{PenWeight::Thin, 0.25, 0.129}, {PenWeight::Normal, 0.35, 0.18},
               {PenWeight::Bold, 0.5, 0.257}};
  for (int dpi : {300, 1200})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << dpi << " dpi, " << penWeightName(c.weight));
      PrintOptions options;
      options.scale = {ScaleChoice::Fixed, 100};
      options.unit = DrawingUnit::Millimetre;
      options.pen = c.weight;
      const QString pdf = print(drawing, options, dpi, {}, &style);
      const auto pages = readPdfStrokes(pdf);
      ASSERT_EQ(pages.size(), 1u);
      std::optional<QPointF> floorLine, subLine, rectTop;
      for (const PdfSegment& s : pages[0].segments) {
        EXPECT_TRUE(isBlack(s.Color)) << s.Color.name().toStdString();
        if (std::abs(s.from.y() - s.to.y()) > 1e-6)
          continue;
        const QPointF middle = (s.from + s.to) / 2;
        const double length = std::abs(s.to.x() - s.from.x());
        if (std::abs(length - 100) < 0.2)
          (floorLine ? subLine : floorLine) = middle; // the floor line is drawn first
        else if (std::abs(length - 60) < 0.2 && !rectTop)
          rectTop = middle;
      }
      ASSERT_TRUE(floorLine && subLine && rectTop);
      EXPECT_NEAR(subLine->y() - floorLine->y(), 30, 0.05);
      // 1 pixel of the 2400-dpi raster either way.
      EXPECT_NEAR(inkAcross(pdf, *floorLine, true), c.floorLine, 0.015);
      EXPECT_NEAR(inkAcross(pdf, *subLine, true), c.fineLine, 0.015);
      EXPECT_NEAR(inkAcross(pdf, *rectTop, true), c.fineLine, 0.015);
    }
}

// Colour by floor keeps the screen's colours on the sheet, at the same pens.
TEST_F(Sheets, ColourByFloorGivesTheFloorsColours) {
  Drawing drawing;
  drawing.Lines1F = {seg(0, 0, 10000, 0)};
  drawing.Lines2F = {seg(0, 2000, 10000, 2000)};
  drawing.Rects1F = {box(2000, 6000, 8000, 9000, 0x0000FF)};
  PlanStyle style;
  style.floorColours = true;
  style.layout = FloorLayout::Overlaid;
  PrintOptions options;
  options.scale = {ScaleChoice::Fixed, 100};
  options.unit = DrawingUnit::Millimetre;
  const QString pdf = print(drawing, options, 600, {}, &style);
  const auto pages = readPdfStrokes(pdf);
  ASSERT_EQ(pages.size(), 1u);
  std::set<QRgb> colours;
  std::optional<QPointF> floor2;
  for (const PdfSegment& s : pages[0].segments) {
    colours.insert(s.Color.rgb());
    if (s.Color.rgb() == QColor(0xD2, 0x69, 0x1E).rgb())
      floor2 = (s.from + s.to) / 2;
  }
  EXPECT_TRUE(colours.count(QColor(0x00, 0x80, 0x80).rgb())); // floor 1, teal
  EXPECT_TRUE(colours.count(QColor(0xFF, 0x00, 0x00).rgb())); // the rectangle's own red
  ASSERT_TRUE(floor2);
  EXPECT_NEAR(inkAcross(pdf, *floor2, true), 0.35, 0.015);
}

// Every title whole in the title block (wrapped, in smaller type where it must), with the file
// name, the scale, the unit, the date and the sheet number, and no word outside the frame.
TEST_F(Sheets, TheTitleBlockHoldsEveryTitleWhole) {
  const std::string titles[6] = {
      "木造2階建て住宅 新築工事 実施設計図 平面図 1階・2階 縮尺 1/100 設計 みどり工務店 一級建築士事務所",
      "Plan of a two-storey timber house, floors 1 and 2, drawn for the building permit",
      "縮尺 1/100",
      "Supercalifragilisticexpialidocious-Wood-Frame-Residence-Project-Number-2024-0412-A",
      "2024年4月12日 第3版（構造の打合せを反映、階段の位置を変更）",
      "sample drawing, sixth title",
  };
  Drawing drawing;
  drawing.Lines1F = {seg(0, 0, 1000, 0), seg(0, 0, 0, 500)};
  for (int i = 0; i < 6; ++i)
    drawing.Titles[i] = toCp932(titles[i]);
  struct Case {
    Paper paper;
    SheetOrientation orientation;
  } cases[] = {{Paper::A4, SheetOrientation::Portrait}, {Paper::B5, SheetOrientation::Portrait},
               {Paper::A3, SheetOrientation::Landscape}};
  for (const Case& c : cases) {
    SCOPED_TRACE(paperName(c.paper));
    PrintOptions options;
    options.scale = {ScaleChoice::Fixed, 100};
    options.paper = c.paper;
    options.orientation = c.orientation;
    options.titleBlock = true;
    const QString pdf = print(drawing, options);
    // Each word with its box, in points; the words in their order make the text.
    const auto boxes = madorin::test::runProgram(
        "pdftotext", {"-bbox", QFile::encodeName(pdf).toStdString(), "-"});
    ASSERT_EQ(boxes.status, 0) << boxes.err;
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QString said; // without white space or ligatures, as wrapped lines come back
    const auto squeezed = [](const QString& t) {
      return t.normalized(QString::NormalizationForm_KC).remove(QRegularExpression("\\s"));
    };
    // Every word inside the frame (130 x 24 mm at the content area's bottom-right corner) but
    // the scale bar's "0" and "1 m" left of it.
    const PaperSize portrait = paperSize(c.paper);
    const bool landscape = c.orientation == SheetOrientation::Landscape;
    const double width = landscape ? portrait.height : portrait.width;
    const double height = landscape ? portrait.width : portrait.height;
    const QRectF frame(width - 10 - 130, height - 10 - 24, 130, 24);
    int words = 0;
    for (auto m = word.globalMatch(QString::fromStdString(boxes.out)); m.hasNext(); ++words) {
      const auto w = m.next();
      const QString text = w.captured(5).replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">");
      const double mm = 25.4 / 72;
      const QRectF box(QPointF(w.captured(1).toDouble() * mm, w.captured(2).toDouble() * mm),
                       QPointF(w.captured(3).toDouble() * mm, w.captured(4).toDouble() * mm));
      if (box.right() < frame.left() && (text == "0" || text == "1" || text == "m"))
        continue;
      said += squeezed(text);
      EXPECT_TRUE(frame.adjusted(-0.2, -0.2, 0.2, 0.2).contains(box)) << w.captured(0).toStdString();
    }
    for (const std::string& title : titles)
      EXPECT_TRUE(said.contains(squeezed(QString::fromStdString(title))))
          << title << "\n" << said.toStdString();
    for (const char* expected : {"plan.mzd", "Scale1:100", "1unit=1cm", "Sheet1/1"})
      EXPECT_TRUE(said.contains(QString::fromUtf8(expected))) << expected << "\n" << said.toStdString();
    EXPECT_TRUE(said.contains(QRegularExpression("20\\d\\d-\\d\\d-\\d\\d"))) << said.toStdString();
    EXPECT_GT(words, 20);
  }
}

// B4 and B5 are JIS's sizes, in the PDF as on the printer.
TEST_F(Sheets, JisPapers) {
  Drawing drawing;
  drawing.Lines1F = {seg(0, 0, 1000, 0)};
  struct Case {
    Paper paper;
    double width, height;
  } cases[] = {{Paper::B4, 257, 364}, {Paper::B5, 182, 257}};
  for (const Case& c : cases) {
    SCOPED_TRACE(paperName(c.paper));
    PrintOptions options;
    options.scale = {ScaleChoice::Fit, 100};
    options.paper = c.paper;
    options.orientation = SheetOrientation::Portrait;
    const auto pages = readPdfStrokes(print(drawing, options));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].pageSize.width(), c.width, 0.5);
    EXPECT_NEAR(pages[0].pageSize.height(), c.height, 0.5);
    EXPECT_EQ(pageSizeOf(c.paper).size(QPageSize::Millimeter), QSizeF(c.width, c.height));
  }
}

// The printer's page for the page as on screen is what the rule of the cut is given: a PDF
// file's whole sheet at 600 dpi.
TEST_F(Sheets, ThePrintersPageInPixels) {
  Printer printer;
  printer.setPdfFile(local(dir.filePath("unused.pdf")));
  const QSize a4 = printer.pagePixels();
  EXPECT_NEAR(a4.width(), pagePixels(210, 600), 2);
  EXPECT_NEAR(a4.height(), pagePixels(297, 600), 2);
  printer.qtPrinter().setPageSize(pageSizeOf(Paper::B4));
  EXPECT_NEAR(printer.pagePixels().width(), pagePixels(257, 600), 12); // Qt's whole points
}

} // namespace
