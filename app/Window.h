#pragma once
#include <string>

// The viewer window, loading FileName (none when empty); returns when the window is closed.
int RunWindow(const std::string& FileName);
