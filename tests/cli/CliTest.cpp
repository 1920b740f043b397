// --dump-json as users run it: one JSON object on stdout, whatever happens to the files.
// (Exit statuses and messages of every mode: ExitStatusTest.cpp.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "RunProgram.h"

using namespace madorin;

namespace {

using namespace madorin::test;

const std::string Golden = std::string(MADORIN_TEST_DATA) + "/golden/";

TEST(Cli, DumpIsOneJsonObjectEvenAfterAnError) {
  const ProgramRun r = runMadorin({"--dump-json", Golden + "full-variant/house.mzd",
                                   Golden + "failing-value-in-floor-2/fail.mzd"});
  EXPECT_EQ(r.status, 1);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["error"], "入力値が数値ではありません");
  EXPECT_EQ(j["Lines2F"].size(), 1u);
  EXPECT_EQ(j["Buzas1"].size(), 1u); // the first file's rows stay
  EXPECT_EQ(j["ColorCounts"][0], 2);
}

} // namespace

namespace {

namespace fs = std::filesystem;
using namespace madorin::test;

const std::string Examples = std::string(MADORIN_EXAMPLES) + "/";

// A path as one word of a shell's command line.
std::string quote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The program run through the shell on a command line of words (the tests' tables write them
// that way), with the test's own environment and runtime folder.
struct RunResult {
  int status = -1;
  std::string out, err;
};
RunResult runMadorin(const std::string& args) {
  const ProgramRun r = runProgram("/bin/sh", {"-c", "exec " + quote(madorinBinary()) + " " + args});
  return {r.status, r.out, r.err};
}

// The locale the program sees, for the runs of one test.
class Locale {
public:
  explicit Locale(const char* lang) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
      ::unsetenv(name);
    ::setenv("LANG", lang, 1);
  }
  ~Locale() { ::setenv("LANG", "C.UTF-8", 1); }
};

bool hasNonAscii(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80)
      return true;
  return false;
}

// A scratch folder: the outputs go here, and a drawing cut after its first 40 lines (in the
// middle of the floor-1 lines, between two rows).
class Scratch {
public:
  Scratch() : dir(fs::temp_directory_path() / ("madorin-cli-" + std::to_string(::getpid()))) {
    fs::create_directories(dir);
    std::ifstream in(Examples + "house.mzd", std::ios::binary);
    std::ofstream out(cut, std::ios::binary);
    std::string line;
    for (int i = 0; i < 40 && std::getline(in, line); ++i)
      out << line << '\n';
  }
  ~Scratch() { fs::remove_all(dir); }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  const fs::path dir;
  const std::string cut = (dir / "cut.mzd").string();
};

// Every mode that loads, with IN for the drawing and OUT for what it writes.
struct Mode {
  std::string args; // "IN" and "OUT" stand for the paths
  std::string out;  // the output's name, "" for stdout
};
const Mode Modes[] = {
    {"--render OUT IN", "plan.png"},
    {"--print OUT IN", "plan.pdf"},
    {"--export-dxf OUT IN", "plan.dxf"},
    {"--thumbnail IN OUT 64", "thumb.png"},
    {"--dump-json IN", ""},
    {"--info IN", ""},
};

std::string command(const Mode& m, const std::string& in, const std::string& out) {
  std::string args = m.args;
  args.replace(args.find("IN"), 2, quote(in));
  if (const auto at = args.find("OUT"); at != std::string::npos)
    args.replace(at, 3, quote(out));
  return args;
}

// A file refused or not read says "madorin: FILE: reason" alike in every mode, exit status 1.
TEST(CliLoadReport, OneFormForEveryModeAndEveryFailure) {
  const Locale japanese("C.UTF-8");
  const Scratch s;
  const struct {
    std::string file, reason;
  } failures[] = {
      {"/nonexistent/plan.mzd",                 "ファイル名の指定が間違っています. その場所のフォルダがありません。"},
      {s.dir.string(),                          "I/O エラー (21) これはフォルダで、ファイルではありません。"},
      {Golden + "refused-then-loaded/caps.mzd", "家屋図面(木造)ではありません! 最初の行が図面のものではありません。"},
  };
  for (const Mode& m : Modes)
    for (const auto& f : failures) {
      const RunResult r = runMadorin(command(m, f.file, s.path(m.out.empty() ? "x" : m.out)));
      EXPECT_EQ(r.status, 1) << m.args << " " << f.file;
      EXPECT_EQ(r.err, "madorin: " + f.file + ": " + f.reason + "\n") << m.args;
    }
}

// Under an English locale the reasons are English, the core's texts included; under any
// other they are the program's own.
TEST(CliLoadReport, EnglishWhereEnglishIsAsked) {
  const struct {
    const char* lang;
    std::string file, err;
  } cases[] = {
      {"en_US.UTF-8", "/nonexistent.mzd",      "madorin: /nonexistent.mzd: File not found. It does not exist.\n"},
      {"en_US.UTF-8", "/nonexistent/plan.mzd", "madorin: /nonexistent/plan.mzd: Path not found. A folder on its path does not exist.\n"},
      {"en_GB.UTF-8", "/",                     "madorin: /: I/O error (21) This is a folder, not a file.\n"},
      {"C.UTF-8",     "/nonexistent.mzd",      "madorin: /nonexistent.mzd: ファイルが見つかりません. ファイルがありません。\n"},
      {"de_DE.UTF-8", "/nonexistent.mzd",      "madorin: /nonexistent.mzd: ファイルが見つかりません. ファイルがありません。\n"},
  };
  for (const auto& c : cases) {
    const Locale locale(c.lang);
    const RunResult r = runMadorin("--info " + quote(c.file));
    EXPECT_EQ(r.status, 1) << c.lang;
    EXPECT_EQ(r.err, c.err) << c.lang;
    if (std::string(c.lang).starts_with("en")) {
      EXPECT_FALSE(hasNonAscii(r.err)) << r.err;
    }
  }
  // The dump stays byte for byte what it was, in English too.
  const std::string file = quote(Golden + "missing.mzd");
  std::string japanese;
  {
    const Locale locale("C.UTF-8");
    japanese = runMadorin("--dump-json " + file).out;
  }
  const Locale english("en_US.UTF-8");
  EXPECT_EQ(runMadorin("--dump-json " + file).out, japanese);
}

// A drawing that ends early: every mode still does its work and warns, naming the file and
// the line; --info says it in its Complete line; --strict makes it a failure with no output.
TEST(CliLoadReport, DrawingsThatEndEarly) {
  const Locale english("en_US.UTF-8");
  const Scratch s;
  const std::string warning =
      "madorin: " + s.cut + ": This drawing ends early, at line 40 in floor-1 lines: what follows is missing.\n";
  for (const Mode& m : Modes) {
    const std::string out = m.out.empty() ? "" : s.path(m.out);
    const RunResult r = runMadorin(command(m, s.cut, out));
    EXPECT_EQ(r.status, 0) << m.args << "\n" << r.err;
    if (m.args.starts_with("--info")) {
      EXPECT_NE(r.out.find("Complete:    no, the file ends at line 40 in floor-1 lines\n"), std::string::npos) << r.out;
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.err, warning) << m.args;
    }
    if (!out.empty()) {
      EXPECT_TRUE(fs::exists(out)) << m.args;
      fs::remove(out);
    }
    for (const std::string& strict : {"--strict " + command(m, s.cut, out), command(m, s.cut, out) + " --strict"}) {
      const RunResult failed = runMadorin(strict);
      EXPECT_EQ(failed.status, 1) << strict;
      EXPECT_EQ(failed.err, warning) << strict;
      if (!out.empty()) {
        EXPECT_FALSE(fs::exists(out)) << strict;
      }
      if (m.args.starts_with("--dump-json")) {
        EXPECT_EQ(failed.out, "") << strict;
      }
    }
  }
  const RunResult whole = runMadorin("--strict --info " + quote(Examples + "house.mzd"));
  EXPECT_EQ(whole.status, 0);
  EXPECT_NE(whole.out.find("Complete:    yes\n"), std::string::npos) << whole.out;
}

// RunResult as root without a session, no mode prints Qt's notice about its runtime folder.
TEST(CliLoadReport, NothingOfQtsOwnOnStderr) {
  const std::string runtime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
  ::unsetenv("XDG_RUNTIME_DIR");
  const Scratch s;
  for (const Mode& m : Modes) {
    const RunResult r = runMadorin(command(m, Examples + "house.mzd", s.path(m.out.empty() ? "x" : m.out)));
    EXPECT_EQ(r.status, 0) << m.args;
    EXPECT_EQ(r.err, "") << m.args;
  }
  if (!runtime.empty())
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

} // namespace
