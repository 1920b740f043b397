// The print flags read on their own: what they set, what they leave for the mode's other
// options in order, and the error that names the flag and what it takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrintFlags.h"

namespace {

using namespace madorin;
using TArgv = std::vector<std::string>;

TEST(PrintFlags, TakeTheirOwnAndLeaveTheRestInOrder) {
  PrintOptions Scaled;
  Scaled.scale = {ScaleChoice::Fixed, 50};
  Scaled.paper = Paper::A3;
  Scaled.orientation = SheetOrientation::Landscape;
  Scaled.unit = DrawingUnit::Millimetre;
  Scaled.titleBlock = true;
  PrintOptions Fit;
  Fit.scale = {ScaleChoice::Fit, 100};
  Fit.orientation = SheetOrientation::Portrait;
  struct TCase {
    TArgv Args;
    PrintOptions Options;
    TArgv Rest;
  } Cases[] = {
      {{"out.pdf", "plan.mzd"}, PrintOptions{}, {"out.pdf", "plan.mzd"}},
      {{"--scale", "1:50", "out.pdf", "--paper", "A3", "--zoom-steps", "2", "--landscape",
        "plan.mzd", "--units", "mm", "--title-block"},
       Scaled, {"out.pdf", "--zoom-steps", "2", "plan.mzd"}},
      {{"--portrait", "--scale", "fit", "--portrait", "--printer", "q", "p.mzd"},
       Fit, {"--printer", "q", "p.mzd"}},
      // After "--" everything is a name, even a flag's.
      {{"out.pdf", "--", "--scale"}, PrintOptions{}, {"out.pdf", "--", "--scale"}},
      {{"--scale", "as-screen"}, PrintOptions{}, {}},
  };
  for (const TCase& Case : Cases) {
    std::string Error;
    const auto Flags = parsePrintFlags(Case.Args, Error);
    ASSERT_TRUE(Flags) << Error;
    EXPECT_EQ(Flags->options, Case.Options);
    EXPECT_EQ(Flags->rest, Case.Rest);
    EXPECT_EQ(Error, "");
  }
}

TEST(PrintFlags, ABadValueNamesTheFlagAndWhatItTakes) {
  struct TCase {
    TArgv Args;
    std::string Error;
  } Cases[] = {
      {{"--paper", "B5"},       "--paper: expected A4, A3, A2, A1, Letter or Legal, not \"B5\""},
      {{"--paper"},             "--paper: expected A4, A3, A2, A1, Letter or Legal"},
      {{"--scale", "1:20000"},  "--scale: expected as-screen, fit or 1:N with N from 1 to 10000, not \"1:20000\""},
      {{"--scale"},             "--scale: expected as-screen, fit or 1:N with N from 1 to 10000"},
      {{"--units", "ft"},       "--units: expected mm, cm or m, not \"ft\""},
      {{"--landscape", "--portrait"}, "--landscape and --portrait: expected one of them, not both"},
  };
  for (const TCase& Case : Cases) {
    std::string Error;
    EXPECT_FALSE(parsePrintFlags(Case.Args, Error));
    EXPECT_EQ(Error, Case.Error);
  }
}

} // namespace
