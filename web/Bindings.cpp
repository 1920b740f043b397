// The page's entry points: plain C functions over one run of loads, called by madorin.js.
// Texts go out as UTF-8 owned here until the next call of the same function; numbers go out
// as arrays of 32-bit integers owned here likewise.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
// Compiled natively only for the static checks.
#define EMSCRIPTEN_KEEPALIVE
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DrawingJson.h"
#include "Cp932.h"
#include "FloorCompare.h"
#include "MatchMask.h"
#include "PagePicture.h"
#include "PagePlace.h"
#include "PlanArrangement.h"
#include "PlanExtent.h"
#include "PlanMath.h"
#include "PlanStyle.h"
#include "PrintLayout.h"

namespace madorin {

namespace {

std::unique_ptr<DumpSession>& session() {
  static std::unique_ptr<DumpSession> s = std::make_unique<DumpSession>();
  return s;
}

// Counts the loads and resets, so that what is worked out from the drawing is redone after.
std::uint64_t& loads() {
  static std::uint64_t n = 0;
  return n;
}

// The arrangement of the session's drawing for the last style asked for: comparing floors on a
// large drawing takes a while, so it is worked out once per load and style, not per frame.
const madorin::PlanArrangement& arranged(const madorin::PlanStyle& style) {
  static std::uint64_t forLoads = 0;
  static std::optional<madorin::PlanStyle> forStyle;
  static madorin::PlanArrangement arrangement;
  if (forLoads != loads() || forStyle != style) {
    arrangement = madorin::arrangePlan(session()->drawing(), style);
    forLoads = loads();
    forStyle = style;
  }
  return arrangement;
}

template <class List>
void appendItems(std::vector<std::int32_t>& out, const List& list, std::int32_t x,
                 std::int32_t y, double scale, bool withColor) {
  for (const auto& item : list) {
    out.push_back(planCoord(x, item.X1, scale));
    out.push_back(planCoord(y, item.Y1, scale));
    out.push_back(planCoord(x, item.X2, scale));
    out.push_back(planCoord(y, item.Y2, scale));
    if (withColor)
      out.push_back(item.Color);
  }
}

// The page's style as plain numbers: Floors has bit 0 for floor 1, 1 for floor 2, 2 for
// floor 3, 3 for the sub-lines; Layout counts in FloorLayout's order.
madorin::PlanStyle styleOf(int floors, int rectangles, int layout, int colours) {
  madorin::PlanStyle s;
  s.floor1 = floors & 1;
  s.floor2 = floors & 2;
  s.floor3 = floors & 4;
  s.subLines = floors & 8;
  s.rectangles = rectangles != 0;
  s.layout = static_cast<madorin::FloorLayout>(std::clamp(layout, 0, 3));
  s.floorColours = colours != 0;
  return s;
}

// A shown list as the window's tool tip names it: its name in the file and its floor.
struct ListLabel {
  const char* name;
  int floor;
};

ListLabel labelOf(const Drawing& d, const void* list) {
  if (list == &d.Lines1F) return {"Lines1F", 1};
  if (list == &d.SubLines1F) return {"SubLines1F", 1};
  if (list == &d.Lines2F) return {"Lines2F", 2};
  if (list == &d.Lines3F) return {"Lines3F", 3};
  if (list == &d.Rects1F) return {"Rects1F", 1};
  if (list == &d.Rects2F) return {"Rects2F", 2};
  return {"Rects3F", 3};
}

// Where the screen draws the items: the page's screen view placed for a style.
madorin::FloorPlaces screenPlaces(const madorin::PlanArrangement& a, std::int32_t x,
                                  std::int32_t y, std::int32_t dx, std::int32_t dy) {
  ViewState view;
  view.panX = x, view.panY = y, view.shiftX = dx, view.shiftY = dy;
  return madorin::placeOnScreen(a, view);
}

// Device pixels from (Px, Py) to the segment A-B.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Whole units as integers, anything else to a tenth (as the window's tip writes them).
std::string units(double value) {
  char text[64];
  if (std::abs(value - std::round(value)) < 1e-9)
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(std::llround(value)));
  else
    std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string hex(ColorCode value) {
  const auto v = static_cast<std::uint32_t>(value);
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
  return text;
}

// What a plan style draws in device pixels, as OnLine, OnRect and OnPart(x1 y1 x2 y2, colour)
// in the page's drawing order: every line, then every rectangle, then each stretch of a
// floor-2 line on floor-1 lines. On the screen X, Y is the pan and DX, DY floor 2's shift;
// on the printed page (Page) Scale is the page's scale and DX, DY floor 2's offsets there.
template <class OnLine, class OnRect, class OnPart>
void visitStyled(double scale, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                 const madorin::PlanStyle& style, bool page, OnLine onLine, OnRect onRect,
                 OnPart onPart) {
  const Drawing& d = session()->drawing();
  const madorin::PlanArrangement& a = arranged(style);
  madorin::FloorPlaces p;
  if (page) {
    PrintPlacement placement;
    placement.floor2X = dx;
    placement.floor2Y = dy;
    p = madorin::placeOnPage(a, placement);
  } else {
    p = screenPlaces(a, x, y, dx, dy);
  }
  // The boxes hold every item of the lists shown, so that each floor's range is checked once.
  madorin::forEachShownList(
      d, a.style,
      [&](const std::vector<Line>& list, int f, std::int32_t colour) {
        const madorin::ItemPlace at(p[f], scale, a.boxes[f]);
        for (const Line& l : list)
          onLine(at(l), colour);
      },
      [](const std::vector<ColorRect>&, int) {});
  madorin::forEachShownList(
      d, a.style, [](const std::vector<Line>&, int, std::int32_t) {},
      [&](const std::vector<ColorRect>& list, int f) {
        const madorin::ItemPlace at(p[f], scale, a.boxes[f]);
        for (const ColorRect& r : list)
          onRect(at(r), r.Color);
      });
  const std::int32_t floor2Colour = madorin::lineColour(a.style, 1);
  for (const madorin::LinePart& part : a.floor2OnFloor1) {
    if (part.line >= d.Lines2F.size())
      continue;
    if (const auto ends = madorin::placedPart(d.Lines2F[part.line], part.from, part.to, p[1], scale))
      onPart(*ends, floor2Colour);
  }
}

} // namespace

} // namespace madorin

using namespace madorin;

extern "C" {

EMSCRIPTEN_KEEPALIVE void MadorinReset() {
  session() = std::make_unique<DumpSession>();
  ++loads();
}

// Loads one file's bytes as the desktop loads the file; an empty name reads nothing, as there.
// Returns {"messages": [...], "error": null or text}, with "shape" and "argument" (the message
// with "%1" for its varying part, to translate it) after a refusal or an error, and
// "incomplete": {"line", "part"} for a drawing that ends early. The script interface stops
// after an error as --dump-json does (FromWindow 0); the page's own open and drop go on, as
// the window, and as there load into a copy that a refused file never replaces.
EMSCRIPTEN_KEEPALIVE const char* MadorinLoad(const char* name, const char* bytes,
                                             std::size_t size, int fromWindow) {
  static std::string out;
  ++loads();
  const auto load = [&](DumpSession& s) {
    return *name ? s.loadBytes(std::string_view(bytes, size)) : s.loadFile(std::string());
  };
  LoadResult result;
  if (fromWindow) {
    auto next = std::make_unique<DumpSession>(*session());
    next->goOn();
    result = load(*next);
    if (!result.rejected() || !*name)
      session() = std::move(next);
  } else {
    result = load(*session());
  }
  nlohmann::ordered_json j;
  j["messages"] = nlohmann::ordered_json::array();
  if (!result.refusal.empty())
    j["messages"].push_back(result.refusal);
  j["error"] = result.error.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(result.error);
  if (!result.ok()) {
    j["shape"] = madorin::messageShape(result.code);
    j["argument"] = result.argument;
  }
  if (!result.complete)
    j["incomplete"] = {{"line", result.endLine}, {"part", madorin::filePartName(result.endPart)}};
  out = j.dump();
  return out.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* MadorinDump() {
  static std::string out;
  out = session()->dump();
  return out.c_str();
}

// Device coordinates of what is drawn, in drawing order: [lines, rectangles, then x1 y1 x2 y2
// of each line of floor 1 and floor 2, then x1 y1 x2 y2 colour of each rectangle of both].
EMSCRIPTEN_KEEPALIVE const std::int32_t* MadorinGeometry(double scale, std::int32_t x1,
                                                         std::int32_t y1, std::int32_t x2,
                                                         std::int32_t y2) {
  static std::vector<std::int32_t> out;
  const Drawing& d = session()->drawing();
  out.clear();
  out.reserve(2 + 4 * (d.Lines1F.size() + d.Lines2F.size()) +
              5 * (d.Rects1F.size() + d.Rects2F.size()));
  out.push_back(static_cast<std::int32_t>(d.Lines1F.size() + d.Lines2F.size()));
  out.push_back(static_cast<std::int32_t>(d.Rects1F.size() + d.Rects2F.size()));
  appendItems(out, d.Lines1F, x1, y1, scale, false);
  appendItems(out, d.Lines2F, x2, y2, scale, false);
  appendItems(out, d.Rects1F, x1, y1, scale, true);
  appendItems(out, d.Rects2F, x2, y2, scale, true);
  return out.data();
}

// [zoom, pan x, pan y] of the view that fits the plan into Width x Height with Margin pixels
// on every side, floor 2 staying at ShiftX, ShiftY: the window's fit.
EMSCRIPTEN_KEEPALIVE const double* MadorinFitView(int width, int height, int margin,
                                                  std::int32_t shiftX, std::int32_t shiftY) {
  static double out[3];
  const ViewState view = madorin::fitView(madorin::planExtent(session()->drawing()),
                                           {width, height}, margin, {shiftX, shiftY, false});
  out[0] = view.zoom;
  out[1] = view.panX;
  out[2] = view.panY;
  return out;
}

// What a plan style draws, where the desktop's renderer puts it, in drawing order: [lines,
// rectangles, parts, then x1 y1 x2 y2 colour of each line, then x1 y1 x2 y2 colour of each
// rectangle, then x1 y1 x2 y2 colour of each stretch of a floor-2 line on floor-1 lines (drawn
// with the wider pen when the style compares floors)]. On the screen X, Y is the pan and DX,
// DY floor 2's shift; on the printed page (Page 1) Scale is the page's scale and DX, DY floor
// 2's offsets there.
EMSCRIPTEN_KEEPALIVE const std::int32_t* MadorinStyledGeometry(double scale, std::int32_t x,
                                                               std::int32_t y, std::int32_t dx,
                                                               std::int32_t dy, int floors,
                                                               int rectangles, int layout,
                                                               int colours, int page) {
  static std::vector<std::int32_t> out;
  out.assign(3, 0);
  // Visited kind by kind, so each lands after the one before.
  const auto put = [](int kind) {
    return [kind](const std::array<std::int32_t, 4>& at, std::int32_t colour) {
      ++out[kind];
      out.insert(out.end(), at.begin(), at.end());
      out.push_back(colour);
    };
  };
  visitStyled(scale, x, y, dx, dy, styleOf(floors, rectangles, layout, colours), page != 0,
              put(0), put(1), put(2));
  return out.data();
}

// The screen's picture of what a plan style draws (MadorinStyledGeometry's items on the
// screen), Width x Height pixels of RGBA bytes with a pen of Pen device pixels, ready to be
// an ImageData. Owned here until the next call; null for a size without pixels, a pen under
// 1, or no memory for the pixels.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* MadorinStyledPicture(double scale, std::int32_t x,
                                                              std::int32_t y, std::int32_t dx,
                                                              std::int32_t dy, int floors,
                                                              int rectangles, int layout,
                                                              int colours, int width, int height,
                                                              int pen) {
  static std::unique_ptr<std::uint32_t, decltype(&std::free)> pixels{nullptr, &std::free};
  static std::size_t capacity = 0;
  // Within a browser canvas's largest area; also keeps the byte count inside 32 bits.
  constexpr std::int64_t mostPixels = std::int64_t{1} << 28;
  if (width <= 0 || height <= 0 || pen < 1 || std::int64_t{width} * height > mostPixels)
    return nullptr;
  const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (count > capacity) {
    // malloc, not a vector: running out of memory is a null here, not an abort.
    pixels.reset();
    capacity = 0;
    pixels.reset(static_cast<std::uint32_t*>(std::malloc(count * sizeof(std::uint32_t))));
    if (!pixels)
      return nullptr;
    capacity = count;
  }
  madorin::PagePicture picture(pixels.get(), width, height, pen);
  picture.clear();
  visitStyled(
      scale, x, y, dx, dy, styleOf(floors, rectangles, layout, colours), false,
      [&](const std::array<std::int32_t, 4>& at, std::int32_t c) {
        picture.line(at[0], at[1], at[2], at[3], madorin::rgbaOfColor(c));
      },
      [&](const std::array<std::int32_t, 4>& at, std::int32_t c) {
        picture.rectangle(at[0], at[1], at[2], at[3], madorin::rgbaOfColor(c));
      },
      [&](const std::array<std::int32_t, 4>& at, std::int32_t c) {
        picture.line(at[0], at[1], at[2], at[3], madorin::rgbaOfColor(c), 2);
      });
  return reinterpret_cast<const std::uint8_t*>(pixels.get());
}

// What the page writes over the plan for a style (as the desktop's PlanDecorations): per floor
// [present, left, top, right, bottom] of its device box where the screen's view puts it, then
// the counts of Lines1F, SubLines1F, Lines2F, Lines3F, Rects1F, Rects2F, Rects3F.
EMSCRIPTEN_KEEPALIVE const std::int32_t* MadorinStyledBoxes(double zoom, std::int32_t panX,
                                                            std::int32_t panY, std::int32_t shiftX,
                                                            std::int32_t shiftY, int floors,
                                                            int rectangles, int layout) {
  static std::int32_t out[22];
  const Drawing& d = session()->drawing();
  const madorin::PlanArrangement a =
      madorin::arrangePlan(d, styleOf(floors, rectangles, layout, 0));
  ViewState view;
  view.zoom = zoom, view.panX = panX, view.panY = panY, view.shiftX = shiftX, view.shiftY = shiftY;
  const madorin::FloorPlaces p = madorin::placeOnScreen(a, view);
  for (int f = 0; f < madorin::FloorCount; ++f) {
    const auto b = madorin::deviceBox(a, p[f], f, zoom);
    std::int32_t* row = out + 5 * f;
    row[0] = b.has_value();
    row[1] = b ? b->left : 0, row[2] = b ? b->top : 0, row[3] = b ? b->right : 0;
    row[4] = b ? b->bottom : 0;
  }
  const std::size_t counts[] = {d.Lines1F.size(), d.SubLines1F.size(), d.Lines2F.size(),
                                d.Lines3F.size(),  d.Rects1F.size(),    d.Rects2F.size(),
                                d.Rects3F.size()};
  for (std::size_t i = 0; i < std::size(counts); ++i)
    out[15 + i] = static_cast<std::int32_t>(counts[i]);
  return out;
}

// The legend's last line when the style compares floors ("2F on 1F: 63.2 %"), else "".
EMSCRIPTEN_KEEPALIVE const char* MadorinComparedLegend(int floors, int rectangles, int layout,
                                                       int colours) {
  static std::string out;
  const madorin::PlanArrangement& a = arranged(styleOf(floors, rectangles, layout, colours));
  out = a.floor2OnFloor1Length ? madorin::onLinesLegend(*a.floor2OnFloor1Length) : std::string();
  return out.c_str();
}

// The drawing's six titles in UTF-8, as a JSON array.
EMSCRIPTEN_KEEPALIVE const char* MadorinTitles() {
  static std::string out;
  nlohmann::ordered_json j = nlohmann::ordered_json::array();
  for (const std::string& title : session()->drawing().Titles)
    j.push_back(cp932ToUtf8(title));
  out = j.dump();
  return out.c_str();
}

// The window's fit (Ctrl+0) of a plan style into Width x Height: [found, zoom, pan x, pan y].
EMSCRIPTEN_KEEPALIVE const double* MadorinStyledFit(int width, int height, std::int32_t shiftX,
                                                    std::int32_t shiftY, int floors,
                                                    int rectangles, int layout) {
  static double out[4];
  ViewState view;
  view.shiftX = shiftX;
  view.shiftY = shiftY;
  const auto fitted = madorin::fitArrangedView(
      madorin::arrangePlan(session()->drawing(), styleOf(floors, rectangles, layout, 0)), view,
      width, height, madorin::FitMinZoom, madorin::FitMaxZoom, madorin::FitMargin);
  out[0] = fitted.has_value();
  out[1] = fitted ? fitted->zoom : StartZoom;
  out[2] = fitted ? fitted->panX : 0;
  out[3] = fitted ? fitted->panY : 0;
  return out;
}

EMSCRIPTEN_KEEPALIVE double MadorinZoomStep(double zoom, int out) { return zoomStep(zoom, out != 0); }

EMSCRIPTEN_KEEPALIVE const char* MadorinFormatZoom(double zoom) {
  static std::string out;
  out = formatZoom(zoom);
  return out.c_str();
}

// [scale, floor-2 x, floor-2 y] of the printed page at 600 dpi.
EMSCRIPTEN_KEEPALIVE const std::int32_t* MadorinPrintPlacement(double zoom, std::int32_t shiftX,
                                                               std::int32_t shiftY) {
  static std::int32_t out[3];
  ViewState view;
  view.zoom = zoom;
  view.shiftX = shiftX;
  view.shiftY = shiftY;
  const PrintPlacement p = printPlacement(view);
  out[0] = p.scale;
  out[1] = p.floor2X;
  out[2] = p.floor2Y;
  return out;
}

// The sheets of a print at fit to page (Fit 1) or 1:Denominator on whole sheets of paper, laid
// out as the desktop lays out a PDF file's: [sheet width, sheet height (mm), landscape,
// denominator, mm of paper per drawing unit, content left, top, width, height (mm), columns,
// rows, where drawing point (0, 0) lies on the first sheet x, y (mm), then x, y (drawing units)
// and shown of floors 1 to 3, then present, left, top, right, bottom of what the style draws
// of floors 1 to 3 (drawing units, before the placement)]. Unit, Paper and Orientation count in the order of DrawingUnit,
// Paper and SheetOrientation.
EMSCRIPTEN_KEEPALIVE const double* MadorinSheets(int floors, int rectangles, int layout,
                                                 double zoom, std::int32_t shiftX,
                                                 std::int32_t shiftY, int fit, int denominator,
                                                 int unit, int paper, int orientation,
                                                 int titleBlock) {
  static double out[37];
  const madorin::PlanArrangement a =
      madorin::arrangePlan(session()->drawing(), styleOf(floors, rectangles, layout, 0));
  ViewState view;
  view.zoom = zoom;
  view.shiftX = shiftX;
  view.shiftY = shiftY;
  madorin::PrintOptions options;
  options.scale = {fit ? madorin::ScaleChoice::Fit : madorin::ScaleChoice::Fixed,
                   std::clamp(denominator, 1, madorin::MaxScaleDenominator)};
  options.unit = static_cast<madorin::DrawingUnit>(std::clamp(unit, 0, 2));
  options.paper = static_cast<madorin::Paper>(std::clamp(paper, 0, 5));
  options.orientation = static_cast<madorin::SheetOrientation>(std::clamp(orientation, 0, 2));
  options.titleBlock = titleBlock != 0;
  const madorin::FloorPlacement floors3 = madorin::arrangedFloorPlacement(a, view);
  const madorin::PaperSheets s =
      madorin::layoutOnPaper(madorin::placedExtent(a, floors3), options);
  const madorin::SheetLayout& l = s.layout;
  const double head[] = {s.sheet.width,          s.sheet.height,        s.landscape ? 1.0 : 0.0,
                         double(l.denominator),  l.mmPerUnit,           l.content.left,
                         l.content.top,          l.content.width,       l.content.height,
                         double(l.columns),      double(l.rows),        l.firstX,
                         l.firstY};
  std::copy(std::begin(head), std::end(head), out);
  for (int f = 0; f < madorin::FloorCount; ++f) {
    const madorin::PrintedFloor& p = floors3.at(f);
    out[13 + 3 * f] = static_cast<double>(p.x);
    out[14 + 3 * f] = static_cast<double>(p.y);
    out[15 + 3 * f] = p.shown ? 1 : 0;
    const auto& box = a.boxes[f];
    double* row = out + 22 + 5 * f;
    row[0] = box.has_value();
    row[1] = box ? box->left : 0, row[2] = box ? box->top : 0, row[3] = box ? box->right : 0;
    row[4] = box ? box->bottom : 0;
  }
  return out;
}

// What a plan style draws, in drawing units as stored, in drawing order: [lines, rectangles,
// then x1 y1 x2 y2 colour floor (0 to 2) of each line, then of each rectangle].
EMSCRIPTEN_KEEPALIVE const std::int32_t* MadorinSheetItems(int floors, int rectangles,
                                                           int layout, int colours) {
  static std::vector<std::int32_t> out;
  const Drawing& d = session()->drawing();
  const madorin::PlanStyle style = styleOf(floors, rectangles, layout, colours);
  std::vector<std::int32_t> rects;
  out.assign(2, 0);
  const auto put = [](std::vector<std::int32_t>& to, const auto& item, int f, std::int32_t c) {
    to.insert(to.end(), {item.X1, item.Y1, item.X2, item.Y2, c, f});
  };
  madorin::forEachShownList(
      d, style,
      [&](const std::vector<Line>& list, int f, std::int32_t colour) {
        out[0] += static_cast<std::int32_t>(list.size());
        for (const Line& line : list)
          put(out, line, f, colour);
      },
      [&](const std::vector<ColorRect>& list, int f) {
        out[1] += static_cast<std::int32_t>(list.size());
        for (const ColorRect& r : list)
          put(rects, r, f, r.Color);
      });
  out.insert(out.end(), rects.begin(), rects.end());
  return out.data();
}

// The item the pointer rests on at device pixel (Px, Py) within Reach device pixels, in the
// screen's placement for the style: a line by its drawn segment, a rectangle by its area; among
// items equally near, the one drawn last. Its facts as JSON (numbers already written as the
// window's tip writes them), or "" when nothing is within reach.
EMSCRIPTEN_KEEPALIVE const char* MadorinItemAt(double scale, std::int32_t x, std::int32_t y,
                                               std::int32_t dx, std::int32_t dy, int floors,
                                               int rectangles, int layout, int colours,
                                               double px, double py, double reach) {
  static std::string out;
  out.clear();
  if (!(scale > 0) || !std::isfinite(scale))
    return out.c_str();
  const Drawing& d = session()->drawing();
  const madorin::PlanArrangement& a = arranged(styleOf(floors, rectangles, layout, colours));
  const madorin::FloorPlaces p = screenPlaces(a, x, y, dx, dy);
  const void* bestList = nullptr;
  std::size_t bestIndex = 0;
  double best = reach;
  // Drawing order, so that "<=" leaves the last drawn of equally near items.
  const auto visit = [&](const auto& list, int f, bool area) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto& item = list[i];
      const double x1 = madorin::placedCoord(p[f].originX, p[f].unitX, item.X1, scale);
      const double y1 = madorin::placedCoord(p[f].originY, p[f].unitY, item.Y1, scale);
      const double x2 = madorin::placedCoord(p[f].originX, p[f].unitX, item.X2, scale);
      const double y2 = madorin::placedCoord(p[f].originY, p[f].unitY, item.Y2, scale);
      double distance;
      if (area) {
        const double ox = std::max({std::min(x1, x2) - px, 0.0, px - std::max(x1, x2)});
        const double oy = std::max({std::min(y1, y2) - py, 0.0, py - std::max(y1, y2)});
        distance = std::hypot(ox, oy);
      } else {
        distance = segmentDistance(px, py, x1, y1, x2, y2);
      }
      if (distance <= best) {
        best = distance;
        bestList = &list;
        bestIndex = i;
      }
    }
  };
  madorin::forEachShownList(
      d, a.style,
      [&](const std::vector<Line>& list, int f, std::int32_t) { visit(list, f, false); },
      [&](const std::vector<ColorRect>& list, int f) { visit(list, f, true); });
  if (!bestList)
    return out.c_str();
  const ListLabel label = labelOf(d, bestList);
  nlohmann::ordered_json j;
  j["floor"] = label.floor;
  j["list"] = label.name;
  j["index"] = bestIndex;
  const auto facts = [&](const auto& item) {
    j["from"] = "(" + units(item.X1) + ", " + units(item.Y1) + ")";
    j["to"] = "(" + units(item.X2) + ", " + units(item.Y2) + ")";
    j["colour"] = hex(item.Color);
  };
  if (std::string_view(label.name).find("Lines") != std::string_view::npos) {
    const Line& l = (*static_cast<const std::vector<Line>*>(bestList))[bestIndex];
    facts(l);
    j["line"] = true;
    j["length"] = units(std::hypot(double(l.X2) - l.X1, double(l.Y2) - l.Y1));
    j["attr"] = l.Attr;
    j["note"] = cp932ToUtf8(std::string(l.Note.view()));
  } else {
    const ColorRect& r = (*static_cast<const std::vector<ColorRect>*>(bestList))[bestIndex];
    facts(r);
    j["line"] = false;
    j["width"] = units(std::abs(double(r.X2) - r.X1));
    j["height"] = units(std::abs(double(r.Y2) - r.Y1));
  }
  out = j.dump();
  return out.c_str();
}

// A measured point at device pixel (Px, Py): with Snap, the nearest end or middle of a shown
// line within Reach device pixels, in that line's own drawing units; otherwise the point in
// the units of the first shown list's floor. [x, y, snapped, device x, device y] of the point.
EMSCRIPTEN_KEEPALIVE const double* MadorinMeasurePoint(double scale, std::int32_t x,
                                                       std::int32_t y, std::int32_t dx,
                                                       std::int32_t dy, int floors,
                                                       int rectangles, int layout, int colours,
                                                       double px, double py, double reach,
                                                       int snap) {
  static double out[5];
  std::fill(std::begin(out), std::end(out), 0.0);
  if (!(scale > 0) || !std::isfinite(scale))
    return out;
  const Drawing& d = session()->drawing();
  const madorin::PlanArrangement& a = arranged(styleOf(floors, rectangles, layout, colours));
  const madorin::FloorPlaces p = screenPlaces(a, x, y, dx, dy);
  int firstFloor = -1;
  double best = reach;
  bool snapped = false;
  madorin::forEachShownList(
      d, a.style,
      [&](const std::vector<Line>& list, int f, std::int32_t) {
        if (firstFloor < 0)
          firstFloor = f;
        if (!snap)
          return;
        for (const Line& l : list) {
          const double ends[3][2] = {{double(l.X1), double(l.Y1)},
                                     {double(l.X2), double(l.Y2)},
                                     {(double(l.X1) + l.X2) / 2, (double(l.Y1) + l.Y2) / 2}};
          for (const auto& e : ends) {
            const double sx = madorin::placedUnits(p[f].originX, p[f].unitX, e[0], scale);
            const double sy = madorin::placedUnits(p[f].originY, p[f].unitY, e[1], scale);
            const double distance = std::hypot(px - sx, py - sy);
            if (distance <= best) {
              best = distance;
              snapped = true;
              out[0] = e[0], out[1] = e[1], out[3] = sx, out[4] = sy;
            }
          }
        }
      },
      [&](const std::vector<ColorRect>&, int f) {
        if (firstFloor < 0)
          firstFloor = f;
      });
  out[2] = snapped;
  if (!snapped) {
    const madorin::FloorPlace& f = p[std::max(firstFloor, 0)];
    out[0] = (px - f.originX) / scale - f.unitX;
    out[1] = (py - f.originY) / scale - f.unitY;
    out[3] = px, out[4] = py;
  }
  return out;
}

EMSCRIPTEN_KEEPALIVE int MadorinMatchMask(const char* name) { return matchMask(name, "*mzd*"); }

} // extern "C"
