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
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TTextFile {
public:
  static constexpr std::size_t TextLineMax = std::size_t{16} << 20;
  static constexpr std::uint64_t UnknownSizeMax = std::uint64_t{1} << 30;
  static constexpr int StallSeconds = 10;

  // Opens an existing file for reading; throws EInOutError with the user-facing message.
  static TTextFile Open(const std::string& FileName);
  // Reads from Bytes, which must outlive the reader.
  static TTextFile FromBuffer(std::string_view Bytes);

  TTextFile(TTextFile&&) noexcept;
  TTextFile& operator=(TTextFile&&) noexcept;
  ~TTextFile();

  // One read statement each: the value, then the rest of its line and the line end.
  std::string ReadText();
  // The same into Out, whose buffer is reused: a reader of many short lines allocates once.
  void ReadText(std::string& Out);
  // A text of which only the first MaxLen bytes matter (the first line): once the text holds
  // more than MaxLen bytes, reading stops there and the rest of the line stays unread.
  std::string ReadTextPrefix(std::size_t MaxLen);
  std::int32_t ReadInteger();
  double ReadReal();
  void SkipLine();

  // True when no byte is left or a 0x1A mark is next.
  bool AtEnd();
  // Bytes not yet consumed (an upper bound for the rows a section can still hold).
  std::uint64_t RemainingBytes() const;

  void Close();

private:
  struct TState;
  explicit TTextFile(std::unique_ptr<TState> State);
  std::unique_ptr<TState> F;
};
