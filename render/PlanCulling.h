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

namespace madorin {

class Canvas;

// Where the drawn lists' items lie in drawing units, kept in packed R-trees: a pan or zoom of a
// large drawing asks them for the few items on screen instead of looking at every item.
class PlanIndex {
public:
  explicit PlanIndex(const Drawing& drawing);
  // The same index, or nothing once Cancel is set: a build on a large drawing takes seconds,
  // and it stops within a few milliseconds of being told (between sorts, not within one).
  static std::unique_ptr<PlanIndex> build(const Drawing& drawing, const std::atomic<bool>& cancel);
  ~PlanIndex();
  PlanIndex(const PlanIndex&) = delete;
  PlanIndex& operator=(const PlanIndex&) = delete;

  // Floor 3 and floor 1's sub-lines after the four lists of old, whose numbers stay.
  enum List { Lines1, Lines2, Rects1, Rects2, Lines3, SubLines1, Rects3 };
  // Marks every item of the list whose bounds meet the box, and some of their neighbours: bit
  // I of Found (one bit per item, the rest cleared), so that they are visited in list order
  // without sorting. False when the box holds the whole list: then every item is on screen
  // and nothing was marked.
  bool query(List list, double minX, double minY, double maxX, double maxY,
             std::vector<std::uint64_t>& found) const;
  // The indices of the list's items whose bounds may meet the box (the neighbours in the
  // index's runs too: callers measure each), in no particular order (a point query: a few
  // items, where Query's bit per item would cost more than the search).
  void near(List list, double minX, double minY, double maxX, double maxY,
            std::vector<std::uint32_t>& items) const;
  // What the index holds on the heap, for the benchmarks.
  std::size_t memoryBytes() const;

private:
  struct Trees;
  PlanIndex(const Drawing& drawing, const std::atomic<bool>* cancel);
  std::unique_ptr<Trees> m_trees;
};

// DrawPlan for a picture of Width x Height: items whose device bounds lie wholly outside it
// are skipped. With an index the candidates come from it; without, every item's bounds are
// checked (cheap next to drawing it). A zoom that is not positive and finite draws everything.
void drawVisiblePlan(Canvas& canvas, const Drawing& drawing, const ViewState& view, int width,
                     int height, const PlanIndex* index);

// The same for an arrangement: the lists it shows, each floor where it is placed.
void drawVisiblePlan(Canvas& canvas, const Drawing& drawing, const ViewState& view, int width,
                     int height, const PlanIndex* index,
                     const madorin::PlanArrangement& arrangement);

// The same, for the rows [BandTop, BandBottom) of the picture alone: only items that can
// touch them are drawn, whole, so that those rows get the whole picture's pixels. While
// Cancel (if given) is set, the rest of the items are skipped: the picture is then unfinished
// and is to be thrown away.
void drawVisiblePlanBand(Canvas& canvas, const Drawing& drawing, const ViewState& view,
                         int width, int height, const PlanIndex* index,
                         const madorin::PlanArrangement& arrangement, int bandTop,
                         int bandBottom, const std::atomic<bool>* cancel);

// Columns [left, right) and rows [top, bottom) of a picture, in device pixels.
struct PixelBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Slanted lines: those whose ends differ along both axes in units (so on the screen too).
enum class ItemKinds { lines = 1, rectangles = 2, both = 3, slantedLines = 4 };

// For each list the arrangement shows, in the order ForEachShownList visits them, the indices
// (ascending) of the items whose bounds may reach one of boxes with the culling's margins: a
// part of a picture redrawn alone. Lists of the kinds not asked for stay empty. The zoom is
// positive and finite.
std::vector<std::vector<std::uint32_t>> shownItemsNear(const Drawing& drawing,
                                                       const ViewState& view,
                                                       const PlanIndex& index,
                                                       const PlanArrangement& arrangement,
                                                       const std::vector<PixelBox>& boxes,
                                                       ItemKinds kinds = ItemKinds::both);


} // namespace madorin
