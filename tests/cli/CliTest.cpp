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

namespace {

using namespace madorin::test;

const std::string Golden = std::string(MADORIN_TEST_DATA) + "/golden/";

TEST(Cli, DumpIsOneJsonObjectEvenAfterAnError) {
  const ProgramRun R = runMadorin({"--dump-json", Golden + "full-variant/house.mzd",
                                   Golden + "failing-value-in-floor-2/fail.mzd"});
  EXPECT_EQ(R.status, 1);
  const auto J = nlohmann::json::parse(R.out);
  EXPECT_EQ(J["error"], "入力値が数値ではありません");
  EXPECT_EQ(J["Lines2F"].size(), 1u);
  EXPECT_EQ(J["Buzas1"].size(), 1u); // the first file's rows stay
  EXPECT_EQ(J["ColorCounts"][0], 2);
}

} // namespace

namespace {

namespace fs = std::filesystem;
using namespace madorin::test;

const std::string Examples = std::string(MADORIN_EXAMPLES) + "/";

// A path as one word of a shell's command line.
std::string Quote(const std::string& Text) {
  std::string Quoted = "'";
  for (const char C : Text)
    Quoted += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Quoted + "'";
}

// The program run through the shell on a command line of words (the tests' tables write them
// that way), with the test's own environment and runtime folder.
struct TRun {
  int Status = -1;
  std::string Out, Err;
};
TRun RunMadorin(const std::string& Args) {
  const ProgramRun R = runProgram("/bin/sh", {"-c", "exec " + Quote(madorinBinary()) + " " + Args});
  return {R.status, R.out, R.err};
}

// The locale the program sees, for the runs of one test.
class TLocale {
public:
  explicit TLocale(const char* Lang) {
    for (const char* Name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
      ::unsetenv(Name);
    ::setenv("LANG", Lang, 1);
  }
  ~TLocale() { ::setenv("LANG", "C.UTF-8", 1); }
};

bool HasNonAscii(const std::string& Text) {
  for (const char C : Text)
    if (static_cast<unsigned char>(C) >= 0x80)
      return true;
  return false;
}

// A scratch folder: the outputs go here, and a drawing cut after its first 40 lines (in the
// middle of the floor-1 lines, between two rows).
class TScratch {
public:
  TScratch() : Dir(fs::temp_directory_path() / ("madorin-cli-" + std::to_string(::getpid()))) {
    fs::create_directories(Dir);
    std::ifstream In(Examples + "house.mzd", std::ios::binary);
    std::ofstream Out(Cut, std::ios::binary);
    std::string Line;
    for (int I = 0; I < 40 && std::getline(In, Line); ++I)
      Out << Line << '\n';
  }
  ~TScratch() { fs::remove_all(Dir); }
  std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
  const fs::path Dir;
  const std::string Cut = (Dir / "cut.mzd").string();
};

// Every mode that loads, with IN for the drawing and OUT for what it writes.
struct TMode {
  std::string Args; // "IN" and "OUT" stand for the paths
  std::string Out;  // the output's name, "" for stdout
};
const TMode Modes[] = {
    {"--render OUT IN", "plan.png"},
    {"--print OUT IN", "plan.pdf"},
    {"--export-dxf OUT IN", "plan.dxf"},
    {"--thumbnail IN OUT 64", "thumb.png"},
    {"--dump-json IN", ""},
    {"--info IN", ""},
};

std::string Command(const TMode& M, const std::string& In, const std::string& Out) {
  std::string Args = M.Args;
  Args.replace(Args.find("IN"), 2, Quote(In));
  if (const auto At = Args.find("OUT"); At != std::string::npos)
    Args.replace(At, 3, Quote(Out));
  return Args;
}

// A file refused or not read says "madorin: FILE: reason" alike in every mode, exit status 1.
TEST(CliLoadReport, OneFormForEveryModeAndEveryFailure) {
  const TLocale Japanese("C.UTF-8");
  const TScratch S;
  const struct {
    std::string File, Reason;
  } Failures[] = {
      {"/nonexistent/plan.mzd",                 "ファイル名の指定が間違っています. その場所のフォルダがありません。"},
      {S.Dir.string(),                          "I/O エラー (21) これはフォルダで、ファイルではありません。"},
      {Golden + "refused-then-loaded/caps.mzd", "家屋図面(木造)ではありません! 最初の行が図面のものではありません。"},
  };
  for (const TMode& M : Modes)
    for (const auto& F : Failures) {
      const TRun R = RunMadorin(Command(M, F.File, S.Path(M.Out.empty() ? "x" : M.Out)));
      EXPECT_EQ(R.Status, 1) << M.Args << " " << F.File;
      EXPECT_EQ(R.Err, "madorin: " + F.File + ": " + F.Reason + "\n") << M.Args;
    }
}

// Under an English locale the reasons are English, the core's texts included; under any
// other they are the program's own.
TEST(CliLoadReport, EnglishWhereEnglishIsAsked) {
  const struct {
    const char* Lang;
    std::string File, Err;
  } Cases[] = {
      {"en_US.UTF-8", "/nonexistent.mzd",      "madorin: /nonexistent.mzd: File not found. It does not exist.\n"},
      {"en_US.UTF-8", "/nonexistent/plan.mzd", "madorin: /nonexistent/plan.mzd: Path not found. A folder on its path does not exist.\n"},
      {"en_GB.UTF-8", "/",                     "madorin: /: I/O error (21) This is a folder, not a file.\n"},
      {"C.UTF-8",     "/nonexistent.mzd",      "madorin: /nonexistent.mzd: ファイルが見つかりません. ファイルがありません。\n"},
      {"de_DE.UTF-8", "/nonexistent.mzd",      "madorin: /nonexistent.mzd: ファイルが見つかりません. ファイルがありません。\n"},
  };
  for (const auto& C : Cases) {
    const TLocale Locale(C.Lang);
    const TRun R = RunMadorin("--info " + Quote(C.File));
    EXPECT_EQ(R.Status, 1) << C.Lang;
    EXPECT_EQ(R.Err, C.Err) << C.Lang;
    if (std::string(C.Lang).starts_with("en")) {
      EXPECT_FALSE(HasNonAscii(R.Err)) << R.Err;
    }
  }
  // The dump stays byte for byte what it was, in English too.
  const std::string File = Quote(Golden + "missing.mzd");
  std::string Japanese;
  {
    const TLocale Locale("C.UTF-8");
    Japanese = RunMadorin("--dump-json " + File).Out;
  }
  const TLocale English("en_US.UTF-8");
  EXPECT_EQ(RunMadorin("--dump-json " + File).Out, Japanese);
}

// A drawing that ends early: every mode still does its work and warns, naming the file and
// the line; --info says it in its Complete line; --strict makes it a failure with no output.
TEST(CliLoadReport, DrawingsThatEndEarly) {
  const TLocale English("en_US.UTF-8");
  const TScratch S;
  const std::string Warning =
      "madorin: " + S.Cut + ": This drawing ends early, at line 40 in floor-1 lines: what follows is missing.\n";
  for (const TMode& M : Modes) {
    const std::string Out = M.Out.empty() ? "" : S.Path(M.Out);
    const TRun R = RunMadorin(Command(M, S.Cut, Out));
    EXPECT_EQ(R.Status, 0) << M.Args << "\n" << R.Err;
    if (M.Args.starts_with("--info")) {
      EXPECT_NE(R.Out.find("Complete:    no, the file ends at line 40 in floor-1 lines\n"), std::string::npos) << R.Out;
      EXPECT_EQ(R.Err, "");
    } else {
      EXPECT_EQ(R.Err, Warning) << M.Args;
    }
    if (!Out.empty()) {
      EXPECT_TRUE(fs::exists(Out)) << M.Args;
      fs::remove(Out);
    }
    for (const std::string& Strict : {"--strict " + Command(M, S.Cut, Out), Command(M, S.Cut, Out) + " --strict"}) {
      const TRun Failed = RunMadorin(Strict);
      EXPECT_EQ(Failed.Status, 1) << Strict;
      EXPECT_EQ(Failed.Err, Warning) << Strict;
      if (!Out.empty()) {
        EXPECT_FALSE(fs::exists(Out)) << Strict;
      }
      if (M.Args.starts_with("--dump-json")) {
        EXPECT_EQ(Failed.Out, "") << Strict;
      }
    }
  }
  const TRun Whole = RunMadorin("--strict --info " + Quote(Examples + "house.mzd"));
  EXPECT_EQ(Whole.Status, 0);
  EXPECT_NE(Whole.Out.find("Complete:    yes\n"), std::string::npos) << Whole.Out;
}

// Run as root without a session, no mode prints Qt's notice about its runtime folder.
TEST(CliLoadReport, NothingOfQtsOwnOnStderr) {
  const std::string Runtime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
  ::unsetenv("XDG_RUNTIME_DIR");
  const TScratch S;
  for (const TMode& M : Modes) {
    const TRun R = RunMadorin(Command(M, Examples + "house.mzd", S.Path(M.Out.empty() ? "x" : M.Out)));
    EXPECT_EQ(R.Status, 0) << M.Args;
    EXPECT_EQ(R.Err, "") << M.Args;
  }
  if (!Runtime.empty())
    ::setenv("XDG_RUNTIME_DIR", Runtime.c_str(), 1);
}

} // namespace
