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

namespace madorin {

namespace {

// A packed R-tree (built once, queried many times) that keeps no box per item: the items are
// ordered along a Hilbert curve through their centres, so that each run of NodeSize of them
// lies close together, and only the runs' boxes and the boxes above them are kept. About 5
// bytes per item where a tree of item boxes takes 40 or more. A query marks every item of a
// run whose box meets it, a few more than those whose own bounds do; the culling looks at
// those items' own bounds.
class PackedTree {
public:
  struct Box {
    std::int32_t minX, minY, maxX, maxY;
  };

  // Throws BuildCancelled once Cancel (if given) is set.
  template <class Item> PackedTree(const std::vector<Item>& list, const std::atomic<bool>* cancel);

  bool empty() const { return m_order.empty(); }
  const Box& bounds() const { return m_boxes.back(); }
  std::size_t size() const { return m_order.size(); }
  std::size_t memoryBytes() const {
    return m_order.capacity() * sizeof(std::uint32_t) + m_boxes.capacity() * sizeof(Box) +
           m_levelStart.capacity() * sizeof(std::size_t);
  }

  // Calls Visit(index) for each item of each run whose box meets [MinX, MaxX] x [MinY, MaxY].
  template <class Visit>
  void query(double minX, double minY, double maxX, double maxY, Visit visit) const;

private:
  static constexpr std::size_t NodeSize = 16;
  std::vector<std::uint32_t> m_order;    // item indices, run after run
  std::vector<Box> m_boxes;             // the runs' boxes, then each level above; the root last
  std::vector<std::size_t> m_levelStart; // where each level begins in m_boxes, and the end
};

// Unwinds a build that was told to stop; the trees built so far go with it.
struct BuildCancelled {};

void throwIfCancelled(const std::atomic<bool>* cancel) {
  if (cancel && cancel->load(std::memory_order_relaxed))
    throw BuildCancelled{};
}

// How many items go between two looks at the flag: a fraction of a millisecond of work.
constexpr std::size_t CancelStride = 1 << 16;

// The distance along a Hilbert curve over a 65536 x 65536 grid.
std::uint32_t hilbertIndex(std::uint32_t x, std::uint32_t y) {
  constexpr std::uint32_t n = 1u << 16;
  std::uint32_t d = 0;
  for (std::uint32_t s = n / 2; s > 0; s /= 2) {
    const std::uint32_t rx = (x & s) ? 1 : 0;
    const std::uint32_t ry = (y & s) ? 1 : 0;
    d += s * s * ((3 * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) {
        x = n - 1 - x;
        y = n - 1 - y;
      }
      std::swap(x, y);
    }
  }
  return d;
}

template <class Item> PackedTree::Box boxOf(const Item& item) {
  return {std::min(item.X1, item.X2), std::min(item.Y1, item.Y2), std::max(item.X1, item.X2),
          std::max(item.Y1, item.Y2)};
}

PackedTree::Box unite(const PackedTree::Box& a, const PackedTree::Box& b) {
  return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
          std::max(a.maxY, b.maxY)};
}

template <class Item>
PackedTree::PackedTree(const std::vector<Item>& list, const std::atomic<bool>* cancel) {
  throwIfCancelled(cancel);
  const std::size_t count = list.size();
  if (count == 0)
    return;
  // Twice the centres, in 64 bits: the sum of two 32-bit ends does not fit 32.
  std::int64_t lo[2] = {INT64_MAX, INT64_MAX}, hi[2] = {INT64_MIN, INT64_MIN};
  for (const Item& item : list) {
    const std::int64_t c[2] = {std::int64_t{item.X1} + item.X2, std::int64_t{item.Y1} + item.Y2};
    for (int a = 0; a < 2; ++a)
      lo[a] = std::min(lo[a], c[a]), hi[a] = std::max(hi[a], c[a]);
  }
  const auto cell = [&](std::int64_t c, int a) {
    const double span = double(hi[a] - lo[a]);
    return span > 0 ? static_cast<std::uint32_t>(double(c - lo[a]) / span * 65535.0) : 0u;
  };
  {
    // Curve position above, item index below: one sort puts the items in curve order.
    std::vector<std::uint64_t> keys(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (i % CancelStride == 0)
        throwIfCancelled(cancel);
      const Item& item = list[i];
      keys[i] = std::uint64_t{hilbertIndex(cell(std::int64_t{item.X1} + item.X2, 0),
                                           cell(std::int64_t{item.Y1} + item.Y2, 1))}
                    << 32 |
                i;
    }
    throwIfCancelled(cancel);
    std::sort(keys.begin(), keys.end());
    throwIfCancelled(cancel);
    m_order.resize(count);
    for (std::size_t i = 0; i < count; ++i)
      m_order[i] = static_cast<std::uint32_t>(keys[i]);
  }
  std::size_t nodes = 0;
  const auto parents = [](std::size_t children) { return (children + NodeSize - 1) / NodeSize; };
  for (std::size_t level = parents(count);; level = parents(level)) {
    nodes += level;
    if (level == 1)
      break;
  }
  m_boxes.reserve(nodes);
  m_levelStart.push_back(0);
  for (std::size_t first = 0; first < count; first += NodeSize) {
    Box box = boxOf(list[m_order[first]]);
    for (std::size_t i = first + 1; i < std::min(first + NodeSize, count); ++i)
      box = unite(box, boxOf(list[m_order[i]]));
    m_boxes.push_back(box);
  }
  m_levelStart.push_back(m_boxes.size());
  while (m_levelStart.back() - m_levelStart[m_levelStart.size() - 2] > 1) {
    const std::size_t begin = m_levelStart[m_levelStart.size() - 2], end = m_levelStart.back();
    for (std::size_t first = begin; first < end; first += NodeSize) {
      Box box = m_boxes[first];
      for (std::size_t i = first + 1; i < std::min(first + NodeSize, end); ++i)
        box = unite(box, m_boxes[i]);
      m_boxes.push_back(box);
    }
    m_levelStart.push_back(m_boxes.size());
  }
}

template <class Visit>
void PackedTree::query(double minX, double minY, double maxX, double maxY, Visit visit) const {
  if (empty())
    return;
  const auto meets = [&](const Box& b) {
    return b.maxX >= minX && b.minX <= maxX && b.maxY >= minY && b.minY <= maxY;
  };
  // (level, node) pairs still to look into; a level's node J has the children J * NodeSize
  // onward on the level below.
  std::vector<std::pair<std::size_t, std::size_t>> pending{{m_levelStart.size() - 2, 0}};
  while (!pending.empty()) {
    const auto [level, node] = pending.back();
    pending.pop_back();
    if (!meets(m_boxes[m_levelStart[level] + node]))
      continue;
    const std::size_t below =
        level == 0 ? m_order.size() : m_levelStart[level] - m_levelStart[level - 1];
    const std::size_t first = node * NodeSize, last = std::min(first + NodeSize, below);
    if (level == 0) {
      for (std::size_t i = first; i < last; ++i)
        visit(m_order[i]);
    } else {
      for (std::size_t child = last; child-- > first;)
        pending.emplace_back(level - 1, child);
    }
  }
}

// The drawing units that can reach the picture along one axis. A device coordinate is
// Offset + trunc(Unit * Zoom), within a pixel of the exact product; the pen reaches 2 pixels
// further. The margins here are wider than both.
struct Range {
  double min;
  double max;
};
// The units whose pixels can fall in [From, To) of a picture's axis.
Range unitsOnScreen(std::int32_t offset, int from, int to, double zoom) {
  constexpr double margin = 8;
  Range range{(from - margin - offset) / zoom - 1, (to + margin - offset) / zoom + 1};
  // The product is held within 32 bits before the offset is added, so every unit past that
  // limit lands where the limit does; near the ends of the range that can be on the picture.
  constexpr double beyond = 1e12; // past any 32-bit unit, and finite for the R-trees
  if (double(offset) + std::numeric_limits<std::int32_t>::max() <= to + margin)
    range.max = beyond;
  if (double(offset) + std::numeric_limits<std::int32_t>::min() >= from - margin)
    range.min = -beyond;
  return range;
}

Range unitsOnScreen(std::int32_t offset, int extent, double zoom) {
  return unitsOnScreen(offset, 0, extent, zoom);
}

// Looks at the flag once every so many items: a cancelled render stops within a batch.
class CancelCheck {
public:
  explicit CancelCheck(const std::atomic<bool>* flag) : m_flag(flag) {}
  bool stop() {
    if (!m_flag || m_stopped)
      return m_stopped;
    if (++m_count % 1024 == 0)
      m_stopped = m_flag->load(std::memory_order_relaxed);
    return m_stopped;
  }

private:
  const std::atomic<bool>* m_flag;
  unsigned m_count = 0;
  bool m_stopped = false;
};

struct Query {
  Range x;
  Range y;
  template <class Item> bool meets(const Item& item) const {
    return std::max(item.X1, item.X2) >= x.min && std::min(item.X1, item.X2) <= x.max &&
           std::max(item.Y1, item.Y2) >= y.min && std::min(item.Y1, item.Y2) <= y.max;
  }
};

template <class Item, class Draw>
void drawVisible(const std::vector<Item>& list, const Query& query, const PlanIndex* index,
                 PlanIndex::List which, std::vector<std::uint64_t>& found, Draw draw) {
  if (index) {
    if (!index->query(which, query.x.min, query.y.min, query.x.max, query.y.max, found)) {
      for (const Item& item : list)
        draw(item);
      return;
    }
    // The index marks whole runs of neighbours; their own bounds say which can show.
    for (std::size_t word = 0; word < found.size(); ++word)
      for (std::uint64_t bits = found[word]; bits != 0; bits &= bits - 1)
        if (const Item& item = list[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
            query.meets(item))
          draw(item);
    return;
  }
  for (const Item& item : list)
    if (query.meets(item))
      draw(item);
}

} // namespace

struct PlanIndex::Trees {
  PackedTree lines1, lines2, rects1, rects2, lines3, subLines1, rects3;

  const PackedTree& of(List list) const {
    switch (list) {
    case PlanIndex::Lines1: return lines1;
    case PlanIndex::Lines2: return lines2;
    case PlanIndex::Rects1: return rects1;
    case PlanIndex::Rects2: return rects2;
    case PlanIndex::Lines3: return lines3;
    case PlanIndex::SubLines1: return subLines1;
    case PlanIndex::Rects3: return rects3;
    }
    return lines1;
  }
};

PlanIndex::PlanIndex(const Drawing& drawing) : PlanIndex(drawing, nullptr) {}

PlanIndex::PlanIndex(const Drawing& drawing, const std::atomic<bool>* cancel)
    : m_trees(std::make_unique<Trees>(Trees{
          PackedTree(drawing.Lines1F, cancel), PackedTree(drawing.Lines2F, cancel),
          PackedTree(drawing.Rects1F, cancel), PackedTree(drawing.Rects2F, cancel),
          PackedTree(drawing.Lines3F, cancel), PackedTree(drawing.SubLines1F, cancel),
          PackedTree(drawing.Rects3F, cancel)})) {}

std::unique_ptr<PlanIndex> PlanIndex::build(const Drawing& drawing,
                                            const std::atomic<bool>& cancel) {
  try {
    return std::unique_ptr<PlanIndex>(new PlanIndex(drawing, &cancel));
  } catch (const BuildCancelled&) {
    return nullptr;
  }
}

PlanIndex::~PlanIndex() = default;

bool PlanIndex::query(List list, double minX, double minY, double maxX, double maxY,
                       std::vector<std::uint64_t>& found) const {
  const PackedTree& tree = m_trees->of(list);
  if (tree.empty())
    return false;
  const PackedTree::Box& all = tree.bounds();
  if (all.minX >= minX && all.maxX <= maxX && all.minY >= minY && all.maxY <= maxY)
    return false;
  found.assign((tree.size() + 63) / 64, 0);
  tree.query(minX, minY, maxX, maxY, [&](std::uint32_t item) {
    found[item / 64] |= std::uint64_t{1} << (item % 64);
  });
  return true;
}

void PlanIndex::near(List list, double minX, double minY, double maxX, double maxY,
                      std::vector<std::uint32_t>& items) const {
  const PackedTree& tree = m_trees->of(list);
  items.clear();
  tree.query(minX, minY, maxX, maxY, [&](std::uint32_t item) { items.push_back(item); });
}

std::size_t PlanIndex::memoryBytes() const {
  return sizeof(Trees) + m_trees->lines1.memoryBytes() + m_trees->lines2.memoryBytes() +
         m_trees->rects1.memoryBytes() + m_trees->rects2.memoryBytes() +
         m_trees->lines3.memoryBytes() + m_trees->subLines1.memoryBytes() +
         m_trees->rects3.memoryBytes();
}

void drawVisiblePlan(Canvas& canvas, const Drawing& drawing, const ViewState& view, int width,
                     int height, const PlanIndex* index) {
  if (!(view.zoom > 0) || !std::isfinite(view.zoom)) {
    drawPlan(canvas, drawing, view);
    return;
  }
  const std::int32_t floor2X = addOffsets(view.panX, view.shiftX);
  const std::int32_t floor2Y = addOffsets(view.panY, view.shiftY);
  const Query floor1{unitsOnScreen(view.panX, width, view.zoom),
                      unitsOnScreen(view.panY, height, view.zoom)};
  const Query floor2{unitsOnScreen(floor2X, width, view.zoom),
                      unitsOnScreen(floor2Y, height, view.zoom)};
  std::vector<std::uint64_t> found;
  const auto line = [&](std::int32_t x, std::int32_t y) {
    return [&canvas, x, y, zoom = view.zoom](const Line& l) { drawLine(canvas, x, y, l, zoom); };
  };
  const auto rect = [&](std::int32_t x, std::int32_t y) {
    return [&canvas, x, y, zoom = view.zoom](const ColorRect& r) {
      drawRect(canvas, x, y, r, zoom);
    };
  };
  drawVisible(drawing.Lines1F, floor1, index, PlanIndex::Lines1, found, line(view.panX, view.panY));
  drawVisible(drawing.Lines2F, floor2, index, PlanIndex::Lines2, found, line(floor2X, floor2Y));
  drawVisible(drawing.Rects1F, floor1, index, PlanIndex::Rects1, found, rect(view.panX, view.panY));
  drawVisible(drawing.Rects2F, floor2, index, PlanIndex::Rects2, found, rect(floor2X, floor2Y));
}

void drawVisiblePlan(Canvas& canvas, const Drawing& drawing, const ViewState& view, int width,
                     int height, const PlanIndex* index,
                     const madorin::PlanArrangement& arrangement) {
  drawVisiblePlanBand(canvas, drawing, view, width, height, index, arrangement, 0, height,
                      nullptr);
}

void drawVisiblePlanBand(Canvas& canvas, const Drawing& drawing, const ViewState& view,
                         int width, int height, const PlanIndex* index,
                         const madorin::PlanArrangement& arrangement, int bandTop,
                         int bandBottom, const std::atomic<bool>* cancel) {
  if (!(view.zoom > 0) || !std::isfinite(view.zoom)) {
    drawPlan(canvas, drawing, view, arrangement);
    return;
  }
  CancelCheck cancelled(cancel);
  const madorin::FloorPlaces places = madorin::placeOnScreen(arrangement, view);
  // The units on screen, less the layout's shift: the items' own coordinates.
  const auto queryOf = [&](int floor) {
    const madorin::FloorPlace& p = places[floor];
    Range x = unitsOnScreen(p.originX, width, view.zoom);
    Range y = unitsOnScreen(p.originY, bandTop, bandBottom, view.zoom);
    x.min -= p.unitX, x.max -= p.unitX;
    y.min -= p.unitY, y.max -= p.unitY;
    return Query{x, y};
  };
  const auto indexOf = [&](const void* list, PlanIndex::List& which) -> const PlanIndex* {
    if (list == &drawing.Lines1F) which = PlanIndex::Lines1;
    else if (list == &drawing.Lines2F) which = PlanIndex::Lines2;
    else if (list == &drawing.Rects1F) which = PlanIndex::Rects1;
    else if (list == &drawing.Rects2F) which = PlanIndex::Rects2;
    else if (list == &drawing.Lines3F) which = PlanIndex::Lines3;
    else if (list == &drawing.SubLines1F) which = PlanIndex::SubLines1;
    else if (list == &drawing.Rects3F) which = PlanIndex::Rects3;
    else return nullptr;
    return index;
  };
  std::vector<std::uint64_t> found;
  madorin::forEachShownList(
      drawing, arrangement.style,
      [&](const std::vector<Line>& list, int floor, ColorCode colour) {
        PlanIndex::List which = PlanIndex::Lines1;
        const PlanIndex* listIndex = indexOf(&list, which);
        drawVisible(list, queryOf(floor), listIndex, which, found, [&](const Line& l) {
          if (!cancelled.stop())
            drawPlacedLine(canvas, places[floor], l, view.zoom, colour);
        });
      },
      [&](const std::vector<ColorRect>& list, int floor) {
        PlanIndex::List which = PlanIndex::Rects1;
        const PlanIndex* listIndex = indexOf(&list, which);
        drawVisible(list, queryOf(floor), listIndex, which, found, [&](const ColorRect& r) {
          if (!cancelled.stop())
            drawPlacedRect(canvas, places[floor], r, view.zoom);
        });
      });
  if (!cancelled.stop())
    madorin::drawFloorsCompared(canvas, drawing, arrangement, places, view.zoom,
                                QSize(width, height));
}

std::vector<std::vector<std::uint32_t>> shownItemsNear(const Drawing& drawing,
                                                       const ViewState& view,
                                                       const PlanIndex& index,
                                                       const PlanArrangement& arrangement,
                                                       const std::vector<PixelBox>& boxes,
                                                       ItemKinds kinds) {
  const FloorPlaces places = placeOnScreen(arrangement, view);
  const auto queryOf = [&](int floor, const PixelBox& box) {
    const FloorPlace& place = places[static_cast<std::size_t>(floor)];
    Range x = unitsOnScreen(place.originX, box.left, box.right, view.zoom);
    Range y = unitsOnScreen(place.originY, box.top, box.bottom, view.zoom);
    x.min -= place.unitX, x.max -= place.unitX;
    y.min -= place.unitY, y.max -= place.unitY;
    return Query{x, y};
  };
  const auto whichOf = [&](const void* list) {
    if (list == &drawing.Lines2F) return PlanIndex::Lines2;
    if (list == &drawing.Rects1F) return PlanIndex::Rects1;
    if (list == &drawing.Rects2F) return PlanIndex::Rects2;
    if (list == &drawing.Lines3F) return PlanIndex::Lines3;
    if (list == &drawing.SubLines1F) return PlanIndex::SubLines1;
    if (list == &drawing.Rects3F) return PlanIndex::Rects3;
    return PlanIndex::Lines1;
  };
  std::vector<std::vector<std::uint32_t>> found;
  std::vector<std::uint32_t> near;
  const auto collect = [&](const auto& list, int floor, ItemKinds kind) {
    std::vector<std::uint32_t>& items = found.emplace_back();
    const bool slantedOnly = kind == ItemKinds::lines && kinds == ItemKinds::slantedLines;
    if ((static_cast<int>(kinds) & static_cast<int>(kind)) == 0 && !slantedOnly)
      return;
    for (const PixelBox& box : boxes) {
      const Query query = queryOf(floor, box);
      index.near(whichOf(&list), query.x.min, query.y.min, query.x.max, query.y.max, near);
      for (const std::uint32_t item : near)
        if (item < list.size() && query.meets(list[item]) &&
            (!slantedOnly || (list[item].X1 != list[item].X2 && list[item].Y1 != list[item].Y2)))
          items.push_back(item);
    }
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
  };
  forEachShownList(
      drawing, arrangement.style,
      [&](const std::vector<Line>& list, int floor, ColorCode) {
        collect(list, floor, ItemKinds::lines);
      },
      [&](const std::vector<ColorRect>& list, int floor) {
        collect(list, floor, ItemKinds::rectangles);
      });
  return found;
}


} // namespace madorin
