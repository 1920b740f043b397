// The screen's spatial index of FILE: the heap it takes (malloc's count before and after it
// is built, so that any index is measured alike) beside the file's size, and its build time.
//   Usage: bench_index_memory FILE
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "Drawing.h"
#include "PlanCulling.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: bench_index_memory FILE\n", stderr);
    return 2;
  }
  TDrawing Drawing;
  if (!Drawing.Load(argv[1]).Ok()) {
    std::fprintf(stderr, "%s: the load failed\n", argv[1]);
    return 1;
  }
  const double FileBytes = static_cast<double>(std::filesystem::file_size(argv[1]));
  // Small blocks come from the heap, large ones are mapped apart: both count.
  const auto InUse = [] {
    const struct mallinfo2 Info = mallinfo2();
    return Info.uordblks + Info.hblkhd;
  };
  const std::size_t Before = InUse();
  const auto Start = std::chrono::steady_clock::now();
  const TPlanIndex Index(Drawing);
  const auto Built = std::chrono::steady_clock::now();
  const double Heap = static_cast<double>(InUse() - Before);
  const std::size_t Items = Drawing.Lines1F.size() + Drawing.Lines2F.size() +
                            Drawing.Rects1F.size() + Drawing.Rects2F.size();
  std::printf("%zu items, file %.1f MB: index %.1f MB (%.3f x the file, %.1f bytes per item), "
              "built in %.0f ms\n",
              Items, FileBytes / 1e6, Heap / 1e6, Heap / FileBytes, Heap / double(Items),
              std::chrono::duration<double, std::milli>(Built - Start).count());
  return 0;
}
