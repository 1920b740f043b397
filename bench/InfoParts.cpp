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
#include "ProcessClock.h"
#include "FloorCompare.h"

using namespace madorin;
using madorin::bench::Moment;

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
  bench::printPhase("load", start, loaded, "  ");
  bench::printPhase("comparison", loaded, measured, "  ");
  bench::printPhase("release", measured, released, "  ");
  std::printf("\n");
  if (!result.ok() || compared.empty())
    return 1;
  return 0;
}
