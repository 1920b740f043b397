// The DXF written to a file as a save should be: into a temporary file beside the target,
// then renamed over it, so a failure at any point leaves the target as it was.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <streambuf>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DxfExport.h"
#include "Errors.h"

namespace {

// An ostream's buffer on a file descriptor that keeps the errno of the first failed write.
class TFdBuffer : public std::streambuf {
public:
  explicit TFdBuffer(int Fd) : FFd(Fd), FBuffer(new char[Size]) { setp(FBuffer.get(), FBuffer.get() + Size); }
  int Error() const { return FError; }

protected:
  int_type overflow(int_type C) override {
    if (!Drain())
      return traits_type::eof();
    if (!traits_type::eq_int_type(C, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(C);
      pbump(1);
    }
    return traits_type::not_eof(C);
  }
  int sync() override { return Drain() ? 0 : -1; }
  std::streamsize xsputn(const char* Data, std::streamsize Count) override {
    // Large blocks go straight to the file instead of through the buffer.
    if (Count < static_cast<std::streamsize>(Size))
      return std::streambuf::xsputn(Data, Count);
    if (!Drain() || !WriteAll(Data, static_cast<std::size_t>(Count)))
      return 0;
    return Count;
  }

private:
  static constexpr std::size_t Size = 1 << 16;

  bool Drain() {
    const bool Ok = WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(FBuffer.get(), FBuffer.get() + Size);
    return Ok;
  }
  bool WriteAll(const char* Data, std::size_t Count) {
    if (FError != 0)
      return false;
    while (Count > 0) {
      const ssize_t Written = ::write(FFd, Data, Count);
      if (Written < 0) {
        if (errno == EINTR)
          continue;
        FError = errno;
        return false;
      }
      Data += Written;
      Count -= static_cast<std::size_t>(Written);
    }
    return true;
  }

  int FFd;
  std::unique_ptr<char[]> FBuffer;
  int FError = 0;
};

std::string FolderOf(const std::string& Path) {
  const auto Slash = Path.rfind('/');
  return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

[[noreturn]] void Fail(const std::string& Path, int Error) {
  throw EMadorinError(Path + ": " + std::strerror(Error));
}

// The temporary file: created, not yet renamed; removed unless Keep() was called.
class TTemporary {
public:
  // Hidden and named apart from the target, so a long target name still leaves room.
  // Target is the file to replace, Path its name as given (for messages).
  TTemporary(const std::string& Target, const std::string& Path)
      : FName(FolderOf(Target) + ".madorin-dxf-XXXXXX") {
    FFd = ::mkstemp(FName.data());
    if (FFd < 0)
      Fail(Path, errno);
  }
  ~TTemporary() {
    if (FFd >= 0)
      ::close(FFd);
    if (!FKept)
      ::unlink(FName.c_str());
  }
  TTemporary(const TTemporary&) = delete;
  TTemporary& operator=(const TTemporary&) = delete;
  int Fd() const { return FFd; }
  const std::string& Name() const { return FName; }
  int Close() {
    const int Result = ::close(FFd);
    FFd = -1;
    return Result;
  }
  void Keep() { FKept = true; }

private:
  std::string FName;
  int FFd = -1;
  bool FKept = false;
};

// A new file gets the mode any file written here would get; a replaced one keeps its own.
mode_t ModeFor(const std::string& Path) {
  struct stat Info {};
  if (::stat(Path.c_str(), &Info) == 0)
    return Info.st_mode & 07777;
  const mode_t Mask = ::umask(0);
  ::umask(Mask);
  return 0666 & ~Mask;
}

} // namespace

void ExportDxfFile(const TDrawing& Drawing, const std::string& Path, TDxfUnits Units) {
  // Through a symbolic link the file it names is replaced, and the link stays.
  std::string Target = Path;
  std::error_code Error;
  if (std::filesystem::is_symlink(Path, Error)) {
    const auto Resolved = std::filesystem::weakly_canonical(Path, Error);
    if (!Error)
      Target = Resolved.string();
  }
  struct stat Info {};
  // A folder would fail only at the rename, after the whole file was written.
  if (::stat(Target.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode))
    Fail(Path, EISDIR);
  TTemporary Temporary(Target, Path);
  if (::fchmod(Temporary.Fd(), ModeFor(Target)) != 0)
    Fail(Path, errno);
  TFdBuffer Buffer(Temporary.Fd());
  std::ostream Out(&Buffer);
  try {
    WriteDxf(Out, Drawing, Units);
  } catch (const EMadorinError&) {
    Fail(Path, Buffer.Error() != 0 ? Buffer.Error() : EIO);
  }
  if (Buffer.Error() != 0)
    Fail(Path, Buffer.Error());
  // On disk before it takes the target's name: a crash then leaves the old file or the new.
  if (::fdatasync(Temporary.Fd()) != 0)
    Fail(Path, errno);
  if (Temporary.Close() != 0)
    Fail(Path, errno);
  if (::rename(Temporary.Name().c_str(), Target.c_str()) != 0)
    Fail(Path, errno);
  Temporary.Keep();
}
