#include "PrintFlags.h"

#include "CommandLine.h"
#include "ModeOptions.h"

namespace madorin {

std::optional<PrintFlags> parsePrintFlags(const std::vector<std::string>& args, std::string& error) {
  PrintFlags Flags;
  auto Rest = takeOptions(args, sheetOptions(Flags.options), error);
  if (!Rest)
    return std::nullopt;
  Flags.rest = std::move(*Rest);
  return Flags;
}

} // namespace madorin
