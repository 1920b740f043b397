/*
 * Examines a PDF in two ways. The first runs pdfinfo and pdftoppm, turning the report into fields
 * and the page into a grey picture whose dark pixels can be counted or boxed. The second reads the
 * file itself, following trailer, catalogue and page list to each content stream, and replays its
 * operators to collect stroked segments in millimetres from the top left, each with its colour and
 * clip. A failed program, an unreadable file or an object that cannot be found ends in
 * std::runtime_error.
 */
#include "PdfPage.h"

#include <QImageReader>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "RunProgram.h"

#include <QFile>

namespace madorin {

namespace {

// Any exit status but 0 throws with the program's error output, so callers can parse the result
// without checking it.
QByteArray run(const QString& program, const QStringList& args) {
  std::vector<std::string> arguments;
  for (const QString& a : args)
    arguments.push_back(QFile::encodeName(a).toStdString());
  const madorin::test::ProgramRun ran = madorin::test::runProgram(program.toStdString(), arguments);
  if (ran.status != 0)
    throw std::runtime_error(program.toStdString() + " failed: " + ran.err);
  return QByteArray::fromStdString(ran.out);
}

} // namespace

// Fields are found by the label at the start of a line; one that pdfinfo does not print keeps its
// default from PdfInfo.
PdfInfo readPdfInfo(const QString& pdf) {
  const QString out = QString::fromUtf8(run("pdfinfo", {pdf}));
  PdfInfo info;
  const auto pages = QRegularExpression(R"(^Pages:\s+(\d+))", QRegularExpression::MultilineOption)
                         .match(out);
  if (pages.hasMatch())
    info.pages = pages.captured(1).toInt();
  // The size stays in points, unlike the millimetres of readPdfStrokes.
  const auto size =
      QRegularExpression(R"(^Page size:\s+([\d.]+) x ([\d.]+) pts)", QRegularExpression::MultilineOption)
          .match(out);
  if (size.hasMatch())
    info.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
  const auto title = QRegularExpression(R"(^Title:\s+(.*)$)", QRegularExpression::MultilineOption)
                         .match(out);
  if (title.hasMatch())
    info.title = title.captured(1).trimmed();
  return info;
}

// The region is in pixels at 600 dpi, about 23.6 to a millimetre; an empty one means the whole
// page. The picture is loaded before dir goes out of scope and deletes the file.
QImage rasterisePdf(const QString& pdf, const QRect& region) {
  QTemporaryDir dir;
  // Without smoothing, edges gain no grey pixels that would blur a count. With -singlefile the
  // output name has no page number, so it is page.pgm.
  QStringList args{"-r", "600", "-gray", "-aa", "no", "-aaVector", "no", "-singlefile"};
  if (!region.isEmpty())
    args << "-x" << QString::number(region.x()) << "-y" << QString::number(region.y()) << "-W"
         << QString::number(region.width()) << "-H" << QString::number(region.height());
  args << pdf << dir.filePath("page");
  run("pdftoppm", args);
  // The limit applies to the whole process and stays raised after this call.
  QImageReader::setAllocationLimit(512); // MiB: a whole A4 page at 600 dpi is over Qt's default
  QImage image(dir.filePath("page.pgm"));
  if (image.isNull())
    throw std::runtime_error("pdftoppm gave no picture of " + pdf.toStdString());
  return image.convertToFormat(QImage::Format_Grayscale8);
}

// Reads one byte per pixel, so the image must be 8-bit grey, as rasterisePdf returns it. A region
// wholly outside the image gives an empty intersection and a count of 0.
int inkedPixels(const QImage& image, const QRect& region) {
  const QRect r = region.intersected(image.rect());
  int count = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    const uchar* row = image.constScanLine(y);
    for (int x = r.left(); x <= r.right(); ++x)
      count += row[x] < 250;
  }
  return count;
}

QRect inkedBox(const QImage& image) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x)
      if (row[x] < 250) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  // No dark pixel leaves right at -1. Both corners are inclusive, so a single pixel at 5,7 gives a
  // 1 by 1 box.
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

namespace {

// The body of object Number ("N 0 obj ... endobj").
QByteArray pdfObject(const QByteArray& file, int number) {
  // The character required before the number keeps object 12 from matching inside "112 0 obj".
  const QRegularExpression start(QStringLiteral("(?:^|[\\r\\n ])%1 0 obj").arg(number));
  // Latin-1 maps each byte to one character, so the match's offsets are valid in the byte array
  // too.
  const auto match = start.match(QString::fromLatin1(file));
  if (!match.hasMatch())
    throw std::runtime_error("no object " + std::to_string(number));
  const qsizetype from = match.capturedEnd();
  const qsizetype to = file.indexOf("endobj", from);
  return file.mid(from, to - from);
}

QByteArray streamOf(const QByteArray& object) {
  qsizetype from = object.indexOf("stream");
  from += 6;
  if (object[from] == '\r')
    ++from;
  if (object[from] == '\n')
    ++from;
  // Searched from the end, as compressed data may happen to contain the same word.
  const qsizetype to = object.lastIndexOf("endstream");
  QByteArray data = object.mid(from, to - from);
  if (!object.contains("/FlateDecode"))
    return data;
  // qUncompress wants the size in front; a guess too small is grown.
  QByteArray sized(4, '\0');
  // The size is big-endian: bytes 0, 0x10, 0, 0 guess 1048576 bytes.
  sized[0] = 0;
  sized[1] = 0x10;
  sized += data;
  return qUncompress(sized);
}

// Finds an indirect reference: "/Root 5 0 R" gives 5 for Root. A missing key gives -1, which
// pdfObject then rejects by throwing.
int ref(const QByteArray& object, const char* key) {
  const QRegularExpression pattern(QStringLiteral("/%1\\s+(\\d+)\\s+0\\s+R").arg(QLatin1String(key)));
  const auto match = pattern.match(QString::fromLatin1(object));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  QPointF map(double x, double y) const { return {a * x + c * y + e, b * x + d * y + f}; }
  Matrix then(const Matrix& m) const { // this first, then M
    return {a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c,
            c * m.b + d * m.d, e * m.a + f * m.c + m.e, e * m.b + f * m.d + m.f};
  }
};

} // namespace

std::vector<PdfPageStrokes> readPdfStrokes(const QString& pdf) {
  QFile in(pdf);
  if (!in.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + pdf.toStdString());
  const QByteArray file = in.readAll();
  const int pagesNumber = ref(pdfObject(file, ref(file.mid(file.lastIndexOf("trailer")), "Root")), "Pages");
  const QByteArray pages = pdfObject(file, pagesNumber);
  const qsizetype kidsAt = pages.indexOf("/Kids");
  const QByteArray kids = pages.mid(pages.indexOf('[', kidsAt) + 1,
                                    pages.indexOf(']', kidsAt) - pages.indexOf('[', kidsAt) - 1);
  std::vector<PdfPageStrokes> result;
  const QRegularExpression kidRef(QStringLiteral("(\\d+)\\s+0\\s+R"));
  for (auto it = kidRef.globalMatch(QString::fromLatin1(kids)); it.hasNext();) {
    const QByteArray page = pdfObject(file, it.next().captured(1).toInt());
    const auto box = QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)"))
                         .match(QString::fromLatin1(page));
    const double heightPt = box.captured(4).toDouble();
    constexpr double mmPerPt = 25.4 / 72;
    PdfPageStrokes strokes;
    strokes.pageSize = QSizeF(box.captured(3).toDouble() * mmPerPt, heightPt * mmPerPt);
    // PDF's y grows upwards from the bottom, so it is flipped: a point 72 pt below the top edge
    // gets y = 25.4 mm.
    const auto toMm = [&](QPointF p) { return QPointF(p.x() * mmPerPt, (heightPt - p.y()) * mmPerPt); };

    // What q saves and Q restores. The clip is kept in page millimetres, so later cm operators do
    // not move it.
    struct State {
      Matrix ctm;
      QRectF clip;
      QColor stroke = Qt::black;
    };
    std::vector<State> stack{{Matrix{}, QRectF(QPointF(0, 0), strokes.pageSize), Qt::black}};
    std::vector<std::pair<QPointF, QPointF>> path; // mm
    double boxLeft = 1e300, boxTop = 1e300, boxRight = -1e300, boxBottom = -1e300;
    QPointF current;
    bool clipNext = false;
    std::vector<double> operands;
    const QByteArray content = streamOf(pdfObject(file, ref(page, "Contents")));
    const auto addToBox = [&](QPointF p) {
      boxLeft = std::min(boxLeft, p.x());
      boxTop = std::min(boxTop, p.y());
      boxRight = std::max(boxRight, p.x());
      boxBottom = std::max(boxBottom, p.y());
    };
    // Operands come before their operator, so numbers are collected until another token arrives.
    // Simplifying first turns line breaks into single spaces, leaving one separator to split at.
    for (const QByteArray& token : content.simplified().split(' ')) {
      bool number = false;
      const double value = token.toDouble(&number);
      if (number) {
        operands.push_back(value);
        continue;
      }
      State& s = stack.back();
      // Counts back from the last operand, 0 when there are too few: in "1 0 0 1 5 7 cm", at(5) is
      // 1 and at(0) is 7.
      const auto at = [&](std::size_t i) { return operands.size() > i ? operands[operands.size() - 1 - i] : 0.0; };
      if (token == "q") {
        // May reallocate the stack and leave s dangling, so s must not be used after this branch.
        stack.push_back(s);
      } else if (token == "Q") {
        if (stack.size() > 1)
          stack.pop_back();
      } else if (token == "cm") {
        // The new matrix applies before the current one: scaling by 2 inside a shift of 10 takes x
        // = 3 to 6, then 16.
        s.ctm = Matrix{at(5), at(4), at(3), at(2), at(1), at(0)}.then(s.ctm);
      } else if (token == "m") {
        current = toMm(s.ctm.map(at(1), at(0)));
        addToBox(current);
      } else if (token == "l") {
        const QPointF to = toMm(s.ctm.map(at(1), at(0)));
        path.emplace_back(current, to);
        addToBox(to);
        current = to;
      } else if (token == "re") {
        const double x = at(3), y = at(2), w = at(1), h = at(0);
        const QPointF p[4] = {toMm(s.ctm.map(x, y)), toMm(s.ctm.map(x + w, y)),
                              toMm(s.ctm.map(x + w, y + h)), toMm(s.ctm.map(x, y + h))};
        for (int i = 0; i < 4; ++i) {
          // The modulo joins the last corner back to the first, closing the rectangle.
          path.emplace_back(p[i], p[(i + 1) % 4]);
          addToBox(p[i]);
        }
      } else if (token == "W" || token == "W*") {
        // Clipping waits for the operator that ends the path.
        clipNext = true;
      } else if (token == "SCN" || token == "RG") {
        if (operands.size() >= 3)
          s.stroke = QColor::fromRgbF(at(2), at(1), at(0));
      } else if (token == "S" || token == "s" || token == "B" || token == "b" || token == "n" ||
                 token == "f" || token == "F" || token == "f*" || token == "B*" || token == "b*") {
        // Segments take the clip in force before this path narrows it, so this must come before
        // the clip is updated.
        if (token == "S" || token == "s" || token.startsWith('B') || token.startsWith('b'))
          for (const auto& [from, to] : path)
            strokes.segments.push_back({from, to, s.stroke, s.clip});
        // The clip is the path's bounding box, exact for an upright rectangle. With no points,
        // boxLeft is still above boxRight and the clip stays as it was.
        if (clipNext && boxLeft <= boxRight)
          s.clip = s.clip.intersected(QRectF(QPointF(boxLeft, boxTop), QPointF(boxRight, boxBottom)));
        clipNext = false;
        path.clear();
        boxLeft = boxTop = 1e300;
        boxRight = boxBottom = -1e300;
      }
      // Runs after every non-number token, known or not, so unused operands never reach the next
      // operator.
      operands.clear();
    }
    result.push_back(std::move(strokes));
  }
  return result;
}

} // namespace madorin
