#include "TextFile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <utility>
#include <unistd.h>

#include "Errors.h"
#include "ByteMasks.h"
#include "StdCompat.h"

namespace madorin {

namespace {

constexpr std::size_t BlockSize = std::size_t{1} << 20;
constexpr std::size_t IntegerTokenMax = 32;
constexpr std::size_t RealTokenMax = 64;

using madorin::ErrorCode;

// The line ends among n bytes from p on.
std::uint64_t countLineEnds(const char* p, std::size_t n) { return countByte(p, p + n, '\n'); }

[[noreturn]] void throwIoError(int code) {
  throw InOutError(ErrorCode::IoError, code, std::to_string(code));
}

// What users see for a file that cannot be opened. The messages are those of the original
// runtime; Linux reports the same conditions with these errno values:
//   ENOENT, parent folder exists      -> "ファイルが見つかりません"        (file not found)
//   ENOENT, parent folder missing     -> "ファイル名の指定が間違っています" (path not found)
//   ENOTDIR                           -> "ファイル名の指定が間違っています"
//   EMFILE, ENFILE                    -> "オープンしたファイルが多すぎます"
//   EACCES, EPERM                     -> "ファイルへのアクセスが拒否されました"
//   anything else                     -> "I/O エラー (errno)"
// A folder opens but fails on the first read with EISDIR: "I/O エラー (21)".
[[noreturn]] void throwOpenError(const std::string& fileName, int code) {
  switch (code) {
  case ENOENT: {
    const auto slash = fileName.rfind('/');
    if (slash != std::string::npos) {
      const std::string parent = slash == 0 ? "/" : fileName.substr(0, slash);
      struct stat st;
      if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw InOutError(ErrorCode::PathNotFound, code);
    }
    throw InOutError(ErrorCode::FileNotFound, code);
  }
  case ENOTDIR:
    throw InOutError(ErrorCode::PathNotFound, code);
  case EMFILE:
  case ENFILE:
    throw InOutError(ErrorCode::TooManyOpenFiles, code);
  case EACCES:
  case EPERM:
    throw InOutError(ErrorCode::AccessDenied, code);
  default:
    throwIoError(code);
  }
}

bool isHexDigit(char c, unsigned& value) {
  if (c >= '0' && c <= '9')
    value = static_cast<unsigned>(c - '0');
  else if (c >= 'a' && c <= 'f')
    value = static_cast<unsigned>(c - 'a' + 10);
  else if (c >= 'A' && c <= 'F')
    value = static_cast<unsigned>(c - 'A' + 10);
  else
    return false;
  return true;
}

// Sign, then decimal digits or hexadecimal digits after "$", "x", "X", "0x" or "0X".
bool parseInteger(std::string_view token, std::int32_t& result) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-'))
    negative = token[i++] == '-';
  unsigned radix = 10;
  if (i < token.size() && (token[i] == '$' || token[i] == 'x' || token[i] == 'X')) {
    radix = 16;
    ++i;
  } else if (i + 1 < token.size() && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X')) {
    radix = 16;
    i += 2;
  }
  if (i == token.size())
    return false;
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  std::uint64_t value = 0;
  for (; i < token.size(); ++i) {
    unsigned digit;
    if (radix == 10) {
      if (token[i] < '0' || token[i] > '9')
        return false;
      digit = static_cast<unsigned>(token[i] - '0');
    } else if (!isHexDigit(token[i], digit)) {
      return false;
    }
    value = value * radix + digit;
    if (value > limit)
      return false;
  }
  result = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(value))
                    : static_cast<std::int32_t>(value);
  return true;
}

enum class RealResult { Ok, Invalid, Overflow };

// Sign, digits with an optional fraction after ".", optional exponent. "." is the decimal
// separator whatever the locale, so no C library call that reads the locale is used here.
RealResult parseReal(std::string_view token, double& result) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-'))
    negative = token[i++] == '-';
  const std::size_t mantissaStart = i;
  std::size_t intDigits = 0, fracDigits = 0;
  while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
    ++i;
    ++intDigits;
  }
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
      ++i;
      ++fracDigits;
    }
  }
  if (intDigits + fracDigits == 0)
    return RealResult::Invalid;
  const std::size_t mantissaEnd = i;
  long exponent = 0;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
      negativeExponent = token[i++] == '-';
    std::size_t expDigits = 0;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
      if (exponent < 100000)
        exponent = exponent * 10 + (token[i] - '0');
      ++i;
      ++expDigits;
    }
    if (expDigits == 0)
      return RealResult::Invalid;
    if (negativeExponent)
      exponent = -exponent;
  }
  if (i != token.size())
    return RealResult::Invalid;

  const char* first = token.data() + mantissaStart;
  const char* last = token.data() + token.size();
  double value = 0;
  const auto [ptr, ec] = doubleFromChars(first, last, value);
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: tell them apart by the decimal magnitude.
    long magnitude = static_cast<long>(intDigits);
    std::size_t k = mantissaStart;
    for (; k < mantissaEnd; ++k) {
      if (token[k] == '.')
        continue;
      if (token[k] != '0')
        break;
      --magnitude;
    }
    if (magnitude + exponent > 0)
      return RealResult::Overflow;
    value = 0;
  } else if (ec != std::errc() || ptr != last) {
    return RealResult::Invalid;
  }
  result = negative ? -value : value;
  return RealResult::Ok;
}

} // namespace

struct TextFile::State {
  int fd = -1;
  std::unique_ptr<char[]> block; // file mode: the read buffer
  std::size_t blockCap = BlockSize;
  bool sourceDone = true;        // nothing more to read into the block
  bool knownSize = false;        // a regular file: read up to Size, no further
  bool isPipe = false;           // a pipe or named pipe, read without blocking
  std::uint64_t bufOffset = 0;   // file offset of the first byte at hand
  std::uint64_t size = 0;        // file size at open (regular files), or buffer size
  std::string_view pieces;       // a caller's buffer handed over Piece bytes at a time
  std::size_t piece = 0;
  std::string line;              // a text that is not read as a view of the bytes at hand
  // Where the file ends early, its line is counted from the start: a regular file is read
  // again up to there, a caller's buffer is still whole. Only a pipe or a device, which cannot
  // be read again, has its line ends counted as its blocks go by.
  std::string_view whole;        // a caller's buffer handed over in pieces
  bool countAsRead = false;
  std::uint64_t linesBefore = 0; // line ends in the bytes no longer at hand (countAsRead)
  char byteBefore = '\n';        // the last byte no longer at hand
  int part = 0;
  TextFile::EndMet end;
  const std::atomic<bool>* stop = nullptr;

  ~State() {
    if (fd >= 0)
      ::close(fd);
  }
};

// Keeps the unread bytes and reads more behind them. False when nothing more came.
bool TextFile::refill() {
  State& s = *m_f;
  if (s.sourceDone)
    return false;
  if (s.stop && s.stop->load(std::memory_order_relaxed)) {
    s.sourceDone = true;
    return false;
  }
  char* b = s.block.get();
  const std::size_t keep = m_len - m_pos;
  if (s.countAsRead && m_pos > 0) {
    s.linesBefore += countLineEnds(b, m_pos);
    s.byteBefore = b[m_pos - 1];
  }
  if (keep > 0 && m_pos > 0)
    std::memmove(b, b + m_pos, keep);
  s.bufOffset += m_pos;
  m_pos = 0;
  m_len = keep;
  std::size_t want = s.blockCap - m_len;
  if (s.knownSize) {
    // Bytes appended after the open are not read: the load sees the file as it was opened.
    const std::uint64_t left = s.size - (s.bufOffset + m_len);
    if (left == 0) {
      s.sourceDone = true;
      return false;
    }
    want = static_cast<std::size_t>(std::min<std::uint64_t>(want, left));
  }
  if (s.fd < 0) {
    // A caller's buffer in pieces: the next piece, as a read of a small block would give it.
    const std::size_t got = std::min({want, s.piece, s.pieces.size()});
    std::memcpy(b + m_len, s.pieces.data(), got);
    s.pieces.remove_prefix(got);
    m_len += got;
    return got > 0;
  }
  for (;;) {
    const ssize_t got = ::read(s.fd, b + m_len, want);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      if (errno == EAGAIN) {
        waitForData();
        continue;
      }
      throwIoError(errno);
    }
    if (got == 0) {
      // A file cut short while we read it is being rewritten: what we have is no drawing.
      if (s.knownSize)
        throw InOutError(ErrorCode::FileShrank, 0);
      // A named pipe reads as ended until its writer comes: wait for one, unless bytes came
      // already or a writer has come and gone.
      if (s.isPipe && s.bufOffset + m_len == 0 && !hungUp()) {
        waitForData();
        continue;
      }
      s.sourceDone = true;
      return false;
    }
    m_len += static_cast<std::size_t>(got);
    // A pipe or a device may never end; no drawing comes near this size.
    if (!s.knownSize && s.bufOffset + m_len > TextFile::UnknownSizeMax)
      throw InOutError(ErrorCode::SourceTooLarge, 0);
    return true;
  }
}

// Pipes and devices are opened without blocking and waited on here, so that neither a named
// pipe nobody writes to nor a writer that stops sending can hold the window for ever.
void TextFile::waitForData() {
  pollfd poll{m_f->fd, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&poll, 1, TextFile::StallSeconds * 1000);
    if (ready > 0)
      return;
    if (ready == 0)
      throw InOutError(ErrorCode::SourceStalled, 0);
    if (errno != EINTR)
      throwIoError(errno);
  }
}

// A writer has come to the pipe since we opened it, and has left.
bool TextFile::hungUp() const {
  pollfd poll{m_f->fd, POLLIN, 0};
  return ::poll(&poll, 1, 0) > 0 && (poll.revents & POLLHUP);
}

// Appends the line at m_pos to Out without its CRs, until the line ends (its line end is then
// consumed; an end-of-file mark is not) or Out holds more than MaxLen bytes (the rest of the
// line then stays unread). False in the second case.
bool TextFile::readLine(std::string& out, std::size_t maxLen) {
  for (;;) {
    if (m_pos == m_len && !refill())
      return true;
    const char* b = m_buf + m_pos;
    const std::size_t avail = m_len - m_pos;
    const auto* lf = static_cast<const char*>(std::memchr(b, '\n', avail));
    std::size_t seg = lf ? static_cast<std::size_t>(lf - b) : avail;
    const auto* mark = static_cast<const char*>(std::memchr(b, EofMark, seg));
    if (mark)
      seg = static_cast<std::size_t>(mark - b); // the text ends before the mark, and so does the file
    std::size_t taken = 0;
    while (taken < seg && out.size() <= maxLen) {
      const auto* cr = static_cast<const char*>(std::memchr(b + taken, '\r', seg - taken));
      const std::size_t run = std::min(cr ? static_cast<std::size_t>(cr - b) - taken : seg - taken,
                                       maxLen + 1 - out.size());
      out.append(b + taken, run);
      taken += run;
      if (taken < seg && out.size() <= maxLen)
        ++taken; // a CR not followed by LF is dropped
    }
    m_pos += taken;
    if (out.size() > maxLen)
      return false;
    if (mark)
      return true;
    if (lf) {
      ++m_pos;
      return true;
    }
  }
}

// Makes at least Count bytes contiguous at m_pos unless the source ends first.
void TextFile::ensureAvailable(std::size_t count) {
  while (m_len - m_pos < count && refill()) {
  }
}

// Skips to the start of the next line; stops at an end-of-file mark as at the end.
void TextFile::skipRestOfLine() {
  if (m_pos < m_len && m_buf[m_pos] == '\n') {
    ++m_pos;
    return;
  }
  if (m_pos + 1 < m_len && m_buf[m_pos] == '\r' && m_buf[m_pos + 1] == '\n') {
    m_pos += 2;
    return;
  }
  for (;;) {
    if (m_pos == m_len && !refill())
      return;
    const char* b = m_buf + m_pos;
    const std::size_t avail = m_len - m_pos;
    const auto* lf = static_cast<const char*>(std::memchr(b, '\n', avail));
    const std::size_t seg = lf ? static_cast<std::size_t>(lf - b) : avail;
    if (const auto* mark = static_cast<const char*>(std::memchr(b, EofMark, seg))) {
      m_pos += static_cast<std::size_t>(mark - b);
      return;
    }
    m_pos += seg;
    if (lf) {
      ++m_pos;
      return;
    }
  }
}

// Skips blanks and blank lines, then takes the token of bytes above 0x20, at most MaxLen
// of them. False at the end of the file. Token points into the bytes at hand until the next
// refill.
bool TextFile::nextToken(std::size_t maxLen, std::string_view& token) {
  for (;;) {
    if (m_pos == m_len && !refill())
      return false;
    const auto c = static_cast<unsigned char>(m_buf[m_pos]);
    if (c > 0x20)
      break;
    if (c == static_cast<unsigned char>(EofMark))
      return false;
    ++m_pos;
  }
  if (m_len - m_pos <= maxLen)
    ensureAvailable(maxLen + 1);
  const std::size_t limit = std::min(maxLen, m_len - m_pos);
  std::size_t n = 0;
  while (n < limit && static_cast<unsigned char>(m_buf[m_pos + n]) > 0x20)
    ++n;
  token = std::string_view(m_buf + m_pos, n);
  m_pos += n;
  return true;
}

TextFile::TextFile(std::unique_ptr<State> state) : m_f(std::move(state)) {}

TextFile::TextFile(TextFile&& other) noexcept
    : m_buf(std::exchange(other.m_buf, nullptr)), m_pos(std::exchange(other.m_pos, 0)),
      m_len(std::exchange(other.m_len, 0)), m_f(std::move(other.m_f)) {}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
  m_buf = std::exchange(other.m_buf, nullptr);
  m_pos = std::exchange(other.m_pos, 0);
  m_len = std::exchange(other.m_len, 0);
  m_f = std::move(other.m_f);
  return *this;
}

TextFile::~TextFile() = default;

TextFile TextFile::open(const std::string& fileName) {
  // O_RDONLY without a lock: other programs may go on reading the file while we do.
  // O_NONBLOCK: opening a named pipe must not wait for a writer without a time limit; reads
  // wait in waitForData instead (for regular files the flag changes nothing).
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    throwOpenError(fileName, errno);
  auto state = std::make_unique<State>();
  state->fd = fd;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    state->size = static_cast<std::uint64_t>(st.st_size);
    state->knownSize = true;

    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  } else {
    state->isPipe = S_ISFIFO(st.st_mode);
    state->countAsRead = true;
  }
  state->block = makeUnfilled<char>(BlockSize);
  state->sourceDone = false;
  TextFile file(std::move(state));
  file.m_buf = file.m_f->block.get();
  return file;
}

TextFile TextFile::fromBuffer(std::string_view bytes) { return fromBuffer(bytes, 0); }

TextFile TextFile::fromBuffer(std::string_view bytes, std::size_t piece) {
  auto state = std::make_unique<State>();
  state->size = bytes.size();
  if (piece == 0) {
    TextFile file(std::move(state));
    file.m_buf = bytes.data();
    file.m_len = bytes.size();
    return file;
  }
  state->pieces = bytes;
  state->whole = bytes;
  state->piece = piece;
  state->knownSize = true;
  // A small buffer needs a small block; it still holds the longest token (RealTokenMax + 1),
  // which is all the reading rules need held at once.
  state->blockCap = std::clamp<std::size_t>(bytes.size(), 256, BlockSize);
  state->block = makeUnfilled<char>(state->blockCap);
  state->sourceDone = false;
  TextFile file(std::move(state));
  file.m_buf = file.m_f->block.get();
  return file;
}

// The line at hand when it ends in LF or CR LF before the bytes at hand do and holds no other
// CR and no end-of-file mark: a view of it. Every other line is gathered in the state's buffer.
std::string_view TextFile::readTextLine() {
  const char* const begin = m_buf + m_pos;
  const char* const end = m_buf + m_len;
  // Short lines eight bytes at a time; a longer one by library searches, which run faster
  // per byte once they are under way.
  const char* p = begin;
  const char* const shownEnd = end - begin > 64 ? begin + 64 : end;
  if constexpr (WordSearch) {
    while (shownEnd - p >= 8) {
      const std::uint64_t word = wordAt(p);
      if (const std::uint64_t match =
              matchingBytes(word, '\n') | matchingBytes(word, '\r') | matchingBytes(word, EofMark)) {
        p += std::countr_zero(match) / 8;
        break;
      }
      p += 8;
    }
  }
  while (p != shownEnd && *p != '\n' && *p != '\r' && *p != EofMark)
    ++p;
  if (p == shownEnd && p != end) {
    const std::size_t avail = std::min<std::size_t>(end - p, TextLineMax + 1);
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', avail));
    const std::size_t seg = lf ? static_cast<std::size_t>(lf - p) : avail;
    const auto* cr = static_cast<const char*>(std::memchr(p, '\r', seg));
    const auto* mark = static_cast<const char*>(std::memchr(p, EofMark, seg));
    p = mark ? mark : cr ? cr : p + seg;
  }
  if (p != end && static_cast<std::size_t>(p - begin) <= TextLineMax) {
    if (*p == '\n') {
      m_pos = static_cast<std::size_t>(p - m_buf) + 1;
      return {begin, static_cast<std::size_t>(p - begin)};
    }
    if (*p == '\r' && p + 1 != end && p[1] == '\n') {
      m_pos = static_cast<std::size_t>(p - m_buf) + 2;
      return {begin, static_cast<std::size_t>(p - begin)};
    }
  }
  if (atEnd())
    notePastEnd();
  std::string& out = m_f->line;
  out.clear();
  if (!readLine(out, TextLineMax))
    throw InOutError(ErrorCode::LineTooLong, 0);
  return out;
}

std::string TextFile::readTextPrefix(std::size_t maxLen) {
  std::string out;
  readLine(out, maxLen);
  return out;
}

std::int32_t TextFile::readIntegerToken() {
  std::string_view token;
  if (!nextToken(IntegerTokenMax, token)) {
    notePastEnd();
    return 0;
  }
  std::int32_t value = 0;
  const bool ok = parseInteger(token, value);
  skipRestOfLine();
  if (!ok)
    throw InOutError(ErrorCode::NotANumber, 0);
  return value;
}

double TextFile::readReal() {
  std::string_view token;
  if (!nextToken(RealTokenMax, token)) {
    notePastEnd();
    return 0.0;
  }
  double value = 0;
  const RealResult result = parseReal(token, value);
  skipRestOfLine();
  if (result == RealResult::Invalid)
    throw InOutError(ErrorCode::NotANumber, 0);
  if (result == RealResult::Overflow)
    throw MathError(ErrorCode::Overflow);
  return value;
}

void TextFile::skipLine() { skipRestOfLine(); }

bool TextFile::atEndRefill() {
  if (m_pos == m_len && !refill())
    return true;
  return m_buf[m_pos] == EofMark;
}

std::uint64_t TextFile::remainingBytes() const {
  const std::uint64_t done = m_f->bufOffset + m_pos;
  const std::uint64_t buffered = m_len - m_pos;
  // Files whose size is unknown (pipes, devices) report what is buffered.
  return m_f->size > done ? m_f->size - done : buffered;
}

std::uint64_t TextFile::offset() const { return m_f->bufOffset + m_pos; }

bool TextFile::skipLineEnds(std::uint64_t count) {
  while (count > 0) {
    if (m_pos == m_len && !refill())
      return false;
    const char* const b = m_buf + m_pos;
    const std::size_t avail = m_len - m_pos;
    const std::uint64_t here = countLineEnds(b, avail);
    if (here < count) {
      count -= here;
      m_pos = m_len;
      continue;
    }
    // The last one lies in these bytes: the word that holds it, then its place in the word.
    const char* p = b;
    if constexpr (WordSearch) {
      for (;; p += 8) {
        if (b + avail - p < 8)
          break;
        std::uint64_t ends = exactMatchingBytes(wordAt(p), '\n');
        const auto inWord = static_cast<std::uint64_t>(flagCount(ends));
        if (inWord < count) {
          count -= inWord;
          continue;
        }
        for (; count > 1; --count)
          ends &= ends - 1;
        p += std::countr_zero(ends) / 8;
        count = 0;
        break;
      }
    }
    for (; count > 0; ++p)
      if (*p == '\n' && --count == 0)
        break;
    m_pos += static_cast<std::size_t>(p + 1 - b);
  }
  return true;
}

std::optional<TextFile> TextFile::reopen() const {
  const State& s = *m_f;
  if (s.fd < 0) {
    if (s.piece > 0)
      return fromBuffer(s.whole, s.piece);
    if (!s.block)
      return fromBuffer({m_buf, m_len}); // a caller's buffer, whole
    return std::nullopt;                 // a closed file
  }
  if (!s.knownSize)
    return std::nullopt;
#if defined(__linux__)
  // Through our own descriptor: the same file even if its name has been given to another.
  const std::string path = "/proc/self/fd/" + std::to_string(s.fd);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return std::nullopt;
  auto state = std::make_unique<State>();
  state->fd = fd;
  struct stat ours, theirs;
  if (::fstat(s.fd, &ours) != 0 || ::fstat(fd, &theirs) != 0 || !S_ISREG(theirs.st_mode) ||
      ours.st_dev != theirs.st_dev || ours.st_ino != theirs.st_ino)
    return std::nullopt;
  state->size = s.size;
  state->knownSize = true;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  state->block = makeUnfilled<char>(BlockSize);
  state->sourceDone = false;
  TextFile file(std::move(state));
  file.m_buf = file.m_f->block.get();
  return file;
#else
  return std::nullopt;
#endif
}

void TextFile::stopWhen(const std::atomic<bool>* flag) { m_f->stop = flag; }

void TextFile::setPart(int part) { m_f->part = part; }

// The line is counted only now, from the bytes still at hand and the line ends of those that
// are not: reading stays as fast as before for the files that do not end early.
void TextFile::notePastEnd() {
  State& s = *m_f;
  if (s.end.met)
    return;
  s.end.met = true;
  s.end.part = s.part;
  std::uint64_t ends = countLineEnds(m_buf, m_pos);
  char last = m_pos > 0 ? m_buf[m_pos - 1] : '\n';
  if (s.countAsRead) {
    ends += s.linesBefore;
    last = m_pos > 0 ? last : s.byteBefore;
  } else if (s.bufOffset > 0 && !s.whole.empty()) {
    const std::string_view gone = s.whole.substr(0, static_cast<std::size_t>(s.bufOffset));
    ends += countLineEnds(gone.data(), gone.size());
    last = m_pos > 0 ? last : gone.back();
  } else if (s.bufOffset > 0 && s.fd >= 0) {
    char block[1 << 16];
    for (std::uint64_t at = 0; at < s.bufOffset;) {
      const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof block, s.bufOffset - at));
      const ssize_t got = ::pread(s.fd, block, want, static_cast<off_t>(at));
      if (got <= 0)
        break; // the line stays a count of what could be read again
      ends += countLineEnds(block, static_cast<std::size_t>(got));
      if (m_pos == 0 && at + static_cast<std::uint64_t>(got) == s.bufOffset)
        last = block[got - 1];
      at += static_cast<std::uint64_t>(got);
    }
  }
  s.end.line = ends + (last == '\n' ? 0 : 1);
}

const TextFile::EndMet& TextFile::endMet() const { return m_f->end; }

void TextFile::close() {
  if (!m_f)
    return;
  if (m_f->fd >= 0)
    ::close(m_f->fd);
  m_f->fd = -1;
  m_f->sourceDone = true;
  m_f->line = std::string();
  m_pos = m_len = 0;
}

} // namespace madorin
