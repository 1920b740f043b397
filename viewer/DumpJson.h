#pragma once
// --dump-json: the drawing as JSON after loading the named files in turn.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DrawingJson.h"

// Loads each file in turn into one drawing, as the window does, and stops at the first
// error. Json is TDumpSession's. Status: 0 when every load completed, 1 when one was refused
// or failed.
// NOLINTNEXTLINE(bugprone-exception-escape): the json member's noexcept move calls a check the analyser takes for a throw
struct TDumpResult {
  nlohmann::ordered_json Json;
  int Status = 0;
  std::vector<std::string> Complaints; // for stderr: "FILE: message"
};
TDumpResult DumpFiles(const std::vector<std::string>& Files);
