// The screen's spatial index of FILE: the heap it takes (malloc's count before and after it
// is built, so that any index is measured alike) beside the file's size, and its build time.
//   Usage: bench_index_memory FILE
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "Drawing.h"
#include "PlanCulling.h"

using namespace madorin;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: bench_index_memory FILE\n", stderr);
    return 2;
  }
  Drawing drawing;
  if (!drawing.load(argv[1]).ok()) {
    std::fprintf(stderr, "%s: the load failed\n", argv[1]);
    return 1;
  }
  const double fileBytes = static_cast<double>(std::filesystem::file_size(argv[1]));
  // Small blocks come from the heap, large ones are mapped apart: both count.
  const auto inUse = [] {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
  };
  const std::size_t before = inUse();
  const auto start = std::chrono::steady_clock::now();
  const PlanIndex index(drawing);
  const auto built = std::chrono::steady_clock::now();
  const double heap = static_cast<double>(inUse() - before);
  const std::size_t items = drawing.Lines1F.size() + drawing.Lines2F.size() +
                            drawing.Rects1F.size() + drawing.Rects2F.size();
  std::printf("%zu items, file %.1f MB: index %.1f MB (%.3f x the file, %.1f bytes per item), "
              "built in %.0f ms\n",
              items, fileBytes / 1e6, heap / 1e6, heap / fileBytes, heap / double(items),
              std::chrono::duration<double, std::milli>(built - start).count());
  return 0;
}
