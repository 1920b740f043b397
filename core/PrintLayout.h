#pragma once
// Printing at a real scale: the drawing unit, the scale and paper choices, where the floors are
// placed in drawing units, and how a plan is laid over one or more sheets. Pure C++ in
// millimetres of paper, so that every front end sizes and tiles a print alike.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "PlanArrangement.h"
#include "PlanExtent.h"
#include "PlanMath.h"

namespace madorin {

// What one drawing unit stands for.
enum class DrawingUnit { Millimetre, Centimetre, Metre };
double millimetresPerUnit(DrawingUnit unit);
const char* unitName(DrawingUnit unit); // "mm", "cm", "m"
std::optional<DrawingUnit> unitFromName(std::string_view name);

enum class ScaleChoice { AsScreen, Fit, Fixed };
constexpr int MaxScaleDenominator = 10000;

struct PrintScale {
  ScaleChoice choice = ScaleChoice::AsScreen;
  int denominator = 100; // 1:denominator, 1 to MaxScaleDenominator, when Fixed
  friend bool operator==(const PrintScale&, const PrintScale&) = default;
};
// "as-screen", "fit" or "1:N"; nothing for anything else (N outside 1..10,000 included).
std::optional<PrintScale> scaleFromText(std::string_view text);

// B4 and B5 are the JIS sizes Japanese offices use (257 x 364 and 182 x 257 mm), not ISO's.
// New papers go at the end: the page counts them by their place.
enum class Paper { A4, A3, A2, A1, Letter, Legal, B4, B5 };
constexpr Paper AllPapers[] = {Paper::A4, Paper::A3, Paper::A2, Paper::A1,
                               Paper::B4, Paper::B5, Paper::Letter, Paper::Legal};
struct PaperSize {
  double width = 0; // mm, portrait
  double height = 0;
};
PaperSize paperSize(Paper paper);
const char* paperName(Paper paper); // "A4", ..., "B4", "B5", "Letter", "Legal"
std::optional<Paper> paperFromName(std::string_view name);

// The pens of fit and 1:N sheets, in millimetres of paper whatever the resolution. Floor
// lines 0.25, 0.35 or 0.5 mm; the fine pen (sub-lines, rectangles, crop marks, the title
// block) in proportion, 0.18 mm beside 0.35; floor 2 where it stands on floor 1 twice the
// floor pen, as on screen.
enum class PenWeight { Thin, Normal, Bold };
struct SheetPens {
  double floorLine = 0.35;
  double fineLine = 0.18;
  double onFloor1 = 0.7;
};
SheetPens sheetPens(PenWeight weight);
const char* penWeightName(PenWeight weight); // "thin", "normal", "bold"
std::optional<PenWeight> penWeightFromName(std::string_view name);

// Automatic: the printer's own orientation, except that fit to page turns the sheet when that
// gives the larger scale.
enum class SheetOrientation { Automatic, Portrait, Landscape };

// What the user chose for a print. The default is the page as on screen, the one page the
// print button has always made.
struct PrintOptions {
  PrintScale scale;
  DrawingUnit unit = DrawingUnit::Centimetre;
  std::optional<Paper> paper; // none: the printer's own
  SheetOrientation orientation = SheetOrientation::Automatic;
  bool titleBlock = false;
  PenWeight pen = PenWeight::Normal; // of fit and 1:N sheets
  friend bool operator==(const PrintOptions&, const PrintOptions&) = default;
};

// The page as on screen with nothing added: printed by the placement of old, untouched.
bool isScreenPage(const PrintOptions& options);

// Whether the page as on screen would cut the plan: part of a floor the arrangement draws falls
// outside the page's Width x Height device pixels, where printPlacement(View) and placeOnPage
// put it (floor 1 at PrintFloor1X, PrintFloor1Y; the scale trunc(20 x zoom)). Nothing drawn
// is nothing cut.
bool screenPageCutsPlan(const PlanArrangement& arrangement, const ViewState& view,
                        std::int64_t width, std::int64_t height);

// Whole device pixels of Mm millimetres at Dpi, as a page's printable area counts them.
std::int64_t pagePixels(double mm, int dpi);

// Where a floor's items go in the printed drawing: moved by (x, y) drawing units.
struct PrintedFloor {
  bool shown = true;
  long double x = 0;
  long double y = 0;
};
struct FloorPlacement {
  PrintedFloor floor1;
  PrintedFloor floor2;
  PrintedFloor floor3{false}; // only a plan style shows it
  const PrintedFloor& at(int floor) const; // 0 to 2
};

// The floors as the screen shows them: floor 2 moved by its shift (screen pixels) divided by
// the zoom. A zoom that is not positive places nothing in units; the start zoom stands in.
FloorPlacement screenFloorPlacement(const ViewState& view);

// The floors as an arrangement places them on the screen: each by its layout's shift (drawing
// units) and, as set, floor 2 by the view's shift over the zoom and floor 3 by twice that. A
// floor is shown when the style draws anything of it.
FloorPlacement arrangedFloorPlacement(const PlanArrangement& arrangement, const ViewState& view);

// A box in drawing units, edges included.
struct UnitBox {
  long double left = 0;
  long double top = 0;
  long double right = 0;
  long double bottom = 0;
};

// The box of the shown floors' items as placed; none when nothing is drawn.
std::optional<UnitBox> placedExtent(const PlanExtent& extent, const FloorPlacement& placement);
// The same around what the arrangement's style draws of each floor.
std::optional<UnitBox> placedExtent(const PlanArrangement& arrangement,
                                    const FloorPlacement& placement);

// Millimetres from the paper's top-left corner.
struct MmRect {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  double right() const { return left + width; }
  double bottom() const { return top + height; }
};

constexpr double SheetMarginMm = 10;  // inside the printable area, all round
constexpr double SheetOverlapMm = 10; // shared by neighbouring sheets
constexpr double TitleBandMm = 32;    // kept free at the bottom for the title block
constexpr int MaxSheets = 100;

// Where the drawing is laid on each sheet: the printable area less the margin, and less the
// title block's band when there is one.
MmRect contentArea(const MmRect& printable, bool titleBlock);

// The largest scale 1:N, N whole, at which the extent fits width x height millimetres; 1 for
// an empty or one-point extent.
std::int64_t fitDenominator(const std::optional<UnitBox>& extent, DrawingUnit unit,
                            double width, double height);

// A plan laid over a grid of sheets, row by row, neighbours sharing SheetOverlapMm. The grid
// is centred on the extent; one sheet centres the extent in its content area.
struct SheetLayout {
  std::int64_t denominator = 1;
  double mmPerUnit = 0;     // on paper
  MmRect content;           // the same on every sheet
  std::int64_t columns = 1; // counts beyond a billion are held at a billion
  std::int64_t rows = 1;
  double firstX = 0; // where drawing point (0, 0) lies on the first sheet, mm from its corner
  double firstY = 0;

  std::int64_t sheets() const { return columns * rows; }
  double stepX() const { return content.width - SheetOverlapMm; }
  double stepY() const { return content.height - SheetOverlapMm; }
  // Where drawing point (0, 0) lies on the sheet of that row and column.
  double originX(std::int64_t column) const { return firstX - static_cast<double>(column) * stepX(); }
  double originY(std::int64_t row) const { return firstY - static_cast<double>(row) * stepY(); }
};

// Lays the extent out at 1:denominator over sheets whose content area is content. A content
// area no larger than the overlap cannot tile: then the counts are held at a billion.
SheetLayout layoutSheets(const std::optional<UnitBox>& extent, DrawingUnit unit,
                         std::int64_t denominator, const MmRect& content);

// Sheets whose printable area is the whole paper (a PDF file, the page's print): the chosen
// paper or A4, portrait unless landscape is chosen or fit to page finds the larger scale on
// the turned sheet. For fit to page and 1:N; the page as on screen is laid out elsewhere.
struct PaperSheets {
  PaperSize sheet; // as printed, turned when landscape
  bool landscape = false;
  MmRect printable;
  SheetLayout layout;
};
PaperSheets layoutOnPaper(const std::optional<UnitBox>& extent, const PrintOptions& options);

// "2/6, row 1 column 2" for the second sheet of two rows of three; index from 0, row by row.
std::string sheetPositionText(const SheetLayout& layout, std::int64_t index);

// The scale bar's length: 1 m, or 10 m when 1 m is under 10 mm on paper.
int scaleBarMetres(std::int64_t denominator);

} // namespace madorin
