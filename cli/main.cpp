// The program body: choose the mode from the command line, then run it.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <QString>
#include <QtGlobal>

#include "BatchLoad.h"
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
    "   (overlaid with --floor-colours: floor-2 lines on floor-1 lines drawn wider,\n"
    "    and --legend adds the share \"2F on 1F: 63.2 %\")\n"
    "   (the sheets of --print at fit or 1:N show the style too, but not the legend)\n"
    "   Many files: madorin --render|--print|--export-dxf|--thumbnail --output-dir DIR\n"
    "              [--recursive] [--jobs N] [--format png|svg|pdf] [--size N] IN...\n"
    "                                          each drawing, or each in a folder, into DIR\n"
    "A batch mode warns on stderr of a drawing that ends early; with --strict such a drawing\n"
    "fails it (exit status 1, no output).\n";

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

// Run as root without a login session (a server, a container) Qt says on every start that it
// picked a runtime folder for itself: true, harmless, and noise to scripts that read stderr.
// That one message goes; every other message of Qt's is passed on as before.
QtMessageHandler QtOwnHandler = nullptr;
void QuietRuntimeDirNotice(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  if (Type == QtWarningMsg && Text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
    return;
  QtOwnHandler(Type, Context, Text);
}

TArgs Arguments(int Argc, char** Argv, int From) {
  TArgs Args;
  for (int I = From; I < Argc; ++I)
    Args.emplace_back(Argv[I]);
  return Args;
}

// --strict, anywhere before a "--" among a batch mode's arguments, is for all of them alike.
TArgs WithoutStrict(TArgs Args) {
  for (auto It = Args.begin(); It != Args.end() && *It != "--"; ++It)
    if (*It == "--strict") {
      madorin::setStrictLoads(true);
      Args.erase(It);
      return WithoutStrict(std::move(Args));
    }
  return Args;
}

TArgs Rest(int Argc, char** Argv, int From) { return WithoutStrict(Arguments(Argc, Argv, From)); }

} // namespace

int main(int argc, char** argv) {
  QtOwnHandler = qInstallMessageHandler(QuietRuntimeDirNotice);
  // "madorin --strict --render ...": the flag may come before the mode too.
  if (argc >= 3 && std::strcmp(argv[1], "--strict") == 0 && argv[2][0] == '-' &&
      std::strcmp(argv[2], "--") != 0) {
    madorin::setStrictLoads(true);
    ++argv;
    --argc;
  }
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
        const TArgs Args = Rest(argc, argv, 2);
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
