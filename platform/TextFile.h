#pragma once
// Sequential reader of a drawing file with the reading rules users' files rely on:
// LF or CR LF ends a line, a lone CR is dropped from a text, 0x1A marks the end of the file,
// numbers skip every byte <= 0x20 before their token and ignore the rest of their line.
// Past the end an integer reads 0, a real 0.0 and a text "" without an error.
// The bytes come from a file (read in large blocks) or from a caller's buffer (fuzzing, tests).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TTextFile {
public:
  // Opens an existing file for reading; throws EInOutError with the user-facing message.
  static TTextFile Open(const std::string& FileName);
  // Reads from Bytes, which must outlive the reader.
  static TTextFile FromBuffer(std::string_view Bytes);

  TTextFile(TTextFile&&) noexcept;
  TTextFile& operator=(TTextFile&&) noexcept;
  ~TTextFile();

  // One read statement each: the value, then the rest of its line and the line end.
  std::string ReadText();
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
