// Printing at a real scale from the window and from --print: the options page of the print
// dialog, the unit remembered and used by the DXF export, every sheet in the preview, the
// refusal of more than 100 sheets, and the flags with their errors.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "FindChild.h"
#include "MainWindow.h"
#include "PdfPage.h"
#include "PrintOptionsPage.h"
#include "Printer.h"
#include "RecordingDialogs.h"
#include "TestDrawing.h"

namespace {

using namespace madorin;
using TKind = TRecordingDialogs::TKind;

std::string Local(const QString& Name) { return QFile::encodeName(Name).toStdString(); }

// The recording dialogs, with the options page answered by the test.
struct TOptionsDialogs : TRecordingDialogs {
  std::function<void(PrintOptions&)> Choose; // what the user sets on the page
  bool ChoosePrintOptions(TPrinter& Printer, PrintOptions& Options) override {
    const bool Confirmed = ChoosePrinter(Printer);
    if (Confirmed && Choose)
      Choose(Options);
    return Confirmed;
  }
};

struct TScaledPrint : testing::Test {
  TOptionsDialogs Dialogs;
  QTemporaryDir Dir;
  int Chosen = 0;
  std::string Plan; // 50 m by 20 cm in cm: at 1:100 on A4 portrait, three sheets in a row

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Plan = Local(Dir.filePath("long.mzd"));
    WriteDrawing(Plan, {Seg(0, 0, 5000, 0), Seg(0, 20, 5000, 20)}, {}, {}, {});
    Dialogs.PrintAnswer = [this](TPrinter& Printer) {
      Printer.SetPdfFile(Local(Pdf(++Chosen)));
      return true;
    };
  }
  QString Pdf(int N) const { return Dir.filePath(QString("page%1.pdf").arg(N)); }
  std::vector<TKind> Kinds() const {
    std::vector<TKind> Out;
    for (const auto& Box : Dialogs.Shown)
      Out.push_back(Box.Kind);
    return Out;
  }
};

TEST_F(TScaledPrint, TheWindowPrintsAndPreviewsEverySheet) {
  MainWindow Form(Dialogs);
  Form.loadDrawing(Plan);
  Dialogs.Choose = [](PrintOptions& O) {
    O.scale = {ScaleChoice::Fixed, 100};
    O.titleBlock = true;
  };
  madorin::test::child<QAction>(Form, "printAction")->trigger();
  ASSERT_EQ(Kinds(), std::vector<TKind>{TKind::Print});
  const TPdfInfo Info = ReadPdfInfo(Pdf(1));
  EXPECT_EQ(Info.Pages, 3);
  EXPECT_EQ(Info.Title, "long.mzd");
  // 5000 cm at 1:100: 500 mm along the sheets, the parts of the line put together.
  const auto Pages = ReadPdfStrokes(Pdf(1));
  ASSERT_EQ(Pages.size(), 3u);
  EXPECT_EQ(Form.printOptions().scale.denominator, 100);

  // The preview shows the same sheets.
  QPrinter Preview(QPrinter::HighResolution);
  Preview.setOutputFormat(QPrinter::PdfFormat);
  Preview.setOutputFileName(Dir.filePath("preview.pdf"));
  Dialogs.PreviewPrinter = &Preview;
  madorin::test::child<QAction>(Form, "previewAction")->trigger();
  EXPECT_EQ(ReadPdfInfo(Dir.filePath("preview.pdf")).Pages, 3);
  const auto Previewed = ReadPdfStrokes(Dir.filePath("preview.pdf"));
  ASSERT_EQ(Previewed.size(), Pages.size());
  for (std::size_t Page = 0; Page < Pages.size(); ++Page) {
    SCOPED_TRACE(Page);
    ASSERT_EQ(Previewed[Page].Segments.size(), Pages[Page].Segments.size());
    for (std::size_t I = 0; I < Pages[Page].Segments.size(); ++I) {
      EXPECT_LT(QLineF(Previewed[Page].Segments[I].From, Pages[Page].Segments[I].From).length(), 0.01);
      EXPECT_LT(QLineF(Previewed[Page].Segments[I].To, Pages[Page].Segments[I].To).length(), 0.01);
    }
  }
}

// The window's sheets take its View menu's style: floor 3 in its colour, at the real scale,
// as in the preview.
TEST_F(TScaledPrint, TheWindowsSheetsTakeItsStyle) {
  const std::string File = Local(Dir.filePath("three.mzd"));
  TAllLists Lists;
  Lists.Lines1 = {Seg(0, 0, 500, 0)};
  Lists.Lines3 = {Seg(0, 0, 300, 0)};
  WriteDrawing(File, Lists);
  MainWindow Form(Dialogs);
  Form.loadDrawing(File);
  madorin::test::child<QAction>(Form, "floor3Action")->trigger();
  madorin::test::child<QAction>(Form, "floorColoursAction")->trigger();
  Dialogs.Choose = [](PrintOptions& O) { O.scale = {ScaleChoice::Fixed, 100}; };
  madorin::test::child<QAction>(Form, "printAction")->trigger();
  ASSERT_EQ(Kinds(), std::vector<TKind>{TKind::Print});
  const auto Pages = ReadPdfStrokes(Pdf(1));
  ASSERT_EQ(Pages.size(), 1u);
  double Floor1 = 0, Floor3 = 0;
  for (const TPdfSegment& S : Pages[0].Segments) {
    const double Length = QLineF(S.From, S.To).length();
    if (S.Color == QColor(0x00, 0x80, 0x80))
      Floor1 = std::max(Floor1, Length);
    else if (S.Color == QColor(0x8A, 0x2B, 0xE2))
      Floor3 = std::max(Floor3, Length);
  }
  EXPECT_NEAR(Floor1, 50, 0.2); // 500 cm at 1:100
  EXPECT_NEAR(Floor3, 30, 0.2);
}

TEST_F(TScaledPrint, MoreThanAHundredSheetsIsRefusedBeforePrinting) {
  MainWindow Form(Dialogs);
  Form.loadDrawing(Plan);
  Dialogs.Choose = [](PrintOptions& O) {
    O.scale = {ScaleChoice::Fixed, 1}; // 50 m at 1:1: 278 sheets by 1
    O.unit = DrawingUnit::Centimetre;
  };
  madorin::test::child<QAction>(Form, "printAction")->trigger();
  ASSERT_EQ(Kinds(), (std::vector<TKind>{TKind::Print, TKind::Message}));
  EXPECT_NE(Dialogs.Shown[1].Text.find("278"), std::string::npos) << Dialogs.Shown[1].Text;
  EXPECT_FALSE(QFile::exists(Pdf(1)));
  EXPECT_FALSE(Form.printer().Printing());
  // The preview refuses the same way and shows nothing.
  madorin::test::child<QAction>(Form, "previewAction")->trigger();
  EXPECT_EQ(Kinds().back(), TKind::Message);
}

// The unit is remembered between runs and gives the window's DXF its $INSUNITS.
TEST_F(TScaledPrint, TheUnitIsRememberedAndMarksTheDxf) {
  const QString Ini = Dir.filePath("settings.ini");
  {
    QSettings Settings(Ini, QSettings::IniFormat);
    MainWindow Form(Dialogs, &Settings);
    EXPECT_EQ(Form.printOptions().unit, DrawingUnit::Centimetre);
    Dialogs.Choose = [](PrintOptions& O) { O.unit = DrawingUnit::Millimetre; };
    Form.loadDrawing(Plan);
    madorin::test::child<QAction>(Form, "printAction")->trigger();
  }
  QSettings Settings(Ini, QSettings::IniFormat);
  MainWindow Form(Dialogs, &Settings);
  EXPECT_EQ(Form.printOptions().unit, DrawingUnit::Millimetre);
  Form.loadDrawing(Plan);
  Dialogs.SaveAnswer = [&](const QString&, const QString&) { return Dir.filePath("out.dxf"); };
  madorin::test::child<QAction>(Form, "exportAction")->trigger();
  std::ifstream In(Local(Dir.filePath("out.dxf")));
  const std::string Dxf((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  const auto At = Dxf.find("$INSUNITS");
  ASSERT_NE(At, std::string::npos);
  EXPECT_EQ(Dxf.substr(At, 22).find("\n4\n") != std::string::npos ||
                Dxf.substr(At, 22).find("\r\n4\r\n") != std::string::npos,
            true)
      << Dxf.substr(At, 22); // 4: millimetres
}

// Qt's own dialog carries the options page; what is chosen there comes back.
TEST(PrintOptionsDialog, ThePageOfOptionsIsReadBack) {
  TQtDialogs Dialogs("madorin");
  TPrinter Printer;
  Printer.SetPdfFile("/tmp/unused.pdf");
  struct TCase {
    const char* Typed;
    bool Unit;
    std::optional<PrintScale> Scale; // none: refused with a message
  } Cases[] = {
      {"1:250", true, PrintScale{ScaleChoice::Fixed, 250}},
      {"75", false, PrintScale{ScaleChoice::Fixed, 75}},
      {"1:0", false, std::nullopt},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Typed);
    PrintOptions Options;
    bool Seen = false, Refused = false;
    QTimer Poll;
    QObject::connect(&Poll, &QTimer::timeout, [&] {
      if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Refused = true;
        Box->accept();
        Poll.stop();
        return;
      }
      auto* Dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      if (!Dialog || Seen)
        return;
      Seen = true;
      auto* Page = Dialog->findChild<PrintOptionsPage*>("printOptionsPage");
      ASSERT_NE(Page, nullptr);
      EXPECT_EQ(Page->scaleBox()->currentIndex(), 0); // as on screen
      EXPECT_EQ(Page->unitBox()->currentText(), "cm");
      for (const char* Offered : {"1:20", "1:50", "1:100", "1:200", "1:500"})
        EXPECT_GE(Page->scaleBox()->findText(Offered), 0) << Offered;
      if (Case.Unit)
        Page->unitBox()->setCurrentText("mm");
      Page->scaleBox()->setEditText(Case.Typed);
      Page->titleBlockBox()->setChecked(true);
      Dialog->accept();
      if (Case.Scale)
        Poll.stop();
    });
    Poll.start(10);
    const bool Confirmed = Dialogs.ChoosePrintOptions(Printer, Options);
    Poll.stop();
    EXPECT_TRUE(Seen);
    EXPECT_EQ(Confirmed, Case.Scale.has_value());
    EXPECT_EQ(Refused, !Case.Scale.has_value());
    if (Case.Scale) {
      EXPECT_EQ(Options.scale, *Case.Scale);
      EXPECT_EQ(Options.unit, Case.Unit ? DrawingUnit::Millimetre : DrawingUnit::Centimetre);
      EXPECT_TRUE(Options.titleBlock);
    } else {
      EXPECT_EQ(Options, PrintOptions{}); // untouched
    }
  }
}

QString Binary() { return MADORIN_BINARY_DIR "/madorin"; }

// Bad values: the flag and what it takes on stderr, exit status 2, nothing written or queued
// (a queue that does not exist would be exit status 1: it is never reached).
TEST_F(TScaledPrint, PrintModeFlagsAndTheirErrors) {
  const QString Out = Dir.filePath("out.pdf");
  const QString File = QString::fromStdString(Plan);
  struct TCase {
    QStringList Args;
    int Status;
    const char* Says;
  } Cases[] = {
      {{"--scale", "1:0"},            2, "--scale: expected as-screen, fit or 1:N with N from 1 to 10000"},
      {{"--scale", "1:10001"},        2, "--scale: expected as-screen, fit or 1:N"},
      {{"--scale", "half"},           2, "--scale: expected"},
      {{"--paper", "B5"},             2, "--paper: expected A4, A3, A2, A1, Letter or Legal"},
      {{"--paper"},                   2, "--paper: expected A4, A3, A2, A1, Letter or Legal"},
      {{"--units", "inch"},           2, "--units: expected mm, cm or m"},
      {{"--landscape", "--portrait"}, 2, "--landscape and --portrait"},
      {{"--scale", "1:1"},            1, "the plan needs 278 sheets at 1:1; at most 100 are printed"},
      {{"--scale", "fit", "--legend"}, 2, "--legend: only with --scale as-screen"},
  };
  for (const TCase& Case : Cases) {
    for (bool Queue : {false, true}) {
      SCOPED_TRACE((Case.Args.join(' ') + (Queue ? " (queue)" : "")).toStdString());
      const QStringList Target = Queue ? QStringList{"--printer", "madorin-no-such-queue", File}
                                       : QStringList{Out, File};
      QProcess Madorin;
      Madorin.start(Binary(), QStringList{"--print"} + Target + Case.Args);
      ASSERT_TRUE(Madorin.waitForFinished(60000));
      const QByteArray Err = Madorin.readAllStandardError();
      if (Queue && Case.Status == 1) { // the queue is looked for before the sheets are laid out
        EXPECT_EQ(Madorin.exitCode(), 1);
        continue;
      }
      EXPECT_EQ(Madorin.exitCode(), Case.Status);
      EXPECT_TRUE(Err.contains(Case.Says)) << Err.toStdString();
      EXPECT_TRUE(QDir(Dir.path()).entryList({"*.pdf", ".madorin-print*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
  }
}

TEST_F(TScaledPrint, PrintModeTilesAndTitlesTheSheets) {
  const QString Out = Dir.filePath("out.pdf");
  QProcess Madorin;
  Madorin.start(Binary(), {"--print", Out, QString::fromStdString(Plan), "--scale", "1:100",
                           "--paper", "A3", "--landscape", "--units", "cm", "--title-block"});
  ASSERT_TRUE(Madorin.waitForFinished(60000));
  ASSERT_EQ(Madorin.exitCode(), 0) << Madorin.readAllStandardError().toStdString();
  const TPdfInfo Info = ReadPdfInfo(Out);
  EXPECT_EQ(Info.Pages, 2); // 500 mm on 400 mm of A3 landscape's content
  EXPECT_NEAR(Info.PageSize.width(), 1190.55, 1);
  EXPECT_NEAR(Info.PageSize.height(), 841.89, 1);
  QProcess Text;
  Text.start("pdftotext", {"-layout", Out, "-"});
  ASSERT_TRUE(Text.waitForFinished(60000));
  const QString Said = QString::fromUtf8(Text.readAllStandardOutput());
  for (const char* Expected : {"1/2, row 1 column 1", "2/2, row 1 column 2", "long.mzd",
                               "Scale 1:100", "1 unit = 1 cm", "Sheet 1/2", "Sheet 2/2"})
    EXPECT_TRUE(Said.contains(QString::fromUtf8(Expected))) << Expected << "\n" << Said.toStdString();
  // The scale bar's metre is 10 mm at 1:100, in the PDF's own coordinates.
  bool Bar = false;
  const auto Pages = ReadPdfStrokes(Out);
  for (const TPdfSegment& S : Pages[0].Segments)
    if (S.Color == QColor(Qt::black) && std::abs(S.From.y() - S.To.y()) < 1e-6 &&
        std::abs(std::abs(S.To.x() - S.From.x()) - 10) < 0.2)
      Bar = true;
  EXPECT_TRUE(Bar);
}

// The style's flags on scaled sheets: floor 3 stacked under floors 1 and 2 at 1:100, each
// floor's line 50 mm long, and the floors' labels on the sheet.
TEST_F(TScaledPrint, PrintModeSheetsTakeTheStyleFlags) {
  const std::string File = Local(Dir.filePath("three.mzd"));
  TAllLists Lists; // each floor 5 m by 1 m, in cm
  Lists.Lines1 = {Seg(0, 0, 500, 0), Seg(0, 0, 0, 100)};
  Lists.Lines2 = Lists.Lines1;
  Lists.Lines3 = Lists.Lines1;
  WriteDrawing(File, Lists);
  const QString Out = Dir.filePath("three.pdf");
  QProcess Madorin;
  Madorin.start(Binary(), {"--print", Out, QString::fromStdString(File), "--scale", "1:100",
                           "--floors", "1,3", "--layout", "stacked", "--floor-colours",
                           "--labels", "--no-rectangles"});
  ASSERT_TRUE(Madorin.waitForFinished(60000));
  ASSERT_EQ(Madorin.exitCode(), 0) << Madorin.readAllStandardError().toStdString();
  const auto Pages = ReadPdfStrokes(Out);
  ASSERT_EQ(Pages.size(), 1u);
  std::optional<QPointF> Floor1, Floor3;
  bool Floor2 = false;
  for (const TPdfSegment& S : Pages[0].Segments) {
    const bool Across = std::abs(S.From.y() - S.To.y()) < 1e-6;
    const QPointF Start(std::min(S.From.x(), S.To.x()), S.From.y());
    if (S.Color == QColor(0x00, 0x80, 0x80) && Across) {
      EXPECT_NEAR(std::abs(S.To.x() - S.From.x()), 50, 0.2);
      Floor1 = Start;
    } else if (S.Color == QColor(0x8A, 0x2B, 0xE2) && Across) {
      EXPECT_NEAR(std::abs(S.To.x() - S.From.x()), 50, 0.2);
      Floor3 = Start;
    } else if (S.Color == QColor(0xD2, 0x69, 0x1E)) {
      Floor2 = true;
    }
  }
  ASSERT_TRUE(Floor1 && Floor3);
  EXPECT_FALSE(Floor2);
  // Stacked: floor 3 one floor's height (1 m) and a gap of 1/20 of it (5 cm) lower.
  EXPECT_NEAR(Floor3->x() - Floor1->x(), 0, 0.1);
  EXPECT_NEAR(Floor3->y() - Floor1->y(), 10.5, 0.1);
  QProcess Text;
  Text.start("pdftotext", {"-layout", Out, "-"});
  ASSERT_TRUE(Text.waitForFinished(60000));
  const QString Said = QString::fromUtf8(Text.readAllStandardOutput());
  EXPECT_TRUE(Said.contains("1F") && Said.contains("3F")) << Said.toStdString();
}

} // namespace
