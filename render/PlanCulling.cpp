#include "PlanCulling.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "Canvas.h"
#include "PlanCompare.h"
#include "PlanDraw.h"

namespace {

// A packed R-tree (built once, queried many times) that keeps no box per item: the items are
// ordered along a Hilbert curve through their centres, so that each run of NodeSize of them
// lies close together, and only the runs' boxes and the boxes above them are kept. About 5
// bytes per item where a tree of item boxes takes 40 or more. A query marks every item of a
// run whose box meets it, a few more than those whose own bounds do; the culling looks at
// those items' own bounds.
class TPackedTree {
public:
  struct TBox {
    std::int32_t MinX, MinY, MaxX, MaxY;
  };

  template <class TItem> explicit TPackedTree(const std::vector<TItem>& List);

  bool Empty() const { return FOrder.empty(); }
  const TBox& Bounds() const { return FBoxes.back(); }
  std::size_t Size() const { return FOrder.size(); }
  std::size_t MemoryBytes() const {
    return FOrder.capacity() * sizeof(std::uint32_t) + FBoxes.capacity() * sizeof(TBox) +
           FLevelStart.capacity() * sizeof(std::size_t);
  }

  // Calls Visit(index) for each item of each run whose box meets [MinX, MaxX] x [MinY, MaxY].
  template <class TVisit>
  void Query(double MinX, double MinY, double MaxX, double MaxY, TVisit Visit) const;

private:
  static constexpr std::size_t NodeSize = 16;
  std::vector<std::uint32_t> FOrder;    // item indices, run after run
  std::vector<TBox> FBoxes;             // the runs' boxes, then each level above; the root last
  std::vector<std::size_t> FLevelStart; // where each level begins in FBoxes, and the end
};

// The distance along a Hilbert curve over a 65536 x 65536 grid.
std::uint32_t HilbertIndex(std::uint32_t X, std::uint32_t Y) {
  constexpr std::uint32_t N = 1u << 16;
  std::uint32_t D = 0;
  for (std::uint32_t S = N / 2; S > 0; S /= 2) {
    const std::uint32_t Rx = (X & S) ? 1 : 0;
    const std::uint32_t Ry = (Y & S) ? 1 : 0;
    D += S * S * ((3 * Rx) ^ Ry);
    if (Ry == 0) {
      if (Rx == 1) {
        X = N - 1 - X;
        Y = N - 1 - Y;
      }
      std::swap(X, Y);
    }
  }
  return D;
}

template <class TItem> TPackedTree::TBox BoxOf(const TItem& Item) {
  return {std::min(Item.X1, Item.X2), std::min(Item.Y1, Item.Y2), std::max(Item.X1, Item.X2),
          std::max(Item.Y1, Item.Y2)};
}

TPackedTree::TBox Union(const TPackedTree::TBox& A, const TPackedTree::TBox& B) {
  return {std::min(A.MinX, B.MinX), std::min(A.MinY, B.MinY), std::max(A.MaxX, B.MaxX),
          std::max(A.MaxY, B.MaxY)};
}

template <class TItem> TPackedTree::TPackedTree(const std::vector<TItem>& List) {
  const std::size_t Count = List.size();
  if (Count == 0)
    return;
  // Twice the centres, in 64 bits: the sum of two 32-bit ends does not fit 32.
  std::int64_t Lo[2] = {INT64_MAX, INT64_MAX}, Hi[2] = {INT64_MIN, INT64_MIN};
  for (const TItem& Item : List) {
    const std::int64_t C[2] = {std::int64_t{Item.X1} + Item.X2, std::int64_t{Item.Y1} + Item.Y2};
    for (int A = 0; A < 2; ++A)
      Lo[A] = std::min(Lo[A], C[A]), Hi[A] = std::max(Hi[A], C[A]);
  }
  const auto Cell = [&](std::int64_t C, int A) {
    const double Span = double(Hi[A] - Lo[A]);
    return Span > 0 ? static_cast<std::uint32_t>(double(C - Lo[A]) / Span * 65535.0) : 0u;
  };
  {
    // Curve position above, item index below: one sort puts the items in curve order.
    std::vector<std::uint64_t> Keys(Count);
    for (std::size_t I = 0; I < Count; ++I) {
      const TItem& Item = List[I];
      Keys[I] = std::uint64_t{HilbertIndex(Cell(std::int64_t{Item.X1} + Item.X2, 0),
                                           Cell(std::int64_t{Item.Y1} + Item.Y2, 1))}
                    << 32 |
                I;
    }
    std::sort(Keys.begin(), Keys.end());
    FOrder.resize(Count);
    for (std::size_t I = 0; I < Count; ++I)
      FOrder[I] = static_cast<std::uint32_t>(Keys[I]);
  }
  std::size_t Nodes = 0;
  const auto Parents = [](std::size_t Children) { return (Children + NodeSize - 1) / NodeSize; };
  for (std::size_t Level = Parents(Count);; Level = Parents(Level)) {
    Nodes += Level;
    if (Level == 1)
      break;
  }
  FBoxes.reserve(Nodes);
  FLevelStart.push_back(0);
  for (std::size_t First = 0; First < Count; First += NodeSize) {
    TBox Box = BoxOf(List[FOrder[First]]);
    for (std::size_t I = First + 1; I < std::min(First + NodeSize, Count); ++I)
      Box = Union(Box, BoxOf(List[FOrder[I]]));
    FBoxes.push_back(Box);
  }
  FLevelStart.push_back(FBoxes.size());
  while (FLevelStart.back() - FLevelStart[FLevelStart.size() - 2] > 1) {
    const std::size_t Begin = FLevelStart[FLevelStart.size() - 2], End = FLevelStart.back();
    for (std::size_t First = Begin; First < End; First += NodeSize) {
      TBox Box = FBoxes[First];
      for (std::size_t I = First + 1; I < std::min(First + NodeSize, End); ++I)
        Box = Union(Box, FBoxes[I]);
      FBoxes.push_back(Box);
    }
    FLevelStart.push_back(FBoxes.size());
  }
}

template <class TVisit>
void TPackedTree::Query(double MinX, double MinY, double MaxX, double MaxY, TVisit Visit) const {
  if (Empty())
    return;
  const auto Meets = [&](const TBox& B) {
    return B.MaxX >= MinX && B.MinX <= MaxX && B.MaxY >= MinY && B.MinY <= MaxY;
  };
  // (level, node) pairs still to look into; a level's node J has the children J * NodeSize
  // onward on the level below.
  std::vector<std::pair<std::size_t, std::size_t>> Pending{{FLevelStart.size() - 2, 0}};
  while (!Pending.empty()) {
    const auto [Level, Node] = Pending.back();
    Pending.pop_back();
    if (!Meets(FBoxes[FLevelStart[Level] + Node]))
      continue;
    const std::size_t Below =
        Level == 0 ? FOrder.size() : FLevelStart[Level] - FLevelStart[Level - 1];
    const std::size_t First = Node * NodeSize, Last = std::min(First + NodeSize, Below);
    if (Level == 0) {
      for (std::size_t I = First; I < Last; ++I)
        Visit(FOrder[I]);
    } else {
      for (std::size_t Child = Last; Child-- > First;)
        Pending.emplace_back(Level - 1, Child);
    }
  }
}

// The drawing units that can reach the picture along one axis. A device coordinate is
// Offset + trunc(Unit * Zoom), within a pixel of the exact product; the pen reaches 2 pixels
// further. The margins here are wider than both.
struct TRange {
  double Min;
  double Max;
};
// The units whose pixels can fall in [From, To) of a picture's axis.
TRange UnitsOnScreen(std::int32_t Offset, int From, int To, double Zoom) {
  constexpr double Margin = 8;
  TRange Range{(From - Margin - Offset) / Zoom - 1, (To + Margin - Offset) / Zoom + 1};
  // The product is held within 32 bits before the offset is added, so every unit past that
  // limit lands where the limit does; near the ends of the range that can be on the picture.
  constexpr double Beyond = 1e12; // past any 32-bit unit, and finite for the R-trees
  if (double(Offset) + std::numeric_limits<std::int32_t>::max() <= To + Margin)
    Range.Max = Beyond;
  if (double(Offset) + std::numeric_limits<std::int32_t>::min() >= From - Margin)
    Range.Min = -Beyond;
  return Range;
}

TRange UnitsOnScreen(std::int32_t Offset, int Extent, double Zoom) {
  return UnitsOnScreen(Offset, 0, Extent, Zoom);
}

// Looks at the flag once every so many items: a cancelled render stops within a batch.
class TCancelCheck {
public:
  explicit TCancelCheck(const std::atomic<bool>* Flag) : FFlag(Flag) {}
  bool Stop() {
    if (!FFlag || FStopped)
      return FStopped;
    if (++FCount % 1024 == 0)
      FStopped = FFlag->load(std::memory_order_relaxed);
    return FStopped;
  }

private:
  const std::atomic<bool>* FFlag;
  unsigned FCount = 0;
  bool FStopped = false;
};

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
    // The index marks whole runs of neighbours; their own bounds say which can show.
    for (std::size_t Word = 0; Word < Found.size(); ++Word)
      for (std::uint64_t Bits = Found[Word]; Bits != 0; Bits &= Bits - 1)
        if (const TItem& Item = List[Word * 64 + static_cast<std::size_t>(std::countr_zero(Bits))];
            Query.Meets(Item))
          Draw(Item);
    return;
  }
  for (const TItem& Item : List)
    if (Query.Meets(Item))
      Draw(Item);
}

} // namespace

struct TPlanIndex::TTrees {
  TPackedTree Lines1, Lines2, Rects1, Rects2, Lines3, SubLines1, Rects3;

  const TPackedTree& Of(TList List) const {
    switch (List) {
    case TPlanIndex::Lines1: return Lines1;
    case TPlanIndex::Lines2: return Lines2;
    case TPlanIndex::Rects1: return Rects1;
    case TPlanIndex::Rects2: return Rects2;
    case TPlanIndex::Lines3: return Lines3;
    case TPlanIndex::SubLines1: return SubLines1;
    case TPlanIndex::Rects3: return Rects3;
    }
    return Lines1;
  }
};

TPlanIndex::TPlanIndex(const TDrawing& Drawing)
    : FTrees(std::make_unique<TTrees>(
          TTrees{TPackedTree(Drawing.Lines1F), TPackedTree(Drawing.Lines2F),
                 TPackedTree(Drawing.Rects1F), TPackedTree(Drawing.Rects2F),
                 TPackedTree(Drawing.Lines3F), TPackedTree(Drawing.SubLines1F),
                 TPackedTree(Drawing.Rects3F)})) {}

TPlanIndex::~TPlanIndex() = default;

bool TPlanIndex::Query(TList List, double MinX, double MinY, double MaxX, double MaxY,
                       std::vector<std::uint64_t>& Found) const {
  const TPackedTree& Tree = FTrees->Of(List);
  if (Tree.Empty())
    return false;
  const TPackedTree::TBox& All = Tree.Bounds();
  if (All.MinX >= MinX && All.MaxX <= MaxX && All.MinY >= MinY && All.MaxY <= MaxY)
    return false;
  Found.assign((Tree.Size() + 63) / 64, 0);
  Tree.Query(MinX, MinY, MaxX, MaxY, [&](std::uint32_t Item) {
    Found[Item / 64] |= std::uint64_t{1} << (Item % 64);
  });
  return true;
}

void TPlanIndex::Near(TList List, double MinX, double MinY, double MaxX, double MaxY,
                      std::vector<std::uint32_t>& Items) const {
  const TPackedTree& Tree = FTrees->Of(List);
  Items.clear();
  Tree.Query(MinX, MinY, MaxX, MaxY, [&](std::uint32_t Item) { Items.push_back(Item); });
}

std::size_t TPlanIndex::MemoryBytes() const {
  return sizeof(TTrees) + FTrees->Lines1.MemoryBytes() + FTrees->Lines2.MemoryBytes() +
         FTrees->Rects1.MemoryBytes() + FTrees->Rects2.MemoryBytes() +
         FTrees->Lines3.MemoryBytes() + FTrees->SubLines1.MemoryBytes() +
         FTrees->Rects3.MemoryBytes();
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
  DrawVisiblePlanBand(Canvas, Drawing, View, Width, Height, Index, Arrangement, 0, Height,
                      nullptr);
}

void DrawVisiblePlanBand(TCanvas& Canvas, const TDrawing& Drawing, const TViewState& View,
                         int Width, int Height, const TPlanIndex* Index,
                         const madorin::PlanArrangement& Arrangement, int BandTop,
                         int BandBottom, const std::atomic<bool>* Cancel) {
  if (!(View.Zoom > 0) || !std::isfinite(View.Zoom)) {
    DrawPlan(Canvas, Drawing, View, Arrangement);
    return;
  }
  TCancelCheck Cancelled(Cancel);
  const madorin::FloorPlaces Places = madorin::PlaceOnScreen(Arrangement, View);
  // The units on screen, less the layout's shift: the items' own coordinates.
  const auto QueryOf = [&](int Floor) {
    const madorin::FloorPlace& P = Places[Floor];
    TRange X = UnitsOnScreen(P.originX, Width, View.Zoom);
    TRange Y = UnitsOnScreen(P.originY, BandTop, BandBottom, View.Zoom);
    X.Min -= P.unitX, X.Max -= P.unitX;
    Y.Min -= P.unitY, Y.Max -= P.unitY;
    return TQuery{X, Y};
  };
  const auto IndexOf = [&](const void* List, TPlanIndex::TList& Which) -> const TPlanIndex* {
    if (List == &Drawing.Lines1F) Which = TPlanIndex::Lines1;
    else if (List == &Drawing.Lines2F) Which = TPlanIndex::Lines2;
    else if (List == &Drawing.Rects1F) Which = TPlanIndex::Rects1;
    else if (List == &Drawing.Rects2F) Which = TPlanIndex::Rects2;
    else if (List == &Drawing.Lines3F) Which = TPlanIndex::Lines3;
    else if (List == &Drawing.SubLines1F) Which = TPlanIndex::SubLines1;
    else if (List == &Drawing.Rects3F) Which = TPlanIndex::Rects3;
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
          if (!Cancelled.Stop())
            DrawPlacedLine(Canvas, Places[Floor], L, View.Zoom, Colour);
        });
      },
      [&](const std::vector<TColorRect>& List, int Floor) {
        TPlanIndex::TList Which = TPlanIndex::Rects1;
        const TPlanIndex* ListIndex = IndexOf(&List, Which);
        DrawVisible(List, QueryOf(Floor), ListIndex, Which, Found, [&](const TColorRect& R) {
          if (!Cancelled.Stop())
            DrawPlacedRect(Canvas, Places[Floor], R, View.Zoom);
        });
      });
  if (!Cancelled.Stop())
    madorin::drawFloorsCompared(Canvas, Drawing, Arrangement, Places, View.Zoom,
                                QSize(Width, Height));
}
