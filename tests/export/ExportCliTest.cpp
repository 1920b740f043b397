// madorin --export-dxf as users run it: its usage in --help. (Its exit statuses, messages and
// the files it leaves: tests/cli/ExitStatusTest.cpp.)
#include <gtest/gtest.h>

#include <string>

#include "RunProgram.h"

using namespace madorin;

namespace {

using namespace madorin::test;

TEST(ExportCli, UsageNamesTheMode) {
  const ProgramRun r = runMadorin({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--export-dxf OUT.dxf FILE [--units mm|cm|m]"), std::string::npos) << r.out;
}

} // namespace
