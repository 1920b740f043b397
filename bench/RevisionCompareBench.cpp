// Two revisions of a drawing compared, in one fresh process: each load, the comparison and the
// JSON written to nowhere, timed (wall and CPU), and the comparison's heap at its peak beside
// what the two drawings hold. Compare with `/usr/bin/time -v madorin --info` on each file.
//   Usage: bench_revision_compare OLD NEW [ROUNDS]
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "Drawing.h"
#include "RevisionCompare.h"
#include "RevisionReport.h"

namespace {

// Every byte taken through operator new, now and at most since the last reset.
std::atomic<std::size_t> heapInUse{0};
std::atomic<std::size_t> heapPeak{0};

// Counts the block's usable size, which may exceed the request; give() subtracts the same measure,
// so the total balances whatever size was asked for.
void* take(std::size_t size) {
  // malloc(0) may return null, which would look like exhausted memory, so an empty request takes
  // one byte.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p)
    throw std::bad_alloc();
  const std::size_t now = heapInUse += malloc_usable_size(p);
  std::size_t peak = heapPeak.load();
  // A failed exchange reloads peak with the value another thread stored, so the loop ends once the
  // recorded peak is at least now.
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
  return p;
}

void give(void* p) noexcept {
  if (!p)
    return;
  // The size has to be read before free(), while the block still exists.
  heapInUse -= malloc_usable_size(p);
  std::free(p);
}

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The member initialisers take both readings, so timing starts where the object is declared.
struct Timer {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = cpuSeconds();
  void print(const char* what) const {
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
    std::printf("%-22s %8.1f ms wall %8.1f ms CPU\n", what, wallMs, (cpuSeconds() - cpu) * 1000);
  }
};

// Counts what is written and keeps none of it.
class CountingBuffer : public std::streambuf {
public:
  std::size_t count = 0;

protected:
  // No put area is ever set, so single characters arrive here; returning c, which is not eof,
  // tells the stream the write succeeded.
  int_type overflow(int_type c) override {
    count += c != traits_type::eof();
    return c;
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    count += static_cast<std::size_t>(n);
    return n;
  }
};

} // namespace

// These replace the operators for the whole program, so allocations in the library code count too.
// Every delete form goes through give(), or the total would drift upwards.
void* operator new(std::size_t size) { return take(size); }
void* operator new[](std::size_t size) { return take(size); }
void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
void operator delete(void* p, std::size_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t) noexcept { give(p); }

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fputs("Usage: bench_revision_compare OLD NEW [ROUNDS]\n", stderr);
    return 2;
  }
  // atoi gives 0 for text that is no number; max turns that and negative counts into one round.
  const int rounds = argc == 4 ? std::max(1, std::atoi(argv[3])) : 1;
  madorin::Drawing older, newer;
  for (auto [drawing, name] : {std::pair{&older, argv[1]}, std::pair{&newer, argv[2]}}) {
    const Timer timer;
    const madorin::LoadResult result = drawing->load(name);
    if (!result.ok()) {
      std::fprintf(stderr, "%s: the load failed\n", name);
      return 1;
    }
    timer.print(drawing == &older ? "load old" : "load new");
  }
  const std::size_t drawings = heapInUse.load();
  std::printf("%-22s %8.1f MB on the heap\n", "both drawings", static_cast<double>(drawings) / 1e6);

  std::size_t comparePeak = 0;
  madorin::RevisionComparison comparison;
  for (int round = 0; round < rounds; ++round) {
    // Frees the previous round's result before the baseline is read; otherwise it would be counted
    // in before and hide part of this round's growth.
    comparison = {};
    // The peak restarts from the current level, so only the comparison's own growth remains: 300
    // MB before and a peak of 420 MB give 120 MB, printed as 0.40 x if the drawings hold 300 MB.
    heapPeak = heapInUse.load();
    const std::size_t before = heapInUse.load();
    const Timer timer;
    comparison = madorin::compareRevisions(older, newer);
    timer.print("compare");
    comparePeak = std::max(comparePeak, heapPeak.load() - before);
  }
  std::printf("%-22s %8.1f MB at its peak (%.2f x the drawings), %zu differences\n", "compare's heap",
              static_cast<double>(comparePeak) / 1e6, static_cast<double>(comparePeak) / static_cast<double>(drawings),
              comparison.differences.size());

  CountingBuffer sink;
  std::ostream out(&sink);
  {
    const Timer timer;
    madorin::writeComparisonJson(out, comparison, older, newer);
    timer.print("JSON written");
  }
  std::printf("%-22s %8.1f MB of JSON\n", "", static_cast<double>(sink.count) / 1e6);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports ru_maxrss in kilobytes, hence 1e3 here and 1e6 for the byte counts above.
  std::printf("%-22s %8.1f MB\n", "peak RSS", static_cast<double>(usage.ru_maxrss) / 1e3);
  return 0;
}
