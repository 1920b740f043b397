// The text helpers of the comma-separated reader. They work on bytes: code page 932 trail
// bytes are never below 0x40, so the one-byte patterns the reader uses cannot match inside a
// Japanese character.
#include <string>
#include <string_view>

#include "SPRead.h"
#include "StringList.h"

namespace {

// Takes the first field off the front of Text: the bytes before the first Separator, or all
// of Text when it has none. Text loses the field and the separator.
std::string_view CutFront(std::string_view& Text, char Separator) {
  const std::size_t P = Text.find(Separator);
  if (P == std::string_view::npos) {
    const std::string_view Field = Text;
    Text = {};
    return Field;
  }
  const std::string_view Field = Text.substr(0, P);
  Text.remove_prefix(P + 1);
  return Field;
}

} // namespace

std::int32_t TSPRead::PosFrom(std::string_view Pattern, std::string_view Text, std::int32_t From) {
  if (Pattern.empty())
    return 0;
  const std::size_t Start = From <= 1 ? 0 : static_cast<std::size_t>(From) - 1;
  if (Start >= Text.size())
    return 0;
  const std::size_t P = Text.find(Pattern, Start);
  // A position past the 32-bit range cannot be given; such a text has nothing within reach.
  if (P == std::string_view::npos || P >= static_cast<std::size_t>(INT32_MAX))
    return 0;
  return static_cast<std::int32_t>(P + 1);
}

void TSPRead::ReplaceAll(std::string& Text, std::string_view Pattern, std::string_view Replacement) {
  if (Pattern.empty())
    return;
  std::size_t P = Text.find(Pattern);
  if (P == std::string::npos)
    return;
  // Each search resumes right after the inserted replacement, which is where the unsearched
  // rest of the original text begins: one pass over the original gives the same result as
  // deleting and inserting in place, without moving the tail once per occurrence.
  std::string Result;
  Result.reserve(Text.size());
  std::size_t Done = 0;
  while (P != std::string::npos) {
    Result.append(Text, Done, P - Done);
    Result.append(Replacement);
    Done = P + Pattern.size();
    P = Text.find(Pattern, Done);
  }
  Result.append(Text, Done, std::string::npos);
  Text = std::move(Result);
}

void TSPRead::CutField(std::string& Text, char Separator, std::string& Field) {
  // The separator's full position counts: a field of 64 KiB or more is cut where it ends.
  std::string_view Rest(Text);
  std::string Cut(CutFront(Rest, Separator));
  Text.erase(0, Text.size() - Rest.size());
  Field = std::move(Cut);
}

void TSPRead::SplitFields(std::string Text, char Separator, TStringList& List) {
  List.Clear();
  std::string_view Rest(Text);
  std::string_view Field = CutFront(Rest, Separator);
  // As many items as the text has bytes after its first separator, not as many as fields:
  // the reader's field positions rely on the empty items after the last field.
  const std::size_t N = Rest.size();
  for (std::size_t I = 0; I < N; ++I) {
    List.Add(Field);
    Field = CutFront(Rest, Separator);
  }
}
