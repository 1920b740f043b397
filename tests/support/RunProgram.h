#pragma once
// The one program runner of the tests: a program (madorin as users run it from a shell, or a
// tool found on PATH) with its arguments, no input, and a private runtime folder; its exit
// status and both streams. Start a Program to act on it while it runs (stop it, read its /proc entry).
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Slurp.h"
#include "TempFolder.h"

namespace madorin::test {

struct ProgramRun {
  int status = -1; // the exit status; -1 when killed by a signal or past the time limit
  std::string out, err;
};

struct ProgramSettings {
  // Unset DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM: the batch modes must find their way on
  // a server.
  bool withoutDisplay = true;
  std::function<void()> inChild; // runs in the child before exec (a resource limit)
  // Exactly these NAME=VALUE variables instead of the test's own (and its runtime folder).
  std::optional<std::vector<std::string>> environment;
  std::chrono::seconds timeLimit{60};
};

class Program {
public:
  Program(const std::string& path, const std::vector<std::string>& args,
          const ProgramSettings& settings = {})
      : m_timeLimit(settings.timeLimit) {
    std::filesystem::permissions(m_folder.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    m_pid = ::fork();
    if (m_pid != 0)
      return;
    // The child: only async-signal-safe calls until exec, bar the test's own inChild.
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0)
      ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (settings.withoutDisplay) {
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      ::unsetenv("QT_QPA_PLATFORM");
    }
    ::setenv("XDG_RUNTIME_DIR", m_folder.path().c_str(), 1);
    if (settings.inChild)
      settings.inChild();
    std::vector<char*> pointers;
    for (std::string& a : argv)
      pointers.push_back(a.data());
    pointers.push_back(nullptr);
    if (settings.environment) {
      std::vector<std::string> variables = *settings.environment;
      std::vector<char*> environment;
      for (std::string& v : variables)
        environment.push_back(v.data());
      environment.push_back(nullptr);
      ::execvpe(argv[0].c_str(), pointers.data(), environment.data());
    } else {
      ::execvp(argv[0].c_str(), pointers.data());
    }
    ::_exit(127);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() {
    if (m_pid > 0 && !m_reaped) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }

  pid_t pid() const { return m_pid; }

  // Waits for the end (killing it past the time limit) and returns what it did.
  ProgramRun finish() {
    ProgramRun run;
    if (m_pid < 0)
      return run;
    const auto deadline = std::chrono::steady_clock::now() + m_timeLimit;
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
        m_reaped = true;
        return run;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m_reaped = true;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = slurp(outPath());
    run.err = slurp(errPath());
    return run;
  }

private:
  std::string outPath() const { return (m_folder.path() / "stdout").string(); }
  std::string errPath() const { return (m_folder.path() / "stderr").string(); }

  TempFolder m_folder{"madorin-run"};
  std::chrono::seconds m_timeLimit;
  pid_t m_pid = -1;
  bool m_reaped = false;
};

inline ProgramRun runProgram(const std::string& path, const std::vector<std::string>& args,
                             const ProgramSettings& settings = {}) {
  return Program(path, args, settings).finish();
}

inline std::string madorinBinary() { return std::string(MADORIN_BINARY_DIR) + "/madorin"; }

inline ProgramRun runMadorin(const std::vector<std::string>& args,
                             const ProgramSettings& settings = {}) {
  return runProgram(madorinBinary(), args, settings);
}

} // namespace madorin::test
