#pragma once
// An ordered list of byte strings, owned by whoever declares it. Reading an item outside the
// list raises the list-index error; the comma-separated reader relies on that error to report
// a field that a line lacks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FindByte.h"

class TStringList {
public:
  void Clear();
  void Add(std::string_view Value);
  // Replaces the items with the first Count pieces of Text between Separator bytes, followed
  // by empty items up to Count when Text has fewer pieces. Text is copied into the list's own
  // buffer, which is kept from line to line; Text may be a view into this list.
  void AssignPieces(std::string_view Text, char Separator, std::size_t Count);
  // Indices are 32-bit: items past the largest one cannot be reached.
  std::int32_t Count() const {
    const std::size_t Size = FEnds.size() + FPieces;
    return Size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(Size);
  }

  // Raises EListError "リストのインデックスが範囲を超えています (%d)" for Index < 0 or >= Count.
  // The view lives until the list changes.
  std::string_view Strings(std::int32_t Index) const {
    if (Index < 0 || Index >= Count())
      RaiseIndexError(Index);
    const auto I = static_cast<std::size_t>(Index);
    return I < FEnds.size() ? Item(I) : Piece(I - FEnds.size());
  }
  std::string_view operator[](std::int32_t Index) const { return Strings(Index); }

  // The error of reading item Index of a list that does not hold it.
  [[noreturn]] static void RaiseIndexError(std::int32_t Index);

private:
  std::string_view Item(std::size_t Index) const;
  void RewindPieces() const;
  // Fields are read front to back: the next piece is found from the cursor on.
  std::string_view Piece(std::size_t Index) const {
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
  void MakeItems();

  // A split line yields about one item per byte after its first separator, most of them
  // empty, and is read from front to back. So the items lie in one buffer, each followed by
  // one separator byte: FEnds holds where each added item ends, and the FPieces items after
  // them are the text's pieces, found while reading (FCursor holds the last one found).
  std::string FText;
  std::vector<std::size_t> FEnds;
  std::size_t FPieces = 0;
  char FSeparator = 0;
  struct TCursor {
    std::size_t Index = 0; // piece number
    std::size_t Begin = 0; // where it begins in FText
    std::size_t Stop = 0;  // where its separator is, or FText.size() for the last piece
  };
  mutable TCursor FCursor;
};
