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
  std::string joined;
  for (std::size_t i = 0; i < args.size(); ++i)
    joined += (i ? "|" : "") + args[i];
  return joined;
}

TEST(CommandLine, ReadInteger) {
  const struct {
    std::string text;
    std::int64_t lo, hi;
    PlusSign plus;
    std::optional<std::int64_t> value;
  } cases[] = {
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
  for (const auto& c : cases)
    EXPECT_EQ(readInteger(c.text, c.lo, c.hi, c.plus), c.value) << c.text;
}

TEST(CommandLine, ReadSize) {
  const struct {
    std::string text;
    int width, height; // 0 when refused
  } cases[] = {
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
  for (const auto& c : cases) {
    const auto read = readSize(c.text, MaxPictureSide);
    EXPECT_EQ(read ? read->width : 0, c.width) << c.text;
    EXPECT_EQ(read ? read->height : 0, c.height) << c.text;
  }
}

TEST(CommandLine, Choices) {
  const Choices<int> units = {{"mm", 1}, {"cm", 2}, {"m", 3}};
  EXPECT_EQ(listChoices(units), "mm, cm or m");
  EXPECT_EQ(listChoices(Choices<int>{{"a", 1}, {"b", 2}}), "a or b");
  EXPECT_EQ(listChoices(Choices<int>{{"a", 1}}), "a");
  EXPECT_EQ(readChoice("cm", units), 2);
  EXPECT_EQ(readChoice("CM", units), std::nullopt); // exactly as written
  EXPECT_EQ(readChoice("", units), std::nullopt);
}

// A made-up mode with one option of each kind, read over a table of lines.
TEST(CommandLine, ReadArguments) {
  const struct {
    std::vector<std::string> args;
    std::string positional; // joined by "|", or the error
    std::string settings;   // "steps size flag text" after the read
  } cases[] = {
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
  for (const auto& c : cases) {
    std::int32_t steps = 0;
    int width = 1, height = 1;
    bool strict = false;
    std::optional<std::string> queue;
    std::vector<Option> options = {integerOption("--steps", steps, -10, 10),
                                   sizeOption("--size", width, height, 9),
                                   flagOption("--strict", strict), textOption("--queue", queue)};
    options[1].takenAfterScan = true;
    std::string error;
    const auto positional = readArguments(c.args, options, error);
    std::string got = error;
    if (positional) {
      EXPECT_EQ(error, "");
      got = joined(*positional);
      const std::string settings = std::to_string(steps) + " " + std::to_string(width) + "x" +
                                   std::to_string(height) + " " + (strict ? "1" : "0") + " " +
                                   queue.value_or("-");
      EXPECT_EQ(settings, c.settings);
    }
    EXPECT_EQ(got, c.positional);
  }
}

// Rows of the style's and the sheets' passes are taken out of the whole line first, wherever
// they stand, so their mistakes are the ones told; the mode's own rows read what is left.
TEST(CommandLine, PassesTakeTheirRowsFirst) {
  const struct {
    std::vector<std::string> args;
    std::string positional; // joined by "|", or the error
    std::string settings;   // "word flag steps" after the read
  } cases[] = {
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
  for (const auto& c : cases) {
    std::string word = "-";
    bool flag = false;
    std::int32_t steps = 0;
    Option wordRow{"--word", true, [&](const std::string& v) {
                     if (v != "up" && v != "down")
                       return std::string("--word: expected up or down");
                     word = v;
                     return std::string();
                   }};
    wordRow.pass = Pass::Style;
    wordRow.missing = "--word: expected up or down";
    Option flagRow = flagOption("--flag", flag);
    flagRow.pass = Pass::Sheet;
    const std::vector<Option> options = {integerOption("--steps", steps), wordRow, flagRow};
    std::string error;
    const auto positional = readArguments(c.args, options, error);
    std::string got = error;
    if (positional) {
      got = joined(*positional);
      EXPECT_EQ(word + " " + (flag ? "1" : "0") + " " + std::to_string(steps), c.settings)
          << c.positional;
    }
    EXPECT_EQ(got, c.positional);
  }
}

// takeOptions takes some rows and leaves the rest as it came: unknown options with what
// follows them, and "--" with all after it, for another reader.
TEST(CommandLine, TakeOptionsLeavesTheRest) {
  std::int32_t steps = 0;
  bool flag = false;
  const std::vector<Option> rows = {integerOption("--steps", steps), flagOption("--flag", flag)};
  std::string error;
  const auto rest = takeOptions({"x", "--other", "1", "--steps", "4", "--", "--flag"}, rows, error);
  ASSERT_TRUE(rest) << error;
  EXPECT_EQ(*rest, (std::vector<std::string>{"x", "--other", "1", "--", "--flag"}));
  EXPECT_EQ(steps, 4);
  EXPECT_FALSE(flag);
  EXPECT_FALSE(takeOptions({"--steps", "four"}, rows, error));
  EXPECT_EQ(error, "--steps takes a 32-bit integer, not \"four\"");
}

// Each mode's table, read as the program reads it: the style, the sheets and the fit land in
// the settings, and a table has no name twice (the first row would hide the second).
TEST(CommandLine, ModeTablesFillTheirSettings) {
  RenderSettings render;
  std::string error;
  ASSERT_TRUE(readArguments({"o.png", "--layout", "side", "--floors", "1,3", "--fit", "f.mzd",
                             "--legend", "--size", "4x5"},
                            renderOptions(render), error))
      << error;
  EXPECT_EQ(render.plan.style.layout, FloorLayout::SideBySide);
  EXPECT_TRUE(render.plan.style.floor3 && !render.plan.style.floor2 && render.plan.style.legend);
  EXPECT_TRUE(render.fit);
  EXPECT_EQ(render.width, 4);

  PrintSettings print;
  ASSERT_TRUE(readArguments({"--scale", "1:50", "--paper", "A3", "--landscape", "--no-rectangles",
                             "--printer", "q", "--legend"},
                            printOptions(print), error))
      << error;
  EXPECT_EQ(print.sheets.scale, (PrintScale{ScaleChoice::Fixed, 50}));
  EXPECT_EQ(print.sheets.paper, Paper::A3);
  EXPECT_EQ(print.sheets.orientation, SheetOrientation::Landscape);
  EXPECT_FALSE(print.plan.style.rectangles);
  EXPECT_EQ(print.queue, "q");
  EXPECT_EQ(print.conflict(), "--legend: only with --scale as-screen (the sheets have --title-block)");
  EXPECT_FALSE(readArguments({"--fit"}, printOptions(print), error));
  EXPECT_EQ(error, "unknown option --fit");

  ExportSettings exportSettings;
  ThumbnailSettings thumbnail;
  for (const auto& table : {renderOptions(render), printOptions(print), exportOptions(exportSettings),
                            thumbnailOptions(thumbnail)}) {
    std::set<std::string> names;
    for (const Option& o : table)
      EXPECT_TRUE(names.insert(o.name).second) << o.name;
  }
}

// The thumbnail's line is written by a file manager: any argument but the style's is the
// mode's, whatever it starts with.
TEST(CommandLine, OthersAsArguments) {
  ThumbnailSettings settings;
  const CommandLine line{"--thumbnail", "", thumbnailOptions(settings), Others::AreArguments};
  const auto read = line.read({"-in.mzd", "--layout", "stacked", "--out.png", "--", "64"});
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, (std::vector<std::string>{"-in.mzd", "--out.png", "--", "64"}));
  EXPECT_EQ(settings.style.layout, FloorLayout::Stacked);
}

TEST(CommandLine, HasExtension) {
  EXPECT_TRUE(hasExtension("a.PDF", ".pdf"));
  EXPECT_TRUE(hasExtension(".pdf", ".pdf"));
  EXPECT_FALSE(hasExtension("pdf", ".pdf"));
  EXPECT_FALSE(hasExtension("a.pdf.mzd", ".pdf"));
}

// The shared plan options give the window's view: the zoom after the presses, the offsets.
TEST(CommandLine, PlanOptionsGiveTheView) {
  PlanSettings plan;
  std::string error;
  ASSERT_TRUE(readArguments({"--zoom-steps", "2", "--shift-x", "9", "--shift-y", "-4"},
                            planOptions(plan), error));
  const ViewState view = plan.view();
  EXPECT_EQ(view.zoom, zoomAfterSteps(2));
  EXPECT_EQ(view.shiftX, 9);
  EXPECT_EQ(view.shiftY, -4);
  EXPECT_EQ(PlanSettings().view(), ViewState());
}

} // namespace
