#include "BatchRun.h"

#include "BatchApplication.h"
#include "BatchLoad.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CommandLine.h"
#include "ModeOptions.h"

namespace madorin {

namespace fs = std::filesystem;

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

void onStop(int signal) {
  StopSignal = signal;
  const char byte = 0;
  [[maybe_unused]] const auto written = ::write(WakeWrite, &byte, 1);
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
  Args passed;              // the mode's own options, given to every worker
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
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return CPU_COUNT(&set);
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(std::min<long>(online, MaxJobs)) : 1;
}

bool isDrawingName(const fs::path& path) {
  const std::string name = path.filename().string();
  return hasExtension(name, ".mzd") || hasExtension(name, ".mzo");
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
  ModeSettings settings;
  std::set<std::string> names;
  for (const Option& o : settings.table(mode))
    if (o.takesValue)
      names.insert(o.name);
  return names;
}

// The mode's own options checked as the mode will read them, so that a mistake is told once,
// before any file is started, and not by every worker.
std::string checkModeOptions(std::string_view mode, const Args& passed) {
  ModeSettings settings;
  std::string error;
  const auto positional = readArguments(passed, settings.table(mode), error);
  if (!positional)
    return error;
  if (!positional->empty())
    return "unexpected argument " + positional->front();
  if (settings.print.queue)
    return "--printer does not go with --output-dir";
  return settings.print.conflict();
}

// The batch options out of args, the mode's options kept for the workers, the rest inputs.
std::string readSettings(std::string_view mode, const Args& args, Settings& s) {
  const std::set<std::string> valued = valueOptions(mode);
  std::optional<std::string> format;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      s.inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const bool batch = arg == "--output-dir" || arg == "--jobs" ||
                       (arg == "--format" && mode == "--render") ||
                       (arg == "--size" && mode == "--thumbnail");
    if (arg == "--recursive") {
      s.recursive = true;
      continue;
    }
    if (!batch && !valued.count(arg)) {
      s.passed.push_back(arg);
      continue;
    }
    if (i + 1 >= args.size())
      return arg + " needs a value";
    const std::string& value = args[++i];
    if (!batch) {
      s.passed.push_back(arg);
      s.passed.push_back(value);
    } else if (arg == "--output-dir") {
      if (value.empty())
        return "--output-dir needs a folder";
      s.outputDir = value;
    } else if (arg == "--jobs") {
      const auto jobs = readInteger(value, 1, MaxJobs, PlusSign::Refused);
      if (!jobs)
        return "--jobs takes 1 to " + std::to_string(MaxJobs) + ", not \"" + value + "\"";
      s.jobs = static_cast<int>(*jobs);
    } else if (arg == "--format") {
      if (value != "png" && value != "svg" && value != "pdf")
        return "--format takes png, svg or pdf, not \"" + value + "\"";
      format = value;
    } else {
      s.thumbnailSize = readInteger(value, 1, MaxThumbnailSize, PlusSign::Refused);
      if (!s.thumbnailSize)
        return "--size takes a whole number from 1 to 1024, not \"" + value + "\"";
    }
  }
  if (mode == "--thumbnail" && !s.thumbnailSize)
    return "--size N is needed with --output-dir";
  if (s.inputs.empty())
    return "a drawing or a folder is needed";
  s.extension = mode == "--render"     ? "." + format.value_or("png")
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
  std::error_code error;
  const fs::path outDir = fs::absolute(s.outputDir, error);
  for (const std::string& input : s.inputs) {
    const fs::path in = fs::absolute(input, error);
    if (!fs::is_directory(in, error)) {
      // Made or failed in its turn: a missing file is one failure among the others.
      jobs.push_back({in, outDir / withExtension(in.filename(), s.extension), input});
      continue;
    }
    std::vector<fs::path> found;
    const auto add = [&](const fs::directory_entry& entry) {
      std::error_code e;
      if (!entry.is_directory(e) && isDrawingName(entry.path()))
        found.push_back(entry.path());
    };
    if (s.recursive) {
      fs::recursive_directory_iterator it(in, fs::directory_options::skip_permission_denied, error);
      if (error)
        return input + ": " + error.message();
      for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error)
          return input + ": " + error.message();
        add(*it);
      }
    } else {
      fs::directory_iterator it(in, error);
      if (error)
        return input + ": " + error.message();
      for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
          return input + ": " + error.message();
        add(*it);
      }
    }
    std::sort(found.begin(), found.end());
    for (const fs::path& file : found) {
      const fs::path relative = file.lexically_relative(in);
      jobs.push_back({file, outDir / withExtension(relative, s.extension),
                      (fs::path(input) / relative).string()});
    }
  }
  return {};
}

// An output that would overwrite an input (by its name, or as another name of the same file),
// or two inputs made into one output: refused before anything is written. Looked up, not
// compared pair by pair: a folder of thousands of drawings is checked in moments.
std::string checkOutputs(const std::vector<Job>& jobs) {
  std::map<fs::path, std::size_t> inputNames;
  std::map<std::pair<dev_t, ino_t>, std::size_t> inputFiles;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    std::error_code error;
    inputNames.emplace(fs::weakly_canonical(jobs[i].input, error), i);
    struct stat file {};
    if (::stat(jobs[i].input.c_str(), &file) == 0)
      inputFiles.emplace(std::pair(file.st_dev, file.st_ino), i);
  }
  std::map<fs::path, const Job*> outputs;
  for (const Job& j : jobs) {
    std::error_code error;
    const fs::path out = fs::weakly_canonical(j.output, error);
    std::optional<std::size_t> overwritten;
    if (const auto named = inputNames.find(out); named != inputNames.end())
      overwritten = named->second;
    struct stat file {};
    if (::stat(j.output.c_str(), &file) == 0)
      if (const auto same = inputFiles.find(std::pair(file.st_dev, file.st_ino));
          same != inputFiles.end())
        overwritten = std::min(overwritten.value_or(same->second), same->second);
    if (overwritten)
      return j.output.string() + " would overwrite the input " + jobs[*overwritten].shown;
    const auto [at, inserted] = outputs.emplace(out, &j);
    if (!inserted)
      return j.output.string() + " would be made from both " + at->second->shown + " and " +
             j.shown;
  }
  return {};
}

// A worker process: it makes one file after another, each by the mode's one-file function,
// until its job pipe closes.
struct Worker {
  pid_t pid = -1;
  Fd jobs;           // the next job goes here
  Fd status;         // each job's exit status comes back here
  Fd errors;         // the worker's stderr, read all along
  bool errorsOpen = true;
  std::optional<std::size_t> job; // the file it is at
  std::string said;  // what it said on stderr during that job
  fs::path made;     // its output, in a private folder beside the real one
  // Its private folders by the output folders they are in: made at its first file there,
  // removed after a failed file (with what the file left) and when the worker ends.
  std::map<fs::path, fs::path> folders;
  int serial = 0;    // in the folders' names
  std::size_t ended = 0; // jobs it has ended

  void removeFolder(const fs::path& outputFolder) {
    std::error_code error;
    if (const auto found = folders.find(outputFolder); found != folders.end()) {
      fs::remove_all(found->second, error);
      folders.erase(found);
    }
  }
  void removeFolders() {
    std::error_code error;
    for (const auto& [outputFolder, folder] : folders)
      fs::remove_all(folder, error);
    folders.clear();
  }
};

std::string firstLine(std::string text) {
  text.erase(0, text.find_first_not_of(" \n"));
  if (const auto end = text.find('\n'); end != std::string::npos)
    text.resize(end);
  return text;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty())
    return;
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// How a job ended: the one-file function's exit status, or the signal that stopped its worker.
struct Ending {
  int code = 0;
  int signal = 0;
};

// Why a worker did not make its file, in the words of the mode run on one file, with the names
// the user gave.
std::string reasonOf(const Worker& w, const Job& job, Ending ending) {
  std::string said = firstLine(w.said);
  replaceAll(said, w.made.string(), job.output.string());
  const std::string prefix = job.input.string() + ": ";
  if (said.rfind(prefix, 0) == 0)
    said.erase(0, prefix.size());
  replaceAll(said, job.input.string(), job.shown);
  if (!said.empty())
    return said;
  if (ending.signal != 0)
    return std::string("stopped by signal ") + ::strsignal(ending.signal);
  if (ending.code != 0)
    return "exit status " + std::to_string(ending.code);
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
    constexpr std::size_t width = 30;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    const std::size_t filled = m_total ? done * width / m_total : width;
    std::string bar(filled, '#');
    bar.resize(width, '.');
    std::string line = "\r\033[K[" + bar + "] " + std::to_string(done) + "/" +
                       std::to_string(m_total) + " files";
    if (done > 0 && seconds > 0) {
      const double rate = static_cast<double>(done) / seconds;
      const long left = std::lround(static_cast<double>(m_total - done) / rate);
      char text[64];
      std::snprintf(text, sizeof text, "  %.1f files/s  %ld:%02ld left", rate, left / 60,
                    left % 60);
      line += text;
    }
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    m_drawn = true;
  }

  std::string m_mode;
  std::size_t m_total;
  bool m_terminal;
  bool m_drawn = false;
  std::chrono::steady_clock::time_point m_start;
};

using ModeFunction = int (*)(const Args&);

ModeFunction modeFunction(std::string_view mode) {
  if (mode == "--render")
    return runRender;
  if (mode == "--print")
    return runPrint;
  if (mode == "--export-dxf")
    return runExportDxf;
  return runThumbnail;
}

// The fds of a worker, as it finds them.
constexpr int WorkerJobsFd = 3;
constexpr int WorkerStatusFd = 4;

bool readWhole(int fd, void* data, std::size_t size) {
  auto* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = ::read(fd, at, size);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    at += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool writeWhole(int fd, const void* data, std::size_t size) {
  const auto* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::write(fd, at, size);
    if (put < 0 && errno == EINTR)
      continue;
    if (put <= 0)
      return false;
    at += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// A job on the pipe: the input's and the private output's names, each after its length.
bool sendJob(int fd, const std::string& input, const std::string& made) {
  std::string message;
  for (const std::string* text : {&input, &made}) {
    const auto size = static_cast<std::uint32_t>(text->size());
    message.append(reinterpret_cast<const char*>(&size), sizeof size);
    message += *text;
  }
  return writeWhole(fd, message.data(), message.size());
}

std::optional<std::string> readText(int fd) {
  std::uint32_t size = 0;
  if (!readWhole(fd, &size, sizeof size))
    return std::nullopt;
  std::string text(size, '\0');
  if (size > 0 && !readWhole(fd, text.data(), size))
    return std::nullopt;
  return text;
}

// The worker's life: each job as the one-file form of the mode runs it (the same function and
// options), then its status; stderr is flushed first, so the parent has the job's words when
// the status comes. Returns when the parent closes the job pipe.
void workerLoop(std::string_view mode, const Settings& s) {
  const ModeFunction run = modeFunction(mode);
  const KeptApplication kept;
  for (;;) {
    const std::optional<std::string> input = readText(WorkerJobsFd);
    const std::optional<std::string> made = input ? readText(WorkerJobsFd) : std::nullopt;
    if (!made)
      return;
    // As a process of its own starts: the C locale until the application object sets it.
    std::setlocale(LC_ALL, "C");
    Args args = s.passed;
    if (mode == "--thumbnail")
      args.insert(args.end(), {*input, *made, std::to_string(*s.thumbnailSize)});
    else
      args.insert(args.end(), {*made, *input});
    const std::int32_t code = run(args);
    ::alarm(0); // a time limit the job set must not end a later one
    // A large drawing's memory goes back now, not kept by an idle worker while others need it.
    ::malloc_trim(0);
    std::fflush(nullptr);
    if (!writeWhole(WorkerStatusFd, &code, sizeof code))
      return;
  }
}

// Whether a pipe holds bytes not read yet.
bool unread(int fd) {
  int bytes = 0;
  return ::ioctl(fd, FIONREAD, &bytes) == 0 && bytes > 0;
}

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

class Batch {
public:
  Batch(std::string_view mode, Settings settings, std::vector<Job> jobs)
      : m_mode(mode), m_s(std::move(settings)), m_jobs(std::move(jobs)),
        m_progress(mode, m_jobs.size()) {}

  int run() {
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
      std::fprintf(stderr, "madorin %s: %s\n", m_mode.c_str(), std::strerror(errno));
      return 1;
    }
    m_wakeRead = Fd(wake[0]);
    m_wakeWrite = Fd(wake[1]);
    WakeWrite = wake[1];
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
      ::sigaction(signal, &action, nullptr);
    // A worker that died leaves its job pipe without a reader: told by the write, not by a
    // signal.
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignored, nullptr);

    while ((jobsLeft() || busyCount() > 0) && StopSignal == 0) {
      while (jobsLeft() && StopSignal == 0 && handOut()) {
      }
      if (!jobsLeft())
        dismissIdle();
      wait();
    }
    if (StopSignal != 0)
      return stop();
    dismissIdle();
    m_progress.clear();
    return summary();
  }

private:
  bool jobsLeft() const { return m_next < m_jobs.size() || !m_again.empty(); }

  std::size_t takeJob() {
    if (m_again.empty())
      return m_next++;
    const std::size_t index = m_again.front();
    m_again.pop_front();
    return index;
  }

  std::size_t busyCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_workers.begin(), m_workers.end(), [](const Worker& w) { return w.job; }));
  }

  // The next job to an idle worker, or to a new one while there are fewer than --jobs; false
  // when all are busy.
  bool handOut() {
    auto idle = std::find_if(m_workers.begin(), m_workers.end(),
                             [](const Worker& w) { return !w.job; });
    if (idle == m_workers.end()) {
      if (static_cast<int>(m_workers.size()) >= m_s.jobs)
        return false;
      if (const std::string error = startWorker(); !error.empty()) {
        // Out of processes or descriptors: the workers there are do the rest.
        if (!m_workers.empty()) {
          m_s.jobs = static_cast<int>(m_workers.size());
          return false;
        }
        fail(takeJob(), error);
        return true;
      }
      idle = m_workers.end() - 1;
    }
    const std::size_t index = takeJob();
    const Job& j = m_jobs[index];
    const fs::path outputFolder = j.output.parent_path();
    auto folder = idle->folders.find(outputFolder);
    if (folder == idle->folders.end()) {
      // Not a folder per file: that costs an inode made and freed per file, in a folder of
      // thousands.
      std::error_code error;
      fs::create_directories(outputFolder, error);
      const fs::path made = outputFolder / (".madorin-batch-" + std::to_string(::getpid()) +
                                            "-" + std::to_string(idle->serial));
      if (!error)
        fs::create_directory(made, error);
      if (error) {
        fail(index, outputFolder.string() + ": " + error.message());
        return true;
      }
      folder = idle->folders.emplace(outputFolder, made).first;
    }
    idle->job = index;
    idle->made = folder->second / j.output.filename();
    idle->said.clear();
    if (!sendJob(idle->jobs.get(), j.input.string(), idle->made.string()) && idle->ended > 0) {
      // It died while it waited (killed for its memory, say): the file was never started and
      // goes to a fresh worker. One that dies before its first file ends that file, below.
      m_again.push_back(index);
      idle->job.reset();
      const int status = reap(static_cast<std::size_t>(idle - m_workers.begin()));
      if (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT)
        StopSignal = SIGINT;
      return true;
    }
    // A worker that dies as the job reaches it is found out when its status pipe ends.
    return true;
  }

  // A new worker: the program as it is now, forked, so that it starts where a one-file run
  // starts (no application object yet, the options read), without loading itself again.
  // Empty, or why none could be started.
  std::string startWorker() {
    int jobs[2], status[2], errors[2];
    if (::pipe2(jobs, O_CLOEXEC) != 0)
      return std::strerror(errno);
    Fd jobsRead(jobs[0]), jobsWrite(jobs[1]);
    if (::pipe2(status, O_CLOEXEC) != 0)
      return std::strerror(errno);
    Fd statusRead(status[0]), statusWrite(status[1]);
    if (::pipe2(errors, O_CLOEXEC) != 0)
      return std::strerror(errno);
    Fd errorsRead(errors[0]), errorsWrite(errors[1]);

    // No signal handler of ours may run in the child before it puts back the defaults.
    sigset_t all, before;
    sigfillset(&all);
    ::sigprocmask(SIG_SETMASK, &all, &before);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent)
        ::_exit(127);
      struct sigaction byDefault {};
      byDefault.sa_handler = SIG_DFL;
      for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        ::sigaction(signal, &byDefault, nullptr);
      ::sigprocmask(SIG_SETMASK, &before, nullptr);
      // Its own ends at fixed numbers, every other descriptor of the parent's closed (the
      // other workers' pipes among them, whose ends must come when those workers end). No
      // descriptor more is needed on the way, so a parent at its limit still starts one.
      int ends[] = {errorsWrite.get(), jobsRead.get(), statusWrite.get()};
      for (int& end : ends)
        if (end <= WorkerStatusFd)
          end = ::fcntl(end, F_DUPFD, WorkerStatusFd + 1);
      if (::dup2(ends[0], STDERR_FILENO) < 0 || ::dup2(ends[1], WorkerJobsFd) < 0 ||
          ::dup2(ends[2], WorkerStatusFd) < 0)
        ::_exit(127);
      ::close_range(WorkerStatusFd + 1, ~0U, 0);
      const int null = ::open("/dev/null", O_RDWR);
      if (null < 0 || ::dup2(null, STDIN_FILENO) < 0 || ::dup2(null, STDOUT_FILENO) < 0)
        ::_exit(127);
      if (null > STDOUT_FILENO)
        ::close(null);
      workerLoop(m_mode, m_s);
      std::fflush(nullptr);
      ::_exit(0);
    }
    const int forkError = errno;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (pid < 0)
      return std::strerror(forkError);
    setNonBlocking(errorsRead.get());
    Worker w;
    w.pid = pid;
    w.serial = m_started++;
    w.jobs = std::move(jobsWrite);
    w.status = std::move(statusRead);
    w.errors = std::move(errorsRead);
    m_workers.push_back(std::move(w));
    return {};
  }

  // No job is left for the idle workers: their pipes close, and they end.
  void dismissIdle() {
    for (std::size_t i = m_workers.size(); i-- > 0;)
      if (!m_workers[i].job)
        reap(i);
  }

  // Ends an idle worker (or finds how a dead one ended): its wait status.
  int reap(std::size_t index) {
    Worker w = std::move(m_workers[index]);
    m_workers.erase(m_workers.begin() + static_cast<std::ptrdiff_t>(index));
    w.jobs.reset();
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    w.removeFolders();
    return status;
  }

  // What the worker said so far (its stderr never fills up, however much a job says).
  static bool drain(Worker& w) {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(w.errors.get(), buffer, sizeof buffer);
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0) {
        if (got == 0)
          w.errorsOpen = false;
        return got == 0;
      }
      if (w.said.size() < MaxReasonBytes)
        w.said.append(buffer, static_cast<std::size_t>(got));
    }
  }

  // Until a job ends, a worker dies, a signal comes or the bar is due.
  void wait() {
    std::vector<pollfd> fds{{m_wakeRead.get(), POLLIN, 0}};
    for (const Worker& w : m_workers) {
      fds.push_back({w.status.get(), POLLIN, 0});
      fds.push_back({w.errorsOpen ? w.errors.get() : -1, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), 250) <= 0) {
      m_progress.tick(m_done);
      return;
    }
    if (StopSignal != 0) // the workers ended by the same Ctrl+C are not failures
      return;
    for (std::size_t i = m_workers.size(); i-- > 0;) {
      Worker& w = m_workers[i];
      if (fds[2 * i + 2].revents != 0)
        drain(w);
      if (fds[2 * i + 1].revents == 0)
        continue;
      std::int32_t code = 0;
      if (readWhole(w.status.get(), &code, sizeof code))
        jobEnded(w, Ending{code, 0});
      else
        workerEnded(i);
    }
  }

  void jobEnded(Worker& w, Ending ending) {
    drain(w); // all it said before its status
    const std::size_t index = *w.job;
    w.job.reset();
    ++w.ended;
    const Job& j = m_jobs[index];
    std::error_code error;
    std::optional<std::string> reason;
    if (ending.code != 0 || ending.signal != 0 || !fs::exists(w.made, error))
      reason = reasonOf(w, j, ending);
    else if (::rename(w.made.c_str(), j.output.c_str()) != 0)
      reason = j.output.string() + ": " + std::strerror(errno);
    if (reason) {
      w.removeFolder(j.output.parent_path());
      fail(index, *reason);
    } else {
      m_progress.ended(++m_done, j, nullptr);
    }
  }

  // Its status pipe ended: the worker died (a crash, a signal, out of memory), at a job or
  // between two. Its job fails; the next job gets a fresh worker.
  void workerEnded(std::size_t index) {
    Worker& w = m_workers[index];
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    w.pid = -1;
    drain(w);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) {
      // Ctrl+C reaches the terminal's whole process group, the workers sometimes first.
      w.removeFolders();
      m_workers.erase(m_workers.begin() + static_cast<std::ptrdiff_t>(index));
      StopSignal = SIGINT;
      return;
    }
    if (w.job && w.ended > 0 && unread(w.jobs.get())) {
      // It died before it read the job (killed while it waited): the file was never started
      // and goes to a fresh worker. One that dies before its first file ends that file.
      m_again.push_back(*w.job);
      w.job.reset();
    }
    if (w.job)
      jobEnded(w, WIFSIGNALED(status) ? Ending{0, WTERMSIG(status)}
                                      : Ending{WIFEXITED(status) ? WEXITSTATUS(status) : 1, 0});
    w.removeFolders();
    m_workers.erase(m_workers.begin() + static_cast<std::ptrdiff_t>(index));
  }

  void fail(std::size_t index, std::string reason) {
    m_failures.push_back({m_jobs[index].shown, std::move(reason)});
    m_progress.ended(++m_done, m_jobs[index], &m_failures.back().reason);
  }

  // Ctrl+C: the workers stopped at once, their unfinished files with them.
  int stop() {
    for (const Worker& w : m_workers)
      ::kill(w.pid, SIGKILL);
    for (Worker& w : m_workers) {
      int status = 0;
      while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
      }
      w.removeFolders();
    }
    m_progress.clear();
    std::fprintf(stderr, "madorin %s: interrupted: %zu of %zu files done, %zu failed\n",
                 m_mode.c_str(), m_done - m_failures.size(), m_jobs.size(), m_failures.size());
    return 128 + StopSignal;
  }

  int summary() const {
    const std::size_t made = m_done - m_failures.size();
    std::fprintf(stderr, "madorin %s: %zu %s done, %zu failed%s\n", m_mode.c_str(), made,
                 made == 1 ? "file" : "files", m_failures.size(), m_failures.empty() ? "" : ":");
    for (const Failure& f : m_failures)
      std::fprintf(stderr, "  %s: %s\n", f.shown.c_str(), f.reason.c_str());
    return m_failures.empty() ? 0 : 1;
  }

  std::string m_mode;
  Settings m_s;
  std::vector<Job> m_jobs;
  Progress m_progress;
  Fd m_wakeRead, m_wakeWrite;
  std::vector<Worker> m_workers;
  std::vector<Failure> m_failures;
  std::size_t m_next = 0;
  std::deque<std::size_t> m_again; // jobs handed to a worker that died before it read them
  std::size_t m_done = 0;
  int m_started = 0; // workers
};

} // namespace

bool wantsBatch(const Args& args) {
  for (const std::string& arg : args) {
    if (arg == "--")
      return false;
    if (arg == "--output-dir")
      return true;
  }
  return false;
}

int runBatch(std::string_view mode, const Args& args) {
  const CommandLine line{mode, BatchUsage, {}};
  Settings s;
  if (const std::string error = readSettings(mode, args, s); !error.empty())
    return line.usageError(error);
  std::vector<Job> jobs;
  if (const std::string error = collectJobs(s, jobs); !error.empty()) {
    std::fprintf(stderr, "madorin %.*s: %s\n", static_cast<int>(mode.size()), mode.data(),
                 error.c_str());
    return 1;
  }
  if (const std::string error = checkOutputs(jobs); !error.empty())
    return line.usageError(error);
  return Batch(mode, std::move(s), std::move(jobs)).run();
}

} // namespace madorin
