#pragma once
// The drawing as JSON: the golden format of the tests and the text of --dump-json, made by this
// one code for the desktop and the web page alike.
#include <string>
#include <string_view>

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
