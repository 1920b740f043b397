#include "PdfPage.h"

#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>

#include <QFile>

namespace {

QByteArray Run(const QString& Program, const QStringList& Args) {
  QProcess Process;
  Process.start(Program, Args);
  if (!Process.waitForFinished(60000) || Process.exitStatus() != QProcess::NormalExit ||
      Process.exitCode() != 0)
    throw std::runtime_error((Program + " failed: " + Process.readAllStandardError()).toStdString());
  return Process.readAllStandardOutput();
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

namespace {

// The body of object Number ("N 0 obj ... endobj").
QByteArray PdfObject(const QByteArray& File, int Number) {
  const QRegularExpression Start(QStringLiteral("(?:^|[\\r\\n ])%1 0 obj").arg(Number));
  const auto Match = Start.match(QString::fromLatin1(File));
  if (!Match.hasMatch())
    throw std::runtime_error("no object " + std::to_string(Number));
  const qsizetype From = Match.capturedEnd();
  const qsizetype To = File.indexOf("endobj", From);
  return File.mid(From, To - From);
}

QByteArray StreamOf(const QByteArray& Object) {
  qsizetype From = Object.indexOf("stream");
  From += 6;
  if (Object[From] == '\r')
    ++From;
  if (Object[From] == '\n')
    ++From;
  const qsizetype To = Object.lastIndexOf("endstream");
  QByteArray Data = Object.mid(From, To - From);
  if (!Object.contains("/FlateDecode"))
    return Data;
  // qUncompress wants the size in front; a guess too small is grown.
  QByteArray Sized(4, '\0');
  Sized[0] = 0;
  Sized[1] = 0x10;
  Sized += Data;
  return qUncompress(Sized);
}

int Ref(const QByteArray& Object, const char* Key) {
  const QRegularExpression Pattern(QStringLiteral("/%1\\s+(\\d+)\\s+0\\s+R").arg(QLatin1String(Key)));
  const auto Match = Pattern.match(QString::fromLatin1(Object));
  return Match.hasMatch() ? Match.captured(1).toInt() : -1;
}

struct TMatrix {
  double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;
  QPointF Map(double X, double Y) const { return {A * X + C * Y + E, B * X + D * Y + F}; }
  TMatrix Then(const TMatrix& M) const { // this first, then M
    return {A * M.A + B * M.C, A * M.B + B * M.D, C * M.A + D * M.C,
            C * M.B + D * M.D, E * M.A + F * M.C + M.E, E * M.B + F * M.D + M.F};
  }
};

} // namespace

std::vector<TPdfPageStrokes> ReadPdfStrokes(const QString& Pdf) {
  QFile In(Pdf);
  if (!In.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + Pdf.toStdString());
  const QByteArray File = In.readAll();
  const int PagesNumber = Ref(PdfObject(File, Ref(File.mid(File.lastIndexOf("trailer")), "Root")), "Pages");
  const QByteArray Pages = PdfObject(File, PagesNumber);
  const qsizetype KidsAt = Pages.indexOf("/Kids");
  const QByteArray Kids = Pages.mid(Pages.indexOf('[', KidsAt) + 1,
                                    Pages.indexOf(']', KidsAt) - Pages.indexOf('[', KidsAt) - 1);
  std::vector<TPdfPageStrokes> Result;
  const QRegularExpression KidRef(QStringLiteral("(\\d+)\\s+0\\s+R"));
  for (auto It = KidRef.globalMatch(QString::fromLatin1(Kids)); It.hasNext();) {
    const QByteArray Page = PdfObject(File, It.next().captured(1).toInt());
    const auto Box = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)"))
                         .match(QString::fromLatin1(Page));
    const double HeightPt = Box.captured(4).toDouble();
    constexpr double MmPerPt = 25.4 / 72;
    TPdfPageStrokes Strokes;
    Strokes.PageSize = QSizeF(Box.captured(3).toDouble() * MmPerPt, HeightPt * MmPerPt);
    const auto ToMm = [&](QPointF P) { return QPointF(P.x() * MmPerPt, (HeightPt - P.y()) * MmPerPt); };

    struct TState {
      TMatrix Ctm;
      QRectF Clip;
      QColor Stroke = Qt::black;
    };
    std::vector<TState> Stack{{TMatrix{}, QRectF(QPointF(0, 0), Strokes.PageSize), Qt::black}};
    std::vector<std::pair<QPointF, QPointF>> Path; // mm
    double BoxLeft = 1e300, BoxTop = 1e300, BoxRight = -1e300, BoxBottom = -1e300;
    QPointF Current;
    bool ClipNext = false;
    std::vector<double> Operands;
    const QByteArray Content = StreamOf(PdfObject(File, Ref(Page, "Contents")));
    const auto AddToBox = [&](QPointF P) {
      BoxLeft = std::min(BoxLeft, P.x());
      BoxTop = std::min(BoxTop, P.y());
      BoxRight = std::max(BoxRight, P.x());
      BoxBottom = std::max(BoxBottom, P.y());
    };
    for (const QByteArray& Token : Content.simplified().split(' ')) {
      bool Number = false;
      const double Value = Token.toDouble(&Number);
      if (Number) {
        Operands.push_back(Value);
        continue;
      }
      TState& S = Stack.back();
      const auto At = [&](std::size_t I) { return Operands.size() > I ? Operands[Operands.size() - 1 - I] : 0.0; };
      if (Token == "q") {
        Stack.push_back(S);
      } else if (Token == "Q") {
        if (Stack.size() > 1)
          Stack.pop_back();
      } else if (Token == "cm") {
        S.Ctm = TMatrix{At(5), At(4), At(3), At(2), At(1), At(0)}.Then(S.Ctm);
      } else if (Token == "m") {
        Current = ToMm(S.Ctm.Map(At(1), At(0)));
        AddToBox(Current);
      } else if (Token == "l") {
        const QPointF To = ToMm(S.Ctm.Map(At(1), At(0)));
        Path.emplace_back(Current, To);
        AddToBox(To);
        Current = To;
      } else if (Token == "re") {
        const double X = At(3), Y = At(2), W = At(1), H = At(0);
        const QPointF P[4] = {ToMm(S.Ctm.Map(X, Y)), ToMm(S.Ctm.Map(X + W, Y)),
                              ToMm(S.Ctm.Map(X + W, Y + H)), ToMm(S.Ctm.Map(X, Y + H))};
        for (int I = 0; I < 4; ++I) {
          Path.emplace_back(P[I], P[(I + 1) % 4]);
          AddToBox(P[I]);
        }
      } else if (Token == "W" || Token == "W*") {
        ClipNext = true;
      } else if (Token == "SCN" || Token == "RG") {
        if (Operands.size() >= 3)
          S.Stroke = QColor::fromRgbF(At(2), At(1), At(0));
      } else if (Token == "S" || Token == "s" || Token == "B" || Token == "b" || Token == "n" ||
                 Token == "f" || Token == "F" || Token == "f*" || Token == "B*" || Token == "b*") {
        if (Token == "S" || Token == "s" || Token.startsWith('B') || Token.startsWith('b'))
          for (const auto& [From, To] : Path)
            Strokes.Segments.push_back({From, To, S.Stroke, S.Clip});
        if (ClipNext && BoxLeft <= BoxRight)
          S.Clip = S.Clip.intersected(QRectF(QPointF(BoxLeft, BoxTop), QPointF(BoxRight, BoxBottom)));
        ClipNext = false;
        Path.clear();
        BoxLeft = BoxTop = 1e300;
        BoxRight = BoxBottom = -1e300;
      }
      Operands.clear();
    }
    Result.push_back(std::move(Strokes));
  }
  return Result;
}
