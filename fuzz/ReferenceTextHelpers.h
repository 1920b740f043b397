#pragma once
// The comma-separated reader's text helpers as first written, one byte at a time, with nothing
// made quicker: the quick ones in core (ReplaceAll, SplitFields) must give the same results on
// any text. Byte strings, positions from 1, 0 = none.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Reference {

// Where Pattern first starts at or after position From (From below 1 counts as 1).
inline std::int32_t PosFrom(std::string_view Pattern, std::string_view Text, std::int32_t From) {
  std::string_view Part = Text;
  if (From > 1)
    Part = static_cast<std::size_t>(From) > Text.size() ? std::string_view() : Text.substr(static_cast<std::size_t>(From) - 1);
  if (Pattern.empty() || Part.empty())
    return 0;
  std::int32_t Found = 0;
  for (std::size_t I = 0; I + Pattern.size() <= Part.size() && Found == 0; ++I) {
    bool Same = true;
    for (std::size_t K = 0; K < Pattern.size() && Same; ++K)
      Same = Part[I + K] == Pattern[K];
    if (Same)
      Found = static_cast<std::int32_t>(I + 1);
  }
  if (Found != 0 && From > 1)
    Found += From - 1;
  return Found;
}

inline void ReplaceAll(std::string& Text, std::string_view Pattern, std::string_view Replacement) {
  std::int32_t P = PosFrom(Pattern, Text, 1);
  while (P != 0) {
    const auto At = static_cast<std::size_t>(P - 1);
    Text.erase(At, Pattern.size());
    Text.insert(At, Replacement);
    P = PosFrom(Pattern, Text, P + static_cast<std::int32_t>(Replacement.size()));
  }
}

inline void CutField(std::string& Text, char Separator, std::string& Field) {
  std::size_t P = 0; // 1-based, 0 = none; the full position counts
  for (std::size_t I = 0; I < Text.size() && P == 0; ++I)
    if (Text[I] == Separator)
      P = I + 1;
  if (P != 0) {
    Field = Text.substr(0, P - 1);
    Text.erase(0, P);
  } else {
    Field = Text;
    Text.clear();
  }
}

inline std::vector<std::string> SplitFields(std::string Text, char Separator) {
  std::vector<std::string> List;
  std::string Field;
  CutField(Text, Separator, Field);
  const std::size_t N = Text.size();
  for (std::size_t I = 0; I < N; ++I) {
    List.push_back(Field);
    CutField(Text, Separator, Field);
  }
  return List;
}

} // namespace Reference
