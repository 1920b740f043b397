// The page's entry points: plain C functions over one run of loads, called by madorin.js.
// Texts go out as UTF-8 owned here until the next call of the same function; numbers go out
// as arrays of 32-bit integers owned here likewise.
#include <emscripten/emscripten.h>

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

namespace {

std::unique_ptr<TDumpSession>& Session() {
  static std::unique_ptr<TDumpSession> S = std::make_unique<TDumpSession>();
  return S;
}

// Counts the loads and resets, so that what is worked out from the drawing is redone after.
std::uint64_t& Loads() {
  static std::uint64_t N = 0;
  return N;
}

// The arrangement of the session's drawing for the last style asked for: comparing floors on a
// large drawing takes a while, so it is worked out once per load and style, not per frame.
const madorin::PlanArrangement& Arranged(const madorin::PlanStyle& Style) {
  static std::uint64_t ForLoads = 0;
  static std::optional<madorin::PlanStyle> ForStyle;
  static madorin::PlanArrangement Arrangement;
  if (ForLoads != Loads() || ForStyle != Style) {
    Arrangement = madorin::ArrangePlan(Session()->Drawing(), Style);
    ForLoads = Loads();
    ForStyle = Style;
  }
  return Arrangement;
}

template <class TList>
void AppendItems(std::vector<std::int32_t>& Out, const TList& List, std::int32_t X,
                 std::int32_t Y, double Scale, bool WithColor) {
  for (const auto& Item : List) {
    Out.push_back(PlanCoord(X, Item.X1, Scale));
    Out.push_back(PlanCoord(Y, Item.Y1, Scale));
    Out.push_back(PlanCoord(X, Item.X2, Scale));
    Out.push_back(PlanCoord(Y, Item.Y2, Scale));
    if (WithColor)
      Out.push_back(Item.Color);
  }
}


// The page's style as plain numbers: Floors has bit 0 for floor 1, 1 for floor 2, 2 for
// floor 3, 3 for the sub-lines; Layout counts in FloorLayout's order.
madorin::PlanStyle StyleOf(int Floors, int Rectangles, int Layout, int Colours) {
  madorin::PlanStyle S;
  S.floor1 = Floors & 1;
  S.floor2 = Floors & 2;
  S.floor3 = Floors & 4;
  S.subLines = Floors & 8;
  S.rectangles = Rectangles != 0;
  S.layout = static_cast<madorin::FloorLayout>(std::clamp(Layout, 0, 3));
  S.floorColours = Colours != 0;
  return S;
}


// A shown list as the window's tool tip names it: its name in the file and its floor.
struct ListLabel {
  const char* name;
  int floor;
};

ListLabel LabelOf(const TDrawing& D, const void* List) {
  if (List == &D.Lines1F) return {"Lines1F", 1};
  if (List == &D.SubLines1F) return {"SubLines1F", 1};
  if (List == &D.Lines2F) return {"Lines2F", 2};
  if (List == &D.Lines3F) return {"Lines3F", 3};
  if (List == &D.Rects1F) return {"Rects1F", 1};
  if (List == &D.Rects2F) return {"Rects2F", 2};
  return {"Rects3F", 3};
}

// Where the screen draws the items: the page's screen view placed for a style.
madorin::FloorPlaces ScreenPlaces(const madorin::PlanArrangement& A, std::int32_t X,
                                  std::int32_t Y, std::int32_t DX, std::int32_t DY) {
  TViewState View;
  View.PanX = X, View.PanY = Y, View.ShiftX = DX, View.ShiftY = DY;
  return madorin::PlaceOnScreen(A, View);
}

// Device pixels from (Px, Py) to the segment A-B.
double SegmentDistance(double Px, double Py, double Ax, double Ay, double Bx, double By) {
  const double Dx = Bx - Ax, Dy = By - Ay, Length2 = Dx * Dx + Dy * Dy;
  double T = Length2 > 0 ? ((Px - Ax) * Dx + (Py - Ay) * Dy) / Length2 : 0;
  T = std::clamp(T, 0.0, 1.0);
  return std::hypot(Px - (Ax + T * Dx), Py - (Ay + T * Dy));
}

// Whole units as integers, anything else to a tenth (as the window's tip writes them).
std::string Units(double Value) {
  char Text[64];
  if (std::abs(Value - std::round(Value)) < 1e-9)
    std::snprintf(Text, sizeof Text, "%lld", static_cast<long long>(std::llround(Value)));
  else
    std::snprintf(Text, sizeof Text, "%.1f", Value);
  return Text;
}

std::string Hex(TColor Value) {
  const auto V = static_cast<std::uint32_t>(Value);
  char Text[8];
  std::snprintf(Text, sizeof Text, "#%02X%02X%02X", V & 0xFF, (V >> 8) & 0xFF, (V >> 16) & 0xFF);
  return Text;
}

// What a plan style draws in device pixels, as OnLine, OnRect and OnPart(x1 y1 x2 y2, colour)
// in the page's drawing order: every line, then every rectangle, then each stretch of a
// floor-2 line on floor-1 lines. On the screen X, Y is the pan and DX, DY floor 2's shift;
// on the printed page (Page) Scale is the page's scale and DX, DY floor 2's offsets there.
template <class TOnLine, class TOnRect, class TOnPart>
void VisitStyled(double Scale, std::int32_t X, std::int32_t Y, std::int32_t DX, std::int32_t DY,
                 const madorin::PlanStyle& Style, bool Page, TOnLine OnLine, TOnRect OnRect,
                 TOnPart OnPart) {
  const TDrawing& D = Session()->Drawing();
  const madorin::PlanArrangement& A = Arranged(Style);
  madorin::FloorPlaces P;
  if (Page) {
    TPrintPlacement Placement;
    Placement.Floor2X = DX;
    Placement.Floor2Y = DY;
    P = madorin::PlaceOnPage(A, Placement);
  } else {
    P = ScreenPlaces(A, X, Y, DX, DY);
  }
  const auto At = [&](const auto& Item, int F) {
    return std::array<std::int32_t, 4>{
        madorin::placedCoordQuick(P[F].originX, P[F].unitX, Item.X1, Scale),
        madorin::placedCoordQuick(P[F].originY, P[F].unitY, Item.Y1, Scale),
        madorin::placedCoordQuick(P[F].originX, P[F].unitX, Item.X2, Scale),
        madorin::placedCoordQuick(P[F].originY, P[F].unitY, Item.Y2, Scale)};
  };
  madorin::ForEachShownList(
      D, A.style,
      [&](const std::vector<TLine>& List, int F, std::int32_t Colour) {
        for (const TLine& L : List)
          OnLine(At(L, F), Colour);
      },
      [](const std::vector<TColorRect>&, int) {});
  madorin::ForEachShownList(
      D, A.style, [](const std::vector<TLine>&, int, std::int32_t) {},
      [&](const std::vector<TColorRect>& List, int F) {
        for (const TColorRect& R : List)
          OnRect(At(R, F), R.Color);
      });
  const std::int32_t Floor2Colour = madorin::LineColour(A.style, 1);
  for (const madorin::LinePart& Part : A.floor2OnFloor1) {
    if (Part.line >= D.Lines2F.size())
      continue;
    if (const auto Ends = madorin::PlacedPart(D.Lines2F[Part.line], Part.from, Part.to, P[1], Scale))
      OnPart(*Ends, Floor2Colour);
  }
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void MadorinReset() {
  Session() = std::make_unique<TDumpSession>();
  ++Loads();
}

// Loads one file's bytes as the desktop loads the file; an empty name reads nothing, as there.
// Returns {"messages": [...], "error": null or text}, with "shape" and "argument" (the message
// with "%1" for its varying part, to translate it) after a refusal or an error, and
// "incomplete": {"line", "part"} for a drawing that ends early. The script interface stops
// after an error as --dump-json does (FromWindow 0); the page's own open and drop go on, as
// the window, and as there load into a copy that a refused file never replaces.
EMSCRIPTEN_KEEPALIVE const char* MadorinLoad(const char* Name, const char* Bytes,
                                             std::size_t Size, int FromWindow) {
  static std::string Out;
  ++Loads();
  const auto Load = [&](TDumpSession& S) {
    return *Name ? S.LoadBytes(std::string_view(Bytes, Size)) : S.LoadFile(std::string());
  };
  TLoadResult Result;
  if (FromWindow) {
    auto Next = std::make_unique<TDumpSession>(*Session());
    Next->GoOn();
    Result = Load(*Next);
    if (!Result.Rejected() || !*Name)
      Session() = std::move(Next);
  } else {
    Result = Load(*Session());
  }
  nlohmann::ordered_json J;
  J["messages"] = nlohmann::ordered_json::array();
  if (!Result.Refusal.empty())
    J["messages"].push_back(Result.Refusal);
  J["error"] = Result.Error.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(Result.Error);
  if (!Result.Ok()) {
    J["shape"] = madorin::messageShape(Result.code);
    J["argument"] = Result.argument;
  }
  if (!Result.complete)
    J["incomplete"] = {{"line", Result.endLine}, {"part", madorin::filePartName(Result.endPart)}};
  Out = J.dump();
  return Out.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* MadorinDump() {
  static std::string Out;
  Out = Session()->Dump();
  return Out.c_str();
}

// Device coordinates of what is drawn, in drawing order: [lines, rectangles, then x1 y1 x2 y2
// of each line of floor 1 and floor 2, then x1 y1 x2 y2 colour of each rectangle of both].
EMSCRIPTEN_KEEPALIVE const std::int32_t* MadorinGeometry(double Scale, std::int32_t X1,
                                                         std::int32_t Y1, std::int32_t X2,
                                                         std::int32_t Y2) {
  static std::vector<std::int32_t> Out;
  const TDrawing& D = Session()->Drawing();
  Out.clear();
  Out.reserve(2 + 4 * (D.Lines1F.size() + D.Lines2F.size()) +
              5 * (D.Rects1F.size() + D.Rects2F.size()));
  Out.push_back(static_cast<std::int32_t>(D.Lines1F.size() + D.Lines2F.size()));
  Out.push_back(static_cast<std::int32_t>(D.Rects1F.size() + D.Rects2F.size()));
  AppendItems(Out, D.Lines1F, X1, Y1, Scale, false);
  AppendItems(Out, D.Lines2F, X2, Y2, Scale, false);
  AppendItems(Out, D.Rects1F, X1, Y1, Scale, true);
  AppendItems(Out, D.Rects2F, X2, Y2, Scale, true);
  return Out.data();
}

// [zoom, pan x, pan y] of the view that fits the plan into Width x Height with Margin pixels
// on every side, floor 2 staying at ShiftX, ShiftY: the window's fit.
EMSCRIPTEN_KEEPALIVE const double* MadorinFitView(int Width, int Height, int Margin,
                                                  std::int32_t ShiftX, std::int32_t ShiftY) {
  static double Out[3];
  const TViewState View = madorin::FitView(madorin::PlanExtent(Session()->Drawing()),
                                           {Width, Height}, Margin, {ShiftX, ShiftY, false});
  Out[0] = View.Zoom;
  Out[1] = View.PanX;
  Out[2] = View.PanY;
  return Out;
}

// What a plan style draws, where the desktop's renderer puts it, in drawing order: [lines,
// rectangles, parts, then x1 y1 x2 y2 colour of each line, then x1 y1 x2 y2 colour of each
// rectangle, then x1 y1 x2 y2 colour of each stretch of a floor-2 line on floor-1 lines (drawn
// with the wider pen when the style compares floors)]. On the screen X, Y is the pan and DX,
// DY floor 2's shift; on the printed page (Page 1) Scale is the page's scale and DX, DY floor
// 2's offsets there.
EMSCRIPTEN_KEEPALIVE const std::int32_t* MadorinStyledGeometry(double Scale, std::int32_t X,
                                                               std::int32_t Y, std::int32_t DX,
                                                               std::int32_t DY, int Floors,
                                                               int Rectangles, int Layout,
                                                               int Colours, int Page) {
  static std::vector<std::int32_t> Out;
  Out.assign(3, 0);
  // Visited kind by kind, so each lands after the one before.
  const auto Put = [](int Kind) {
    return [Kind](const std::array<std::int32_t, 4>& At, std::int32_t Colour) {
      ++Out[Kind];
      Out.insert(Out.end(), At.begin(), At.end());
      Out.push_back(Colour);
    };
  };
  VisitStyled(Scale, X, Y, DX, DY, StyleOf(Floors, Rectangles, Layout, Colours), Page != 0,
              Put(0), Put(1), Put(2));
  return Out.data();
}

// The screen's picture of what a plan style draws (MadorinStyledGeometry's items on the
// screen), Width x Height pixels of RGBA bytes with a pen of Pen device pixels, ready to be
// an ImageData. Owned here until the next call; null for a size without pixels, a pen under
// 1, or no memory for the pixels.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* MadorinStyledPicture(double Scale, std::int32_t X,
                                                              std::int32_t Y, std::int32_t DX,
                                                              std::int32_t DY, int Floors,
                                                              int Rectangles, int Layout,
                                                              int Colours, int Width, int Height,
                                                              int Pen) {
  static std::unique_ptr<std::uint32_t, decltype(&std::free)> Pixels{nullptr, &std::free};
  static std::size_t Capacity = 0;
  // Within a browser canvas's largest area; also keeps the byte count inside 32 bits.
  constexpr std::int64_t MostPixels = std::int64_t{1} << 28;
  if (Width <= 0 || Height <= 0 || Pen < 1 || std::int64_t{Width} * Height > MostPixels)
    return nullptr;
  const auto Count = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height);
  if (Count > Capacity) {
    // malloc, not a vector: running out of memory is a null here, not an abort.
    Pixels.reset();
    Capacity = 0;
    Pixels.reset(static_cast<std::uint32_t*>(std::malloc(Count * sizeof(std::uint32_t))));
    if (!Pixels)
      return nullptr;
    Capacity = Count;
  }
  madorin::PagePicture Picture(Pixels.get(), Width, Height, Pen);
  Picture.clear();
  VisitStyled(
      Scale, X, Y, DX, DY, StyleOf(Floors, Rectangles, Layout, Colours), false,
      [&](const std::array<std::int32_t, 4>& At, std::int32_t C) {
        Picture.line(At[0], At[1], At[2], At[3], madorin::rgbaOfColor(C));
      },
      [&](const std::array<std::int32_t, 4>& At, std::int32_t C) {
        Picture.rectangle(At[0], At[1], At[2], At[3], madorin::rgbaOfColor(C));
      },
      [&](const std::array<std::int32_t, 4>& At, std::int32_t C) {
        Picture.line(At[0], At[1], At[2], At[3], madorin::rgbaOfColor(C), 2);
      });
  return reinterpret_cast<const std::uint8_t*>(Pixels.get());
}

// What the page writes over the plan for a style (as the desktop's PlanDecorations): per floor
// [present, left, top, right, bottom] of its device box where the screen's view puts it, then
// the counts of Lines1F, SubLines1F, Lines2F, Lines3F, Rects1F, Rects2F, Rects3F.
EMSCRIPTEN_KEEPALIVE const std::int32_t* MadorinStyledBoxes(double Zoom, std::int32_t PanX,
                                                            std::int32_t PanY, std::int32_t ShiftX,
                                                            std::int32_t ShiftY, int Floors,
                                                            int Rectangles, int Layout) {
  static std::int32_t Out[22];
  const TDrawing& D = Session()->Drawing();
  const madorin::PlanArrangement A =
      madorin::ArrangePlan(D, StyleOf(Floors, Rectangles, Layout, 0));
  TViewState View;
  View.Zoom = Zoom, View.PanX = PanX, View.PanY = PanY, View.ShiftX = ShiftX, View.ShiftY = ShiftY;
  const madorin::FloorPlaces P = madorin::PlaceOnScreen(A, View);
  for (int F = 0; F < madorin::FloorCount; ++F) {
    const auto B = madorin::DeviceBox(A, P[F], F, Zoom);
    std::int32_t* Row = Out + 5 * F;
    Row[0] = B.has_value();
    Row[1] = B ? B->Left : 0, Row[2] = B ? B->Top : 0, Row[3] = B ? B->Right : 0;
    Row[4] = B ? B->Bottom : 0;
  }
  const std::size_t Counts[] = {D.Lines1F.size(), D.SubLines1F.size(), D.Lines2F.size(),
                                D.Lines3F.size(),  D.Rects1F.size(),    D.Rects2F.size(),
                                D.Rects3F.size()};
  for (std::size_t I = 0; I < std::size(Counts); ++I)
    Out[15 + I] = static_cast<std::int32_t>(Counts[I]);
  return Out;
}

// The legend's last line when the style compares floors ("2F on 1F: 63.2 %"), else "".
EMSCRIPTEN_KEEPALIVE const char* MadorinComparedLegend(int Floors, int Rectangles, int Layout,
                                                       int Colours) {
  static std::string Out;
  const madorin::PlanArrangement& A = Arranged(StyleOf(Floors, Rectangles, Layout, Colours));
  Out = A.floor2OnFloor1Length ? madorin::onLinesLegend(*A.floor2OnFloor1Length) : std::string();
  return Out.c_str();
}

// The drawing's six titles in UTF-8, as a JSON array.
EMSCRIPTEN_KEEPALIVE const char* MadorinTitles() {
  static std::string Out;
  nlohmann::ordered_json J = nlohmann::ordered_json::array();
  for (const std::string& Title : Session()->Drawing().Titles)
    J.push_back(Cp932ToUtf8(Title));
  Out = J.dump();
  return Out.c_str();
}

// The window's fit (Ctrl+0) of a plan style into Width x Height: [found, zoom, pan x, pan y].
EMSCRIPTEN_KEEPALIVE const double* MadorinStyledFit(int Width, int Height, std::int32_t ShiftX,
                                                    std::int32_t ShiftY, int Floors,
                                                    int Rectangles, int Layout) {
  static double Out[4];
  TViewState View;
  View.ShiftX = ShiftX;
  View.ShiftY = ShiftY;
  const auto Fitted = madorin::FitArrangedView(
      madorin::ArrangePlan(Session()->Drawing(), StyleOf(Floors, Rectangles, Layout, 0)), View,
      Width, Height, madorin::FitMinZoom, madorin::FitMaxZoom, madorin::FitMargin);
  Out[0] = Fitted.has_value();
  Out[1] = Fitted ? Fitted->Zoom : StartZoom;
  Out[2] = Fitted ? Fitted->PanX : 0;
  Out[3] = Fitted ? Fitted->PanY : 0;
  return Out;
}

EMSCRIPTEN_KEEPALIVE double MadorinZoomStep(double Zoom, int Out) { return ZoomStep(Zoom, Out != 0); }

EMSCRIPTEN_KEEPALIVE const char* MadorinFormatZoom(double Zoom) {
  static std::string Out;
  Out = FormatZoom(Zoom);
  return Out.c_str();
}

// [scale, floor-2 x, floor-2 y] of the printed page at 600 dpi.
EMSCRIPTEN_KEEPALIVE const std::int32_t* MadorinPrintPlacement(double Zoom, std::int32_t ShiftX,
                                                               std::int32_t ShiftY) {
  static std::int32_t Out[3];
  TViewState View;
  View.Zoom = Zoom;
  View.ShiftX = ShiftX;
  View.ShiftY = ShiftY;
  const TPrintPlacement P = PrintPlacement(View);
  Out[0] = P.Scale;
  Out[1] = P.Floor2X;
  Out[2] = P.Floor2Y;
  return Out;
}

// The sheets of a print at fit to page (Fit 1) or 1:Denominator on whole sheets of paper, laid
// out as the desktop lays out a PDF file's: [sheet width, sheet height (mm), landscape,
// denominator, mm of paper per drawing unit, content left, top, width, height (mm), columns,
// rows, where drawing point (0, 0) lies on the first sheet x, y (mm), then x, y (drawing units)
// and shown of floors 1 to 3, then present, left, top, right, bottom of what the style draws
// of floors 1 to 3 (drawing units, before the placement)]. Unit, Paper and Orientation count in the order of DrawingUnit,
// Paper and SheetOrientation.
EMSCRIPTEN_KEEPALIVE const double* MadorinSheets(int Floors, int Rectangles, int Layout,
                                                 double Zoom, std::int32_t ShiftX,
                                                 std::int32_t ShiftY, int Fit, int Denominator,
                                                 int Unit, int Paper, int Orientation,
                                                 int TitleBlock) {
  static double Out[37];
  const madorin::PlanArrangement A =
      madorin::ArrangePlan(Session()->Drawing(), StyleOf(Floors, Rectangles, Layout, 0));
  TViewState View;
  View.Zoom = Zoom;
  View.ShiftX = ShiftX;
  View.ShiftY = ShiftY;
  madorin::PrintOptions Options;
  Options.scale = {Fit ? madorin::ScaleChoice::Fit : madorin::ScaleChoice::Fixed,
                   std::clamp(Denominator, 1, madorin::MaxScaleDenominator)};
  Options.unit = static_cast<madorin::DrawingUnit>(std::clamp(Unit, 0, 2));
  Options.paper = static_cast<madorin::Paper>(std::clamp(Paper, 0, 5));
  Options.orientation = static_cast<madorin::SheetOrientation>(std::clamp(Orientation, 0, 2));
  Options.titleBlock = TitleBlock != 0;
  const madorin::FloorPlacement Floors3 = madorin::arrangedFloorPlacement(A, View);
  const madorin::PaperSheets S =
      madorin::layoutOnPaper(madorin::placedExtent(A, Floors3), Options);
  const madorin::SheetLayout& L = S.layout;
  const double Head[] = {S.sheet.width,          S.sheet.height,        S.landscape ? 1.0 : 0.0,
                         double(L.denominator),  L.mmPerUnit,           L.content.left,
                         L.content.top,          L.content.width,       L.content.height,
                         double(L.columns),      double(L.rows),        L.firstX,
                         L.firstY};
  std::copy(std::begin(Head), std::end(Head), Out);
  for (int F = 0; F < madorin::FloorCount; ++F) {
    const madorin::PrintedFloor& P = Floors3.at(F);
    Out[13 + 3 * F] = static_cast<double>(P.x);
    Out[14 + 3 * F] = static_cast<double>(P.y);
    Out[15 + 3 * F] = P.shown ? 1 : 0;
    const auto& Box = A.boxes[F];
    double* Row = Out + 22 + 5 * F;
    Row[0] = Box.has_value();
    Row[1] = Box ? Box->Left : 0, Row[2] = Box ? Box->Top : 0, Row[3] = Box ? Box->Right : 0;
    Row[4] = Box ? Box->Bottom : 0;
  }
  return Out;
}

// What a plan style draws, in drawing units as stored, in drawing order: [lines, rectangles,
// then x1 y1 x2 y2 colour floor (0 to 2) of each line, then of each rectangle].
EMSCRIPTEN_KEEPALIVE const std::int32_t* MadorinSheetItems(int Floors, int Rectangles,
                                                           int Layout, int Colours) {
  static std::vector<std::int32_t> Out;
  const TDrawing& D = Session()->Drawing();
  const madorin::PlanStyle Style = StyleOf(Floors, Rectangles, Layout, Colours);
  std::vector<std::int32_t> Rects;
  Out.assign(2, 0);
  const auto Put = [](std::vector<std::int32_t>& To, const auto& Item, int F, std::int32_t C) {
    To.insert(To.end(), {Item.X1, Item.Y1, Item.X2, Item.Y2, C, F});
  };
  madorin::ForEachShownList(
      D, Style,
      [&](const std::vector<TLine>& List, int F, std::int32_t Colour) {
        Out[0] += static_cast<std::int32_t>(List.size());
        for (const TLine& Line : List)
          Put(Out, Line, F, Colour);
      },
      [&](const std::vector<TColorRect>& List, int F) {
        Out[1] += static_cast<std::int32_t>(List.size());
        for (const TColorRect& R : List)
          Put(Rects, R, F, R.Color);
      });
  Out.insert(Out.end(), Rects.begin(), Rects.end());
  return Out.data();
}

// The item the pointer rests on at device pixel (Px, Py) within Reach device pixels, in the
// screen's placement for the style: a line by its drawn segment, a rectangle by its area; among
// items equally near, the one drawn last. Its facts as JSON (numbers already written as the
// window's tip writes them), or "" when nothing is within reach.
EMSCRIPTEN_KEEPALIVE const char* MadorinItemAt(double Scale, std::int32_t X, std::int32_t Y,
                                               std::int32_t DX, std::int32_t DY, int Floors,
                                               int Rectangles, int Layout, int Colours,
                                               double Px, double Py, double Reach) {
  static std::string Out;
  Out.clear();
  if (!(Scale > 0) || !std::isfinite(Scale))
    return Out.c_str();
  const TDrawing& D = Session()->Drawing();
  const madorin::PlanArrangement& A = Arranged(StyleOf(Floors, Rectangles, Layout, Colours));
  const madorin::FloorPlaces P = ScreenPlaces(A, X, Y, DX, DY);
  const void* BestList = nullptr;
  std::size_t BestIndex = 0;
  double Best = Reach;
  // Drawing order, so that "<=" leaves the last drawn of equally near items.
  const auto Visit = [&](const auto& List, int F, bool Area) {
    for (std::size_t I = 0; I < List.size(); ++I) {
      const auto& Item = List[I];
      const double X1 = madorin::PlacedCoord(P[F].originX, P[F].unitX, Item.X1, Scale);
      const double Y1 = madorin::PlacedCoord(P[F].originY, P[F].unitY, Item.Y1, Scale);
      const double X2 = madorin::PlacedCoord(P[F].originX, P[F].unitX, Item.X2, Scale);
      const double Y2 = madorin::PlacedCoord(P[F].originY, P[F].unitY, Item.Y2, Scale);
      double Distance;
      if (Area) {
        const double Ox = std::max({std::min(X1, X2) - Px, 0.0, Px - std::max(X1, X2)});
        const double Oy = std::max({std::min(Y1, Y2) - Py, 0.0, Py - std::max(Y1, Y2)});
        Distance = std::hypot(Ox, Oy);
      } else {
        Distance = SegmentDistance(Px, Py, X1, Y1, X2, Y2);
      }
      if (Distance <= Best) {
        Best = Distance;
        BestList = &List;
        BestIndex = I;
      }
    }
  };
  madorin::ForEachShownList(
      D, A.style,
      [&](const std::vector<TLine>& List, int F, std::int32_t) { Visit(List, F, false); },
      [&](const std::vector<TColorRect>& List, int F) { Visit(List, F, true); });
  if (!BestList)
    return Out.c_str();
  const ListLabel Label = LabelOf(D, BestList);
  nlohmann::ordered_json J;
  J["floor"] = Label.floor;
  J["list"] = Label.name;
  J["index"] = BestIndex;
  const auto Facts = [&](const auto& Item) {
    J["from"] = "(" + Units(Item.X1) + ", " + Units(Item.Y1) + ")";
    J["to"] = "(" + Units(Item.X2) + ", " + Units(Item.Y2) + ")";
    J["colour"] = Hex(Item.Color);
  };
  if (std::string_view(Label.name).find("Lines") != std::string_view::npos) {
    const TLine& L = (*static_cast<const std::vector<TLine>*>(BestList))[BestIndex];
    Facts(L);
    J["line"] = true;
    J["length"] = Units(std::hypot(double(L.X2) - L.X1, double(L.Y2) - L.Y1));
    J["attr"] = L.Attr;
    J["note"] = Cp932ToUtf8(std::string(L.Note.View()));
  } else {
    const TColorRect& R = (*static_cast<const std::vector<TColorRect>*>(BestList))[BestIndex];
    Facts(R);
    J["line"] = false;
    J["width"] = Units(std::abs(double(R.X2) - R.X1));
    J["height"] = Units(std::abs(double(R.Y2) - R.Y1));
  }
  Out = J.dump();
  return Out.c_str();
}

// A measured point at device pixel (Px, Py): with Snap, the nearest end or middle of a shown
// line within Reach device pixels, in that line's own drawing units; otherwise the point in
// the units of the first shown list's floor. [x, y, snapped, device x, device y] of the point.
EMSCRIPTEN_KEEPALIVE const double* MadorinMeasurePoint(double Scale, std::int32_t X,
                                                       std::int32_t Y, std::int32_t DX,
                                                       std::int32_t DY, int Floors,
                                                       int Rectangles, int Layout, int Colours,
                                                       double Px, double Py, double Reach,
                                                       int Snap) {
  static double Out[5];
  std::fill(std::begin(Out), std::end(Out), 0.0);
  if (!(Scale > 0) || !std::isfinite(Scale))
    return Out;
  const TDrawing& D = Session()->Drawing();
  const madorin::PlanArrangement& A = Arranged(StyleOf(Floors, Rectangles, Layout, Colours));
  const madorin::FloorPlaces P = ScreenPlaces(A, X, Y, DX, DY);
  int FirstFloor = -1;
  double Best = Reach;
  bool Snapped = false;
  madorin::ForEachShownList(
      D, A.style,
      [&](const std::vector<TLine>& List, int F, std::int32_t) {
        if (FirstFloor < 0)
          FirstFloor = F;
        if (!Snap)
          return;
        for (const TLine& L : List) {
          const double Ends[3][2] = {{double(L.X1), double(L.Y1)},
                                     {double(L.X2), double(L.Y2)},
                                     {(double(L.X1) + L.X2) / 2, (double(L.Y1) + L.Y2) / 2}};
          for (const auto& E : Ends) {
            const double Sx = madorin::PlacedUnits(P[F].originX, P[F].unitX, E[0], Scale);
            const double Sy = madorin::PlacedUnits(P[F].originY, P[F].unitY, E[1], Scale);
            const double Distance = std::hypot(Px - Sx, Py - Sy);
            if (Distance <= Best) {
              Best = Distance;
              Snapped = true;
              Out[0] = E[0], Out[1] = E[1], Out[3] = Sx, Out[4] = Sy;
            }
          }
        }
      },
      [&](const std::vector<TColorRect>&, int F) {
        if (FirstFloor < 0)
          FirstFloor = F;
      });
  Out[2] = Snapped;
  if (!Snapped) {
    const madorin::FloorPlace& F = P[std::max(FirstFloor, 0)];
    Out[0] = (Px - F.originX) / Scale - F.unitX;
    Out[1] = (Py - F.originY) / Scale - F.unitY;
    Out[3] = Px, Out[4] = Py;
  }
  return Out;
}

EMSCRIPTEN_KEEPALIVE int MadorinMatchMask(const char* Name) { return MatchMask(Name, "*mzd*"); }

} // extern "C"
