#pragma once
// Small drawings for the window tests, built in memory or written as a "$headerpas" file, and
// what the tests look for in pictures.
#include <QEvent>
#include <QImage>
#include <QObject>

#include <fstream>
#include <string>
#include <vector>

#include "Drawing.h"

namespace madorin {

inline Line seg(int x1, int y1, int x2, int y2, ColorCode color = 0) {
  Line l;
  l.X1 = x1; l.Y1 = y1; l.X2 = x2; l.Y2 = y2; l.Color = color;
  return l;
}

inline ColorRect box(int x1, int y1, int x2, int y2, ColorCode color) {
  return ColorRect{x1, y1, x2, y2, color};
}

// The drawing as a full-variant file: header, the four drawn lists (with the lines' Attr and
// Note), everything else empty.
inline void writeDrawing(const std::string& fileName, const std::vector<Line>& lines1,
                         const std::vector<Line>& lines2, const std::vector<ColorRect>& rects1,
                         const std::vector<ColorRect>& rects2) {
  std::ofstream out(fileName, std::ios::binary);
  out << "$headerpas\r\n";
  for (int i = 0; i < 6; ++i) out << "10\r\n";
  out << "45\r\n45\r\nheader\r\n0\r\n0\r\n0\r\n0\r\n";
  auto lines = [&](const std::vector<Line>& list) {
    out << "lines\r\n" << static_cast<long>(list.size()) - 1 << "\r\n";
    for (const Line& l : list)
      out << l.X1 << "\r\n" << l.Y1 << "\r\n" << l.X2 << "\r\n" << l.Y2 << "\r\n" << l.Color
          << "\r\n" << l.Attr << "\r\n" << l.Note.view() << "\r\n";
  };
  auto rects = [&](const std::vector<ColorRect>& list) {
    out << "rects\r\n" << static_cast<long>(list.size()) - 1 << "\r\n";
    for (const ColorRect& r : list)
      out << r.X1 << "\r\n" << r.Y1 << "\r\n" << r.X2 << "\r\n" << r.Y2 << "\r\n" << r.Color
          << "\r\n";
  };
  lines(lines1);
  lines(lines2);
  lines({});
  out << "sub lines\r\n-1\r\n";
  rects(rects1);
  rects(rects2);
  rects({});
  out << "titles\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
  for (int i = 0; i < 9; ++i) out << "section\r\n-1\r\n";
}

// Every list a full-variant file carries, floor 3, sub-lines and titles (CP932 bytes) too.
struct AllLists {
  std::vector<Line> lines1, lines2, lines3, subLines1;
  std::vector<ColorRect> rects1, rects2, rects3;
  std::vector<std::string> Titles; // up to six
};

inline void writeDrawing(const std::string& fileName, const AllLists& d) {
  std::ofstream out(fileName, std::ios::binary);
  out << "$headerpas\r\n";
  for (int i = 0; i < 6; ++i) out << "10\r\n";
  out << "45\r\n45\r\nheader\r\n0\r\n0\r\n0\r\n0\r\n";
  auto lines = [&](const std::vector<Line>& list) {
    out << "lines\r\n" << static_cast<long>(list.size()) - 1 << "\r\n";
    for (const Line& l : list)
      out << l.X1 << "\r\n" << l.Y1 << "\r\n" << l.X2 << "\r\n" << l.Y2 << "\r\n" << l.Color
          << "\r\n0\r\n\r\n";
  };
  auto rows = [&](const char* name, const auto& list) {
    out << name << "\r\n" << static_cast<long>(list.size()) - 1 << "\r\n";
    for (const auto& r : list)
      out << r.X1 << "\r\n" << r.Y1 << "\r\n" << r.X2 << "\r\n" << r.Y2 << "\r\n" << r.Color
          << "\r\n";
  };
  lines(d.lines1);
  lines(d.lines2);
  lines(d.lines3);
  rows("sub lines", d.subLines1);
  rows("rects", d.rects1);
  rows("rects", d.rects2);
  rows("rects", d.rects3);
  out << "titles\r\n";
  for (std::size_t i = 0; i < 6; ++i) out << (i < d.Titles.size() ? d.Titles[i] : "") << "\r\n";
  for (int i = 0; i < 9; ++i) out << "section\r\n-1\r\n";
}

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Teal = 0xFF008080;

// The pixels of a picture that are not of the colour.
inline int countNot(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      n += image.pixel(x, y) != colour;
  return n;
}

// Counts the paint events that reach a widget: a redraw shows as one.
struct PaintCounter : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    count += event->type() == QEvent::Paint;
    return false;
  }
};

} // namespace madorin
