// madorin --export-dxf as users run it: exit status, messages, and what is left on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "RunProgram.h"

namespace fs = std::filesystem;

namespace {

const std::string Golden = std::string(MADORIN_TEST_DATA) + "/golden/";
const std::string Examples = std::string(MADORIN_EXAMPLES) + "/";

class ExportCli : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() / ("madorin-dxf-cli-" + std::to_string(::getpid()));
    fs::remove_all(Folder);
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }

  // Arguments with OUT standing for a file in the folder.
  TRun Run(std::string Args) {
    for (std::size_t At; (At = Args.find("OUT")) != std::string::npos;)
      Args.replace(At, 3, Quote((Folder / "out").string()));
    return RunMadorin("--export-dxf " + Args);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> Out;
    for (const auto& E : fs::directory_iterator(Folder))
      Out.push_back(E.path().filename().string());
    std::sort(Out.begin(), Out.end());
    return Out;
  }

  fs::path Folder;
};

TEST_F(ExportCli, StatusesMessagesAndFilesLeft) {
  const std::string House = Quote(Examples + "house.mzd");
  const struct {
    std::string Args;
    int Status;
    std::string InErr;             // expected in stderr ("" means stderr is empty)
    std::vector<std::string> Left; // the folder's files afterwards
  } Cases[] = {
      {"OUT.dxf " + House,                     0, "", {"out.dxf"}},
      {"OUT.DXF " + House + " --units mm",     0, "", {"out.DXF"}},
      {"--units m -- OUT.dxf " + House,        0, "", {"out.dxf"}},
      {"OUT.dxf ''",                           0, "", {"out.dxf"}}, // nothing loaded: empty
      // Swapped arguments must not overwrite the drawing.
      {House + " OUT.dxf",                     2, "OUT must end in .dxf", {}},
      {"OUT.dxf",                              2, "OUT.dxf and FILE are needed", {}},
      {"OUT.dxf " + House + " extra",          2, "OUT.dxf and FILE are needed", {}},
      {"OUT.dxf " + House + " --units inch",   2, "--units takes mm, cm or m, not \"inch\"", {}},
      {"OUT.dxf " + House + " --units",        2, "--units needs a value", {}},
      {"OUT.dxf " + House + " --zoom-steps 1", 2, "unknown option --zoom-steps", {}},
      // A load that is refused or fails writes nothing, with the message of every batch mode.
      {"OUT.dxf " + Quote(Golden + "refused-then-loaded/caps.mzd"), 1,
       "caps.mzd: 家屋図面(木造)ではありません!", {}},
      {"OUT.dxf " + Quote(Golden + "missing.mzd"), 1, "missing.mzd: ファイルが見つかりません", {}},
      {"OUT.dxf " + Quote(Golden + "failing-value-in-floor-2/fail.mzd"), 1,
       "fail.mzd: 入力値が数値ではありません", {}},
      {"OUT/no/such/folder.dxf " + House, 1, "/out/no/such/folder.dxf: No such file or directory", {}},
  };
  for (const auto& C : Cases) {
    const TRun R = Run(C.Args);
    EXPECT_EQ(R.Status, C.Status) << C.Args << "\n" << R.Err;
    if (C.InErr.empty())
      EXPECT_EQ(R.Err, "") << C.Args;
    else
      EXPECT_NE(R.Err.find(C.InErr), std::string::npos) << C.Args << "\n" << R.Err;
    EXPECT_EQ(Names(), C.Left) << C.Args;
    for (const std::string& Name : C.Left) {
      const std::string Dxf = Slurp(Folder / Name);
      EXPECT_EQ(Dxf.substr(0, 10), "0\nSECTION\n") << C.Args;
      EXPECT_EQ(Dxf.substr(Dxf.size() - 6), "0\nEOF\n") << C.Args;
      fs::remove(Folder / Name);
    }
  }
}

TEST_F(ExportCli, UsageNamesTheMode) {
  const std::string Usage = std::string(MADORIN_BINARY_DIR) + "/madorin --help";
  FILE* Pipe = ::popen(Usage.c_str(), "r");
  ASSERT_NE(Pipe, nullptr);
  std::string Out;
  char Buffer[4096];
  for (std::size_t N; (N = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;)
    Out.append(Buffer, N);
  EXPECT_EQ(::pclose(Pipe), 0);
  EXPECT_NE(Out.find("--export-dxf OUT.dxf FILE [--units mm|cm|m]"), std::string::npos) << Out;
}

} // namespace
