// madorin-gen PRESET|BYTES FILE: writes a large deterministic drawing for timing the loader.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "Generator.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("Usage: madorin-gen 1mb|10mb|100mb|BYTES|comma FILE\n", stderr);
    return 2;
  }
  const std::string Size = argv[1];
  if (Size == "comma") {
    try {
      const std::uint64_t Written = GenerateCommaDrawing(argv[2]);
      std::printf("%s: %llu bytes\n", argv[2], static_cast<unsigned long long>(Written));
    } catch (const std::exception& E) {
      std::fprintf(stderr, "madorin-gen: %s\n", E.what());
      return 1;
    }
    return 0;
  }
  std::uint64_t Bytes = 0;
  if (Size == "1mb")
    Bytes = 1'000'000;
  else if (Size == "10mb")
    Bytes = 10'000'000;
  else if (Size == "100mb")
    Bytes = 100'000'000;
  else
    Bytes = std::strtoull(Size.c_str(), nullptr, 10);
  if (Bytes == 0) {
    std::fputs("madorin-gen: size must be a preset or a number of bytes\n", stderr);
    return 2;
  }
  try {
    const std::uint64_t Written = GenerateDrawing(argv[2], Bytes);
    std::printf("%s: %llu bytes\n", argv[2], static_cast<unsigned long long>(Written));
  } catch (const std::exception& E) {
    std::fprintf(stderr, "madorin-gen: %s\n", E.what());
    return 1;
  }
  return 0;
}
