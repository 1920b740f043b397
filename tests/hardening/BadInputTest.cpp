// Inputs that are not ordinary drawing files: each row of the README's "Bad input" table,
// loaded the way the window loads a file, ends with a clear outcome — loaded, refused with
// the first-line message, or one error message — and never hangs, crashes or eats memory.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Errors.h"
#include "InChild.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include "Drawing.h"
#include "TextFile.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string Loaded = "loaded";
const std::string Refused = "refused: 家屋図面(木造)ではありません!";
const std::string Stalled = "error: 読み込みが時間切れになりました";
const std::string TooLarge = "error: ファイルが大きすぎます";
const std::string LineTooLong = "error: 行が長すぎます";
const std::string Shrank = "error: ファイルが読み込み中に短くなりました";

// A small complete drawing: floor-1 and floor-2 lines, one rectangle, one member row.
const std::string Drawing =
    "$headerpas\n910\n455\n1\n2\n3\n4\n1.5\n2.5\nt\n0\n0\n0\n0\n"
    "f1\n1\n0\n0\n910\n0\n0\n0\nwall\n0\n910\n455\n0\n0\n0\n\n"
    "f2\n0\n0\n0\n0\n455\n0\n0\n\nf3\n-1\nsub\n-1\n"
    "r1\n0\n1\n1\n2\n2\n255\nr2\n-1\nr3\n-1\ntitles\nA\nB\nC\nD\nE\nF\n"
    "s\n-1\ns\n-1\ns\n-1\nb1\n0\np\nq\nr\n1.5\n7\n2.25\n1\nb2\n-1\nb3\n-1\nsb\n-1\nsb\n-1\nsb\n-1\n";

struct TResult {
  std::string Outcome; // "loaded", "refused: ...", "error: ..."
  std::string Summary; // what a completed load holds
};

std::string Summarize(const TDrawing& D) {
  return std::to_string(D.Lines1F.size()) + "/" + std::to_string(D.Lines2F.size()) + "/" +
         std::to_string(D.Rects1F.size()) + "/" + std::to_string(D.Buzas1.size()) + " dim " +
         std::to_string(D.Dim1) + "x" + std::to_string(D.Dim2) + " title " + D.Titles[5];
}

TResult Load(const std::string& Path) {
  TDrawing D;
  const TLoadResult R = D.Load(Path);
  if (!R.Error.empty())
    return {"error: " + R.Error, Summarize(D)};
  return {R.Refusal.empty() ? Loaded : "refused: " + R.Refusal, Summarize(D)};
}

std::string DrawingSummary() {
  TDrawing D;
  D.Load(madorin::LoadSource::bytes(Drawing));
  return Summarize(D);
}

class BadInput : public testing::Test {
protected:
  void SetUp() override {
    std::signal(SIGPIPE, SIG_IGN); // writers below see EPIPE once the reader is gone
  }

  std::string Write(const std::string& Name, const std::string& Bytes) {
    const fs::path Path = Dir / Name;
    std::ofstream(Path, std::ios::binary) << Bytes;
    return Path.string();
  }

  // Bytes, then zero bytes up to 2 GiB more without a line end: a hole, so nothing is written.
  std::string WriteSparse(const std::string& Name, const std::string& Bytes) {
    std::string Path = Write(Name, Bytes);
    EXPECT_EQ(::truncate(Path.c_str(), static_cast<off_t>(Bytes.size()) + (off_t{2} << 30)), 0);
    return Path;
  }

  madorin::test::TempFolder Temp{"madorin-bad-input"};
  fs::path Dir = Temp.path();
};

// Each row: what is given as the file name, and the one outcome it must have.
TEST_F(BadInput, NamesThatAreNoOrdinaryFile) {
  const auto Folder = [&] { fs::create_directory(Dir / "plans.mzd"); return (Dir / "plans.mzd").string(); };
  const auto LinkLoop = [&] {
    fs::create_symlink(Dir / "b.mzd", Dir / "a.mzd");
    fs::create_symlink(Dir / "a.mzd", Dir / "b.mzd");
    return (Dir / "a.mzd").string();
  };
  const auto Socket = [&] {
    std::string Path = (Dir / "socket.mzd").string();
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    Path.copy(Address.sun_path, sizeof Address.sun_path - 1);
    EXPECT_EQ(::bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0);
    ::close(Fd);
    return Path;
  };
  const auto Named = [&](const std::string& Name) { return [&, Name] { return Write(Name, Drawing); }; };
  const auto Zeros = [&] { return WriteSparse("zeros.mzd", ""); };

  const struct {
    const char* Row;
    std::function<std::string()> Path;
    std::string Outcome;
  } Rows[] = {
      //  row                               file name                           outcome
      {"a folder",                          Folder,                             "error: I/O エラー (21)"},
      {"a symbolic link loop",              LinkLoop,                           "error: I/O エラー (40)"},
      {"a socket",                          Socket,                             "error: I/O エラー (6)"},
      {"a device of endless zero bytes",    [] { return "/dev/zero"; },         Refused},
      {"an empty device",                   [] { return "/dev/null"; },         Refused},
      {"2 GiB of zero bytes, no line end",  Zeros,                              Refused},
      {"blanks in the name",                Named("my house plan.mzd"),         Loaded},
      {"a blank at either end",             Named(" house.mzd "),               Loaded},
      {"quotes in the name",                Named("\"house\" 'plan'.mzd"),      Loaded},
      {"code page 932 bytes in the name",   Named("\x89\xc6\x89\xae.mzd"),      Loaded},
      {"bytes invalid in every encoding",   Named("\xff\xfe\x80.mzd"),          Loaded},
      {"a line end in the name",            Named("two\nlines.mzd"),            Loaded},
  };
  for (const auto& R : Rows) {
    const auto Started = std::chrono::steady_clock::now();
    const TResult Got = Load(R.Path());
    EXPECT_EQ(Got.Outcome, R.Outcome) << R.Row;
    if (R.Outcome == Loaded) {
      EXPECT_EQ(Got.Summary, DrawingSummary()) << R.Row;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - Started, 5s) << R.Row;
  }
}

// Writes Bytes into Fd, then (Forever) blanks until the reader goes away, then closes Fd.
void Send(int Fd, const std::string& Bytes, bool Forever) {
  const auto All = [Fd](const std::string& Chunk) {
    for (std::size_t Done = 0; Done < Chunk.size();) {
      const ssize_t N = ::write(Fd, Chunk.data() + Done, Chunk.size() - Done);
      if (N <= 0)
        return false;
      Done += static_cast<std::size_t>(N);
    }
    return true;
  };
  bool Open = All(Bytes);
  const std::string Blanks(1 << 20, ' ');
  while (Open && Forever)
    Open = All(Blanks);
  ::close(Fd);
}

// Pipes: a drawing read through one loads like the file; a pipe that stalls ends the load
// after the time limit, one that never ends after the size limit.
TEST_F(BadInput, Pipes) {
  // The other end of a shell's "<(cat house.mzd)": an anonymous pipe named by /proc.
  int Pipe[2];
  ASSERT_EQ(::pipe(Pipe), 0);
  std::thread Writer(Send, Pipe[1], Drawing, false);
  const TResult Through = Load("/proc/self/fd/" + std::to_string(Pipe[0]));
  Writer.join();
  ::close(Pipe[0]);
  EXPECT_EQ(Through.Outcome, Loaded);
  EXPECT_EQ(Through.Summary, DrawingSummary());

  // A named pipe whose writer comes only after the reader.
  const std::string Fifo = (Dir / "fifo.mzd").string();
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  std::thread Late([&] {
    std::this_thread::sleep_for(200ms);
    Send(::open(Fifo.c_str(), O_WRONLY), Drawing, false);
  });
  const TResult Named = Load(Fifo);
  Late.join();
  EXPECT_EQ(Named.Outcome, Loaded);
  EXPECT_EQ(Named.Summary, DrawingSummary());

  // Never-ending: a valid start, then blanks for ever (skipped like blank lines before a number).
  ASSERT_EQ(::pipe(Pipe), 0);
  std::thread Endless(Send, Pipe[1], "$headerpas\n", true);
  const TResult Huge = Load("/proc/self/fd/" + std::to_string(Pipe[0]));
  ::close(Pipe[0]); // the writer sees EPIPE and stops
  Endless.join();
  EXPECT_EQ(Huge.Outcome, TooLarge);

  // Stalled, both ways at once so the test waits the limit only once: a named pipe nobody
  // writes to, and a pipe whose writer sends the first line and then nothing.
  const std::string Silent = (Dir / "silent.mzd").string();
  ASSERT_EQ(::mkfifo(Silent.c_str(), 0600), 0);
  ASSERT_EQ(::pipe(Pipe), 0);
  ASSERT_EQ(::write(Pipe[1], "$headerpas\n1\n", 13), 13);
  const auto Started = std::chrono::steady_clock::now();
  auto Nobody = std::async(std::launch::async, [&] { return Load(Silent); });
  auto Stops = std::async(std::launch::async, [&] { return Load("/proc/self/fd/" + std::to_string(Pipe[0])); });
  EXPECT_EQ(Nobody.get().Outcome, Stalled);
  const TResult Stopped = Stops.get();
  EXPECT_EQ(Stopped.Outcome, Stalled);
  EXPECT_EQ(Stopped.Summary, "0/0/0/0 dim 10x10 title "); // the header was not complete
  const auto Waited = std::chrono::steady_clock::now() - Started;
  EXPECT_GE(Waited, std::chrono::seconds(TTextFile::StallSeconds) - 1s);
  EXPECT_LT(Waited, std::chrono::seconds(TTextFile::StallSeconds) + 20s);
  ::close(Pipe[0]);
  ::close(Pipe[1]);
}

// A file that changes while it is read: what was appended after the open is not read; a file
// cut short under the reader ends the load with an error instead of a half drawing.
TEST_F(BadInput, FileThatGrowsOrShrinksWhileRead) {
  std::string Bytes;
  while (Bytes.size() < (3u << 20)) // three read blocks
    Bytes += "line " + std::to_string(Bytes.size()) + "\n";
  const std::string Path = Write("changing.mzd", Bytes);

  TTextFile Growing = TTextFile::Open(Path);
  std::ofstream(Path, std::ios::binary | std::ios::app) << "appended after the open\n";
  std::size_t Lines = 0;
  std::string Last;
  while (!Growing.AtEnd()) {
    Last = Growing.ReadText();
    ++Lines;
  }
  EXPECT_EQ(Lines, static_cast<std::size_t>(std::count(Bytes.begin(), Bytes.end(), '\n')));
  EXPECT_NE(Last, "appended after the open");

  TTextFile Shrinking = TTextFile::Open(Path);
  Shrinking.ReadText(); // the first block is in memory now
  ASSERT_EQ(::truncate(Path.c_str(), 100), 0);
  std::string Outcome = "no error";
  try {
    while (!Shrinking.AtEnd())
      Shrinking.ReadText();
  } catch (const EMadorinError& E) {
    Outcome = std::string("error: ") + E.what();
  }
  EXPECT_EQ(Outcome, Shrank);
}

// A line of 2 GiB without a line end, in each place a line can be: no row needs memory for
// the whole line. Where a text is read it ends the load past 16 MiB; after a number it is the
// rest of that number's line and is skipped without being kept.
TEST_F(BadInput, TwoGigabyteLine) {
  const std::string Header = "$headerpas\n910\n455\n1\n2\n3\n4\n1.5\n2.5\nt\n0\n0\n0\n0\n";
  const struct {
    const char* Row;
    std::string Before; // the bytes before the 2 GiB of zero bytes
    std::string Outcome;
  } Rows[] = {
      {"the lead line of a section",        Header + "lead",                 LineTooLong},
      {"a note",                            Header + "f1\n0\n1\n2\n3\n4\n5\n6\nnote", LineTooLong},
      {"a comma-separated line",            "\"$heder\"\nline 2",            LineTooLong},
      {"the rest of a number's line",       "$headerpas\n910 and then",      Loaded},
  };
  for (const auto& R : Rows) {
    const std::string Path = WriteSparse("long.mzd", R.Before);
    const madorin::test::ChildResult Child = madorin::test::inChild([&] { return Load(Path).Outcome; });
    EXPECT_EQ(Child.output, R.Outcome) << R.Row;
    EXPECT_LT(Child.peakMiB, 400) << R.Row; // the line alone would be 2048
  }
}

} // namespace

namespace {

// The command line on a pipe, as a shell passes "<(cat house.mzd)": read once, at once.
TEST(BadInputCommandLine, InfoOnAPipe) {
  const auto Started = std::chrono::steady_clock::now();
  const madorin::test::ProgramRun Run = madorin::test::runProgram(
      "/bin/bash", {"-c", "exec \"$0\" --info <(cat \"$1\")", madorin::test::madorinBinary(),
                    std::string(MADORIN_EXAMPLES) + "/house.mzd"});
  const std::string Text = Run.out + Run.err;
  EXPECT_EQ(Run.status, 0) << Text;
  EXPECT_LT(std::chrono::steady_clock::now() - Started, 5s);
  EXPECT_NE(Text.find("Layout:      line-per-value, full variant ($headerpas)"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("unreadable"), std::string::npos) << Text;
}

} // namespace
