// What --info spends its time on, in one fresh process as --info runs: the load, the floor
// comparison and the drawing's release, each as wall and CPU time (all threads). Run it a few
// times beside `wc -l FILE` (bench/info_speed.sh does with PARTS=this program).
//   Usage: bench_info_parts FILE
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "Drawing.h"
#include "FloorCompare.h"

using namespace madorin;

namespace {

struct Moment {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }();
};

void print(const char* name, const Moment& from, const Moment& to) {
  std::printf("%s %.2f ms wall %.2f ms cpu  ", name,
              std::chrono::duration<double, std::milli>(to.wall - from.wall).count(), to.cpu - from.cpu);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: bench_info_parts FILE\n", stderr);
    return 2;
  }
  const Moment start;
  auto drawing = std::make_unique<Drawing>();
  const LoadResult result = drawing->load(argv[1]);
  const Moment loaded;
  const std::string compared = floorsCompared(*drawing);
  const Moment measured;
  drawing.reset();
  const Moment released;
  print("load", start, loaded);
  print("comparison", loaded, measured);
  print("release", measured, released);
  std::printf("\n");
  if (!result.ok() || compared.empty())
    return 1;
  return 0;
}
