#include "PdfPage.h"

#include <QImageReader>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>
#include <string>
#include <vector>

#include "RunProgram.h"

namespace {

QByteArray Run(const QString& Program, const QStringList& Args) {
  std::vector<std::string> Arguments;
  for (const QString& A : Args)
    Arguments.push_back(QFile::encodeName(A).toStdString());
  const madorin::test::ProgramRun Ran = madorin::test::runProgram(Program.toStdString(), Arguments);
  if (Ran.status != 0)
    throw std::runtime_error(Program.toStdString() + " failed: " + Ran.err);
  return QByteArray::fromStdString(Ran.out);
}

} // namespace

TPdfInfo ReadPdfInfo(const QString& Pdf) {
  const QString Out = QString::fromUtf8(Run("pdfinfo", {Pdf}));
  TPdfInfo Info;
  const auto Pages = QRegularExpression(R"(^Pages:\s+(\d+))", QRegularExpression::MultilineOption)
                         .match(Out);
  if (Pages.hasMatch())
    Info.Pages = Pages.captured(1).toInt();
  const auto Size =
      QRegularExpression(R"(^Page size:\s+([\d.]+) x ([\d.]+) pts)", QRegularExpression::MultilineOption)
          .match(Out);
  if (Size.hasMatch())
    Info.PageSize = QSizeF(Size.captured(1).toDouble(), Size.captured(2).toDouble());
  const auto Title = QRegularExpression(R"(^Title:\s+(.*)$)", QRegularExpression::MultilineOption)
                         .match(Out);
  if (Title.hasMatch())
    Info.Title = Title.captured(1).trimmed();
  return Info;
}

QImage RasterisePdf(const QString& Pdf, const QRect& Region) {
  QTemporaryDir Dir;
  QStringList Args{"-r", "600", "-gray", "-aa", "no", "-aaVector", "no", "-singlefile"};
  if (!Region.isEmpty())
    Args << "-x" << QString::number(Region.x()) << "-y" << QString::number(Region.y()) << "-W"
         << QString::number(Region.width()) << "-H" << QString::number(Region.height());
  Args << Pdf << Dir.filePath("page");
  Run("pdftoppm", Args);
  QImageReader::setAllocationLimit(512); // MiB: a whole A4 page at 600 dpi is over Qt's default
  QImage Image(Dir.filePath("page.pgm"));
  if (Image.isNull())
    throw std::runtime_error("pdftoppm gave no picture of " + Pdf.toStdString());
  return Image.convertToFormat(QImage::Format_Grayscale8);
}

int InkedPixels(const QImage& Image, const QRect& Region) {
  const QRect R = Region.intersected(Image.rect());
  int Count = 0;
  for (int Y = R.top(); Y <= R.bottom(); ++Y) {
    const uchar* Row = Image.constScanLine(Y);
    for (int X = R.left(); X <= R.right(); ++X)
      Count += Row[X] < 250;
  }
  return Count;
}

QRect InkedBox(const QImage& Image) {
  int Left = Image.width(), Top = Image.height(), Right = -1, Bottom = -1;
  for (int Y = 0; Y < Image.height(); ++Y) {
    const uchar* Row = Image.constScanLine(Y);
    for (int X = 0; X < Image.width(); ++X)
      if (Row[X] < 250) {
        Left = std::min(Left, X);
        Right = std::max(Right, X);
        Top = std::min(Top, Y);
        Bottom = std::max(Bottom, Y);
      }
  }
  return Right < 0 ? QRect() : QRect(QPoint(Left, Top), QPoint(Right, Bottom));
}
