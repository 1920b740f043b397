// The program body: choose the mode from the command line, then run it.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "BatchRun.h"
#include "Modes.h"
#include "Window.h"

namespace {

const char* const Usage =
    "Usage: madorin [--] [FILE]                open the viewer (on FILE)\n"
    "       madorin --dump-json FILE...        load the files in turn, print the drawing as JSON\n"
    "       madorin --info FILE                summary of one drawing\n"
    "       madorin --render OUT FILE [--zoom-steps N] [--shift-x N] [--shift-y N] [--size WxH]\n"
    "                            [--fit]       draw the plan into OUT (.png, .svg or .pdf)\n"
    "       madorin --print OUT.pdf FILE [--zoom-steps N] [--shift-x N] [--shift-y N]\n"
    "       madorin --print --printer QUEUE FILE [--zoom-steps N] [--shift-x N] [--shift-y N]\n"
    "                                          print the plan, as the print button\n"
    "              [--scale as-screen|fit|1:N] [--paper A4|A3|A2|A1|Letter|Legal]\n"
    "              [--landscape|--portrait] [--units mm|cm|m] [--title-block]\n"
    "                                          at a scale, on one or more sheets\n"
    "       madorin --export-dxf OUT.dxf FILE [--units mm|cm|m]\n"
    "                                          the drawing as a DXF file for CAD programs\n"
    "       madorin --thumbnail IN OUT.png SIZE\n"
    "                                          the whole plan, SIZE (1-1024) pixels on its\n"
    "                                          longer side, for file managers\n"
    "       madorin --help | --version\n"
    "   --render, --print and --thumbnail also take the plan style:\n"
    "       --floors 1,2,3,sub  --no-rectangles  --layout as-set|stacked|side|overlaid\n"
    "       --floor-colours  --labels  --titles  --legend\n"
    "   Many files: madorin --render|--print|--export-dxf|--thumbnail --output-dir DIR\n"
    "              [--recursive] [--jobs N] [--format png|svg|pdf] [--size N] IN...\n"
    "                                          each drawing, or each in a folder, into DIR\n";

// The batch modes by their option; each gets the arguments after it.
const struct {
  std::string_view option;
  int (*run)(const TArgs&);
  bool manyFiles; // takes --output-dir and many drawings (BatchRun.h)
} BatchModes[] = {
    {"--dump-json",  RunDumpJson,  false},
    {"--info",       RunInfo,      false},
    {"--render",     RunRender,    true},
    {"--print",      RunPrint,     true},
    {"--export-dxf", RunExportDxf, true},
    {"--thumbnail",  RunThumbnail, true},
};

} // namespace

int main(int argc, char** argv) {
  if (argc >= 2) {
    const std::string Mode = argv[1];
    if (Mode == "--help" || Mode == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (Mode == "--version") {
      std::printf("madorin %s\n", MADORIN_VERSION);
      return 0;
    }
    for (const auto& Batch : BatchModes)
      if (Mode == Batch.option) {
        const TArgs Args(argv + 2, argv + argc);
        if (Batch.manyFiles && madorin::wantsBatch(Args))
          return madorin::runBatch(Mode, Args);
        return Batch.run(Args);
      }
  }
  // The window: no argument, or the drawing to open ("--" first when its name starts with
  // "-"). Further arguments are ignored.
  if (argc < 2)
    return RunWindow("");
  const std::string First = argv[1];
  if (First == "--")
    return RunWindow(argc >= 3 ? argv[2] : "");
  if (First.size() < 2 || First[0] != '-')
    return RunWindow(First);
  std::fprintf(stderr, "madorin: unknown option %s\n", First.c_str());
  std::fputs(Usage, stderr);
  return 2;
}
