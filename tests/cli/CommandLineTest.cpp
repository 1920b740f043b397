// The command-line front end: its readers of numbers, sizes and words, and its walk over a
// mode's arguments against the mode's table of options.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ModeOptions.h"

namespace {

using namespace madorin;

TEST(CommandLine, ReadInteger) {
  const struct {
    std::string text;
    std::int64_t lo, hi;
    PlusSign plus;
    std::optional<std::int64_t> value;
  } Cases[] = {
      //  text            lo    hi    plus                  value
      {"12",              1,    1024, PlusSign::Refused,    12},
      {"+12",             1,    1024, PlusSign::Refused,    std::nullopt},
      {"+12",             1,    1024, PlusSign::Accepted,   12},
      {"-7",              -9,   9,    PlusSign::Accepted,   -7},
      {"+-7",             -9,   9,    PlusSign::Accepted,   -7}, // as --shift-x has always read it
      {"",                0,    9,    PlusSign::Accepted,   std::nullopt},
      {"+",               0,    9,    PlusSign::Accepted,   std::nullopt},
      {"12px",            1,    1024, PlusSign::Refused,    std::nullopt},
      {" 12",             1,    1024, PlusSign::Refused,    std::nullopt},
      {"1.5",             -9,   9,    PlusSign::Accepted,   std::nullopt},
      {"0",               1,    1024, PlusSign::Refused,    std::nullopt},
      {"1025",            1,    1024, PlusSign::Refused,    std::nullopt},
      {"1024",            1,    1024, PlusSign::Refused,    1024},
      {"2147483647",      INT32_MIN, INT32_MAX, PlusSign::Accepted, 2147483647},
      {"2147483648",      INT32_MIN, INT32_MAX, PlusSign::Accepted, std::nullopt},
      {"-2147483648",     INT32_MIN, INT32_MAX, PlusSign::Accepted, INT32_MIN},
      {"99999999999999999999", INT32_MIN, INT32_MAX, PlusSign::Accepted, std::nullopt},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(readInteger(C.text, C.lo, C.hi, C.plus), C.value) << C.text;
}

TEST(CommandLine, ReadSize) {
  const struct {
    std::string text;
    int width, height; // 0 when refused
  } Cases[] = {
      {"20x10",       20, 10},
      {"20X10",       20, 10},
      {"+5x+6",       5,  6},
      {"32767x1",     32767, 1},
      {"32768x1",     0,  0},
      {"0x10",        0,  0},
      {"10",          0,  0},
      {"10x",         0,  0},
      {"x10",         0,  0},
      {"10x10x10",    0,  0},
      {"-5x5",        0,  0},
  };
  for (const auto& C : Cases) {
    const auto Read = readSize(C.text, MaxPictureSide);
    EXPECT_EQ(Read ? Read->width : 0, C.width) << C.text;
    EXPECT_EQ(Read ? Read->height : 0, C.height) << C.text;
  }
}

TEST(CommandLine, Choices) {
  const Choices<int> Units = {{"mm", 1}, {"cm", 2}, {"m", 3}};
  EXPECT_EQ(listChoices(Units), "mm, cm or m");
  EXPECT_EQ(listChoices(Choices<int>{{"a", 1}, {"b", 2}}), "a or b");
  EXPECT_EQ(listChoices(Choices<int>{{"a", 1}}), "a");
  EXPECT_EQ(readChoice("cm", Units), 2);
  EXPECT_EQ(readChoice("CM", Units), std::nullopt); // exactly as written
  EXPECT_EQ(readChoice("", Units), std::nullopt);
}

// A made-up mode with one option of each kind, read over a table of lines.
TEST(CommandLine, ReadArguments) {
  const struct {
    std::vector<std::string> args;
    std::string positional; // joined by "|", or the error
    std::string settings;   // "steps size flag text" after the read
  } Cases[] = {
      //  arguments                                          positional / error                     settings
      {{"a", "b"},                                           "a|b",                                 "0 1x1 0 -"},
      {{"a", "--steps", "+3", "b"},                          "a|b",                                 "3 1x1 0 -"},
      {{"--strict", "-", "a"},                               "-|a",                                 "0 1x1 1 -"},
      {{"--", "--steps", "-x"},                              "--steps|-x",                          "0 1x1 0 -"},
      {{"--queue", "--steps", "a"},                          "a",                                   "0 1x1 0 --steps"},
      {{"--steps"},                                          "--steps needs a value",               ""},
      {{"--steps", "1.5"},                                   "--steps takes a 32-bit integer, not \"1.5\"", ""},
      {{"--steps", "11"},                                    "--steps takes -10 to 10, not \"11\"", ""},
      {{"-x"},                                               "unknown option -x",                   ""},
      {{"--size", "3x4", "--size", "5x6"},                   "",                                    "0 5x6 0 -"},
      // The size is taken after the scan: the last one counts, and a later unknown option is
      // what is reported.
      {{"--size", "0x4", "--size", "5x6"},                   "",                                    "0 5x6 0 -"},
      {{"--size", "0x4", "--what"},                          "unknown option --what",               ""},
      {{"--size", "0x4"},                                    "--size takes WIDTHxHEIGHT, each 1 to 9, not \"0x4\"", ""},
      {{"--steps", "x", "--steps", "1"},                     "--steps takes a 32-bit integer, not \"x\"", ""},
  };
  for (const auto& C : Cases) {
    std::int32_t Steps = 0;
    int Width = 1, Height = 1;
    bool Strict = false;
    std::optional<std::string> Queue;
    std::vector<Option> Options = {integerOption("--steps", Steps, -10, 10),
                                   sizeOption("--size", Width, Height, 9),
                                   flagOption("--strict", Strict), textOption("--queue", Queue)};
    Options[1].takenAfterScan = true;
    std::string Error;
    const auto Positional = readArguments(C.args, Options, Error);
    std::string Got = Error;
    if (Positional) {
      EXPECT_EQ(Error, "");
      Got.clear();
      for (std::size_t I = 0; I < Positional->size(); ++I)
        Got += (I ? "|" : "") + (*Positional)[I];
      const std::string Settings = std::to_string(Steps) + " " + std::to_string(Width) + "x" +
                                   std::to_string(Height) + " " + (Strict ? "1" : "0") + " " +
                                   Queue.value_or("-");
      EXPECT_EQ(Settings, C.settings);
    }
    EXPECT_EQ(Got, C.positional);
  }
}

TEST(CommandLine, HasExtension) {
  EXPECT_TRUE(hasExtension("a.PDF", ".pdf"));
  EXPECT_TRUE(hasExtension(".pdf", ".pdf"));
  EXPECT_FALSE(hasExtension("pdf", ".pdf"));
  EXPECT_FALSE(hasExtension("a.pdf.mzd", ".pdf"));
}

// The shared plan options give the window's view: the zoom after the presses, the offsets.
TEST(CommandLine, PlanOptionsGiveTheView) {
  PlanSettings Plan;
  std::string Error;
  ASSERT_TRUE(readArguments({"--zoom-steps", "2", "--shift-x", "9", "--shift-y", "-4"},
                            planOptions(Plan), Error));
  const TViewState View = Plan.view();
  EXPECT_EQ(View.Zoom, ZoomAfterSteps(2));
  EXPECT_EQ(View.ShiftX, 9);
  EXPECT_EQ(View.ShiftY, -4);
  EXPECT_EQ(PlanSettings().view(), TViewState());
}

} // namespace
