#pragma once
// The print sheets' options read on their own, by the front end over their rows
// (sheetOptions in ModeOptions.h): for a caller that has only these to read.
#include <optional>
#include <string>
#include <vector>

#include "PrintLayout.h"

namespace madorin {

struct PrintFlags {
  PrintOptions options;
  std::vector<std::string> rest; // every other argument, in order ("--" and what follows kept)
};

// The options, or nullopt with error set to "--paper: expected A4, A3, A2, A1, Letter or
// Legal" and the like, naming the flag and what it takes.
std::optional<PrintFlags> parsePrintFlags(const std::vector<std::string>& args, std::string& error);

} // namespace madorin
