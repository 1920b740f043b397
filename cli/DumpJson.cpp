// --dump-json: the drawing as JSON after loading the named files in turn.
#include <cstdio>
#include <iostream>

#include "DrawingJson.h"
#include "Modes.h"

int RunDumpJson(const TArgs& Args) {
  if (Args.empty()) {
    std::fputs("Usage: madorin --dump-json FILE...\n", stderr);
    return 2;
  }
  TDumpSession Session;
  const TDumpResult Result = DumpFiles(Args, Session);
  for (const std::string& Complaint : Result.Complaints)
    std::fprintf(stderr, "madorin: %s\n", Complaint.c_str());
  std::cout << Session.Dump();
  std::cout.flush();
  return Result.Status;
}
