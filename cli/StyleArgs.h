#pragma once
// The plan style's flags, shared by the picture modes (--render, --print, --thumbnail):
// --floors LIST, --no-rectangles, --layout NAME, --floor-colours, --labels, --titles,
// --legend, and --fit where the mode takes it. Read in this one place; the window's remembered
// settings never come in: a mode's picture depends on its flags alone.
#include <optional>
#include <string>

#include "Modes.h"
#include "PlanStyle.h"

struct StyleArgs {
  madorin::PlanStyle style;
  bool fit = false; // fit the whole plan into the picture, as the window's Ctrl+0
};

// Takes the style flags (and their values) out of Args, up to a "--", and leaves the rest in
// their order for the mode. With AllowFit false, --fit is left to the mode (which refuses
// it). A bad value gives nullopt and Error names the flag and the values it takes, as in
// "--layout: expected as-set, stacked, side or overlaid".
std::optional<StyleArgs> TakeStyleArgs(TArgs& Args, bool AllowFit, std::string& Error);

// The flags as a usage line shows them.
extern const char* const StyleUsage;
