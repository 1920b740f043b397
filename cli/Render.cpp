#include "Render.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>

#include "BatchLoad.h"
#include "Dialogs.h"
#include "Errors.h"
#include "PlanArrangement.h"
#include "StyleArgs.h"

namespace {

// Beyond this the raster engine's coordinates and the memory of one picture run out.
constexpr int MaxSide = 32767;
constexpr std::int32_t MaxZoomSteps = 1000000;

const char* const RenderUsage =
    "Usage: madorin --render OUT FILE [--zoom-steps N] [--shift-x N] [--shift-y N] "
    "[--size WxH] [--fit]\n"
    "       OUT ends in .png, .svg or .pdf\n";

bool ParseInt(const std::string& Text, std::int32_t& Value) {
  const char* First = Text.data();
  const char* Last = First + Text.size();
  if (First != Last && *First == '+')
    ++First;
  const auto [End, Error] = std::from_chars(First, Last, Value);
  return Error == std::errc() && End == Last && First != Last;
}

bool ParseSize(const std::string& Text, int& Width, int& Height) {
  const auto X = Text.find_first_of("xX");
  if (X == std::string::npos)
    return false;
  std::int32_t W = 0, H = 0;
  if (!ParseInt(Text.substr(0, X), W) || !ParseInt(Text.substr(X + 1), H))
    return false;
  if (W < 1 || H < 1 || W > MaxSide || H > MaxSide)
    return false;
  Width = W;
  Height = H;
  return true;
}

std::optional<TRenderFormat> FormatOf(const std::string& Name) {
  const auto Dot = Name.rfind('.');
  if (Dot == std::string::npos)
    return std::nullopt;
  std::string Ext = Name.substr(Dot + 1);
  for (char& C : Ext)
    if (C >= 'A' && C <= 'Z')
      C = static_cast<char>(C - 'A' + 'a');
  if (Ext == "png")
    return TRenderFormat::Png;
  if (Ext == "svg")
    return TRenderFormat::Svg;
  if (Ext == "pdf")
    return TRenderFormat::Pdf;
  return std::nullopt;
}

} // namespace

std::optional<TPlanArgs> ParsePlanArgs(const TArgs& Args,
                                       std::initializer_list<std::string_view> OwnOptions,
                                       std::string& Error) {
  TPlanArgs Parsed;
  bool OptionsEnded = false;
  for (std::size_t I = 0; I < Args.size(); ++I) {
    const std::string& Arg = Args[I];
    if (OptionsEnded || Arg.size() < 2 || Arg[0] != '-') {
      Parsed.Positional.push_back(Arg);
      continue;
    }
    if (Arg == "--") {
      OptionsEnded = true;
      continue;
    }
    const bool Own = std::find(OwnOptions.begin(), OwnOptions.end(), Arg) != OwnOptions.end();
    const bool Shared = Arg == "--zoom-steps" || Arg == "--shift-x" || Arg == "--shift-y";
    if (!Own && !Shared) {
      Error = "unknown option " + Arg;
      return std::nullopt;
    }
    if (I + 1 >= Args.size()) {
      Error = Arg + " needs a value";
      return std::nullopt;
    }
    const std::string& Value = Args[++I];
    if (Own) {
      Parsed.Own[Arg] = Value;
      continue;
    }
    std::int32_t Number = 0;
    if (!ParseInt(Value, Number)) {
      Error = Arg;
      Error += " takes a 32-bit integer, not \"";
      Error += Value;
      Error += '"';
      return std::nullopt;
    }
    // Each step is one press, replayed in order so the zoom is the window's to the last bit;
    // a million presses is far past any useful zoom and keeps the replay short.
    if (Arg == "--zoom-steps" && (Number > MaxZoomSteps || Number < -MaxZoomSteps)) {
      Error = "--zoom-steps takes -" + std::to_string(MaxZoomSteps) + " to " +
              std::to_string(MaxZoomSteps) + ", not \"" + Value + "\"";
      return std::nullopt;
    }
    (Arg == "--zoom-steps" ? Parsed.ZoomSteps
     : Arg == "--shift-x"  ? Parsed.ShiftX
                           : Parsed.ShiftY) = Number;
  }
  return Parsed;
}

std::optional<TRenderOptions> ParseRenderArgs(const TArgs& Args, std::string& Error) {
  const auto Parsed = ParsePlanArgs(Args, {"--size"}, Error);
  if (!Parsed)
    return std::nullopt;
  TRenderOptions Options;
  Options.View = ViewOf(*Parsed);
  if (const auto Size = Parsed->Own.find("--size"); Size != Parsed->Own.end()) {
    if (!ParseSize(Size->second, Options.Width, Options.Height)) {
      Error = "--size takes WIDTHxHEIGHT, each 1 to " + std::to_string(MaxSide) + ", not \"" +
              Size->second + "\"";
      return std::nullopt;
    }
  }
  if (Parsed->Positional.size() != 2) {
    Error = "OUT and FILE are needed";
    return std::nullopt;
  }
  Options.Out = Parsed->Positional[0];
  Options.File = Parsed->Positional[1];
  const auto Format = FormatOf(Options.Out);
  if (!Format) {
    Error = "OUT must end in .png, .svg or .pdf";
    return std::nullopt;
  }
  Options.Format = *Format;
  return Options;
}

bool LoadForBatch(TDrawing& Drawing, const std::string& File) {
  return madorin::reportLoad(File, Drawing.Load(File));
}

int TBatchApplication::ChooseBatchPlatform() {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr || *std::getenv("QT_QPA_PLATFORM") == '\0') {
    const char* Display = std::getenv("DISPLAY");
    const char* Wayland = std::getenv("WAYLAND_DISPLAY");
    if ((Display == nullptr || *Display == '\0') && (Wayland == nullptr || *Wayland == '\0'))
      qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  return 0;
}

namespace {
int BatchArgc = 1;
char BatchName[] = "madorin";
char* BatchArgv[] = {BatchName, nullptr};
} // namespace

TBatchApplication::TBatchApplication()
    : FPlatformChosen(ChooseBatchPlatform()), FApp(BatchArgc, BatchArgv) {}

bool HasExtension(std::string_view Name, std::string_view Extension) {
  if (Name.size() < Extension.size())
    return false;
  const std::string_view End = Name.substr(Name.size() - Extension.size());
  for (std::size_t I = 0; I < End.size(); ++I) {
    const char C = End[I] >= 'A' && End[I] <= 'Z' ? static_cast<char>(End[I] - 'A' + 'a') : End[I];
    if (C != Extension[I])
      return false;
  }
  return true;
}

TViewState ViewOf(const TPlanArgs& Args) {
  TViewState View;
  View.Zoom = ZoomAfterSteps(Args.ZoomSteps);
  View.ShiftX = Args.ShiftX;
  View.ShiftY = Args.ShiftY;
  return View;
}

int RunRender(const TArgs& Args) {
  std::string Error;
  TArgs Rest = Args;
  const auto Style = TakeStyleArgs(Rest, true, Error);
  const auto Options = Style ? ParseRenderArgs(Rest, Error) : std::nullopt;
  if (!Options) {
    std::fprintf(stderr, "madorin --render: %s\n%s%s", Error.c_str(), RenderUsage, StyleUsage);
    return 2;
  }
  TDrawing Drawing;
  if (!LoadForBatch(Drawing, Options->File))
    return 1;

  TBatchApplication App;
  try {
    const madorin::PlanArrangement Arrangement = madorin::ArrangePlan(Drawing, Style->style);
    TViewState View = Options->View;
    if (Style->fit) {
      // As Ctrl+0: with nothing drawn, the start zoom and no pan.
      const auto Fitted =
          madorin::FitArrangedView(Arrangement, View, Options->Width, Options->Height,
                                   madorin::FitMinZoom, madorin::FitMaxZoom, madorin::FitMargin);
      if (Fitted) {
        View = *Fitted;
      } else {
        View.Zoom = StartZoom;
        View.PanX = View.PanY = 0;
      }
    }
    const QByteArray Bytes = RenderPlan(Drawing, View, Arrangement, Options->Width,
                                        Options->Height, Options->Format);
    QSaveFile File(QFile::decodeName(QByteArray::fromStdString(Options->Out)));
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size() || !File.commit()) {
      std::fprintf(stderr, "%s: %s\n", Options->Out.c_str(),
                   File.errorString().toLocal8Bit().constData());
      return 1;
    }
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s: %s\n", Options->Out.c_str(), E.what());
    return 1;
  }
  return 0;
}
