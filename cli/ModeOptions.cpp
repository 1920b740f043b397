/*
 * Builds the tables of options, each row writing straight into a field of the settings object
 * passed in. That object must outlive its table, and a field keeps its default when its option is
 * absent. Larger tables grow from smaller ones: the plan rows take in the style rows, and the
 * render and print tables start from the plan rows. A row's pass, not its place in the table,
 * decides in which round it is read.
 */
#include "ModeOptions.h"

#include <memory>

namespace madorin {

const char* const StyleUsage =
    "       style: [--floors 1,2,3,sub] [--no-rectangles] [--layout as-set|stacked|side|overlaid]\n"
    "              [--floor-colours] [--labels] [--titles] [--legend]\n";

namespace {

// A row whose every mistake, a missing value too, is told as "NAME: expected WHAT"; with
// showValue, a wrong value is quoted after it.
Option expectingOption(std::string name, const std::string& expected, bool showValue,
                       std::function<bool(const std::string& value)> take, Pass pass) {
  // Built before the next line moves name away. It also becomes the row's missing text, so an
  // option at the end of the line and one with a bad word are told alike.
  std::string told = name + ": expected " + expected;
  Option o{std::move(name), true, {}, false, pass, told};
  o.take = [told, showValue, take = std::move(take)](const std::string& value) {
    if (take(value))
      return std::string();
    return showValue ? told + ", not \"" + value + "\"" : told;
  };
  return o;
}

// A row of one of a few words (or a scale), read by parse into target.
template <class T, class Parse>
Option wordOption(std::string name, const std::string& expected, bool showValue, Parse parse,
                  T& target, Pass pass) {
  return expectingOption(
      std::move(name), expected, showValue,
      [parse, &target](const std::string& v) {
        // The parser returns an optional, and target is written only when it holds something, so a
        // refused word leaves the setting as it was.
        const auto read = parse(v);
        if (read)
          target = *read;
        return read.has_value();
      },
      pass);
}

// flagOption makes rows of the Mode pass; this moves one to an earlier pass.
Option inPass(Option row, Pass pass) {
  row.pass = pass;
  return row;
}

} // namespace

std::vector<Option> styleOptions(PlanStyle& s) {
  const Pass p = Pass::Style;
  return {
      expectingOption("--floors", "a comma list of 1, 2, 3 and sub", false,
                      [&s](const std::string& v) { return setFloorsFromList(s, v); }, p),
      wordOption("--layout", "as-set, stacked, side or overlaid", false, layoutFromName,
                 s.layout, p),
      {"--no-rectangles", false,
       [&s](const std::string&) {
         // Written out because flagOption can only set its target to true, and this flag clears
         // one.
         s.rectangles = false;
         return std::string();
       },
       false, p},
      inPass(flagOption("--floor-colours", s.floorColours), p),
      inPass(flagOption("--labels", s.labels), p),
      inPass(flagOption("--titles", s.titles), p),
      inPass(flagOption("--legend", s.legend), p),
  };
}

std::vector<Option> sheetOptions(PrintOptions& s) {
  const Pass p = Pass::Sheet;
  // Either orientation, as often as wished, but not both.
  const auto given = std::make_shared<std::optional<SheetOrientation>>();
  // Both rows hold the same given, and so do copies of them, which is how one flag learns of the
  // other. "--portrait --portrait" passes; "--portrait --landscape" stops at the second. The
  // memory lasts as long as the rows, so a second command line needs a newly built table.
  const auto orientation = [&s, given, p](std::string name, SheetOrientation chosen) {
    return Option{std::move(name), false, [&s, given, chosen](const std::string&) {
                    if (*given && **given != chosen)
                      return std::string("--landscape and --portrait: expected one of them, not both");
                    *given = chosen;
                    s.orientation = chosen;
                    return std::string();
                  }, false, p};
  };
  return {
      wordOption("--scale", "as-screen, fit or 1:N with N from 1 to 10000", true, scaleFromText,
                 s.scale, p),
      wordOption("--paper", "A4, A3, A2, A1, Letter or Legal", true, paperFromName, s.paper, p),
      orientation("--landscape", SheetOrientation::Landscape),
      orientation("--portrait", SheetOrientation::Portrait),
      wordOption("--units", "mm, cm or m", true, unitFromName, s.unit, p),
      inPass(flagOption("--title-block", s.titleBlock), p),
  };
}

ViewState PlanSettings::view() const {
  ViewState view;
  view.zoom = zoomAfterSteps(zoomSteps);
  view.shiftX = shiftX;
  view.shiftY = shiftY;
  return view;
}

// The shifts take any 32-bit integer; only the zoom steps have a tighter range. These three rows
// are of the Mode pass, while the style rows added below keep their own.
std::vector<Option> planOptions(PlanSettings& s) {
  std::vector<Option> options = {
      //             name            target        range
      integerOption("--zoom-steps", s.zoomSteps, -MaxZoomSteps, MaxZoomSteps),
      integerOption("--shift-x",    s.shiftX),
      integerOption("--shift-y",    s.shiftY),
  };
  for (Option& o : styleOptions(s.style))
    options.push_back(std::move(o));
  return options;
}

std::vector<Option> renderOptions(RenderSettings& s) {
  std::vector<Option> options = planOptions(s.plan);
  Option size = sizeOption("--size", s.width, s.height, MaxPictureSide);
  // With "--size 0x0 --bogus" the unknown option is told, not the bad size, because the size is
  // checked only after the scan.
  size.takenAfterScan = true;
  options.push_back(std::move(size));
  // Read with the style rows, so it is gone from the line before --size looks for its value:
  // "--size --fit" is told as a missing value.
  options.push_back(inPass(flagOption("--fit", s.fit), Pass::Style));
  return options;
}

std::vector<Option> printOptions(PrintSettings& s) {
  std::vector<Option> options = planOptions(s.plan);
  for (Option& o : sheetOptions(s.sheets))
    options.push_back(std::move(o));
  // The target is an optional, so an option that was never given can be told from one given an
  // empty name.
  options.push_back(textOption("--printer", s.queue));
  return options;
}

// Looks at two settings at once, which no single row can do, since the options may come in either
// order. It therefore has to be called after the whole line has been read.
std::string PrintSettings::conflict() const {
  // The legend belongs to the screen's corner; scaled sheets have the title block instead.
  if (plan.style.legend && sheets.scale.choice != ScaleChoice::AsScreen)
    return "--legend: only with --scale as-screen (the sheets have --title-block)";
  return {};
}

// The words must match exactly, so "MM" is refused. Without the option the units stay Unitless,
// which none of the words can ask for.
std::vector<Option> exportOptions(ExportSettings& s) {
  return {
      choiceOption<DxfUnits>("--units",
                              {{"mm", DxfUnits::Millimetres},
                               {"cm", DxfUnits::Centimetres},
                               {"m", DxfUnits::Metres}},
                              s.units),
  };
}

// Every row here is of the Style pass, so the Mode walk that follows has no rows to match and only
// sorts out what is left.
std::vector<Option> thumbnailOptions(ThumbnailSettings& s) { return styleOptions(s.style); }

} // namespace madorin
