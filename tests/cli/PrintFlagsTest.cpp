// The print flags read on their own: what they set, what they leave for the mode's other
// options in order, and the error that names the flag and what it takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrintFlags.h"

namespace {

using namespace madorin;
using Argv = std::vector<std::string>;

// Runs argument lists through parsePrintFlags and compares both halves of a successful result: the
// options against a PrintOptions built by hand, and the leftover arguments in their order. A flag
// with a value takes the next argument with it, so "--scale 1:50" leaves nothing, while an option
// it does not know stays together with its value. A second test covers the lists it must refuse
// and compares the whole message.
TEST(PrintFlags, TakeTheirOwnAndLeaveTheRestInOrder) {
  PrintOptions scaled;
  scaled.scale = {ScaleChoice::Fixed, 50};
  scaled.paper = Paper::A3;
  scaled.orientation = SheetOrientation::Landscape;
  scaled.unit = DrawingUnit::Millimetre;
  scaled.titleBlock = true;
  PrintOptions fit;
  // The fit case gives --portrait twice: repeating the same orientation is accepted, only the two
  // different ones clash.
  fit.scale = {ScaleChoice::Fit, 100};
  fit.orientation = SheetOrientation::Portrait;
  struct Case {
    Argv args;
    PrintOptions options;
    Argv rest;
  } cases[] = {
      {{"out.pdf", "plan.mzd"}, PrintOptions{}, {"out.pdf", "plan.mzd"}},
      {{"--scale", "1:50", "out.pdf", "--paper", "A3", "--zoom-steps", "2", "--landscape",
        "plan.mzd", "--units", "mm", "--title-block"},
       scaled, {"out.pdf", "--zoom-steps", "2", "plan.mzd"}},
      {{"--portrait", "--scale", "fit", "--portrait", "--printer", "q", "p.mzd"},
       fit, {"--printer", "q", "p.mzd"}},
      // After "--" everything is a name, even a flag's.
      {{"out.pdf", "--", "--scale"}, PrintOptions{}, {"out.pdf", "--", "--scale"}},
      {{"--scale", "as-screen"}, PrintOptions{}, {}},
  };
  for (const Case& testCase : cases) {
    std::string error;
    const auto flags = parsePrintFlags(testCase.args, error);
    // Stops the test here on a refusal, since the next lines dereference the result.
    ASSERT_TRUE(flags) << error;
    EXPECT_EQ(flags->options, testCase.options);
    EXPECT_EQ(flags->rest, testCase.rest);
    EXPECT_EQ(error, "");
  }
}

// The refused value is quoted at the end of the message; when the flag is the last argument there
// is none, and the "not ..." part is left out.
TEST(PrintFlags, ABadValueNamesTheFlagAndWhatItTakes) {
  struct Case {
    Argv args;
    std::string error;
  } cases[] = {
      {{"--paper", "B3"},       "--paper: expected A4, A3, A2, A1, Letter or Legal, not \"B3\""},
      {{"--paper"},             "--paper: expected A4, A3, A2, A1, Letter or Legal"},
      {{"--scale", "1:20000"},  "--scale: expected as-screen, fit or 1:N with N from 1 to 10000, not \"1:20000\""},
      {{"--scale"},             "--scale: expected as-screen, fit or 1:N with N from 1 to 10000"},
      {{"--units", "ft"},       "--units: expected mm, cm or m, not \"ft\""},
      {{"--landscape", "--portrait"}, "--landscape and --portrait: expected one of them, not both"},
  };
  for (const Case& testCase : cases) {
    std::string error;
    EXPECT_FALSE(parsePrintFlags(testCase.args, error));
    EXPECT_EQ(error, testCase.error);
  }
}

} // namespace
