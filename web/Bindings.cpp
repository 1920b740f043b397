// The page's entry points: plain C functions over one run of loads, called by madorin.js.
// Texts go out as UTF-8 owned here until the next call of the same function; numbers go out
// as arrays of 32-bit integers owned here likewise.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DrawingJson.h"
#include "MatchMask.h"
#include "PlanMath.h"

namespace {

std::unique_ptr<TDumpSession>& Session() {
  static std::unique_ptr<TDumpSession> S = std::make_unique<TDumpSession>();
  return S;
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

// Drawing units: lowest and highest x and y of a floor's lines and rectangles.
template <class TList>
void Extend(std::int32_t (&Box)[5], const TList& List) {
  for (const auto& Item : List)
    for (const auto [X, Y] : {std::pair{Item.X1, Item.Y1}, std::pair{Item.X2, Item.Y2}}) {
      if (!Box[0]) {
        Box[1] = Box[3] = X;
        Box[2] = Box[4] = Y;
        Box[0] = 1;
      }
      Box[1] = std::min(Box[1], X);
      Box[2] = std::min(Box[2], Y);
      Box[3] = std::max(Box[3], X);
      Box[4] = std::max(Box[4], Y);
    }
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void MadorinReset() { Session() = std::make_unique<TDumpSession>(); }

// Loads one file's bytes as the desktop loads the file; an empty name reads nothing, as there.
// Returns {"messages": [...], "error": null or text}, with "shape" and "argument" (the message
// with "%1" for its varying part, to translate it) after a refusal or an error, and
// "incomplete": {"line", "part"} for a drawing that ends early. The script interface stops
// after an error as --dump-json does (FromWindow 0); the page's own open and drop go on, as
// the window, and as there load into a copy that a refused file never replaces.
EMSCRIPTEN_KEEPALIVE const char* MadorinLoad(const char* Name, const char* Bytes,
                                             std::size_t Size, int FromWindow) {
  static std::string Out;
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

// [present, min x, min y, max x, max y] in drawing units for floor 1, then for floor 2.
EMSCRIPTEN_KEEPALIVE const std::int32_t* MadorinExtents() {
  static std::int32_t Out[10];
  std::int32_t Floor1[5] = {}, Floor2[5] = {};
  const TDrawing& D = Session()->Drawing();
  Extend(Floor1, D.Lines1F);
  Extend(Floor1, D.Rects1F);
  Extend(Floor2, D.Lines2F);
  Extend(Floor2, D.Rects2F);
  std::copy(Floor1, Floor1 + 5, Out);
  std::copy(Floor2, Floor2 + 5, Out + 5);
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

EMSCRIPTEN_KEEPALIVE int MadorinMatchMask(const char* Name) { return MatchMask(Name, "*mzd*"); }

} // extern "C"
