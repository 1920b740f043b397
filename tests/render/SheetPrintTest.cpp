// Sheets at a real scale, read back from the PDF's own coordinates: a line of L drawing units
// is L x unit / N millimetres long whatever the printer's resolution, tiled sheets put back
// together by their overlaps give the whole line, and fit to page stays inside the margins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include <QFile>
#include <QPageLayout>
#include <QTemporaryDir>

#include "Drawing.h"
#include "PdfPage.h"
#include "PlanArrangement.h"
#include "PlanPrint.h"
#include "Printer.h"
#include "SheetPrint.h"
#include "TestDrawing.h"

namespace {

using namespace madorin;

std::string Local(const QString& Name) { return QFile::encodeName(Name).toStdString(); }

bool IsTeal(const QColor& Color) { return Color.rgb() == QColor(0, 128, 128).rgb(); }

struct TSheets : testing::Test {
  QTemporaryDir Dir;
  int Printed = 0;

  // The drawing printed to a PDF file at Dpi with Options; the PDF's name.
  QString Print(const TDrawing& Drawing, const PrintOptions& Options, int Dpi = 600,
                const TViewState& View = {}, const PlanStyle* Style = nullptr) {
    const QString Pdf = Dir.filePath(QString("sheets%1.pdf").arg(++Printed));
    TPrinter Printer;
    Printer.SetPdfFile(Local(Pdf));
    Printer.SetPdfResolution(Dpi);
    const SheetPlan Plan =
        Style ? planSheets(Printer.QtPrinter(), SheetArea::WholeSheet, Drawing, View, Options,
                           "plan.mzd", ArrangePlan(Drawing, *Style))
              : planSheets(Printer.QtPrinter(), SheetArea::WholeSheet, Drawing, View, Options,
                           "plan.mzd");
    EXPECT_FALSE(Plan.tooManySheets());
    printSheets(Printer, Drawing, Plan);
    return Pdf;
  }
};

// The teal segments of a page that run along x (or along y), longest first.
std::vector<TPdfSegment> TealAlong(const TPdfPageStrokes& Page, bool AlongX) {
  std::vector<TPdfSegment> Out;
  for (const TPdfSegment& S : Page.Segments) {
    const QPointF D = S.To - S.From;
    if (IsTeal(S.Color) && std::abs(AlongX ? D.y() : D.x()) < 1e-6)
      Out.push_back(S);
  }
  std::sort(Out.begin(), Out.end(), [](const TPdfSegment& A, const TPdfSegment& B) {
    return QLineF(A.From, A.To).length() > QLineF(B.From, B.To).length();
  });
  return Out;
}

TEST_F(TSheets, TenThousandMillimetreUnitsAt1To100Are100MmAtEveryResolution) {
  TDrawing Drawing;
  Drawing.Lines1F = {Seg(0, 0, 10000, 0), Seg(0, 0, 0, 10000)};
  PrintOptions Options;
  Options.scale = {ScaleChoice::Fixed, 100};
  Options.unit = DrawingUnit::Millimetre;
  for (int Dpi : {300, 600, 1200}) {
    SCOPED_TRACE(Dpi);
    const auto Pages = ReadPdfStrokes(Print(Drawing, Options, Dpi));
    ASSERT_EQ(Pages.size(), 1u);
    EXPECT_NEAR(Pages[0].PageSize.width(), 210, 0.5); // A4 portrait unless chosen otherwise
    EXPECT_NEAR(Pages[0].PageSize.height(), 297, 0.5);
    for (bool AlongX : {true, false}) {
      const auto Lines = TealAlong(Pages[0], AlongX);
      ASSERT_FALSE(Lines.empty());
      EXPECT_NEAR(QLineF(Lines[0].From, Lines[0].To).length(), 100.0, 0.2);
    }
  }
}

// 10,000 cm at 1:100 is 1000 mm: six A4 sheets in a row, each with its part of the line.
TEST_F(TSheets, TiledSheetsPutBackTogetherGiveTheWholeLine) {
  TDrawing Drawing;
  Drawing.Lines1F = {Seg(0, 0, 10000, 0)};
  PrintOptions Options;
  Options.scale = {ScaleChoice::Fixed, 100};
  Options.unit = DrawingUnit::Centimetre;
  const auto Pages = ReadPdfStrokes(Print(Drawing, Options));
  ASSERT_EQ(Pages.size(), 6u);
  // Each sheet shows its content area (the clip) of the drawing plane, moved by one step of
  // the content's width less the overlap from its neighbour.
  double Start = 0, End = 0, Step = 0;
  for (std::size_t C = 0; C < Pages.size(); ++C) {
    SCOPED_TRACE(C);
    const auto Lines = TealAlong(Pages[C], true);
    ASSERT_EQ(Lines.size(), 1u);
    const TPdfSegment& Line = Lines[0];
    EXPECT_NEAR(Line.Clip.width(), 190, 0.1); // A4 less 10 mm margins
    EXPECT_NEAR(Line.Clip.left(), 10, 0.1);
    if (C == 0)
      Step = Line.Clip.width() - 10;
    const double Shift = static_cast<double>(C) * Step;
    const double From = std::min(Line.From.x(), Line.To.x()), To = std::max(Line.From.x(), Line.To.x());
    // The whole line in the plane's coordinates is the same on every sheet.
    if (C == 0) {
      Start = From;
      End = To;
    }
    EXPECT_NEAR(From + Shift, Start, 0.2);
    EXPECT_NEAR(To + Shift, End, 0.2);
    // The first and last sheets show the line's ends.
    if (C == 0) {
      EXPECT_NEAR(std::max(From, Line.Clip.left()), Start, 0.2);
    }
    if (C + 1 == Pages.size()) {
      EXPECT_NEAR(std::min(To, Line.Clip.right()) + Shift, End, 0.2);
    }
  }
  EXPECT_NEAR(End - Start, 1000.0, 0.2);
  // Neighbours overlap by 10 mm of the plane: sheet c shows [c*step, c*step + 190].
  const auto Shown = [&](std::size_t C) {
    const TPdfSegment L = TealAlong(Pages[C], true)[0];
    return std::pair(L.Clip.left() + C * Step, L.Clip.right() + C * Step);
  };
  for (std::size_t C = 1; C < Pages.size(); ++C)
    EXPECT_NEAR(Shown(C - 1).second - Shown(C).first, 10, 0.01);
  EXPECT_LE(Shown(0).first, Start);
  EXPECT_GE(Shown(Pages.size() - 1).second, End);
}

TDrawing Load(const char* File) {
  TDrawing Drawing;
  const TLoadResult Result = Drawing.Load(File);
  EXPECT_TRUE(Result.Error.empty() && Result.Refusal.empty()) << File;
  return Drawing;
}

// Fit to page: every stroke inside the printable area less 10 mm, the plan centred, and at
// the next larger scale it would not fit.
TEST_F(TSheets, FitToPageStaysInsideTheMargins) {
  TDrawing Negative; // in every quadrant, floor 2 left and above floor 1
  Negative.Lines1F = {Seg(-4000, -2500, 3000, -2500), Seg(-4000, -2500, -4000, 1800)};
  Negative.Rects1F = {Box(-1000, -1000, 2500, 1800, 0x0000FF)};
  Negative.Lines2F = {Seg(-6000, -9000, -1000, -9000)};
  struct TPaper {
    Paper Size;
    SheetOrientation Orientation;
    double Width, Height; // mm
  } Papers[] = {{Paper::A4, SheetOrientation::Portrait, 210, 297},
                {Paper::A3, SheetOrientation::Landscape, 420, 297}};
  struct TDrawingCase {
    const char* Name;
    TDrawing Drawing;
  } Drawings[] = {{"house.mzd", Load(MADORIN_EXAMPLES "/house.mzd")},
                  {"house-short.mzd", Load(MADORIN_EXAMPLES "/house-short.mzd")},
                  {"house-comma.mzd", Load(MADORIN_EXAMPLES "/house-comma.mzd")},
                  {"negative", Negative}};
  for (const TPaper& P : Papers) {
    for (const TDrawingCase& D : Drawings) {
      SCOPED_TRACE(testing::Message() << D.Name << " on " << paperName(P.Size));
      PrintOptions Options;
      Options.scale = {ScaleChoice::Fit, 100};
      Options.paper = P.Size;
      Options.orientation = P.Orientation;
      const auto Pages = ReadPdfStrokes(Print(D.Drawing, Options));
      ASSERT_EQ(Pages.size(), 1u);
      EXPECT_NEAR(Pages[0].PageSize.width(), P.Width, 0.5);
      EXPECT_NEAR(Pages[0].PageSize.height(), P.Height, 0.5);
      double Left = 1e9, Top = 1e9, Right = -1e9, Bottom = -1e9;
      for (const TPdfSegment& S : Pages[0].Segments)
        for (QPointF E : {S.From, S.To}) {
          Left = std::min(Left, E.x());
          Top = std::min(Top, E.y());
          Right = std::max(Right, E.x());
          Bottom = std::max(Bottom, E.y());
        }
      ASSERT_LT(Left, Right);
      // Half the 2-pixel pen (at 600 dpi) may reach past the coordinates.
      const double Pen = 25.4 / 600;
      EXPECT_GE(Left - Pen, 10 - 1e-6);
      EXPECT_GE(Top - Pen, 10 - 1e-6);
      EXPECT_LE(Right + Pen, P.Width - 10 + 1e-6);
      EXPECT_LE(Bottom + Pen, P.Height - 10 + 1e-6);
      // Centred, and filling the content area along one side up to the last whole scale.
      EXPECT_NEAR(Left - 10, P.Width - 10 - Right, 0.2);
      EXPECT_NEAR(Top - 10, P.Height - 10 - Bottom, 0.2);
      TViewState View;
      TPrinter Scratch;
      Scratch.SetPdfFile(Local(Dir.filePath("unused.pdf")));
      const SheetPlan Plan = planSheets(Scratch.QtPrinter(), SheetArea::WholeSheet, D.Drawing,
                                        View, Options, "x");
      const double N = static_cast<double>(Plan.layout.denominator);
      EXPECT_GT(std::max((Right - Left) / (P.Width - 20), (Bottom - Top) / (P.Height - 20)) * N / (N - 1),
                1 - 0.002);
    }
  }
}

// Fit to page turns the sheet when that gives the larger scale, unless told otherwise.
TEST_F(TSheets, FitChoosesTheOrientationOfTheLargerScale) {
  TDrawing Wide;
  Wide.Lines1F = {Seg(0, 0, 4000, 0), Seg(0, 0, 0, 1000)};
  PrintOptions Options;
  Options.scale = {ScaleChoice::Fit, 100};
  TPrinter Printer;
  Printer.SetPdfFile(Local(Dir.filePath("unused.pdf")));
  const SheetPlan Auto =
      planSheets(Printer.QtPrinter(), SheetArea::WholeSheet, Wide, {}, Options, "x");
  EXPECT_EQ(Printer.QtPrinter().pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(Auto.layout.denominator, 145); // 40 m on 277 mm
  Options.orientation = SheetOrientation::Portrait;
  const SheetPlan Upright =
      planSheets(Printer.QtPrinter(), SheetArea::WholeSheet, Wide, {}, Options, "x");
  EXPECT_EQ(Printer.QtPrinter().pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_EQ(Upright.layout.denominator, 211); // 40 m on 190 mm
}

// "Print to File (PDF)" in the dialog leaves the printer with margins of its own; the page as
// on screen still starts at the paper's corner, as --print puts it.
TEST_F(TSheets, DialogsPdfIsThePageOfPrintMode) {
  const TDrawing Drawing = Load(MADORIN_EXAMPLES "/house.mzd");
  const QString ModePdf = Dir.filePath("mode.pdf");
  const QString DialogPdf = Dir.filePath("dialog.pdf");
  {
    TPrinter Printer;
    Printer.SetPdfFile(Local(ModePdf));
    PrintPlan(Printer, Drawing, PrintPlacement(TViewState{}));
  }
  {
    TPrinter Printer; // as the dialog leaves it: a PDF file, A4, margins of 12.7 mm
    QPrinter& Qt = Printer.QtPrinter();
    Qt.setOutputFormat(QPrinter::PdfFormat);
    Qt.setOutputFileName(DialogPdf);
    Qt.setPageSize(QPageSize(QPageSize::A4));
    Qt.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
    PrintPlan(Printer, Drawing, PrintPlacement(TViewState{}));
  }
  EXPECT_TRUE(RasterisePdf(ModePdf) == RasterisePdf(DialogPdf));
}

// The plan style on scaled sheets: floor 3, the sub-lines and every layout land where the
// arrangement puts them, at the real scale, and fit to page holds all of them.
TEST_F(TSheets, StyledFloorsPrintWhereTheLayoutPutsThemAtTheRealScale) {
  TDrawing Drawing; // each floor 10 x 4 m (unit mm), told apart by its colour
  Drawing.Lines1F = {Seg(0, 0, 10000, 0), Seg(0, 0, 0, 4000)};
  Drawing.Lines2F = Drawing.Lines1F;
  Drawing.Lines3F = Drawing.Lines1F;
  Drawing.SubLines1F = {Seg(0, 1000, 3000, 1000)};
  const QColor Colours[] = {QColor(0x00, 0x80, 0x80), QColor(0xD2, 0x69, 0x1E),
                            QColor(0x8A, 0x2B, 0xE2)};
  const QColor Grey(0x80, 0x80, 0x80);
  TViewState Shifted;
  Shifted.Zoom = 0.5;
  Shifted.ShiftX = 100; // 200 units, 1 mm at 1:200
  Shifted.ShiftY = -40;
  struct TCase {
    const char* Name;
    FloorLayout Layout;
    TViewState View;
    QPointF Floor2, Floor3; // mm from floor 1 at 1:200: stacked and side apart by a 1/20 gap
  } Cases[] = {
      {"as set", FloorLayout::AsSet, Shifted, {1, -0.4}, {2, -0.8}},
      {"stacked", FloorLayout::Stacked, Shifted, {0, 21}, {0, 42}},
      {"side by side", FloorLayout::SideBySide, Shifted, {52.5, 0}, {105, 0}},
      {"overlaid", FloorLayout::Overlaid, Shifted, {0, 0}, {0, 0}},
  };
  // Where the long horizontal line of that colour starts on the page.
  const auto StartOf = [](const TPdfPageStrokes& Page, const QColor& Colour) {
    std::optional<QPointF> Start;
    double Length = 0;
    for (const TPdfSegment& S : Page.Segments)
      if (S.Color.rgb() == Colour.rgb() && std::abs(S.From.y() - S.To.y()) < 1e-6 &&
          QLineF(S.From, S.To).length() > Length) {
        Length = QLineF(S.From, S.To).length();
        Start = QPointF(std::min(S.From.x(), S.To.x()), S.From.y());
      }
    return std::pair(Start, Length);
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    PlanStyle Style;
    ASSERT_TRUE(SetFloorsFromList(Style, "1,2,3,sub"));
    Style.layout = C.Layout;
    Style.floorColours = true;
    Style.labels = true;
    PrintOptions Options;
    Options.scale = {ScaleChoice::Fixed, 200};
    Options.unit = DrawingUnit::Millimetre;
    const auto Pages = ReadPdfStrokes(Print(Drawing, Options, 600, C.View, &Style));
    ASSERT_EQ(Pages.size(), 1u);
    const auto [One, OneLength] = StartOf(Pages[0], Colours[0]);
    ASSERT_TRUE(One);
    EXPECT_NEAR(OneLength, 50, 0.2);
    const QPointF Expected[] = {C.Floor2, C.Floor3};
    for (int F = 1; F < 3; ++F) {
      SCOPED_TRACE(F + 1);
      const auto [Start, Length] = StartOf(Pages[0], Colours[F]);
      ASSERT_TRUE(Start);
      EXPECT_NEAR(Length, 50, 0.2);
      EXPECT_NEAR(Start->x() - One->x(), Expected[F - 1].x(), 0.1);
      EXPECT_NEAR(Start->y() - One->y(), Expected[F - 1].y(), 0.1);
    }
    const auto [Sub, SubLength] = StartOf(Pages[0], Grey);
    ASSERT_TRUE(Sub); // with floor 1, 5 mm below its line
    EXPECT_NEAR(SubLength, 15, 0.2);
    EXPECT_NEAR(Sub->x() - One->x(), 0, 0.1);
    EXPECT_NEAR(Sub->y() - One->y(), 5, 0.1);

    // Fit to page takes in every floor as laid out.
    Options.scale = {ScaleChoice::Fit, 100};
    Options.orientation = SheetOrientation::Portrait;
    const auto Fitted = ReadPdfStrokes(Print(Drawing, Options, 600, C.View, &Style));
    ASSERT_EQ(Fitted.size(), 1u);
    int Coloured = 0;
    for (const TPdfSegment& S : Fitted[0].Segments) {
      if (std::none_of(std::begin(Colours), std::end(Colours),
                       [&](const QColor& Q) { return Q.rgb() == S.Color.rgb(); }) &&
          S.Color.rgb() != Grey.rgb())
        continue; // the labels
      ++Coloured;
      for (QPointF E : {S.From, S.To}) {
        EXPECT_GE(E.x(), 10 - 0.05);
        EXPECT_LE(E.x(), 200 + 0.05);
        EXPECT_GE(E.y(), 10 - 0.05);
        EXPECT_LE(E.y(), 287 + 0.05);
      }
    }
    EXPECT_GE(Coloured, 7);
  }
}

// The page's print lays its sheets out in the core alone: the same sheets as a PDF file of
// the desktop, for every paper, orientation and scale.
TEST_F(TSheets, ThePagesLayoutIsTheDesktopsPdfLayout) {
  TDrawing Drawing;
  Drawing.Lines1F = {Seg(-2000, 0, 9000, 0), Seg(0, -500, 0, 3000)};
  Drawing.Lines3F = {Seg(0, 0, 4000, 2000)};
  PlanStyle Style;
  ASSERT_TRUE(SetFloorsFromList(Style, "1,3"));
  Style.layout = FloorLayout::Stacked;
  const PlanArrangement Arrangement = ArrangePlan(Drawing, Style);
  TViewState View;
  View.ShiftY = 40;
  for (const PrintScale Scale : {PrintScale{ScaleChoice::Fit, 100}, PrintScale{ScaleChoice::Fixed, 20},
                                 PrintScale{ScaleChoice::Fixed, 100}})
    for (const Paper Size : {Paper::A4, Paper::A3, Paper::Letter})
      for (const SheetOrientation Turn : {SheetOrientation::Automatic, SheetOrientation::Portrait,
                                          SheetOrientation::Landscape})
        for (const bool TitleBlock : {false, true}) {
          SCOPED_TRACE(testing::Message() << Scale.denominator << " " << int(Scale.choice) << " "
                                          << paperName(Size) << " " << int(Turn) << " " << TitleBlock);
          PrintOptions Options;
          Options.scale = Scale;
          Options.paper = Size;
          Options.orientation = Turn;
          Options.titleBlock = TitleBlock;
          TPrinter Printer;
          Printer.SetPdfFile(Local(Dir.filePath("unused.pdf")));
          const SheetPlan Desktop = planSheets(Printer.QtPrinter(), SheetArea::WholeSheet, Drawing,
                                               View, Options, "x", Arrangement);
          const PaperSheets Page = layoutOnPaper(
              placedExtent(Arrangement, arrangedFloorPlacement(Arrangement, View)), Options);
          EXPECT_EQ(Page.landscape,
                    Printer.QtPrinter().pageLayout().orientation() == QPageLayout::Landscape);
          EXPECT_NEAR(Page.sheet.width, Desktop.printable.width, 0.01);
          EXPECT_NEAR(Page.sheet.height, Desktop.printable.height, 0.01);
          EXPECT_EQ(Page.layout.denominator, Desktop.layout.denominator);
          EXPECT_EQ(Page.layout.columns, Desktop.layout.columns);
          EXPECT_EQ(Page.layout.rows, Desktop.layout.rows);
          EXPECT_NEAR(Page.layout.firstX, Desktop.layout.firstX, 1e-6);
          EXPECT_NEAR(Page.layout.firstY, Desktop.layout.firstY, 1e-6);
          EXPECT_NEAR(Page.layout.content.width, Desktop.layout.content.width, 0.01);
          EXPECT_NEAR(Page.layout.content.height, Desktop.layout.content.height, 0.01);
        }
}

} // namespace
