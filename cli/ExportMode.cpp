// madorin --export-dxf: the drawing as a DXF file for CAD programs. Needs no display and no
// GUI application object: loading and writing are plain C++.
#include <cstdio>
#include <exception>
#include <string>

#include "BatchLoad.h"
#include "CommandLine.h"
#include "DxfExport.h"
#include "ModeOptions.h"
#include "Modes.h"

using namespace madorin;

namespace {

const char* const ExportUsage = "Usage: madorin --export-dxf OUT.dxf FILE [--units mm|cm|m]\n";

} // namespace

int RunExportDxf(const TArgs& Args) {
  ExportSettings Settings;
  const CommandLine Line{"--export-dxf", ExportUsage, exportOptions(Settings)};
  const auto Positional = Line.readExactly(Args, 2, "OUT.dxf and FILE are needed");
  if (!Positional)
    return 2;
  const std::string& Out = (*Positional)[0];
  const std::string& File = (*Positional)[1];
  // Also keeps a drawing given first by mistake from being overwritten.
  if (!hasExtension(Out, ".dxf"))
    return Line.usageError("OUT must end in .dxf");

  TDrawing Drawing;
  if (!reportLoad(File, Drawing.Load(File)))
    return 1;
  try {
    ExportDxfFile(Drawing, Out, Settings.units);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s\n", E.what());
    return 1;
  }
  return 0;
}
