#pragma once
// The one file slurper of the tests: a file's bytes, or "" when it cannot be read.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace madorin::test {

inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace madorin::test
