#pragma once
// The drawing as JSON: the golden format of the tests and the output of --dump-json.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Drawing.h"

// Every field of the drawing under its own name, texts converted to UTF-8.
nlohmann::ordered_json DrawingToJson(const TDrawing& Drawing);

// Loads each file in turn into one drawing, as the window does, and stops at the first
// error. Json is the drawing plus "messages" (message box texts, in order) and "error"
// (null, or the message of the error that ended the last load). Status: 0 when every load
// completed, 1 when one was refused or failed.
// NOLINTNEXTLINE(bugprone-exception-escape): the json member's noexcept move calls a check the analyser takes for a throw
struct TDumpResult {
  nlohmann::ordered_json Json;
  int Status = 0;
  std::vector<std::string> Complaints; // for stderr: "FILE: message"
};
TDumpResult DumpFiles(const std::vector<std::string>& Files);
