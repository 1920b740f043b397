#pragma once
// Where two pictures first differ, for assertions that name the pixel: "" when they are equal.
#include <string>

#include <QImage>

namespace madorin::test {

inline std::string firstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size())
    return "sizes differ";
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
  return "";
}

} // namespace madorin::test
