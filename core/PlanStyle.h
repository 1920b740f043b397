#pragma once
// What the plan shows and how its floors are laid out: one value beside the view state, handed
// with it to the renderer, so that the window, the picture files, paper, thumbnails and the
// page draw the same thing. A default value draws the plan exactly as it always was.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace madorin {

enum class FloorLayout {
  AsSet,      // floor 2 moved by the view's pixel shift (the x and y fields)
  Stacked,    // floors top to bottom, apart by their extents
  SideBySide, // floors left to right, apart by their extents
  Overlaid,   // every floor at the same origin
};

struct PlanStyle {
  bool floor1 = true;
  bool floor2 = true;
  bool floor3 = false;
  bool subLines = false; // floor 1's sub-lines
  bool rectangles = true; // of the floors shown
  FloorLayout layout = FloorLayout::AsSet;
  bool floorColours = false; // lines in their floor's colour instead of all teal
  bool labels = false;       // "1F", "2F", "3F" at each floor's top-left
  bool titles = false;       // the drawing's titles at the bottom-left
  bool legend = false;       // floors, colours and counts in the top-right corner
  friend bool operator==(const PlanStyle&, const PlanStyle&) = default;
};

// Line colours with colour by floor, 0x00BBGGRR. Floor 1 keeps the teal of every line.
constexpr std::int32_t Floor1LineColour = 0x808000; // #008080
constexpr std::int32_t Floor2LineColour = 0x1E69D2; // #D2691E
constexpr std::int32_t Floor3LineColour = 0xE22B8A; // #8A2BE2
constexpr std::int32_t SubLineColour = 0x808080;    // #808080

// The names the command line and the page use: "as-set", "stacked", "side", "overlaid".
std::string_view layoutName(FloorLayout layout);
std::optional<FloorLayout> layoutFromName(std::string_view name);

// The next layout in the order above, after overlaid as set again (Ctrl+L).
FloorLayout nextLayout(FloorLayout layout);

// "1", "2", "3" and "sub" into Style's floors (the others off); false for an empty list or an
// unknown name, with Style unchanged.
bool setFloorsFromList(PlanStyle& style, std::string_view list);
// The floors shown as such a list, "1,2" for the default.
std::string floorList(const PlanStyle& style);

} // namespace madorin
