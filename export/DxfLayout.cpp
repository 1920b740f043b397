// The first pass over the drawing, and the cutting of texts into DXF values.
#include <algorithm>

#include "DxfWriter.h"
#include "PlanExtent.h"

namespace Dxf {

namespace {

bool IsLeadByte(unsigned char C) { return (C >= 0x81 && C <= 0x9F) || (C >= 0xE0 && C <= 0xFC); }

// Roughly how wide a title is: a double-byte character one text height, others 0.7.
double TitleWidth(std::string_view Text, double Height) {
  double Width = 0;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (IsLeadByte(static_cast<unsigned char>(Text[I])) && I + 1 < Text.size()) {
      ++I;
      Width += Height;
    } else {
      Width += 0.7 * Height;
    }
  }
  return Width;
}

} // namespace

std::vector<std::string> Chunks(std::string_view Text, std::size_t Max) {
  std::vector<std::string> Out(1);
  std::size_t I = 0;
  while (I < Text.size()) {
    const auto C = static_cast<unsigned char>(Text[I]);
    std::string_view Unit = Text.substr(I, IsLeadByte(C) && I + 1 < Text.size() ? 2 : 1);
    if (C == '\r')
      Unit = "^M";
    else if (C == '\n')
      Unit = "^J";
    if (Out.back().size() + Unit.size() > Max)
      Out.emplace_back();
    Out.back() += Unit;
    I += IsLeadByte(C) && I + 1 < Text.size() ? 2 : 1;
  }
  return Out;
}

bool NeedsChunks(std::string_view Text, std::size_t Max) {
  return Text.size() > Max || Text.find_first_of("\r\n") != std::string_view::npos;
}

std::string OneValue(std::string_view Text) { return Chunks(Text, MaxTextBytes).front(); }

// Measured as written: each line end inside costs two bytes.
bool LongNote(const TLine& Line) {
  const std::string_view Note = Line.Note.View();
  if (Note.size() <= MaxXdataNote / 2)
    return false;
  return Note.size() + static_cast<std::size_t>(std::count(Note.begin(), Note.end(), '\r') +
                                                std::count(Note.begin(), Note.end(), '\n')) >
         MaxXdataNote;
}

TLayout Measure(const TDrawing& D) {
  TLayout L;
  ForEachLineList(D, [&](int, const std::vector<TLine>& List) {
    L.EntityCount += List.size();
    for (const TLine& Line : List)
      L.LongNotes += LongNote(Line);
  });
  ForEachRectList(D, [&](int, const std::vector<TColorRect>& List) { L.EntityCount += List.size(); });
  // The plan's box with Y flipped: its bottom edge becomes the lowest CAD y.
  TBox Plan;
  if (const auto Items = madorin::ItemsBox(D)) {
    Plan.Add(Items->Left, static_cast<double>(FlipY(Items->Bottom)));
    Plan.Add(Items->Right, static_cast<double>(FlipY(Items->Top)));
  }
  L.Extents = Plan;

  // Titles stand below the plan, left-aligned with it, a fiftieth of its larger side high,
  // smaller where the longest would run past the plan's right edge.
  const double Width = Plan.Empty() ? 0 : Plan.MaxX - Plan.MinX;
  const double Height = Plan.Empty() ? 0 : Plan.MaxY - Plan.MinY;
  double H = std::max(Width, Height) / 50;
  if (H <= 0)
    H = 10;
  double Widest = 0;
  for (const std::string& Title : D.Titles)
    Widest = std::max(Widest, TitleWidth(OneValue(Title), H));
  if (Width > 0 && Widest > Width)
    H *= Width / Widest;
  L.TitleHeight = H;
  const double Left = Plan.Empty() ? 0 : Plan.MinX;
  double Base = Plan.Empty() ? 0 : Plan.MinY - 2 * H;
  for (std::size_t I = 0; I < D.Titles.size(); ++I) {
    if (D.Titles[I].empty())
      continue;
    TTitle Title{static_cast<int>(I + 1), OneValue(D.Titles[I]), Left, Base};
    L.Extents.Add(Left, Base);
    L.Extents.Add(Left + TitleWidth(Title.Text, H), Base + H);
    L.Titles.push_back(std::move(Title));
    Base -= 1.6 * H;
  }
  L.EntityCount += L.Titles.size();
  // Readers refuse extents that are a point or a line (LibreOffice Draw, for one): a drawing
  // whose items all sit on one spot, such as a file that ends right after its header, still
  // gets a box of one unit, at the spot, enclosing them.
  if (!L.Extents.Empty()) {
    L.Extents.MaxX = std::max(L.Extents.MaxX, L.Extents.MinX + 1);
    L.Extents.MaxY = std::max(L.Extents.MaxY, L.Extents.MinY + 1);
  }
  return L;
}

} // namespace Dxf
