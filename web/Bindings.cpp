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
#include "PlanExtent.h"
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


} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void MadorinReset() { Session() = std::make_unique<TDumpSession>(); }

// Loads one file's bytes as the desktop loads the file; an empty name reads nothing, as there.
// Returns {"messages": [...], "error": null or text}. The script interface stops after an
// error as --dump-json does (FromWindow 0); the page's own open and drop go on, as the window.
EMSCRIPTEN_KEEPALIVE const char* MadorinLoad(const char* Name, const char* Bytes,
                                             std::size_t Size, int FromWindow) {
  static std::string Out;
  TDumpSession& S = *Session();
  if (FromWindow)
    S.GoOn();
  const TLoadResult Result =
      *Name ? S.LoadBytes(std::string_view(Bytes, Size)) : S.LoadFile(std::string());
  nlohmann::ordered_json J;
  J["messages"] = nlohmann::ordered_json::array();
  if (!Result.Refusal.empty())
    J["messages"].push_back(Result.Refusal);
  J["error"] = Result.Error.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(Result.Error);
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
