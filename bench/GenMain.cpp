// madorin-gen PRESET|BYTES FILE: writes a large deterministic drawing for timing the loader.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "Generator.h"

using namespace madorin;

// The exit code tells a script what happened: 2 for bad arguments, before any file is opened, and
// 1 for an exception from a generator, whose text goes to stderr.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("Usage: madorin-gen 1mb|10mb|100mb|BYTES|comma FILE\n", stderr);
    return 2;
  }
  const std::string size = argv[1];
  // This drawing has one fixed size, so the word is tested before the argument is read as a
  // number.
  if (size == "comma") {
    try {
      const std::uint64_t written = generateCommaDrawing(argv[2]);
      std::printf("%s: %llu bytes\n", argv[2], static_cast<unsigned long long>(written));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "madorin-gen: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  std::uint64_t bytes = 0;
  if (size == "1mb")
    bytes = 1'000'000;
  else if (size == "10mb")
    bytes = 10'000'000;
  else if (size == "100mb")
    bytes = 100'000'000;
  else
    bytes = std::strtoull(size.c_str(), nullptr, 10);
  // strtoull gives 0 when no number can be read, so a misspelt preset ends here together with a
  // plain 0.
  if (bytes == 0) {
    std::fputs("madorin-gen: size must be a preset or a number of bytes\n", stderr);
    return 2;
  }
  try {
    const std::uint64_t written = generateDrawing(argv[2], bytes);
    std::printf("%s: %llu bytes\n", argv[2], static_cast<unsigned long long>(written));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "madorin-gen: %s\n", e.what());
    return 1;
  }
  return 0;
}
