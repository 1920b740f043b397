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
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTranslator>
#include <QFile>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "FindChild.h"
#include "Language.h"
#include "MainWindow.h"
#include "PdfPage.h"
#include "PrintOptionsPage.h"
#include "Printer.h"
#include "RecordingDialogs.h"
#include "TestDrawing.h"

namespace {

using namespace madorin;
using Kind = RecordingDialogs::Kind;

std::string local(const QString& name) { return QFile::encodeName(name).toStdString(); }

// The recording dialogs, with the options page answered by the test.
struct OptionsDialogs : RecordingDialogs {
  std::function<void(PrintOptions&)> choose; // what the user sets on the page
  std::vector<bool> cutsTold; // what each dialog was told of the page as on screen
  bool choosePrintOptions(Printer& printer, PrintOptions& options, bool screenPageCuts) override {
    cutsTold.push_back(screenPageCuts);
    const bool confirmed = choosePrinter(printer);
    if (confirmed && choose)
      choose(options);
    return confirmed;
  }
};

struct ScaledPrint : testing::Test {
  OptionsDialogs dialogs;
  QTemporaryDir dir;
  int chosen = 0;
  std::string plan; // 50 m by 20 cm in cm: at 1:100 on A4 portrait, three sheets in a row

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    plan = local(dir.filePath("long.mzd"));
    writeDrawing(plan, {seg(0, 0, 5000, 0), seg(0, 20, 5000, 20)}, {}, {}, {});
    dialogs.printAnswer = [this](Printer& printer) {
      printer.setPdfFile(local(pdf(++chosen)));
      return true;
    };
  }
  QString pdf(int n) const { return dir.filePath(QString("page%1.pdf").arg(n)); }
  std::vector<Kind> kinds() const {
    std::vector<Kind> out;
    for (const auto& box : dialogs.shown)
      out.push_back(box.kind);
    return out;
  }
};

TEST_F(ScaledPrint, TheWindowPrintsAndPreviewsEverySheet) {
  MainWindow form(dialogs);
  form.loadDrawing(plan);
  dialogs.choose = [](PrintOptions& o) {
    o.scale = {ScaleChoice::Fixed, 100};
    o.titleBlock = true;
  };
  madorin::test::child<QAction>(form, "printAction")->trigger();
  ASSERT_EQ(kinds(), std::vector<Kind>{Kind::Print});
  EXPECT_EQ(dialogs.cutsTold, std::vector<bool>{true}); // 50 m at the start view
  const PdfInfo info = readPdfInfo(pdf(1));
  EXPECT_EQ(info.pages, 3);
  EXPECT_EQ(info.title, "long.mzd");
  // 5000 cm at 1:100: 500 mm along the sheets, the parts of the line put together.
  const auto pages = readPdfStrokes(pdf(1));
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(form.printOptions().scale.denominator, 100);

  // The preview shows the same sheets.
  QPrinter preview(QPrinter::HighResolution);
  preview.setOutputFormat(QPrinter::PdfFormat);
  preview.setOutputFileName(dir.filePath("preview.pdf"));
  dialogs.previewPrinter = &preview;
  madorin::test::child<QAction>(form, "previewAction")->trigger();
  EXPECT_EQ(readPdfInfo(dir.filePath("preview.pdf")).pages, 3);
  const auto previewed = readPdfStrokes(dir.filePath("preview.pdf"));
  ASSERT_EQ(previewed.size(), pages.size());
  for (std::size_t page = 0; page < pages.size(); ++page) {
    SCOPED_TRACE(page);
    ASSERT_EQ(previewed[page].segments.size(), pages[page].segments.size());
    for (std::size_t i = 0; i < pages[page].segments.size(); ++i) {
      EXPECT_LT(QLineF(previewed[page].segments[i].from, pages[page].segments[i].from).length(), 0.01);
      EXPECT_LT(QLineF(previewed[page].segments[i].to, pages[page].segments[i].to).length(), 0.01);
    }
  }
}

// The window's sheets take its View menu's style: floor 3 in its colour, at the real scale,
// as in the preview.
TEST_F(ScaledPrint, TheWindowsSheetsTakeItsStyle) {
  const std::string file = local(dir.filePath("three.mzd"));
  AllLists lists;
  lists.lines1 = {seg(0, 0, 500, 0)};
  lists.lines3 = {seg(0, 0, 300, 0)};
  writeDrawing(file, lists);
  MainWindow form(dialogs);
  form.loadDrawing(file);
  madorin::test::child<QAction>(form, "floor3Action")->trigger();
  madorin::test::child<QAction>(form, "floorColoursAction")->trigger();
  dialogs.choose = [](PrintOptions& o) { o.scale = {ScaleChoice::Fixed, 100}; };
  madorin::test::child<QAction>(form, "printAction")->trigger();
  ASSERT_EQ(kinds(), std::vector<Kind>{Kind::Print});
  const auto pages = readPdfStrokes(pdf(1));
  ASSERT_EQ(pages.size(), 1u);
  double floor1 = 0, floor3 = 0;
  for (const PdfSegment& s : pages[0].segments) {
    const double length = QLineF(s.from, s.to).length();
    if (s.Color == QColor(0x00, 0x80, 0x80))
      floor1 = std::max(floor1, length);
    else if (s.Color == QColor(0x8A, 0x2B, 0xE2))
      floor3 = std::max(floor3, length);
  }
  EXPECT_NEAR(floor1, 50, 0.2); // 500 cm at 1:100
  EXPECT_NEAR(floor3, 30, 0.2);
}

TEST_F(ScaledPrint, MoreThanAHundredSheetsIsRefusedBeforePrinting) {
  MainWindow form(dialogs);
  form.loadDrawing(plan);
  dialogs.choose = [](PrintOptions& o) {
    o.scale = {ScaleChoice::Fixed, 1}; // 50 m at 1:1: 278 sheets by 1
    o.unit = DrawingUnit::Centimetre;
  };
  madorin::test::child<QAction>(form, "printAction")->trigger();
  ASSERT_EQ(kinds(), (std::vector<Kind>{Kind::Print, Kind::Message}));
  EXPECT_NE(dialogs.shown[1].text.find("278"), std::string::npos) << dialogs.shown[1].text;
  EXPECT_FALSE(QFile::exists(pdf(1)));
  EXPECT_FALSE(form.printer().printing());
  // The preview refuses the same way and shows nothing.
  madorin::test::child<QAction>(form, "previewAction")->trigger();
  EXPECT_EQ(kinds().back(), Kind::Message);
}

// The unit is remembered between runs and gives the window's DXF its $INSUNITS.
TEST_F(ScaledPrint, TheUnitIsRememberedAndMarksTheDxf) {
  const QString ini = dir.filePath("settings.ini");
  {
    QSettings settings(ini, QSettings::IniFormat);
    MainWindow form(dialogs, &settings);
    EXPECT_EQ(form.printOptions().unit, DrawingUnit::Centimetre);
    dialogs.choose = [](PrintOptions& o) { o.unit = DrawingUnit::Millimetre; };
    form.loadDrawing(plan);
    madorin::test::child<QAction>(form, "printAction")->trigger();
  }
  QSettings settings(ini, QSettings::IniFormat);
  MainWindow form(dialogs, &settings);
  EXPECT_EQ(form.printOptions().unit, DrawingUnit::Millimetre);
  form.loadDrawing(plan);
  dialogs.saveAnswer = [&](const QString&, const QString&) { return dir.filePath("out.dxf"); };
  madorin::test::child<QAction>(form, "exportAction")->trigger();
  std::ifstream in(local(dir.filePath("out.dxf")));
  const std::string dxf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto at = dxf.find("$INSUNITS");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(dxf.substr(at, 22).find("\n4\n") != std::string::npos ||
                dxf.substr(at, 22).find("\r\n4\r\n") != std::string::npos,
            true)
      << dxf.substr(at, 22); // 4: millimetres
}

// Qt's own dialog carries the options page; what is chosen there comes back.
TEST(PrintOptionsDialog, ThePageOfOptionsIsReadBack) {
  QtDialogs dialogs("madorin");
  Printer printer;
  printer.setPdfFile("/tmp/unused.pdf");
  struct Case {
    const char* typed;
    bool unit;
    std::optional<PrintScale> scale; // none: refused with a message
  } cases[] = {
      {"1:250", true, PrintScale{ScaleChoice::Fixed, 250}},
      {"75", false, PrintScale{ScaleChoice::Fixed, 75}},
      {"1:0", false, std::nullopt},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.typed);
    PrintOptions options;
    bool seen = false, refused = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        refused = true;
        box->accept();
        poll.stop();
        return;
      }
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      if (!dialog || seen)
        return;
      seen = true;
      auto* page = dialog->findChild<PrintOptionsPage*>("printOptionsPage");
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->scaleBox()->currentIndex(), 0); // as on screen
      EXPECT_EQ(page->unitBox()->currentText(), "cm");
      for (const char* offered : {"1:20", "1:50", "1:100", "1:200", "1:500"})
        EXPECT_GE(page->scaleBox()->findText(offered), 0) << offered;
      if (testCase.unit)
        page->unitBox()->setCurrentText("mm");
      page->scaleBox()->setEditText(testCase.typed);
      page->titleBlockBox()->setChecked(true);
      dialog->accept();
      if (testCase.scale)
        poll.stop();
    });
    poll.start(10);
    const bool confirmed = dialogs.choosePrintOptions(printer, options);
    poll.stop();
    EXPECT_TRUE(seen);
    EXPECT_EQ(confirmed, testCase.scale.has_value());
    EXPECT_EQ(refused, !testCase.scale.has_value());
    if (testCase.scale) {
      EXPECT_EQ(options.scale, *testCase.scale);
      EXPECT_EQ(options.unit, testCase.unit ? DrawingUnit::Millimetre : DrawingUnit::Centimetre);
      EXPECT_TRUE(options.titleBlock);
    } else {
      EXPECT_EQ(options, PrintOptions{}); // untouched
    }
  }
}

// The print dialog as it opens, looked at by the test and then answered: Act plays the user
// on our page and says whether to confirm.
struct DialogLook {
  bool seen = false;
  bool pageInView = false; // our page and its scale choice shown, its tab in front
  int scaleIndex = -1;
  bool reasonShown = false;
  QString cancelText;
};

bool runPrintDialog(const std::function<bool()>& open, DialogLook& look,
                    const std::function<bool(PrintOptionsPage&)>& act) {
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog || look.seen)
      return;
    look.seen = true;
    poll.stop();
    auto* page = dialog->findChild<PrintOptionsPage*>("printOptionsPage");
    if (!page) {
      dialog->reject();
      return;
    }
    auto* tabs = dialog->findChild<QTabWidget*>();
    look.pageInView = page->isVisible() && page->scaleBox()->isVisible() && tabs &&
                      tabs->currentWidget() == page;
    look.scaleIndex = page->scaleBox()->currentIndex();
    look.reasonShown = page->reasonLabel()->isVisible();
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
      look.cancelText = buttons->button(QDialogButtonBox::Cancel)->text();
    if (act(*page))
      dialog->accept();
    else
      dialog->reject();
  });
  poll.start(10);
  const bool confirmed = open();
  poll.stop();
  return confirmed;
}

// Where the page as on screen would cut the plan, our page opens with fit to page chosen and a
// line saying why; the user may still choose as on screen. A scale chosen before stays.
// Whatever the case, the page and its scale are in view as the dialog opens.
TEST(PrintOptionsDialog, FitIsProposedWhereThePageAsOnScreenWouldCut) {
  QtDialogs dialogs("madorin");
  Printer printer;
  printer.setPdfFile("/tmp/unused.pdf");
  struct Case {
    const char* what;
    bool cuts;
    PrintScale before;
    bool userTakesAsScreen;
    int shown;         // the scale box's entry: 0 as on screen, 1 fit, 4 1:100
    bool reason;
    ScaleChoice after;
  } cases[] = {
      {"not cut",                 false, {ScaleChoice::AsScreen, 100}, false, 0, false, ScaleChoice::AsScreen},
      {"cut",                     true,  {ScaleChoice::AsScreen, 100}, false, 1, true,  ScaleChoice::Fit},
      {"cut, as on screen taken", true,  {ScaleChoice::AsScreen, 100}, true,  1, true,  ScaleChoice::AsScreen},
      {"cut, 1:100 chosen",       true,  {ScaleChoice::Fixed, 100},    false, 4, false, ScaleChoice::Fixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintOptions options;
    options.scale = c.before;
    DialogLook look;
    const bool confirmed = runPrintDialog(
        [&] { return dialogs.choosePrintOptions(printer, options, c.cuts); }, look,
        [&](PrintOptionsPage& page) {
          if (c.userTakesAsScreen)
            page.scaleBox()->setCurrentIndex(0);
          return true;
        });
    EXPECT_TRUE(look.seen);
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(look.pageInView);
    EXPECT_EQ(look.scaleIndex, c.shown);
    EXPECT_EQ(look.reasonShown, c.reason);
    EXPECT_EQ(options.scale.choice, c.after);
  }
}

// The paper and the pen of our page come back; the paper is then the printer's too.
TEST(PrintOptionsDialog, PaperAndPen) {
  QtDialogs dialogs("madorin");
  Printer printer;
  printer.setPdfFile("/tmp/unused.pdf");
  PrintOptions options;
  DialogLook look;
  const bool confirmed = runPrintDialog(
      [&] { return dialogs.choosePrintOptions(printer, options); }, look,
      [&](PrintOptionsPage& page) {
        EXPECT_EQ(page.paperBox()->currentIndex(), 0); // the printer's own
        EXPECT_EQ(page.penBox()->currentData().toInt(), static_cast<int>(PenWeight::Normal));
        EXPECT_GE(page.paperBox()->findText("B4"), 0);
        page.paperBox()->setCurrentText("B4");
        page.penBox()->setCurrentIndex(page.penBox()->findData(static_cast<int>(PenWeight::Bold)));
        return true;
      });
  ASSERT_TRUE(confirmed);
  EXPECT_EQ(options.paper, Paper::B4);
  EXPECT_EQ(options.pen, PenWeight::Bold);
  EXPECT_EQ(printer.qtPrinter().pageLayout().pageSize().id(), QPageSize::JisB4);
}

// The window asks the rule with its view and the printer's page: the dialog proposes fit for
// a plan wider than the page at the start view, not for a small one. The preview shows the
// same, with its line.
TEST_F(ScaledPrint, TheWindowProposesFitWhereThePageWouldCut) {
  const std::string small = local(dir.filePath("small.mzd"));
  writeDrawing(small, {seg(0, 0, 100, 0), seg(0, 0, 0, 100)}, {}, {}, {});
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "50 m wide" : "1 m wide");
    QtDialogs boxes("madorin");
    MainWindow form(boxes);
    form.setPrinter(std::make_unique<Printer>());
    form.printer().setPdfFile(local(pdf(99)));
    form.loadDrawing(wide ? plan : small);
    DialogLook look;
    runPrintDialog(
        [&] {
          madorin::test::child<QAction>(form, "printAction")->trigger();
          return false;
        },
        look, [](PrintOptionsPage&) { return false; });
    ASSERT_TRUE(look.seen);
    EXPECT_TRUE(look.pageInView);
    EXPECT_EQ(look.scaleIndex, wide ? 1 : 0);
    EXPECT_EQ(look.reasonShown, wide);
    EXPECT_FALSE(QFile::exists(pdf(99)));

    RecordingDialogs recorded;
    MainWindow again(recorded);
    again.setPrinter(std::make_unique<Printer>());
    again.printer().setPdfFile(local(pdf(99)));
    again.loadDrawing(wide ? plan : small);
    QPrinter preview(QPrinter::HighResolution);
    preview.setOutputFormat(QPrinter::PdfFormat);
    preview.setOutputFileName(dir.filePath("preview.pdf"));
    recorded.previewPrinter = &preview;
    madorin::test::child<QAction>(again, "previewAction")->trigger();
    ASSERT_EQ(recorded.shown.size(), 1u);
    EXPECT_EQ(recorded.shown[0].kind, Kind::Preview);
    EXPECT_EQ(recorded.shown[0].text.empty(), !wide) << recorded.shown[0].text;
    // Fit to page: the 50 m line whole on the sheet, inside its margins.
    double left = 1e9, right = -1e9;
    const auto pages = readPdfStrokes(dir.filePath("preview.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    for (const PdfSegment& s : pages[0].segments)
      for (QPointF e : {s.from, s.to}) {
        left = std::min(left, e.x());
        right = std::max(right, e.x());
      }
    EXPECT_GE(left, wide ? 10 - 1e-3 : 0);
    EXPECT_LE(right, 297 - 10 + 1e-3);
    if (wide) {
      EXPECT_NEAR(right - left, 277, 1.5); // A4 turned for the larger scale, 1:181
    }
  }
}

// With the Japanese interface Qt's own words are Japanese (Debian's qt6-translations-l10n);
// with the English one there is nothing to load.
TEST(PrintOptionsDialog, QtsOwnWordsFollowTheInterface) {
  QTranslator english, qtOwn;
  EXPECT_FALSE(loadQtTranslation(qtOwn, true));
  ASSERT_TRUE(loadQtTranslation(qtOwn, false)) << "qtbase_ja.qm is not installed";
  ASSERT_TRUE(QCoreApplication::installTranslator(&qtOwn));
  QtDialogs dialogs("madorin");
  Printer printer;
  printer.setPdfFile("/tmp/unused.pdf");
  PrintOptions options;
  DialogLook look;
  runPrintDialog([&] { return dialogs.choosePrintOptions(printer, options); }, look,
                 [](PrintOptionsPage&) { return false; });
  QCoreApplication::removeTranslator(&qtOwn);
  EXPECT_EQ(look.cancelText.toStdString(), "キャンセル");
  EXPECT_TRUE(look.pageInView); // also where Qt's button reads "オプション(&O) >>"
}

QString binary() { return MADORIN_BINARY_DIR "/madorin"; }

// Bad values: the flag and what it takes on stderr, exit status 2, nothing written or queued
// (a queue that does not exist would be exit status 1: it is never reached).
TEST_F(ScaledPrint, PrintModeFlagsAndTheirErrors) {
  const QString out = dir.filePath("out.pdf");
  const QString file = QString::fromStdString(plan);
  struct Case {
    QStringList args;
    int status;
    const char* says;
  } cases[] = {
      {{"--scale", "1:0"},            2, "--scale: expected as-screen, fit or 1:N with N from 1 to 10000"},
      {{"--scale", "1:10001"},        2, "--scale: expected as-screen, fit or 1:N"},
      {{"--scale", "half"},           2, "--scale: expected"},
      {{"--paper", "B3"},             2, "--paper: expected A4, A3, A2, A1, Letter or Legal"},
      {{"--paper"},                   2, "--paper: expected A4, A3, A2, A1, Letter or Legal"},
      {{"--units", "inch"},           2, "--units: expected mm, cm or m"},
      {{"--landscape", "--portrait"}, 2, "--landscape and --portrait"},
      {{"--scale", "1:1"},            1, "the plan needs 278 sheets at 1:1; at most 100 are printed"},
      {{"--scale", "fit", "--legend"}, 2, "--legend: only with --scale as-screen"},
  };
  for (const Case& testCase : cases) {
    for (bool queue : {false, true}) {
      SCOPED_TRACE((testCase.args.join(' ') + (queue ? " (queue)" : "")).toStdString());
      const QStringList target = queue ? QStringList{"--printer", "madorin-no-such-queue", file}
                                       : QStringList{out, file};
      QProcess madorin;
      madorin.start(binary(), QStringList{"--print"} + target + testCase.args);
      ASSERT_TRUE(madorin.waitForFinished(60000));
      const QByteArray err = madorin.readAllStandardError();
      if (queue && testCase.status == 1) { // the queue is looked for before the sheets are laid out
        EXPECT_EQ(madorin.exitCode(), 1);
        continue;
      }
      EXPECT_EQ(madorin.exitCode(), testCase.status);
      EXPECT_TRUE(err.contains(testCase.says)) << err.toStdString();
      EXPECT_TRUE(QDir(dir.path()).entryList({"*.pdf", ".madorin-print*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
  }
}

TEST_F(ScaledPrint, PrintModeTilesAndTitlesTheSheets) {
  const QString out = dir.filePath("out.pdf");
  QProcess madorin;
  madorin.start(binary(), {"--print", out, QString::fromStdString(plan), "--scale", "1:100",
                           "--paper", "A3", "--landscape", "--units", "cm", "--title-block"});
  ASSERT_TRUE(madorin.waitForFinished(60000));
  ASSERT_EQ(madorin.exitCode(), 0) << madorin.readAllStandardError().toStdString();
  const PdfInfo info = readPdfInfo(out);
  EXPECT_EQ(info.pages, 2); // 500 mm on 400 mm of A3 landscape's content
  EXPECT_NEAR(info.pageSize.width(), 1190.55, 1);
  EXPECT_NEAR(info.pageSize.height(), 841.89, 1);
  QProcess text;
  text.start("pdftotext", {"-layout", out, "-"});
  ASSERT_TRUE(text.waitForFinished(60000));
  const QString said = QString::fromUtf8(text.readAllStandardOutput());
  for (const char* expected : {"1/2, row 1 column 1", "2/2, row 1 column 2", "long.mzd",
                               "Scale 1:100", "1 unit = 1 cm", "Sheet 1/2", "Sheet 2/2"})
    EXPECT_TRUE(said.contains(QString::fromUtf8(expected))) << expected << "\n" << said.toStdString();
  // The scale bar's metre is 10 mm at 1:100, in the PDF's own coordinates.
  bool bar = false;
  const auto pages = readPdfStrokes(out);
  for (const PdfSegment& s : pages[0].segments)
    if (s.Color == QColor(Qt::black) && std::abs(s.from.y() - s.to.y()) < 1e-6 &&
        std::abs(std::abs(s.to.x() - s.from.x()) - 10) < 0.2)
      bar = true;
  EXPECT_TRUE(bar);
}

// The style's flags on scaled sheets: floor 3 stacked under floors 1 and 2 at 1:100, each
// floor's line 50 mm long, and the floors' labels on the sheet.
TEST_F(ScaledPrint, PrintModeSheetsTakeTheStyleFlags) {
  const std::string file = local(dir.filePath("three.mzd"));
  AllLists lists; // each floor 5 m by 1 m, in cm
  lists.lines1 = {seg(0, 0, 500, 0), seg(0, 0, 0, 100)};
  lists.lines2 = lists.lines1;
  lists.lines3 = lists.lines1;
  writeDrawing(file, lists);
  const QString out = dir.filePath("three.pdf");
  QProcess madorin;
  madorin.start(binary(), {"--print", out, QString::fromStdString(file), "--scale", "1:100",
                           "--floors", "1,3", "--layout", "stacked", "--floor-colours",
                           "--labels", "--no-rectangles"});
  ASSERT_TRUE(madorin.waitForFinished(60000));
  ASSERT_EQ(madorin.exitCode(), 0) << madorin.readAllStandardError().toStdString();
  const auto pages = readPdfStrokes(out);
  ASSERT_EQ(pages.size(), 1u);
  std::optional<QPointF> floor1, floor3;
  bool floor2 = false;
  for (const PdfSegment& s : pages[0].segments) {
    const bool across = std::abs(s.from.y() - s.to.y()) < 1e-6;
    const QPointF start(std::min(s.from.x(), s.to.x()), s.from.y());
    if (s.Color == QColor(0x00, 0x80, 0x80) && across) {
      EXPECT_NEAR(std::abs(s.to.x() - s.from.x()), 50, 0.2);
      floor1 = start;
    } else if (s.Color == QColor(0x8A, 0x2B, 0xE2) && across) {
      EXPECT_NEAR(std::abs(s.to.x() - s.from.x()), 50, 0.2);
      floor3 = start;
    } else if (s.Color == QColor(0xD2, 0x69, 0x1E)) {
      floor2 = true;
    }
  }
  ASSERT_TRUE(floor1 && floor3);
  EXPECT_FALSE(floor2);
  // Stacked: floor 3 one floor's height (1 m) and a gap of 1/20 of it (5 cm) lower.
  EXPECT_NEAR(floor3->x() - floor1->x(), 0, 0.1);
  EXPECT_NEAR(floor3->y() - floor1->y(), 10.5, 0.1);
  QProcess text;
  text.start("pdftotext", {"-layout", out, "-"});
  ASSERT_TRUE(text.waitForFinished(60000));
  const QString said = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(said.contains("1F") && said.contains("3F")) << said.toStdString();
}

} // namespace
