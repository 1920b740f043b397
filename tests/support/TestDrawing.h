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

inline TLine Seg(int X1, int Y1, int X2, int Y2, TColor Color = 0) {
  TLine L;
  L.X1 = X1; L.Y1 = Y1; L.X2 = X2; L.Y2 = Y2; L.Color = Color;
  return L;
}

inline TColorRect Box(int X1, int Y1, int X2, int Y2, TColor Color) {
  return TColorRect{X1, Y1, X2, Y2, Color};
}

// The drawing as a full-variant file: header, the four drawn lists (with the lines' Attr and
// Note), everything else empty.
inline void WriteDrawing(const std::string& FileName, const std::vector<TLine>& Lines1,
                         const std::vector<TLine>& Lines2, const std::vector<TColorRect>& Rects1,
                         const std::vector<TColorRect>& Rects2) {
  std::ofstream Out(FileName, std::ios::binary);
  Out << "$headerpas\r\n";
  for (int I = 0; I < 6; ++I) Out << "10\r\n";
  Out << "45\r\n45\r\nheader\r\n0\r\n0\r\n0\r\n0\r\n";
  auto Lines = [&](const std::vector<TLine>& List) {
    Out << "lines\r\n" << static_cast<long>(List.size()) - 1 << "\r\n";
    for (const TLine& L : List)
      Out << L.X1 << "\r\n" << L.Y1 << "\r\n" << L.X2 << "\r\n" << L.Y2 << "\r\n" << L.Color
          << "\r\n" << L.Attr << "\r\n" << L.Note.View() << "\r\n";
  };
  auto Rects = [&](const std::vector<TColorRect>& List) {
    Out << "rects\r\n" << static_cast<long>(List.size()) - 1 << "\r\n";
    for (const TColorRect& R : List)
      Out << R.X1 << "\r\n" << R.Y1 << "\r\n" << R.X2 << "\r\n" << R.Y2 << "\r\n" << R.Color
          << "\r\n";
  };
  Lines(Lines1);
  Lines(Lines2);
  Lines({});
  Out << "sub lines\r\n-1\r\n";
  Rects(Rects1);
  Rects(Rects2);
  Rects({});
  Out << "titles\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
  for (int I = 0; I < 9; ++I) Out << "section\r\n-1\r\n";
}

// Every list a full-variant file carries, floor 3, sub-lines and titles (CP932 bytes) too.
struct TAllLists {
  std::vector<TLine> Lines1, Lines2, Lines3, SubLines1;
  std::vector<TColorRect> Rects1, Rects2, Rects3;
  std::vector<std::string> Titles; // up to six
};

inline void WriteDrawing(const std::string& FileName, const TAllLists& D) {
  std::ofstream Out(FileName, std::ios::binary);
  Out << "$headerpas\r\n";
  for (int I = 0; I < 6; ++I) Out << "10\r\n";
  Out << "45\r\n45\r\nheader\r\n0\r\n0\r\n0\r\n0\r\n";
  auto Lines = [&](const std::vector<TLine>& List) {
    Out << "lines\r\n" << static_cast<long>(List.size()) - 1 << "\r\n";
    for (const TLine& L : List)
      Out << L.X1 << "\r\n" << L.Y1 << "\r\n" << L.X2 << "\r\n" << L.Y2 << "\r\n" << L.Color
          << "\r\n0\r\n\r\n";
  };
  auto Rows = [&](const char* Name, const auto& List) {
    Out << Name << "\r\n" << static_cast<long>(List.size()) - 1 << "\r\n";
    for (const auto& R : List)
      Out << R.X1 << "\r\n" << R.Y1 << "\r\n" << R.X2 << "\r\n" << R.Y2 << "\r\n" << R.Color
          << "\r\n";
  };
  Lines(D.Lines1);
  Lines(D.Lines2);
  Lines(D.Lines3);
  Rows("sub lines", D.SubLines1);
  Rows("rects", D.Rects1);
  Rows("rects", D.Rects2);
  Rows("rects", D.Rects3);
  Out << "titles\r\n";
  for (std::size_t I = 0; I < 6; ++I) Out << (I < D.Titles.size() ? D.Titles[I] : "") << "\r\n";
  for (int I = 0; I < 9; ++I) Out << "section\r\n-1\r\n";
}

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Teal = 0xFF008080;

// The pixels of a picture that are not of the colour.
inline int CountNot(const QImage& Image, QRgb Colour) {
  int N = 0;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X)
      N += Image.pixel(X, Y) != Colour;
  return N;
}

// Counts the paint events that reach a widget: a redraw shows as one.
struct TPaintCounter : QObject {
  int Count = 0;
  bool eventFilter(QObject*, QEvent* Event) override {
    Count += Event->type() == QEvent::Paint;
    return false;
  }
};
