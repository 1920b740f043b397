// Load on generated drawings of about 1 MB and 10 MB (warm page cache).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "Generator.h"
#include "Drawing.h"

namespace fs = std::filesystem;

namespace {

// Generated once per run, removed at exit.
class TBenchFile {
public:
  explicit TBenchFile(std::uint64_t Bytes)
      : FPath(fs::temp_directory_path() /
              ("madorin-bench-" + std::to_string(::getpid()) + "-" + std::to_string(Bytes) + ".mzd")) {
    FSize = GenerateDrawing(FPath.string(), Bytes);
  }
  ~TBenchFile() {
    std::error_code Ignored;
    fs::remove(FPath, Ignored);
  }
  std::string Path() const { return FPath.string(); }
  std::uint64_t Size() const { return FSize; }

private:
  fs::path FPath;
  std::uint64_t FSize = 0;
};

const TBenchFile& File(std::uint64_t Bytes) {
  static TBenchFile Small(1'000'000);
  static TBenchFile Large(10'000'000);
  return Bytes == 1'000'000 ? Small : Large;
}

void BM_LoadFromFile(benchmark::State& State) {
  const TBenchFile& F = File(static_cast<std::uint64_t>(State.range(0)));
  for (auto _ : State) {
    TDrawing Drawing;
    Drawing.Load(F.Path());
    benchmark::DoNotOptimize(Drawing.Lines1F.data());
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * F.Size()));
}
BENCHMARK(BM_LoadFromFile)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// The same drawing loaded again into one object, as the window does on every open.
void BM_ReloadIntoOneDrawing(benchmark::State& State) {
  const TBenchFile& F = File(static_cast<std::uint64_t>(State.range(0)));
  TDrawing Drawing;
  for (auto _ : State) {
    Drawing.Load(F.Path());
    benchmark::DoNotOptimize(Drawing.Lines1F.data());
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * F.Size()));
}
BENCHMARK(BM_ReloadIntoOneDrawing)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// A comma-separated drawing at that layout's limits beside a line-per-value drawing of the
// same size in bytes: the comma reader should take no longer per byte.
class TCommaPair {
public:
  TCommaPair()
      : FComma(fs::temp_directory_path() / ("madorin-bench-" + std::to_string(::getpid()) + "-comma.mzd")),
        FLines(fs::temp_directory_path() / ("madorin-bench-" + std::to_string(::getpid()) + "-as-comma.mzd")) {
    FCommaSize = GenerateCommaDrawing(FComma.string());
    FLinesSize = GenerateDrawing(FLines.string(), FCommaSize);
  }
  ~TCommaPair() {
    std::error_code Ignored;
    fs::remove(FComma, Ignored);
    fs::remove(FLines, Ignored);
  }
  static const TCommaPair& Get() {
    static TCommaPair Pair;
    return Pair;
  }
  std::string Path(bool Comma) const { return (Comma ? FComma : FLines).string(); }
  std::uint64_t Size(bool Comma) const { return Comma ? FCommaSize : FLinesSize; }

private:
  fs::path FComma, FLines;
  std::uint64_t FCommaSize = 0, FLinesSize = 0;
};

void LoadOneOfThePair(benchmark::State& State, bool Comma) {
  const TCommaPair& Pair = TCommaPair::Get();
  for (auto _ : State) {
    TDrawing Drawing;
    Drawing.Load(Pair.Path(Comma));
    benchmark::DoNotOptimize(Drawing.Lines1F.data());
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Pair.Size(Comma)));
  State.counters["bytes"] = static_cast<double>(Pair.Size(Comma));
}
void BM_LoadCommaAtLimits(benchmark::State& State) { LoadOneOfThePair(State, true); }
void BM_LoadLinePerValueOfTheSameSize(benchmark::State& State) { LoadOneOfThePair(State, false); }
BENCHMARK(BM_LoadCommaAtLimits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLinePerValueOfTheSameSize)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
