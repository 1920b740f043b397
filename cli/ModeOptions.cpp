#include "ModeOptions.h"

namespace madorin {

TViewState PlanSettings::view() const {
  TViewState View;
  View.Zoom = ZoomAfterSteps(zoomSteps);
  View.ShiftX = shiftX;
  View.ShiftY = shiftY;
  return View;
}

std::vector<Option> planOptions(PlanSettings& s) {
  return {
      //             name            target        range
      integerOption("--zoom-steps", s.zoomSteps, -MaxZoomSteps, MaxZoomSteps),
      integerOption("--shift-x",    s.shiftX),
      integerOption("--shift-y",    s.shiftY),
  };
}

std::vector<Option> renderOptions(RenderSettings& s) {
  std::vector<Option> Options = planOptions(s.plan);
  Option Size = sizeOption("--size", s.width, s.height, MaxPictureSide);
  Size.takenAfterScan = true;
  Options.push_back(std::move(Size));
  return Options;
}

std::vector<Option> printOptions(PrintSettings& s) {
  std::vector<Option> Options = planOptions(s.plan);
  Options.push_back(textOption("--printer", s.queue));
  return Options;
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

} // namespace madorin
