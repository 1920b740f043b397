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
// empty text. Those are read here, inline, from the bytes at hand, a whole row of them at once
// where the row allows (ShortRow.h); anything else, and any value near the end of the bytes at
// hand, goes the general way in TextFile.cpp.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ByteMasks.h"
#include "ShortDecimal.h"
#include "ShortRow.h"

namespace madorin {

class TextFile {
public:
  static constexpr std::size_t TextLineMax = std::size_t{16} << 20;
  static constexpr std::uint64_t UnknownSizeMax = std::uint64_t{1} << 30;
  static constexpr int StallSeconds = 10;

  // Opens an existing file for reading; throws InOutError with the user-facing message.
  static TextFile open(const std::string& fileName);
  // Reads from Bytes, which must outlive the reader.
  static TextFile fromBuffer(std::string_view bytes);
  // The same, handed over Piece bytes at a time as a file read in small blocks would be
  // (tests of the block boundaries). Piece 0 means all at once.
  static TextFile fromBuffer(std::string_view bytes, std::size_t piece);

  TextFile(TextFile&&) noexcept;
  TextFile& operator=(TextFile&&) noexcept;
  ~TextFile();

  // One read statement each: the value, then the rest of its line and the line end.
  std::string readText() { return std::string(readTextView()); }
  // The same into Out, whose buffer is reused: a reader of many short lines allocates once.
  void readText(std::string& out) { out.assign(readTextView()); }
  // The same as a view, valid until the next read or close().
  std::string_view readTextView() {
    if (m_len - m_pos >= 2) {
      const char* const p = m_buf + m_pos;
      if (p[0] == '\n') {
        m_pos += 1;
        return {};
      }
      if (p[0] == '\r' && p[1] == '\n') {
        m_pos += 2;
        return {};
      }
    }
    return readTextLine();
  }
  // A text of which only the first MaxLen bytes matter (the first line): once the text holds
  // more than MaxLen bytes, reading stops there and the rest of the line stays unread.
  std::string readTextPrefix(std::size_t maxLen);
  std::int32_t readInteger() {
    std::int32_t value;
    return shortDecimal(value) ? value : readIntegerToken();
  }
  double readReal();
  void skipLine();

  // A row of Count integers, one a line, then a line read as text where Text is given: all
  // read as the reads above read them, and true, when every integer has the short form of
  // readInteger and the row lies within the window of RowMasks. False, with nothing read,
  // otherwise: the caller then reads the row value by value.
  template <std::size_t Count>
  [[gnu::always_inline]] bool readShortRow(std::int32_t (&values)[Count]) {
    return shortRow<Count, false>(values, nullptr);
  }
  template <std::size_t Count>
  [[gnu::always_inline]] bool readShortRow(std::int32_t (&values)[Count], std::string_view& text) {
    return shortRow<Count, true>(values, &text);
  }

  // True when no byte is left or a 0x1A mark is next.
  bool atEnd() { return m_pos < m_len ? m_buf[m_pos] == EofMark : atEndRefill(); }
  // Bytes not yet consumed (an upper bound for the rows a section can still hold).
  std::uint64_t remainingBytes() const;
  // Bytes consumed since the start of the source.
  std::uint64_t offset() const;

  // Moves past Count more LFs, counting them only, as fast as the bytes go by. False when the
  // bytes end first.
  bool skipLineEnds(std::uint64_t count);
  // A second reader of the same bytes from their start, seeing the file as this one does (its
  // size at the first open); none for a pipe or a device, or where the file cannot be opened
  // again through this one.
  std::optional<TextFile> reopen() const;
  // Once Flag is set, the source reads as ended at its next block: a reader of no further
  // use stops soon, wherever it is.
  void stopWhen(const std::atomic<bool>* flag);

  void close();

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

  struct State;
  explicit TextFile(std::unique_ptr<State> state);

  // "-" then one to nine decimal digits, then LF or CR LF: the value, consumed. False, with
  // nothing consumed, for every other form and near the end of the bytes at hand.
  bool shortDecimal(std::int32_t& value) {
    if (m_len - m_pos < ShortWindow)
      return false;
    std::int32_t number;
    const std::size_t bytes = shortSignedDecimal(m_buf + m_pos, number);
    if (bytes == 0)
      return false;
    const char* const p = m_buf + m_pos + bytes;
    std::size_t end;
    if (p[0] == '\n')
      end = 1;
    else if (p[0] == '\r' && p[1] == '\n')
      end = 2;
    else
      return false;
    m_pos = static_cast<std::size_t>(p - m_buf) + end;
    value = number;
    return true;
  }

  template <std::size_t Count, bool HasText>
  [[gnu::always_inline]] bool shortRow(std::int32_t (&values)[Count], std::string_view* text) {
    static_assert(Count >= 1 && Count < 32);
    constexpr std::size_t lines = HasText ? Count + 1 : Count;
    if constexpr (!WordSearch) {
      return false;
    } else {
      if (m_len - m_pos < RowMasks::Window + ShortWindow)
        return false;
      const char* const p = m_buf + m_pos;
      // Rows are some forty bytes: the last sixteen of the window are seldom needed.
      RowMasks masks = rowMasks<RowMasks::Window - 16>(p);
      std::size_t ends[lines];
      if (!lineEndsIn(masks.lineEnds, ends, lines)) {
        masks = rowMasks<RowMasks::Window>(p);
        if (!lineEndsIn(masks.lineEnds, ends, lines))
          return false;
      }
      // The short form: "-" at the start of the line, one to nine digits, CR LF or LF.
      const std::uint64_t afterCr = (masks.crs << 1) & masks.lineEnds;
      const std::uint64_t lineStarts = (masks.lineEnds << 1) | 1;
      const std::uint64_t allowed = masks.lineEnds | (afterCr >> 1) | (masks.minuses & lineStarts);
      if ((masks.nonDigits & ~allowed & bitsBetween(0, ends[Count - 1])) != 0)
        return false;
#pragma GCC unroll 16
      for (std::size_t i = 0; i < Count; ++i) {
        const std::size_t begin = i == 0 ? 0 : ends[i - 1] + 1;
        const std::size_t minus = (masks.minuses >> begin) & 1;
        const std::size_t digits = ends[i] - begin - minus - ((afterCr >> ends[i]) & 1);
        if (digits - 1 >= 9)
          return false;
        // At most 999,999,999: the negation cannot overflow.
        const auto magnitude = static_cast<std::int32_t>(digitsValue(p + begin + minus, digits));
        values[i] = minus ? -magnitude : magnitude;
      }
      if constexpr (HasText) {
        const std::size_t begin = ends[Count - 1] + 1;
        const std::size_t end = ends[Count];
        const std::size_t textEnd = end - ((afterCr >> end) & 1);
        // A CR inside the text is dropped and a 0x1A mark ends the file: the general way.
        if ((masks.crs & bitsBetween(begin, textEnd)) != 0)
          return false;
        for (std::size_t i = begin; i < textEnd; ++i)
          if (p[i] == EofMark)
            return false;
        *text = std::string_view(p + begin, textEnd - begin);
      }
      m_pos += ends[lines - 1] + 1;
      return true;
    }
  }

  // The general ways, in TextFile.cpp.
  std::int32_t readIntegerToken();
  std::string_view readTextLine();
  bool atEndRefill();
  bool refill();
  void waitForData();
  bool hungUp() const;
  bool readLine(std::string& out, std::size_t maxLen);
  void ensureAvailable(std::size_t count);
  void skipRestOfLine();
  bool nextToken(std::size_t maxLen, std::string_view& token);

  // The bytes at hand: a block read from the file, or the caller's buffer. Kept here rather
  // than in the state so that the inline reads above reach them directly.
  const char* m_buf = nullptr;
  std::size_t m_pos = 0;
  std::size_t m_len = 0;
  std::unique_ptr<State> m_f;
};

} // namespace madorin
