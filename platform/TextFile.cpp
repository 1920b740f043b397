#include "TextFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "Errors.h"
#include "StdCompat.h"

namespace {

constexpr std::size_t BlockSize = std::size_t{1} << 20;
constexpr std::size_t IntegerTokenMax = 32;
constexpr std::size_t RealTokenMax = 64;
constexpr char EofMark = '\x1A';

const char* const NotANumber = "入力値が数値ではありません";
// Our own refusals of inputs the original never met (README, "Bad input").
const char* const LineTooLong = "行が長すぎます";
const char* const FileShrank = "ファイルが読み込み中に短くなりました";
const char* const SourceTooLarge = "ファイルが大きすぎます";
const char* const SourceStalled = "読み込みが時間切れになりました";

[[noreturn]] void ThrowIoError(int Code) {
  throw EInOutError("I/O エラー (" + std::to_string(Code) + ")", Code);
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
[[noreturn]] void ThrowOpenError(const std::string& FileName, int Code) {
  switch (Code) {
  case ENOENT: {
    const auto Slash = FileName.rfind('/');
    if (Slash != std::string::npos) {
      const std::string Parent = Slash == 0 ? "/" : FileName.substr(0, Slash);
      struct stat St;
      if (::stat(Parent.c_str(), &St) != 0 || !S_ISDIR(St.st_mode))
        throw EInOutError("ファイル名の指定が間違っています", Code);
    }
    throw EInOutError("ファイルが見つかりません", Code);
  }
  case ENOTDIR:
    throw EInOutError("ファイル名の指定が間違っています", Code);
  case EMFILE:
  case ENFILE:
    throw EInOutError("オープンしたファイルが多すぎます", Code);
  case EACCES:
  case EPERM:
    throw EInOutError("ファイルへのアクセスが拒否されました", Code);
  default:
    ThrowIoError(Code);
  }
}

bool IsHexDigit(char C, unsigned& Value) {
  if (C >= '0' && C <= '9')
    Value = static_cast<unsigned>(C - '0');
  else if (C >= 'a' && C <= 'f')
    Value = static_cast<unsigned>(C - 'a' + 10);
  else if (C >= 'A' && C <= 'F')
    Value = static_cast<unsigned>(C - 'A' + 10);
  else
    return false;
  return true;
}

// Sign, then decimal digits or hexadecimal digits after "$", "x", "X", "0x" or "0X".
bool ParseInteger(std::string_view Token, std::int32_t& Result) {
  std::size_t I = 0;
  bool Negative = false;
  if (I < Token.size() && (Token[I] == '+' || Token[I] == '-'))
    Negative = Token[I++] == '-';
  unsigned Radix = 10;
  if (I < Token.size() && (Token[I] == '$' || Token[I] == 'x' || Token[I] == 'X')) {
    Radix = 16;
    ++I;
  } else if (I + 1 < Token.size() && Token[I] == '0' && (Token[I + 1] == 'x' || Token[I + 1] == 'X')) {
    Radix = 16;
    I += 2;
  }
  if (I == Token.size())
    return false;
  const std::uint64_t Limit = Negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  std::uint64_t Value = 0;
  for (; I < Token.size(); ++I) {
    unsigned Digit;
    if (Radix == 10) {
      if (Token[I] < '0' || Token[I] > '9')
        return false;
      Digit = static_cast<unsigned>(Token[I] - '0');
    } else if (!IsHexDigit(Token[I], Digit)) {
      return false;
    }
    Value = Value * Radix + Digit;
    if (Value > Limit)
      return false;
  }
  Result = Negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(Value))
                    : static_cast<std::int32_t>(Value);
  return true;
}

enum class TRealResult { Ok, Invalid, Overflow };

// Sign, digits with an optional fraction after ".", optional exponent. "." is the decimal
// separator whatever the locale, so no C library call that reads the locale is used here.
TRealResult ParseReal(std::string_view Token, double& Result) {
  std::size_t I = 0;
  bool Negative = false;
  if (I < Token.size() && (Token[I] == '+' || Token[I] == '-'))
    Negative = Token[I++] == '-';
  const std::size_t MantissaStart = I;
  std::size_t IntDigits = 0, FracDigits = 0;
  while (I < Token.size() && Token[I] >= '0' && Token[I] <= '9') {
    ++I;
    ++IntDigits;
  }
  if (I < Token.size() && Token[I] == '.') {
    ++I;
    while (I < Token.size() && Token[I] >= '0' && Token[I] <= '9') {
      ++I;
      ++FracDigits;
    }
  }
  if (IntDigits + FracDigits == 0)
    return TRealResult::Invalid;
  const std::size_t MantissaEnd = I;
  long Exponent = 0;
  if (I < Token.size() && (Token[I] == 'e' || Token[I] == 'E')) {
    ++I;
    bool NegativeExponent = false;
    if (I < Token.size() && (Token[I] == '+' || Token[I] == '-'))
      NegativeExponent = Token[I++] == '-';
    std::size_t ExpDigits = 0;
    while (I < Token.size() && Token[I] >= '0' && Token[I] <= '9') {
      if (Exponent < 100000)
        Exponent = Exponent * 10 + (Token[I] - '0');
      ++I;
      ++ExpDigits;
    }
    if (ExpDigits == 0)
      return TRealResult::Invalid;
    if (NegativeExponent)
      Exponent = -Exponent;
  }
  if (I != Token.size())
    return TRealResult::Invalid;

  const char* First = Token.data() + MantissaStart;
  const char* Last = Token.data() + Token.size();
  double Value = 0;
  const auto [Ptr, Ec] = DoubleFromChars(First, Last, Value);
  if (Ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: tell them apart by the decimal magnitude.
    long Magnitude = static_cast<long>(IntDigits);
    std::size_t K = MantissaStart;
    for (; K < MantissaEnd; ++K) {
      if (Token[K] == '.')
        continue;
      if (Token[K] != '0')
        break;
      --Magnitude;
    }
    if (Magnitude + Exponent > 0)
      return TRealResult::Overflow;
    Value = 0;
  } else if (Ec != std::errc() || Ptr != Last) {
    return TRealResult::Invalid;
  }
  Result = Negative ? -Value : Value;
  return TRealResult::Ok;
}

} // namespace

struct TTextFile::TState {
  int Fd = -1;
  std::unique_ptr<char[]> Block; // file mode: the read buffer
  const char* Buf = nullptr;     // the bytes at hand: Block, or the caller's buffer
  std::size_t Pos = 0;
  std::size_t Len = 0;
  bool SourceDone = true;        // nothing more to read into Buf
  bool KnownSize = false;        // a regular file: read up to Size, no further
  bool IsPipe = false;           // a pipe or named pipe, read without blocking
  std::uint64_t BufOffset = 0;   // file offset of Buf[0]
  std::uint64_t Size = 0;        // file size at open (regular files), or buffer size

  ~TState() {
    if (Fd >= 0)
      ::close(Fd);
  }

  // Keeps the unread bytes and reads more behind them. False when nothing more came.
  bool Refill() {
    if (SourceDone)
      return false;
    char* B = Block.get();
    const std::size_t Keep = Len - Pos;
    if (Keep > 0 && Pos > 0)
      std::memmove(B, B + Pos, Keep);
    BufOffset += Pos;
    Pos = 0;
    Len = Keep;
    std::size_t Want = BlockSize - Len;
    if (KnownSize) {
      // Bytes appended after the open are not read: the load sees the file as it was opened.
      const std::uint64_t Left = Size - (BufOffset + Len);
      if (Left == 0) {
        SourceDone = true;
        return false;
      }
      Want = static_cast<std::size_t>(std::min<std::uint64_t>(Want, Left));
    }
    for (;;) {
      const ssize_t Got = ::read(Fd, B + Len, Want);
      if (Got < 0) {
        if (errno == EINTR)
          continue;
        if (errno == EAGAIN) {
          WaitForData();
          continue;
        }
        ThrowIoError(errno);
      }
      if (Got == 0) {
        // A file cut short while we read it is being rewritten: what we have is no drawing.
        if (KnownSize)
          throw EInOutError(FileShrank, 0);
        // A named pipe reads as ended until its writer comes: wait for one, unless bytes came
        // already or a writer has come and gone.
        if (IsPipe && BufOffset + Len == 0 && !HungUp()) {
          WaitForData();
          continue;
        }
        SourceDone = true;
        return false;
      }
      Len += static_cast<std::size_t>(Got);
      // A pipe or a device may never end; no drawing comes near this size.
      if (!KnownSize && BufOffset + Len > TTextFile::UnknownSizeMax)
        throw EInOutError(SourceTooLarge, 0);
      return true;
    }
  }

  // Pipes and devices are opened without blocking and waited on here, so that neither a named
  // pipe nobody writes to nor a writer that stops sending can hold the window for ever.
  void WaitForData() {
    pollfd Poll{Fd, POLLIN, 0};
    for (;;) {
      const int Ready = ::poll(&Poll, 1, TTextFile::StallSeconds * 1000);
      if (Ready > 0)
        return;
      if (Ready == 0)
        throw EInOutError(SourceStalled, 0);
      if (errno != EINTR)
        ThrowIoError(errno);
    }
  }

  // A writer has come to the pipe since we opened it, and has left.
  bool HungUp() const {
    pollfd Poll{Fd, POLLIN, 0};
    return ::poll(&Poll, 1, 0) > 0 && (Poll.revents & POLLHUP);
  }

  // Appends the line at Pos to Out without its CRs, until the line ends (its line end is then
  // consumed; an end-of-file mark is not) or Out holds more than MaxLen bytes (the rest of the
  // line then stays unread). False in the second case.
  bool ReadLine(std::string& Out, std::size_t MaxLen) {
    for (;;) {
      if (Pos == Len && !Refill())
        return true;
      const char* B = Buf + Pos;
      const std::size_t Avail = Len - Pos;
      const auto* Lf = static_cast<const char*>(std::memchr(B, '\n', Avail));
      std::size_t Seg = Lf ? static_cast<std::size_t>(Lf - B) : Avail;
      const auto* Mark = static_cast<const char*>(std::memchr(B, EofMark, Seg));
      if (Mark)
        Seg = static_cast<std::size_t>(Mark - B); // the text ends before the mark, and so does the file
      std::size_t Taken = 0;
      while (Taken < Seg && Out.size() <= MaxLen) {
        const auto* Cr = static_cast<const char*>(std::memchr(B + Taken, '\r', Seg - Taken));
        const std::size_t Run = std::min(Cr ? static_cast<std::size_t>(Cr - B) - Taken : Seg - Taken,
                                         MaxLen + 1 - Out.size());
        Out.append(B + Taken, Run);
        Taken += Run;
        if (Taken < Seg && Out.size() <= MaxLen)
          ++Taken; // a CR not followed by LF is dropped
      }
      Pos += Taken;
      if (Out.size() > MaxLen)
        return false;
      if (Mark)
        return true;
      if (Lf) {
        ++Pos;
        return true;
      }
    }
  }

  // Makes at least Count bytes contiguous at Pos unless the source ends first.
  void EnsureAvailable(std::size_t Count) {
    while (Len - Pos < Count && Refill()) {
    }
  }

  // Skips to the start of the next line; stops at an end-of-file mark as at the end.
  void SkipRestOfLine() {
    if (Pos < Len && Buf[Pos] == '\n') {
      ++Pos;
      return;
    }
    if (Pos + 1 < Len && Buf[Pos] == '\r' && Buf[Pos + 1] == '\n') {
      Pos += 2;
      return;
    }
    for (;;) {
      if (Pos == Len && !Refill())
        return;
      const char* B = Buf + Pos;
      const std::size_t Avail = Len - Pos;
      const auto* Lf = static_cast<const char*>(std::memchr(B, '\n', Avail));
      const std::size_t Seg = Lf ? static_cast<std::size_t>(Lf - B) : Avail;
      if (const auto* Mark = static_cast<const char*>(std::memchr(B, EofMark, Seg))) {
        Pos += static_cast<std::size_t>(Mark - B);
        return;
      }
      Pos += Seg;
      if (Lf) {
        ++Pos;
        return;
      }
    }
  }

  // Skips blanks and blank lines, then takes the token of bytes above 0x20, at most MaxLen
  // of them. False at the end of the file. Token points into Buf until the next refill.
  bool NextToken(std::size_t MaxLen, std::string_view& Token) {
    for (;;) {
      if (Pos == Len && !Refill())
        return false;
      const auto C = static_cast<unsigned char>(Buf[Pos]);
      if (C > 0x20)
        break;
      if (C == static_cast<unsigned char>(EofMark))
        return false;
      ++Pos;
    }
    if (Len - Pos <= MaxLen)
      EnsureAvailable(MaxLen + 1);
    const std::size_t Limit = std::min(MaxLen, Len - Pos);
    std::size_t N = 0;
    while (N < Limit && static_cast<unsigned char>(Buf[Pos + N]) > 0x20)
      ++N;
    Token = std::string_view(Buf + Pos, N);
    Pos += N;
    return true;
  }
};

TTextFile::TTextFile(std::unique_ptr<TState> State) : F(std::move(State)) {}
TTextFile::TTextFile(TTextFile&&) noexcept = default;
TTextFile& TTextFile::operator=(TTextFile&&) noexcept = default;
TTextFile::~TTextFile() = default;

TTextFile TTextFile::Open(const std::string& FileName) {
  // O_RDONLY without a lock: other programs may go on reading the file while we do.
  // O_NONBLOCK: opening a named pipe must not wait for a writer without a time limit; reads
  // wait in WaitForData instead (for regular files the flag changes nothing).
  const int Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Fd < 0)
    ThrowOpenError(FileName, errno);
  auto State = std::make_unique<TState>();
  State->Fd = Fd;
  struct stat St;
  if (::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode)) {
    State->Size = static_cast<std::uint64_t>(St.st_size);
    State->KnownSize = true;
    ::posix_fadvise(Fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  } else {
    State->IsPipe = S_ISFIFO(St.st_mode);
  }
  State->Block = MakeByteBuffer(BlockSize);
  State->Buf = State->Block.get();
  State->SourceDone = false;
  return TTextFile(std::move(State));
}

TTextFile TTextFile::FromBuffer(std::string_view Bytes) {
  auto State = std::make_unique<TState>();
  State->Buf = Bytes.data();
  State->Len = Bytes.size();
  State->Size = Bytes.size();
  return TTextFile(std::move(State));
}

std::string TTextFile::ReadText() {
  std::string Out;
  if (!F->ReadLine(Out, TextLineMax))
    throw EInOutError(LineTooLong, 0);
  return Out;
}

void TTextFile::ReadText(std::string& Out) {
  Out.clear();
  if (!F->ReadLine(Out, TextLineMax))
    throw EInOutError(LineTooLong, 0);
}

std::string TTextFile::ReadTextPrefix(std::size_t MaxLen) {
  std::string Out;
  F->ReadLine(Out, MaxLen);
  return Out;
}

std::int32_t TTextFile::ReadInteger() {
  TState& S = *F;
  std::string_view Token;
  if (!S.NextToken(IntegerTokenMax, Token))
    return 0;
  std::int32_t Value = 0;
  const bool Ok = ParseInteger(Token, Value);
  S.SkipRestOfLine();
  if (!Ok)
    throw EInOutError(NotANumber, 0);
  return Value;
}

double TTextFile::ReadReal() {
  TState& S = *F;
  std::string_view Token;
  if (!S.NextToken(RealTokenMax, Token))
    return 0.0;
  double Value = 0;
  const TRealResult Result = ParseReal(Token, Value);
  S.SkipRestOfLine();
  if (Result == TRealResult::Invalid)
    throw EInOutError(NotANumber, 0);
  if (Result == TRealResult::Overflow)
    throw EMathError("浮動小数点数のオーバーフロー");
  return Value;
}

void TTextFile::SkipLine() { F->SkipRestOfLine(); }

bool TTextFile::AtEnd() {
  TState& S = *F;
  if (S.Pos == S.Len && !S.Refill())
    return true;
  return S.Buf[S.Pos] == EofMark;
}

std::uint64_t TTextFile::RemainingBytes() const {
  const std::uint64_t Done = F->BufOffset + F->Pos;
  const std::uint64_t Buffered = F->Len - F->Pos;
  // Files whose size is unknown (pipes, devices) report what is buffered.
  return F->Size > Done ? F->Size - Done : Buffered;
}

void TTextFile::Close() {
  if (!F)
    return;
  if (F->Fd >= 0)
    ::close(F->Fd);
  F->Fd = -1;
  F->SourceDone = true;
  F->Pos = F->Len = 0;
}
