// The text helpers of the comma-separated reader. They work on bytes: code page 932 trail
// bytes are never below 0x40, so the one-byte patterns the reader uses cannot match inside a
// Japanese character.
#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#include "FindByte.h"
#include "Drawing.h"
#include "StringList.h"

void TDrawing::ReplaceAll(std::string& Text, std::string_view Pattern, std::string_view Replacement) {
  if (Pattern.empty())
    return;
  if (Pattern.size() == 1 && Replacement.empty()) {
    // Removing one byte value (the reader's double quotes and blanks) cannot join anything.
    const char Value = Pattern[0];
    char* const Data = Text.data();
    const char* const End = Data + Text.size();
    const char* Read = FindByte(Data, End, Value);
    char* Write = Data + (Read - Data);
    // Eight bytes at a time, the removed ones squeezed out of the word; Write never passes
    // Read, so a whole word stored at Write only covers bytes already read.
    if constexpr (WordSearch) {
      while (End - Read >= 8) {
        std::uint64_t Word;
        std::memcpy(&Word, Read, 8);
        std::size_t Kept = 8;
        // From the highest match down, so that the positions below stay where they are.
        for (std::uint64_t Match = ExactMatchingBytes(Word, Value); Match; --Kept) {
          const int At = (63 - std::countl_zero(Match)) / 8;
          const std::uint64_t Below = At == 0 ? 0 : Word & (~0ull >> (64 - 8 * At));
          const std::uint64_t Above = At == 7 ? 0 : Word >> (8 * (At + 1));
          Word = Below | (Above << (8 * At));
          Match &= ~(0xFFull << (8 * At));
        }
        std::memcpy(Write, &Word, 8);
        Write += Kept;
        Read += 8;
      }
    }
    for (; Read != End; ++Read) {
      *Write = *Read;
      Write += *Read != Value;
    }
    Text.resize(static_cast<std::size_t>(Write - Data));
    return;
  }
  std::size_t P = Text.find(Pattern);
  if (P == std::string::npos)
    return;
  // Each search resumes right after the inserted replacement, which is where the unsearched
  // rest of the original text begins: one pass over the original gives the same result as
  // deleting and inserting in place, without moving the tail once per occurrence.
  if (Replacement.size() <= Pattern.size()) {
    // The result is never longer than the text: build it in place, behind the reading point.
    // The copies keep a pattern that points into the text from changing under the search.
    const std::string Pat(Pattern), Rep(Replacement);
    std::size_t Write = P;
    while (P != std::string::npos) {
      std::memcpy(Text.data() + Write, Rep.data(), Rep.size());
      Write += Rep.size();
      const std::size_t From = P + Pat.size();
      const std::size_t Next = Text.find(Pat, From);
      const std::size_t End = Next == std::string::npos ? Text.size() : Next;
      std::memmove(Text.data() + Write, Text.data() + From, End - From);
      Write += End - From;
      P = Next;
    }
    Text.resize(Write);
    return;
  }
  // A longer replacement: build the result beside the text.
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

void TDrawing::SplitFields(std::string_view Text, char Separator, TStringList& List) {
  // As many items as the text has bytes after its first separator, not as many as fields:
  // the reader's field positions rely on the empty items after the last field. Cutting field
  // after field off the front gives the pieces between separators in order, then empty
  // fields once the text is used up; the list finds those pieces in its copy of the text.
  const std::size_t First = Text.find(Separator);
  const std::size_t N = First == std::string::npos ? 0 : Text.size() - First - 1;
  List.AssignPieces(Text, Separator, N);
}
