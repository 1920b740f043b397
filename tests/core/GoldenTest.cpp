// Golden dumps: each folder under golden/ holds drawing files, "args" (the arguments of
// --dump-json, one a line, relative to the folder; an empty line is an empty file name) and
// expected.json. MADORIN_UPDATE_GOLDEN=1 rewrites expected.json from what the loader does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DrawingJson.h"

using namespace madorin;

namespace fs = std::filesystem;

namespace {

std::vector<std::string> readArgs(const fs::path& testCase) {
  std::ifstream in(testCase / "args");
  std::vector<std::string> args;
  std::string line;
  while (std::getline(in, line))
    args.push_back(line.empty() ? std::string() : (testCase / line).string());
  return args;
}

TEST(Golden, EveryCaseDumpsAsExpected) {
  const fs::path root = fs::path(MADORIN_TEST_DATA) / "golden";
  const bool update = std::getenv("MADORIN_UPDATE_GOLDEN") != nullptr;
  std::vector<fs::path> cases;
  for (const auto& entry : fs::directory_iterator(root))
    if (entry.is_directory())
      cases.push_back(entry.path());
  ASSERT_FALSE(cases.empty());
  for (const fs::path& testCase : cases) {
    SCOPED_TRACE(testCase.filename().string());
    const std::vector<std::string> args = readArgs(testCase);
    ASSERT_FALSE(args.empty());
    const DumpResult result = dumpFiles(args);
    // The exit status follows from the dump: 0 exactly when nothing was refused or failed.
    EXPECT_EQ(result.status,
              result.json["messages"].empty() && result.json["error"].is_null() ? 0 : 1);
    const fs::path expected = testCase / "expected.json";
    if (update) {
      std::ofstream(expected) << result.json.dump(1) << '\n';
      continue;
    }
    std::ifstream in(expected);
    ASSERT_TRUE(in) << "missing " << expected;
    const nlohmann::json want = nlohmann::json::parse(in);
    const nlohmann::json got = nlohmann::json::parse(result.json.dump());
    EXPECT_EQ(got, want) << "differences: " << nlohmann::json::diff(want, got).dump(1);
  }
}

} // namespace
