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

namespace fs = std::filesystem;

namespace {

std::vector<std::string> ReadArgs(const fs::path& Case) {
  std::ifstream In(Case / "args");
  std::vector<std::string> Args;
  std::string Line;
  while (std::getline(In, Line))
    Args.push_back(Line.empty() ? std::string() : (Case / Line).string());
  return Args;
}

TEST(Golden, EveryCaseDumpsAsExpected) {
  const fs::path Root = fs::path(MADORIN_TEST_DATA) / "golden";
  const bool Update = std::getenv("MADORIN_UPDATE_GOLDEN") != nullptr;
  std::vector<fs::path> Cases;
  for (const auto& Entry : fs::directory_iterator(Root))
    if (Entry.is_directory())
      Cases.push_back(Entry.path());
  ASSERT_FALSE(Cases.empty());
  for (const fs::path& Case : Cases) {
    SCOPED_TRACE(Case.filename().string());
    const std::vector<std::string> Args = ReadArgs(Case);
    ASSERT_FALSE(Args.empty());
    const TDumpResult Result = DumpFiles(Args);
    // The exit status follows from the dump: 0 exactly when nothing was refused or failed.
    EXPECT_EQ(Result.Status,
              Result.Json["messages"].empty() && Result.Json["error"].is_null() ? 0 : 1);
    const fs::path Expected = Case / "expected.json";
    if (Update) {
      std::ofstream(Expected) << Result.Json.dump(1) << '\n';
      continue;
    }
    std::ifstream In(Expected);
    ASSERT_TRUE(In) << "missing " << Expected;
    const nlohmann::json Want = nlohmann::json::parse(In);
    const nlohmann::json Got = nlohmann::json::parse(Result.Json.dump());
    EXPECT_EQ(Got, Want) << "differences: " << nlohmann::json::diff(Want, Got).dump(1);
  }
}

} // namespace
