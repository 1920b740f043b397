#include "PrintFlags.h"

namespace madorin {

namespace {

const char* const ScaleTakes = "--scale: expected as-screen, fit or 1:N with N from 1 to 10000";
const char* const PaperTakes = "--paper: expected A4, A3, A2, A1, Letter or Legal";
const char* const UnitsTakes = "--units: expected mm, cm or m";

} // namespace

std::optional<PrintFlags> parsePrintFlags(const std::vector<std::string>& args, std::string& error) {
  PrintFlags flags;
  bool orientationGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") { // the rest are names, whatever they look like
      flags.rest.insert(flags.rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    if (arg == "--landscape" || arg == "--portrait") {
      const auto chosen = arg == "--landscape" ? SheetOrientation::Landscape : SheetOrientation::Portrait;
      if (orientationGiven && flags.options.orientation != chosen) {
        error = "--landscape and --portrait: expected one of them, not both";
        return std::nullopt;
      }
      orientationGiven = true;
      flags.options.orientation = chosen;
      continue;
    }
    if (arg == "--title-block") {
      flags.options.titleBlock = true;
      continue;
    }
    const bool scale = arg == "--scale", paper = arg == "--paper", units = arg == "--units";
    if (!scale && !paper && !units) {
      flags.rest.push_back(arg);
      continue;
    }
    const char* const takes = scale ? ScaleTakes : paper ? PaperTakes : UnitsTakes;
    if (i + 1 >= args.size()) {
      error = takes;
      return std::nullopt;
    }
    const std::string& value = args[++i];
    if (scale) {
      const auto parsed = scaleFromText(value);
      if (!parsed) {
        error = std::string(ScaleTakes) + ", not \"" + value + "\"";
        return std::nullopt;
      }
      flags.options.scale = *parsed;
    } else if (paper) {
      const auto parsed = paperFromName(value);
      if (!parsed) {
        error = std::string(PaperTakes) + ", not \"" + value + "\"";
        return std::nullopt;
      }
      flags.options.paper = *parsed;
    } else {
      const auto parsed = unitFromName(value);
      if (!parsed) {
        error = std::string(UnitsTakes) + ", not \"" + value + "\"";
        return std::nullopt;
      }
      flags.options.unit = *parsed;
    }
  }
  return flags;
}

} // namespace madorin
