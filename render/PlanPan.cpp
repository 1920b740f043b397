#include "PlanPan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Canvas.h"
#include "PlanArrangement.h"
#include "PlanCulling.h"
#include "PlanDraw.h"

namespace madorin {
namespace {

// The picture is redrawn by whole tiles: a region as a few boxes, queried and copied at once.
constexpr int tileSize = 8;
// A 2-px pen with square caps paints within this many pixels of its segment.
constexpr int penReach = 2;

// The tiles of a picture that a rectangle covers whole, outline and inside. Rectangles come
// after every line and are drawn alike wherever they lie (spans of whole pixels): the lines
// under them never show, however Qt steps them.
class CoveredTiles {
public:
  CoveredTiles(int columns, int rows)
      : m_columns(columns), m_rows(rows),
        m_count(static_cast<std::size_t>(columns + 1) * static_cast<std::size_t>(rows + 1)) {}

  // The pixels [left, right) x [top, bottom) are painted by a rectangle.
  void cover(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    const auto first = [](std::int64_t pixel, int count) {
      return static_cast<int>(std::clamp<std::int64_t>((pixel + tileSize - 1) / tileSize, 0, count));
    };
    const auto end = [](std::int64_t pixel, int count) {
      return static_cast<int>(std::clamp<std::int64_t>(pixel / tileSize, 0, count));
    };
    // Whole tiles only; a pixel before 0 cuts toward 0, which the clamp makes up for.
    const int c0 = first(std::max<std::int64_t>(left, 0), m_columns), c1 = end(right, m_columns);
    const int r0 = first(std::max<std::int64_t>(top, 0), m_rows), r1 = end(bottom, m_rows);
    if (c0 >= c1 || r0 >= r1)
      return;
    // Corners of a summed-area table: each rectangle costs four writes.
    ++at(c0, r0), --at(c1, r0), --at(c0, r1), ++at(c1, r1);
  }

  // Sums the corners up: from now on covered() and allCovered() answer.
  void finish() {
    for (int row = 0; row <= m_rows; ++row)
      for (int column = 0; column <= m_columns; ++column) {
        if (column > 0)
          at(column, row) += at(column - 1, row);
        if (row > 0)
          at(column, row) += at(column, row - 1);
        if (column > 0 && row > 0)
          at(column, row) -= at(column - 1, row - 1);
      }
    // The covered tiles before each corner, so that a box of them is counted at once.
    m_before.assign(m_count.size(), 0);
    for (int row = 1; row <= m_rows; ++row)
      for (int column = 1; column <= m_columns; ++column)
        m_before[index(column, row)] = (covered(column - 1, row - 1) ? 1 : 0) +
                                       m_before[index(column - 1, row)] +
                                       m_before[index(column, row - 1)] -
                                       m_before[index(column - 1, row - 1)];
  }

  bool covered(int column, int row) const { return m_count[index(column, row)] > 0; }

  // Whether every pixel of [left, right) x [top, bottom) that lies in the picture is in a
  // covered tile.
  bool allCovered(double left, double top, double right, double bottom) const {
    const auto tile = [](double pixel, int count) {
      return static_cast<int>(std::clamp(std::floor(pixel / tileSize), 0.0, double(count)));
    };
    const int c0 = tile(left, m_columns), r0 = tile(top, m_rows);
    const int c1 = tile(std::ceil(right / tileSize) * tileSize, m_columns);
    const int r1 = tile(std::ceil(bottom / tileSize) * tileSize, m_rows);
    if (c0 >= c1 || r0 >= r1)
      return true; // nothing of it in the picture
    const int inside = m_before[index(c1, r1)] - m_before[index(c0, r1)] -
                       m_before[index(c1, r0)] + m_before[index(c0, r0)];
    return inside == (c1 - c0) * (r1 - r0);
  }

private:
  std::size_t index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns + 1) +
           static_cast<std::size_t>(column);
  }
  int& at(int column, int row) { return m_count[index(column, row)]; }

  int m_columns;
  int m_rows;
  std::vector<int> m_count;
  std::vector<int> m_before;
};

// The tiles of a width x height picture that are to be drawn again.
class DirtyTiles {
public:
  DirtyTiles(int width, int height)
      : m_width(width), m_height(height), m_columns((width + tileSize - 1) / tileSize),
        m_rows((height + tileSize - 1) / tileSize),
        m_marked(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows)) {}

  int columns() const { return m_columns; }
  int rows() const { return m_rows; }

  // Pixels [left, right) x [top, bottom), as far as they lie in the picture; not the tiles
  // that hidden says are hidden.
  void markBox(double left, double top, double right, double bottom,
               const CoveredTiles* hidden = nullptr) {
    const int first = tileOf(left, m_width), last = tileOf(right - 1, m_width);
    const int firstRow = tileOf(top, m_height), lastRow = tileOf(bottom - 1, m_height);
    if (right <= 0 || bottom <= 0 || left >= m_width || top >= m_height)
      return;
    for (int row = firstRow; row <= lastRow; ++row)
      for (int column = first; column <= last; ++column)
        if (!hidden || !hidden->covered(column, row))
          m_marked[index(column, row)] = true;
  }

  // Every pixel a line from (x1, y1) to (x2, y2) can paint, however Qt steps it, but where
  // a rectangle hides it.
  void markSegment(double x1, double y1, double x2, double y2, const CoveredTiles& hidden) {
    const double reach = penReach + 1;
    const int firstRow = tileOf(std::min(y1, y2) - reach, m_height);
    const int lastRow = tileOf(std::max(y1, y2) + reach, m_height);
    if (std::max(y1, y2) + reach < 0 || std::min(y1, y2) - reach >= m_height)
      return;
    for (int row = firstRow; row <= lastRow; ++row) {
      // The stretch of the segment whose pen can reach this row of tiles.
      const double top = double(row) * tileSize - reach;
      const double bottom = double(row + 1) * tileSize + reach;
      double from = 0, to = 1;
      if (y1 == y2) {
        if (y1 < top || y1 > bottom)
          continue;
      } else {
        const double a = (top - y1) / (y2 - y1), b = (bottom - y1) / (y2 - y1);
        from = std::max(from, std::min(a, b));
        to = std::min(to, std::max(a, b));
        if (from > to)
          continue;
      }
      const double xa = x1 + (x2 - x1) * from, xb = x1 + (x2 - x1) * to;
      markBox(std::min(xa, xb) - reach, double(row) * tileSize, std::max(xa, xb) + reach + 1,
              double(row + 1) * tileSize, &hidden);
    }
  }

  std::int64_t markedPixels() const {
    std::int64_t pixels = 0;
    for (const PixelBox& box : boxes())
      pixels += std::int64_t{box.right - box.left} * (box.bottom - box.top);
    return pixels;
  }

  // The marked tiles as runs along each row of tiles, a run with the same columns in the rows
  // below it taken into one box, cut to the picture. A strip that comes into view is then one
  // box and one question to the index, not one per row of tiles.
  std::vector<PixelBox> boxes() const {
    std::vector<PixelBox> found;
    std::vector<std::size_t> open, stillOpen; // boxes that end on the row above, by column
    for (int row = 0; row < m_rows; ++row) {
      stillOpen.clear();
      std::size_t above = 0;
      for (int column = 0; column < m_columns;) {
        if (!m_marked[index(column, row)]) {
          ++column;
          continue;
        }
        const int first = column;
        while (column < m_columns && m_marked[index(column, row)])
          ++column;
        const int left = first * tileSize, right = std::min(column * tileSize, m_width);
        const int bottom = std::min((row + 1) * tileSize, m_height);
        while (above < open.size() && found[open[above]].left < left)
          ++above;
        if (above < open.size() && found[open[above]].left == left &&
            found[open[above]].right == right) {
          found[open[above]].bottom = bottom;
          stillOpen.push_back(open[above]);
        } else {
          stillOpen.push_back(found.size());
          found.push_back({left, row * tileSize, right, bottom});
        }
      }
      open.swap(stillOpen);
    }
    return found;
  }

private:
  static int tileOf(double pixel, int extent) {
    const double clamped = std::clamp(pixel, 0.0, double(extent - 1));
    return static_cast<int>(clamped) / tileSize;
  }
  std::size_t index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) +
           static_cast<std::size_t>(column);
  }

  int m_width;
  int m_height;
  int m_columns;
  int m_rows;
  std::vector<bool> m_marked;
};

std::array<std::int32_t, 4> placedEnds(const FloorPlace& place, const Line& line, double zoom) {
  return {placedCoord(place.originX, place.unitX, line.X1, zoom),
          placedCoord(place.originY, place.unitY, line.Y1, zoom),
          placedCoord(place.originX, place.unitX, line.X2, zoom),
          placedCoord(place.originY, place.unitY, line.Y2, zoom)};
}

// The tiles the shown rectangles cover in the picture of job.
CoveredTiles coveredTiles(const DirtyTiles& tiles, const Drawing& drawing,
                          const PlanPictureJob& job, const FloorPlaces& places) {
  CoveredTiles covered(tiles.columns(), tiles.rows());
  if (job.arrangement->style.rectangles) {
    const std::vector<std::vector<std::uint32_t>> near =
        shownItemsNear(drawing, job.view, *job.index, *job.arrangement,
                       {{0, 0, job.width, job.height}}, ItemKinds::rectangles);
    std::size_t list = 0;
    forEachShownList(
        drawing, job.arrangement->style, [&](const std::vector<Line>&, int, ColorCode) { ++list; },
        [&](const std::vector<ColorRect>& rects, int floor) {
          const FloorPlace& place = places[static_cast<std::size_t>(floor)];
          for (const std::uint32_t item : near[list]) {
            const ColorRect& rect = rects[item];
            // Lists, not pairs of references to the temporaries.
            const auto [left, right] =
                std::minmax({placedCoord(place.originX, place.unitX, rect.X1, job.view.zoom),
                             placedCoord(place.originX, place.unitX, rect.X2, job.view.zoom)});
            const auto [top, bottom] =
                std::minmax({placedCoord(place.originY, place.unitY, rect.Y1, job.view.zoom),
                             placedCoord(place.originY, place.unitY, rect.Y2, job.view.zoom)});
            // A flat one is a line and hides nothing; otherwise outline and inside cover
            // [left - 1, right + 1) x [top - 1, bottom + 1).
            if (left != right && top != bottom)
              covered.cover(std::int64_t{left} - 1, std::int64_t{top} - 1,
                            std::int64_t{right} + 1, std::int64_t{bottom} + 1);
          }
          ++list;
        });
  }
  covered.finish();
  return covered;
}

// The slanted lines near the kept part's edges that may be stepped otherwise in one picture
// than in the other: cut at an edge of either, or placed otherwise than moved (ends held at
// the 32-bit limits). Their pixels in both pictures are drawn again.
void markCutLines(DirtyTiles& dirty, const CoveredTiles& hidden, const Drawing& drawing,
                  const PlanPictureJob& job, const FloorPlaces& was, const FloorPlaces& now,
                  std::int64_t shiftX, std::int64_t shiftY, const PixelBox& kept) {
  const int ring = UnclippedMargin + penReach + 1;
  const std::vector<PixelBox> edges{
      {kept.left - ring, kept.top - ring, kept.right + ring, kept.top + ring},
      {kept.left - ring, kept.bottom - ring, kept.right + ring, kept.bottom + ring},
      {kept.left - ring, kept.top - ring, kept.left + ring, kept.bottom + ring},
      {kept.right - ring, kept.top - ring, kept.right + ring, kept.bottom + ring}};
  const std::vector<std::vector<std::uint32_t>> near =
      shownItemsNear(drawing, job.view, *job.index, *job.arrangement, edges,
                     ItemKinds::slantedLines);
  const auto inside = [&](std::int64_t x, std::int64_t y) {
    return x >= kept.left + UnclippedMargin && x < kept.right - UnclippedMargin &&
           y >= kept.top + UnclippedMargin && y < kept.bottom - UnclippedMargin;
  };
  std::size_t list = 0;
  forEachShownList(
      drawing, job.arrangement->style,
      [&](const std::vector<Line>& lines, int floor, ColorCode) {
        const auto f = static_cast<std::size_t>(floor);
        for (const std::uint32_t item : near[list]) {
          // (Lines along an axis are spans of whole pixels in both pictures, moved alike.)
          const Line& line = lines[item];
          const auto after = placedEnds(now[f], line, job.view.zoom);
          // Placed by the same product at another offset: moved unless a sum was held at a
          // 32-bit limit in either picture.
          const auto movedEnd = [](std::int32_t end, std::int64_t shift) {
            constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
            constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
            return end > lo && end < hi && end - shift > lo && end - shift < hi;
          };
          const bool moved = movedEnd(after[0], shiftX) && movedEnd(after[1], shiftY) &&
                             movedEnd(after[2], shiftX) && movedEnd(after[3], shiftY);
          if (moved && inside(after[0], after[1]) && inside(after[2], after[3]))
            continue;
          dirty.markSegment(after[0], after[1], after[2], after[3], hidden);
          if (moved)
            continue; // the older picture's pixels of it lay where the new ones do
          const auto before = placedEnds(was[f], line, job.view.zoom);
          dirty.markSegment(double(before[0]) + double(shiftX), double(before[1]) + double(shiftY),
                            double(before[2]) + double(shiftX), double(before[3]) + double(shiftY),
                            hidden);
        }
        ++list;
      },
      [&](const std::vector<ColorRect>&, int) { ++list; });
}

// Every shown item that can touch boxes, in list order, into image: the boxes' pixels are
// then those of the whole picture. False when cancelled.
bool drawItemsNear(QImage& image, const Drawing& drawing, const PlanPictureJob& job,
                   const FloorPlaces& places, const std::vector<PixelBox>& boxes,
                   const CoveredTiles& hidden, const std::atomic<bool>* cancel) {
  const std::vector<std::vector<std::uint32_t>> near =
      shownItemsNear(drawing, job.view, *job.index, *job.arrangement, boxes);
  Canvas canvas(image);
  std::size_t list = 0;
  std::size_t drawn = 0;
  bool stopped = false;
  const auto stop = [&] {
    if (!stopped && cancel && ++drawn % 1024 == 0)
      stopped = cancel->load(std::memory_order_relaxed);
    return stopped;
  };
  forEachShownList(
      drawing, job.arrangement->style,
      [&](const std::vector<Line>& lines, int floor, ColorCode colour) {
        const FloorPlace& place = places[static_cast<std::size_t>(floor)];
        for (const std::uint32_t item : near[list]) {
          // A line whose every pixel a later rectangle paints over changes none.
          const auto ends = placedEnds(place, lines[item], job.view.zoom);
          const double reach = penReach + 1;
          if (hidden.allCovered(std::min(ends[0], ends[2]) - reach,
                                std::min(ends[1], ends[3]) - reach,
                                std::max(ends[0], ends[2]) + reach + 1,
                                std::max(ends[1], ends[3]) + reach + 1))
            continue;
          if (!stop())
            drawPlacedLine(canvas, place, lines[item], job.view.zoom, colour);
        }
        ++list;
      },
      [&](const std::vector<ColorRect>& rects, int floor) {
        for (const std::uint32_t item : near[list])
          if (!stop())
            drawPlacedRect(canvas, places[static_cast<std::size_t>(floor)], rects[item],
                           job.view.zoom);
        ++list;
      });
  canvas.release();
  return !stopped && !(cancel && cancel->load());
}

void copyBox(QImage& to, const QImage& from, const PixelBox& box) {
  const auto bytes = static_cast<std::size_t>(box.right - box.left) * 4;
  for (int row = box.top; row < box.bottom; ++row)
    std::memcpy(to.scanLine(row) + std::ptrdiff_t{box.left} * 4,
                from.constScanLine(row) + std::ptrdiff_t{box.left} * 4, bytes);
}

} // namespace

QImage panPlanItems(const Drawing& drawing, const PlanPictureJob& previous, const QImage& before,
                    const PlanPictureJob& job, QImage& scratch,
                    const std::atomic<bool>* cancel, double maxShare) {
  const int width = job.width, height = job.height;
  if (before.isNull() || !job.index || !job.arrangement ||
      job.arrangement != previous.arrangement || width != previous.width ||
      height != previous.height || before.width() != width || before.height() != height ||
      before.format() != QImage::Format_RGB32 || job.view.zoom != previous.view.zoom ||
      !(job.view.zoom > 0) || !std::isfinite(job.view.zoom) ||
      comparesFloors(job.arrangement->style))
    return {};
  const FloorPlaces was = placeOnScreen(*previous.arrangement, previous.view);
  const FloorPlaces now = placeOnScreen(*job.arrangement, job.view);
  const std::int64_t shiftX = std::int64_t{now[0].originX} - was[0].originX;
  const std::int64_t shiftY = std::int64_t{now[0].originY} - was[0].originY;
  for (std::size_t floor = 0; floor < now.size(); ++floor)
    if (std::int64_t{now[floor].originX} - was[floor].originX != shiftX ||
        std::int64_t{now[floor].originY} - was[floor].originY != shiftY ||
        now[floor].unitX != was[floor].unitX || now[floor].unitY != was[floor].unitY)
      return {};
  if (std::abs(shiftX) >= width || std::abs(shiftY) >= height)
    return {};
  const auto dx = static_cast<int>(shiftX), dy = static_cast<int>(shiftY);
  if (dx == 0 && dy == 0)
    return before;

  // Where the older picture's pixels land: pixel (x, y) of it is (x + dx, y + dy) now.
  const PixelBox kept{std::max(0, dx), std::max(0, dy), std::min(width, width + dx),
                      std::min(height, height + dy)};
  DirtyTiles dirty(width, height);
  dirty.markBox(0, 0, width, kept.top);
  dirty.markBox(0, kept.bottom, width, height);
  dirty.markBox(0, kept.top, kept.left, kept.bottom);
  dirty.markBox(kept.right, kept.top, width, kept.bottom);
  const CoveredTiles hidden = coveredTiles(dirty, drawing, job, now);
  markCutLines(dirty, hidden, drawing, job, was, now, shiftX, shiftY, kept);
  if (double(dirty.markedPixels()) > maxShare * double(width) * double(height))
    return {};
  if (cancel && cancel->load())
    return {};

  QImage after(width, height, QImage::Format_RGB32);
  if (after.isNull())
    return {};
  const auto keptBytes = static_cast<std::size_t>(kept.right - kept.left) * 4;
  for (int row = kept.top; row < kept.bottom; ++row)
    std::memcpy(after.scanLine(row) + std::ptrdiff_t{kept.left} * 4,
                before.constScanLine(row - dy) + std::ptrdiff_t{kept.left - dx} * 4, keptBytes);

  const std::vector<PixelBox> boxes = dirty.boxes();
  if (scratch.width() != width || scratch.height() != height ||
      scratch.format() != QImage::Format_RGB32) {
    scratch = QImage(width, height, QImage::Format_RGB32);
    if (scratch.isNull())
      return {};
  }
  for (const PixelBox& box : boxes)
    for (int row = box.top; row < box.bottom; ++row)
      std::memset(scratch.scanLine(row) + std::ptrdiff_t{box.left} * 4, 0xFF,
                  static_cast<std::size_t>(box.right - box.left) * 4);
  if (!drawItemsNear(scratch, drawing, job, now, boxes, hidden, cancel))
    return {};
  for (const PixelBox& box : boxes)
    copyBox(after, scratch, box);
  return after;
}

} // namespace madorin
