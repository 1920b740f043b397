/*
 * Writes the floor labels, the titles and the legend over a plan already drawn on the canvas, each
 * only if the style asks for it. Sizes in pixels grow with one text scale, and one font serves all
 * three parts, so text is measured with the font it is drawn in. The titles and the legend measure
 * their text first, paint a white panel to fit, then write on it; labels go straight onto the
 * plan. The parts share the canvas's pen and leave it changed, so each sets the colour it needs
 * before it writes.
 */
#include "PlanDecorations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "Cp932.h"
#include "FloorCompare.h"
#include "PlanDraw.h"

namespace madorin {

QFont planTextFont(double textScale) {
  QFont font;
  font.setFamilies({QString::fromUtf8("ＭＳ Ｐゴシック"), "MS PGothic", "IPAPGothic", "IPAGothic",
                    "Noto Sans CJK JP", "VL PGothic", "TakaoPGothic"});
  // At 300 dots per inch the scale is 3.125, and 12 * 3.125 = 37.5 rounds to 38. The floor of 1
  // matters because Qt refuses a pixel size of zero or less.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(12 * textScale))));
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

namespace {

// Never less than 1, so outlines and gaps survive a small scale: 4 pixels at 3.125 give 13, and 1
// pixel at 0.1 still gives 1.
int scaled(double pixels, double textScale) {
  return std::max(1, static_cast<int>(std::lround(pixels * textScale)));
}

// White ground with a black outline, TextScale pixels wide.
void panel(Canvas& canvas, int left, int top, int right, int bottom, double textScale) {
  // Brush and pen are set in full because the plan drawn before leaves its own colours and width
  // behind. The legend's swatches later rely on the solid style and copy mode set here.
  canvas.brush.Color = clWhite;
  canvas.brush.style = BrushStyle::bsSolid;
  canvas.pen.Color = clBlack;
  canvas.pen.width = scaled(1, textScale);
  canvas.pen.style = PenStyle::psSolid;
  canvas.pen.mode = PenMode::pmCopy;
  canvas.rectangle(left, top, right, bottom);
}

void labels(Canvas& canvas, const madorin::PlanArrangement& a, const madorin::FloorPlaces& places,
            double scale, const QFont& font, double textScale) {
  if (a.style.layout == madorin::FloorLayout::Overlaid)
    return;
  for (int f = 0; f < madorin::FloorCount; ++f) {
    // A floor for which there is no box gets no label; the others keep their own numbers, since
    // the text comes from the floor's index and not from a running count.
    const auto box = madorin::deviceBox(a, places[f], f, scale);
    if (!box)
      continue;
    const QString text = QString::number(f + 1) + "F";
    // Just inside the floor's corner: clear of its outer walls, and of the floor before
    // however small the gap between them.
    const int inset = scaled(4, textScale);
    canvas.pen.Color = a.style.floorColours ? madorin::lineColour(a.style, f) : clBlack;
    // Held within 32 bits: a floor at the end of the range has its label off the picture.
    const auto within = [](std::int32_t at, int by) {
      // The sum is made in 64 bits, as a 32-bit one could overflow: a left edge of 2147483646 plus
      // 4 is held at 2147483647.
      return static_cast<std::int32_t>(std::clamp<std::int64_t>(
          std::int64_t{at} + by, std::numeric_limits<std::int32_t>::min(),
          std::numeric_limits<std::int32_t>::max()));
    };
    canvas.textOut(within(box->left, inset), within(box->top, inset), text, font);
  }
}

void titles(Canvas& canvas, const Drawing& drawing, int height, const QFont& font,
            double textScale) {
  // Empty titles are left out, so the block closes up around the rest; with none left, no panel is
  // drawn.
  QStringList lines;
  for (const std::string& title : drawing.Titles)
    if (!title.empty())
      lines << QString::fromStdString(cp932ToUtf8(title));
  if (lines.isEmpty())
    return;
  const int pad = scaled(4, textScale);
  int wide = 0, line = 0;
  for (const QString& text : lines) {
    const QSize size = canvas.textExtent(text, font);
    wide = std::max(wide, size.width());
    line = std::max(line, size.height());
  }
  // Worked up from the bottom edge. With height 600, pad 4 and two lines of 12, top is 600 - 4 -
  // 24 - 8 = 564; the panel ends at 596 and the text runs from 568 to 592, a pad clear on both
  // sides.
  const int top = height - pad - static_cast<int>(lines.size()) * line - 2 * pad;
  panel(canvas, pad, top, pad + wide + 2 * pad, height - pad, textScale);
  canvas.pen.Color = clBlack;
  for (int i = 0; i < lines.size(); ++i)
    canvas.textOut(2 * pad, top + pad + i * line, lines[i], font);
}

void legend(Canvas& canvas, const Drawing& drawing, const madorin::PlanArrangement& arrangement,
            int width, const QFont& font, double textScale) {
  const madorin::PlanStyle& style = arrangement.style;
  struct Row {
    QString name;
    ColorCode colour;
    std::size_t count;
  };
  // Rectangles count towards a floor's row only while they are shown. The counts are of the
  // drawing's whole lists, not of what falls inside the picture.
  const std::size_t rects1 = style.rectangles ? drawing.Rects1F.size() : 0;
  const std::size_t rects2 = style.rectangles ? drawing.Rects2F.size() : 0;
  const std::size_t rects3 = style.rectangles ? drawing.Rects3F.size() : 0;
  std::vector<Row> rows;
  if (style.floor1)
    rows.push_back({"1F", madorin::lineColour(style, 0), drawing.Lines1F.size() + rects1});
  if (style.subLines)
    rows.push_back({"1F sub", madorin::lineColour(style, 3), drawing.SubLines1F.size()});
  if (style.floor2)
    rows.push_back({"2F", madorin::lineColour(style, 1), drawing.Lines2F.size() + rects2});
  if (style.floor3)
    rows.push_back({"3F", madorin::lineColour(style, 2), drawing.Lines3F.size() + rects3});
  // Floors compared: one more line, text only, under the floors' rows.
  std::optional<QString> compared;
  if (arrangement.floor2OnFloor1Length)
    compared = QString::fromStdString(madorin::onLinesLegend(*arrangement.floor2OnFloor1Length));
  // The comparison line alone does not bring up a legend: at least one floor or the sub-lines must
  // be shown.
  if (rows.empty())
    return;
  const int pad = scaled(4, textScale);
  const int swatch = scaled(16, textScale);
  int wide = 0, line = 0;
  std::vector<QString> texts;
  for (const Row& r : rows) {
    texts.push_back(r.name + "  " + QString::number(r.count));
    const QSize size = canvas.textExtent(texts.back(), font);
    wide = std::max(wide, size.width());
    line = std::max(line, size.height());
  }
  // The comparison text has no swatch and starts at the panel's left pad, so it competes with
  // swatch, pad and text together. With 16 + 4 + 40 = 60 against a comparison 90 wide, the inside
  // becomes 90; in a picture 800 wide with pad 4 the panel then runs from 698 to 796.
  int innerWide = swatch + pad + wide;
  if (compared) {
    const QSize size = canvas.textExtent(*compared, font);
    innerWide = std::max(innerWide, size.width());
    line = std::max(line, size.height());
  }
  const int lines = static_cast<int>(rows.size()) + (compared ? 1 : 0);
  const int right = width - pad;
  const int left = right - (pad + innerWide + pad);
  const int top = pad;
  panel(canvas, left, top, right, top + 2 * pad + lines * line, textScale);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int y = top + pad + static_cast<int>(i) * line;
    canvas.pen.Color = rows[i].colour;
    // The same thickness as the plan's lines at scale 1. The scaled pixel is rounded before it is
    // doubled, so 3.125 gives 2 * 3 = 6.
    canvas.pen.width = PlanPenWidth * scaled(1, textScale);
    canvas.moveTo(left + pad, y + line / 2);
    canvas.lineTo(left + pad + swatch, y + line / 2);
    canvas.pen.Color = clBlack;
    canvas.textOut(left + pad + swatch + pad, y, texts[i], font);
  }
  if (compared) {
    canvas.pen.Color = clBlack;
    canvas.textOut(left + pad, top + pad + static_cast<int>(rows.size()) * line, *compared, font);
  }
}

} // namespace

void drawPlanDecorations(Canvas& canvas, const Drawing& drawing,
                         const madorin::PlanArrangement& arrangement,
                         const madorin::FloorPlaces& places, double scale, int width, int height,
                         double textScale) {
  const madorin::PlanStyle& style = arrangement.style;
  // Leaves before the font is made when nothing is asked for.
  if (!style.labels && !style.titles && !style.legend)
    return;
  const QFont font = planTextFont(textScale);
  if (style.labels)
    labels(canvas, arrangement, places, scale, font, textScale);
  if (style.titles)
    titles(canvas, drawing, height, font, textScale);
  if (style.legend)
    legend(canvas, drawing, arrangement, width, font, textScale);
}

} // namespace madorin
