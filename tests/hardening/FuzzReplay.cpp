// A fuzz target as an ordinary test: every committed corpus and regression input once more,
// so a fault the fuzzer found stays fixed in every build, clang or not. A failed property
// aborts; the last input named in the output is the one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Slurp.h"

using namespace madorin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> inputs() {
  std::vector<fs::path> files;
  std::stringstream dirs(MADORIN_FUZZ_INPUTS);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!fs::is_directory(dir))
      continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.is_regular_file())
        files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(FuzzReplay, EveryCorpusAndRegressionInput) {
  const std::vector<fs::path> files = inputs();
  ASSERT_FALSE(files.empty()) << "no inputs in " << MADORIN_FUZZ_INPUTS;
  for (const fs::path& file : files) {
    std::printf("%s\n", file.c_str());
    std::fflush(stdout);
    const std::string bytes = madorin::test::slurp(file);
    ASSERT_EQ(bytes.size(), fs::file_size(file)) << file;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
}

} // namespace
