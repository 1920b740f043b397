// The first pass over the drawing, and the cutting of texts into DXF values.
#include <algorithm>

#include "DxfWriter.h"
#include "PlanExtent.h"

namespace madorin {

namespace Dxf {

namespace {

bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Roughly how wide a title is: a double-byte character one text height, others 0.7.
double titleWidth(std::string_view text, double height) {
  double width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      ++i;
      width += height;
    } else {
      width += 0.7 * height;
    }
  }
  return width;
}

} // namespace

std::vector<std::string> chunks(std::string_view text, std::size_t max) {
  std::vector<std::string> out(1);
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::string_view unit = text.substr(i, isLeadByte(c) && i + 1 < text.size() ? 2 : 1);
    if (c == '\r')
      unit = "^M";
    else if (c == '\n')
      unit = "^J";
    if (out.back().size() + unit.size() > max)
      out.emplace_back();
    out.back() += unit;
    i += isLeadByte(c) && i + 1 < text.size() ? 2 : 1;
  }
  return out;
}

bool needsChunks(std::string_view text, std::size_t max) {
  return text.size() > max || text.find_first_of("\r\n") != std::string_view::npos;
}

std::string oneValue(std::string_view text) { return chunks(text, MaxTextBytes).front(); }

// Measured as written: each line end inside costs two bytes.
bool longNote(const Line& line) {
  const std::string_view note = line.Note.view();
  if (note.size() <= MaxXdataNote / 2)
    return false;
  return note.size() + static_cast<std::size_t>(std::count(note.begin(), note.end(), '\r') +
                                                std::count(note.begin(), note.end(), '\n')) >
         MaxXdataNote;
}

Layout measure(const Drawing& d) {
  Layout l;
  forEachLineList(d, [&](int, const std::vector<Line>& list) {
    l.entityCount += list.size();
    for (const Line& line : list)
      l.longNotes += longNote(line);
  });
  forEachRectList(d, [&](int, const std::vector<ColorRect>& list) { l.entityCount += list.size(); });
  // The plan's box with Y flipped: its bottom edge becomes the lowest CAD y.
  Box plan;
  if (const auto items = madorin::itemsBox(d)) {
    plan.add(items->left, static_cast<double>(flipY(items->bottom)));
    plan.add(items->right, static_cast<double>(flipY(items->top)));
  }
  l.extents = plan;

  // Titles stand below the plan, left-aligned with it, a fiftieth of its larger side high,
  // smaller where the longest would run past the plan's right edge.
  const double width = plan.empty() ? 0 : plan.maxX - plan.minX;
  const double height = plan.empty() ? 0 : plan.maxY - plan.minY;
  double h = std::max(width, height) / 50;
  if (h <= 0)
    h = 10;
  double widest = 0;
  for (const std::string& title : d.Titles)
    widest = std::max(widest, titleWidth(oneValue(title), h));
  if (width > 0 && widest > width)
    h *= width / widest;
  l.titleHeight = h;
  const double left = plan.empty() ? 0 : plan.minX;
  double base = plan.empty() ? 0 : plan.minY - 2 * h;
  for (std::size_t i = 0; i < d.Titles.size(); ++i) {
    if (d.Titles[i].empty())
      continue;
    Title title{static_cast<int>(i + 1), oneValue(d.Titles[i]), left, base};
    l.extents.add(left, base);
    l.extents.add(left + titleWidth(title.text, h), base + h);
    l.Titles.push_back(std::move(title));
    base -= 1.6 * h;
  }
  l.entityCount += l.Titles.size();
  // Readers refuse extents that are a point or a line (LibreOffice Draw, for one): a drawing
  // whose items all sit on one spot, such as a file that ends right after its header, still
  // gets a box of one unit, at the spot, enclosing them.
  if (!l.extents.empty()) {
    l.extents.maxX = std::max(l.extents.maxX, l.extents.minX + 1);
    l.extents.maxY = std::max(l.extents.maxY, l.extents.minY + 1);
  }
  return l;
}

} // namespace Dxf

} // namespace madorin
