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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> Inputs() {
  std::vector<fs::path> Files;
  std::stringstream Dirs(MADORIN_FUZZ_INPUTS);
  std::string Dir;
  while (std::getline(Dirs, Dir, ':')) {
    if (!fs::is_directory(Dir))
      continue;
    for (const auto& Entry : fs::recursive_directory_iterator(Dir))
      if (Entry.is_regular_file())
        Files.push_back(Entry.path());
  }
  std::sort(Files.begin(), Files.end());
  return Files;
}

TEST(FuzzReplay, EveryCorpusAndRegressionInput) {
  const std::vector<fs::path> Files = Inputs();
  ASSERT_FALSE(Files.empty()) << "no inputs in " << MADORIN_FUZZ_INPUTS;
  for (const fs::path& File : Files) {
    std::printf("%s\n", File.c_str());
    std::fflush(stdout);
    const std::string Bytes = madorin::test::slurp(File);
    ASSERT_EQ(Bytes.size(), fs::file_size(File)) << File;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size());
  }
}

} // namespace
