// --dump-json: the drawing as JSON after loading the named files in turn.
#include <cstdio>
#include <iostream>

#include "DrawingJson.h"
#include "BatchLoad.h"
#include "Modes.h"

namespace madorin {

int runDumpJson(const Args& args) {
  if (args.empty()) {
    std::fputs("Usage: madorin --dump-json FILE...\n", stderr);
    return 2;
  }
  // Each file in turn into one drawing, as the window does, up to the first error.
  DumpSession session;
  int status = 0;
  bool failed = false;
  for (const std::string& file : args) {
    const LoadResult load = session.loadFile(file);
    if (!madorin::reportLoad(file, load)) {
      status = 1;
      failed = failed || load.ok(); // only --strict fails a load that went through
    }
    if (session.stopped())
      break;
  }
  if (failed)
    return status; // --strict: no output for a drawing that ends early
  std::cout << session.dump();
  std::cout.flush();
  return status;
}

} // namespace madorin
