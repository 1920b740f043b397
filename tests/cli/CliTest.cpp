// --dump-json as users run it: one JSON object on stdout, whatever happens to the files.
// (Exit statuses and messages of every mode: ExitStatusTest.cpp.)
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "RunProgram.h"

namespace {

using namespace madorin::test;

const std::string Golden = std::string(MADORIN_TEST_DATA) + "/golden/";

TEST(Cli, DumpIsOneJsonObjectEvenAfterAnError) {
  const ProgramRun R = runMadorin({"--dump-json", Golden + "full-variant/house.mzd",
                                   Golden + "failing-value-in-floor-2/fail.mzd"});
  EXPECT_EQ(R.status, 1);
  const auto J = nlohmann::json::parse(R.out);
  EXPECT_EQ(J["error"], "入力値が数値ではありません");
  EXPECT_EQ(J["Lines2F"].size(), 1u);
  EXPECT_EQ(J["Buzas1"].size(), 1u); // the first file's rows stay
  EXPECT_EQ(J["ColorCounts"][0], 2);
}

} // namespace
