#include "PlanCulling.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include <boost/function_output_iterator.hpp>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "Canvas.h"
#include "PlanDraw.h"

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using TPointD = bg::model::point<double, 2, bg::cs::cartesian>;
using TBoxD = bg::model::box<TPointD>;
using TEntry = std::pair<TBoxD, std::uint32_t>;
using TTree = bgi::rtree<TEntry, bgi::rstar<16>>;

template <class TItem> TBoxD BoundsOf(const TItem& Item) {
  return TBoxD(TPointD(std::min(Item.X1, Item.X2), std::min(Item.Y1, Item.Y2)),
               TPointD(std::max(Item.X1, Item.X2), std::max(Item.Y1, Item.Y2)));
}

template <class TItem> TTree Build(const std::vector<TItem>& List) {
  std::vector<TEntry> Entries;
  Entries.reserve(List.size());
  for (std::size_t I = 0; I < List.size(); ++I)
    Entries.emplace_back(BoundsOf(List[I]), static_cast<std::uint32_t>(I));
  return TTree(Entries); // packed: built in one go, queried many times
}

// The drawing units that can reach the picture along one axis. A device coordinate is
// Offset + trunc(Unit * Zoom), within a pixel of the exact product; the pen reaches 2 pixels
// further. The margins here are wider than both.
struct TRange {
  double Min;
  double Max;
};
TRange UnitsOnScreen(std::int32_t Offset, int Extent, double Zoom) {
  constexpr double Margin = 8;
  return {(-Margin - Offset) / Zoom - 1, (Extent + Margin - Offset) / Zoom + 1};
}

struct TQuery {
  TRange X;
  TRange Y;
  template <class TItem> bool Meets(const TItem& Item) const {
    return std::max(Item.X1, Item.X2) >= X.Min && std::min(Item.X1, Item.X2) <= X.Max &&
           std::max(Item.Y1, Item.Y2) >= Y.Min && std::min(Item.Y1, Item.Y2) <= Y.Max;
  }
};

template <class TItem, class TDraw>
void DrawVisible(const std::vector<TItem>& List, const TQuery& Query, const TPlanIndex* Index,
                 TPlanIndex::TList Which, std::vector<std::uint64_t>& Found, TDraw Draw) {
  if (Index) {
    if (!Index->Query(Which, Query.X.Min, Query.Y.Min, Query.X.Max, Query.Y.Max, Found)) {
      for (const TItem& Item : List)
        Draw(Item);
      return;
    }
    for (std::size_t Word = 0; Word < Found.size(); ++Word)
      for (std::uint64_t Bits = Found[Word]; Bits != 0; Bits &= Bits - 1)
        Draw(List[Word * 64 + static_cast<std::size_t>(std::countr_zero(Bits))]);
    return;
  }
  for (const TItem& Item : List)
    if (Query.Meets(Item))
      Draw(Item);
}

} // namespace

struct TPlanIndex::TTrees {
  TTree Lines1, Lines2, Rects1, Rects2;
};

TPlanIndex::TPlanIndex(const TDrawing& Drawing)
    : FTrees(std::make_unique<TTrees>(TTrees{Build(Drawing.Lines1F), Build(Drawing.Lines2F),
                                             Build(Drawing.Rects1F), Build(Drawing.Rects2F)})) {}

TPlanIndex::~TPlanIndex() = default;

bool TPlanIndex::Query(TList List, double MinX, double MinY, double MaxX, double MaxY,
                       std::vector<std::uint64_t>& Found) const {
  const TTree& Tree = List == Lines1   ? FTrees->Lines1
                      : List == Lines2 ? FTrees->Lines2
                      : List == Rects1 ? FTrees->Rects1
                                       : FTrees->Rects2;
  const TBoxD Box(TPointD(MinX, MinY), TPointD(MaxX, MaxY));
  if (Tree.empty() || bg::covered_by(Tree.bounds(), Box))
    return false;
  Found.assign((Tree.size() + 63) / 64, 0);
  Tree.query(bgi::intersects(Box), boost::make_function_output_iterator([&](const TEntry& Hit) {
               Found[Hit.second / 64] |= std::uint64_t{1} << (Hit.second % 64);
             }));
  return true;
}

void TPlanIndex::Near(TList List, double MinX, double MinY, double MaxX, double MaxY,
                      std::vector<std::uint32_t>& Items) const {
  const TTree& Tree = List == Lines1   ? FTrees->Lines1
                      : List == Lines2 ? FTrees->Lines2
                      : List == Rects1 ? FTrees->Rects1
                                       : FTrees->Rects2;
  Items.clear();
  Tree.query(bgi::intersects(TBoxD(TPointD(MinX, MinY), TPointD(MaxX, MaxY))),
             boost::make_function_output_iterator(
                 [&](const TEntry& Hit) { Items.push_back(Hit.second); }));
}

void DrawVisiblePlan(TCanvas& Canvas, const TDrawing& Drawing, const TViewState& View, int Width,
                     int Height, const TPlanIndex* Index) {
  if (!(View.Zoom > 0) || !std::isfinite(View.Zoom)) {
    DrawPlan(Canvas, Drawing, View);
    return;
  }
  const std::int32_t Floor2X = AddOffsets(View.PanX, View.ShiftX);
  const std::int32_t Floor2Y = AddOffsets(View.PanY, View.ShiftY);
  const TQuery Floor1{UnitsOnScreen(View.PanX, Width, View.Zoom),
                      UnitsOnScreen(View.PanY, Height, View.Zoom)};
  const TQuery Floor2{UnitsOnScreen(Floor2X, Width, View.Zoom),
                      UnitsOnScreen(Floor2Y, Height, View.Zoom)};
  std::vector<std::uint64_t> Found;
  const auto Line = [&](std::int32_t X, std::int32_t Y) {
    return [&Canvas, X, Y, Zoom = View.Zoom](const TLine& L) { DrawLine(Canvas, X, Y, L, Zoom); };
  };
  const auto Rect = [&](std::int32_t X, std::int32_t Y) {
    return [&Canvas, X, Y, Zoom = View.Zoom](const TColorRect& R) {
      DrawRect(Canvas, X, Y, R, Zoom);
    };
  };
  DrawVisible(Drawing.Lines1F, Floor1, Index, TPlanIndex::Lines1, Found, Line(View.PanX, View.PanY));
  DrawVisible(Drawing.Lines2F, Floor2, Index, TPlanIndex::Lines2, Found, Line(Floor2X, Floor2Y));
  DrawVisible(Drawing.Rects1F, Floor1, Index, TPlanIndex::Rects1, Found, Rect(View.PanX, View.PanY));
  DrawVisible(Drawing.Rects2F, Floor2, Index, TPlanIndex::Rects2, Found, Rect(Floor2X, Floor2Y));
}

void DrawVisiblePlan(TCanvas& Canvas, const TDrawing& Drawing, const TViewState& View, int Width,
                     int Height, const TPlanIndex* Index,
                     const madorin::PlanArrangement& Arrangement) {
  if (!(View.Zoom > 0) || !std::isfinite(View.Zoom)) {
    DrawPlan(Canvas, Drawing, View, Arrangement);
    return;
  }
  const madorin::FloorPlaces Places = madorin::PlaceOnScreen(Arrangement, View);
  // The units on screen, less the layout's shift: the items' own coordinates.
  const auto QueryOf = [&](int Floor) {
    const madorin::FloorPlace& P = Places[Floor];
    TRange X = UnitsOnScreen(P.originX, Width, View.Zoom);
    TRange Y = UnitsOnScreen(P.originY, Height, View.Zoom);
    X.Min -= P.unitX, X.Max -= P.unitX;
    Y.Min -= P.unitY, Y.Max -= P.unitY;
    return TQuery{X, Y};
  };
  const auto IndexOf = [&](const void* List, TPlanIndex::TList& Which) -> const TPlanIndex* {
    if (List == &Drawing.Lines1F) Which = TPlanIndex::Lines1;
    else if (List == &Drawing.Lines2F) Which = TPlanIndex::Lines2;
    else if (List == &Drawing.Rects1F) Which = TPlanIndex::Rects1;
    else if (List == &Drawing.Rects2F) Which = TPlanIndex::Rects2;
    else return nullptr;
    return Index;
  };
  std::vector<std::uint64_t> Found;
  madorin::ForEachShownList(
      Drawing, Arrangement.style,
      [&](const std::vector<TLine>& List, int Floor, TColor Colour) {
        TPlanIndex::TList Which = TPlanIndex::Lines1;
        const TPlanIndex* ListIndex = IndexOf(&List, Which);
        DrawVisible(List, QueryOf(Floor), ListIndex, Which, Found, [&](const TLine& L) {
          DrawPlacedLine(Canvas, Places[Floor], L, View.Zoom, Colour);
        });
      },
      [&](const std::vector<TColorRect>& List, int Floor) {
        TPlanIndex::TList Which = TPlanIndex::Rects1;
        const TPlanIndex* ListIndex = IndexOf(&List, Which);
        DrawVisible(List, QueryOf(Floor), ListIndex, Which, Found, [&](const TColorRect& R) {
          DrawPlacedRect(Canvas, Places[Floor], R, View.Zoom);
        });
      });
}
