#pragma once
// A moment of a benchmark run in one fresh process: wall time and the CPU time of all threads,
// for programs that time their own phases and print them for a script.

#include <chrono>
#include <cstdio>
#include <ctime>

namespace madorin::bench {

struct Moment {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }();
};

// "NAME W ms wall C ms cpu" followed by `end` (a newline, or spaces to keep one line).
inline void printPhase(const char* name, const Moment& from, const Moment& to, const char* end) {
  std::printf("%s %.2f ms wall %.2f ms cpu%s", name,
              std::chrono::duration<double, std::milli>(to.wall - from.wall).count(), to.cpu - from.cpu,
              end);
}

} // namespace madorin::bench
