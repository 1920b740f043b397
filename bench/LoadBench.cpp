// Load on generated drawings of about 1 MB and 10 MB (warm page cache).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "Generator.h"
#include "Drawing.h"

namespace madorin {

namespace fs = std::filesystem;

namespace {

// Generated once per run, removed at exit.
class BenchFile {
public:
  explicit BenchFile(std::uint64_t bytes)
      : m_path(fs::temp_directory_path() /
              ("madorin-bench-" + std::to_string(::getpid()) + "-" + std::to_string(bytes) + ".mzd")) {
    m_size = generateDrawing(m_path.string(), bytes);
  }
  ~BenchFile() {
    std::error_code ignored;
    fs::remove(m_path, ignored);
  }
  std::string path() const { return m_path.string(); }
  std::uint64_t size() const { return m_size; }

private:
  fs::path m_path;
  std::uint64_t m_size = 0;
};

const BenchFile& file(std::uint64_t bytes) {
  static BenchFile small(1'000'000);
  static BenchFile large(10'000'000);
  return bytes == 1'000'000 ? small : large;
}

void BM_LoadFromFile(benchmark::State& state) {
  const BenchFile& f = file(static_cast<std::uint64_t>(state.range(0)));
  for (auto _ : state) {
    Drawing drawing;
    drawing.load(f.path());
    benchmark::DoNotOptimize(drawing.Lines1F.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.size()));
}
BENCHMARK(BM_LoadFromFile)->Arg(1'000'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

// The 10 MB drawing read by one reader, and with the sections after floor 1 read ahead on a
// second thread (what a load of a large file does on a machine of several cores).
void BM_LoadOneOrTwoReaders(benchmark::State& state) {
  const BenchFile& f = file(10'000'000);
  LoadSource source = LoadSource::file(f.path());
  source.split = state.range(0) != 0 ? LoadSplit::Always : LoadSplit::Never;
  for (auto _ : state) {
    Drawing drawing;
    drawing.load(source);
    benchmark::DoNotOptimize(drawing.Lines1F.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.size()));
  state.SetLabel(state.range(0) != 0 ? "two readers" : "one reader");
}
BENCHMARK(BM_LoadOneOrTwoReaders)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same drawing loaded again into one object, as the window does on every open.
void BM_ReloadIntoOneDrawing(benchmark::State& state) {
  const BenchFile& f = file(static_cast<std::uint64_t>(state.range(0)));
  Drawing drawing;
  for (auto _ : state) {
    drawing.load(f.path());
    benchmark::DoNotOptimize(drawing.Lines1F.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.size()));
}
BENCHMARK(BM_ReloadIntoOneDrawing)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// A comma-separated drawing at that layout's limits beside a line-per-value drawing of the
// same size in bytes: the comma reader should take no longer per byte.
class CommaPair {
public:
  CommaPair()
      : m_comma(fs::temp_directory_path() / ("madorin-bench-" + std::to_string(::getpid()) + "-comma.mzd")),
        m_lines(fs::temp_directory_path() / ("madorin-bench-" + std::to_string(::getpid()) + "-as-comma.mzd")) {
    m_commaSize = generateCommaDrawing(m_comma.string());
    m_linesSize = generateDrawing(m_lines.string(), m_commaSize);
  }
  ~CommaPair() {
    std::error_code ignored;
    fs::remove(m_comma, ignored);
    fs::remove(m_lines, ignored);
  }
  static const CommaPair& get() {
    static CommaPair pair;
    return pair;
  }
  std::string path(bool comma) const { return (comma ? m_comma : m_lines).string(); }
  std::uint64_t size(bool comma) const { return comma ? m_commaSize : m_linesSize; }

private:
  fs::path m_comma, m_lines;
  std::uint64_t m_commaSize = 0, m_linesSize = 0;
};

void loadOneOfThePair(benchmark::State& state, bool comma) {
  const CommaPair& pair = CommaPair::get();
  for (auto _ : state) {
    Drawing drawing;
    drawing.load(pair.path(comma));
    benchmark::DoNotOptimize(drawing.Lines1F.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pair.size(comma)));
  state.counters["bytes"] = static_cast<double>(pair.size(comma));
}
void BM_LoadCommaAtLimits(benchmark::State& state) { loadOneOfThePair(state, true); }
void BM_LoadLinePerValueOfTheSameSize(benchmark::State& state) { loadOneOfThePair(state, false); }
BENCHMARK(BM_LoadCommaAtLimits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLinePerValueOfTheSameSize)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace madorin

BENCHMARK_MAIN();
