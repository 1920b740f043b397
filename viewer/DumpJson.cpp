/*
 * Loads the named files in order through one TDumpSession and collects complaints, a status and
 * the resulting JSON. DumpFiles hands that result to a calling function, while RunDumpJson prints
 * it, with complaints on stderr so that stdout carries only the JSON.
 */
#include "DumpJson.h"

#include <cstdio>
#include <iostream>

#include "Modes.h"

namespace {

// The session stops at the first error; the complaints are this mode's own.
TDumpResult Dump(const std::vector<std::string>& Files, TDumpSession& Session) {
  TDumpResult Result;
  for (const std::string& File : Files) {
    const TLoadResult Load = Session.LoadFile(File);
    if (!Load.Refusal.empty())
      Result.Complaints.push_back(File + ": " + Load.Refusal);
    if (!Load.Error.empty())
      Result.Complaints.push_back(File + ": " + Load.Error);
    // Status stays at 1 once set; a later file that loads does not clear it.
    if (!Load.Ok())
      Result.Status = 1;
    // Asked after the complaints are stored, so the file that stops the session is still reported.
    if (Session.Stopped())
      break;
  }
  Result.Json = Session.Json();
  return Result;
}

} // namespace

TDumpResult DumpFiles(const std::vector<std::string>& Files) {
  TDumpSession Session;
  return Dump(Files, Session);
}

int RunDumpJson(const TArgs& Args) {
  if (Args.empty()) {
    std::fputs("Usage: madorin --dump-json FILE...\n", stderr);
    return 2;
  }
  TDumpSession Session;
  const TDumpResult Result = Dump(Args, Session);
  for (const std::string& Complaint : Result.Complaints)
    std::fprintf(stderr, "madorin: %s\n", Complaint.c_str());
  std::cout << Session.Dump();
  std::cout.flush();
  return Result.Status;
}
