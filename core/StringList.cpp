#include "StringList.h"

#include "Errors.h"

void TStringList::Clear() {
  FText.clear();
  FEnds.clear();
  FPieces = 0;
  FCursor = {};
}

void TStringList::AssignPieces(std::string_view Text, char Separator, std::size_t Count) {
  FText.assign(Text.data(), Text.size()); // before the rest is cleared: Text may lie in FText
  FEnds.clear();
  FSeparator = Separator;
  FPieces = Count;
  RewindPieces();
}

void TStringList::RewindPieces() const {
  const char* const Data = FText.data();
  FCursor = {0, 0, static_cast<std::size_t>(FindByte(Data, Data + FText.size(), FSeparator) - Data)};
}

// Turns the pieces into added items, so that more can be added after them. The pieces already
// lie one separator byte apart; only the empty ones past the text need bytes of their own.
void TStringList::MakeItems() {
  const std::size_t Count = FPieces;
  FPieces = 0;
  FCursor = {};
  const char* const Data = FText.data();
  const char* const End = Data + FText.size();
  std::size_t Begin = 0;
  for (std::size_t I = 0; I < Count; ++I) {
    const std::size_t Stop =
        Begin > FText.size() ? Begin : static_cast<std::size_t>(FindByte(Data + Begin, End, FSeparator) - Data);
    FEnds.push_back(Stop);
    Begin = Stop + 1;
  }
  FText.resize(FEnds.empty() ? 0 : FEnds.back());
}

void TStringList::Add(std::string_view Value) {
  if (FPieces)
    MakeItems();
  if (FEnds.empty()) {
    FText.clear();
  } else {
    FText.resize(FEnds.back());
    FText.push_back('\0'); // the byte between two items
  }
  FText.append(Value);
  FEnds.push_back(FText.size());
}

std::string_view TStringList::Item(std::size_t Index) const {
  const std::size_t Begin = Index == 0 ? 0 : FEnds[Index - 1] + 1;
  return std::string_view(FText).substr(Begin, FEnds[Index] - Begin);
}

void TStringList::RaiseIndexError(std::int32_t Index) {
  throw EListError(madorin::ErrorCode::ListIndex, std::to_string(Index));
}
