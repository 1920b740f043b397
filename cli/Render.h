#pragma once
// madorin --render, and what the batch picture modes share: their arguments, their load and
// their GUI application object.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QGuiApplication>

#include "Modes.h"
#include "Drawing.h"
#include "PlanImage.h"
#include "PlanMath.h"

struct TRenderOptions {
  std::string Out;
  std::string File;
  TRenderFormat Format = TRenderFormat::Png;
  TViewState View; // the zoom after --zoom-steps presses, the offsets of --shift-x/-y
  int Width = 319; // the designed plan area
  int Height = 335;
};

// The options, or nullopt with Error set to what is wrong.
std::optional<TRenderOptions> ParseRenderArgs(const TArgs& Args, std::string& Error);

// What the batch picture modes (--render, --print) read alike: zoom steps and offsets, each
// mode's own options with a value, and the rest in order ("--" ends the options).
struct TPlanArgs {
  std::int32_t ZoomSteps = 0; // presses from the start zoom: > 0 in, < 0 out
  std::int32_t ShiftX = 0;
  std::int32_t ShiftY = 150;
  std::map<std::string, std::string> Own; // option -> value, for the names in OwnOptions
  std::vector<std::string> Positional;
};
std::optional<TPlanArgs> ParsePlanArgs(const TArgs& Args,
                                       std::initializer_list<std::string_view> OwnOptions,
                                       std::string& Error);

// Loads File as a batch mode does: a refusal or an error is said on stderr and gives false;
// so does a drawing that ends early under --strict (without it, a warning).
bool LoadForBatch(TDrawing& Drawing, const std::string& File);

// Whether Name ends in Extension (".pdf"), in any case: an output of the batch modes must, so
// that swapped arguments never overwrite a drawing.
bool HasExtension(std::string_view Name, std::string_view Extension);

// The view of --zoom-steps, --shift-x and --shift-y.
TViewState ViewOf(const TPlanArgs& Args);

// The GUI application object of a batch mode: painters and fonts need one. Without a display
// (and unless the user chose a platform) it runs on the offscreen platform.
class TBatchApplication {
public:
  TBatchApplication();

private:
  static int ChooseBatchPlatform(); // before the application object exists
  [[maybe_unused]] int FPlatformChosen;
  QGuiApplication FApp;
};
