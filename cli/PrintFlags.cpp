/*
 * Lets takeOptions fill a PrintOptions through sheetOptions' rows and returns it with the leftover
 * arguments, or nullopt on failure.
 */
#include "PrintFlags.h"

#include "CommandLine.h"
#include "ModeOptions.h"

namespace madorin {

std::optional<PrintFlags> parsePrintFlags(const std::vector<std::string>& args, std::string& error) {
  PrintFlags flags;
  auto rest = takeOptions(args, sheetOptions(flags.options), error);
  if (!rest)
    return std::nullopt;
  flags.rest = std::move(*rest);
  return flags;
}

} // namespace madorin
