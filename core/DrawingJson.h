#pragma once
// The drawing as JSON: the golden format of the tests and the text of --dump-json, made by this
// one code for the desktop and the web page alike.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "Drawing.h"

namespace madorin {

// Every field of the drawing under its own name, texts converted to UTF-8.
nlohmann::ordered_json drawingToJson(const Drawing& drawing);
// One item of a list as the dump writes it (the comparison's reports write items so too).
nlohmann::ordered_json lineToJson(const Line& line);
nlohmann::ordered_json rectToJson(const ColorRect& rect);
nlohmann::ordered_json buzaToJson(const Buza& row);

// Loads into one drawing, one file after another as the window does, and stops at the first
// error: once a load has ended in one, further loads do nothing. Owns the drawing and what
// the loads reported.
class DumpSession {
public:
  // Loads the named file (nothing is read for an empty name).
  LoadResult loadFile(const std::string& fileName);
  // Loads a file's bytes, as LoadFile would load the file holding them.
  LoadResult loadBytes(std::string_view bytes);

  bool stopped() const { return !m_error.is_null(); }
  // Lets loads go on after an error, as the window does (the next load replaces "error").
  void goOn() { m_error = nullptr; }
  const Drawing& drawing() const { return m_drawing; }

  // The drawing plus "messages" (the refusals' texts, in order) and "error" (null, or the
  // message of the error that ended the last load).
  nlohmann::ordered_json json() const;
  // The text --dump-json prints.
  std::string dump() const;

private:
  LoadResult record(LoadResult result);

  Drawing m_drawing;
  nlohmann::ordered_json m_messages = nlohmann::ordered_json::array();
  nlohmann::ordered_json m_error = nullptr;
};

// What loading several files into one session gave: the JSON, the status (0 when every load
// completed, 1 when one was refused or failed) and the complaints for stderr ("FILE: message").
// NOLINTNEXTLINE(bugprone-exception-escape): the json member's noexcept move calls a check the analyser takes for a throw
struct DumpResult {
  nlohmann::ordered_json json;
  int status = 0;
  std::vector<std::string> complaints;
};
// Loads each file in turn into Session, as the window does, and stops at the first error.
DumpResult dumpFiles(const std::vector<std::string>& files, DumpSession& session);
DumpResult dumpFiles(const std::vector<std::string>& files);

} // namespace madorin
