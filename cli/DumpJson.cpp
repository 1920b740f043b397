// --dump-json: the drawing as JSON after loading the named files in turn.
#include <cstdio>
#include <iostream>

#include "DrawingJson.h"
#include "BatchLoad.h"
#include "Modes.h"

int RunDumpJson(const TArgs& Args) {
  if (Args.empty()) {
    std::fputs("Usage: madorin --dump-json FILE...\n", stderr);
    return 2;
  }
  // Each file in turn into one drawing, as the window does, up to the first error.
  TDumpSession Session;
  int Status = 0;
  bool Failed = false;
  for (const std::string& File : Args) {
    const TLoadResult Load = Session.LoadFile(File);
    if (!madorin::reportLoad(File, Load)) {
      Status = 1;
      Failed = Failed || Load.Ok(); // only --strict fails a load that went through
    }
    if (Session.Stopped())
      break;
  }
  if (Failed)
    return Status; // --strict: no output for a drawing that ends early
  std::cout << Session.Dump();
  std::cout.flush();
  return Status;
}
