// The batch modes as users run them: exit status, stdout, stderr.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "RunProgram.h"

namespace fs = std::filesystem;

namespace {

const std::string Golden = std::string(MADORIN_TEST_DATA) + "/golden/";
const std::string Examples = std::string(MADORIN_EXAMPLES) + "/";

TEST(Cli, ExitStatusesAndStreams) {
  const struct {
    std::string Args;
    int Status;
    std::string InOut, InErr; // texts expected in stdout and stderr
  } Cases[] = {
      {"--dump-json " + Quote(Golden + "full-variant/house.mzd"), 0, "\"木造住宅\"", ""},
      {"--dump-json " + Quote(Examples + "house.mzd"), 0, "\"木造2階建て住宅\"", ""},
      {"--info " + Quote(Examples + "house-short.mzd"), 0, "short variant", ""},
      {"--dump-json " + Quote(Golden + "refused-then-loaded/caps.mzd"), 1,
       "\"家屋図面(木造)ではありません!\"", "家屋図面(木造)ではありません!"},
      {"--dump-json " + Quote(Golden + "missing.mzd"), 1, "\"ファイルが見つかりません\"",
       "ファイルが見つかりません"},
      {"--dump-json ''", 0, "\"error\": null", ""},
      {"--dump-json", 2, "", "Usage"},
      {"--info " + Quote(Golden + "full-variant/house.mzd"), 0, "full variant", ""},
      {"--info " + Quote(Golden + "failing-value-in-floor-2/fail.mzd"), 1, "Lines1F", "入力値が数値ではありません"},
      {"--info", 2, "", "Usage"},
      {"--info a b", 2, "", "Usage"},
      {"--help", 0, "--dump-json", ""},
      {"--version", 0, "madorin ", ""},
      {"--no-such-option", 2, "", "Usage"},
  };
  for (const auto& C : Cases) {
    const TRun R = RunMadorin(C.Args);
    EXPECT_EQ(R.Status, C.Status) << C.Args << "\n" << R.Err;
    EXPECT_NE(R.Out.find(C.InOut), std::string::npos) << C.Args << "\n" << R.Out;
    EXPECT_NE(R.Err.find(C.InErr), std::string::npos) << C.Args << "\n" << R.Err;
    if (C.InErr.empty()) {
      EXPECT_EQ(R.Err, "") << C.Args;
    }
  }
}

TEST(Cli, DumpIsOneJsonObjectEvenAfterAnError) {
  const TRun R = RunMadorin("--dump-json " + Quote(Golden + "full-variant/house.mzd") + " " +
                     Quote(Golden + "failing-value-in-floor-2/fail.mzd"));
  EXPECT_EQ(R.Status, 1);
  const auto J = nlohmann::json::parse(R.Out);
  EXPECT_EQ(J["error"], "入力値が数値ではありません");
  EXPECT_EQ(J["Lines2F"].size(), 1u);
  EXPECT_EQ(J["Buzas1"].size(), 1u); // the first file's rows stay
  EXPECT_EQ(J["ColorCounts"][0], 2);
}

} // namespace
