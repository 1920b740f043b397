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
#include "FindByte.h"
#include "StdCompat.h"

namespace {

constexpr std::size_t BlockSize = std::size_t{1} << 20;
constexpr std::size_t IntegerTokenMax = 32;
constexpr std::size_t RealTokenMax = 64;

using madorin::ErrorCode;

// Eight bytes at a time: lines are short, and a library search per line costs more.
std::uint64_t countLineEnds(const char* p, std::size_t n) {
  std::uint64_t ends = 0;
  std::size_t i = 0;
  if constexpr (WordSearch) {
    for (; n - i >= 8; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      ends += static_cast<std::uint64_t>(std::popcount(ExactMatchingBytes(word, '\n')));
    }
  }
  for (; i < n; ++i)
    ends += p[i] == '\n' ? 1 : 0;
  return ends;
}

[[noreturn]] void ThrowIoError(int Code) {
  throw EInOutError(ErrorCode::IoError, Code, std::to_string(Code));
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
        throw EInOutError(ErrorCode::PathNotFound, Code);
    }
    throw EInOutError(ErrorCode::FileNotFound, Code);
  }
  case ENOTDIR:
    throw EInOutError(ErrorCode::PathNotFound, Code);
  case EMFILE:
  case ENFILE:
    throw EInOutError(ErrorCode::TooManyOpenFiles, Code);
  case EACCES:
  case EPERM:
    throw EInOutError(ErrorCode::AccessDenied, Code);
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
  std::size_t BlockCap = BlockSize;
  bool SourceDone = true;        // nothing more to read into the block
  bool KnownSize = false;        // a regular file: read up to Size, no further
  bool IsPipe = false;           // a pipe or named pipe, read without blocking
  std::uint64_t BufOffset = 0;   // file offset of the first byte at hand
  std::uint64_t Size = 0;        // file size at open (regular files), or buffer size
  std::string_view Pieces;       // a caller's buffer handed over Piece bytes at a time
  std::size_t Piece = 0;
  std::string Line;              // a text that is not read as a view of the bytes at hand
  // Where the file ends early, its line is counted from the start: a regular file is read
  // again up to there, a caller's buffer is still whole. Only a pipe or a device, which cannot
  // be read again, has its line ends counted as its blocks go by.
  std::string_view Whole;        // a caller's buffer handed over in pieces
  bool CountAsRead = false;
  std::uint64_t LinesBefore = 0; // line ends in the bytes no longer at hand (CountAsRead)
  char ByteBefore = '\n';        // the last byte no longer at hand
  int Part = 0;
  TTextFile::EndMet End;

  ~TState() {
    if (Fd >= 0)
      ::close(Fd);
  }
};

// Keeps the unread bytes and reads more behind them. False when nothing more came.
bool TTextFile::Refill() {
  TState& S = *F;
  if (S.SourceDone)
    return false;
  char* B = S.Block.get();
  const std::size_t Keep = FLen - FPos;
  if (S.CountAsRead && FPos > 0) {
    S.LinesBefore += countLineEnds(B, FPos);
    S.ByteBefore = B[FPos - 1];
  }
  if (Keep > 0 && FPos > 0)
    std::memmove(B, B + FPos, Keep);
  S.BufOffset += FPos;
  FPos = 0;
  FLen = Keep;
  std::size_t Want = S.BlockCap - FLen;
  if (S.KnownSize) {
    // Bytes appended after the open are not read: the load sees the file as it was opened.
    const std::uint64_t Left = S.Size - (S.BufOffset + FLen);
    if (Left == 0) {
      S.SourceDone = true;
      return false;
    }
    Want = static_cast<std::size_t>(std::min<std::uint64_t>(Want, Left));
  }
  if (S.Fd < 0) {
    // A caller's buffer in pieces: the next piece, as a read of a small block would give it.
    const std::size_t Got = std::min({Want, S.Piece, S.Pieces.size()});
    std::memcpy(B + FLen, S.Pieces.data(), Got);
    S.Pieces.remove_prefix(Got);
    FLen += Got;
    return Got > 0;
  }
  for (;;) {
    const ssize_t Got = ::read(S.Fd, B + FLen, Want);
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
      if (S.KnownSize)
        throw EInOutError(ErrorCode::FileShrank, 0);
      // A named pipe reads as ended until its writer comes: wait for one, unless bytes came
      // already or a writer has come and gone.
      if (S.IsPipe && S.BufOffset + FLen == 0 && !HungUp()) {
        WaitForData();
        continue;
      }
      S.SourceDone = true;
      return false;
    }
    FLen += static_cast<std::size_t>(Got);
    // A pipe or a device may never end; no drawing comes near this size.
    if (!S.KnownSize && S.BufOffset + FLen > TTextFile::UnknownSizeMax)
      throw EInOutError(ErrorCode::SourceTooLarge, 0);
    return true;
  }
}

// Pipes and devices are opened without blocking and waited on here, so that neither a named
// pipe nobody writes to nor a writer that stops sending can hold the window for ever.
void TTextFile::WaitForData() {
  pollfd Poll{F->Fd, POLLIN, 0};
  for (;;) {
    const int Ready = ::poll(&Poll, 1, TTextFile::StallSeconds * 1000);
    if (Ready > 0)
      return;
    if (Ready == 0)
      throw EInOutError(ErrorCode::SourceStalled, 0);
    if (errno != EINTR)
      ThrowIoError(errno);
  }
}

// A writer has come to the pipe since we opened it, and has left.
bool TTextFile::HungUp() const {
  pollfd Poll{F->Fd, POLLIN, 0};
  return ::poll(&Poll, 1, 0) > 0 && (Poll.revents & POLLHUP);
}

// Appends the line at FPos to Out without its CRs, until the line ends (its line end is then
// consumed; an end-of-file mark is not) or Out holds more than MaxLen bytes (the rest of the
// line then stays unread). False in the second case.
bool TTextFile::ReadLine(std::string& Out, std::size_t MaxLen) {
  for (;;) {
    if (FPos == FLen && !Refill())
      return true;
    const char* B = FBuf + FPos;
    const std::size_t Avail = FLen - FPos;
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
    FPos += Taken;
    if (Out.size() > MaxLen)
      return false;
    if (Mark)
      return true;
    if (Lf) {
      ++FPos;
      return true;
    }
  }
}

// Makes at least Count bytes contiguous at FPos unless the source ends first.
void TTextFile::EnsureAvailable(std::size_t Count) {
  while (FLen - FPos < Count && Refill()) {
  }
}

// Skips to the start of the next line; stops at an end-of-file mark as at the end.
void TTextFile::SkipRestOfLine() {
  if (FPos < FLen && FBuf[FPos] == '\n') {
    ++FPos;
    return;
  }
  if (FPos + 1 < FLen && FBuf[FPos] == '\r' && FBuf[FPos + 1] == '\n') {
    FPos += 2;
    return;
  }
  for (;;) {
    if (FPos == FLen && !Refill())
      return;
    const char* B = FBuf + FPos;
    const std::size_t Avail = FLen - FPos;
    const auto* Lf = static_cast<const char*>(std::memchr(B, '\n', Avail));
    const std::size_t Seg = Lf ? static_cast<std::size_t>(Lf - B) : Avail;
    if (const auto* Mark = static_cast<const char*>(std::memchr(B, EofMark, Seg))) {
      FPos += static_cast<std::size_t>(Mark - B);
      return;
    }
    FPos += Seg;
    if (Lf) {
      ++FPos;
      return;
    }
  }
}

// Skips blanks and blank lines, then takes the token of bytes above 0x20, at most MaxLen
// of them. False at the end of the file. Token points into the bytes at hand until the next
// refill.
bool TTextFile::NextToken(std::size_t MaxLen, std::string_view& Token) {
  for (;;) {
    if (FPos == FLen && !Refill())
      return false;
    const auto C = static_cast<unsigned char>(FBuf[FPos]);
    if (C > 0x20)
      break;
    if (C == static_cast<unsigned char>(EofMark))
      return false;
    ++FPos;
  }
  if (FLen - FPos <= MaxLen)
    EnsureAvailable(MaxLen + 1);
  const std::size_t Limit = std::min(MaxLen, FLen - FPos);
  std::size_t N = 0;
  while (N < Limit && static_cast<unsigned char>(FBuf[FPos + N]) > 0x20)
    ++N;
  Token = std::string_view(FBuf + FPos, N);
  FPos += N;
  return true;
}

TTextFile::TTextFile(std::unique_ptr<TState> State) : F(std::move(State)) {}

TTextFile::TTextFile(TTextFile&& Other) noexcept
    : FBuf(std::exchange(Other.FBuf, nullptr)), FPos(std::exchange(Other.FPos, 0)),
      FLen(std::exchange(Other.FLen, 0)), F(std::move(Other.F)) {}

TTextFile& TTextFile::operator=(TTextFile&& Other) noexcept {
  FBuf = std::exchange(Other.FBuf, nullptr);
  FPos = std::exchange(Other.FPos, 0);
  FLen = std::exchange(Other.FLen, 0);
  F = std::move(Other.F);
  return *this;
}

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
    State->CountAsRead = true;
  }
  State->Block = MakeByteBuffer(BlockSize);
  State->SourceDone = false;
  TTextFile File(std::move(State));
  File.FBuf = File.F->Block.get();
  return File;
}

TTextFile TTextFile::FromBuffer(std::string_view Bytes) { return FromBuffer(Bytes, 0); }

TTextFile TTextFile::FromBuffer(std::string_view Bytes, std::size_t Piece) {
  auto State = std::make_unique<TState>();
  State->Size = Bytes.size();
  if (Piece == 0) {
    TTextFile File(std::move(State));
    File.FBuf = Bytes.data();
    File.FLen = Bytes.size();
    return File;
  }
  State->Pieces = Bytes;
  State->Whole = Bytes;
  State->Piece = Piece;
  State->KnownSize = true;
  // A small buffer needs a small block; it still holds the longest token (RealTokenMax + 1),
  // which is all the reading rules need held at once.
  State->BlockCap = std::clamp<std::size_t>(Bytes.size(), 256, BlockSize);
  State->Block = MakeByteBuffer(State->BlockCap);
  State->SourceDone = false;
  TTextFile File(std::move(State));
  File.FBuf = File.F->Block.get();
  return File;
}

// The line at hand when it ends in LF or CR LF before the bytes at hand do and holds no other
// CR and no end-of-file mark: a view of it. Every other line is gathered in the state's buffer.
std::string_view TTextFile::ReadTextLine() {
  const char* const Begin = FBuf + FPos;
  const char* const End = FBuf + FLen;
  // Short lines eight bytes at a time; a longer one by library searches, which run faster
  // per byte once they are under way.
  const char* P = Begin;
  const char* const Short = End - Begin > 64 ? Begin + 64 : End;
  if constexpr (WordSearch) {
    while (Short - P >= 8) {
      std::uint64_t Word;
      std::memcpy(&Word, P, 8);
      if (const std::uint64_t Match =
              MatchingBytes(Word, '\n') | MatchingBytes(Word, '\r') | MatchingBytes(Word, EofMark)) {
        P += std::countr_zero(Match) / 8;
        break;
      }
      P += 8;
    }
  }
  while (P != Short && *P != '\n' && *P != '\r' && *P != EofMark)
    ++P;
  if (P == Short && P != End) {
    const std::size_t Avail = std::min<std::size_t>(End - P, TextLineMax + 1);
    const auto* Lf = static_cast<const char*>(std::memchr(P, '\n', Avail));
    const std::size_t Seg = Lf ? static_cast<std::size_t>(Lf - P) : Avail;
    const auto* Cr = static_cast<const char*>(std::memchr(P, '\r', Seg));
    const auto* Mark = static_cast<const char*>(std::memchr(P, EofMark, Seg));
    P = Mark ? Mark : Cr ? Cr : P + Seg;
  }
  if (P != End && static_cast<std::size_t>(P - Begin) <= TextLineMax) {
    if (*P == '\n') {
      FPos = static_cast<std::size_t>(P - FBuf) + 1;
      return {Begin, static_cast<std::size_t>(P - Begin)};
    }
    if (*P == '\r' && P + 1 != End && P[1] == '\n') {
      FPos = static_cast<std::size_t>(P - FBuf) + 2;
      return {Begin, static_cast<std::size_t>(P - Begin)};
    }
  }
  if (AtEnd())
    notePastEnd();
  std::string& Out = F->Line;
  Out.clear();
  if (!ReadLine(Out, TextLineMax))
    throw EInOutError(ErrorCode::LineTooLong, 0);
  return Out;
}

std::string TTextFile::ReadTextPrefix(std::size_t MaxLen) {
  std::string Out;
  ReadLine(Out, MaxLen);
  return Out;
}

std::int32_t TTextFile::ReadIntegerToken() {
  std::string_view Token;
  if (!NextToken(IntegerTokenMax, Token)) {
    notePastEnd();
    return 0;
  }
  std::int32_t Value = 0;
  const bool Ok = ParseInteger(Token, Value);
  SkipRestOfLine();
  if (!Ok)
    throw EInOutError(ErrorCode::NotANumber, 0);
  return Value;
}

double TTextFile::ReadReal() {
  std::string_view Token;
  if (!NextToken(RealTokenMax, Token)) {
    notePastEnd();
    return 0.0;
  }
  double Value = 0;
  const TRealResult Result = ParseReal(Token, Value);
  SkipRestOfLine();
  if (Result == TRealResult::Invalid)
    throw EInOutError(ErrorCode::NotANumber, 0);
  if (Result == TRealResult::Overflow)
    throw EMathError(ErrorCode::Overflow);
  return Value;
}

void TTextFile::SkipLine() { SkipRestOfLine(); }

bool TTextFile::AtEndRefill() {
  if (FPos == FLen && !Refill())
    return true;
  return FBuf[FPos] == EofMark;
}

std::uint64_t TTextFile::RemainingBytes() const {
  const std::uint64_t Done = F->BufOffset + FPos;
  const std::uint64_t Buffered = FLen - FPos;
  // Files whose size is unknown (pipes, devices) report what is buffered.
  return F->Size > Done ? F->Size - Done : Buffered;
}

void TTextFile::setPart(int part) { F->Part = part; }


// The line is counted only now, from the bytes still at hand and the line ends of those that
// are not: reading stays as fast as before for the files that do not end early.
void TTextFile::notePastEnd() {
  TState& S = *F;
  if (S.End.met)
    return;
  S.End.met = true;
  S.End.part = S.Part;
  std::uint64_t Ends = countLineEnds(FBuf, FPos);
  char Last = FPos > 0 ? FBuf[FPos - 1] : '\n';
  if (S.CountAsRead) {
    Ends += S.LinesBefore;
    Last = FPos > 0 ? Last : S.ByteBefore;
  } else if (S.BufOffset > 0 && !S.Whole.empty()) {
    const std::string_view Gone = S.Whole.substr(0, static_cast<std::size_t>(S.BufOffset));
    Ends += countLineEnds(Gone.data(), Gone.size());
    Last = FPos > 0 ? Last : Gone.back();
  } else if (S.BufOffset > 0 && S.Fd >= 0) {
    char Block[1 << 16];
    for (std::uint64_t At = 0; At < S.BufOffset;) {
      const auto Want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof Block, S.BufOffset - At));
      const ssize_t Got = ::pread(S.Fd, Block, Want, static_cast<off_t>(At));
      if (Got <= 0)
        break; // the line stays a count of what could be read again
      Ends += countLineEnds(Block, static_cast<std::size_t>(Got));
      if (FPos == 0 && At + static_cast<std::uint64_t>(Got) == S.BufOffset)
        Last = Block[Got - 1];
      At += static_cast<std::uint64_t>(Got);
    }
  }
  S.End.line = Ends + (Last == '\n' ? 0 : 1);
}

const TTextFile::EndMet& TTextFile::endMet() const { return F->End; }

void TTextFile::Close() {
  if (!F)
    return;
  if (F->Fd >= 0)
    ::close(F->Fd);
  F->Fd = -1;
  F->SourceDone = true;
  F->Line = std::string();
  FPos = FLen = 0;
}
