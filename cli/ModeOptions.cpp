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
  std::string Told = name + ": expected " + expected;
  Option O{std::move(name), true, {}, false, pass, Told};
  O.take = [Told, showValue, Take = std::move(take)](const std::string& Value) {
    if (Take(Value))
      return std::string();
    return showValue ? Told + ", not \"" + Value + "\"" : Told;
  };
  return O;
}

// A row of one of a few words (or a scale), read by parse into target.
template <class T, class TParse>
Option wordOption(std::string name, const std::string& expected, bool showValue, TParse parse,
                  T& target, Pass pass) {
  return expectingOption(
      std::move(name), expected, showValue,
      [parse, &target](const std::string& V) {
        const auto Read = parse(V);
        if (Read)
          target = *Read;
        return Read.has_value();
      },
      pass);
}

Option inPass(Option row, Pass pass) {
  row.pass = pass;
  return row;
}

} // namespace

std::vector<Option> styleOptions(PlanStyle& s) {
  const Pass P = Pass::Style;
  return {
      expectingOption("--floors", "a comma list of 1, 2, 3 and sub", false,
                      [&s](const std::string& V) { return SetFloorsFromList(s, V); }, P),
      wordOption("--layout", "as-set, stacked, side or overlaid", false, LayoutFromName,
                 s.layout, P),
      {"--no-rectangles", false,
       [&s](const std::string&) {
         s.rectangles = false;
         return std::string();
       },
       false, P},
      inPass(flagOption("--floor-colours", s.floorColours), P),
      inPass(flagOption("--labels", s.labels), P),
      inPass(flagOption("--titles", s.titles), P),
      inPass(flagOption("--legend", s.legend), P),
  };
}

std::vector<Option> sheetOptions(PrintOptions& s) {
  const Pass P = Pass::Sheet;
  // Either orientation, as often as wished, but not both.
  const auto Given = std::make_shared<std::optional<SheetOrientation>>();
  const auto Orientation = [&s, Given, P](std::string Name, SheetOrientation Chosen) {
    return Option{std::move(Name), false, [&s, Given, Chosen](const std::string&) {
                    if (*Given && **Given != Chosen)
                      return std::string("--landscape and --portrait: expected one of them, not both");
                    *Given = Chosen;
                    s.orientation = Chosen;
                    return std::string();
                  }, false, P};
  };
  return {
      wordOption("--scale", "as-screen, fit or 1:N with N from 1 to 10000", true, scaleFromText,
                 s.scale, P),
      wordOption("--paper", "A4, A3, A2, A1, Letter or Legal", true, paperFromName, s.paper, P),
      Orientation("--landscape", SheetOrientation::Landscape),
      Orientation("--portrait", SheetOrientation::Portrait),
      wordOption("--units", "mm, cm or m", true, unitFromName, s.unit, P),
      inPass(flagOption("--title-block", s.titleBlock), P),
  };
}

TViewState PlanSettings::view() const {
  TViewState View;
  View.Zoom = ZoomAfterSteps(zoomSteps);
  View.ShiftX = shiftX;
  View.ShiftY = shiftY;
  return View;
}

std::vector<Option> planOptions(PlanSettings& s) {
  std::vector<Option> Options = {
      //             name            target        range
      integerOption("--zoom-steps", s.zoomSteps, -MaxZoomSteps, MaxZoomSteps),
      integerOption("--shift-x",    s.shiftX),
      integerOption("--shift-y",    s.shiftY),
  };
  for (Option& O : styleOptions(s.style))
    Options.push_back(std::move(O));
  return Options;
}

std::vector<Option> renderOptions(RenderSettings& s) {
  std::vector<Option> Options = planOptions(s.plan);
  Option Size = sizeOption("--size", s.width, s.height, MaxPictureSide);
  Size.takenAfterScan = true;
  Options.push_back(std::move(Size));
  Options.push_back(inPass(flagOption("--fit", s.fit), Pass::Style));
  return Options;
}

std::vector<Option> printOptions(PrintSettings& s) {
  std::vector<Option> Options = planOptions(s.plan);
  for (Option& O : sheetOptions(s.sheets))
    Options.push_back(std::move(O));
  Options.push_back(textOption("--printer", s.queue));
  return Options;
}

std::string PrintSettings::conflict() const {
  // The legend belongs to the screen's corner; scaled sheets have the title block instead.
  if (plan.style.legend && sheets.scale.choice != ScaleChoice::AsScreen)
    return "--legend: only with --scale as-screen (the sheets have --title-block)";
  return {};
}

std::vector<Option> exportOptions(ExportSettings& s) {
  return {
      choiceOption<TDxfUnits>("--units",
                              {{"mm", TDxfUnits::Millimetres},
                               {"cm", TDxfUnits::Centimetres},
                               {"m", TDxfUnits::Metres}},
                              s.units),
  };
}

std::vector<Option> thumbnailOptions(ThumbnailSettings& s) { return styleOptions(s.style); }

} // namespace madorin
