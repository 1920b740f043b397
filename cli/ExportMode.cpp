// madorin --export-dxf: the drawing as a DXF file for CAD programs. Needs no display and no
// GUI application object: loading and writing are plain C++.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "DxfExport.h"
#include "Modes.h"
#include "Render.h"

namespace {

const char* const ExportUsage = "Usage: madorin --export-dxf OUT.dxf FILE [--units mm|cm|m]\n";

int UsageError(const std::string& Error) {
  std::fprintf(stderr, "madorin --export-dxf: %s\n%s", Error.c_str(), ExportUsage);
  return 2;
}

std::optional<TDxfUnits> UnitsOf(const std::string& Text) {
  if (Text == "mm")
    return TDxfUnits::Millimetres;
  if (Text == "cm")
    return TDxfUnits::Centimetres;
  if (Text == "m")
    return TDxfUnits::Metres;
  return std::nullopt;
}

} // namespace

int RunExportDxf(const TArgs& Args) {
  TDxfUnits Units = TDxfUnits::Unitless;
  std::vector<std::string> Positional;
  bool OptionsEnded = false;
  for (std::size_t I = 0; I < Args.size(); ++I) {
    const std::string& Arg = Args[I];
    if (OptionsEnded || Arg.size() < 2 || Arg[0] != '-') {
      Positional.push_back(Arg);
    } else if (Arg == "--") {
      OptionsEnded = true;
    } else if (Arg == "--units") {
      if (I + 1 >= Args.size())
        return UsageError("--units needs a value");
      const auto Parsed = UnitsOf(Args[++I]);
      if (!Parsed)
        return UsageError("--units takes mm, cm or m, not \"" + Args[I] + "\"");
      Units = *Parsed;
    } else {
      return UsageError("unknown option " + Arg);
    }
  }
  if (Positional.size() != 2)
    return UsageError("OUT.dxf and FILE are needed");
  const std::string& Out = Positional[0];
  const std::string& File = Positional[1];
  // Also keeps a drawing given first by mistake from being overwritten.
  if (!HasExtension(Out, ".dxf"))
    return UsageError("OUT must end in .dxf");

  TDrawing Drawing;
  if (!LoadForBatch(Drawing, File))
    return 1;
  try {
    ExportDxfFile(Drawing, Out, Units);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s\n", E.what());
    return 1;
  }
  return 0;
}
