#pragma once
// An SVG document written as a painter draws on it, a small buffer at a time, so that a
// drawing of millions of items never has its whole document in memory (Qt's generator keeps
// it all until the end). The canvas draws on it as on any other device; the items come out
// in drawing order as Qt's generator writes them: a <g> for each change of pen or brush, lines
// as two-point <polyline>s, rectangles as <rect>s, coordinates in device pixels, written
// exactly (integers as integers, never rounded to six digits).
#include <functional>
#include <memory>

#include <QPaintDevice>
#include <QSize>
#include <QString>

class QIODevice;
namespace madorin {

class Canvas;

class SvgStreamEngine;

// Paints onto Out, which must be open for writing and stays the caller's. The document's
// head goes out when painting begins, its end when painting ends; a write that fails stops
// the writing, and ok() says so.
class SvgStream : public QPaintDevice {
public:
  // Size in device pixels, which are 96 per inch; Title goes into the document's <title>.
  SvgStream(QIODevice& out, QSize size, const QString& title);
  ~SvgStream() override;
  SvgStream(const SvgStream&) = delete;
  SvgStream& operator=(const SvgStream&) = delete;

  QPaintEngine* paintEngine() const override;

  // Whether every byte so far reached Out; its error text otherwise.
  bool ok() const;
  QString errorString() const;
  // Bytes handed to Out so far.
  qint64 written() const;

protected:
  int metric(PaintDeviceMetric metric) const override;

private:
  QSize m_size;
  std::unique_ptr<SvgStreamEngine> m_engine;
};

// A whole document of Width x Height painted by Paint on a canvas over the stream and written
// to Out. Throws MadorinError when writing fails or nothing was painted.
void writeSvg(QIODevice& out, int width, int height, const QString& title,
              const std::function<void(Canvas&)>& paint);

} // namespace madorin
