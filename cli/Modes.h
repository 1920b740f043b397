#pragma once
// The program's modes. main() picks one before any GUI application object exists, so the
// batch modes run on a server without a display. Each returns the exit status:
// 0 success, 1 a load refused or failed (or the job failed), 2 a usage error.
// Their options are in ModeOptions.h, read by the front end in CommandLine.h.
#include <string>
#include <vector>

namespace madorin {

using Args = std::vector<std::string>; // the arguments after the mode's option

int runDumpJson(const Args& args);
int runInfo(const Args& args);
// OUT FILE [--zoom-steps N] [--shift-x N] [--shift-y N] [--size WxH]
int runRender(const Args& args);
// OUT.pdf FILE, or --printer QUEUE FILE; [--zoom-steps N] [--shift-x N] [--shift-y N]
int runPrint(const Args& args);
// OUT.dxf FILE [--units mm|cm|m]
int runExportDxf(const Args& args);
// IN OUT.png SIZE: the whole plan, SIZE pixels on its longer side, for file managers.
int runThumbnail(const Args& args);

} // namespace madorin
