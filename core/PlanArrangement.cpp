#include "PlanArrangement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace madorin {

namespace {

std::int32_t Clamp32(std::int64_t Value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      Value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

template <class TItem>
void Include(std::optional<TPlanBox>& Box, const std::vector<TItem>& List) {
  for (const TItem& Item : List) {
    const TPlanBox B{std::min(Item.X1, Item.X2), std::min(Item.Y1, Item.Y2),
                     std::max(Item.X1, Item.X2), std::max(Item.Y1, Item.Y2)};
    if (!Box) {
      Box = B;
      continue;
    }
    Box->Left = std::min(Box->Left, B.Left);
    Box->Top = std::min(Box->Top, B.Top);
    Box->Right = std::max(Box->Right, B.Right);
    Box->Bottom = std::max(Box->Bottom, B.Bottom);
  }
}

// The floors laid one after another along an axis (Low/High pick the box's edges on it).
template <class TLow, class THigh>
void LayOut(PlanArrangement& A, std::array<std::int32_t, FloorCount>& Shift, TLow Low,
            THigh High) {
  std::int64_t Largest = 0;
  for (const auto& Box : A.boxes)
    if (Box)
      Largest = std::max<std::int64_t>(Largest, std::int64_t{High(*Box)} - Low(*Box));
  const std::int64_t Gap = std::max<std::int64_t>(1, (Largest + 19) / 20);
  std::optional<std::int64_t> End; // where the floor before ends, shifted
  for (int F = 0; F < FloorCount; ++F) {
    const auto& Box = A.boxes[F];
    if (!Box)
      continue;
    if (End)
      Shift[F] = Clamp32(*End + Gap - Low(*Box));
    End = std::int64_t{High(*Box)} + Shift[F];
  }
}

} // namespace

std::int32_t LineColour(const PlanStyle& Style, int Floor) {
  if (!Style.floorColours)
    return Floor1LineColour; // the teal of every line
  switch (Floor) {
  case 0: return Floor1LineColour;
  case 1: return Floor2LineColour;
  case 2: return Floor3LineColour;
  default: return SubLineColour;
  }
}

bool ComparesFloors(const PlanStyle& Style) {
  return Style.layout == FloorLayout::Overlaid && Style.floorColours && Style.floor1 &&
         Style.floor2;
}

std::int32_t PlacedCoord(std::int32_t Origin, std::int32_t UnitShift, std::int32_t Value,
                         double Scale) {
  return PlanCoord(Origin, Clamp32(std::int64_t{Value} + UnitShift), Scale);
}

std::int32_t PlacedUnits(std::int32_t Origin, std::int32_t UnitShift, double Units, double Scale) {
  const double Whole = std::round(Units);
  if (std::abs(Units - Whole) < 1e-9 && std::abs(Whole) <= 2147483647.0)
    return PlacedCoord(Origin, UnitShift, static_cast<std::int32_t>(Whole), Scale);
  const double Product = std::trunc((Units + UnitShift) * Scale);
  if (!(Product == Product))
    return Origin;
  return AddOffsets(Origin, static_cast<std::int32_t>(
                                std::clamp(Product, -2147483648.0, 2147483647.0)));
}

std::optional<std::array<std::int32_t, 4>> PlacedPart(const TLine& Line, double From, double To,
                                                      const FloorPlace& Place, double Scale) {
  const double Dx = double(Line.X2) - Line.X1, Dy = double(Line.Y2) - Line.Y1;
  const double Length = std::hypot(Dx, Dy);
  if (Length == 0)
    return std::nullopt;
  const auto X = [&](double T) {
    return PlacedUnits(Place.originX, Place.unitX, Line.X1 + Dx * (T / Length), Scale);
  };
  const auto Y = [&](double T) {
    return PlacedUnits(Place.originY, Place.unitY, Line.Y1 + Dy * (T / Length), Scale);
  };
  return std::array<std::int32_t, 4>{X(From), Y(From), X(To), Y(To)};
}

PlanArrangement ArrangePlan(const TDrawing& Drawing, const PlanStyle& Style) {
  PlanArrangement A;
  A.style = Style;
  ForEachShownList(
      Drawing, Style,
      [&](const std::vector<TLine>& List, int Floor, std::int32_t) { Include(A.boxes[Floor], List); },
      [&](const std::vector<TColorRect>& List, int Floor) { Include(A.boxes[Floor], List); });
  if (Style.layout == FloorLayout::Stacked)
    LayOut(A, A.unitY, [](const TPlanBox& B) { return B.Top; },
           [](const TPlanBox& B) { return B.Bottom; });
  else if (Style.layout == FloorLayout::SideBySide)
    LayOut(A, A.unitX, [](const TPlanBox& B) { return B.Left; },
           [](const TPlanBox& B) { return B.Right; });
  if (ComparesFloors(Style)) {
    A.floor2OnFloor1 = partsOnLines(Drawing.Lines2F, Drawing.Lines1F);
    A.floor2OnFloor1Length = lengthOnLines(Drawing.Lines2F, Drawing.Lines1F);
  }
  return A;
}

namespace {

FloorPlaces Place(const PlanArrangement& A, std::int32_t X, std::int32_t Y, std::int32_t DX,
                  std::int32_t DY) {
  FloorPlaces P;
  const bool AsSet = A.style.layout == FloorLayout::AsSet;
  for (int F = 0; F < FloorCount; ++F) {
    const std::int64_t Storeys = AsSet ? F : 0;
    P[F] = {Clamp32(X + Storeys * DX), Clamp32(Y + Storeys * DY), A.unitX[F], A.unitY[F]};
  }
  return P;
}

} // namespace

FloorPlaces PlaceOnScreen(const PlanArrangement& Arrangement, const TViewState& View) {
  // As set, floor 2 lands at pan plus shift clamped, as it always did.
  return Place(Arrangement, View.PanX, View.PanY, View.ShiftX, View.ShiftY);
}

FloorPlaces PlaceOnPage(const PlanArrangement& Arrangement, const TPrintPlacement& Placement) {
  // The page's floor-2 offsets are already from its own origin, not from floor 1's.
  FloorPlaces P = Place(Arrangement, PrintFloor1X, PrintFloor1Y, 0, 0);
  if (Arrangement.style.layout == FloorLayout::AsSet) {
    P[1].originX = Placement.Floor2X;
    P[1].originY = Placement.Floor2Y;
    P[2].originX = Clamp32(std::int64_t{2} * Placement.Floor2X - PrintFloor1X);
    P[2].originY = Clamp32(std::int64_t{2} * Placement.Floor2Y - PrintFloor1Y);
  }
  return P;
}

std::optional<TPlanBox> DeviceBox(const PlanArrangement& Arrangement, const FloorPlace& Place,
                                  int Floor, double Scale) {
  const auto& Box = Arrangement.boxes.at(static_cast<std::size_t>(Floor));
  if (!Box)
    return std::nullopt;
  const std::int32_t X1 = PlacedCoord(Place.originX, Place.unitX, Box->Left, Scale);
  const std::int32_t X2 = PlacedCoord(Place.originX, Place.unitX, Box->Right, Scale);
  const std::int32_t Y1 = PlacedCoord(Place.originY, Place.unitY, Box->Top, Scale);
  const std::int32_t Y2 = PlacedCoord(Place.originY, Place.unitY, Box->Bottom, Scale);
  return TPlanBox{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}

std::optional<TViewState> FitArrangedView(const PlanArrangement& Arrangement,
                                          const TViewState& View, int Width, int Height,
                                          double MinZoom, double MaxZoom, int Margin) {
  bool Any = false;
  for (const auto& Box : Arrangement.boxes)
    Any = Any || Box.has_value();
  if (!Any)
    return std::nullopt;
  // Origins without the pan, which the fit sets.
  TViewState Unpanned = View;
  Unpanned.PanX = Unpanned.PanY = 0;
  const FloorPlaces Places = PlaceOnScreen(Arrangement, Unpanned);
  const auto Spans = [&](double Zoom) {
    const double Inf = std::numeric_limits<double>::infinity();
    ZoomSpan X{Inf, -Inf}, Y{Inf, -Inf};
    for (int F = 0; F < FloorCount; ++F) {
      const auto& Box = Arrangement.boxes[F];
      if (!Box)
        continue;
      const FloorPlace& P = Places[F];
      const auto Grow = [&](ZoomSpan& S, std::int32_t Origin, std::int32_t Unit, std::int32_t Low,
                            std::int32_t High) {
        S.low = std::min(S.low, Origin + (double(Low) + Unit) * Zoom);
        S.high = std::max(S.high, Origin + (double(High) + Unit) * Zoom);
      };
      Grow(X, P.originX, P.unitX, Box->Left, Box->Right);
      Grow(Y, P.originY, P.unitY, Box->Top, Box->Bottom);
    }
    return std::pair{X, Y};
  };
  const FittedZoom Zoomed = FitSpans(Spans, Width, Height, Margin, MinZoom, MaxZoom);
  TViewState Fitted = View;
  Fitted.Zoom = Zoomed.zoom;
  Fitted.PanX = Zoomed.panX;
  Fitted.PanY = Zoomed.panY;
  return Fitted;
}

bool DefaultPlacement(const PlanStyle& Style) {
  const PlanStyle D;
  return Style.floor1 == D.floor1 && Style.floor2 == D.floor2 && Style.floor3 == D.floor3 &&
         Style.subLines == D.subLines && Style.rectangles == D.rectangles &&
         Style.layout == D.layout;
}

TPictureSize ArrangedFitSize(const PlanArrangement& Arrangement, int LongSide, int Margin) {
  // The arranged plan at the start view in drawing units: as set, the start shift counts
  // its pixels at the start zoom.
  const TViewState Start;
  const bool AsSet = Arrangement.style.layout == FloorLayout::AsSet;
  std::optional<std::array<long double, 4>> Box;
  for (int F = 0; F < FloorCount; ++F) {
    const auto& B = Arrangement.boxes[F];
    if (!B)
      continue;
    const long double DX = Arrangement.unitX[F] + (AsSet ? F * Start.ShiftX / static_cast<long double>(StartZoom) : 0);
    const long double DY = Arrangement.unitY[F] + (AsSet ? F * Start.ShiftY / static_cast<long double>(StartZoom) : 0);
    const std::array<long double, 4> U{B->Left + DX, B->Top + DY, B->Right + DX, B->Bottom + DY};
    if (!Box) {
      Box = U;
      continue;
    }
    (*Box)[0] = std::min((*Box)[0], U[0]);
    (*Box)[1] = std::min((*Box)[1], U[1]);
    (*Box)[2] = std::max((*Box)[2], U[2]);
    (*Box)[3] = std::max((*Box)[3], U[3]);
  }
  if (!Box)
    return {LongSide, LongSide};
  return PictureOfSpans((*Box)[2] - (*Box)[0], (*Box)[3] - (*Box)[1], LongSide, Margin);
}

} // namespace madorin
