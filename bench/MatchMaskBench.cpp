// The drop mask test on long names: the time must grow linearly with the name, also for masks
// that would send a backtracking matcher into exponential time (run: bench_matchmask).
#include <benchmark/benchmark.h>

#include <string>

#include "MatchMask.h"

namespace madorin {

namespace {

// A path of N bytes that holds the mask's letters only at its end.
void dropMaskOnLongPath(benchmark::State& state) {
  std::string name = "/home/user/";
  name.append(static_cast<std::size_t>(state.range(0)), 'm');
  name += "z.mzd";
  for (auto _ : state)
    benchmark::DoNotOptimize(matchMask(name, "*mzd*"));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(dropMaskOnLongPath)->RangeMultiplier(8)->Range(64, 1 << 21)->Complexity();

// Many stars against a name that fits every one of them but the last, found nowhere.
void manyStarsNoMatch(benchmark::State& state) {
  const std::string name(static_cast<std::size_t>(state.range(0)), 'a');
  for (auto _ : state)
    benchmark::DoNotOptimize(matchMask(name, "*a*a*a*a*a*a*a*a*a*b*a"));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(manyStarsNoMatch)->RangeMultiplier(8)->Range(64, 1 << 21)->Complexity();

} // namespace

} // namespace madorin

BENCHMARK_MAIN();
