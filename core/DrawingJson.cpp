/*
 * Turns a drawing into JSON and runs the loads that fill it. Item functions build small objects,
 * list helpers gather them into arrays, and drawingToJson puts everything under fixed keys,
 * converting code page 932 strings to UTF-8 on the way. DumpSession passes each load's result
 * through record, which keeps refusals and the stopping error beside the drawing; dumpFiles drives
 * one session over several names and adds status and complaints.
 */
#include "DrawingJson.h"

#include <initializer_list>
#include <utility>

#include "Cp932.h"
#include "Errors.h"

namespace madorin {

namespace {

using Json = nlohmann::ordered_json;

// Starting from Json::array() makes an empty list come out as [], where a default Json would give
// null.
Json linesToJson(const std::vector<Line>& list) {
  Json out = Json::array();
  for (const Line& l : list)
    out.push_back(lineToJson(l));
  return out;
}

Json rectsToJson(const std::vector<ColorRect>& list) {
  Json out = Json::array();
  for (const ColorRect& r : list)
    out.push_back(rectToJson(r));
  return out;
}

Json buzasToJson(const std::vector<Buza>& list) {
  Json out = Json::array();
  for (const Buza& b : list)
    out.push_back(buzaToJson(b));
  return out;
}

// Each list under its key, in the order given (the dump's keys keep their order).
template <class Item>
void addLists(Json& j, Json (*toJson)(const std::vector<Item>&),
              std::initializer_list<std::pair<const char*, const std::vector<Item>*>> lists) {
  for (const auto& [key, list] : lists)
    j[key] = toJson(*list);
}

} // namespace

Json lineToJson(const Line& line) {
  // The braces become a JSON object only while each element is a pair led by a string; one element
  // of another shape would turn the whole into an array.
  return {{"X1", line.X1}, {"Y1", line.Y1}, {"X2", line.X2}, {"Y2", line.Y2},
          {"Color", line.Color}, {"Attr", line.Attr}, {"Note", cp932ToUtf8(line.Note.view())}};
}

Json rectToJson(const ColorRect& rect) {
  return {{"X1", rect.X1}, {"Y1", rect.Y1}, {"X2", rect.X2}, {"Y2", rect.Y2}, {"Color", rect.Color}};
}

Json buzaToJson(const Buza& row) {
  return {{"Str1", cp932ToUtf8(row.Str1)}, {"Str2", cp932ToUtf8(row.Str2)},
          {"Str3", cp932ToUtf8(row.Str3)}, {"Num1", row.Num1}, {"Int1", row.Int1},
          {"Num2", row.Num2}, {"Int2", row.Int2}};
}

Json drawingToJson(const Drawing& d) {
  Json j;
  j["Dim1"] = d.Dim1;
  j["Dim2"] = d.Dim2;
  j["Ratio"] = d.Ratio;
  j["Base"] = d.Base;
  j["HdrNum1"] = d.HdrNum1;
  j["HdrNum2"] = d.HdrNum2;
  j["HdrInt"] = {d.HdrInt1, d.HdrInt2, d.HdrInt3, d.HdrInt4, d.HdrInt5, d.HdrInt6};
  j["Floor"] = d.Floor;
  Json titles = Json::array();
  // The JSON library throws when it dumps a string that is not UTF-8, so raw code page 932 bytes
  // must not get in.
  for (const std::string& title : d.Titles)
    titles.push_back(cp932ToUtf8(title));
  j["Titles"] = std::move(titles);
  j["ColorCounts"] = d.ColorCounts;
  addLists<Line>(j, linesToJson,
                  {{"Lines1F", &d.Lines1F}, {"Lines2F", &d.Lines2F}, {"Lines3F", &d.Lines3F},
                   {"SubLines1F", &d.SubLines1F}});
  addLists<ColorRect>(j, rectsToJson,
                       {{"Rects1F", &d.Rects1F}, {"Rects2F", &d.Rects2F}, {"Rects3F", &d.Rects3F}});
  addLists<Buza>(j, buzasToJson,
                 {{"Buzas1", &d.Buzas1}, {"Buzas2", &d.Buzas2}, {"Buzas3", &d.Buzas3},
                  {"ShortBuzas1", &d.ShortBuzas1}, {"ShortBuzas2", &d.ShortBuzas2},
                  {"ShortBuzas3", &d.ShortBuzas3}});
  return j;
}

LoadResult DumpSession::loadFile(const std::string& fileName) {
  // A stopped session answers with a default result, whose ok() is true; stopped() is what tells
  // it from a completed load.
  if (stopped())
    return {};
  return record(m_drawing.load(fileName));
}

LoadResult DumpSession::loadBytes(std::string_view bytes) {
  if (stopped())
    return {};
  return record(m_drawing.load(madorin::LoadSource::bytes(bytes)));
}

LoadResult DumpSession::record(LoadResult result) {
  // A refusal is only added to the messages and leaves the session open, while an error sets
  // m_error and so makes stopped() true.
  if (!result.refusal.empty())
    m_messages.push_back(result.refusal);
  // As in the window: the load ends, the drawing keeps what was read.
  if (!result.error.empty())
    m_error = result.error;
  return result;
}

nlohmann::ordered_json DumpSession::json() const {
  Json j = drawingToJson(m_drawing);
  j["messages"] = m_messages;
  j["error"] = m_error;
  return j;
}

std::string DumpSession::dump() const { return json().dump(2) + '\n'; }

DumpResult dumpFiles(const std::vector<std::string>& files, DumpSession& session) {
  DumpResult result;
  for (const std::string& file : files) {
    const LoadResult load = session.loadFile(file);
    if (!load.refusal.empty())
      result.complaints.push_back(file + ": " + load.refusal);
    if (!load.error.empty())
      result.complaints.push_back(file + ": " + load.error);
    // The status stays 1 once set. With file A refused, B ending in an error and C after them,
    // there are two complaints, status 1, and C is not loaded.
    if (!load.ok())
      result.status = 1;
    if (session.stopped())
      break;
  }
  result.json = session.json();
  return result;
}

DumpResult dumpFiles(const std::vector<std::string>& files) {
  DumpSession session;
  return dumpFiles(files, session);
}

} // namespace madorin
