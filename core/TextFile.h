#pragma once
// Sequential reader of a drawing file with the reading rules users' files rely on:
// LF or CR LF ends a line, a lone CR is dropped from a text, 0x1A marks the end of the file,
// numbers skip every byte <= 0x20 before their token and ignore the rest of their line.
// Past the end an integer reads 0, a real 0.0 and a text "" without an error.
// The bytes come from a file (read in large blocks) or from a caller's buffer (fuzzing, tests).
//
// Limits of ours, so that no input can hang the window or exhaust memory (README, "Bad input"):
// a line read as text holds at most TextLineMax bytes; a regular file is read as long as it
// was when opened, and one that gets shorter while read is an error; a source of unknown size
// (a pipe, a device) is read up to UnknownSizeMax bytes, and waiting StallSeconds for its next
// bytes ends the load.
//
// A large drawing is some twenty million short lines, nearly all a small decimal integer or an
// empty text. Those are read here, inline, from the bytes at hand; anything else, and any value
// near the end of the bytes at hand, goes the general way in TextFile.cpp.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ShortDecimal.h"

class TTextFile {
public:
  static constexpr std::size_t TextLineMax = std::size_t{16} << 20;
  static constexpr std::uint64_t UnknownSizeMax = std::uint64_t{1} << 30;
  static constexpr int StallSeconds = 10;

  // Opens an existing file for reading; throws EInOutError with the user-facing message.
  static TTextFile Open(const std::string& FileName);
  // Reads from Bytes, which must outlive the reader.
  static TTextFile FromBuffer(std::string_view Bytes);
  // The same, handed over Piece bytes at a time as a file read in small blocks would be
  // (tests of the block boundaries). Piece 0 means all at once.
  static TTextFile FromBuffer(std::string_view Bytes, std::size_t Piece);

  TTextFile(TTextFile&&) noexcept;
  TTextFile& operator=(TTextFile&&) noexcept;
  ~TTextFile();

  // One read statement each: the value, then the rest of its line and the line end.
  std::string ReadText() { return std::string(ReadTextView()); }
  // The same into Out, whose buffer is reused: a reader of many short lines allocates once.
  void ReadText(std::string& Out) { Out.assign(ReadTextView()); }
  // The same as a view, valid until the next read or Close.
  std::string_view ReadTextView() {
    if (FLen - FPos >= 2) {
      const char* const P = FBuf + FPos;
      if (P[0] == '\n') {
        FPos += 1;
        return {};
      }
      if (P[0] == '\r' && P[1] == '\n') {
        FPos += 2;
        return {};
      }
    }
    return ReadTextLine();
  }
  // A text of which only the first MaxLen bytes matter (the first line): once the text holds
  // more than MaxLen bytes, reading stops there and the rest of the line stays unread.
  std::string ReadTextPrefix(std::size_t MaxLen);
  std::int32_t ReadInteger() {
    std::int32_t Value;
    return ShortDecimal(Value) ? Value : ReadIntegerToken();
  }
  double ReadReal();
  void SkipLine();

  // True when no byte is left or a 0x1A mark is next.
  bool AtEnd() { return FPos < FLen ? FBuf[FPos] == EofMark : AtEndRefill(); }
  // Bytes not yet consumed (an upper bound for the rows a section can still hold).
  std::uint64_t RemainingBytes() const;

  void Close();

  // Where the bytes ran out under the reader: the first read that found the end of the file
  // (or a 0x1A mark) before its value, or a section that found it before its rows, notes the
  // line the file ends at and the part the reader was in (set by setPart).
  struct EndMet {
    bool met = false;
    std::uint64_t line = 0; // the file's last line: 1 for a file of one line
    int part = 0;
  };
  void setPart(int part);
  void notePastEnd();
  const EndMet& endMet() const;

private:
  static constexpr char EofMark = '\x1A';
  // Bytes that must be at hand for the short form: a sign, nine digits, CR LF.
  static constexpr std::size_t ShortWindow = 12;

  struct TState;
  explicit TTextFile(std::unique_ptr<TState> State);

  // "-" then one to nine decimal digits, then LF or CR LF: the value, consumed. False, with
  // nothing consumed, for every other form and near the end of the bytes at hand.
  bool ShortDecimal(std::int32_t& Value) {
    if (FLen - FPos < ShortWindow)
      return false;
    std::int32_t Number;
    const std::size_t Bytes = ShortSignedDecimal(FBuf + FPos, Number);
    if (Bytes == 0)
      return false;
    const char* const P = FBuf + FPos + Bytes;
    std::size_t End;
    if (P[0] == '\n')
      End = 1;
    else if (P[0] == '\r' && P[1] == '\n')
      End = 2;
    else
      return false;
    FPos = static_cast<std::size_t>(P - FBuf) + End;
    Value = Number;
    return true;
  }

  // The general ways, in TextFile.cpp.
  std::int32_t ReadIntegerToken();
  std::string_view ReadTextLine();
  bool AtEndRefill();
  bool Refill();
  void WaitForData();
  bool HungUp() const;
  bool ReadLine(std::string& Out, std::size_t MaxLen);
  void EnsureAvailable(std::size_t Count);
  void SkipRestOfLine();
  bool NextToken(std::size_t MaxLen, std::string_view& Token);

  // The bytes at hand: a block read from the file, or the caller's buffer. Kept here rather
  // than in the state so that the inline reads above reach them directly.
  const char* FBuf = nullptr;
  std::size_t FPos = 0;
  std::size_t FLen = 0;
  std::unique_ptr<TState> F;
};
