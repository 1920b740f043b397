#include "DrawingJson.h"

#include <initializer_list>
#include <utility>

#include "Cp932.h"
#include "Errors.h"

namespace {

using TJson = nlohmann::ordered_json;

TJson LinesToJson(const std::vector<TLine>& List) {
  TJson Out = TJson::array();
  for (const TLine& L : List)
    Out.push_back({{"X1", L.X1}, {"Y1", L.Y1}, {"X2", L.X2}, {"Y2", L.Y2},
                   {"Color", L.Color}, {"Attr", L.Attr}, {"Note", Cp932ToUtf8(L.Note.View())}});
  return Out;
}

TJson RectsToJson(const std::vector<TColorRect>& List) {
  TJson Out = TJson::array();
  for (const TColorRect& R : List)
    Out.push_back({{"X1", R.X1}, {"Y1", R.Y1}, {"X2", R.X2}, {"Y2", R.Y2}, {"Color", R.Color}});
  return Out;
}

TJson BuzasToJson(const std::vector<Buza>& List) {
  TJson Out = TJson::array();
  for (const Buza& B : List)
    Out.push_back({{"Str1", Cp932ToUtf8(B.Str1)}, {"Str2", Cp932ToUtf8(B.Str2)},
                   {"Str3", Cp932ToUtf8(B.Str3)}, {"Num1", B.Num1}, {"Int1", B.Int1},
                   {"Num2", B.Num2}, {"Int2", B.Int2}});
  return Out;
}

// Each list under its key, in the order given (the dump's keys keep their order).
template <class TItem>
void AddLists(TJson& J, TJson (*ToJson)(const std::vector<TItem>&),
              std::initializer_list<std::pair<const char*, const std::vector<TItem>*>> Lists) {
  for (const auto& [Key, List] : Lists)
    J[Key] = ToJson(*List);
}

} // namespace

TJson DrawingToJson(const TDrawing& D) {
  TJson J;
  J["Dim1"] = D.Dim1;
  J["Dim2"] = D.Dim2;
  J["Ratio"] = D.Ratio;
  J["Base"] = D.Base;
  J["HdrNum1"] = D.HdrNum1;
  J["HdrNum2"] = D.HdrNum2;
  J["HdrInt"] = {D.HdrInt1, D.HdrInt2, D.HdrInt3, D.HdrInt4, D.HdrInt5, D.HdrInt6};
  J["Floor"] = D.Floor;
  TJson Titles = TJson::array();
  for (const std::string& Title : D.Titles)
    Titles.push_back(Cp932ToUtf8(Title));
  J["Titles"] = std::move(Titles);
  J["ColorCounts"] = D.ColorCounts;
  AddLists<TLine>(J, LinesToJson,
                  {{"Lines1F", &D.Lines1F}, {"Lines2F", &D.Lines2F}, {"Lines3F", &D.Lines3F},
                   {"SubLines1F", &D.SubLines1F}});
  AddLists<TColorRect>(J, RectsToJson,
                       {{"Rects1F", &D.Rects1F}, {"Rects2F", &D.Rects2F}, {"Rects3F", &D.Rects3F}});
  AddLists<Buza>(J, BuzasToJson,
                 {{"Buzas1", &D.Buzas1}, {"Buzas2", &D.Buzas2}, {"Buzas3", &D.Buzas3},
                  {"ShortBuzas1", &D.ShortBuzas1}, {"ShortBuzas2", &D.ShortBuzas2},
                  {"ShortBuzas3", &D.ShortBuzas3}});
  return J;
}

TLoadResult TDumpSession::LoadFile(const std::string& FileName) {
  if (Stopped())
    return {};
  return Record(FDrawing.Load(FileName));
}

TLoadResult TDumpSession::LoadBytes(std::string_view Bytes) {
  if (Stopped())
    return {};
  return Record(FDrawing.Load(madorin::LoadSource::bytes(Bytes)));
}

TLoadResult TDumpSession::Record(TLoadResult Result) {
  if (!Result.Refusal.empty())
    FMessages.push_back(Result.Refusal);
  // As in the window: the load ends, the drawing keeps what was read.
  if (!Result.Error.empty())
    FError = Result.Error;
  return Result;
}

nlohmann::ordered_json TDumpSession::Json() const {
  TJson J = DrawingToJson(FDrawing);
  J["messages"] = FMessages;
  J["error"] = FError;
  return J;
}

std::string TDumpSession::Dump() const { return Json().dump(2) + '\n'; }

TDumpResult DumpFiles(const std::vector<std::string>& Files, TDumpSession& Session) {
  TDumpResult Result;
  for (const std::string& File : Files) {
    const TLoadResult Load = Session.LoadFile(File);
    if (!Load.Refusal.empty())
      Result.Complaints.push_back(File + ": " + Load.Refusal);
    if (!Load.Error.empty())
      Result.Complaints.push_back(File + ": " + Load.Error);
    if (!Load.Ok())
      Result.Status = 1;
    if (Session.Stopped())
      break;
  }
  Result.Json = Session.Json();
  return Result;
}

TDumpResult DumpFiles(const std::vector<std::string>& Files) {
  TDumpSession Session;
  return DumpFiles(Files, Session);
}
