#pragma once
// The table of options of every mode: what each mode may be given on its command line and
// where the value goes. To give a mode an option, add a field to its settings here and one
// row to its table in ModeOptions.cpp (see README.md in this folder).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "DxfExport.h"
#include "PlanMath.h"
#include "PlanStyle.h"
#include "PrintLayout.h"

namespace madorin {

// What --render and --print read alike: the window's zoom presses and offsets, and the plan
// style. The window's remembered settings never come in: a mode's picture depends on its
// options alone.
struct PlanSettings {
  std::int32_t zoomSteps = 0; // presses from the start zoom: > 0 in, < 0 out
  std::int32_t shiftX = 0;
  std::int32_t shiftY = 150;
  PlanStyle style;
  ViewState view() const;
};

struct RenderSettings {
  PlanSettings plan;
  int width = 319; // the designed plan area
  int height = 335;
  bool fit = false; // the whole plan in the picture, as the window's Ctrl+0
};

struct PrintSettings {
  PlanSettings plan;
  PrintOptions sheets; // the default: the page as on screen
  std::optional<std::string> queue; // --printer: a print queue instead of a PDF file
  // What is wrong with the options together, or "".
  std::string conflict() const;
};

struct ExportSettings {
  DxfUnits units = DxfUnits::Unitless;
};

struct ThumbnailSettings {
  PlanStyle style;
};

// The plan style's rows: --floors, --no-rectangles, --layout, --floor-colours, --labels,
// --titles and --legend.
std::vector<Option> styleOptions(PlanStyle& style);
// The print sheets' rows: --scale, --paper, --landscape, --portrait, --units and --title-block.
std::vector<Option> sheetOptions(PrintOptions& sheets);
std::vector<Option> planOptions(PlanSettings& settings);
std::vector<Option> renderOptions(RenderSettings& settings);
std::vector<Option> printOptions(PrintSettings& settings);
std::vector<Option> exportOptions(ExportSettings& settings);
std::vector<Option> thumbnailOptions(ThumbnailSettings& settings);

// The style's rows as a usage text shows them.
extern const char* const StyleUsage;

// Beyond this the raster engine's coordinates and the memory of one picture run out.
constexpr int MaxPictureSide = 32767;
// Each step is one press, replayed in order so the zoom is the window's to the last bit; a
// million presses is far past any useful zoom and keeps the replay short.
constexpr std::int32_t MaxZoomSteps = 1000000;

} // namespace madorin
