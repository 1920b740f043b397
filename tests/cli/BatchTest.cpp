// Many files at once (--output-dir) as users run it: the summary and exit status over a folder
// with good and bad files, mirrored folders, outputs that would overwrite inputs, bad values,
// and Ctrl+C in the middle.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Generator.h"
#include "RunProgram.h"
#include "Slurp.h"
#include "TempFolder.h"

using namespace madorin;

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
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_directory())
      names.push_back(entry.path().lexically_relative(folder).generic_string());
  std::sort(names.begin(), names.end());
  return names;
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
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  TerminalRun run;
  if (pid < 0)
    return run;
  const auto start = std::chrono::steady_clock::now();
  std::optional<std::chrono::steady_clock::time_point> pressed;
  for (;;) {
    if (ctrlCAfter && !pressed && std::chrono::steady_clock::now() - start > *ctrlCAfter) {
      const char ctrlC = '\x03';
      if (::write(terminal, &ctrlC, 1) == 1)
        pressed = std::chrono::steady_clock::now();
    }
    pollfd p{terminal, POLLIN, 0};
    if (::poll(&p, 1, 20) == 0)
      continue;
    char buffer[4096];
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got <= 0)
      break; // the program and its workers have closed the terminal
    run.screen.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(terminal);
  if (pressed)
    run.afterCtrlC = std::chrono::steady_clock::now() - *pressed;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Two good drawings, one the loader refuses, one that cannot be read: each mode makes the two,
// names the other two with their reasons, and ends with status 1.
TEST(Batch, SummaryAndStatusOverAFolderWithGoodRefusedAndUnreadableFiles) {
  const struct {
    std::vector<std::string> mode;
    std::string extension;
    std::string head; // how every output begins
  } cases[] = {
      {{"--render"}, ".png", "\x89PNG"},
      {{"--render", "--format", "svg"}, ".svg", "<?xml"},
      {{"--render", "--format", "pdf"}, ".pdf", "%PDF"},
      {{"--print", "--paper", "A3"}, ".pdf", "%PDF"},
      {{"--export-dxf", "--units", "mm"}, ".dxf", "0\nSECTION"},
      {{"--thumbnail", "--size", "48"}, ".png", "\x89PNG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode[0] + " " + c.extension);
    TempFolder t;
    const fs::path in = t / "in";
    fs::create_directories(in);
    fs::copy_file(House, in / "house.mzd");
    fs::copy_file(HouseShort, in / "Short.MZO");
    write(in / "bad.mzd", "not a drawing\n");
    fs::create_symlink(t / "nowhere.mzd", in / "gone.mzd");
    write(in / "notes.txt", "not taken\n");
    std::vector<std::string> args = c.mode;
    args.insert(args.end(), {"--output-dir", t.file("out"), "--jobs", "2", in.string()});
    const ProgramRun r = runMadorin(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.mode[0] + ": 2 files done, 2 failed:\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\n  " + (in / "bad.mzd").string() + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\n  " + (in / "gone.mzd").string() + ": "), std::string::npos) << r.err;
    EXPECT_EQ(filesUnder(t / "out"),
              (std::vector<std::string>{"Short" + c.extension, "house" + c.extension}));
    for (const std::string& name : filesUnder(t / "out"))
      EXPECT_TRUE(startsWith(slurp((t / "out" / name).string()), c.head)) << name;
  }
}

// The mode's own options reach every file: a batch output is the very file the mode makes of
// that drawing alone.
TEST(Batch, EachOutputIsTheOneFileModesOutput) {
  TempFolder t;
  const ProgramRun one = runMadorin({"--render", t.file("one.png"), House, "--zoom-steps", "2",
                                     "--labels", "--size", "500x400"});
  ASSERT_EQ(one.status, 0) << one.err;
  const ProgramRun many = runMadorin({"--render", "--zoom-steps", "2", "--labels", "--size",
                                      "500x400", "--output-dir", t.file("out"), House});
  ASSERT_EQ(many.status, 0) << many.err;
  EXPECT_NE(many.err.find("1 file done, 0 failed\n"), std::string::npos) << many.err;
  EXPECT_EQ(slurp(t.file("out/house.png")), slurp(t.file("one.png")));
  const ProgramRun thumb = runMadorin({"--thumbnail", House, t.file("thumb.png"), "96"});
  ASSERT_EQ(thumb.status, 0) << thumb.err;
  const ProgramRun thumbs =
      runMadorin({"--thumbnail", "--output-dir", t.file("thumbs"), "--size", "96", House});
  ASSERT_EQ(thumbs.status, 0) << thumbs.err;
  EXPECT_EQ(slurp(t.file("thumbs/house.png")), slurp(t.file("thumb.png")));
}

// A PDF names the second it was made in: the same file otherwise.
std::string withoutCreationDate(std::string pdf) {
  const std::string key = "/CreationDate (D:";
  if (const auto at = pdf.find(key); at != std::string::npos)
    for (auto i = at + key.size(); i < pdf.size() && std::isdigit(static_cast<unsigned char>(pdf[i])); ++i)
      pdf[i] = '0';
  return pdf;
}

// One worker makes file after file: each output is still the one the one-file form makes of
// that drawing, whatever came before it (a refused drawing, one that ends early, text and
// fonts, the comma layout).
TEST(Batch, OneWorkerMakesEachFileAsTheOneFileFormDoes) {
  TempFolder t;
  const fs::path in = t / "in";
  fs::create_directories(in);
  fs::copy_file(House, in / "a.mzd");
  write(in / "b.mzd", "not a drawing\n");
  fs::copy_file(std::string(MADORIN_EXAMPLES) + "/house-comma.mzd", in / "c.mzd");
  {
    // Its first 40 lines: a drawing that ends early, made with a warning.
    std::ifstream whole(House, std::ios::binary);
    std::ofstream cut(in / "d.mzd", std::ios::binary);
    std::string line;
    for (int i = 0; i < 40 && std::getline(whole, line); ++i)
      cut << line << '\n';
  }
  fs::copy_file(HouseShort, in / "e.mzo");
  const struct {
    std::vector<std::string> mode; // the batch form's options
    std::string extension;
    std::vector<std::string> options; // the same for one file
  } cases[] = {
      {{"--render", "--labels", "--legend", "--zoom-steps", "1"}, ".png",
       {"--labels", "--legend", "--zoom-steps", "1"}},
      {{"--render", "--format", "svg", "--titles", "--size", "300x200"}, ".svg",
       {"--titles", "--size", "300x200"}},
      {{"--render", "--format", "pdf", "--fit"}, ".pdf", {"--fit"}},
      {{"--print", "--paper", "A3", "--landscape"}, ".pdf", {"--paper", "A3", "--landscape"}},
      {{"--export-dxf", "--units", "m"}, ".dxf", {"--units", "m"}},
      {{"--thumbnail", "--size", "96", "--labels"}, ".png", {"--labels"}},
      {{"--thumbnail", "--size", "40"}, ".png", {}},
  };
  for (const auto& c : cases) {
    const std::string mode = c.mode[0];
    SCOPED_TRACE(mode + " " + c.extension);
    const fs::path out = t / "out";
    fs::remove_all(out);
    std::vector<std::string> args = c.mode;
    args.insert(args.end(), {"--jobs", "1", "--output-dir", out.string(), in.string()});
    const ProgramRun many = runMadorin(args);
    EXPECT_EQ(many.status, 1) << many.err;
    EXPECT_NE(many.err.find(mode + ": 4 files done, 1 failed:\n  " + (in / "b.mzd").string()),
              std::string::npos) << many.err;
    for (const char* name : {"a", "c", "d", "e"}) {
      const fs::path drawing = in / (std::string(name) + (name[0] == 'e' ? ".mzo" : ".mzd"));
      const std::string one = t.file(std::string("one") + c.extension);
      std::vector<std::string> single{mode};
      if (mode == "--thumbnail")
        single.insert(single.end(), {drawing.string(), one, c.mode[2]});
      else
        single.insert(single.end(), {one, drawing.string()});
      single.insert(single.end(), c.options.begin(), c.options.end());
      const ProgramRun alone = runMadorin(single);
      ASSERT_EQ(alone.status, 0) << alone.err;
      EXPECT_EQ(withoutCreationDate(slurp((out / (name + c.extension)).string())),
                withoutCreationDate(slurp(one)))
          << name;
    }
  }
  // --strict for every worker alike: the drawing that ends early fails, the next is made.
  const ProgramRun strict = runMadorin(
      {"--strict", "--export-dxf", "--jobs", "1", "--output-dir", t.file("strict"), in.string()});
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.err.find("3 files done, 2 failed:\n"), std::string::npos) << strict.err;
  EXPECT_NE(strict.err.find("\n  " + (in / "d.mzd").string() + ": "), std::string::npos);
  EXPECT_EQ(filesUnder(t / "strict"), (std::vector<std::string>{"a.dxf", "c.dxf", "e.dxf"}));
}

TEST(Batch, RecursiveMirrorsSubfolders) {
  TempFolder t;
  const fs::path in = t / "in";
  fs::create_directories(in / "sub" / "deeper");
  fs::copy_file(House, in / "a.mzd");
  fs::copy_file(House, in / "sub" / "B.MZO");
  fs::copy_file(HouseShort, in / "sub" / "deeper" / "c.Mzd");
  write(in / "sub" / "notes.txt", "not taken\n");

  const ProgramRun flat = runMadorin({"--export-dxf", "--output-dir", t.file("flat"), in.string()});
  EXPECT_EQ(flat.status, 0) << flat.err;
  EXPECT_EQ(filesUnder(t / "flat"), (std::vector<std::string>{"a.dxf"}));

  const ProgramRun deep = runMadorin(
      {"--export-dxf", "--recursive", "--output-dir", t.file("deep"), in.string()});
  EXPECT_EQ(deep.status, 0) << deep.err;
  EXPECT_NE(deep.err.find("3 files done, 0 failed\n"), std::string::npos) << deep.err;
  EXPECT_EQ(filesUnder(t / "deep"),
            (std::vector<std::string>{"a.dxf", "sub/B.dxf", "sub/deeper/c.dxf"}));
}

// Refused before any file is made: nothing written, the input as it was.
TEST(Batch, OutputThatWouldOverwriteAnInputIsRefused) {
  TempFolder t;
  fs::create_directories(t / "out");
  fs::copy_file(House, t / "plan.png"); // a drawing under a picture's name
  fs::copy_file(House, t / "house.mzd");
  fs::copy_file(House, t / "other.mzd");
  fs::create_symlink(t / "other.mzd", t / "out" / "other.png"); // the output is the input
  fs::copy_file(House, t / "twin.mzd");
  fs::copy_file(House, t / "twin.mzo");
  const std::string before = slurp(House);
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--render", "--output-dir", t.path().string(), t.file("house.mzd"), t.file("plan.png")},
       "/plan.png would overwrite the input " + t.file("plan.png")},
      {{"--render", "--output-dir", t.file("out"), t.file("house.mzd"), t.file("other.mzd")},
       "/out/other.png would overwrite the input " + t.file("other.mzd")},
      {{"--export-dxf", "--output-dir", t.file("out"), t.file("twin.mzd"), t.file("twin.mzo")},
       "/out/twin.dxf would be made from both"},
  };
  for (const auto& c : cases) {
    const ProgramRun r = runMadorin(c.args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(filesUnder(t / "out"), (std::vector<std::string>{"other.png"}));
  EXPECT_FALSE(fs::exists(t / "house.png"));
  for (const char* name : {"plan.png", "house.mzd", "other.mzd", "twin.mzd", "twin.mzo"})
    EXPECT_EQ(slurp(t.file(name)), before) << name;
}

TEST(Batch, BadValuesAreUsageErrors) {
  TempFolder t;
  const std::string out = t.file("out");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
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
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--output-dir", out, House});
    const ProgramRun r = runMadorin(args);
    EXPECT_EQ(r.status, 2) << c.args[1];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  const ProgramRun noInput = runMadorin({"--render", "--output-dir", out});
  EXPECT_EQ(noInput.status, 2);
  EXPECT_NE(noInput.err.find("a drawing or a folder is needed"), std::string::npos);
  const ProgramRun noDir = runMadorin({"--render", "--output-dir"});
  EXPECT_EQ(noDir.status, 2);
  EXPECT_FALSE(fs::exists(out));
}

// Ctrl+C while large drawings are drawn: the program ends at once, every file left is whole
// and nothing temporary remains.
TEST(Batch, InterruptLeavesNoPartialFile) {
  TempFolder t;
  const fs::path in = t / "in";
  fs::create_directories(in);
  for (int i = 0; i < 8; ++i)
    generateDrawing((in / ("big" + std::to_string(i) + ".mzd")).string(), 30'000'000,
                    static_cast<std::uint32_t>(i + 1));
  const fs::path out = t / "out";
  Program run(madorinBinary(), {"--render", "--fit", "--size", "3000x3000", "--jobs", "2",
                                "--output-dir", out.string(), in.string()});
  // Until the workers are at work (their private folders are there).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool working = false;
  while (!working && std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(out, error))
      if (startsWith(entry.path().filename().string(), ".madorin-batch-"))
        working = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(working);
  std::this_thread::sleep_for(std::chrono::milliseconds(300)); // into the drawing
  const auto sent = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(run.pid(), SIGINT), 0);
  const ProgramRun r = run.finish();
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(3));
  EXPECT_EQ(r.status, 128 + SIGINT) << r.err;
  EXPECT_NE(r.err.find("--render: interrupted: "), std::string::npos) << r.err;
  for (const std::string& name : filesUnder(out)) {
    // Only whole pictures: a PNG ends with its IEND chunk.
    EXPECT_TRUE(startsWith(name, "big") && name.find('/') == std::string::npos) << name;
    const std::string bytes = slurp((out / name).string());
    EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND") << name;
  }
  for (const auto& entry : fs::directory_iterator(out))
    EXPECT_FALSE(entry.is_directory()) << entry.path();
}

// The processes whose parent is pid.
std::vector<pid_t> childrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    // "pid (comm) state ppid ...": the name may hold spaces and brackets, the last ')' ends it.
    const std::string stat = slurp((entry.path() / "stat").string());
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
      continue;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    if (rest >> state >> parent && parent == pid)
      children.push_back(std::stoi(name));
  }
  return children;
}

// A worker that dies while it draws (an abort, or killed for memory): that file fails with the
// signal, a fresh worker makes the files after it, and nothing of the lost one remains.
TEST(Batch, AWorkerThatDiesFailsItsFileAndTheRestGoOn) {
  TempFolder t;
  const fs::path in = t / "in";
  fs::create_directories(in);
  generateDrawing((in / "a-big.mzd").string(), 30'000'000, 3);
  fs::copy_file(House, in / "b.mzd");
  fs::copy_file(HouseShort, in / "c.mzd");
  const ProgramRun one = runMadorin({"--render", t.file("one.png"), House, "--fit", "--size", "600x600"});
  ASSERT_EQ(one.status, 0) << one.err;
  const struct {
    int signal;
    std::string reason;
  } cases[] = {{SIGKILL, "stopped by signal Killed"}, {SIGABRT, "stopped by signal Aborted"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const fs::path out = t / "out";
    fs::remove_all(out);
    Program run(madorinBinary(), {"--render", "--fit", "--size", "600x600", "--jobs", "1",
                                  "--output-dir", out.string(), in.string()});
    // The one worker at the big drawing: its private folder is there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<pid_t> workers;
    bool working = false;
    while (!working && std::chrono::steady_clock::now() < deadline) {
      std::error_code error;
      for (const auto& entry : fs::directory_iterator(out, error))
        working = working || startsWith(entry.path().filename().string(), ".madorin-batch-");
      workers = childrenOf(run.pid());
      working = working && workers.size() == 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(working);
    ASSERT_EQ(::kill(workers[0], c.signal), 0);
    const ProgramRun r = run.finish();
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("2 files done, 1 failed:\n  " + (in / "a-big.mzd").string() + ": " +
                         c.reason + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(filesUnder(out), (std::vector<std::string>{"b.png", "c.png"}));
    EXPECT_EQ(slurp((out / "b.png").string()), slurp(t.file("one.png")));
  }
}

// A worker killed between two files (say for the memory its last drawing took): no file is
// lost for it. The program is held stopped while its worker makes the first file, so that the
// worker is killed after that file and before it is handed the next.
TEST(Batch, AWorkerThatDiesBetweenFilesLosesNoFile) {
  TempFolder t;
  const fs::path in = t / "in";
  fs::create_directories(in);
  generateDrawing((in / "a-big.mzd").string(), 20'000'000, 5);
  fs::copy_file(House, in / "b.mzd");
  fs::copy_file(HouseShort, in / "c.mzd");
  const fs::path out = t / "out";
  Program run(madorinBinary(), {"--render", "--fit", "--size", "600x600", "--jobs", "1",
                                "--output-dir", out.string(), in.string()});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::vector<pid_t> workers;
  while (workers.size() != 1 && std::chrono::steady_clock::now() < deadline) {
    workers = childrenOf(run.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(workers.size(), 1U);
  ASSERT_EQ(::kill(run.pid(), SIGSTOP), 0);
  // The first picture made in the worker's private folder: it has ended that file.
  bool made = false;
  while (!made && std::chrono::steady_clock::now() < deadline) {
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(out, error))
      made = made || entry.path().filename() == "a-big.png";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200)); // its status written
  ASSERT_TRUE(made);
  ASSERT_EQ(::kill(workers[0], SIGKILL), 0);
  ASSERT_EQ(::kill(run.pid(), SIGCONT), 0);
  const ProgramRun r = run.finish();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("3 files done, 0 failed\n"), std::string::npos) << r.err;
  EXPECT_EQ(filesUnder(out), (std::vector<std::string>{"a-big.png", "b.png", "c.png"}));
}

// More jobs asked for than the descriptors allow: as many workers as fit do every file.
TEST(Batch, FewerWorkersWhenDescriptorsRunShort) {
  TempFolder t;
  fs::create_directories(t / "in");
  for (int i = 0; i < 12; ++i)
    fs::copy_file(House, t / "in" / ("h" + std::to_string(i) + ".mzd"));
  ProgramSettings settings;
  settings.inChild = [] {
    const rlimit few{20, 20};
    ::setrlimit(RLIMIT_NOFILE, &few);
  };
  const ProgramRun r = runMadorin(
      {"--export-dxf", "--jobs", "12", "--output-dir", t.file("out"), t.file("in")}, settings);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("12 files done, 0 failed\n"), std::string::npos) << r.err;
  EXPECT_EQ(filesUnder(t / "out").size(), 12U);
}

TEST(Batch, ProgressBarOnATerminalPlainLinesOtherwise) {
  TempFolder t;
  fs::create_directories(t / "in");
  for (int i = 0; i < 12; ++i)
    fs::copy_file(House, t / "in" / ("h" + std::to_string(i) + ".mzd"));
  const TerminalRun onTerminal =
      runOnTerminal({"--render", "--jobs", "2", "--output-dir", t.file("a"), t.file("in")});
  EXPECT_EQ(onTerminal.status, 0) << onTerminal.screen;
  // Redrawn in place: done of total, the rate, the time left.
  EXPECT_NE(onTerminal.screen.find("\r\x1b[K[##############################] 12/12 files  "),
            std::string::npos) << onTerminal.screen;
  EXPECT_NE(onTerminal.screen.find(" files/s  0:00 left"), std::string::npos);
  EXPECT_NE(onTerminal.screen.find("12 files done, 0 failed"), std::string::npos);
  const ProgramRun piped =
      runMadorin({"--render", "--jobs", "2", "--output-dir", t.file("b"), t.file("in")});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err.find('\r'), std::string::npos) << piped.err;
  EXPECT_NE(piped.err.find("--render: [12/12] "), std::string::npos) << piped.err;
}

// Ctrl+C on the terminal reaches the workers too: still an interrupt, not failed files.
TEST(Batch, CtrlCOnATerminal) {
  TempFolder t;
  for (int i = 0; i < 6; ++i)
    generateDrawing((t / ("big" + std::to_string(i) + ".mzd")).string(), 30'000'000, 7);
  // One worker, so that the six drawings take seconds even on a quiet machine: the key comes
  // while one of them is being drawn.
  const TerminalRun run = runOnTerminal({"--render", "--fit", "--size", "3000x3000", "--jobs",
                                         "1", "--output-dir", t.file("out"), t.path().string()},
                                        std::chrono::milliseconds(700));
  EXPECT_EQ(run.status, 128 + SIGINT) << run.screen;
  EXPECT_LT(run.afterCtrlC, std::chrono::seconds(3));
  EXPECT_NE(run.screen.find("interrupted: "), std::string::npos) << run.screen;
  EXPECT_NE(run.screen.find(", 0 failed"), std::string::npos) << run.screen;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(t / "out", error)) {
    EXPECT_FALSE(entry.is_directory()) << entry.path();
    const std::string bytes = slurp(entry.path().string());
    EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND") << entry.path();
  }
}

} // namespace
