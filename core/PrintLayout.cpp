/*
 * Works out where the floors of a plan land on paper and over how many sheets it spreads. The
 * placement functions turn pixel shifts into drawing units, placedExtent joins the shown floors'
 * boxes into one, and layoutOnPaper picks orientation and denominator before layoutSheets lays the
 * grid in millimetres. Measuring and drawing have to use the same placement, or the grid will not
 * sit around the plan. The remaining functions turn units, papers, pens and scales into names or
 * sizes and back.
 */
#include "PrintLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace madorin {

namespace {

constexpr std::int64_t ManySheets = 1000000000; // past any refusal, and safe to multiply

// Sheets of Span millimetres each, neighbours sharing the overlap, to cover Extent.
std::int64_t sheetsFor(long double extent, long double span) {
  // A hair of tolerance: an extent that fits exactly must not ask for a second sheet because
  // of the last bit of a product.
  constexpr long double tolerance = 1e-6L;
  if (extent <= span + tolerance)
    return 1;
  // Each sheet after the first adds only its span less the overlap. With an overlap of 10, say, a
  // span of 200 and an extent of 500 need 300 / 190 = 1.58, so 2 more sheets, 3 in all.
  const long double step = span - SheetOverlapMm;
  if (step <= 0)
    return ManySheets;
  const long double more = std::ceil((extent - span) / step - tolerance);
  // The limit is checked in floating point, before the cast, so a count too large for the integer
  // type is not converted.
  return more + 1 >= ManySheets ? ManySheets : static_cast<std::int64_t>(more) + 1;
}

} // namespace

double millimetresPerUnit(DrawingUnit unit) {
  switch (unit) {
  case DrawingUnit::Millimetre: return 1;
  case DrawingUnit::Centimetre: return 10;
  case DrawingUnit::Metre: return 1000;
  }
  return 10;
}

const char* unitName(DrawingUnit unit) {
  switch (unit) {
  case DrawingUnit::Millimetre: return "mm";
  case DrawingUnit::Centimetre: return "cm";
  case DrawingUnit::Metre: return "m";
  }
  return "cm";
}

// Compares against unitName, which keeps each spelling in one place; a new unit must join this
// list as well to be found.
std::optional<DrawingUnit> unitFromName(std::string_view name) {
  for (DrawingUnit unit : {DrawingUnit::Millimetre, DrawingUnit::Centimetre, DrawingUnit::Metre})
    if (name == unitName(unit))
      return unit;
  return std::nullopt;
}

std::optional<PrintScale> scaleFromText(std::string_view text) {
  if (text == "as-screen")
    return PrintScale{ScaleChoice::AsScreen, 100};
  // layoutOnPaper replaces this 100 with the denominator it computes; for the other choices it
  // takes the stored one as it is.
  if (text == "fit")
    return PrintScale{ScaleChoice::Fit, 100};
  if (text.size() < 3 || text.substr(0, 2) != "1:")
    return std::nullopt;
  // Digits only: no sign, no spaces, no leading "+" that from_chars would not take anyway.
  const std::string_view digits = text.substr(2);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  int n = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // A number too large for an int shows up as an error, and "1:0" falls to the lower limit, which
  // keeps zero out of later divisions.
  if (error != std::errc() || end != digits.data() + digits.size() || n < 1 ||
      n > MaxScaleDenominator)
    return std::nullopt;
  return PrintScale{ScaleChoice::Fixed, n};
}

PaperSize paperSize(Paper paper) {
  switch (paper) {
  case Paper::A4: return {210, 297};
  case Paper::A3: return {297, 420};
  case Paper::A2: return {420, 594};
  case Paper::A1: return {594, 841};
  case Paper::Letter: return {215.9, 279.4};
  case Paper::Legal: return {215.9, 355.6};
  case Paper::B4: return {257, 364};
  case Paper::B5: return {182, 257};
  }
  return {210, 297};
}

const char* paperName(Paper paper) {
  switch (paper) {
  case Paper::A4: return "A4";
  case Paper::A3: return "A3";
  case Paper::A2: return "A2";
  case Paper::A1: return "A1";
  case Paper::Letter: return "Letter";
  case Paper::Legal: return "Legal";
  case Paper::B4: return "B4";
  case Paper::B5: return "B5";
  }
  return "A4";
}

std::optional<Paper> paperFromName(std::string_view name) {
  for (Paper paper : AllPapers)
    if (name == paperName(paper))
      return paper;
  return std::nullopt;
}

SheetPens sheetPens(PenWeight weight) {
  double floorLine = 0.35;
  switch (weight) {
  case PenWeight::Thin: floorLine = 0.25; break;
  case PenWeight::Normal: floorLine = 0.35; break;
  case PenWeight::Bold: floorLine = 0.5; break;
  }
  // The other two widths keep their ratio to the floor line: normal gives 0.35, 0.18 and 0.7, bold
  // 0.5, about 0.257 and 1.
  return {floorLine, floorLine * (0.18 / 0.35), floorLine * 2};
}

const char* penWeightName(PenWeight weight) {
  switch (weight) {
  case PenWeight::Thin: return "thin";
  case PenWeight::Normal: return "normal";
  case PenWeight::Bold: return "bold";
  }
  return "normal";
}

std::optional<PenWeight> penWeightFromName(std::string_view name) {
  for (PenWeight weight : {PenWeight::Thin, PenWeight::Normal, PenWeight::Bold})
    if (name == penWeightName(weight))
      return weight;
  return std::nullopt;
}

bool isScreenPage(const PrintOptions& options) {
  return options.scale.choice == ScaleChoice::AsScreen && !options.titleBlock;
}

bool screenPageCutsPlan(const PlanArrangement& arrangement, const ViewState& view,
                        std::int64_t width, std::int64_t height) {
  const PrintPlacement placement = printPlacement(view);
  const FloorPlaces places = placeOnPage(arrangement, placement);
  for (int f = 0; f < FloorCount; ++f) {
    const std::optional<PlanBox> box = deviceBox(arrangement, places[f], f, placement.scale);
    // Right and bottom count as pixels in use: on a page 100 wide the last column is 99, so a
    // right edge of 100 is cut off.
    if (box && (box->left < 0 || box->top < 0 || box->right >= width || box->bottom >= height))
      return true;
  }
  return false;
}

// Partial pixels are dropped: 210 mm at 600 dpi is 4960.6, so 4960. The tiny addend keeps a
// product that should be whole, but lands just under it, from losing a pixel.
std::int64_t pagePixels(double mm, int dpi) {
  return static_cast<std::int64_t>(std::floor(mm / 25.4 * dpi + 1e-9));
}

const PrintedFloor& FloorPlacement::at(int floor) const {
  return floor <= 0 ? floor1 : floor == 1 ? floor2 : floor3;
}

namespace {

// The result is used as a divisor, so a zoom that is zero, negative, infinite or not a number
// gives way to the start zoom.
long double viewZoom(const ViewState& view) {
  return std::isfinite(view.zoom) && view.zoom > 0 ? view.zoom : StartZoom;
}

// Grows a box by each shown floor's box where the placement puts it.
class ExtentBuilder {
public:
  void add(const std::optional<PlanBox>& floor, const PrintedFloor& place) {
    if (!floor || !place.shown)
      return;
    const UnitBox item{floor->left + place.x, floor->top + place.y, floor->right + place.x,
                       floor->bottom + place.y};
    if (!box) {
      box = item;
      return;
    }
    box->left = std::min(box->left, item.left);
    box->top = std::min(box->top, item.top);
    box->right = std::max(box->right, item.right);
    box->bottom = std::max(box->bottom, item.bottom);
  }
  std::optional<UnitBox> box;
};

} // namespace

FloorPlacement screenFloorPlacement(const ViewState& view) {
  const long double zoom = viewZoom(view);
  FloorPlacement placement;
  // Pixels over zoom give drawing units: 150 at 0.3 is about 500. Floor 3 keeps its default place.
  placement.floor2.x = view.shiftX / zoom;
  placement.floor2.y = view.shiftY / zoom;
  return placement;
}

FloorPlacement arrangedFloorPlacement(const PlanArrangement& arrangement, const ViewState& view) {
  const PlanStyle& style = arrangement.style;
  const bool asSet = style.layout == FloorLayout::AsSet;
  const long double zoom = viewZoom(view);
  FloorPlacement placement;
  PrintedFloor* floors[FloorCount] = {&placement.floor1, &placement.floor2, &placement.floor3};
  // Floor 1's sub-lines belong to floor 1, so showing them alone still marks that floor as shown.
  const bool shown[FloorCount] = {style.floor1 || style.subLines, style.floor2, style.floor3};
  for (int f = 0; f < FloorCount; ++f) {
    // One more storey up, one more shift: as the screen places floor 3.
    const long double storeys = asSet ? f : 0;
    floors[f]->shown = shown[f];
    // With the as-set layout, a shift of 150 at 0.3 adds about 0, 500 and 1000 units for the three
    // floors; the other layouts use the arrangement's own offsets alone.
    floors[f]->x = arrangement.unitX[f] + storeys * view.shiftX / zoom;
    floors[f]->y = arrangement.unitY[f] + storeys * view.shiftY / zoom;
  }
  return placement;
}

std::optional<UnitBox> placedExtent(const PlanExtent& extent, const FloorPlacement& placement) {
  ExtentBuilder builder;
  builder.add(extent.floor1, placement.floor1);
  builder.add(extent.floor2, placement.floor2);
  return builder.box;
}

std::optional<UnitBox> placedExtent(const PlanArrangement& arrangement,
                                    const FloorPlacement& placement) {
  ExtentBuilder builder;
  for (int f = 0; f < FloorCount; ++f)
    builder.add(arrangement.boxes[f], placement.at(f));
  return builder.box;
}

MmRect contentArea(const MmRect& printable, bool titleBlock) {
  MmRect content{printable.left + SheetMarginMm, printable.top + SheetMarginMm,
                 printable.width - 2 * SheetMarginMm, printable.height - 2 * SheetMarginMm};
  // Only the height shrinks while the top stays, so the band lies below the content.
  if (titleBlock)
    content.height -= TitleBandMm;
  content.width = std::max(0.0, content.width);
  content.height = std::max(0.0, content.height);
  return content;
}

// Finds the smallest whole n, at least 1, for which the extent fits at 1:n. A plan of 5000 x 3000
// mm on 190 x 277 mm asks for 26.3 and 10.8, so 27.
std::int64_t fitDenominator(const std::optional<UnitBox>& extent, DrawingUnit unit,
                            double width, double height) {
  if (!extent)
    return 1;
  const long double mm = millimetresPerUnit(unit);
  const long double spanX = (extent->right - extent->left) * mm; // at 1:1
  const long double spanY = (extent->bottom - extent->top) * mm;
  const auto fits = [&](long double n) {
    return spanX / n <= width + 1e-9L && spanY / n <= height + 1e-9L;
  };
  // Has to come before the divisions by width and height. With no room at all, a plan of some size
  // cannot fit at any scale and gets the limit value.
  if (width <= 0 || height <= 0)
    return spanX > 0 || spanY > 0 ? ManySheets : 1;
  long double n = std::max<long double>(1, std::ceil(std::max(spanX / width, spanY / height)));
  if (n >= ManySheets)
    return ManySheets;
  // The quotient's last bit may sit either side of a whole number.
  while (n > 1 && fits(n - 1))
    --n;
  // Steps up where rounding left n too small; the loop above has already stepped down where it was
  // too large.
  while (!fits(n))
    ++n;
  return static_cast<std::int64_t>(n);
}

SheetLayout layoutSheets(const std::optional<UnitBox>& extent, DrawingUnit unit,
                         std::int64_t denominator, const MmRect& content) {
  SheetLayout layout;
  layout.denominator = std::max<std::int64_t>(1, denominator);
  layout.mmPerUnit = millimetresPerUnit(unit) / static_cast<double>(layout.denominator);
  layout.content = content;
  const UnitBox box = extent.value_or(UnitBox{});
  const long double spanX = (box.right - box.left) * layout.mmPerUnit;
  const long double spanY = (box.bottom - box.top) * layout.mmPerUnit;
  layout.columns = sheetsFor(spanX, content.width);
  layout.rows = sheetsFor(spanY, content.height);
  // The grid covers more than the extent; the extent sits in its middle.
  const auto first = [&](long double span, long double size, std::int64_t count,
                         long double contentStart, long double boxStart) {
    // The first sheet counts in full, each later one less the overlap. Half the spare length goes
    // before the extent, and taking off the box's start makes the result the position of drawing
    // zero: content from 10, size 190, one sheet, span 100 and box start 0 give 10 + 45 = 55.
    const long double covered = size + (count - 1) * (size - SheetOverlapMm);
    return static_cast<double>(contentStart + (covered - span) / 2 - boxStart * layout.mmPerUnit);
  };
  // Past the limit the offsets keep their defaults, while the row and column counts are still
  // filled in.
  if (layout.sheets() <= MaxSheets) {
    layout.firstX = first(spanX, content.width, layout.columns, content.left, box.left);
    layout.firstY = first(spanY, content.height, layout.rows, content.top, box.top);
  }
  return layout;
}

PaperSheets layoutOnPaper(const std::optional<UnitBox>& extent, const PrintOptions& options) {
  const PaperSize portrait = paperSize(options.paper.value_or(Paper::A4));
  const auto sheetOf = [&](bool landscape) {
    return landscape ? PaperSize{portrait.height, portrait.width} : portrait;
  };
  const auto contentOf = [&](bool landscape) {
    const PaperSize sheet = sheetOf(landscape);
    return contentArea(MmRect{0, 0, sheet.width, sheet.height}, options.titleBlock);
  };
  const auto fitOn = [&](bool landscape) {
    const MmRect content = contentOf(landscape);
    return fitDenominator(extent, options.unit, content.width, content.height);
  };
  PaperSheets out;
  // Automatic orientation can turn the sheet only when fitting; at a given scale it stays upright.
  out.landscape = options.orientation == SheetOrientation::Landscape;
  std::int64_t denominator = options.scale.denominator;
  if (options.scale.choice == ScaleChoice::Fit) {
    if (options.orientation == SheetOrientation::Automatic) {
      // The larger scale wins; portrait when both give the same.
      const std::int64_t upright = fitOn(false);
      const std::int64_t turned = fitOn(true);
      out.landscape = turned < upright;
      denominator = std::min(upright, turned);
    } else {
      denominator = fitOn(out.landscape);
    }
  }
  out.sheet = sheetOf(out.landscape);
  out.printable = MmRect{0, 0, out.sheet.width, out.sheet.height};
  out.layout = layoutSheets(extent, options.unit, denominator, contentOf(out.landscape));
  return out;
}

std::string sheetPositionText(const SheetLayout& layout, std::int64_t index) {
  // Sheets are numbered along a row first: with 3 columns, index 4 is the fifth sheet, in row 2
  // column 2. The layout needs at least one column here, which layoutSheets provides.
  const std::int64_t row = index / layout.columns;
  const std::int64_t column = index % layout.columns;
  return std::to_string(index + 1) + "/" + std::to_string(layout.sheets()) + ", row " +
         std::to_string(row + 1) + " column " + std::to_string(column + 1);
}

int scaleBarMetres(std::int64_t denominator) {
  // A metre on paper is 1000 / denominator millimetres; under 10 mm the bar spans ten metres.
  // 1:100 gives exactly 10 mm and keeps 1, while 1:200 gives 5 mm and takes 10.
  return 1000.0 / static_cast<double>(denominator) < 10 ? 10 : 1;
}

} // namespace madorin
