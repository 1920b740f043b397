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

QFont PlanTextFont(double TextScale) {
  QFont Font;
  Font.setFamilies({QString::fromUtf8("ＭＳ Ｐゴシック"), "MS PGothic", "IPAPGothic", "IPAGothic",
                    "Noto Sans CJK JP", "VL PGothic", "TakaoPGothic"});
  Font.setPixelSize(std::max(1, static_cast<int>(std::lround(12 * TextScale))));
  Font.setStyleStrategy(QFont::NoAntialias);
  return Font;
}

namespace {

int Scaled(double Pixels, double TextScale) {
  return std::max(1, static_cast<int>(std::lround(Pixels * TextScale)));
}

// White ground with a black outline, TextScale pixels wide.
void Panel(TCanvas& Canvas, int Left, int Top, int Right, int Bottom, double TextScale) {
  Canvas.Brush.Color = clWhite;
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  Canvas.Pen.Color = clBlack;
  Canvas.Pen.Width = Scaled(1, TextScale);
  Canvas.Pen.Style = TPenStyle::psSolid;
  Canvas.Pen.Mode = TPenMode::pmCopy;
  Canvas.Rectangle(Left, Top, Right, Bottom);
}

void Labels(TCanvas& Canvas, const madorin::PlanArrangement& A, const madorin::FloorPlaces& Places,
            double Scale, const QFont& Font, double TextScale) {
  if (A.style.layout == madorin::FloorLayout::Overlaid)
    return;
  for (int F = 0; F < madorin::FloorCount; ++F) {
    const auto Box = madorin::DeviceBox(A, Places[F], F, Scale);
    if (!Box)
      continue;
    const QString Text = QString::number(F + 1) + "F";
    // Just inside the floor's corner: clear of its outer walls, and of the floor before
    // however small the gap between them.
    const int Inset = Scaled(4, TextScale);
    Canvas.Pen.Color = A.style.floorColours ? madorin::LineColour(A.style, F) : clBlack;
    // Held within 32 bits: a floor at the end of the range has its label off the picture.
    const auto Within = [](std::int32_t At, int By) {
      return static_cast<std::int32_t>(std::clamp<std::int64_t>(
          std::int64_t{At} + By, std::numeric_limits<std::int32_t>::min(),
          std::numeric_limits<std::int32_t>::max()));
    };
    Canvas.TextOut(Within(Box->Left, Inset), Within(Box->Top, Inset), Text, Font);
  }
}

void Titles(TCanvas& Canvas, const TDrawing& Drawing, int Height, const QFont& Font,
            double TextScale) {
  QStringList Lines;
  for (const std::string& Title : Drawing.Titles)
    if (!Title.empty())
      Lines << QString::fromStdString(Cp932ToUtf8(Title));
  if (Lines.isEmpty())
    return;
  const int Pad = Scaled(4, TextScale);
  int Wide = 0, Line = 0;
  for (const QString& Text : Lines) {
    const QSize Size = Canvas.TextExtent(Text, Font);
    Wide = std::max(Wide, Size.width());
    Line = std::max(Line, Size.height());
  }
  const int Top = Height - Pad - static_cast<int>(Lines.size()) * Line - 2 * Pad;
  Panel(Canvas, Pad, Top, Pad + Wide + 2 * Pad, Height - Pad, TextScale);
  Canvas.Pen.Color = clBlack;
  for (int I = 0; I < Lines.size(); ++I)
    Canvas.TextOut(2 * Pad, Top + Pad + I * Line, Lines[I], Font);
}

void Legend(TCanvas& Canvas, const TDrawing& Drawing, const madorin::PlanArrangement& Arrangement,
            int Width, const QFont& Font, double TextScale) {
  const madorin::PlanStyle& Style = Arrangement.style;
  struct Row {
    QString name;
    TColor colour;
    std::size_t count;
  };
  const std::size_t Rects1 = Style.rectangles ? Drawing.Rects1F.size() : 0;
  const std::size_t Rects2 = Style.rectangles ? Drawing.Rects2F.size() : 0;
  const std::size_t Rects3 = Style.rectangles ? Drawing.Rects3F.size() : 0;
  std::vector<Row> Rows;
  if (Style.floor1)
    Rows.push_back({"1F", madorin::LineColour(Style, 0), Drawing.Lines1F.size() + Rects1});
  if (Style.subLines)
    Rows.push_back({"1F sub", madorin::LineColour(Style, 3), Drawing.SubLines1F.size()});
  if (Style.floor2)
    Rows.push_back({"2F", madorin::LineColour(Style, 1), Drawing.Lines2F.size() + Rects2});
  if (Style.floor3)
    Rows.push_back({"3F", madorin::LineColour(Style, 2), Drawing.Lines3F.size() + Rects3});
  // Floors compared: one more line, text only, under the floors' rows.
  std::optional<QString> Compared;
  if (Arrangement.floor2OnFloor1Length)
    Compared = QString::fromStdString(madorin::onLinesLegend(*Arrangement.floor2OnFloor1Length));
  if (Rows.empty())
    return;
  const int Pad = Scaled(4, TextScale);
  const int Swatch = Scaled(16, TextScale);
  int Wide = 0, Line = 0;
  std::vector<QString> Texts;
  for (const Row& R : Rows) {
    Texts.push_back(R.name + "  " + QString::number(R.count));
    const QSize Size = Canvas.TextExtent(Texts.back(), Font);
    Wide = std::max(Wide, Size.width());
    Line = std::max(Line, Size.height());
  }
  int InnerWide = Swatch + Pad + Wide;
  if (Compared) {
    const QSize Size = Canvas.TextExtent(*Compared, Font);
    InnerWide = std::max(InnerWide, Size.width());
    Line = std::max(Line, Size.height());
  }
  const int Lines = static_cast<int>(Rows.size()) + (Compared ? 1 : 0);
  const int Right = Width - Pad;
  const int Left = Right - (Pad + InnerWide + Pad);
  const int Top = Pad;
  Panel(Canvas, Left, Top, Right, Top + 2 * Pad + Lines * Line, TextScale);
  for (std::size_t I = 0; I < Rows.size(); ++I) {
    const int Y = Top + Pad + static_cast<int>(I) * Line;
    Canvas.Pen.Color = Rows[I].colour;
    Canvas.Pen.Width = PlanPenWidth * Scaled(1, TextScale);
    Canvas.MoveTo(Left + Pad, Y + Line / 2);
    Canvas.LineTo(Left + Pad + Swatch, Y + Line / 2);
    Canvas.Pen.Color = clBlack;
    Canvas.TextOut(Left + Pad + Swatch + Pad, Y, Texts[I], Font);
  }
  if (Compared) {
    Canvas.Pen.Color = clBlack;
    Canvas.TextOut(Left + Pad, Top + Pad + static_cast<int>(Rows.size()) * Line, *Compared, Font);
  }
}

} // namespace

void DrawPlanDecorations(TCanvas& Canvas, const TDrawing& Drawing,
                         const madorin::PlanArrangement& Arrangement,
                         const madorin::FloorPlaces& Places, double Scale, int Width, int Height,
                         double TextScale) {
  const madorin::PlanStyle& Style = Arrangement.style;
  if (!Style.labels && !Style.titles && !Style.legend)
    return;
  const QFont Font = PlanTextFont(TextScale);
  if (Style.labels)
    Labels(Canvas, Arrangement, Places, Scale, Font, TextScale);
  if (Style.titles)
    Titles(Canvas, Drawing, Height, Font, TextScale);
  if (Style.legend)
    Legend(Canvas, Drawing, Arrangement, Width, Font, TextScale);
}
