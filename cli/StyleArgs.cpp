/*
 * Sorts a mode's arguments in one pass: style flags set fields of the result, and everything else
 * is gathered in order. The gathered list replaces the caller's Args only at the end, so after an
 * error Args is unchanged. A repeated --layout simply overwrites the earlier one.
 */
#include "StyleArgs.h"

const char* const StyleUsage =
    "       style: [--floors 1,2,3,sub] [--no-rectangles] [--layout as-set|stacked|side|overlaid]\n"
    "              [--floor-colours] [--labels] [--titles] [--legend]\n";

std::optional<StyleArgs> TakeStyleArgs(TArgs& Args, bool AllowFit, std::string& Error) {
  StyleArgs Result;
  TArgs Rest;
  bool OptionsEnded = false;
  for (std::size_t I = 0; I < Args.size(); ++I) {
    const std::string& Arg = Args[I];
    if (OptionsEnded) {
      Rest.push_back(Arg);
      continue;
    }
    madorin::PlanStyle& S = Result.style;
    if (Arg == "--") {
      OptionsEnded = true;
      // Kept in the list, so the mode's own reading can stop at it too.
      Rest.push_back(Arg);
    } else if (Arg == "--floors") {
      // The bound is tested first: a flag standing last has no value and gets the same error as a
      // bad one.
      if (I + 1 >= Args.size() || !madorin::SetFloorsFromList(S, Args[I + 1])) {
        Error = "--floors: expected a comma list of 1, 2, 3 and sub";
        return std::nullopt;
      }
      // Steps over the value: with --floors at 0 and its list at 1, the loop goes on at 2.
      ++I;
    } else if (Arg == "--layout") {
      const auto Layout =
          I + 1 < Args.size() ? madorin::LayoutFromName(Args[I + 1]) : std::nullopt;
      if (!Layout) {
        Error = "--layout: expected as-set, stacked, side or overlaid";
        return std::nullopt;
      }
      S.layout = *Layout;
      ++I;
    } else if (Arg == "--no-rectangles") {
      S.rectangles = false;
    } else if (Arg == "--floor-colours") {
      S.floorColours = true;
    } else if (Arg == "--labels") {
      S.labels = true;
    } else if (Arg == "--titles") {
      S.titles = true;
    } else if (Arg == "--legend") {
      S.legend = true;
    } else if (Arg == "--fit" && AllowFit) {
      Result.fit = true;
    } else {
      Rest.push_back(Arg);
    }
  }
  Args = std::move(Rest);
  return Result;
}
