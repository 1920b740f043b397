#pragma once
// The one fork helper of the tests: runs body in a child process, so a resource limit, a
// changed user or a crash stays out of the test binary, and returns what the body returned
// (through a pipe) with the child's peak memory.
#include <cstddef>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace madorin::test {

struct ChildResult {
  std::string output;   // what the body returned; "" also when the child died first
  bool exited = false;  // the child ended by _exit(0) after the body, not by a signal
  long peakMiB = 0;     // its largest resident size
};

template <class Body> ChildResult inChild(Body body) {
  ChildResult result;
  int pipe[2];
  if (::pipe(pipe) != 0) {
    result.output = "pipe failed";
    return result;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipe[0]);
    ::close(pipe[1]);
    result.output = "fork failed";
    return result;
  }
  if (pid == 0) {
    ::close(pipe[0]);
    const std::string out = body();
    for (std::size_t done = 0; done < out.size();) {
      const ssize_t n = ::write(pipe[1], out.data() + done, out.size() - done);
      if (n <= 0)
        break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipe[1]);
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
    result.output.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  result.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  result.peakMiB = usage.ru_maxrss / 1024;
  return result;
}

} // namespace madorin::test
