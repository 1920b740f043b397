// Many files at once (--output-dir) as users run it: the summary and exit status over a folder
// with good and bad files, mirrored folders, outputs that would overwrite inputs, bad values,
// and Ctrl+C in the middle.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Generator.h"
#include "RunProgram.h"
#include "Slurp.h"
#include "TempFolder.h"

namespace {

using namespace madorin::test;
namespace fs = std::filesystem;

const std::string House = std::string(MADORIN_EXAMPLES) + "/house.mzd";
const std::string HouseShort = std::string(MADORIN_EXAMPLES) + "/house-short.mzd";

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Every file under folder, relative to it, as "a/b.png".
std::vector<std::string> filesUnder(const fs::path& folder) {
  std::vector<std::string> Names;
  for (const auto& Entry : fs::recursive_directory_iterator(folder))
    if (!Entry.is_directory())
      Names.push_back(Entry.path().lexically_relative(folder).generic_string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

bool startsWith(const std::string& text, const std::string& head) {
  return text.rfind(head, 0) == 0;
}

// The program on a terminal of its own, as a user runs it; what it wrote there and its exit
// status. With ctrlCAfter, the user presses Ctrl+C that long after the start: the terminal
// sends SIGINT to the program and its workers alike.
struct TerminalRun {
  std::string screen;
  int status = -1;
  std::chrono::steady_clock::duration afterCtrlC{};
};
TerminalRun runOnTerminal(std::vector<std::string> args,
                          std::optional<std::chrono::milliseconds> ctrlCAfter = {}) {
  args.insert(args.begin(), madorinBinary());
  std::vector<char*> Argv;
  for (std::string& A : args)
    Argv.push_back(A.data());
  Argv.push_back(nullptr);
  int Terminal = -1;
  const pid_t Pid = ::forkpty(&Terminal, nullptr, nullptr, nullptr);
  if (Pid == 0) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::execv(Argv[0], Argv.data());
    ::_exit(127);
  }
  TerminalRun Run;
  if (Pid < 0)
    return Run;
  const auto Start = std::chrono::steady_clock::now();
  std::optional<std::chrono::steady_clock::time_point> Pressed;
  for (;;) {
    if (ctrlCAfter && !Pressed && std::chrono::steady_clock::now() - Start > *ctrlCAfter) {
      const char CtrlC = '\x03';
      if (::write(Terminal, &CtrlC, 1) == 1)
        Pressed = std::chrono::steady_clock::now();
    }
    pollfd P{Terminal, POLLIN, 0};
    if (::poll(&P, 1, 20) == 0)
      continue;
    char Buffer[4096];
    const ssize_t Got = ::read(Terminal, Buffer, sizeof Buffer);
    if (Got <= 0)
      break; // the program and its workers have closed the terminal
    Run.screen.append(Buffer, static_cast<std::size_t>(Got));
  }
  int Status = 0;
  ::waitpid(Pid, &Status, 0);
  ::close(Terminal);
  if (Pressed)
    Run.afterCtrlC = std::chrono::steady_clock::now() - *Pressed;
  Run.status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return Run;
}

// Two good drawings, one the loader refuses, one that cannot be read: each mode makes the two,
// names the other two with their reasons, and ends with status 1.
TEST(Batch, SummaryAndStatusOverAFolderWithGoodRefusedAndUnreadableFiles) {
  const struct {
    std::vector<std::string> mode;
    std::string extension;
    std::string head; // how every output begins
  } Cases[] = {
      {{"--render"}, ".png", "\x89PNG"},
      {{"--render", "--format", "svg"}, ".svg", "<?xml"},
      {{"--render", "--format", "pdf"}, ".pdf", "%PDF"},
      {{"--print", "--paper", "A3"}, ".pdf", "%PDF"},
      {{"--export-dxf", "--units", "mm"}, ".dxf", "0\nSECTION"},
      {{"--thumbnail", "--size", "48"}, ".png", "\x89PNG"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.mode[0] + " " + C.extension);
    TempFolder T;
    const fs::path In = T / "in";
    fs::create_directories(In);
    fs::copy_file(House, In / "house.mzd");
    fs::copy_file(HouseShort, In / "Short.MZO");
    write(In / "bad.mzd", "not a drawing\n");
    fs::create_symlink(T / "nowhere.mzd", In / "gone.mzd");
    write(In / "notes.txt", "not taken\n");
    std::vector<std::string> Args = C.mode;
    Args.insert(Args.end(), {"--output-dir", T.file("out"), "--jobs", "2", In.string()});
    const ProgramRun R = runMadorin(Args);
    EXPECT_EQ(R.status, 1);
    EXPECT_NE(R.err.find(C.mode[0] + ": 2 files done, 2 failed:\n"), std::string::npos) << R.err;
    EXPECT_NE(R.err.find("\n  " + (In / "bad.mzd").string() + ": "), std::string::npos) << R.err;
    EXPECT_NE(R.err.find("\n  " + (In / "gone.mzd").string() + ": "), std::string::npos) << R.err;
    EXPECT_EQ(filesUnder(T / "out"),
              (std::vector<std::string>{"Short" + C.extension, "house" + C.extension}));
    for (const std::string& Name : filesUnder(T / "out"))
      EXPECT_TRUE(startsWith(slurp((T / "out" / Name).string()), C.head)) << Name;
  }
}

// The mode's own options reach every file: a batch output is the very file the mode makes of
// that drawing alone.
TEST(Batch, EachOutputIsTheOneFileModesOutput) {
  TempFolder T;
  const ProgramRun One = runMadorin({"--render", T.file("one.png"), House, "--zoom-steps", "2",
                                     "--labels", "--size", "500x400"});
  ASSERT_EQ(One.status, 0) << One.err;
  const ProgramRun Many = runMadorin({"--render", "--zoom-steps", "2", "--labels", "--size",
                                      "500x400", "--output-dir", T.file("out"), House});
  ASSERT_EQ(Many.status, 0) << Many.err;
  EXPECT_NE(Many.err.find("1 file done, 0 failed\n"), std::string::npos) << Many.err;
  EXPECT_EQ(slurp(T.file("out/house.png")), slurp(T.file("one.png")));
  const ProgramRun Thumb = runMadorin({"--thumbnail", House, T.file("thumb.png"), "96"});
  ASSERT_EQ(Thumb.status, 0) << Thumb.err;
  const ProgramRun Thumbs =
      runMadorin({"--thumbnail", "--output-dir", T.file("thumbs"), "--size", "96", House});
  ASSERT_EQ(Thumbs.status, 0) << Thumbs.err;
  EXPECT_EQ(slurp(T.file("thumbs/house.png")), slurp(T.file("thumb.png")));
}

TEST(Batch, RecursiveMirrorsSubfolders) {
  TempFolder T;
  const fs::path In = T / "in";
  fs::create_directories(In / "sub" / "deeper");
  fs::copy_file(House, In / "a.mzd");
  fs::copy_file(House, In / "sub" / "B.MZO");
  fs::copy_file(HouseShort, In / "sub" / "deeper" / "c.Mzd");
  write(In / "sub" / "notes.txt", "not taken\n");

  const ProgramRun Flat = runMadorin({"--export-dxf", "--output-dir", T.file("flat"), In.string()});
  EXPECT_EQ(Flat.status, 0) << Flat.err;
  EXPECT_EQ(filesUnder(T / "flat"), (std::vector<std::string>{"a.dxf"}));

  const ProgramRun Deep = runMadorin(
      {"--export-dxf", "--recursive", "--output-dir", T.file("deep"), In.string()});
  EXPECT_EQ(Deep.status, 0) << Deep.err;
  EXPECT_NE(Deep.err.find("3 files done, 0 failed\n"), std::string::npos) << Deep.err;
  EXPECT_EQ(filesUnder(T / "deep"),
            (std::vector<std::string>{"a.dxf", "sub/B.dxf", "sub/deeper/c.dxf"}));
}

// Refused before any file is made: nothing written, the input as it was.
TEST(Batch, OutputThatWouldOverwriteAnInputIsRefused) {
  TempFolder T;
  fs::create_directories(T / "out");
  fs::copy_file(House, T / "plan.png"); // a drawing under a picture's name
  fs::copy_file(House, T / "house.mzd");
  fs::copy_file(House, T / "other.mzd");
  fs::create_symlink(T / "other.mzd", T / "out" / "other.png"); // the output is the input
  fs::copy_file(House, T / "twin.mzd");
  fs::copy_file(House, T / "twin.mzo");
  const std::string Before = slurp(House);
  const struct {
    std::vector<std::string> args;
    std::string message;
  } Cases[] = {
      {{"--render", "--output-dir", T.path().string(), T.file("house.mzd"), T.file("plan.png")},
       "/plan.png would overwrite the input " + T.file("plan.png")},
      {{"--render", "--output-dir", T.file("out"), T.file("house.mzd"), T.file("other.mzd")},
       "/out/other.png would overwrite the input " + T.file("other.mzd")},
      {{"--export-dxf", "--output-dir", T.file("out"), T.file("twin.mzd"), T.file("twin.mzo")},
       "/out/twin.dxf would be made from both"},
  };
  for (const auto& C : Cases) {
    const ProgramRun R = runMadorin(C.args);
    EXPECT_EQ(R.status, 2) << R.err;
    EXPECT_NE(R.err.find(C.message), std::string::npos) << R.err;
  }
  EXPECT_EQ(filesUnder(T / "out"), (std::vector<std::string>{"other.png"}));
  EXPECT_FALSE(fs::exists(T / "house.png"));
  for (const char* Name : {"plan.png", "house.mzd", "other.mzd", "twin.mzd", "twin.mzo"})
    EXPECT_EQ(slurp(T.file(Name)), Before) << Name;
}

TEST(Batch, BadValuesAreUsageErrors) {
  TempFolder T;
  const std::string Out = T.file("out");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } Cases[] = {
      {{"--render", "--jobs", "0"}, "--jobs takes 1 to 1024, not \"0\""},
      {{"--render", "--jobs", "two"}, "--jobs takes 1 to 1024, not \"two\""},
      {{"--render", "--jobs", "1025"}, "--jobs takes 1 to 1024"},
      {{"--render", "--format", "gif"}, "--format takes png, svg or pdf, not \"gif\""},
      {{"--render", "--format", "PNG"}, "--format takes png, svg or pdf"},
      {{"--print", "--format", "svg"}, "unknown option --format"},
      {{"--render", "--zoom-steps", "many"}, "--zoom-steps takes a 32-bit integer"},
      {{"--render", "--layout", "round"}, "--layout: expected"},
      {{"--render", "--bogus"}, "unknown option --bogus"},
      {{"--print", "--printer", "queue"}, "--printer does not go with --output-dir"},
      // Told once before any file, not by every worker.
      {{"--print", "--legend", "--scale", "fit"}, "--legend: only with --scale as-screen"},
      {{"--export-dxf", "--floors", "1"}, "unknown option --floors"},
      {{"--thumbnail", "--size", "8", "--fit"}, "unknown option --fit"},
      {{"--export-dxf", "--units", "inch"}, "--units takes mm, cm or m"},
      {{"--thumbnail"}, "--size N is needed"},
      {{"--thumbnail", "--size", "0"}, "--size takes a whole number from 1 to 1024"},
  };
  for (const auto& C : Cases) {
    std::vector<std::string> Args = C.args;
    Args.insert(Args.end(), {"--output-dir", Out, House});
    const ProgramRun R = runMadorin(Args);
    EXPECT_EQ(R.status, 2) << C.args[1];
    EXPECT_NE(R.err.find(C.message), std::string::npos) << R.err;
  }
  const ProgramRun NoInput = runMadorin({"--render", "--output-dir", Out});
  EXPECT_EQ(NoInput.status, 2);
  EXPECT_NE(NoInput.err.find("a drawing or a folder is needed"), std::string::npos);
  const ProgramRun NoDir = runMadorin({"--render", "--output-dir"});
  EXPECT_EQ(NoDir.status, 2);
  EXPECT_FALSE(fs::exists(Out));
}

// Ctrl+C while large drawings are drawn: the program ends at once, every file left is whole
// and nothing temporary remains.
TEST(Batch, InterruptLeavesNoPartialFile) {
  TempFolder T;
  const fs::path In = T / "in";
  fs::create_directories(In);
  for (int I = 0; I < 8; ++I)
    GenerateDrawing((In / ("big" + std::to_string(I) + ".mzd")).string(), 30'000'000,
                    static_cast<std::uint32_t>(I + 1));
  const fs::path Out = T / "out";
  Program Run(madorinBinary(), {"--render", "--fit", "--size", "3000x3000", "--jobs", "2",
                                "--output-dir", Out.string(), In.string()});
  // Until the workers are at work (their private folders are there).
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool Working = false;
  while (!Working && std::chrono::steady_clock::now() < Deadline) {
    std::error_code Error;
    for (const auto& Entry : fs::directory_iterator(Out, Error))
      if (startsWith(Entry.path().filename().string(), ".madorin-batch-"))
        Working = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(Working);
  std::this_thread::sleep_for(std::chrono::milliseconds(300)); // into the drawing
  const auto Sent = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(Run.pid(), SIGINT), 0);
  const ProgramRun R = Run.finish();
  EXPECT_LT(std::chrono::steady_clock::now() - Sent, std::chrono::seconds(3));
  EXPECT_EQ(R.status, 128 + SIGINT) << R.err;
  EXPECT_NE(R.err.find("--render: interrupted: "), std::string::npos) << R.err;
  for (const std::string& Name : filesUnder(Out)) {
    // Only whole pictures: a PNG ends with its IEND chunk.
    EXPECT_TRUE(startsWith(Name, "big") && Name.find('/') == std::string::npos) << Name;
    const std::string Bytes = slurp((Out / Name).string());
    EXPECT_EQ(Bytes.substr(Bytes.size() - 8, 4), "IEND") << Name;
  }
  for (const auto& Entry : fs::directory_iterator(Out))
    EXPECT_FALSE(Entry.is_directory()) << Entry.path();
}

TEST(Batch, ProgressBarOnATerminalPlainLinesOtherwise) {
  TempFolder T;
  fs::create_directories(T / "in");
  for (int I = 0; I < 12; ++I)
    fs::copy_file(House, T / "in" / ("h" + std::to_string(I) + ".mzd"));
  const TerminalRun OnTerminal =
      runOnTerminal({"--render", "--jobs", "2", "--output-dir", T.file("a"), T.file("in")});
  EXPECT_EQ(OnTerminal.status, 0) << OnTerminal.screen;
  // Redrawn in place: done of total, the rate, the time left.
  EXPECT_NE(OnTerminal.screen.find("\r\x1b[K[##############################] 12/12 files  "),
            std::string::npos) << OnTerminal.screen;
  EXPECT_NE(OnTerminal.screen.find(" files/s  0:00 left"), std::string::npos);
  EXPECT_NE(OnTerminal.screen.find("12 files done, 0 failed"), std::string::npos);
  const ProgramRun Piped =
      runMadorin({"--render", "--jobs", "2", "--output-dir", T.file("b"), T.file("in")});
  EXPECT_EQ(Piped.status, 0);
  EXPECT_EQ(Piped.err.find('\r'), std::string::npos) << Piped.err;
  EXPECT_NE(Piped.err.find("--render: [12/12] "), std::string::npos) << Piped.err;
}

// Ctrl+C on the terminal reaches the workers too: still an interrupt, not failed files.
TEST(Batch, CtrlCOnATerminal) {
  TempFolder T;
  for (int I = 0; I < 6; ++I)
    GenerateDrawing((T / ("big" + std::to_string(I) + ".mzd")).string(), 30'000'000, 7);
  // One worker, so that the six drawings take seconds even on a quiet machine: the key comes
  // while one of them is being drawn.
  const TerminalRun Run = runOnTerminal({"--render", "--fit", "--size", "3000x3000", "--jobs",
                                         "1", "--output-dir", T.file("out"), T.path().string()},
                                        std::chrono::milliseconds(700));
  EXPECT_EQ(Run.status, 128 + SIGINT) << Run.screen;
  EXPECT_LT(Run.afterCtrlC, std::chrono::seconds(3));
  EXPECT_NE(Run.screen.find("interrupted: "), std::string::npos) << Run.screen;
  EXPECT_NE(Run.screen.find(", 0 failed"), std::string::npos) << Run.screen;
  std::error_code Error;
  for (const auto& Entry : fs::directory_iterator(T / "out", Error)) {
    EXPECT_FALSE(Entry.is_directory()) << Entry.path();
    const std::string Bytes = slurp(Entry.path().string());
    EXPECT_EQ(Bytes.substr(Bytes.size() - 8, 4), "IEND") << Entry.path();
  }
}

} // namespace
