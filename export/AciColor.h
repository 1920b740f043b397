#pragma once
// Colours as DXF writes them: the drawing's 0x00BBGGRR value as the 0xRRGGBB of group 420,
// and the nearest colour of the 255-entry AutoCAD Color Index for group 62.
#include <array>
#include <cstdint>

namespace madorin {

// 0x00BBGGRR with its top byte ignored -> 0x00RRGGBB.
constexpr std::uint32_t trueColorOf(std::int32_t color) {
  const auto c = static_cast<std::uint32_t>(color);
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// The RGB (0xRRGGBB) of each index; 0 (by block) has none and is never chosen.
extern const std::array<std::uint32_t, 256> AciPalette;

// The index 1..255 nearest to Rgb (0xRRGGBB) by squared distance, the lower index on a tie.
// Black and white are 7, the foreground colour: black on paper, white on a dark screen.
int nearestAci(std::uint32_t rgb);

// NearestAci for the few colours a drawing uses, remembered: a drawing has millions of lines
// and a handful of colours.
class AciCache {
public:
  int get(std::uint32_t rgb) {
    if (rgb == m_lastRgb && m_lastAci != 0)
      return m_lastAci;
    // Open addressing; a full table (more than 255 colours) just computes.
    std::size_t slot = (rgb * 2654435761u) >> 24;
    for (std::size_t probe = 0; probe < m_slots.size(); ++probe, slot = (slot + 1) & 0xFF) {
      Slot& s = m_slots[slot];
      if (s.aci == 0) {
        s.rgb = rgb;
        s.aci = nearestAci(rgb);
      }
      if (s.rgb == rgb) {
        m_lastRgb = rgb;
        m_lastAci = s.aci;
        return s.aci;
      }
    }
    return nearestAci(rgb);
  }

private:
  struct Slot {
    std::uint32_t rgb = 0;
    int aci = 0; // 0: empty
  };
  std::array<Slot, 256> m_slots{};
  std::uint32_t m_lastRgb = 0;
  int m_lastAci = 0;
};

} // namespace madorin
