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
  ChildResult Result;
  int Pipe[2];
  if (::pipe(Pipe) != 0) {
    Result.output = "pipe failed";
    return Result;
  }
  const pid_t Pid = ::fork();
  if (Pid < 0) {
    ::close(Pipe[0]);
    ::close(Pipe[1]);
    Result.output = "fork failed";
    return Result;
  }
  if (Pid == 0) {
    ::close(Pipe[0]);
    const std::string Out = body();
    for (std::size_t Done = 0; Done < Out.size();) {
      const ssize_t N = ::write(Pipe[1], Out.data() + Done, Out.size() - Done);
      if (N <= 0)
        break;
      Done += static_cast<std::size_t>(N);
    }
    ::_exit(0);
  }
  ::close(Pipe[1]);
  char Buffer[512];
  for (ssize_t N; (N = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
    Result.output.append(Buffer, static_cast<std::size_t>(N));
  ::close(Pipe[0]);
  int Status = 0;
  rusage Usage{};
  ::wait4(Pid, &Status, 0, &Usage);
  Result.exited = WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
  Result.peakMiB = Usage.ru_maxrss / 1024;
  return Result;
}

} // namespace madorin::test
