/*
 * Turns a painter's drawing calls into SVG text and passes it to a device in pieces. The paint
 * device owns a single engine and answers the painter's questions about size and resolution, while
 * the engine does the writing. begin() buffers the head, updateState() only remembers pen, brush
 * and transform, and an item that is drawn first has group() bring the open g element in line with
 * them, then appends itself and lets spill() pass a full buffer on. end() closes the tags and
 * flushes the rest, so success can be judged only after it. A failed write is final: later output
 * is dropped.
 */
#include "SvgStream.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include <QBuffer>
#include <QIODevice>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>

#include "Canvas.h"
#include "Errors.h"

namespace madorin {

namespace {

constexpr double PixelsPerInch = 96;
constexpr std::size_t FlushAt = 64 * 1024;

// Coordinates come as doubles that almost always hold integers: those are written as
// integers, the rest in the shortest form that reads back the same. SVG has no infinity or
// NaN; a painter never hands them to a device, and 0 keeps the document readable if one did.
void appendNumber(std::string& out, double value) {
  // Large enough for both branches: the shortest form of a double takes at most 24 characters, so
  // the error code in the result needs no check.
  char text[32];
  std::to_chars_result end;
  if (!std::isfinite(value))
    value = 0;
  // The limit lies just below 2^53, up to which a double holds every integer exactly, and keeps
  // the cast within range. So 12.0 gives 12 and -0.0 gives 0, while 1e300, although whole, takes
  // the other branch.
  if (value == std::trunc(value) && std::abs(value) < 9.0e15)
    end = std::to_chars(text, text + sizeof text, static_cast<long long>(value));
  else
    end = std::to_chars(text, text + sizeof text, value);
  out.append(text, end.ptr);
}

// The trailing space separates this point from whatever follows, so callers can chain points
// without a separator of their own: 3,4 5,6 and so on.
void appendPoint(std::string& out, double x, double y) {
  appendNumber(out, x);
  out += ',';
  appendNumber(out, y);
  out += ' ';
}

// x="…" y="…" width="…" height="…", as an image and a rectangle place themselves.
void appendBox(std::string& out, const QRectF& r) {
  out += "x=\"";
  appendNumber(out, r.x());
  out += "\" y=\"";
  appendNumber(out, r.y());
  out += "\" width=\"";
  appendNumber(out, r.width());
  out += "\" height=\"";
  appendNumber(out, r.height());
  out += '"';
}

// Starts with a space so that attributes can be strung together. The colour itself is written
// without alpha, which goes into an attribute of its own, and only when the colour is not opaque:
// alpha 128 gives about 0.502.
void appendColour(std::string& out, const char* name, const char* opacityName,
                  const QColor& colour) {
  out += ' ';
  out += name;
  out += "=\"";
  out += colour.name(QColor::HexRgb).toStdString();
  out += '"';
  if (colour.alpha() != 255) {
    out += ' ';
    out += opacityName;
    out += "=\"";
    appendNumber(out, colour.alphaF());
    out += '"';
  }
}

// Works on UTF-8 bytes. That cannot split a character, because the bytes of a multi-byte sequence
// are all above the ASCII range of the four characters replaced here.
std::string escaped(const QString& text) {
  std::string out;
  for (const char c : text.toStdString()) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    default: out += c;
    }
  }
  return out;
}

const char* fillRule(Qt::FillRule rule) { return rule == Qt::WindingFill ? "nonzero" : "evenodd"; }

} // namespace

// What Qt's generator can draw, less the brushes that would need definitions of their own:
// the painter turns those into images, which are written as they are.
class SvgStreamEngine : public QPaintEngine {
public:
  // Keeps a reference to the device, which must therefore outlive the engine. Nothing is written
  // until painting begins.
  SvgStreamEngine(QIODevice& out, QSize size, const QString& title)
      : QPaintEngine(AllFeatures &
                     ~(PatternBrush | PerspectiveTransform | LinearGradientFill |
                       RadialGradientFill | ConicalGradientFill | PorterDuff)),
        m_out(out), m_size(size), m_title(title) {}

  bool ok() const { return !m_failed; }
  QString errorString() const { return m_error; }
  qint64 written() const { return m_written; }

  // One painting per stream: its end closes the document.
  bool begin(QPaintDevice*) override {
    // m_begun is never reset, so a second painting on the same stream is refused even after the
    // first has ended.
    if (m_begun)
      return false;
    m_begun = true;
    // Six significant digits: 96 pixels give 25.4 and 1000 give 264.583. The viewBox below keeps
    // the pixel size, so one user unit stays one pixel whatever the rounding here.
    const auto mm = [](int pixels) {
      return QString::number(pixels / PixelsPerInch * 25.4, 'g', 6).toStdString();
    };
    // The head only enters the buffer; it reaches the device with the first flush, and until then
    // written() stays 0.
    m_buffer += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg width=\"";
    m_buffer += mm(m_size.width()) + "mm\" height=\"" + mm(m_size.height());
    m_buffer += "mm\"\n viewBox=\"0 0 ";
    appendNumber(m_buffer, m_size.width());
    m_buffer += ' ';
    appendNumber(m_buffer, m_size.height());
    m_buffer += "\"\n xmlns=\"http://www.w3.org/2000/svg\""
                " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
                " version=\"1.2\" baseProfile=\"tiny\">\n<title>";
    m_buffer += escaped(m_title);
    m_buffer += "</title>\n<g fill=\"none\" stroke=\"black\" stroke-width=\"1\""
                " fill-rule=\"evenodd\" stroke-linecap=\"square\" stroke-linejoin=\"bevel\">\n";
    setActive(true);
    return true;
  }

  bool end() override {
    // The inner group has to close before the outer one that begin() opened. The result covers the
    // whole painting, since a failure in an earlier flush is still remembered.
    closeGroup();
    m_buffer += "</g>\n</svg>\n";
    flush();
    setActive(false);
    return ok();
  }

  // Records the state without writing anything. A change followed by no item leaves no trace in
  // the document, because group() writes the state only when something is drawn.
  void updateState(const QPaintEngineState& state) override {
    const DirtyFlags flags = state.state();
    if (flags & DirtyPen)
      m_pen = state.pen();
    if (flags & DirtyBrush)
      m_brush = state.brush();
    if (flags & DirtyTransform)
      m_transform = state.transform();
    if (flags & (DirtyPen | DirtyBrush | DirtyTransform))
      m_groupStale = true;
  }

  void drawLines(const QLine* lines, int count) override {
    for (int i = 0; i < count; ++i)
      line(lines[i].x1(), lines[i].y1(), lines[i].x2(), lines[i].y2());
  }
  void drawLines(const QLineF* lines, int count) override {
    for (int i = 0; i < count; ++i)
      line(lines[i].x1(), lines[i].y1(), lines[i].x2(), lines[i].y2());
  }

  void drawRects(const QRect* rects, int count) override {
    for (int i = 0; i < count; ++i)
      rect(QRectF(rects[i]));
  }
  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i)
      rect(rects[i]);
  }

  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    group();
    const bool open = mode == PolylineMode;
    m_buffer += open ? "<polyline" : "<polygon";
    // SVG fills an open polyline as if it were closed, so the group's brush must be switched off
    // here. Without a brush the group already says so.
    if (open && m_brush.style() != Qt::NoBrush)
      m_buffer += " fill=\"none\"";
    // The rule comes with each call and is not part of the group's state, so it stands on the
    // element. Every closed mode other than WindingMode is written as evenodd.
    if (!open) {
      m_buffer += " fill-rule=\"";
      m_buffer += fillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
      m_buffer += '"';
    }
    m_buffer += " points=\"";
    for (int i = 0; i < count; ++i)
      appendPoint(m_buffer, points[i].x(), points[i].y());
    m_buffer += "\"/>\n";
    spill();
  }
  // Integer points convert to doubles without loss, so the floating-point overload does the
  // writing.
  void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
    QPolygonF polygon;
    for (int i = 0; i < count; ++i)
      polygon << QPointF(points[i]);
    drawPolygon(polygon.constData(), count, mode);
  }

  void drawPath(const QPainterPath& path) override {
    group();
    m_buffer += "<path fill-rule=\"";
    m_buffer += fillRule(path.fillRule());
    m_buffer += "\" d=\"";
    for (int i = 0; i < path.elementCount(); ++i) {
      const QPainterPath::Element e = path.elementAt(i);
      switch (e.type) {
      case QPainterPath::MoveToElement: m_buffer += 'M'; break;
      case QPainterPath::LineToElement: m_buffer += 'L'; break;
      case QPainterPath::CurveToElement: m_buffer += 'C'; break;
      // A curve is three elements in a row: the first control point, then two data elements for
      // the second control point and the end. Only the first gets a letter, giving C1,2 3,4 5,6
      // for one curve.
      case QPainterPath::CurveToDataElement: break;
      }
      appendPoint(m_buffer, e.x, e.y);
    }
    m_buffer += "\"/>\n";
    spill();
  }

  void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override {
    drawImage(r, pixmap.toImage(), source, Qt::AutoColor);
  }

  void drawImage(const QRectF& r, const QImage& image, const QRectF& source,
                 Qt::ImageConversionFlags) override {
    QByteArray png;
    QBuffer pngOut(&png);
    pngOut.open(QIODevice::WriteOnly);
    // A fractional source rectangle is widened to whole pixels: x from 0.5 to 10.5 copies columns
    // 0 to 10. The result is then stretched to the target, which is why the element turns aspect
    // ratio preservation off.
    image.copy(source.toAlignedRect()).save(&pngOut, "PNG");
    group();
    m_buffer += "<image preserveAspectRatio=\"none\" ";
    appendBox(m_buffer, r);
    m_buffer += " xlink:href=\"data:image/png;base64,";
    // The whole encoded image sits in the buffer before spill() runs, so a large one takes the
    // buffer well past FlushAt for a moment.
    m_buffer += png.toBase64().toStdString();
    m_buffer += "\"/>\n";
    spill();
  }

  Type type() const override { return User; }

private:
  void line(double x1, double y1, double x2, double y2) {
    if (x1 == x2 && y1 == y2) {
      // A point: Qt's generator writes the pen's square (or nothing for a flat cap), and so
      // does Qt's own handling of it here. The pen's group comes first, as in Qt's document,
      // where a reader that takes an item's colour from the stroke before it finds the pen's.
      if (m_pen.capStyle() != Qt::FlatCap) {
        group();
        const QPointF point(x1, y1);
        QPaintEngine::drawPoints(&point, 1);
      }
      return;
    }
    group();
    m_buffer += m_brush.style() == Qt::NoBrush ? "<polyline points=\""
                                               : "<polyline fill=\"none\" points=\"";
    appendPoint(m_buffer, x1, y1);
    appendPoint(m_buffer, x2, y2);
    m_buffer += "\"/>\n";
    spill();
  }

  void rect(const QRectF& r) {
    group();
    m_buffer += "<rect ";
    appendBox(m_buffer, r);
    m_buffer += "/>\n";
    spill();
  }

  // The pen, brush and transform of the items that follow, written once for a run of them.
  void group() {
    // Must run before an item appends any text of its own, as it may close one group and open
    // another. The flag starts out true, so the first item always gets a group.
    if (!m_groupStale)
      return;
    m_groupStale = false;
    std::string attributes;
    if (m_brush.style() == Qt::NoBrush)
      attributes += " fill=\"none\"";
    else
      appendColour(attributes, "fill", "fill-opacity", m_brush.color());
    if (m_pen.style() == Qt::NoPen) {
      attributes += " stroke=\"none\"";
    } else {
      appendColour(attributes, "stroke", "stroke-opacity", m_pen.color());
      // A width of 0 is the one-pixel cosmetic pen.
      const double width = m_pen.widthF() > 0 ? m_pen.widthF() : 1;
      attributes += " stroke-width=\"";
      appendNumber(attributes, width);
      attributes += "\" stroke-linecap=\"";
      attributes += m_pen.capStyle() == Qt::FlatCap    ? "butt"
                    : m_pen.capStyle() == Qt::RoundCap ? "round"
                                                       : "square";
      attributes += "\" stroke-linejoin=\"";
      switch (m_pen.joinStyle()) {
      case Qt::RoundJoin: attributes += "round\""; break;
      case Qt::BevelJoin: attributes += "bevel\""; break;
      // Both of Qt's miter styles end here. Each branch also closes the quote of the linejoin
      // attribute, the miter one after adding its limit.
      default:
        attributes += "miter\" stroke-miterlimit=\"";
        appendNumber(attributes, m_pen.miterLimit());
        attributes += '"';
      }
      if (m_pen.style() != Qt::SolidLine) {
        // Qt's dash lengths are in pen widths.
        attributes += " stroke-dasharray=\"";
        const QList<qreal> dashes = m_pen.dashPattern();
        for (qsizetype i = 0; i < dashes.size(); ++i) {
          if (i > 0)
            attributes += ',';
          // SVG measures dashes in user units, so a pattern of 4,2 with a pen 2 wide becomes 8,4.
          // The adjusted width is used, since a width of 0 would make every dash vanish.
          appendNumber(attributes, dashes[i] * width);
        }
        attributes += '"';
      }
    }
    if (!m_transform.isIdentity()) {
      attributes += " transform=\"matrix(";
      // This is the order SVG expects for its six matrix values. The perspective terms can be left
      // out because the engine does not claim that feature.
      for (const double value : {m_transform.m11(), m_transform.m12(), m_transform.m21(),
                                 m_transform.m22(), m_transform.dx(), m_transform.dy()}) {
        appendNumber(attributes, value);
        attributes += ',';
      }
      // Overwrites the comma left by the last value, so the list ends in a bracket.
      attributes.back() = ')';
      attributes += '"';
    }
    // State may have changed and changed back between two items, say from red to blue to red.
    // Comparing the finished text keeps the open group in that case.
    if (m_groupOpen && attributes == m_groupAttributes)
      return;
    closeGroup();
    m_buffer += "<g";
    m_buffer += attributes;
    m_buffer += ">\n";
    // Moved only after the text has gone into the buffer; it is what the next stale state is
    // compared with.
    m_groupAttributes = std::move(attributes);
    m_groupOpen = true;
  }

  void closeGroup() {
    if (m_groupOpen)
      m_buffer += "</g>\n";
    m_groupOpen = false;
  }

  // Called after a complete element, so FlushAt is a threshold and not a cap: the buffer can
  // exceed it by the last item.
  void spill() {
    if (m_buffer.size() >= FlushAt)
      flush();
  }

  void flush() {
    if (!m_failed && !m_buffer.empty()) {
      const auto size = static_cast<qint64>(m_buffer.size());
      // A short write counts as a failure too, and its bytes are not added to m_written. The error
      // text is taken at once and never replaced, as no write follows.
      if (m_out.write(m_buffer.data(), size) != size) {
        m_failed = true;
        m_error = m_out.errorString();
      } else {
        m_written += size;
      }
    }
    // Cleared after a failure as well, so that a painter that goes on drawing does not pile up the
    // rest of the document in memory.
    m_buffer.clear();
  }

  QIODevice& m_out;
  QSize m_size;
  QString m_title;
  std::string m_buffer;
  bool m_begun = false;
  bool m_failed = false;
  QString m_error;
  qint64 m_written = 0;
  QPen m_pen;
  QBrush m_brush;
  QTransform m_transform;
  bool m_groupStale = true;
  bool m_groupOpen = false;
  std::string m_groupAttributes;
};

SvgStream::SvgStream(QIODevice& out, QSize size, const QString& title)
    : m_size(size), m_engine(std::make_unique<SvgStreamEngine>(out, size, title)) {}

// Defined here because the header only declares the engine, and unique_ptr needs the complete type
// to delete it.
SvgStream::~SvgStream() = default;

QPaintEngine* SvgStream::paintEngine() const { return m_engine.get(); }

bool SvgStream::ok() const { return m_engine->ok(); }

QString SvgStream::errorString() const { return m_engine->errorString(); }

qint64 SvgStream::written() const { return m_engine->written(); }

int SvgStream::metric(PaintDeviceMetric metric) const {
  switch (metric) {
  case PdmWidth: return m_size.width();
  case PdmHeight: return m_size.height();
  // Whole millimetres, as a metric is an int: 1000 pixels answer 265, while the document's head
  // says 264.583.
  case PdmWidthMM: return qRound(m_size.width() * 25.4 / PixelsPerInch);
  case PdmHeightMM: return qRound(m_size.height() * 25.4 / PixelsPerInch);
  case PdmDpiX:
  case PdmDpiY:
  case PdmPhysicalDpiX:
  case PdmPhysicalDpiY: return static_cast<int>(PixelsPerInch);
  case PdmDepth: return 32;
  // A depth of 32 bits allows more colours than an int can hold, so the largest int stands in.
  case PdmNumColors: return std::numeric_limits<int>::max();
  case PdmDevicePixelRatio: return 1;
  // Qt expects the ratio multiplied by this scale, so the answer again means a ratio of 1.
  case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
  }
  return 0;
}

void writeSvg(QIODevice& out, int width, int height, const QString& title,
              const std::function<void(Canvas&)>& paint) {
  SvgStream svg(out, QSize(width, height), title);
  {
    // The canvas lives in its own block so that it is gone before the stream is questioned. If
    // paint throws, the exception passes through unchanged, and part of the document may already
    // be in the device.
    Canvas canvas(svg);
    paint(canvas);
    canvas.release();
  }
  // Checked before the byte count: a failure in the very first flush also leaves the count at 0
  // and would otherwise be reported as an empty drawing.
  if (!svg.ok())
    throw MadorinError(svg.errorString().toStdString());
  if (svg.written() == 0)
    throw MadorinError("nothing was drawn");
}

} // namespace madorin
