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

namespace madorin {

namespace {

// An ostream's buffer on a file descriptor that keeps the errno of the first failed write.
class FdBuffer : public std::streambuf {
public:
  explicit FdBuffer(int fd) : m_fd(fd), m_buffer(new char[Size]) { setp(m_buffer.get(), m_buffer.get() + Size); }
  int error() const { return m_error; }

protected:
  int_type overflow(int_type c) override {
    if (!drain())
      return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }
  std::streamsize xsputn(const char* data, std::streamsize count) override {
    // Large blocks go straight to the file instead of through the buffer.
    if (count < static_cast<std::streamsize>(Size))
      return std::streambuf::xsputn(data, count);
    if (!drain() || !writeAll(data, static_cast<std::size_t>(count)))
      return 0;
    return count;
  }

private:
  static constexpr std::size_t Size = 1 << 16;

  bool drain() {
    const bool ok = writeAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(m_buffer.get(), m_buffer.get() + Size);
    return ok;
  }
  bool writeAll(const char* data, std::size_t count) {
    if (m_error != 0)
      return false;
    while (count > 0) {
      const ssize_t written = ::write(m_fd, data, count);
      if (written < 0) {
        if (errno == EINTR)
          continue;
        m_error = errno;
        return false;
      }
      data += written;
      count -= static_cast<std::size_t>(written);
    }
    return true;
  }

  int m_fd;
  std::unique_ptr<char[]> m_buffer;
  int m_error = 0;
};

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

[[noreturn]] void fail(const std::string& path, int error) {
  throw MadorinError(path + ": " + std::strerror(error));
}

// The temporary file: created, not yet renamed; removed unless Keep() was called.
class Temporary {
public:
  // Hidden and named apart from the target, so a long target name still leaves room.
  // Target is the file to replace, Path its name as given (for messages).
  Temporary(const std::string& target, const std::string& path)
      : m_name(folderOf(target) + ".madorin-dxf-XXXXXX") {
    m_fd = ::mkstemp(m_name.data());
    if (m_fd < 0)
      fail(path, errno);
  }
  ~Temporary() {
    if (m_fd >= 0)
      ::close(m_fd);
    if (!m_kept)
      ::unlink(m_name.c_str());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  int fd() const { return m_fd; }
  const std::string& name() const { return m_name; }
  int close() {
    const int result = ::close(m_fd);
    m_fd = -1;
    return result;
  }
  void keep() { m_kept = true; }

private:
  std::string m_name;
  int m_fd = -1;
  bool m_kept = false;
};

// A new file gets the mode any file written here would get; a replaced one keeps its own.
mode_t modeFor(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0)
    return info.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

} // namespace

void exportDxfFile(const Drawing& drawing, const std::string& path, DxfUnits units) {
  // Through a symbolic link the file it names is replaced, and the link stays.
  std::string target = path;
  std::error_code error;
  if (std::filesystem::is_symlink(path, error)) {
    const auto resolved = std::filesystem::weakly_canonical(path, error);
    if (!error)
      target = resolved.string();
  }
  struct stat info {};
  // A folder would fail only at the rename, after the whole file was written.
  if (::stat(target.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    fail(path, EISDIR);
  Temporary temporary(target, path);
  if (::fchmod(temporary.fd(), modeFor(target)) != 0)
    fail(path, errno);
  FdBuffer buffer(temporary.fd());
  std::ostream out(&buffer);
  try {
    writeDxf(out, drawing, units);
  } catch (const MadorinError&) {
    fail(path, buffer.error() != 0 ? buffer.error() : EIO);
  }
  if (buffer.error() != 0)
    fail(path, buffer.error());
  // On disk before it takes the target's name: a crash then leaves the old file or the new.
  if (::fdatasync(temporary.fd()) != 0)
    fail(path, errno);
  if (temporary.close() != 0)
    fail(path, errno);
  if (::rename(temporary.name().c_str(), target.c_str()) != 0)
    fail(path, errno);
  temporary.keep();
}

} // namespace madorin
