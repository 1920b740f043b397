// The text helpers against plain, slow versions written step by step from their rules
// (delete and insert in place, cut field after field). Input: separator byte, From as a
// signed byte, pattern length and replacement length (each modulo 6), then pattern,
// replacement and text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Convert.h"
#include "Errors.h"
#include "FuzzCheck.h"
#include "KnownMessages.h"
#include "Drawing.h"
#include "FieldLine.h"
#include "ReferenceTextHelpers.h"
#include "StringList.h"

namespace {

using namespace Reference;

std::string ListIndexError(const TStringList& List, std::int32_t Index) {
  try {
    (void)List[Index];
  } catch (const EListError& E) {
    return E.what();
  }
  return "no error";
}

void CheckSplit(std::string_view Text, char Separator) {
  TStringList List;
  List.Add("left over from an earlier split");
  TDrawing::SplitFields(std::string(Text), Separator, List);
  const std::vector<std::string> Want = SplitFields(std::string(Text), Separator);
  const std::size_t First = Text.find(Separator);
  const std::size_t N = First == std::string_view::npos ? 0 : Text.size() - First - 1;
  FUZZ_CHECK(Want.size() == N, "the plain SplitFields gives n items");
  FUZZ_CHECK(static_cast<std::size_t>(List.Count()) == N,
             "SplitFields gives " + std::to_string(List.Count()) + " items, not " + std::to_string(N) + " for " + Printable(Text));
  for (std::size_t I = 0; I < N; ++I)
    FUZZ_CHECK(List[static_cast<std::int32_t>(I)] == Want[I], "item " + std::to_string(I) + " of " + Printable(Text));
  const std::string Below = ListIndexError(List, -1);
  const std::string Past = ListIndexError(List, List.Count());
  FUZZ_CHECK(Below == "リストのインデックスが範囲を超えています (-1)", Below);
  FUZZ_CHECK(Past == "リストのインデックスが範囲を超えています (" + std::to_string(List.Count()) + ")", Past);
}

// The comma-separated reader's one-pass line against the plain way: quotes deleted, then the
// plain split. Items read front to back, then back to front, and past both ends.
void CheckFieldLine(std::string_view Text) {
  std::string Clean(Text);
  ReplaceAll(Clean, "\"", "");
  const std::vector<std::string> Want = SplitFields(Clean, ',');
  TFieldLine Line;
  Line.Assign("stale,\"line\",");
  (void)Line[1];
  Line.Assign(Text);
  FUZZ_CHECK(static_cast<std::size_t>(Line.Count()) == Want.size(),
             std::to_string(Line.Count()) + " items, not " + std::to_string(Want.size()) + " in " + Printable(Text));
  for (std::size_t I = 0; I < Want.size(); ++I)
    FUZZ_CHECK(Line[static_cast<std::int32_t>(I)] == Want[I], "item " + std::to_string(I) + " of " + Printable(Text));
  // Again, whole numbers taken where they are found: StrToInt's value of the item.
  Line.Assign(Text);
  for (std::size_t I = 0; I < Want.size(); ++I) {
    const auto Index = static_cast<std::int32_t>(I);
    std::int32_t Value = 0;
    if (Line.ShortDecimalAt(Index, Value))
      FUZZ_CHECK(Value == StrToInt(Want[I]), "item " + std::to_string(I) + " as a number in " + Printable(Text));
    else
      FUZZ_CHECK(Line[Index] == Want[I], "item " + std::to_string(I) + " again in " + Printable(Text));
  }
  for (std::size_t I = Want.size(); I-- > 0;)
    FUZZ_CHECK(Line[static_cast<std::int32_t>(I)] == Want[I], "item " + std::to_string(I) + " read backwards in " + Printable(Text));
  for (const std::int32_t Index : {-1, Line.Count()}) {
    std::string Error = "no error";
    try {
      (void)Line[Index];
    } catch (const EListError& E) {
      Error = E.what();
    }
    FUZZ_CHECK(Error == "リストのインデックスが範囲を超えています (" + std::to_string(Index) + ")", Error);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::string_view In(reinterpret_cast<const char*>(Data), Size);
  const auto Take = [&In]() -> unsigned char {
    if (In.empty())
      return 0;
    const auto C = static_cast<unsigned char>(In.front());
    In.remove_prefix(1);
    return C;
  };
  const char Separator = static_cast<char>(Take());
  Take(); // once a start position for a helper only the tests used; the corpus keeps its layout
  const std::size_t PatternLen = Take() % 6;
  const std::size_t ReplacementLen = Take() % 6;
  const std::string_view Pattern = In.substr(0, PatternLen);
  In.remove_prefix(Pattern.size());
  const std::string_view Replacement = In.substr(0, ReplacementLen);
  In.remove_prefix(Replacement.size());
  const std::string_view Text = In;

  std::string Replaced(Text);
  std::string Want(Text);
  TDrawing::ReplaceAll(Replaced, Pattern, Replacement);
  ReplaceAll(Want, Pattern, Replacement);
  FUZZ_CHECK(Replaced == Want, "ReplaceAll(" + Printable(Text) + ", " + Printable(Pattern) + ", " + Printable(Replacement) +
                                   ") = " + Printable(Replaced) + ", not " + Printable(Want));

  CheckSplit(Text, Separator);
  CheckSplit(Text, ','); // the reader's separator
  CheckFieldLine(Text);
  return 0;
}
