#pragma once
#include <string>

namespace madorin {

// The viewer window, loading FileName (none when empty); returns when the window is closed.
int runWindow(const std::string& fileName);

} // namespace madorin
