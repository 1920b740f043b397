#pragma once
// Colours as DXF writes them: the drawing's 0x00BBGGRR value as the 0xRRGGBB of group 420,
// and the nearest colour of the 255-entry AutoCAD Color Index for group 62.
#include <array>
#include <cstdint>

// 0x00BBGGRR with its top byte ignored -> 0x00RRGGBB.
constexpr std::uint32_t TrueColorOf(std::int32_t Color) {
  const auto C = static_cast<std::uint32_t>(Color);
  return ((C & 0xFFu) << 16) | (C & 0xFF00u) | ((C >> 16) & 0xFFu);
}

// The RGB (0xRRGGBB) of each index; 0 (by block) has none and is never chosen.
extern const std::array<std::uint32_t, 256> AciPalette;

// The index 1..255 nearest to Rgb (0xRRGGBB) by squared distance, the lower index on a tie.
// Black and white are 7, the foreground colour: black on paper, white on a dark screen.
int NearestAci(std::uint32_t Rgb);

// NearestAci for the few colours a drawing uses, remembered: a drawing has millions of lines
// and a handful of colours.
class TAciCache {
public:
  int Get(std::uint32_t Rgb) {
    if (Rgb == FLastRgb && FLastAci != 0)
      return FLastAci;
    // Open addressing; a full table (more than 255 colours) just computes.
    std::size_t Slot = (Rgb * 2654435761u) >> 24;
    for (std::size_t Probe = 0; Probe < FSlots.size(); ++Probe, Slot = (Slot + 1) & 0xFF) {
      TSlot& S = FSlots[Slot];
      if (S.Aci == 0) {
        S.Rgb = Rgb;
        S.Aci = NearestAci(Rgb);
      }
      if (S.Rgb == Rgb) {
        FLastRgb = Rgb;
        FLastAci = S.Aci;
        return S.Aci;
      }
    }
    return NearestAci(Rgb);
  }

private:
  struct TSlot {
    std::uint32_t Rgb = 0;
    int Aci = 0; // 0: empty
  };
  std::array<TSlot, 256> FSlots{};
  std::uint32_t FLastRgb = 0;
  int FLastAci = 0;
};
