#pragma once
// One line of the comma-separated layout as its reader sees it: double quotes dropped wherever
// they stand, then the items of SplitFields (TextHelpers.cpp) on what is left — as many items
// as bytes after the first comma, the pieces between commas first, empty items after them,
// none at all without a comma. Reading an item past the last raises the list-index error of
// TStringList.
//
// Nothing is copied: the line is searched eight bytes at a time, once to count its quotes (the
// item count depends on them), then piece by piece while the items are read front to back.
// An item is a view into the line unless it held a quote; such an item is put together in a
// buffer of this object, kept from item to item.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FindByte.h"
#include "ShortDecimal.h"
#include "StringList.h"

class TFieldLine {
public:
  // Line must stay as it is while items are read.
  void Assign(std::string_view Line) {
    FLine = Line;
    const char* const Data = Line.data();
    const char* const End = Data + Line.size();
    const char* const First = FindByte(Data, End, ',');
    std::size_t Items = 0;
    // The bytes after the first comma, less the quotes among them (the quotes before it
    // move the comma, not the bytes after it).
    if (First != End)
      Items = static_cast<std::size_t>(End - First - 1) - CountQuotes(First + 1, End);
    FCount = Items > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(Items);
    Rewind();
  }

  std::int32_t Count() const { return FCount; }

  // The view lives until the next item is read or the line changes.
  std::string_view operator[](std::int32_t Index) const {
    if (Index < 0 || Index >= FCount)
      TStringList::RaiseIndexError(Index);
    const auto I = static_cast<std::size_t>(Index);
    if (I == FPiece + 1 && FStop != FLine.size()) {
      Next(FStop + 1); // the usual: the item after the last one read
      ++FPiece;
    } else if (I != FPiece && !Seek(I)) {
      return {};
    }
    if (FQuotes == 0)
      return {FLine.data() + FBegin, FStop - FBegin};
    return Unquoted();
  }

  // Item Index read as a whole number when it is the item after the last one read and
  // nothing but "-" and one to nine digits, the whole in double quotes or not, followed by a
  // comma: its value is StrToInt's of the item. False, with nothing read, otherwise.
  bool ShortDecimalAt(std::int32_t Index, std::int32_t& Value) const {
    const std::size_t Begin = FStop + 1;
    // A quote, a sign, ten bytes that the digits are read from, a quote and the comma.
    if (Index >= FCount || static_cast<std::size_t>(Index) != FPiece + 1 || FStop == FLine.size() ||
        FLine.size() - Begin < 14)
      return false;
    const char* const P = FLine.data() + Begin;
    const bool Quoted = *P == '"';
    std::int32_t Number;
    const std::size_t Bytes = ShortSignedDecimal(P + (Quoted ? 1 : 0), Number);
    if (Bytes == 0)
      return false;
    const char* Stop = P + (Quoted ? 1 : 0) + Bytes;
    if ((Quoted && *Stop++ != '"') || *Stop != ',')
      return false;
    FPiece = static_cast<std::size_t>(Index);
    FBegin = Begin;
    FStop = static_cast<std::size_t>(Stop - FLine.data());
    FQuotes = Quoted ? 2 : 0;
    Value = Number;
    return true;
  }

private:
  static std::size_t CountQuotes(const char* From, const char* End) {
    std::size_t Count = 0;
    if constexpr (WordSearch) {
      for (; End - From >= 8; From += 8) {
        std::uint64_t Word;
        std::memcpy(&Word, From, 8);
        Count += CountFlags(ExactMatchingBytes(Word, '"'));
      }
    }
    for (; From != End; ++From)
      Count += *From == '"' ? 1 : 0;
    return Count;
  }

  // The flags (0x80) of a word, summed by one multiplication into its highest byte.
  static std::size_t CountFlags(std::uint64_t Flags) {
    return static_cast<std::size_t>(((Flags >> 7) * 0x0101010101010101ull) >> 56);
  }

  // Piece I, found from the start or from the last one read; false when the line ends first.
  bool Seek(std::size_t I) const {
    if (I < FPiece)
      Rewind();
    while (FPiece < I) {
      if (FStop == FLine.size())
        return false; // the line is used up: every further item is empty
      Next(FStop + 1);
      ++FPiece;
    }
    return true;
  }

  void Rewind() const {
    FPiece = 0;
    Next(0);
  }

  // The piece that begins at Begin: where its comma is (or the line's end), and how many
  // quotes it holds.
  void Next(std::size_t Begin) const {
    const char* const Data = FLine.data();
    const char* const End = Data + FLine.size();
    const char* P = Data + Begin;
    std::size_t Quotes = 0;
    if constexpr (WordSearch) {
      while (End - P >= 8) {
        std::uint64_t Word;
        std::memcpy(&Word, P, 8);
        const std::uint64_t Commas = MatchingBytes(Word, ',');
        const std::uint64_t QuoteFlags = ExactMatchingBytes(Word, '"');
        if (Commas) {
          // The quotes below the first comma: the flags under its lowest flag bit.
          Quotes += CountFlags(QuoteFlags & ((Commas & (0 - Commas)) - 1));
          P += std::countr_zero(Commas) / 8;
          FBegin = Begin;
          FStop = static_cast<std::size_t>(P - Data);
          FQuotes = Quotes;
          return;
        }
        Quotes += CountFlags(QuoteFlags);
        P += 8;
      }
    }
    for (; P != End && *P != ','; ++P)
      Quotes += *P == '"' ? 1 : 0;
    FBegin = Begin;
    FStop = static_cast<std::size_t>(P - Data);
    FQuotes = Quotes;
  }

  // The piece last found without its quotes.
  std::string_view Unquoted() const {
    const std::string_view Piece(FLine.data() + FBegin, FStop - FBegin);
    if (FQuotes == 2 && Piece.front() == '"' && Piece.back() == '"')
      return Piece.substr(1, Piece.size() - 2); // the usual quoted item
    FItem.clear();
    for (std::size_t From = 0; From < Piece.size();) {
      const std::size_t Quote = std::min(Piece.find('"', From), Piece.size());
      FItem.append(Piece, From, Quote - From);
      From = Quote + 1;
    }
    return FItem;
  }

  std::string_view FLine;
  std::int32_t FCount = 0;
  // The piece last found: its number, where it begins and where its comma is.
  mutable std::size_t FPiece = 0;
  mutable std::size_t FBegin = 0;
  mutable std::size_t FStop = 0;
  mutable std::size_t FQuotes = 0;
  mutable std::string FItem; // an item that held a quote, without it
};
