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

namespace madorin {

using namespace madorin;

namespace {

const char* const RenderUsage =
    "Usage: madorin --render OUT FILE [--zoom-steps N] [--shift-x N] [--shift-y N] "
    "[--size WxH]\n"
    "       OUT ends in .png, .svg or .pdf\n";

// The format named by OUT's extension, in any case.
std::optional<RenderFormat> formatOf(const std::string& name) {
  const Choices<RenderFormat> formats = {
      {".png", RenderFormat::Png}, {".svg", RenderFormat::Svg}, {".pdf", RenderFormat::Pdf}};
  for (const auto& [extension, format] : formats)
    if (hasExtension(name, extension))
      return format;
  return std::nullopt;
}

} // namespace

int runRender(const Args& args) {
  RenderSettings settings;
  const std::string usage = std::string(RenderUsage) + StyleUsage;
  const CommandLine line{"--render", usage, renderOptions(settings)};
  const auto positional = line.readExactly(args, 2, "OUT and FILE are needed");
  if (!positional)
    return 2;
  const std::string& out = (*positional)[0];
  const std::string& file = (*positional)[1];
  const auto format = formatOf(out);
  if (!format)
    return line.usageError("OUT must end in .png, .svg or .pdf");

  Drawing drawing;
  if (!reportLoad(file, drawing.load(file)))
    return 1;

  BatchApplication app;
  try {
    const PlanArrangement arrangement = arrangePlan(drawing, settings.plan.style);
    ViewState view = settings.plan.view();
    if (settings.fit) {
      // As Ctrl+0: with nothing drawn, the start zoom and no pan.
      const auto fitted = fitArrangedView(arrangement, view, settings.width, settings.height,
                                          FitMinZoom, FitMaxZoom, FitMargin);
      if (fitted) {
        view = *fitted;
      } else {
        view.zoom = StartZoom;
        view.panX = view.panY = 0;
      }
    }
    // Written as it is made (an SVG is never whole in memory); the file appears at the commit.
    QSaveFile saved(QFile::decodeName(QByteArray::fromStdString(out)));
    const bool opened = saved.open(QIODevice::WriteOnly);
    if (opened)
      writePlan(saved, drawing, view, arrangement, settings.width, settings.height, *format);
    if (!opened || !saved.commit()) {
      std::fprintf(stderr, "%s: %s\n", out.c_str(), saved.errorString().toLocal8Bit().constData());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", out.c_str(), e.what());
    return 1;
  }
  return 0;
}

} // namespace madorin
