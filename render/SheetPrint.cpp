/*
 * Lays a drawing out on paper and paints the result one sheet at a time, for a print job or for
 * the preview. planSheets sets the paper, orientation and margins on the QPrinter and stores what
 * it measured in a SheetPlan; paintSheet then reads that plan and changes nothing in it. Planning
 * therefore has to come first, and on a printer whose page setup still matches when the sheets are
 * painted. Layout is kept in paper millimetres from the paper's corner, and DeviceMap turns it
 * into device pixels of the printable area. A sheet gets the plan first, through drawScaledPlan or
 * drawPrintedPlan, and then its position text, crop marks and title block.
 */
#include "SheetPrint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include <QDate>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>

#include "Canvas.h"
#include "Cp932.h"
#include "Errors.h"
#include "PlanDecorations.h"
#include "PlanDraw.h"
#include "PlanExtent.h"
#include "PlanPrint.h"
#include "Printer.h"

namespace madorin {

namespace {

constexpr double MmPerInch = 25.4;
constexpr double TextMm = 3;       // height of the sheet's texts
constexpr double CropMarkMm = 5;   // length of a crop mark, in the margin
constexpr double FrameWidthMm = 130;
constexpr double FrameHeightMm = 24; // below the crop marks of the band's top
constexpr double InfoWidthMm = 50;   // the frame's right column: file, scale, unit, date, sheet
constexpr double FramePadMm = 1.5;
// At 600 dpi this is 1.18 pixels, rounded to 1, the smallest pixel size a font can be given.
constexpr double SmallestTextMm = 0.05; // shrinking stops here; text this small is still whole

QPageSize::PageSizeId qtPageSize(Paper paper) {
  switch (paper) {
  case Paper::A4: return QPageSize::A4;
  case Paper::A3: return QPageSize::A3;
  case Paper::A2: return QPageSize::A2;
  case Paper::A1: return QPageSize::A1;
  case Paper::Letter: return QPageSize::Letter;
  case Paper::Legal: return QPageSize::Legal;
  case Paper::B4: return QPageSize::JisB4;
  case Paper::B5: return QPageSize::JisB5;
  }
  // A value that none of the cases lists falls back to A4.
  return QPageSize::A4;
}

// Measures by changing the printer: orientation and margins stay as set here after the return.
// Whoever tries several orientations must call it once more with the chosen one. The rectangle is
// in millimetres from the paper's corner.
MmRect printableArea(QPrinter& printer, SheetArea area, QPageLayout::Orientation orientation) {
  // With full page on, paintRect would give the whole sheet whatever the margins are.
  printer.setFullPage(false);
  printer.setPageOrientation(orientation);
  // The margins come after the orientation, so that the minimum margins read here belong to the
  // page as it is now turned.
  if (area == SheetArea::WholeSheet)
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  else
    printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
  const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Millimeter);
  return {paint.left(), paint.top(), paint.width(), paint.height()};
}

std::vector<std::string> decodedTitles(const Drawing& drawing) {
  std::vector<std::string> titles;
  for (const std::string& title : drawing.Titles) {
    std::string text = cp932ToUtf8(title);
    // True for an empty title as well as for one of spaces only, as both give npos. A title that
    // is kept keeps its spaces.
    if (text.find_first_not_of(' ') != std::string::npos)
      titles.push_back(std::move(text));
  }
  return titles;
}

// Paper millimetres to device pixels of the printable area.
struct DeviceMap {
  // Its left and top are subtracted because the painter's origin is the corner of the printable
  // area, not of the paper. With left at 5 mm and 300 dpi (11.81 dots per mm), x(30) is 25 *
  // 11.81, about 295 pixels. A length has no origin, so length() only scales.
  MmRect printable;
  double dotsPerMm;
  double x(double mm) const { return (mm - printable.left) * dotsPerMm; }
  double y(double mm) const { return (mm - printable.top) * dotsPerMm; }
  double length(double mm) const { return mm * dotsPerMm; }
  // Far off the sheet a floor's offset is held at the 32-bit range, as the screen's are.
  std::int32_t pixel(long double device) const {
    // The clamp has to come before the cast: converting a floating value outside the 32-bit range
    // to an integer is undefined.
    return static_cast<std::int32_t>(
        std::round(std::clamp<long double>(device, INT32_MIN, INT32_MAX)));
  }
};

// A device coordinate held far inside what a PDF and the raster engine take: a floor placed
// kilometres off the sheet is still clipped away, not wrapped round.
double held(long double device) {
  // At 600 dpi (23.62 dots per mm) this is a little over 4 km of paper, far beyond any sheet, so
  // holding a coordinate here moves nothing that could be seen.
  constexpr long double far = 1e8L;
  return static_cast<double>(std::clamp(device, -far, far));
}

// The lists the arrangement shows, at exact device coordinates (a vector sheet need not cut
// them to whole pixels) with pens in millimetres. Black unless the style colours by floor;
// then the screen's colours. Rectangles are filled white over what lies under them, as on
// screen.
void drawSheetLists(QPainter& painter, const DeviceMap& map, const Drawing& drawing,
                    const SheetPlan& plan, const std::array<QPointF, FloorCount>& origins,
                    double scale) {
  const PlanStyle& style = plan.arrangement.style;
  const SheetPens pens = sheetPens(plan.options.pen);
  // Widths are given in millimetres and scaled to pixels, so a line is equally thick on paper at
  // any resolution. The square cap runs half the pen width past each end, which closes the corner
  // where two separately drawn walls meet.
  const auto pen = [&](ColorCode colour, double mm) {
    return QPen(style.floorColours ? colorToQColor(colour) : QColor(Qt::black),
                map.length(mm), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  };
  // Takes plan units of one floor to device pixels. The sum is held again although the origin
  // already is, because the scaled coordinate added to it can be large too.
  const auto at = [&](int floor, double x, double y) {
    return QPointF(held(origins[floor].x() + static_cast<long double>(x) * scale),
                   held(origins[floor].y() + static_cast<long double>(y) * scale));
  };
  painter.setBrush(Qt::white);
  forEachShownList(
      drawing, style,
      [&](const std::vector<Line>& list, int floor, ColorCode colour) {
        // The list is recognised by its address, not its contents. This works as long as
        // forEachShownList passes the drawing's own vector by reference; a copy would be drawn
        // with the wider floor pen.
        const bool subLines = &list == &drawing.SubLines1F;
        painter.setPen(pen(colour, subLines ? pens.fineLine : pens.floorLine));
        for (const Line& line : list)
          painter.drawLine(at(floor, line.X1, line.Y1), at(floor, line.X2, line.Y2));
      },
      [&](const std::vector<ColorRect>& list, int floor) {
        for (const ColorRect& rect : list) {
          // The pen is set inside the loop because each rectangle carries its own colour.
          painter.setPen(pen(rect.Color, pens.fineLine));
          // The two corners may be stored in either order; normalized() swaps them where the width
          // or height would be negative.
          painter.drawRect(QRectF(at(floor, rect.X1, rect.Y1), at(floor, rect.X2, rect.Y2)).normalized());
        }
      });
  // What follows must stay after the lists: it is painted over lines already there, and the white
  // filling of a rectangle would otherwise cover it.
  if (!comparesFloors(style))
    return;
  // Floor 2 where it stands on floor 1, over it with the wider pen.
  painter.setPen(pen(lineColour(style, 1), pens.onFloor1));
  for (const LinePart& part : plan.arrangement.floor2OnFloor1) {
    // Parts refer to their line by index, so one that points past the end of the drawing's list is
    // skipped rather than read.
    if (part.line >= drawing.Lines2F.size())
      continue;
    const Line& line = drawing.Lines2F[part.line];
    const double dx = double(line.X2) - line.X1, dy = double(line.Y2) - line.Y1;
    const double length = std::hypot(dx, dy);
    // A line without length has no direction, and along() would divide by zero.
    if (length == 0)
      continue;
    // Turns a distance along the line, in plan units, into a device point. On a line from (0, 0)
    // to (300, 400) the length is 500, so t = 250 gives (150, 200).
    const auto along = [&](double t) {
      return at(1, line.X1 + dx * (t / length), line.Y1 + dy * (t / length));
    };
    painter.drawLine(along(part.from), along(part.to));
  }
}

// Draws the whole plan for every sheet, moved by the origin of that row and column, and leaves it
// to the clip to keep this sheet's part.
void drawScaledPlan(QPainter& painter, const DeviceMap& map, const Drawing& drawing,
                    const SheetPlan& plan, std::int64_t row, std::int64_t column) {
  const SheetLayout& layout = plan.layout;
  const MmRect& content = layout.content;
  // Neighbouring sheets repeat only their overlap: what lies outside the content area is
  // another sheet's.
  // One sheet has no neighbour: there the clip leaves room for the pens of walls on the
  // content area's edge, which fit to page puts there.
  const double pens = layout.sheets() == 1 ? sheetPens(plan.options.pen).onFloor1 : 0;
  // Paired with the restore at the end: the clip and the translation set below must not reach the
  // crop marks, the title block or the next sheet, which use the same painter.
  painter.save();
  painter.setClipRect(QRectF(map.x(content.left - pens), map.y(content.top - pens),
                             map.length(content.width + 2 * pens),
                             map.length(content.height + 2 * pens)));
  // Device pixels per plan unit. With mmPerUnit at 0.01 and 600 dpi it is 0.236, so a wall of 4000
  // units becomes 945 pixels, which is 40 mm on paper.
  const double scale = layout.mmPerUnit * map.dotsPerMm;
  std::array<QPointF, FloorCount> origins;
  FloorPlaces places;
  for (int f = 0; f < FloorCount; ++f) {
    const PrintedFloor& floor = plan.floors.at(f);
    const long double x = map.x(layout.originX(column)) + floor.x * scale;
    const long double y = map.y(layout.originY(row)) + floor.y * scale;
    // The origin is kept twice: exact for the lines, and as whole pixels for the decorations,
    // whose places are integers.
    origins[f] = QPointF(held(x), held(y));
    places[f] = {map.pixel(x), map.pixel(y), 0, 0};
  }
  painter.setRenderHint(QPainter::Antialiasing, false);
  drawSheetLists(painter, map, drawing, plan, origins, scale);
  const PlanStyle& style = plan.arrangement.style;
  // Titles go on the plan only when there is no title block, so they are not printed twice. With
  // neither labels nor titles to draw, the canvas is not needed at all.
  if (style.labels || (style.titles && !plan.options.titleBlock)) {
    Canvas canvas(painter);
    canvas.brush.Color = clWhite;
    canvas.brush.style = BrushStyle::bsSolid;
    // Decorations measured in the content area: the titles at its bottom-left, not in the
    // margin where the crop marks are.
    PlanArrangement decorations = plan.arrangement;
    decorations.style.titles = style.titles && !plan.options.titleBlock;
    decorations.style.legend = false;
    // The same whole pixels are subtracted from the places and given to translate(), so they
    // cancel out: an origin at 1000 with left at 118 becomes 882 and is drawn at 1000 again.
    const std::int32_t left = map.pixel(map.x(content.left));
    const std::int32_t top = map.pixel(map.y(content.top));
    for (FloorPlace& place : places) {
      // Subtracted as long double, since a place held at the end of the 32-bit range could
      // overflow in integer arithmetic.
      place.originX = map.pixel(static_cast<long double>(place.originX) - left);
      place.originY = map.pixel(static_cast<long double>(place.originY) - top);
    }
    painter.translate(left, top);
    // The width and height are those of the content area, matching the translated origin. The last
    // argument is the resolution relative to 96 dpi: dotsPerMm * 25.4 gives back 600, and 600 / 96
    // is 6.25.
    drawPlanDecorations(canvas, drawing, decorations, places, scale,
                        map.pixel(map.length(content.width)),
                        map.pixel(map.length(content.height)), map.dotsPerMm * MmPerInch / 96);
  }
  painter.restore();
}

void setTextFont(QPainter& painter, const DeviceMap& map) {
  QFont font = painter.font();
  // At 600 dpi 3 mm is 70.9, so 71 pixels. The lower bound of 1 is needed because Qt does not
  // accept a pixel size of zero.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(map.length(TextMm)))));
  painter.setFont(font);
}

// Short marks in the margin where the sheet is to be cut (the content area's edges) and where
// the neighbour's edge falls (the overlap), on each side that has a neighbour.
void drawCropMarks(QPainter& painter, const DeviceMap& map, const SheetLayout& layout,
                   std::int64_t row, std::int64_t column) {
  // Marks are centred on the middle of the margin and reach half of CropMarkMm to either side,
  // outside the content area. One call of vertical() or horizontal() draws a pair, at opposite
  // ends of the same cutting line.
  const MmRect& c = layout.content;
  const auto vertical = [&](double x) {
    painter.drawLine(QPointF(map.x(x), map.y(c.top - SheetMarginMm / 2 - CropMarkMm / 2)),
                     QPointF(map.x(x), map.y(c.top - SheetMarginMm / 2 + CropMarkMm / 2)));
    painter.drawLine(QPointF(map.x(x), map.y(c.bottom() + SheetMarginMm / 2 - CropMarkMm / 2)),
                     QPointF(map.x(x), map.y(c.bottom() + SheetMarginMm / 2 + CropMarkMm / 2)));
  };
  const auto horizontal = [&](double y) {
    painter.drawLine(QPointF(map.x(c.left - SheetMarginMm / 2 - CropMarkMm / 2), map.y(y)),
                     QPointF(map.x(c.left - SheetMarginMm / 2 + CropMarkMm / 2), map.y(y)));
    painter.drawLine(QPointF(map.x(c.right() + SheetMarginMm / 2 - CropMarkMm / 2), map.y(y)),
                     QPointF(map.x(c.right() + SheetMarginMm / 2 + CropMarkMm / 2), map.y(y)));
  };
  vertical(c.left);
  vertical(c.right());
  horizontal(c.top);
  horizontal(c.bottom());
  // Overlap marks depend on the neighbours: of three columns the first gets one at its right, the
  // middle one at both sides and the last at its left. Rows work the same way.
  if (column > 0)
    vertical(c.left + SheetOverlapMm);
  if (column + 1 < layout.columns)
    vertical(c.right() - SheetOverlapMm);
  if (row > 0)
    horizontal(c.top + SheetOverlapMm);
  if (row + 1 < layout.rows)
    horizontal(c.bottom() - SheetOverlapMm);
}

// Paragraphs laid out in Width device pixels at a font of PixelSize, each line below the last;
// wrapped at word boundaries, or anywhere in a word wider than the width.
struct TextBlock {
  // Held by pointer because a QTextLayout can be neither copied nor moved.
  std::vector<std::unique_ptr<QTextLayout>> paragraphs;
  double height = 0;
};

// Breaks the text into lines without drawing it, so the caller can compare the height with its
// cell and try again. The device is passed on so that the font is measured at the printer's
// resolution and not the screen's.
TextBlock layOutText(const QStringList& paragraphs, const QFont& face, int pixelSize,
                     double width, QPaintDevice* device) {
  QFont font = face;
  font.setPixelSize(pixelSize);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  TextBlock block;
  for (const QString& text : paragraphs) {
    auto layout = std::make_unique<QTextLayout>(text, font, device);
    layout->setTextOption(option);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
      // The width must be set before the height is read: it decides how much text the line takes.
      // The running height goes on from one paragraph to the next, so the lines already hold their
      // place within the whole block.
      line.setLineWidth(width);
      line.setPosition(QPointF(0, block.height));
      block.height += line.height();
    }
    layout->endLayout();
    block.paragraphs.push_back(std::move(layout));
  }
  return block;
}

// Every paragraph whole inside Cell: at the largest type up to TextMm that fits, smaller
// step by step where it must. Nothing is elided.
void drawWholeText(QPainter& painter, const DeviceMap& map, const QRectF& cell,
                   const QStringList& paragraphs) {
  if (paragraphs.isEmpty() || cell.width() <= 0 || cell.height() <= 0)
    return;
  const int largest = std::max(1, static_cast<int>(std::lround(map.length(TextMm))));
  const int smallest = std::max(1, static_cast<int>(std::lround(map.length(SmallestTextMm))));
  int size = largest;
  TextBlock block = layOutText(paragraphs, painter.font(), size, cell.width(), painter.device());
  // A step takes off about a tenth and at least one pixel, 71, 63, 56, 50 and so on, so the loop
  // ends at the smallest size at the latest. The text is laid out anew each time because smaller
  // type also wraps differently.
  while (block.height > cell.height() && size > smallest) {
    size = std::max(smallest, std::min(size - 1, static_cast<int>(size * 0.9)));
    block = layOutText(paragraphs, painter.font(), size, cell.width(), painter.device());
  }
  // One short line sits in the middle of its cell, as the frame's rows always did.
  const double top = cell.top() + std::max(0.0, (cell.height() - block.height) / 2);
  // All paragraphs are drawn from the same point, since their lines carry their own vertical
  // positions.
  for (const auto& paragraph : block.paragraphs)
    paragraph->draw(&painter, QPointF(cell.left(), top));
}

// The frame is set against the right edge of the content area and ends at the bottom of the title
// band below it. It relies on the pen and font that paintSheet has set.
void drawTitleBlock(QPainter& painter, const DeviceMap& map, const SheetPlan& plan,
                    std::int64_t index) {
  const MmRect& c = plan.layout.content;
  const double width = std::min(FrameWidthMm, c.width);
  // On narrow paper the frame shrinks with the content. At 130 mm or more the right column is 50
  // mm, as 40 percent would be 52; with 100 mm of content the frame is 100 and the column 40.
  const double infoWidth = std::min(InfoWidthMm, width * 0.4);
  const double frameTop = c.bottom() + TitleBandMm - FrameHeightMm;
  const double infoLeft = c.right() - infoWidth;
  const QRectF frame(map.x(c.right() - width), map.y(frameTop), map.length(width),
                     map.length(FrameHeightMm));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(frame);
  painter.drawLine(QPointF(map.x(infoLeft), frame.top()), QPointF(map.x(infoLeft), frame.bottom()));
  const double row = FrameHeightMm / 4;
  for (int i = 1; i < 4; ++i)
    painter.drawLine(QPointF(map.x(infoLeft), map.y(frameTop + i * row)),
                     QPointF(frame.right(), map.y(frameTop + i * row)));

  // Insets a box by the padding at left and right and by half of it above and below. An
  // information row of 50 by 6 mm leaves 47 by 4.5 mm for its text.
  const auto cell = [&](double left, double top, double cellWidth, double height) {
    return QRectF(map.x(left + FramePadMm), map.y(top + FramePadMm / 2),
                  map.length(cellWidth - 2 * FramePadMm), map.length(height - FramePadMm));
  };
  QStringList titles;
  for (const std::string& title : plan.titles)
    titles << QString::fromStdString(title);
  drawWholeText(painter, map, cell(c.right() - width, frameTop, width - infoWidth, FrameHeightMm),
                titles);
  // The order here is the order of the rows from top to bottom. The sheet index counts from 0, so
  // 1 is added for the reader.
  const QString info[4] = {
      QString::fromStdString(plan.fileName),
      QStringLiteral("Scale %1").arg(QString::fromStdString(scaleLabel(plan))),
      QStringLiteral("1 unit = 1 %1").arg(QString::fromUtf8(unitName(plan.options.unit))),
      QStringLiteral("%1    Sheet %2/%3")
          .arg(QString::fromStdString(plan.date))
          .arg(index + 1)
          .arg(plan.layout.sheets()),
  };
  for (int i = 0; i < 4; ++i)
    drawWholeText(painter, map, cell(infoLeft, frameTop + i * row, infoWidth, row), {info[i]});

  // The scale bar, left of the frame in the same band.
  if (plan.options.scale.choice == ScaleChoice::AsScreen)
    return;
  const int metres = scaleBarMetres(plan.layout.denominator);
  // Length on paper in millimetres: 5 m at 1:100 is 5 * 1000 / 100, so 50 mm.
  const double length = metres * 1000.0 / static_cast<double>(plan.layout.denominator);
  const double y = c.bottom() + TitleBandMm - FrameHeightMm / 2;
  const double x = c.left;
  // The bar needs 5 mm of clearance from the frame. With 190 mm of content and a frame of 130 mm
  // there are 55 mm, enough for a bar of 50.
  if (length > c.width - width - 5)
    return; // no room beside the frame
  painter.drawLine(QPointF(map.x(x), map.y(y)), QPointF(map.x(x + length), map.y(y)));
  for (double end : {x, x + length})
    painter.drawLine(QPointF(map.x(end), map.y(y - 1.5)), QPointF(map.x(end), map.y(y + 1.5)));
  painter.drawText(QPointF(map.x(x), map.y(y - 2.5)), QStringLiteral("0"));
  const QString label = QStringLiteral("%1 m").arg(metres);
  // Half the label's width is taken off so that it is centred over the right end of the bar.
  painter.drawText(QPointF(map.x(x + length) - painter.fontMetrics().horizontalAdvance(label) / 2.0,
                           map.y(y - 2.5)),
                   label);
}

} // namespace

SheetPlan planSheets(QPrinter& printer, SheetArea area, const Drawing& drawing,
                     const ViewState& view, const PrintOptions& options,
                     const std::string& fileName) {
  return planSheets(printer, area, drawing, view, options, fileName,
                    arrangePlan(drawing, PlanStyle{}));
}

// Works in a fixed order: paper, then orientation, then printable area, then scale and tiling,
// since each step is measured from the ones before. The printer is left set up for painting the
// plan.
SheetPlan planSheets(QPrinter& printer, SheetArea area, const Drawing& drawing,
                     const ViewState& view, const PrintOptions& options,
                     const std::string& fileName, const PlanArrangement& arrangement) {
  SheetPlan plan;
  plan.options = options;
  plan.arrangement = arrangement;
  plan.arrangement.style.legend = false;
  plan.floors = arrangedFloorPlacement(plan.arrangement, view);
  plan.screen = printPlacement(view);
  plan.fileName = fileName;
  plan.titles = decodedTitles(drawing);
  // Taken once for the whole plan, so all its sheets bear the same day even if printing runs past
  // midnight.
  plan.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
  // Without a paper in the options the printer keeps the size it has.
  if (options.paper)
    printer.setPageSize(pageSizeOf(*options.paper));

  // The printer's own orientation holds for an automatic choice too, unless the scale is fit to
  // page; only then are both orientations compared.
  QPageLayout::Orientation orientation = printer.pageLayout().orientation();
  if (options.orientation == SheetOrientation::Portrait)
    orientation = QPageLayout::Portrait;
  else if (options.orientation == SheetOrientation::Landscape)
    orientation = QPageLayout::Landscape;

  const std::optional<UnitBox> extent = placedExtent(plan.arrangement, plan.floors);
  const bool titleBlock = options.titleBlock;
  std::int64_t denominator = options.scale.denominator;
  if (options.scale.choice == ScaleChoice::Fit) {
    // Calling this is not free of effects: printableArea turns the printer's page to the
    // orientation being tried.
    const auto fitOn = [&](QPageLayout::Orientation o) {
      const MmRect content = contentArea(printableArea(printer, area, o), titleBlock);
      return fitDenominator(extent, options.unit, content.width, content.height);
    };
    denominator = fitOn(orientation);
    if (options.orientation == SheetOrientation::Automatic) {
      // The larger scale wins; portrait when both give the same.
      const std::int64_t portrait = fitOn(QPageLayout::Portrait);
      const std::int64_t landscape = fitOn(QPageLayout::Landscape);
      // A smaller denominator is a larger scale: portrait at 1:100 against landscape at 1:50 gives
      // landscape and 50.
      orientation = landscape < portrait ? QPageLayout::Landscape : QPageLayout::Portrait;
      denominator = std::min(portrait, landscape);
    }
  }
  // Needed even after fitting, because the last orientation tried, landscape, may not be the one
  // chosen. This puts the chosen one back on the printer.
  plan.printable = printableArea(printer, area, orientation);
  const MmRect content = contentArea(plan.printable, titleBlock);
  if (options.scale.choice == ScaleChoice::AsScreen) {
    plan.layout.content = content; // one sheet, the plan where the screen page puts it
    return plan;
  }
  plan.layout = layoutSheets(extent, options.unit, denominator, content);
  return plan;
}

QPageSize pageSizeOf(Paper paper) { return QPageSize(qtPageSize(paper)); }

std::string tooManySheetsText(const SheetPlan& plan) {
  return "the plan needs " + std::to_string(plan.layout.sheets()) + " sheets at " +
         scaleLabel(plan) + "; at most " + std::to_string(MaxSheets) + " are printed";
}

std::string scaleLabel(const SheetPlan& plan) {
  if (plan.options.scale.choice == ScaleChoice::AsScreen)
    return "as on screen";
  return "1:" + std::to_string(plan.layout.denominator);
}

// Expects a painter whose origin is the corner of the printable area, and an index below the
// number of sheets. The plan comes first, so that the frame and marks lie over it.
void paintSheet(QPainter& painter, const QPrinter& printer, const Drawing& drawing,
                const SheetPlan& plan, std::int64_t index) {
  const DeviceMap map{plan.printable, printer.resolution() / MmPerInch};
  // Sheets are numbered row by row: with three columns, index 4 is row 1, column 1, both counted
  // from 0.
  const std::int64_t row = index / plan.layout.columns;
  const std::int64_t column = index % plan.layout.columns;
  if (plan.options.scale.choice == ScaleChoice::AsScreen) {
    Canvas canvas(painter);
    canvas.brush.Color = clWhite;
    canvas.brush.style = BrushStyle::bsSolid;
    drawPrintedPlan(canvas, drawing, plan.screen, plan.arrangement,
                    map.pixel(map.length(plan.printable.width)),
                    map.pixel(map.length(plan.printable.height)), printer.resolution() / 96.0);
  } else {
    drawScaledPlan(painter, map, drawing, plan, row, column);
  }

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Flat caps end a line exactly at its measured point, so crop marks and scale bar keep their
  // true length.
  painter.setPen(QPen(Qt::black, map.length(sheetPens(plan.options.pen).fineLine), Qt::SolidLine,
                      Qt::FlatCap));
  painter.setBrush(Qt::NoBrush);
  setTextFont(painter, map);
  if (plan.layout.sheets() > 1) {
    const MmRect& c = plan.layout.content;
    // Stands right of the overlap mark, clear of it by the length of a crop mark. The baseline is
    // half the text height below the middle of the margin, which centres the text there.
    painter.drawText(QPointF(map.x(c.left + SheetOverlapMm + CropMarkMm), map.y(c.top - SheetMarginMm / 2 + TextMm / 2)),
                     QString::fromStdString(sheetPositionText(plan.layout, index)));
    drawCropMarks(painter, map, plan.layout, row, column);
  }
  if (plan.options.titleBlock)
    drawTitleBlock(painter, map, plan, index);
  painter.restore();
}

void printSheets(Printer& printer, const Drawing& drawing, const SheetPlan& plan) {
  // Checked before beginDoc, so a refused plan leaves no job behind that would have to be aborted.
  if (plan.tooManySheets())
    throw MadorinError(tooManySheetsText(plan));
  printer.beginDoc();
  for (std::int64_t i = 0; i < plan.layout.sheets(); ++i) {
    // beginDoc has already opened the first page; a newPage before sheet 0 would put out a blank
    // one.
    if (i > 0)
      printer.newPage();
    paintSheet(printer.painter(), printer.qtPrinter(), drawing, plan, i);
  }
  printer.endDoc();
}

void paintPreviewSheets(QPrinter& page, const Drawing& drawing, const SheetPlan& plan) {
  // Where printSheets throws, the preview just paints nothing.
  if (plan.tooManySheets())
    return;
  // One painter serves all pages, and its destruction at the end of the function finishes the
  // document.
  QPainter painter(&page);
  for (std::int64_t i = 0; i < plan.layout.sheets(); ++i) {
    if (i > 0)
      page.newPage();
    paintSheet(painter, page, drawing, plan, i);
  }
}

} // namespace madorin
