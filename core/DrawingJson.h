#pragma once
// The drawing as JSON: the golden format of the tests and the text of --dump-json, made by this
// one code for the desktop and the web page alike.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Drawing.h"

// Every field of the drawing under its own name, texts converted to UTF-8.
nlohmann::ordered_json DrawingToJson(const TDrawing& Drawing);

// Loads into one drawing, one file after another as the window does, and stops at the first
// error: once a load has ended in one, further loads do nothing. Owns the drawing and what
// the loads reported.
class TDumpSession {
public:
  // Loads the named file (nothing is read for an empty name).
  TLoadResult LoadFile(const std::string& FileName);
  // Loads a file's bytes, as LoadFile would load the file holding them.
  TLoadResult LoadBytes(std::string_view Bytes);

  bool Stopped() const { return !FError.is_null(); }
  // Lets loads go on after an error, as the window does (the next load replaces "error").
  void GoOn() { FError = nullptr; }
  const TDrawing& Drawing() const { return FDrawing; }

  // The drawing plus "messages" (the refusals' texts, in order) and "error" (null, or the
  // message of the error that ended the last load).
  nlohmann::ordered_json Json() const;
  // The text --dump-json prints.
  std::string Dump() const;

private:
  TLoadResult Record(TLoadResult Result);

  TDrawing FDrawing;
  nlohmann::ordered_json FMessages = nlohmann::ordered_json::array();
  nlohmann::ordered_json FError = nullptr;
};

// What loading several files into one session gave: the JSON, the status (0 when every load
// completed, 1 when one was refused or failed) and the complaints for stderr ("FILE: message").
// NOLINTNEXTLINE(bugprone-exception-escape): the json member's noexcept move calls a check the analyser takes for a throw
struct TDumpResult {
  nlohmann::ordered_json Json;
  int Status = 0;
  std::vector<std::string> Complaints;
};
// Loads each file in turn into Session, as the window does, and stops at the first error.
TDumpResult DumpFiles(const std::vector<std::string>& Files, TDumpSession& Session);
TDumpResult DumpFiles(const std::vector<std::string>& Files);
