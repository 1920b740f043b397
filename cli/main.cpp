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

namespace madorin {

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
  int (*run)(const Args&);
  bool manyFiles; // takes --output-dir and many drawings (BatchRun.h)
} BatchModes[] = {
    {"--dump-json",  runDumpJson,  false},
    {"--info",       runInfo,      false},
    {"--render",     runRender,    true},
    {"--print",      runPrint,     true},
    {"--export-dxf", runExportDxf, true},
    {"--thumbnail",  runThumbnail, true},
};

// Run as root without a login session (a server, a container) Qt says on every start that it
// picked a runtime folder for itself: true, harmless, and noise to scripts that read stderr.
// That one message goes; every other message of Qt's is passed on as before.
QtMessageHandler QtOwnHandler = nullptr;
void quietRuntimeDirNotice(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
    return;
  QtOwnHandler(type, context, text);
}

Args arguments(int argc, char** argv, int from) {
  Args args;
  for (int i = from; i < argc; ++i)
    args.emplace_back(argv[i]);
  return args;
}

// --strict, anywhere before a "--" among a batch mode's arguments, is for all of them alike.
Args withoutStrict(Args args) {
  for (auto it = args.begin(); it != args.end() && *it != "--"; ++it)
    if (*it == "--strict") {
      madorin::setStrictLoads(true);
      args.erase(it);
      return withoutStrict(std::move(args));
    }
  return args;
}

Args rest(int argc, char** argv, int from) { return withoutStrict(arguments(argc, argv, from)); }

} // namespace

} // namespace madorin

using namespace madorin;

int main(int argc, char** argv) {
  QtOwnHandler = qInstallMessageHandler(quietRuntimeDirNotice);
  // "madorin --strict --render ...": the flag may come before the mode too.
  if (argc >= 3 && std::strcmp(argv[1], "--strict") == 0 && argv[2][0] == '-' &&
      std::strcmp(argv[2], "--") != 0) {
    madorin::setStrictLoads(true);
    ++argv;
    --argc;
  }
  if (argc >= 2) {
    const std::string mode = argv[1];
    if (mode == "--help" || mode == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    }
    if (mode == "--version") {
      std::printf("madorin %s\n", MADORIN_VERSION);
      return 0;
    }
    for (const auto& batch : BatchModes)
      if (mode == batch.option) {
        const Args args = rest(argc, argv, 2);
        if (batch.manyFiles && madorin::wantsBatch(args))
          return madorin::runBatch(mode, args);
        return batch.run(args);
      }
  }
  // The window: no argument, or the drawing to open ("--" first when its name starts with
  // "-"). Further arguments are ignored.
  if (argc < 2)
    return runWindow("");
  const std::string first = argv[1];
  if (first == "--")
    return runWindow(argc >= 3 ? argv[2] : "");
  if (first.size() < 2 || first[0] != '-')
    return runWindow(first);
  std::fprintf(stderr, "madorin: unknown option %s\n", first.c_str());
  std::fputs(Usage, stderr);
  return 2;
}
