// madorin --render: the plan at a view, as a PNG, SVG or PDF file.
#include <cstdio>
#include <exception>
#include <string>

#include <QFile>
#include <QSaveFile>

#include "BatchApplication.h"
#include "CommandLine.h"
#include "Drawing.h"
#include "ModeOptions.h"
#include "Modes.h"
#include "BatchLoad.h"
#include "PlanArrangement.h"
#include "PlanImage.h"

using namespace madorin;

namespace {

const char* const RenderUsage =
    "Usage: madorin --render OUT FILE [--zoom-steps N] [--shift-x N] [--shift-y N] "
    "[--size WxH]\n"
    "       OUT ends in .png, .svg or .pdf\n";

// The format named by OUT's extension, in any case.
std::optional<TRenderFormat> formatOf(const std::string& name) {
  const Choices<TRenderFormat> Formats = {
      {".png", TRenderFormat::Png}, {".svg", TRenderFormat::Svg}, {".pdf", TRenderFormat::Pdf}};
  for (const auto& [Extension, Format] : Formats)
    if (hasExtension(name, Extension))
      return Format;
  return std::nullopt;
}

} // namespace

int RunRender(const TArgs& Args) {
  RenderSettings Settings;
  const std::string Usage = std::string(RenderUsage) + StyleUsage;
  const CommandLine Line{"--render", Usage, renderOptions(Settings)};
  const auto Positional = Line.readExactly(Args, 2, "OUT and FILE are needed");
  if (!Positional)
    return 2;
  const std::string& Out = (*Positional)[0];
  const std::string& File = (*Positional)[1];
  const auto Format = formatOf(Out);
  if (!Format)
    return Line.usageError("OUT must end in .png, .svg or .pdf");

  TDrawing Drawing;
  if (!reportLoad(File, Drawing.Load(File)))
    return 1;

  BatchApplication App;
  try {
    const PlanArrangement Arrangement = ArrangePlan(Drawing, Settings.plan.style);
    TViewState View = Settings.plan.view();
    if (Settings.fit) {
      // As Ctrl+0: with nothing drawn, the start zoom and no pan.
      const auto Fitted = FitArrangedView(Arrangement, View, Settings.width, Settings.height,
                                          FitMinZoom, FitMaxZoom, FitMargin);
      if (Fitted) {
        View = *Fitted;
      } else {
        View.Zoom = StartZoom;
        View.PanX = View.PanY = 0;
      }
    }
    // Written as it is made (an SVG is never whole in memory); the file appears at the commit.
    QSaveFile Saved(QFile::decodeName(QByteArray::fromStdString(Out)));
    const bool Opened = Saved.open(QIODevice::WriteOnly);
    if (Opened)
      WritePlan(Saved, Drawing, View, Arrangement, Settings.width, Settings.height, *Format);
    if (!Opened || !Saved.commit()) {
      std::fprintf(stderr, "%s: %s\n", Out.c_str(), Saved.errorString().toLocal8Bit().constData());
      return 1;
    }
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s: %s\n", Out.c_str(), E.what());
    return 1;
  }
  return 0;
}
