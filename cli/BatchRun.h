#pragma once
// Many files at once: --render, --print, --export-dxf and --thumbnail given --output-dir DIR
// and any number of drawings or folders. Worker processes, several at a time, each make one
// file after another by the mode's one-file function; outputs appear only whole.
#include <string>
#include <string_view>

#include "Modes.h"

namespace madorin {

// Whether Args (after the mode's option) ask for the batch form: --output-dir before any "--".
bool wantsBatch(const Args& args);

// Runs mode ("--render" ...) over the files; the exit status: 0 all made, 1 any failed (or
// interrupted: 130), 2 a usage error, found before any file is started.
int runBatch(std::string_view mode, const Args& args);

} // namespace madorin
