#pragma once
// The screen's shortcut: only the items that can touch a picture of Width x Height are drawn,
// in their list order, so the pixels equal those of DrawPlan. Files, paper and thumbnails
// always draw every item.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Drawing.h"
#include "PlanArrangement.h"
#include "PlanMath.h"

class TCanvas;

// Where the drawn lists' items lie in drawing units, kept in packed R-trees: a pan or zoom of a
// large drawing asks them for the few items on screen instead of looking at every item.
class TPlanIndex {
public:
  explicit TPlanIndex(const TDrawing& Drawing);
  ~TPlanIndex();
  TPlanIndex(const TPlanIndex&) = delete;
  TPlanIndex& operator=(const TPlanIndex&) = delete;

  // Floor 3 and floor 1's sub-lines after the four lists of old, whose numbers stay.
  enum TList { Lines1, Lines2, Rects1, Rects2, Lines3, SubLines1, Rects3 };
  // Marks every item of the list whose bounds meet the box, and some of their neighbours: bit
  // I of Found (one bit per item, the rest cleared), so that they are visited in list order
  // without sorting. False when the box holds the whole list: then every item is on screen
  // and nothing was marked.
  bool Query(TList List, double MinX, double MinY, double MaxX, double MaxY,
             std::vector<std::uint64_t>& Found) const;
  // The indices of the list's items whose bounds may meet the box (the neighbours in the
  // index's runs too: callers measure each), in no particular order (a point query: a few
  // items, where Query's bit per item would cost more than the search).
  void Near(TList List, double MinX, double MinY, double MaxX, double MaxY,
            std::vector<std::uint32_t>& Items) const;
  // What the index holds on the heap, for the benchmarks.
  std::size_t MemoryBytes() const;

private:
  struct TTrees;
  std::unique_ptr<TTrees> FTrees;
};

// DrawPlan for a picture of Width x Height: items whose device bounds lie wholly outside it
// are skipped. With an index the candidates come from it; without, every item's bounds are
// checked (cheap next to drawing it). A zoom that is not positive and finite draws everything.
void DrawVisiblePlan(TCanvas& Canvas, const TDrawing& Drawing, const TViewState& View, int Width,
                     int Height, const TPlanIndex* Index);

// The same for an arrangement: the lists it shows, each floor where it is placed.
void DrawVisiblePlan(TCanvas& Canvas, const TDrawing& Drawing, const TViewState& View, int Width,
                     int Height, const TPlanIndex* Index,
                     const madorin::PlanArrangement& Arrangement);

// The same, for the rows [BandTop, BandBottom) of the picture alone: only items that can
// touch them are drawn, whole, so that those rows get the whole picture's pixels. While
// Cancel (if given) is set, the rest of the items are skipped: the picture is then unfinished
// and is to be thrown away.
void DrawVisiblePlanBand(TCanvas& Canvas, const TDrawing& Drawing, const TViewState& View,
                         int Width, int Height, const TPlanIndex* Index,
                         const madorin::PlanArrangement& Arrangement, int BandTop,
                         int BandBottom, const std::atomic<bool>* Cancel);
