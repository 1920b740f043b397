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

namespace {

std::string Local(const QString& Name) { return QFile::encodeName(Name).toStdString(); }

QStringList Entries(const QString& Dir) {
  return QDir(Dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void ExpectPrinterError(const std::function<void()>& Step, const std::string& Message) {
  try {
    Step();
    ADD_FAILURE() << "no error, expected: " << Message;
  } catch (const EPrinterError& E) {
    EXPECT_EQ(E.what(), Message);
  }
}

TEST(Printer, PdfFileIsOneA4PageAt600DpiOfTheWholeSheet) {
  QTemporaryDir Dir;
  const QString Pdf = Dir.filePath("page.pdf");
  TPrinter Printer;
  Printer.SetPdfFile(Local(Pdf));
  EXPECT_EQ(Printer.QtPrinter().resolution(), 600);

  Printer.BeginDoc();
  ASSERT_TRUE(Printer.Printing());
  TCanvas& Canvas = Printer.Canvas();
  EXPECT_EQ(Canvas.Brush, (TBrush{clWhite, TBrushStyle::bsSolid})); // never set by the plan
  Canvas.Pen.Width = 2;
  Canvas.MoveTo(0, 250);
  Canvas.LineTo(4500, 250);
  Canvas.Rectangle(1000, 1000, 2000, 2000); // outline only: the inside is the white brush
  Printer.EndDoc();
  EXPECT_FALSE(Printer.Printing());

  const TPdfInfo Info = ReadPdfInfo(Pdf);
  EXPECT_EQ(Info.Pages, 1);
  EXPECT_NEAR(Info.PageSize.width(), 595.3, 0.5); // A4
  EXPECT_NEAR(Info.PageSize.height(), 841.9, 0.5);
  const QImage Page = RasterisePdf(Pdf);
  // Device pixels are page pixels from the sheet's corner: the line covers rows 249 and 250
  // from column 0 to 4500, and nothing lies above it.
  EXPECT_EQ(InkedPixels(Page, QRect(0, 0, Page.width(), 248)), 0);
  EXPECT_GT(InkedPixels(Page, QRect(0, 249, 5, 2)), 8);
  EXPECT_GT(InkedPixels(Page, QRect(4490, 249, 8, 2)), 12);
  EXPECT_EQ(InkedPixels(Page, QRect(4503, 240, 20, 20)), 0);
  EXPECT_GT(InkedPixels(Page, QRect(999, 1500, 2, 1)), 0);
  EXPECT_EQ(InkedPixels(Page, QRect(1010, 1010, 980, 980)), 0);
}

TEST(Printer, AbortWithoutDocumentFailsWithItsOwnMessage) {
  TPrinter Printer;
  ExpectPrinterError([&] { Printer.Abort(); }, "プリンタに印刷できる状態ではありません");
  ExpectPrinterError([&] { Printer.Canvas(); }, "The printer is not printing");
  ExpectPrinterError([&] { Printer.EndDoc(); }, "The printer is not printing");
}

TEST(Printer, AbortThrowsTheJobAwayAndKeepsAnEarlierFile) {
  QTemporaryDir Dir;
  const QString Pdf = Dir.filePath("kept.pdf");
  {
    QFile Old(Pdf);
    ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
    Old.write("earlier");
  }
  TPrinter Printer;
  Printer.SetPdfFile(Local(Pdf));
  Printer.BeginDoc();
  Printer.Canvas().LineTo(100, 100);
  Printer.Abort();
  EXPECT_FALSE(Printer.Printing());
  EXPECT_EQ(Entries(Dir.path()), QStringList{"kept.pdf"}); // no spool file left
  QFile Old(Pdf);
  ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
  EXPECT_EQ(Old.readAll(), "earlier");
  ExpectPrinterError([&] { Printer.Abort(); }, "プリンタに印刷できる状態ではありません");

  // The printer is idle again and the next job goes through.
  Printer.BeginDoc();
  Printer.EndDoc();
  EXPECT_EQ(ReadPdfInfo(Pdf).Pages, 1);
}

TEST(Printer, PrinterThatCannotBeOpenedLeavesNoJob) {
  QTemporaryDir Dir;
  struct TCase {
    const char* Name;
    QString Target;
    std::string Message;
  } Cases[] = {
      {"missing folder", Dir.filePath("no/such/folder/x.pdf"),
       "Cannot write in \"" + Local(Dir.filePath("no/such/folder")) + "\": No such file or directory"},
      {"a folder", Dir.path(), "Cannot write \"" + Local(Dir.path()) + "\": not a regular file"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TPrinter Printer;
    Printer.SetPdfFile(Local(Case.Target));
    ExpectPrinterError([&] { Printer.BeginDoc(); }, Case.Message);
    EXPECT_FALSE(Printer.Printing());
    ExpectPrinterError([&] { Printer.Abort(); }, "プリンタに印刷できる状態ではありません");
  }
  EXPECT_TRUE(Entries(Dir.path()).isEmpty());
}

TEST(Printer, UnknownQueueIsAnError) {
  TPrinter Printer;
  ExpectPrinterError([&] { Printer.SetQueue("madorin-no-such-queue"); },
                     "There is no print queue named \"madorin-no-such-queue\"");
  ExpectPrinterError([&] { Printer.SetQueue(""); }, "There is no print queue named \"\"");
}

TEST(Printer, NewFileFollowsTheUmaskAndAReplacedOneKeepsItsMode) {
  QTemporaryDir Dir;
  const std::string Fresh = Local(Dir.filePath("fresh.pdf"));
  const std::string Kept = Local(Dir.filePath("kept.pdf"));
  { QFile F(QString::fromStdString(Kept)); ASSERT_TRUE(F.open(QIODevice::WriteOnly)); }
  ASSERT_EQ(::chmod(Kept.c_str(), 0640), 0);
  const mode_t Mask = ::umask(022);
  for (const std::string& Name : {Fresh, Kept}) {
    TPrinter Printer;
    Printer.SetPdfFile(Name);
    Printer.BeginDoc();
    Printer.EndDoc();
  }
  ::umask(Mask);
  struct stat Info{};
  ASSERT_EQ(::stat(Fresh.c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 07777, 0644u);
  ASSERT_EQ(::stat(Kept.c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 07777, 0640u);
  EXPECT_GT(Info.st_size, 0);
}

TEST(Printer, FileNameBytesNeedNotBeUtf8) {
  QTemporaryDir Dir;
  const std::string Name = Local(Dir.path()) + "/\x8c\x9a\x95\xa8.pdf"; // 建物 in code page 932
  TPrinter Printer;
  Printer.SetPdfFile(Name);
  Printer.BeginDoc();
  Printer.EndDoc();
  struct stat Info{};
  EXPECT_EQ(::stat(Name.c_str(), &Info), 0);
  EXPECT_GT(Info.st_size, 0);
  EXPECT_EQ(::unlink(Name.c_str()), 0); // Qt could neither list nor remove it
  EXPECT_TRUE(Entries(Dir.path()).isEmpty()); // and no spool file is left
}

} // namespace
