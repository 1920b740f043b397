#include "BatchRun.h"

#include "BatchLoad.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CommandLine.h"
#include "ModeOptions.h"

namespace fs = std::filesystem;

namespace madorin {
namespace {

const char* const BatchUsage =
    "Usage: madorin --render|--print|--export-dxf|--thumbnail --output-dir DIR [OPTIONS] IN...\n"
    "       IN is a drawing or a folder (its *.mzd and *.mzo files); each output keeps the\n"
    "       drawing's name in DIR: .png (--render; --format svg|pdf for others), .pdf, .dxf, .png\n"
    "       --recursive        folders' subfolders too, mirrored in DIR\n"
    "       --jobs N           N files at a time (1 to 1024; default: the number of cores)\n"
    "       --format png|svg|pdf   (--render) the outputs' format\n"
    "       --size N           (--thumbnail, needed) the longer side, 1 to 1024 pixels\n"
    "       and the mode's own options, as for one file (not --printer)\n";

constexpr int MaxJobs = 1024;
constexpr int MaxThumbnailSize = 1024;
constexpr std::size_t MaxReasonBytes = 64 * 1024;

// The one signal handler's state: the pipe that wakes the loop, and the signal seen.
volatile sig_atomic_t StopSignal = 0;
int WakeWrite = -1;

void OnStop(int Signal) {
  StopSignal = Signal;
  const char Byte = 0;
  [[maybe_unused]] const auto Written = ::write(WakeWrite, &Byte, 1);
}

class Fd {
public:
  explicit Fd(int fd = -1) : m_fd(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return m_fd; }
  void reset() {
    if (m_fd >= 0)
      ::close(m_fd);
    m_fd = -1;
  }

private:
  int m_fd;
};

struct Settings {
  std::string outputDir;
  int jobs = 0;
  bool recursive = false;
  std::string extension; // of the outputs: ".png" ...
  std::optional<std::int64_t> thumbnailSize;
  TArgs passed;              // the mode's own options, given to every worker
  std::vector<std::string> inputs;
};

struct Job {
  fs::path input;  // absolute
  fs::path output; // absolute, in the output folder
  std::string shown; // the input as named on the command line (or found in a named folder)
};

struct Failure {
  std::string shown;
  std::string reason;
};

int coreCount() {
  cpu_set_t Set;
  CPU_ZERO(&Set);
  if (::sched_getaffinity(0, sizeof Set, &Set) == 0 && CPU_COUNT(&Set) > 0)
    return CPU_COUNT(&Set);
  const long Online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return Online > 0 ? static_cast<int>(std::min<long>(Online, MaxJobs)) : 1;
}

bool isDrawingName(const fs::path& path) {
  const std::string Name = path.filename().string();
  return hasExtension(Name, ".mzd") || hasExtension(Name, ".mzo");
}

// Every mode's settings, for reading its table of options.
struct ModeSettings {
  RenderSettings render;
  PrintSettings print;
  ExportSettings exported;
  ThumbnailSettings thumbnail;

  std::vector<Option> table(std::string_view mode) {
    if (mode == "--render")
      return renderOptions(render);
    if (mode == "--print")
      return printOptions(print);
    if (mode == "--export-dxf")
      return exportOptions(exported);
    return thumbnailOptions(thumbnail);
  }
};

// The options of the mode that take a value, so that the value is not taken for a file.
std::set<std::string> valueOptions(std::string_view mode) {
  ModeSettings Settings;
  std::set<std::string> Names;
  for (const Option& O : Settings.table(mode))
    if (O.takesValue)
      Names.insert(O.name);
  return Names;
}

// The mode's own options checked as the mode will read them, so that a mistake is told once,
// before any file is started, and not by every worker.
std::string checkModeOptions(std::string_view mode, const TArgs& passed) {
  ModeSettings Settings;
  std::string Error;
  const auto Positional = readArguments(passed, Settings.table(mode), Error);
  if (!Positional)
    return Error;
  if (!Positional->empty())
    return "unexpected argument " + Positional->front();
  if (Settings.print.queue)
    return "--printer does not go with --output-dir";
  return Settings.print.conflict();
}

// The batch options out of args, the mode's options kept for the workers, the rest inputs.
std::string readSettings(std::string_view mode, const TArgs& args, Settings& s) {
  const std::set<std::string> Valued = valueOptions(mode);
  std::optional<std::string> Format;
  bool OptionsEnded = false;
  for (std::size_t I = 0; I < args.size(); ++I) {
    const std::string& Arg = args[I];
    if (OptionsEnded || Arg.size() < 2 || Arg[0] != '-') {
      s.inputs.push_back(Arg);
      continue;
    }
    if (Arg == "--") {
      OptionsEnded = true;
      continue;
    }
    const bool Batch = Arg == "--output-dir" || Arg == "--jobs" ||
                       (Arg == "--format" && mode == "--render") ||
                       (Arg == "--size" && mode == "--thumbnail");
    if (Arg == "--recursive") {
      s.recursive = true;
      continue;
    }
    if (!Batch && !Valued.count(Arg)) {
      s.passed.push_back(Arg);
      continue;
    }
    if (I + 1 >= args.size())
      return Arg + " needs a value";
    const std::string& Value = args[++I];
    if (!Batch) {
      s.passed.push_back(Arg);
      s.passed.push_back(Value);
    } else if (Arg == "--output-dir") {
      if (Value.empty())
        return "--output-dir needs a folder";
      s.outputDir = Value;
    } else if (Arg == "--jobs") {
      const auto Jobs = readInteger(Value, 1, MaxJobs, PlusSign::Refused);
      if (!Jobs)
        return "--jobs takes 1 to " + std::to_string(MaxJobs) + ", not \"" + Value + "\"";
      s.jobs = static_cast<int>(*Jobs);
    } else if (Arg == "--format") {
      if (Value != "png" && Value != "svg" && Value != "pdf")
        return "--format takes png, svg or pdf, not \"" + Value + "\"";
      Format = Value;
    } else {
      s.thumbnailSize = readInteger(Value, 1, MaxThumbnailSize, PlusSign::Refused);
      if (!s.thumbnailSize)
        return "--size takes a whole number from 1 to 1024, not \"" + Value + "\"";
    }
  }
  if (mode == "--thumbnail" && !s.thumbnailSize)
    return "--size N is needed with --output-dir";
  if (s.inputs.empty())
    return "a drawing or a folder is needed";
  s.extension = mode == "--render"     ? "." + Format.value_or("png")
                : mode == "--print"      ? ".pdf"
                : mode == "--export-dxf" ? ".dxf"
                                         : ".png";
  if (s.jobs == 0)
    s.jobs = coreCount();
  return checkModeOptions(mode, s.passed);
}

fs::path withExtension(fs::path path, const std::string& extension) {
  path.replace_extension(extension);
  return path;
}

// Every drawing named or found, with its output. Sorted within a folder, so the order and the
// messages do not depend on the file system.
std::string collectJobs(const Settings& s, std::vector<Job>& jobs) {
  std::error_code Error;
  const fs::path OutDir = fs::absolute(s.outputDir, Error);
  for (const std::string& Input : s.inputs) {
    const fs::path In = fs::absolute(Input, Error);
    if (!fs::is_directory(In, Error)) {
      // Made or failed in its turn: a missing file is one failure among the others.
      jobs.push_back({In, OutDir / withExtension(In.filename(), s.extension), Input});
      continue;
    }
    std::vector<fs::path> Found;
    const auto Add = [&](const fs::directory_entry& Entry) {
      std::error_code E;
      if (!Entry.is_directory(E) && isDrawingName(Entry.path()))
        Found.push_back(Entry.path());
    };
    if (s.recursive) {
      fs::recursive_directory_iterator It(In, fs::directory_options::skip_permission_denied, Error);
      if (Error)
        return Input + ": " + Error.message();
      for (; It != fs::recursive_directory_iterator(); It.increment(Error)) {
        if (Error)
          return Input + ": " + Error.message();
        Add(*It);
      }
    } else {
      fs::directory_iterator It(In, Error);
      if (Error)
        return Input + ": " + Error.message();
      for (; It != fs::directory_iterator(); It.increment(Error)) {
        if (Error)
          return Input + ": " + Error.message();
        Add(*It);
      }
    }
    std::sort(Found.begin(), Found.end());
    for (const fs::path& File : Found) {
      const fs::path Relative = File.lexically_relative(In);
      jobs.push_back({File, OutDir / withExtension(Relative, s.extension),
                      (fs::path(Input) / Relative).string()});
    }
  }
  return {};
}

// Two names of one file, whether it exists yet or not.
bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code Error;
  if (fs::weakly_canonical(a, Error) == fs::weakly_canonical(b, Error) && !Error)
    return true;
  return fs::equivalent(a, b, Error);
}

// An output that would overwrite an input, or two inputs made into one output: refused before
// anything is written.
std::string checkOutputs(const std::vector<Job>& jobs) {
  std::map<fs::path, const Job*> Outputs;
  std::vector<fs::path> Inputs;
  for (const Job& J : jobs) {
    std::error_code Error;
    Inputs.push_back(fs::weakly_canonical(J.input, Error));
  }
  for (const Job& J : jobs) {
    std::error_code Error;
    const fs::path Out = fs::weakly_canonical(J.output, Error);
    for (std::size_t I = 0; I < jobs.size(); ++I)
      if (Out == Inputs[I] || sameFile(J.output, jobs[I].input))
        return J.output.string() + " would overwrite the input " + jobs[I].shown;
    const auto [At, New] = Outputs.emplace(Out, &J);
    if (!New)
      return J.output.string() + " would be made from both " + At->second->shown + " and " +
             J.shown;
  }
  return {};
}

// A worker at work on one file.
struct Worker {
  pid_t pid = -1;
  Fd errors;         // the worker's stderr
  std::string said;  // what it said there
  std::size_t job = 0;
  fs::path folder;   // private to this worker, beside the output; removed when it ends
  fs::path made;     // the output inside it
};

std::string firstLine(std::string text) {
  text.erase(0, text.find_first_not_of(" \n"));
  if (const auto End = text.find('\n'); End != std::string::npos)
    text.resize(End);
  return text;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty())
    return;
  for (std::size_t At = text.find(from); At != std::string::npos;
       At = text.find(from, At + to.size()))
    text.replace(At, from.size(), to);
}

// Why a worker did not make its file, in the words of the mode run on one file, with the names
// the user gave.
std::string reasonOf(const Worker& w, const Job& job, int status) {
  std::string Said = firstLine(w.said);
  replaceAll(Said, w.made.string(), job.output.string());
  const std::string Prefix = job.input.string() + ": ";
  if (Said.rfind(Prefix, 0) == 0)
    Said.erase(0, Prefix.size());
  replaceAll(Said, job.input.string(), job.shown);
  if (!Said.empty())
    return Said;
  if (WIFSIGNALED(status))
    return std::string("stopped by signal ") + ::strsignal(WTERMSIG(status));
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return "exit status " + std::to_string(WEXITSTATUS(status));
  return "no output was made";
}

class Progress {
public:
  Progress(std::string_view mode, std::size_t total)
      : m_mode(mode), m_total(total), m_terminal(::isatty(STDERR_FILENO) == 1),
        m_start(std::chrono::steady_clock::now()) {}

  // One file ended: a line of its own off a terminal, the bar on one.
  void ended(std::size_t done, const Job& job, const std::string* failure) {
    if (m_terminal) {
      if (failure) {
        clear();
        std::fprintf(stderr, "%s: %s\n", job.shown.c_str(), failure->c_str());
      }
      draw(done);
    } else if (failure) {
      std::fprintf(stderr, "madorin %s: [%zu/%zu] %s: %s\n", m_mode.c_str(), done, m_total,
                   job.shown.c_str(), failure->c_str());
    } else {
      std::fprintf(stderr, "madorin %s: [%zu/%zu] %s -> %s\n", m_mode.c_str(), done, m_total,
                   job.shown.c_str(), job.output.c_str());
    }
  }
  void tick(std::size_t done) {
    if (m_terminal)
      draw(done);
  }
  void clear() {
    if (m_terminal && m_drawn)
      std::fputs("\r\033[K", stderr);
    m_drawn = false;
  }

private:
  void draw(std::size_t done) {
    constexpr std::size_t Width = 30;
    const double Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    const std::size_t Filled = m_total ? done * Width / m_total : Width;
    std::string Bar(Filled, '#');
    Bar.resize(Width, '.');
    std::string Line = "\r\033[K[" + Bar + "] " + std::to_string(done) + "/" +
                       std::to_string(m_total) + " files";
    if (done > 0 && Seconds > 0) {
      const double Rate = static_cast<double>(done) / Seconds;
      const long Left = std::lround(static_cast<double>(m_total - done) / Rate);
      char Text[64];
      std::snprintf(Text, sizeof Text, "  %.1f files/s  %ld:%02ld left", Rate, Left / 60,
                    Left % 60);
      Line += Text;
    }
    std::fputs(Line.c_str(), stderr);
    std::fflush(stderr);
    m_drawn = true;
  }

  std::string m_mode;
  std::size_t m_total;
  bool m_terminal;
  bool m_drawn = false;
  std::chrono::steady_clock::time_point m_start;
};

// The program's own file, run again as each worker.
std::string selfPath() {
  std::error_code Error;
  const fs::path Self = fs::read_symlink("/proc/self/exe", Error);
  return Error ? std::string("/proc/self/exe") : Self.string();
}

class Batch {
public:
  Batch(std::string_view mode, Settings settings, std::vector<Job> jobs)
      : m_mode(mode), m_s(std::move(settings)), m_jobs(std::move(jobs)),
        m_progress(mode, m_jobs.size()), m_self(selfPath()) {}

  int run() {
    int Wake[2];
    if (::pipe2(Wake, O_CLOEXEC | O_NONBLOCK) != 0) {
      std::fprintf(stderr, "madorin %s: %s\n", m_mode.c_str(), std::strerror(errno));
      return 1;
    }
    m_wakeRead = Fd(Wake[0]);
    m_wakeWrite = Fd(Wake[1]);
    WakeWrite = Wake[1];
    struct sigaction Action {};
    Action.sa_handler = OnStop;
    sigemptyset(&Action.sa_mask);
    for (int Signal : {SIGINT, SIGTERM, SIGHUP})
      ::sigaction(Signal, &Action, nullptr);

    std::size_t Next = 0;
    while ((Next < m_jobs.size() || !m_running.empty()) && StopSignal == 0) {
      while (Next < m_jobs.size() && static_cast<int>(m_running.size()) < m_s.jobs &&
             StopSignal == 0)
        start(Next++);
      wait();
    }
    if (StopSignal != 0)
      return stop();
    m_progress.clear();
    return summary();
  }

private:
  void start(std::size_t index) {
    const Job& J = m_jobs[index];
    std::error_code Error;
    fs::create_directories(J.output.parent_path(), Error);
    Worker W;
    W.job = index;
    W.folder = J.output.parent_path() /
               (".madorin-batch-" + std::to_string(::getpid()) + "-" + std::to_string(index));
    if (!Error)
      fs::create_directory(W.folder, Error);
    if (Error) {
      fail(index, J.output.parent_path().string() + ": " + Error.message());
      return;
    }
    W.made = W.folder / J.output.filename();
    std::vector<std::string> Args{m_self, m_mode};
    if (strictLoads())
      Args.emplace_back("--strict");
    Args.insert(Args.end(), m_s.passed.begin(), m_s.passed.end());
    if (m_mode == "--thumbnail")
      Args.insert(Args.end(), {J.input.string(), W.made.string(),
                               std::to_string(*m_s.thumbnailSize)});
    else
      Args.insert(Args.end(), {W.made.string(), J.input.string()});
    std::vector<char*> Argv;
    Argv.reserve(Args.size() + 1);
    for (std::string& A : Args)
      Argv.push_back(A.data());
    Argv.push_back(nullptr);

    int Pipe[2];
    if (::pipe2(Pipe, O_CLOEXEC) != 0) {
      fs::remove_all(W.folder, Error);
      fail(index, std::strerror(errno));
      return;
    }
    Fd ReadEnd(Pipe[0]), WriteEnd(Pipe[1]);
    const pid_t Parent = ::getpid();
    const pid_t Pid = ::fork();
    if (Pid == 0) {
      // Only async-signal-safe calls from here to exec.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != Parent)
        ::_exit(127);
      struct sigaction Default {};
      Default.sa_handler = SIG_DFL;
      for (int Signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(Signal, &Default, nullptr);
      const int Null = ::open("/dev/null", O_RDWR);
      ::dup2(Null, STDIN_FILENO);
      ::dup2(Null, STDOUT_FILENO);
      ::dup2(WriteEnd.get(), STDERR_FILENO);
      ::execv(Argv[0], Argv.data());
      ::_exit(127);
    }
    if (Pid < 0) {
      fs::remove_all(W.folder, Error);
      fail(index, std::strerror(errno));
      return;
    }
    W.pid = Pid;
    W.errors = std::move(ReadEnd);
    m_running.push_back(std::move(W));
  }

  // Until a worker ends, a signal comes or the bar is due.
  void wait() {
    std::vector<pollfd> Fds{{m_wakeRead.get(), POLLIN, 0}};
    for (const Worker& W : m_running)
      Fds.push_back({W.errors.get(), POLLIN, 0});
    if (::poll(Fds.data(), Fds.size(), 250) <= 0) {
      m_progress.tick(m_done);
      return;
    }
    if (StopSignal != 0) // the workers ended by the same Ctrl+C are not failures
      return;
    for (std::size_t I = m_running.size(); I-- > 0;) {
      if (Fds[I + 1].revents == 0)
        continue;
      Worker& W = m_running[I];
      char Buffer[4096];
      const ssize_t Got = ::read(W.errors.get(), Buffer, sizeof Buffer);
      if (Got < 0 && errno == EINTR)
        continue;
      if (Got > 0) {
        if (W.said.size() < MaxReasonBytes)
          W.said.append(Buffer, static_cast<std::size_t>(Got));
        continue;
      }
      finish(I);
    }
  }

  void finish(std::size_t runningIndex) {
    Worker W = std::move(m_running[runningIndex]);
    m_running.erase(m_running.begin() + static_cast<std::ptrdiff_t>(runningIndex));
    W.errors.reset();
    int Status = 0;
    while (::waitpid(W.pid, &Status, 0) < 0 && errno == EINTR) {
    }
    const Job& J = m_jobs[W.job];
    std::error_code Error;
    if (WIFSIGNALED(Status) && WTERMSIG(Status) == SIGINT) {
      // Ctrl+C reaches the terminal's whole process group, the workers sometimes first.
      fs::remove_all(W.folder, Error);
      StopSignal = SIGINT;
      return;
    }
    std::optional<std::string> Reason;
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0 || !fs::exists(W.made, Error))
      Reason = reasonOf(W, J, Status);
    else if (::rename(W.made.c_str(), J.output.c_str()) != 0)
      Reason = J.output.string() + ": " + std::strerror(errno);
    fs::remove_all(W.folder, Error);
    if (Reason)
      fail(W.job, *Reason);
    else
      m_progress.ended(++m_done, J, nullptr);
  }

  void fail(std::size_t index, std::string reason) {
    m_failures.push_back({m_jobs[index].shown, std::move(reason)});
    m_progress.ended(++m_done, m_jobs[index], &m_failures.back().reason);
  }

  // Ctrl+C: the workers stopped at once, their unfinished files with them.
  int stop() {
    for (const Worker& W : m_running)
      ::kill(W.pid, SIGKILL);
    for (Worker& W : m_running) {
      int Status = 0;
      while (::waitpid(W.pid, &Status, 0) < 0 && errno == EINTR) {
      }
      std::error_code Error;
      fs::remove_all(W.folder, Error);
    }
    m_progress.clear();
    std::fprintf(stderr, "madorin %s: interrupted: %zu of %zu files done, %zu failed\n",
                 m_mode.c_str(), m_done - m_failures.size(), m_jobs.size(), m_failures.size());
    return 128 + StopSignal;
  }

  int summary() const {
    const std::size_t Made = m_done - m_failures.size();
    std::fprintf(stderr, "madorin %s: %zu %s done, %zu failed%s\n", m_mode.c_str(), Made,
                 Made == 1 ? "file" : "files", m_failures.size(), m_failures.empty() ? "" : ":");
    for (const Failure& F : m_failures)
      std::fprintf(stderr, "  %s: %s\n", F.shown.c_str(), F.reason.c_str());
    return m_failures.empty() ? 0 : 1;
  }

  std::string m_mode;
  Settings m_s;
  std::vector<Job> m_jobs;
  Progress m_progress;
  std::string m_self;
  Fd m_wakeRead, m_wakeWrite;
  std::vector<Worker> m_running;
  std::vector<Failure> m_failures;
  std::size_t m_done = 0;
};

} // namespace

bool wantsBatch(const TArgs& args) {
  for (const std::string& Arg : args) {
    if (Arg == "--")
      return false;
    if (Arg == "--output-dir")
      return true;
  }
  return false;
}

int runBatch(std::string_view mode, const TArgs& args) {
  const CommandLine Line{mode, BatchUsage, {}};
  Settings S;
  if (const std::string Error = readSettings(mode, args, S); !Error.empty())
    return Line.usageError(Error);
  std::vector<Job> Jobs;
  if (const std::string Error = collectJobs(S, Jobs); !Error.empty()) {
    std::fprintf(stderr, "madorin %.*s: %s\n", static_cast<int>(mode.size()), mode.data(),
                 Error.c_str());
    return 1;
  }
  if (const std::string Error = checkOutputs(Jobs); !Error.empty())
    return Line.usageError(Error);
  return Batch(mode, std::move(S), std::move(Jobs)).run();
}

} // namespace madorin
