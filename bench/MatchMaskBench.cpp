// The drop mask test on long names: the time must grow linearly with the name, also for masks
// that would send a backtracking matcher into exponential time (run: bench_matchmask).
#include <benchmark/benchmark.h>

#include <string>

#include "MatchMask.h"

namespace {

// A path of N bytes that holds the mask's letters only at its end.
void DropMaskOnLongPath(benchmark::State& State) {
  std::string Name = "/home/user/";
  Name.append(static_cast<std::size_t>(State.range(0)), 'm');
  Name += "z.mzd";
  for (auto _ : State)
    benchmark::DoNotOptimize(MatchMask(Name, "*mzd*"));
  State.SetComplexityN(State.range(0));
}
BENCHMARK(DropMaskOnLongPath)->RangeMultiplier(8)->Range(64, 1 << 21)->Complexity();

// Many stars against a name that fits every one of them but the last, found nowhere.
void ManyStarsNoMatch(benchmark::State& State) {
  const std::string Name(static_cast<std::size_t>(State.range(0)), 'a');
  for (auto _ : State)
    benchmark::DoNotOptimize(MatchMask(Name, "*a*a*a*a*a*a*a*a*a*b*a"));
  State.SetComplexityN(State.range(0));
}
BENCHMARK(ManyStarsNoMatch)->RangeMultiplier(8)->Range(64, 1 << 21)->Complexity();

} // namespace

BENCHMARK_MAIN();
