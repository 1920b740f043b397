// The command-line front end: its readers of numbers, sizes and words, and its walk over a
// mode's arguments against the mode's table of options.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "ModeOptions.h"

namespace {

using namespace madorin;

// "a|b": the positional arguments as a table row writes them.
std::string joined(const std::vector<std::string>& args) {
  std::string Joined;
  for (std::size_t I = 0; I < args.size(); ++I)
    Joined += (I ? "|" : "") + args[I];
  return Joined;
}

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
      Got = joined(*Positional);
      const std::string Settings = std::to_string(Steps) + " " + std::to_string(Width) + "x" +
                                   std::to_string(Height) + " " + (Strict ? "1" : "0") + " " +
                                   Queue.value_or("-");
      EXPECT_EQ(Settings, C.settings);
    }
    EXPECT_EQ(Got, C.positional);
  }
}

// Rows of the style's and the sheets' passes are taken out of the whole line first, wherever
// they stand, so their mistakes are the ones told; the mode's own rows read what is left.
TEST(CommandLine, PassesTakeTheirRowsFirst) {
  const struct {
    std::vector<std::string> args;
    std::string positional; // joined by "|", or the error
    std::string settings;   // "word flag steps" after the read
  } Cases[] = {
      //  arguments                                          positional / error                     settings
      {{"a", "--word", "up", "--flag", "b"},                 "a|b",                                 "up 1 0"},
      // A later mistake of an earlier pass is told before an earlier one of the mode's.
      {{"--what", "--word", "sideways"},                     "--word: expected up or down",         ""},
      {{"--steps", "x", "--word", "sideways"},               "--word: expected up or down",         ""},
      {{"--steps", "x", "--flag", "--what"},                 "--steps takes a 32-bit integer, not \"x\"", ""},
      // A missing value is told as the row says, or as every mode says it.
      {{"a", "--word"},                                      "--word: expected up or down",         ""},
      {{"a", "--steps"},                                     "--steps needs a value",               ""},
      // A style word among the mode's arguments is taken out before they are read.
      {{"--steps", "--flag", "2"},                           "",                                    "- 1 2"},
      // After "--" nothing is an option, in any pass.
      {{"--", "--word", "up", "--flag"},                     "--word|up|--flag",                    "- 0 0"},
      {{"--flag", "--", "-", "--steps"},                     "-|--steps",                           "- 1 0"},
  };
  for (const auto& C : Cases) {
    std::string Word = "-";
    bool Flag = false;
    std::int32_t Steps = 0;
    Option WordRow{"--word", true, [&](const std::string& V) {
                     if (V != "up" && V != "down")
                       return std::string("--word: expected up or down");
                     Word = V;
                     return std::string();
                   }};
    WordRow.pass = Pass::Style;
    WordRow.missing = "--word: expected up or down";
    Option FlagRow = flagOption("--flag", Flag);
    FlagRow.pass = Pass::Sheet;
    const std::vector<Option> Options = {integerOption("--steps", Steps), WordRow, FlagRow};
    std::string Error;
    const auto Positional = readArguments(C.args, Options, Error);
    std::string Got = Error;
    if (Positional) {
      Got = joined(*Positional);
      EXPECT_EQ(Word + " " + (Flag ? "1" : "0") + " " + std::to_string(Steps), C.settings)
          << C.positional;
    }
    EXPECT_EQ(Got, C.positional);
  }
}

// takeOptions takes some rows and leaves the rest as it came: unknown options with what
// follows them, and "--" with all after it, for another reader.
TEST(CommandLine, TakeOptionsLeavesTheRest) {
  std::int32_t Steps = 0;
  bool Flag = false;
  const std::vector<Option> Rows = {integerOption("--steps", Steps), flagOption("--flag", Flag)};
  std::string Error;
  const auto Rest = takeOptions({"x", "--other", "1", "--steps", "4", "--", "--flag"}, Rows, Error);
  ASSERT_TRUE(Rest) << Error;
  EXPECT_EQ(*Rest, (std::vector<std::string>{"x", "--other", "1", "--", "--flag"}));
  EXPECT_EQ(Steps, 4);
  EXPECT_FALSE(Flag);
  EXPECT_FALSE(takeOptions({"--steps", "four"}, Rows, Error));
  EXPECT_EQ(Error, "--steps takes a 32-bit integer, not \"four\"");
}

// Each mode's table, read as the program reads it: the style, the sheets and the fit land in
// the settings, and a table has no name twice (the first row would hide the second).
TEST(CommandLine, ModeTablesFillTheirSettings) {
  RenderSettings Render;
  std::string Error;
  ASSERT_TRUE(readArguments({"o.png", "--layout", "side", "--floors", "1,3", "--fit", "f.mzd",
                             "--legend", "--size", "4x5"},
                            renderOptions(Render), Error))
      << Error;
  EXPECT_EQ(Render.plan.style.layout, FloorLayout::SideBySide);
  EXPECT_TRUE(Render.plan.style.floor3 && !Render.plan.style.floor2 && Render.plan.style.legend);
  EXPECT_TRUE(Render.fit);
  EXPECT_EQ(Render.width, 4);

  PrintSettings Print;
  ASSERT_TRUE(readArguments({"--scale", "1:50", "--paper", "A3", "--landscape", "--no-rectangles",
                             "--printer", "q", "--legend"},
                            printOptions(Print), Error))
      << Error;
  EXPECT_EQ(Print.sheets.scale, (PrintScale{ScaleChoice::Fixed, 50}));
  EXPECT_EQ(Print.sheets.paper, Paper::A3);
  EXPECT_EQ(Print.sheets.orientation, SheetOrientation::Landscape);
  EXPECT_FALSE(Print.plan.style.rectangles);
  EXPECT_EQ(Print.queue, "q");
  EXPECT_EQ(Print.conflict(), "--legend: only with --scale as-screen (the sheets have --title-block)");
  EXPECT_FALSE(readArguments({"--fit"}, printOptions(Print), Error));
  EXPECT_EQ(Error, "unknown option --fit");

  ExportSettings Export;
  ThumbnailSettings Thumbnail;
  for (const auto& Table : {renderOptions(Render), printOptions(Print), exportOptions(Export),
                            thumbnailOptions(Thumbnail)}) {
    std::set<std::string> Names;
    for (const Option& O : Table)
      EXPECT_TRUE(Names.insert(O.name).second) << O.name;
  }
}

// The thumbnail's line is written by a file manager: any argument but the style's is the
// mode's, whatever it starts with.
TEST(CommandLine, OthersAsArguments) {
  ThumbnailSettings Settings;
  const CommandLine Line{"--thumbnail", "", thumbnailOptions(Settings), Others::AreArguments};
  const auto Read = Line.read({"-in.mzd", "--layout", "stacked", "--out.png", "--", "64"});
  ASSERT_TRUE(Read);
  EXPECT_EQ(*Read, (std::vector<std::string>{"-in.mzd", "--out.png", "--", "64"}));
  EXPECT_EQ(Settings.style.layout, FloorLayout::Stacked);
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
