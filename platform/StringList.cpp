#include "StringList.h"

#include "Errors.h"
#include "FindByte.h"

void TStringList::Clear() {
  FText.clear();
  FEnds.clear();
  FPieces = 0;
  FCursor = {};
}

void TStringList::AssignPieces(std::string Text, char Separator, std::size_t Count) {
  Clear();
  FText = std::move(Text);
  FSeparator = Separator;
  FPieces = Count;
  RewindPieces();
}

void TStringList::RewindPieces() const {
  const char* const Data = FText.data();
  FCursor = {0, 0, static_cast<std::size_t>(FindByte(Data, Data + FText.size(), FSeparator) - Data)};
}

std::string_view TStringList::Piece(std::size_t Index) const {
  if (Index < FCursor.Index)
    RewindPieces();
  const char* const Data = FText.data();
  const char* const End = Data + FText.size();
  while (FCursor.Index < Index) {
    if (FCursor.Stop == FText.size())
      return {}; // the text is used up: every further piece is empty
    FCursor.Begin = FCursor.Stop + 1;
    FCursor.Stop = static_cast<std::size_t>(FindByte(Data + FCursor.Begin, End, FSeparator) - Data);
    ++FCursor.Index;
  }
  return {Data + FCursor.Begin, FCursor.Stop - FCursor.Begin};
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

void TStringList::Add(std::string_view Item) {
  if (FPieces)
    MakeItems();
  if (FEnds.empty()) {
    FText.clear();
  } else {
    FText.resize(FEnds.back());
    FText.push_back('\0'); // the byte between two items
  }
  FText.append(Item);
  FEnds.push_back(FText.size());
}

std::string_view TStringList::Strings(std::int32_t Index) const {
  if (Index < 0 || Index >= Count())
    RaiseIndexError(Index);
  const auto I = static_cast<std::size_t>(Index);
  if (I >= FEnds.size())
    return Piece(I - FEnds.size());
  const std::size_t Begin = I == 0 ? 0 : FEnds[I - 1] + 1;
  return std::string_view(FText).substr(Begin, FEnds[I] - Begin);
}

void TStringList::RaiseIndexError(std::int32_t Index) {
  throw EListError("リストのインデックスが範囲を超えています (" + std::to_string(Index) + ")");
}
