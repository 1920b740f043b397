// The printer on its own: the states the print button relies on, and what reaches the file.
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PdfPage.h"
#include "Printer.h"

using namespace madorin;

namespace {

// The file name as the bytes the file system holds, the form setPdfFile takes and the expected
// messages are built from.
std::string local(const QString& name) { return QFile::encodeName(name).toStdString(); }

// Hidden entries are listed too, so a leftover file whose name starts with a dot also makes the
// comparisons fail.
QStringList entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Only a PrinterError is caught: any other exception leaves the helper and fails the whole test. A
// wrong message or a step that doesn't throw is recorded and the test goes on.
void expectPrinterError(const std::function<void()>& step, const std::string& message) {
  try {
    step();
    ADD_FAILURE() << "no error, expected: " << message;
  } catch (const PrinterError& e) {
    EXPECT_EQ(e.what(), message);
  }
}

TEST(Printer, PdfFileIsOneA4PageAt600DpiOfTheWholeSheet) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("page.pdf");
  Printer printer;
  printer.setPdfFile(local(pdf));
  EXPECT_EQ(printer.qtPrinter().resolution(), 600);

  printer.beginDoc();
  ASSERT_TRUE(printer.printing());
  Canvas& canvas = printer.canvas();
  EXPECT_EQ(canvas.brush, (Brush{clWhite, BrushStyle::bsSolid})); // never set by the plan
  // A pen 2 wide lies one pixel to each side of its coordinate, so y = 250 inks rows 249 and 250,
  // and the rectangle's left edge at x = 1000 inks columns 999 and 1000.
  canvas.pen.width = 2;
  canvas.moveTo(0, 250);
  canvas.lineTo(4500, 250);
  canvas.rectangle(1000, 1000, 2000, 2000); // outline only: the inside is the white brush
  printer.endDoc();
  EXPECT_FALSE(printer.printing());

  const PdfInfo info = readPdfInfo(pdf);
  EXPECT_EQ(info.pages, 1);
  EXPECT_NEAR(info.pageSize.width(), 595.3, 0.5); // A4
  EXPECT_NEAR(info.pageSize.height(), 841.9, 0.5);
  const QImage page = rasterisePdf(pdf);
  // Device pixels are page pixels from the sheet's corner: the line covers rows 249 and 250
  // from column 0 to 4500, and nothing lies above it.
  EXPECT_EQ(inkedPixels(page, QRect(0, 0, page.width(), 248)), 0);
  // 5 x 2 is 10 pixels and more than 8 must be dark; at the far end it is more than 12 of 16. The
  // slack allows for a pixel or two lost at the edges, but a line one row thick would fail.
  EXPECT_GT(inkedPixels(page, QRect(0, 249, 5, 2)), 8);
  EXPECT_GT(inkedPixels(page, QRect(4490, 249, 8, 2)), 12);
  EXPECT_EQ(inkedPixels(page, QRect(4503, 240, 20, 20)), 0);
  EXPECT_GT(inkedPixels(page, QRect(999, 1500, 2, 1)), 0);
  // Starts 10 pixels in from the outline and ends at 1989, clear of the pen on every side.
  EXPECT_EQ(inkedPixels(page, QRect(1010, 1010, 980, 980)), 0);
}

TEST(Printer, AbortWithoutDocumentFailsWithItsOwnMessage) {
  Printer printer;
  expectPrinterError([&] { printer.abort(); }, "プリンタに印刷できる状態ではありません");
  expectPrinterError([&] { printer.canvas(); }, "The printer is not printing");
  expectPrinterError([&] { printer.endDoc(); }, "The printer is not printing");
}

TEST(Printer, AbortThrowsTheJobAwayAndKeepsAnEarlierFile) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath("kept.pdf");
  {
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The block closes the file here, so its bytes are on disk before the printer looks at the
    // target.
    old.write("earlier");
  }
  Printer printer;
  printer.setPdfFile(local(pdf));
  printer.beginDoc();
  printer.canvas().lineTo(100, 100);
  printer.abort();
  EXPECT_FALSE(printer.printing());
  EXPECT_EQ(entries(dir.path()), QStringList{"kept.pdf"}); // no spool file left
  QFile old(pdf);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "earlier");
  // The first abort ended the job, so a second one fails just as it does with no document begun.
  expectPrinterError([&] { printer.abort(); }, "プリンタに印刷できる状態ではありません");

  // The printer is idle again and the next job goes through.
  printer.beginDoc();
  // The target set before the abort still holds, and a document with nothing drawn on it still
  // gives one page.
  printer.endDoc();
  EXPECT_EQ(readPdfInfo(pdf).pages, 1);
}

TEST(Printer, PrinterThatCannotBeOpenedLeavesNoJob) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QString target;
    std::string message;
  } cases[] = {
      {"missing folder", dir.filePath("no/such/folder/x.pdf"),
       "Cannot write in \"" + local(dir.filePath("no/such/folder")) + "\": No such file or directory"},
      {"a folder", dir.path(), "Cannot write \"" + local(dir.path()) + "\": not a regular file"},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    Printer printer;
    // Setting the name must not throw even for a bad target: the error is expected from beginDoc.
    printer.setPdfFile(local(testCase.target));
    expectPrinterError([&] { printer.beginDoc(); }, testCase.message);
    EXPECT_FALSE(printer.printing());
    expectPrinterError([&] { printer.abort(); }, "プリンタに印刷できる状態ではありません");
  }
  EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(Printer, UnknownQueueIsAnError) {
  Printer printer;
  expectPrinterError([&] { printer.setQueue("madorin-no-such-queue"); },
                     "There is no print queue named \"madorin-no-such-queue\"");
  // An empty name is refused like any unknown one and doesn't stand for a default queue.
  expectPrinterError([&] { printer.setQueue(""); }, "There is no print queue named \"\"");
}

TEST(Printer, NewFileFollowsTheUmaskAndAReplacedOneKeepsItsMode) {
  QTemporaryDir dir;
  const std::string fresh = local(dir.filePath("fresh.pdf"));
  const std::string kept = local(dir.filePath("kept.pdf"));
  { QFile f(QString::fromStdString(kept)); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
  // 0640 differs from the 0644 a new file gets under the mask below, so the two outcomes can't be
  // confused.
  ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
  // The mask belongs to the whole process, so the old one is put back after the loop. With 022, a
  // file created as 0666 comes out as 0644.
  const mode_t mask = ::umask(022);
  for (const std::string& name : {fresh, kept}) {
    Printer printer;
    printer.setPdfFile(name);
    printer.beginDoc();
    printer.endDoc();
  }
  ::umask(mask);
  struct stat info{};
  ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  ASSERT_EQ(::stat(kept.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // The file was created empty, so a size above zero shows the print reached it and the mode
  // wasn't kept merely by leaving it alone.
  EXPECT_GT(info.st_size, 0);
}

TEST(Printer, FileNameBytesNeedNotBeUtf8) {
  QTemporaryDir dir;
  // 0x8c can't begin a UTF-8 character, so the name is joined as raw bytes and never passes
  // through QString.
  const std::string name = local(dir.path()) + "/\x8c\x9a\x95\xa8.pdf"; // 建物 in code page 932
  Printer printer;
  printer.setPdfFile(name);
  printer.beginDoc();
  printer.endDoc();
  struct stat info{};
  EXPECT_EQ(::stat(name.c_str(), &info), 0);
  EXPECT_GT(info.st_size, 0);
  EXPECT_EQ(::unlink(name.c_str()), 0); // Qt could neither list nor remove it
  EXPECT_TRUE(entries(dir.path()).isEmpty()); // and no spool file is left
}

} // namespace
