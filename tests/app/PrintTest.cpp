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

using namespace madorin;

namespace {

using madorin::test::child;

using Kind = RecordingDialogs::Kind;

std::string local(const QString& name) { return QFile::encodeName(name).toStdString(); }

// The inked columns of one row: first and last, or (-1, -1) for a white row.
std::pair<int, int> inkedColumns(const QImage& page, int row) {
  int first = -1, last = -1;
  const uchar* line = page.constScanLine(row);
  for (int x = 0; x < page.width(); ++x)
    if (line[x] < 250) {
      if (first < 0)
        first = x;
      last = x;
    }
  return {first, last};
}

// A printer that fails at a chosen point of the job, as a printer running out of paper or a
// queue going away would.
class FailingPrinter : public Printer {
public:
  explicit FailingPrinter(int failAtCanvas, bool failAtEnd = false)
      : m_failAtCanvas(failAtCanvas), m_failAtEnd(failAtEnd) {}
  Canvas& canvas() override {
    if (++m_canvasCalls == m_failAtCanvas)
      throw PrinterError("out of paper");
    return Printer::canvas();
  }
  void endDoc() override {
    if (m_failAtEnd)
      throw PrinterError("out of paper");
    Printer::endDoc();
  }

private:
  int m_failAtCanvas;
  bool m_failAtEnd;
  int m_canvasCalls = 0;
};

struct PrintFixture : testing::Test {
  RecordingDialogs dialogs;
  QTemporaryDir dir;
  QTemporaryDir plans; // the drawings, apart from the printed files
  std::unique_ptr<MainWindow> form;
  int chosen = 0; // PDF files chosen in the dialog so far

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    newForm();
    // The user picks the next PDF file as the printer and confirms.
    dialogs.printAnswer = [this](Printer& printer) {
      printer.setPdfFile(local(pdf(++chosen)));
      return true;
    };
  }
  void TearDown() override { form.reset(); }

  // Floor 1: a 600-unit wall along the top and one at y = 150 that runs under a room
  // (100, 100)-(300, 200). Floor 2: a 600-unit wall along its top.
  void newForm(std::string file = "") {
    if (file.empty()) {
      file = local(plans.filePath("walls.mzd"));
      writeDrawing(file, {seg(0, 0, 600, 0), seg(0, 150, 600, 150)}, {seg(0, 0, 600, 0)},
                   {box(100, 100, 300, 200, 0x0000FF)}, {});
    }
    form.reset();
    form = std::make_unique<MainWindow>(dialogs);
    form->loadDrawing(file);
  }
  const ViewState& view() const { return child<PlanView>(form, "planView")->view(); }
  QString pdf(int n) const { return dir.filePath(QString("page%1.pdf").arg(n)); }
  QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
  void print() { child<QAction>(form, "printAction")->trigger(); }
  void press(Qt::MouseButton button, int times) {
    for (int i = 0; i < times; ++i)
      QTest::mouseClick(child<PlanView>(form, "planView"), button, {}, QPoint(10, 10));
  }
  std::vector<Kind> kinds() const {
    std::vector<Kind> out;
    for (const auto& box : dialogs.shown)
      out.push_back(box.kind);
    return out;
  }
};

TEST(PrintPlacement, ScaleIsTwentyTimesTheZoomCutTowardZero) {
  struct Case {
    int presses; // > 0 zoom in, < 0 zoom out, from the start zoom
    std::int32_t scale;
  } cases[] = {
      {0, 5},   // 20 x (the double just below 0.3) lies just below 6
      {1, 6},   //
      {5, 7},   // 0.35
      {-5, 4},  // just below 0.25
      {-25, 0}, // inside (-0.05, 0.05): every point on its floor's offset point
      {-30, 0}, // a tiny negative zoom
      {-31, 0}, // -0.01
      {-40, -2},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.presses);
    EXPECT_EQ(printPlacement(ViewState{zoomAfterSteps(testCase.presses), 0, 150}).scale, testCase.scale);
  }
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  const std::int32_t min = std::numeric_limits<std::int32_t>::min();
  //      zoom   shift x  shift y        scale  floor-2 x  floor-2 y
  EXPECT_EQ(printPlacement(ViewState{0.3, 0, 150}), (PrintPlacement{5, 0, 2850}));
  EXPECT_EQ(printPlacement(ViewState{0.3, -10, 0}), (PrintPlacement{5, -190, 0}));
  EXPECT_EQ(printPlacement(ViewState{0.3, 150, 300}), (PrintPlacement{5, 2850, 5700}));
  // Values typed into a spin edit are read unclamped: the products stay in 32 bits.
  EXPECT_EQ(printPlacement(ViewState{1e300, max, min}), (PrintPlacement{max, max, min}));
  EXPECT_EQ(printPlacement(ViewState{-1e300, 113025456, -113025457}), (PrintPlacement{min, max, min}));
  EXPECT_EQ(printPlacement(ViewState{std::nan(""), 0, 0}).scale, 0);
}

TEST_F(PrintFixture, StartValuesPutFloorOneAt0And250AndFloorTwoAt0And2850) {
  print();
  ASSERT_EQ(kinds(), std::vector<Kind>{Kind::Print});
  const PdfInfo info = readPdfInfo(pdf(1));
  EXPECT_EQ(info.pages, 1);
  const QImage page = rasterisePdf(pdf(1));
  EXPECT_EQ(inkedBox(page.copy(0, 0, page.width(), 248)), QRect()); // nothing above floor 1
  // Scale 5: the 600-unit walls end 3000 pixels from their floor's offset.
  for (int row : {249, 250, 2849, 2850}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(inkedColumns(page, row).first, 0);
    EXPECT_NEAR(inkedColumns(page, row).second, 3000, 1);
  }
  EXPECT_EQ(inkedColumns(page, 252), std::make_pair(-1, -1));
  // The room lies over the wall at y = 150 (row 1000): its outline in the record's colour,
  // its inside filled with the printer's white brush, hiding the wall.
  EXPECT_GT(inkedPixels(page, QRect(499, 760, 2, 480)), 900);
  EXPECT_GT(inkedPixels(page, QRect(1499, 760, 2, 480)), 900);
  EXPECT_EQ(inkedPixels(page, QRect(505, 755, 990, 490)), 0);
  EXPECT_GT(inkedPixels(page, QRect(100, 999, 300, 2)), 550);
  EXPECT_GT(inkedPixels(page, QRect(1600, 999, 1300, 2)), 2500);
  // Nothing else on the page.
  const QRect inked = inkedBox(page);
  EXPECT_EQ(inked.topLeft(), QPoint(0, 249));
  EXPECT_NEAR(inked.right(), 3000, 1);
  EXPECT_NEAR(inked.bottom(), 2850, 1);
  EXPECT_FALSE(form->printer().printing());
}

TEST_F(PrintFixture, ScaleFollowsTheZoomPresses) {
  struct Case {
    Qt::MouseButton button;
    int presses;
    int scale;
  } cases[] = {
      {Qt::LeftButton, 0, 5},
      {Qt::LeftButton, 1, 6},
      {Qt::MiddleButton, 5, 7},
      {Qt::RightButton, 5, 4},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.presses);
    newForm();
    press(testCase.button, testCase.presses);
    print();
    const QImage band = rasterisePdf(pdf(chosen), QRect(0, 240, 4960, 20));
    EXPECT_EQ(inkedColumns(band, 10).first, 0);
    EXPECT_NEAR(inkedColumns(band, 10).second, 600 * testCase.scale, 1);
  }
}

TEST_F(PrintFixture, FloorTwoMovesByNineteenTimesTheOffsets) {
  child<SpinEdit>(form, "shiftXEdit")->setValue(-10);
  child<SpinEdit>(form, "shiftYEdit")->setValue(100);
  ASSERT_EQ(view().shiftX, -10);
  ASSERT_EQ(view().shiftY, 100);
  print();
  const QImage page = rasterisePdf(pdf(1), QRect(0, 0, 4960, 3000));
  // Floor 2's wall runs from x = -190 to 2810 at y = 1900: the part left of the printable
  // area is cut off. Floor 1 stays at (0, 250).
  EXPECT_EQ(inkedColumns(page, 1900).first, 0);
  EXPECT_NEAR(inkedColumns(page, 1900).second, 2810, 1);
  EXPECT_NEAR(inkedColumns(page, 250).second, 3000, 1);
  EXPECT_EQ(inkedPixels(page, QRect(0, 1905, 4960, 1095)), 0); // nothing left at 2850
}

TEST_F(PrintFixture, ZoomNearZeroPrintsAPracticallyBlankPage) {
  press(Qt::RightButton, 25);
  ASSERT_GT(view().zoom, -0.05);
  ASSERT_LT(view().zoom, 0.05);
  print();
  EXPECT_EQ(readPdfInfo(pdf(1)).pages, 1);
  const QImage page = rasterisePdf(pdf(1));
  // Every point of a floor falls on its offset point: ink only right there.
  const int near = inkedPixels(page, QRect(0, 246, 4, 8)) + inkedPixels(page, QRect(0, 2846, 4, 8));
  EXPECT_EQ(inkedPixels(page, page.rect()), near);
  EXPECT_LT(near, 40);
}

TEST_F(PrintFixture, PrintingTwiceGivesTheSamePageAndChangesNothing) {
  press(Qt::LeftButton, 1);
  const QImage screen = child<PlanView>(form, "planView")->buffer().image();
  const auto walls = form->drawing().Lines1F.size();
  const QString zoomText = child<QLineEdit>(form, "zoomEdit")->text();
  print();
  print();
  ASSERT_EQ(chosen, 2);
  EXPECT_TRUE(rasterisePdf(pdf(1)) == rasterisePdf(pdf(2)));
  EXPECT_EQ(readPdfInfo(pdf(2)).pages, 1);
  EXPECT_EQ(view(), (ViewState{zoomAfterSteps(1), 0, 150}));
  EXPECT_EQ(child<QLineEdit>(form, "zoomEdit")->text(), zoomText);
  EXPECT_EQ(child<PlanView>(form, "planView")->buffer().image(), screen);
  EXPECT_EQ(form->drawing().Lines1F.size(), walls);
  EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Print, Kind::Print}));
}

TEST_F(PrintFixture, CancelPrintsNothingAndSaysNothing) {
  dialogs.printAnswer = [this](Printer& printer) {
    printer.setPdfFile(local(pdf(1)));
    return false;
  };
  print();
  EXPECT_EQ(kinds(), std::vector<Kind>{Kind::Print});
  EXPECT_TRUE(files().isEmpty());
  EXPECT_FALSE(form->printer().printing());
}

TEST_F(PrintFixture, FailureAfterBeginningAbortsAndSaysPrintingAborted) {
  struct Case {
    const char* name;
    int failAtCanvas;
    bool failAtEnd;
  } cases[] = {
      {"floor-1 lines", 1, false},
      {"floor-2 rectangles", 4, false},
      {"ending the document", 0, true},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    dialogs.shown.clear();
    form->setPrinter(std::make_unique<FailingPrinter>(testCase.failAtCanvas, testCase.failAtEnd));
    bool abortedBeforeBox = false;
    dialogs.onShow = [&](const RecordingDialogs::Box& box) {
      if (box.kind == Kind::Information)
        abortedBeforeBox = !form->printer().printing() && files().isEmpty();
    };
    print();
    dialogs.onShow = nullptr;
    ASSERT_EQ(kinds(), (std::vector<Kind>{Kind::Print, Kind::Information}));
    EXPECT_EQ(dialogs.shown[1].text, "Printing aborted!");
    EXPECT_TRUE(abortedBeforeBox); // the job was thrown away first, spool file and all
    EXPECT_TRUE(files().isEmpty());
    EXPECT_FALSE(form->printer().printing());
  }
  // The printer is idle again: the next print goes through.
  form->setPrinter(std::make_unique<Printer>());
  dialogs.shown.clear();
  print();
  EXPECT_EQ(kinds(), std::vector<Kind>{Kind::Print});
  EXPECT_EQ(readPdfInfo(pdf(chosen)).pages, 1);
}

TEST_F(PrintFixture, PrinterThatCannotBeOpenedShowsTheAbortsOwnError) {
  dialogs.printAnswer = [this](Printer& printer) {
    printer.setPdfFile(local(dir.filePath("no-such-folder/page.pdf")));
    return true;
  };
  print();
  ASSERT_EQ(kinds(), (std::vector<Kind>{Kind::Print, Kind::Error}));
  EXPECT_EQ(dialogs.shown[1].text, "プリンタに印刷できる状態ではありません.");
  EXPECT_TRUE(files().isEmpty());
}

// Qt's own dialog, as the program shows it: the whole document only, and a PDF file may be
// chosen where no queue exists.
TEST(PrintDialog, OffersTheWholeDocumentOnlyAndAFile) {
  QtDialogs dialogs("madorin");
  Printer printer;
  printer.setPdfFile("/tmp/unused.pdf");
  bool seen = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog)
      return;
    poll.stop();
    seen = true;
    EXPECT_EQ(dialog->printer(), &printer.qtPrinter());
    EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
    EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
    EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
    EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintCurrentPage));
    EXPECT_EQ(dialog->printRange(), QAbstractPrintDialog::AllPages);
    dialog->reject();
  });
  poll.start(10);
  EXPECT_FALSE(dialogs.choosePrinter(printer));
  EXPECT_TRUE(seen);
}

// From the window through Qt's own dialog to a real print queue. The CUPS stage runs this with
// MADORIN_TEST_QUEUE naming its queue and checks the page that arrives; elsewhere it is skipped.
TEST(PrintToQueue, ConfirmingTheDialogPrintsOnTheChosenQueue) {
  const QString queue = qEnvironmentVariable("MADORIN_TEST_QUEUE");
  if (queue.isEmpty())
    GTEST_SKIP() << "needs a print queue: scripts/stages/30-cups.sh runs this";
  struct QtPrintDialog : RecordingDialogs { // Qt's print dialog, recorded message boxes
    bool choosePrinter(Printer& printer) override {
      return QtDialogs("madorin").choosePrinter(printer);
    }
  } dialogs;
  MainWindow form(dialogs);
  form.loadDrawing(MADORIN_EXAMPLES "/house.mzd");
  form.printer().qtPrinter().setPrinterName(queue);
  QString chosen;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
      poll.stop();
      dialog->accept();
      chosen = dialog->printer()->printerName();
    }
  });
  poll.start(10);
  child<QAction>(form, "printAction")->trigger();
  EXPECT_EQ(chosen, queue);
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
  EXPECT_FALSE(form.printer().printing());
}

// Every job carries the drawing's file name; the preview shows the page the button prints.
TEST_F(PrintFixture, JobsAreNamedByTheDrawingAndThePreviewShowsThePage) {
  press(Qt::LeftButton, 2);
  child<PlanView>(form, "planView")->panBy(40, -30); // the page does not move with the pan
  print();
  EXPECT_EQ(readPdfInfo(pdf(1)).title, "walls.mzd");
  QPrinter preview(QPrinter::HighResolution);
  preview.setOutputFormat(QPrinter::PdfFormat);
  preview.setOutputFileName(dir.filePath("preview.pdf"));
  dialogs.previewPrinter = &preview;
  child<QAction>(form, "previewAction")->trigger();
  EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::Print, Kind::Preview}));
  EXPECT_TRUE(rasterisePdf(dir.filePath("preview.pdf")) == rasterisePdf(pdf(1)));
}

// --print is the button without the dialog: the same page for the same drawing and values.
TEST_F(PrintFixture, PrintModeGivesThePageOfTheButton) {
  const std::string file = local(dir.filePath("plan.mzd"));
  writeDrawing(file, {seg(0, 0, 600, 0), seg(0, 150, 600, 150)}, {seg(0, 0, 600, 0)},
               {box(100, 100, 300, 200, 0x0000FF)}, {box(50, 50, 80, 80, 0x00FF00)});
  newForm(file);
  press(Qt::LeftButton, 2);
  child<SpinEdit>(form, "shiftXEdit")->setValue(7);
  child<SpinEdit>(form, "shiftYEdit")->setValue(35);
  print();

  const QString out = dir.filePath("cli.pdf");
  const madorin::test::ProgramRun run = madorin::test::runMadorin(
      {"--print", out.toStdString(), file, "--zoom-steps", "2", "--shift-x", "7", "--shift-y", "35"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(rasterisePdf(out) == rasterisePdf(pdf(chosen)));
}

} // namespace
