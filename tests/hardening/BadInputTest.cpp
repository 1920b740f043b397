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

using namespace madorin;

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
const std::string SampleDrawing =
    "$headerpas\n910\n455\n1\n2\n3\n4\n1.5\n2.5\nt\n0\n0\n0\n0\n"
    "f1\n1\n0\n0\n910\n0\n0\n0\nwall\n0\n910\n455\n0\n0\n0\n\n"
    "f2\n0\n0\n0\n0\n455\n0\n0\n\nf3\n-1\nsub\n-1\n"
    "r1\n0\n1\n1\n2\n2\n255\nr2\n-1\nr3\n-1\ntitles\nA\nB\nC\nD\nE\nF\n"
    "s\n-1\ns\n-1\ns\n-1\nb1\n0\np\nq\nr\n1.5\n7\n2.25\n1\nb2\n-1\nb3\n-1\nsb\n-1\nsb\n-1\nsb\n-1\n";

struct Result {
  std::string outcome; // "loaded", "refused: ...", "error: ..."
  std::string summary; // what a completed load holds
};

std::string summarize(const Drawing& d) {
  return std::to_string(d.Lines1F.size()) + "/" + std::to_string(d.Lines2F.size()) + "/" +
         std::to_string(d.Rects1F.size()) + "/" + std::to_string(d.Buzas1.size()) + " dim " +
         std::to_string(d.Dim1) + "x" + std::to_string(d.Dim2) + " title " + d.Titles[5];
}

Result load(const std::string& path) {
  Drawing d;
  const LoadResult r = d.load(path);
  if (!r.error.empty())
    return {"error: " + r.error, summarize(d)};
  return {r.refusal.empty() ? Loaded : "refused: " + r.refusal, summarize(d)};
}

std::string drawingSummary() {
  Drawing d;
  d.load(madorin::LoadSource::bytes(SampleDrawing));
  return summarize(d);
}

class BadInput : public testing::Test {
protected:
  void SetUp() override {
    std::signal(SIGPIPE, SIG_IGN); // writers below see EPIPE once the reader is gone
  }

  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path path = m_dir / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // Bytes, then zero bytes up to 2 GiB more without a line end: a hole, so nothing is written.
  std::string writeSparse(const std::string& name, const std::string& bytes) {
    std::string path = write(name, bytes);
    EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(bytes.size()) + (off_t{2} << 30)), 0);
    return path;
  }

  madorin::test::TempFolder m_temp{"madorin-bad-input"};
  fs::path m_dir = m_temp.path();
};

// Each row: what is given as the file name, and the one outcome it must have.
TEST_F(BadInput, NamesThatAreNoOrdinaryFile) {
  const auto folder = [&] { fs::create_directory(m_dir / "plans.mzd"); return (m_dir / "plans.mzd").string(); };
  const auto linkLoop = [&] {
    fs::create_symlink(m_dir / "b.mzd", m_dir / "a.mzd");
    fs::create_symlink(m_dir / "a.mzd", m_dir / "b.mzd");
    return (m_dir / "a.mzd").string();
  };
  const auto socket = [&] {
    std::string path = (m_dir / "socket.mzd").string();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    return path;
  };
  const auto named = [&](const std::string& name) { return [&, name] { return write(name, SampleDrawing); }; };
  const auto zeros = [&] { return writeSparse("zeros.mzd", ""); };

  const struct {
    const char* row;
    std::function<std::string()> path;
    std::string outcome;
  } rows[] = {
      //  row                               file name                           outcome
      {"a folder",                          folder,                             "error: I/O エラー (21)"},
      {"a symbolic link loop",              linkLoop,                           "error: I/O エラー (40)"},
      {"a socket",                          socket,                             "error: I/O エラー (6)"},
      {"a device of endless zero bytes",    [] { return "/dev/zero"; },         Refused},
      {"an empty device",                   [] { return "/dev/null"; },         Refused},
      {"2 GiB of zero bytes, no line end",  zeros,                              Refused},
      {"blanks in the name",                named("my house plan.mzd"),         Loaded},
      {"a blank at either end",             named(" house.mzd "),               Loaded},
      {"quotes in the name",                named("\"house\" 'plan'.mzd"),      Loaded},
      {"code page 932 bytes in the name",   named("\x89\xc6\x89\xae.mzd"),      Loaded},
      {"bytes invalid in every encoding",   named("\xff\xfe\x80.mzd"),          Loaded},
      {"a line end in the name",            named("two\nlines.mzd"),            Loaded},
  };
  for (const auto& r : rows) {
    const auto started = std::chrono::steady_clock::now();
    const Result got = load(r.path());
    EXPECT_EQ(got.outcome, r.outcome) << r.row;
    if (r.outcome == Loaded) {
      EXPECT_EQ(got.summary, drawingSummary()) << r.row;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << r.row;
  }
}

// Writes Bytes into Fd, then (Forever) blanks until the reader goes away, then closes Fd.
void send(int fd, const std::string& bytes, bool endless) {
  const auto all = [fd](const std::string& chunk) {
    for (std::size_t done = 0; done < chunk.size();) {
      const ssize_t n = ::write(fd, chunk.data() + done, chunk.size() - done);
      if (n <= 0)
        return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  };
  bool open = all(bytes);
  const std::string blanks(1 << 20, ' ');
  while (open && endless)
    open = all(blanks);
  ::close(fd);
}

// Pipes: a drawing read through one loads like the file; a pipe that stalls ends the load
// after the time limit, one that never ends after the size limit.
TEST_F(BadInput, Pipes) {
  // The other end of a shell's "<(cat house.mzd)": an anonymous pipe named by /proc.
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  std::thread writer(send, pipe[1], SampleDrawing, false);
  const Result through = load("/proc/self/fd/" + std::to_string(pipe[0]));
  writer.join();
  ::close(pipe[0]);
  EXPECT_EQ(through.outcome, Loaded);
  EXPECT_EQ(through.summary, drawingSummary());

  // A named pipe whose writer comes only after the reader.
  const std::string fifo = (m_dir / "fifo.mzd").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread late([&] {
    std::this_thread::sleep_for(200ms);
    send(::open(fifo.c_str(), O_WRONLY), SampleDrawing, false);
  });
  const Result named = load(fifo);
  late.join();
  EXPECT_EQ(named.outcome, Loaded);
  EXPECT_EQ(named.summary, drawingSummary());

  // Never-ending: a valid start, then blanks for ever (skipped like blank lines before a number).
  ASSERT_EQ(::pipe(pipe), 0);
  std::thread endless(send, pipe[1], "$headerpas\n", true);
  const Result huge = load("/proc/self/fd/" + std::to_string(pipe[0]));
  ::close(pipe[0]); // the writer sees EPIPE and stops
  endless.join();
  EXPECT_EQ(huge.outcome, TooLarge);

  // Stalled, both ways at once so the test waits the limit only once: a named pipe nobody
  // writes to, and a pipe whose writer sends the first line and then nothing.
  const std::string silent = (m_dir / "silent.mzd").string();
  ASSERT_EQ(::mkfifo(silent.c_str(), 0600), 0);
  ASSERT_EQ(::pipe(pipe), 0);
  ASSERT_EQ(::write(pipe[1], "$headerpas\n1\n", 13), 13);
  const auto started = std::chrono::steady_clock::now();
  auto nobody = std::async(std::launch::async, [&] { return load(silent); });
  auto stops = std::async(std::launch::async, [&] { return load("/proc/self/fd/" + std::to_string(pipe[0])); });
  EXPECT_EQ(nobody.get().outcome, Stalled);
  const Result stopped = stops.get();
  EXPECT_EQ(stopped.outcome, Stalled);
  EXPECT_EQ(stopped.summary, "0/0/0/0 dim 10x10 title "); // the header was not complete
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_GE(waited, std::chrono::seconds(TextFile::StallSeconds) - 1s);
  EXPECT_LT(waited, std::chrono::seconds(TextFile::StallSeconds) + 20s);
  ::close(pipe[0]);
  ::close(pipe[1]);
}

// A file that changes while it is read: what was appended after the open is not read; a file
// cut short under the reader ends the load with an error instead of a half drawing.
TEST_F(BadInput, FileThatGrowsOrShrinksWhileRead) {
  std::string bytes;
  while (bytes.size() < (3u << 20)) // three read blocks
    bytes += "line " + std::to_string(bytes.size()) + "\n";
  const std::string path = write("changing.mzd", bytes);

  TextFile growing = TextFile::open(path);
  std::ofstream(path, std::ios::binary | std::ios::app) << "appended after the open\n";
  std::size_t lines = 0;
  std::string last;
  while (!growing.atEnd()) {
    last = growing.readText();
    ++lines;
  }
  EXPECT_EQ(lines, static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
  EXPECT_NE(last, "appended after the open");

  TextFile shrinking = TextFile::open(path);
  shrinking.readText(); // the first block is in memory now
  ASSERT_EQ(::truncate(path.c_str(), 100), 0);
  std::string outcome = "no error";
  try {
    while (!shrinking.atEnd())
      shrinking.readText();
  } catch (const MadorinError& e) {
    outcome = std::string("error: ") + e.what();
  }
  EXPECT_EQ(outcome, Shrank);
}

// A line of 2 GiB without a line end, in each place a line can be: no row needs memory for
// the whole line. Where a text is read it ends the load past 16 MiB; after a number it is the
// rest of that number's line and is skipped without being kept.
TEST_F(BadInput, TwoGigabyteLine) {
  const std::string header = "$headerpas\n910\n455\n1\n2\n3\n4\n1.5\n2.5\nt\n0\n0\n0\n0\n";
  const struct {
    const char* row;
    std::string before; // the bytes before the 2 GiB of zero bytes
    std::string outcome;
  } rows[] = {
      {"the lead line of a section",        header + "lead",                 LineTooLong},
      {"a note",                            header + "f1\n0\n1\n2\n3\n4\n5\n6\nnote", LineTooLong},
      {"a comma-separated line",            "\"$heder\"\nline 2",            LineTooLong},
      {"the rest of a number's line",       "$headerpas\n910 and then",      Loaded},
  };
  for (const auto& r : rows) {
    const std::string path = writeSparse("long.mzd", r.before);
    const madorin::test::ChildResult child = madorin::test::inChild([&] { return load(path).outcome; });
    EXPECT_EQ(child.output, r.outcome) << r.row;
    EXPECT_LT(child.peakMiB, 400) << r.row; // the line alone would be 2048
  }
}

} // namespace

namespace {

// The command line on a pipe, as a shell passes "<(cat house.mzd)": read once, at once.
TEST(BadInputCommandLine, InfoOnAPipe) {
  const auto started = std::chrono::steady_clock::now();
  const madorin::test::ProgramRun run = madorin::test::runProgram(
      "/bin/bash", {"-c", "exec \"$0\" --info <(cat \"$1\")", madorin::test::madorinBinary(),
                    std::string(MADORIN_EXAMPLES) + "/house.mzd"});
  const std::string text = run.out + run.err;
  EXPECT_EQ(run.status, 0) << text;
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_NE(text.find("Layout:      line-per-value, full variant ($headerpas)"), std::string::npos) << text;
  EXPECT_EQ(text.find("unreadable"), std::string::npos) << text;
}

} // namespace
