#include "SheetPrint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QDate>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrinter>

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
constexpr double FrameWidthMm = 110;
constexpr double FrameHeightMm = 24; // below the crop marks of the band's top
constexpr int DecorationPen = 2;   // pixels, as the plan's own pens

QPageSize::PageSizeId qtPageSize(Paper paper) {
  switch (paper) {
  case Paper::A4: return QPageSize::A4;
  case Paper::A3: return QPageSize::A3;
  case Paper::A2: return QPageSize::A2;
  case Paper::A1: return QPageSize::A1;
  case Paper::Letter: return QPageSize::Letter;
  case Paper::Legal: return QPageSize::Legal;
  }
  return QPageSize::A4;
}

MmRect printableArea(QPrinter& printer, SheetArea area, QPageLayout::Orientation orientation) {
  printer.setFullPage(false);
  printer.setPageOrientation(orientation);
  if (area == SheetArea::WholeSheet)
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  else
    printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
  const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Millimeter);
  return {paint.left(), paint.top(), paint.width(), paint.height()};
}

std::string decodedTitles(const Drawing& drawing) {
  std::string titles;
  for (const std::string& title : drawing.Titles) {
    const std::string text = cp932ToUtf8(title);
    if (text.find_first_not_of(' ') == std::string::npos)
      continue;
    if (!titles.empty())
      titles += "  ";
    titles += text;
  }
  return titles;
}

// Paper millimetres to device pixels of the printable area.
struct DeviceMap {
  MmRect printable;
  double dotsPerMm;
  double x(double mm) const { return (mm - printable.left) * dotsPerMm; }
  double y(double mm) const { return (mm - printable.top) * dotsPerMm; }
  double length(double mm) const { return mm * dotsPerMm; }
  // Far off the sheet a floor's offset is held at the 32-bit range, as the screen's are.
  std::int32_t pixel(long double device) const {
    return static_cast<std::int32_t>(
        std::round(std::clamp<long double>(device, INT32_MIN, INT32_MAX)));
  }
};

void drawScaledPlan(QPainter& painter, const DeviceMap& map, const Drawing& drawing,
                    const SheetPlan& plan, std::int64_t row, std::int64_t column) {
  const SheetLayout& layout = plan.layout;
  const MmRect& content = layout.content;
  // Neighbouring sheets repeat only their overlap: what lies outside the content area is
  // another sheet's.
  painter.save();
  painter.setClipRect(QRectF(map.x(content.left), map.y(content.top), map.length(content.width),
                             map.length(content.height)));
  const double scale = layout.mmPerUnit * map.dotsPerMm;
  const auto offsetX = [&](const PrintedFloor& floor) {
    return map.pixel(map.x(layout.originX(column)) + floor.x * layout.mmPerUnit * map.dotsPerMm);
  };
  const auto offsetY = [&](const PrintedFloor& floor) {
    return map.pixel(map.y(layout.originY(row)) + floor.y * layout.mmPerUnit * map.dotsPerMm);
  };
  FloorPlaces places;
  for (int f = 0; f < FloorCount; ++f)
    places[f] = {offsetX(plan.floors.at(f)), offsetY(plan.floors.at(f)), 0, 0};
  {
    Canvas canvas(painter);
    canvas.brush.Color = clWhite;
    canvas.brush.style = BrushStyle::bsSolid;
    drawArrangedLists(canvas, drawing, plan.arrangement, places, scale);
    const PlanStyle& style = plan.arrangement.style;
    if (style.labels || (style.titles && !plan.options.titleBlock)) {
      // Decorations measured in the content area: the titles at its bottom-left, not in the
      // margin where the crop marks are.
      PlanArrangement decorations = plan.arrangement;
      decorations.style.titles = style.titles && !plan.options.titleBlock;
      decorations.style.legend = false;
      const std::int32_t left = map.pixel(map.x(content.left));
      const std::int32_t top = map.pixel(map.y(content.top));
      for (FloorPlace& place : places) {
        place.originX = map.pixel(static_cast<long double>(place.originX) - left);
        place.originY = map.pixel(static_cast<long double>(place.originY) - top);
      }
      painter.translate(left, top);
      drawPlanDecorations(canvas, drawing, decorations, places, scale,
                          map.pixel(map.length(content.width)),
                          map.pixel(map.length(content.height)), map.dotsPerMm * MmPerInch / 96);
    }
  }
  painter.restore();
}

void setTextFont(QPainter& painter, const DeviceMap& map) {
  QFont font = painter.font();
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(map.length(TextMm)))));
  painter.setFont(font);
}

// Short marks in the margin where the sheet is to be cut (the content area's edges) and where
// the neighbour's edge falls (the overlap), on each side that has a neighbour.
void drawCropMarks(QPainter& painter, const DeviceMap& map, const SheetLayout& layout,
                   std::int64_t row, std::int64_t column) {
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
  if (column > 0)
    vertical(c.left + SheetOverlapMm);
  if (column + 1 < layout.columns)
    vertical(c.right() - SheetOverlapMm);
  if (row > 0)
    horizontal(c.top + SheetOverlapMm);
  if (row + 1 < layout.rows)
    horizontal(c.bottom() - SheetOverlapMm);
}

void drawTitleBlock(QPainter& painter, const DeviceMap& map, const SheetPlan& plan,
                    std::int64_t index) {
  const MmRect& c = plan.layout.content;
  const double width = std::min(FrameWidthMm, c.width);
  const QRectF frame(map.x(c.right() - width), map.y(c.bottom() + TitleBandMm - FrameHeightMm),
                     map.length(width), map.length(FrameHeightMm));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(frame);
  const double row = frame.height() / 4;
  for (int i = 1; i < 4; ++i)
    painter.drawLine(QPointF(frame.left(), frame.top() + i * row),
                     QPointF(frame.right(), frame.top() + i * row));
  const QString unit =
      QStringLiteral("1 unit = 1 %1").arg(QString::fromUtf8(unitName(plan.options.unit)));
  const QString lines[4] = {
      QString::fromStdString(plan.titles),
      QString::fromStdString(plan.fileName),
      QStringLiteral("Scale %1    %2").arg(QString::fromStdString(scaleLabel(plan)), unit),
      QStringLiteral("%1    Sheet %2/%3")
          .arg(QString::fromStdString(plan.date))
          .arg(index + 1)
          .arg(plan.layout.sheets()),
  };
  const double pad = map.length(2);
  const double textWidth = frame.width() - 2 * pad;
  for (int i = 0; i < 4; ++i) {
    // A long title ends in "…" rather than running over the frame.
    const QString text = painter.fontMetrics().elidedText(lines[i], Qt::ElideRight,
                                                          static_cast<int>(textWidth));
    painter.drawText(QRectF(frame.left() + pad, frame.top() + i * row, textWidth, row),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  }

  // The scale bar, left of the frame in the same band.
  if (plan.options.scale.choice == ScaleChoice::AsScreen)
    return;
  const int metres = scaleBarMetres(plan.layout.denominator);
  const double length = metres * 1000.0 / static_cast<double>(plan.layout.denominator);
  const double y = c.bottom() + TitleBandMm - FrameHeightMm / 2;
  const double x = c.left;
  if (length > c.width - width - 5)
    return; // no room beside the frame
  painter.drawLine(QPointF(map.x(x), map.y(y)), QPointF(map.x(x + length), map.y(y)));
  for (double end : {x, x + length})
    painter.drawLine(QPointF(map.x(end), map.y(y - 1.5)), QPointF(map.x(end), map.y(y + 1.5)));
  painter.drawText(QPointF(map.x(x), map.y(y - 2.5)), QStringLiteral("0"));
  const QString label = QStringLiteral("%1 m").arg(metres);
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
  plan.date = QDate::currentDate().toString(Qt::ISODate).toStdString();
  if (options.paper)
    printer.setPageSize(QPageSize(qtPageSize(*options.paper)));

  QPageLayout::Orientation orientation = printer.pageLayout().orientation();
  if (options.orientation == SheetOrientation::Portrait)
    orientation = QPageLayout::Portrait;
  else if (options.orientation == SheetOrientation::Landscape)
    orientation = QPageLayout::Landscape;

  const std::optional<UnitBox> extent = placedExtent(plan.arrangement, plan.floors);
  const bool titleBlock = options.titleBlock;
  std::int64_t denominator = options.scale.denominator;
  if (options.scale.choice == ScaleChoice::Fit) {
    const auto fitOn = [&](QPageLayout::Orientation o) {
      const MmRect content = contentArea(printableArea(printer, area, o), titleBlock);
      return fitDenominator(extent, options.unit, content.width, content.height);
    };
    denominator = fitOn(orientation);
    if (options.orientation == SheetOrientation::Automatic) {
      // The larger scale wins; portrait when both give the same.
      const std::int64_t portrait = fitOn(QPageLayout::Portrait);
      const std::int64_t landscape = fitOn(QPageLayout::Landscape);
      orientation = landscape < portrait ? QPageLayout::Landscape : QPageLayout::Portrait;
      denominator = std::min(portrait, landscape);
    }
  }
  plan.printable = printableArea(printer, area, orientation);
  const MmRect content = contentArea(plan.printable, titleBlock);
  if (options.scale.choice == ScaleChoice::AsScreen) {
    plan.layout.content = content; // one sheet, the plan where the screen page puts it
    return plan;
  }
  plan.layout = layoutSheets(extent, options.unit, denominator, content);
  return plan;
}

std::string tooManySheetsText(const SheetPlan& plan) {
  return "the plan needs " + std::to_string(plan.layout.sheets()) + " sheets at " +
         scaleLabel(plan) + "; at most " + std::to_string(MaxSheets) + " are printed";
}

std::string scaleLabel(const SheetPlan& plan) {
  if (plan.options.scale.choice == ScaleChoice::AsScreen)
    return "as on screen";
  return "1:" + std::to_string(plan.layout.denominator);
}

void paintSheet(QPainter& painter, const QPrinter& printer, const Drawing& drawing,
                const SheetPlan& plan, std::int64_t index) {
  const DeviceMap map{plan.printable, printer.resolution() / MmPerInch};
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
  painter.setPen(QPen(Qt::black, DecorationPen, Qt::SolidLine, Qt::FlatCap));
  painter.setBrush(Qt::NoBrush);
  setTextFont(painter, map);
  if (plan.layout.sheets() > 1) {
    const MmRect& c = plan.layout.content;
    painter.drawText(QPointF(map.x(c.left + SheetOverlapMm + CropMarkMm), map.y(c.top - SheetMarginMm / 2 + TextMm / 2)),
                     QString::fromStdString(sheetPositionText(plan.layout, index)));
    drawCropMarks(painter, map, plan.layout, row, column);
  }
  if (plan.options.titleBlock)
    drawTitleBlock(painter, map, plan, index);
  painter.restore();
}

void printSheets(Printer& printer, const Drawing& drawing, const SheetPlan& plan) {
  if (plan.tooManySheets())
    throw MadorinError(tooManySheetsText(plan));
  printer.beginDoc();
  for (std::int64_t i = 0; i < plan.layout.sheets(); ++i) {
    if (i > 0)
      printer.newPage();
    paintSheet(printer.painter(), printer.qtPrinter(), drawing, plan, i);
  }
  printer.endDoc();
}

void paintPreviewSheets(QPrinter& page, const Drawing& drawing, const SheetPlan& plan) {
  if (plan.tooManySheets())
    return;
  QPainter painter(&page);
  for (std::int64_t i = 0; i < plan.layout.sheets(); ++i) {
    if (i > 0)
      page.newPage();
    paintSheet(painter, page, drawing, plan, i);
  }
}

} // namespace madorin
