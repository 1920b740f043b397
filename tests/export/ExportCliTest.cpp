// madorin --export-dxf as users run it: its usage in --help. (Its exit statuses, messages and
// the files it leaves: tests/cli/ExitStatusTest.cpp.)
#include <gtest/gtest.h>

#include <string>

#include "RunProgram.h"

namespace {

using namespace madorin::test;

TEST(ExportCli, UsageNamesTheMode) {
  const ProgramRun R = runMadorin({"--help"});
  EXPECT_EQ(R.status, 0);
  EXPECT_NE(R.out.find("--export-dxf OUT.dxf FILE [--units mm|cm|m]"), std::string::npos) << R.out;
}

} // namespace
