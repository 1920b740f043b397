// The print button of the window and --print: what lands on the page, and what happens when
// the user cancels or the printer fails. The dialog is answered by the test, which chooses a
// PDF file as the user would choose a printer; pages are read back by their pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include "FindChild.h"
#include "RunProgram.h"
#include "MainWindow.h"
#include "PdfPage.h"
#include "PlanPrint.h"
#include "PlanView.h"
#include "Printer.h"
#include "RecordingDialogs.h"
#include "PlanImage.h"
#include "SpinEdit.h"
#include "TestDrawing.h"

namespace {

using madorin::test::child;

using TKind = TRecordingDialogs::TKind;

std::string Local(const QString& Name) { return QFile::encodeName(Name).toStdString(); }

// The inked columns of one row: first and last, or (-1, -1) for a white row.
std::pair<int, int> InkedColumns(const QImage& Page, int Row) {
  int First = -1, Last = -1;
  const uchar* Line = Page.constScanLine(Row);
  for (int X = 0; X < Page.width(); ++X)
    if (Line[X] < 250) {
      if (First < 0)
        First = X;
      Last = X;
    }
  return {First, Last};
}

// A printer that fails at a chosen point of the job, as a printer running out of paper or a
// queue going away would.
class TFailingPrinter : public TPrinter {
public:
  explicit TFailingPrinter(int FailAtCanvas, bool FailAtEnd = false)
      : FFailAtCanvas(FailAtCanvas), FFailAtEnd(FailAtEnd) {}
  TCanvas& Canvas() override {
    if (++FCanvasCalls == FFailAtCanvas)
      throw EPrinterError("out of paper");
    return TPrinter::Canvas();
  }
  void EndDoc() override {
    if (FFailAtEnd)
      throw EPrinterError("out of paper");
    TPrinter::EndDoc();
  }

private:
  int FFailAtCanvas;
  bool FFailAtEnd;
  int FCanvasCalls = 0;
};

struct TPrintFixture : testing::Test {
  TRecordingDialogs Dialogs;
  QTemporaryDir Dir;
  QTemporaryDir Plans; // the drawings, apart from the printed files
  std::unique_ptr<MainWindow> Form;
  int Chosen = 0; // PDF files chosen in the dialog so far

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    NewForm();
    // The user picks the next PDF file as the printer and confirms.
    Dialogs.PrintAnswer = [this](TPrinter& Printer) {
      Printer.SetPdfFile(Local(Pdf(++Chosen)));
      return true;
    };
  }
  void TearDown() override { Form.reset(); }

  // Floor 1: a 600-unit wall along the top and one at y = 150 that runs under a room
  // (100, 100)-(300, 200). Floor 2: a 600-unit wall along its top.
  void NewForm(std::string File = "") {
    if (File.empty()) {
      File = Local(Plans.filePath("walls.mzd"));
      WriteDrawing(File, {Seg(0, 0, 600, 0), Seg(0, 150, 600, 150)}, {Seg(0, 0, 600, 0)},
                   {Box(100, 100, 300, 200, 0x0000FF)}, {});
    }
    Form.reset();
    Form = std::make_unique<MainWindow>(Dialogs);
    Form->loadDrawing(File);
  }
  const TViewState& View() const { return child<PlanView>(Form, "planView")->view(); }
  QString Pdf(int N) const { return Dir.filePath(QString("page%1.pdf").arg(N)); }
  QStringList Files() const { return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden); }
  void Print() { child<QAction>(Form, "printAction")->trigger(); }
  void Press(Qt::MouseButton Button, int Times) {
    for (int I = 0; I < Times; ++I)
      QTest::mouseClick(child<PlanView>(Form, "planView"), Button, {}, QPoint(10, 10));
  }
  std::vector<TKind> Kinds() const {
    std::vector<TKind> Out;
    for (const auto& Box : Dialogs.Shown)
      Out.push_back(Box.Kind);
    return Out;
  }
};

TEST(PrintPlacement, ScaleIsTwentyTimesTheZoomCutTowardZero) {
  struct TCase {
    int Presses; // > 0 zoom in, < 0 zoom out, from the start zoom
    std::int32_t Scale;
  } Cases[] = {
      {0, 5},   // 20 x (the double just below 0.3) lies just below 6
      {1, 6},   //
      {5, 7},   // 0.35
      {-5, 4},  // just below 0.25
      {-25, 0}, // inside (-0.05, 0.05): every point on its floor's offset point
      {-30, 0}, // a tiny negative zoom
      {-31, 0}, // -0.01
      {-40, -2},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Presses);
    EXPECT_EQ(PrintPlacement(TViewState{ZoomAfterSteps(Case.Presses), 0, 150}).Scale, Case.Scale);
  }
  const std::int32_t Max = std::numeric_limits<std::int32_t>::max();
  const std::int32_t Min = std::numeric_limits<std::int32_t>::min();
  //      zoom   shift x  shift y        scale  floor-2 x  floor-2 y
  EXPECT_EQ(PrintPlacement(TViewState{0.3, 0, 150}), (TPrintPlacement{5, 0, 2850}));
  EXPECT_EQ(PrintPlacement(TViewState{0.3, -10, 0}), (TPrintPlacement{5, -190, 0}));
  EXPECT_EQ(PrintPlacement(TViewState{0.3, 150, 300}), (TPrintPlacement{5, 2850, 5700}));
  // Values typed into a spin edit are read unclamped: the products stay in 32 bits.
  EXPECT_EQ(PrintPlacement(TViewState{1e300, Max, Min}), (TPrintPlacement{Max, Max, Min}));
  EXPECT_EQ(PrintPlacement(TViewState{-1e300, 113025456, -113025457}), (TPrintPlacement{Min, Max, Min}));
  EXPECT_EQ(PrintPlacement(TViewState{std::nan(""), 0, 0}).Scale, 0);
}

TEST_F(TPrintFixture, StartValuesPutFloorOneAt0_250AndFloorTwoAt0_2850) {
  Print();
  ASSERT_EQ(Kinds(), std::vector<TKind>{TKind::Print});
  const TPdfInfo Info = ReadPdfInfo(Pdf(1));
  EXPECT_EQ(Info.Pages, 1);
  const QImage Page = RasterisePdf(Pdf(1));
  EXPECT_EQ(InkedBox(Page.copy(0, 0, Page.width(), 248)), QRect()); // nothing above floor 1
  // Scale 5: the 600-unit walls end 3000 pixels from their floor's offset.
  for (int Row : {249, 250, 2849, 2850}) {
    SCOPED_TRACE(Row);
    EXPECT_EQ(InkedColumns(Page, Row).first, 0);
    EXPECT_NEAR(InkedColumns(Page, Row).second, 3000, 1);
  }
  EXPECT_EQ(InkedColumns(Page, 252), std::make_pair(-1, -1));
  // The room lies over the wall at y = 150 (row 1000): its outline in the record's colour,
  // its inside filled with the printer's white brush, hiding the wall.
  EXPECT_GT(InkedPixels(Page, QRect(499, 760, 2, 480)), 900);
  EXPECT_GT(InkedPixels(Page, QRect(1499, 760, 2, 480)), 900);
  EXPECT_EQ(InkedPixels(Page, QRect(505, 755, 990, 490)), 0);
  EXPECT_GT(InkedPixels(Page, QRect(100, 999, 300, 2)), 550);
  EXPECT_GT(InkedPixels(Page, QRect(1600, 999, 1300, 2)), 2500);
  // Nothing else on the page.
  const QRect Inked = InkedBox(Page);
  EXPECT_EQ(Inked.topLeft(), QPoint(0, 249));
  EXPECT_NEAR(Inked.right(), 3000, 1);
  EXPECT_NEAR(Inked.bottom(), 2850, 1);
  EXPECT_FALSE(Form->printer().Printing());
}

TEST_F(TPrintFixture, ScaleFollowsTheZoomPresses) {
  struct TCase {
    Qt::MouseButton Button;
    int Presses;
    int Scale;
  } Cases[] = {
      {Qt::LeftButton, 0, 5},
      {Qt::LeftButton, 1, 6},
      {Qt::MiddleButton, 5, 7},
      {Qt::RightButton, 5, 4},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Presses);
    NewForm();
    Press(Case.Button, Case.Presses);
    Print();
    const QImage Band = RasterisePdf(Pdf(Chosen), QRect(0, 240, 4960, 20));
    EXPECT_EQ(InkedColumns(Band, 10).first, 0);
    EXPECT_NEAR(InkedColumns(Band, 10).second, 600 * Case.Scale, 1);
  }
}

TEST_F(TPrintFixture, FloorTwoMovesByNineteenTimesTheOffsets) {
  child<TSpinEdit>(Form, "shiftXEdit")->setValue(-10);
  child<TSpinEdit>(Form, "shiftYEdit")->setValue(100);
  ASSERT_EQ(View().ShiftX, -10);
  ASSERT_EQ(View().ShiftY, 100);
  Print();
  const QImage Page = RasterisePdf(Pdf(1), QRect(0, 0, 4960, 3000));
  // Floor 2's wall runs from x = -190 to 2810 at y = 1900: the part left of the printable
  // area is cut off. Floor 1 stays at (0, 250).
  EXPECT_EQ(InkedColumns(Page, 1900).first, 0);
  EXPECT_NEAR(InkedColumns(Page, 1900).second, 2810, 1);
  EXPECT_NEAR(InkedColumns(Page, 250).second, 3000, 1);
  EXPECT_EQ(InkedPixels(Page, QRect(0, 1905, 4960, 1095)), 0); // nothing left at 2850
}

TEST_F(TPrintFixture, ZoomNearZeroPrintsAPracticallyBlankPage) {
  Press(Qt::RightButton, 25);
  ASSERT_GT(View().Zoom, -0.05);
  ASSERT_LT(View().Zoom, 0.05);
  Print();
  EXPECT_EQ(ReadPdfInfo(Pdf(1)).Pages, 1);
  const QImage Page = RasterisePdf(Pdf(1));
  // Every point of a floor falls on its offset point: ink only right there.
  const int Near = InkedPixels(Page, QRect(0, 246, 4, 8)) + InkedPixels(Page, QRect(0, 2846, 4, 8));
  EXPECT_EQ(InkedPixels(Page, Page.rect()), Near);
  EXPECT_LT(Near, 40);
}

TEST_F(TPrintFixture, PrintingTwiceGivesTheSamePageAndChangesNothing) {
  Press(Qt::LeftButton, 1);
  const QImage Screen = child<PlanView>(Form, "planView")->buffer().Image();
  const auto Walls = Form->drawing().Lines1F.size();
  const QString ZoomText = child<QLineEdit>(Form, "zoomEdit")->text();
  Print();
  Print();
  ASSERT_EQ(Chosen, 2);
  EXPECT_TRUE(RasterisePdf(Pdf(1)) == RasterisePdf(Pdf(2)));
  EXPECT_EQ(ReadPdfInfo(Pdf(2)).Pages, 1);
  EXPECT_EQ(View(), (TViewState{ZoomAfterSteps(1), 0, 150}));
  EXPECT_EQ(child<QLineEdit>(Form, "zoomEdit")->text(), ZoomText);
  EXPECT_EQ(child<PlanView>(Form, "planView")->buffer().Image(), Screen);
  EXPECT_EQ(Form->drawing().Lines1F.size(), Walls);
  EXPECT_EQ(Kinds(), (std::vector<TKind>{TKind::Print, TKind::Print}));
}

TEST_F(TPrintFixture, CancelPrintsNothingAndSaysNothing) {
  Dialogs.PrintAnswer = [this](TPrinter& Printer) {
    Printer.SetPdfFile(Local(Pdf(1)));
    return false;
  };
  Print();
  EXPECT_EQ(Kinds(), std::vector<TKind>{TKind::Print});
  EXPECT_TRUE(Files().isEmpty());
  EXPECT_FALSE(Form->printer().Printing());
}

TEST_F(TPrintFixture, FailureAfterBeginningAbortsAndSaysPrintingAborted) {
  struct TCase {
    const char* Name;
    int FailAtCanvas;
    bool FailAtEnd;
  } Cases[] = {
      {"floor-1 lines", 1, false},
      {"floor-2 rectangles", 4, false},
      {"ending the document", 0, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Dialogs.Shown.clear();
    Form->setPrinter(std::make_unique<TFailingPrinter>(Case.FailAtCanvas, Case.FailAtEnd));
    bool AbortedBeforeBox = false;
    Dialogs.OnShow = [&](const TRecordingDialogs::TBox& Box) {
      if (Box.Kind == TKind::Information)
        AbortedBeforeBox = !Form->printer().Printing() && Files().isEmpty();
    };
    Print();
    Dialogs.OnShow = nullptr;
    ASSERT_EQ(Kinds(), (std::vector<TKind>{TKind::Print, TKind::Information}));
    EXPECT_EQ(Dialogs.Shown[1].Text, "Printing aborted!");
    EXPECT_TRUE(AbortedBeforeBox); // the job was thrown away first, spool file and all
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_FALSE(Form->printer().Printing());
  }
  // The printer is idle again: the next print goes through.
  Form->setPrinter(std::make_unique<TPrinter>());
  Dialogs.Shown.clear();
  Print();
  EXPECT_EQ(Kinds(), std::vector<TKind>{TKind::Print});
  EXPECT_EQ(ReadPdfInfo(Pdf(Chosen)).Pages, 1);
}

TEST_F(TPrintFixture, PrinterThatCannotBeOpenedShowsTheAbortsOwnError) {
  Dialogs.PrintAnswer = [this](TPrinter& Printer) {
    Printer.SetPdfFile(Local(Dir.filePath("no-such-folder/page.pdf")));
    return true;
  };
  Print();
  ASSERT_EQ(Kinds(), (std::vector<TKind>{TKind::Print, TKind::Error}));
  EXPECT_EQ(Dialogs.Shown[1].Text, "プリンタに印刷できる状態ではありません.");
  EXPECT_TRUE(Files().isEmpty());
}

// Qt's own dialog, as the program shows it: the whole document only, and a PDF file may be
// chosen where no queue exists.
TEST(PrintDialog, OffersTheWholeDocumentOnlyAndAFile) {
  TQtDialogs Dialogs("madorin");
  TPrinter Printer;
  Printer.SetPdfFile("/tmp/unused.pdf");
  bool Seen = false;
  QTimer Poll;
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    auto* Dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!Dialog)
      return;
    Poll.stop();
    Seen = true;
    EXPECT_EQ(Dialog->printer(), &Printer.QtPrinter());
    EXPECT_TRUE(Dialog->testOption(QAbstractPrintDialog::PrintToFile));
    EXPECT_FALSE(Dialog->testOption(QAbstractPrintDialog::PrintSelection));
    EXPECT_FALSE(Dialog->testOption(QAbstractPrintDialog::PrintPageRange));
    EXPECT_FALSE(Dialog->testOption(QAbstractPrintDialog::PrintCurrentPage));
    EXPECT_EQ(Dialog->printRange(), QAbstractPrintDialog::AllPages);
    Dialog->reject();
  });
  Poll.start(10);
  EXPECT_FALSE(Dialogs.ChoosePrinter(Printer));
  EXPECT_TRUE(Seen);
}

// From the window through Qt's own dialog to a real print queue. The CUPS stage runs this with
// MADORIN_TEST_QUEUE naming its queue and checks the page that arrives; elsewhere it is skipped.
TEST(PrintToQueue, ConfirmingTheDialogPrintsOnTheChosenQueue) {
  const QString Queue = qEnvironmentVariable("MADORIN_TEST_QUEUE");
  if (Queue.isEmpty())
    GTEST_SKIP() << "needs a print queue: scripts/stages/30-cups.sh runs this";
  struct TQtPrintDialog : TRecordingDialogs { // Qt's print dialog, recorded message boxes
    bool ChoosePrinter(TPrinter& Printer) override {
      return TQtDialogs("madorin").ChoosePrinter(Printer);
    }
  } Dialogs;
  MainWindow Form(Dialogs);
  Form.loadDrawing(MADORIN_EXAMPLES "/house.mzd");
  Form.printer().QtPrinter().setPrinterName(Queue);
  QString Chosen;
  QTimer Poll;
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    if (auto* Dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
      Poll.stop();
      Dialog->accept();
      Chosen = Dialog->printer()->printerName();
    }
  });
  Poll.start(10);
  child<QAction>(Form, "printAction")->trigger();
  EXPECT_EQ(Chosen, Queue);
  EXPECT_TRUE(Dialogs.Shown.empty()) << Dialogs.Shown.front().Text;
  EXPECT_FALSE(Form.printer().Printing());
}

// Every job carries the drawing's file name; the preview shows the page the button prints.
TEST_F(TPrintFixture, JobsAreNamedByTheDrawingAndThePreviewShowsThePage) {
  Press(Qt::LeftButton, 2);
  child<PlanView>(Form, "planView")->panBy(40, -30); // the page does not move with the pan
  Print();
  EXPECT_EQ(ReadPdfInfo(Pdf(1)).Title, "walls.mzd");
  QPrinter Preview(QPrinter::HighResolution);
  Preview.setOutputFormat(QPrinter::PdfFormat);
  Preview.setOutputFileName(Dir.filePath("preview.pdf"));
  Dialogs.PreviewPrinter = &Preview;
  child<QAction>(Form, "previewAction")->trigger();
  EXPECT_EQ(Kinds(), (std::vector<TKind>{TKind::Print, TKind::Preview}));
  EXPECT_TRUE(RasterisePdf(Dir.filePath("preview.pdf")) == RasterisePdf(Pdf(1)));
}

// --print is the button without the dialog: the same page for the same drawing and values.
TEST_F(TPrintFixture, PrintModeGivesThePageOfTheButton) {
  const std::string File = Local(Dir.filePath("plan.mzd"));
  WriteDrawing(File, {Seg(0, 0, 600, 0), Seg(0, 150, 600, 150)}, {Seg(0, 0, 600, 0)},
               {Box(100, 100, 300, 200, 0x0000FF)}, {Box(50, 50, 80, 80, 0x00FF00)});
  NewForm(File);
  Press(Qt::LeftButton, 2);
  child<TSpinEdit>(Form, "shiftXEdit")->setValue(7);
  child<TSpinEdit>(Form, "shiftYEdit")->setValue(35);
  Print();

  const QString Out = Dir.filePath("cli.pdf");
  const madorin::test::ProgramRun Run = madorin::test::runMadorin(
      {"--print", Out.toStdString(), File, "--zoom-steps", "2", "--shift-x", "7", "--shift-y", "35"});
  ASSERT_EQ(Run.status, 0) << Run.err;
  EXPECT_TRUE(RasterisePdf(Out) == RasterisePdf(Pdf(Chosen)));
}

} // namespace
