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

namespace madorin {

using namespace madorin;

namespace {

const char* const ExportUsage = "Usage: madorin --export-dxf OUT.dxf FILE [--units mm|cm|m]\n";

} // namespace

int runExportDxf(const Args& args) {
  ExportSettings settings;
  const CommandLine line{"--export-dxf", ExportUsage, exportOptions(settings)};
  const auto positional = line.readExactly(args, 2, "OUT.dxf and FILE are needed");
  if (!positional)
    return 2;
  const std::string& out = (*positional)[0];
  const std::string& file = (*positional)[1];
  // Also keeps a drawing given first by mistake from being overwritten.
  if (!hasExtension(out, ".dxf"))
    return line.usageError("OUT must end in .dxf");

  Drawing drawing;
  if (!reportLoad(file, drawing.load(file)))
    return 1;
  try {
    exportDxfFile(drawing, out, settings.units);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

} // namespace madorin
