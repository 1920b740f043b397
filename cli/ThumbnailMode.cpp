// madorin --thumbnail IN OUT.png SIZE: the picture a file manager shows for a drawing.
// File managers run it on every file a user browses, downloads included, so it reads at most
// 64 MiB of a regular file, gives up after a few seconds or past a memory cap, starts no GUI
// application (no display, no dialog, no bus; an offscreen one only for text a user asks
// for), and touches nothing but OUT, and OUT only once the whole picture is made.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "BatchApplication.h"
#include "CommandLine.h"
#include "Drawing.h"
#include "Errors.h"
#include "BatchLoad.h"
#include "Modes.h"
#include "PlanExtent.h"
#include "PlanArrangement.h"
#include "PlanImage.h"
#include "ModeOptions.h"

namespace madorin {

using namespace madorin;

namespace {

constexpr off_t MaxFileBytes = off_t{64} << 20;
constexpr unsigned TimeLimitSeconds = 4;     // load and drawing together; exit comes before 5 s
constexpr rlim_t MemoryCap = rlim_t{1} << 30; // address space: Qt, the bytes and the drawing
constexpr int MaxSize = 1024;

const char* const ThumbnailUsage = "Usage: madorin --thumbnail IN OUT.png SIZE\n"
                                   "       SIZE is the longer side in pixels, 1 to 1024\n";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif
#else
constexpr bool UnderAddressSanitizer = false;
#endif

void giveUp(int) {
  static const char message[] = "madorin --thumbnail: time limit reached\n";
  [[maybe_unused]] const auto written = ::write(STDERR_FILENO, message, sizeof message - 1);
  ::_exit(1);
}

void lowerLimit(int resource, rlim_t value) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0)
    return;
  limit.rlim_cur = std::min(limit.rlim_cur, value);
  limit.rlim_max = std::min(limit.rlim_max, value);
  ::setrlimit(resource, &limit);
}

void limitResources() {
  // The clock starts first: whoever sees the handler in place knows the limit runs.
  ::alarm(TimeLimitSeconds);
  struct sigaction action {};
  action.sa_handler = giveUp;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGALRM, &action, nullptr);
  lowerLimit(RLIMIT_CORE, 0); // a crash leaves no core file beside the drawing
  // The sanitizers reserve terabytes of address space for their shadow memory.
  if (!UnderAddressSanitizer)
    lowerLimit(RLIMIT_AS, MemoryCap);
}

class Fd {
public:
  explicit Fd(int fd) : m_fd(fd) {}
  ~Fd() {
    if (m_fd >= 0)
      ::close(m_fd);
  }
  Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return m_fd; }
  // Closes now, to hear whether the last writes reached the file.
  bool close() {
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
  }

private:
  int m_fd;
};

// An open regular file of at most MaxFileBytes, or a closed one with the reason in Error.
Fd openSmallFile(const std::string& path, std::string& error) {
  // Non-blocking: a named pipe must not hold the open until a writer comes.
  Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat info {};
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0)
    error = std::strerror(errno);
  else if (!S_ISREG(info.st_mode))
    error = "not a regular file";
  else if (info.st_size > MaxFileBytes)
    error = "larger than 64 MiB";
  else
    return file;
  return Fd(-1);
}

// The same name, or two names of one file (a link): writing OUT would destroy IN.
bool sameFile(const std::string& in, const std::string& out) {
  if (in == out)
    return true;
  struct stat a {}, b {};
  return ::stat(in.c_str(), &a) == 0 && ::stat(out.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// In place, not through a temporary file and a rename: a thumbnail service hands us a file it
// created and keeps open, and reads what is written into that very file.
bool writeInPlace(const std::string& path, const QByteArray& bytes, std::string& error) {
  Fd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
  if (file.get() < 0) {
    error = std::strerror(errno);
    return false;
  }
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(file.get(), bytes.constData() + done,
                                static_cast<std::size_t>(bytes.size() - done));
    if (put < 0 && errno == EINTR)
      continue;
    if (put < 0) {
      error = std::strerror(errno);
      return false;
    }
    done += put;
  }
  if (!file.close()) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

// The whole start view at Size on its longer side, as a PNG (24-bit RGB).
QByteArray thumbnailPng(const Drawing& drawing, int size, const PlanStyle& style) {
  // Room for the half of a 2-pixel pen that lies outside the outermost lines.
  const int margin = std::min(2, size / 8);
  const PlanArrangement arrangement = arrangePlan(drawing, style);
  PictureSize picture;
  ViewState view;
  if (defaultPlacement(style)) {
    const PlanExtent extent = planExtent(drawing);
    picture = fitSize(extent, size, margin);
    view = fitView(extent, picture, margin, FloorShifts::startView());
  } else {
    // Floors laid out, or others shown: fitted as the window fits them.
    picture = arrangedFitSize(arrangement, size, margin);
    view = fitArrangedView(arrangement, view, picture.width, picture.height, FitMinZoom,
                           FitMaxZoom, margin)
               .value_or(view);
  }
  const QImage image = renderPlanImage(drawing, view, arrangement, picture.width, picture.height);
  QByteArray png;
  QBuffer output(&png);
  output.open(QIODevice::WriteOnly);
  if (image.isNull() || !image.convertToFormat(QImage::Format_RGB888).save(&output, "PNG"))
    throw MadorinError("the PNG image could not be made");
  return png;
}

} // namespace

int runThumbnail(const Args& allArgs) {
  // No options of its own but the style's: every other argument is IN, OUT or SIZE, whatever
  // it starts with, as a file manager passes them.
  ThumbnailSettings settings;
  const std::string usage = std::string(ThumbnailUsage) + StyleUsage;
  const CommandLine line{"--thumbnail", usage, thumbnailOptions(settings), Others::AreArguments};
  const auto read = line.readExactly(allArgs, 3, "IN, OUT and SIZE are needed");
  if (!read)
    return 2;
  const Args& args = *read;
  const std::string& in = args[0];
  const std::string& out = args[1];
  const auto size = readInteger(args[2], 1, MaxSize, PlusSign::Refused);
  const char* wrong = !size                        ? "SIZE takes a whole number from 1 to 1024"
                      : !hasExtension(out, ".png") ? "OUT must end in .png"
                      : sameFile(in, out)          ? "OUT must not be IN"
                                                   : nullptr;
  if (wrong)
    return line.usageError(wrong);

  limitResources();
  std::string error;
  try {
    const Fd file = openSmallFile(in, error);
    if (file.get() < 0) {
      // A file that cannot be opened, or a folder, is said as every mode says it; our own
      // limits in the same form.
      struct stat info {};
      if (::stat(in.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        Drawing unread;
        madorin::reportLoad(in, unread.load(in));
      } else {
        std::fprintf(stderr, "madorin: %s: %s\n", in.c_str(), error.c_str());
      }
      return 1;
    }
    // The loader reads the very file checked above, through its descriptor, whatever is
    // renamed or replaced meanwhile.
    Drawing drawing;
    const LoadResult load = drawing.load("/proc/self/fd/" + std::to_string(file.get()));
    // A part of a plan is better than none: a drawing that ends early still gets one.
    if (!madorin::reportLoad(in, load))
      return 1;
    // Text needs fonts, and fonts a GUI application: one on the offscreen platform, never a
    // display, and only when text is asked for (a file manager never asks).
    std::optional<BatchApplication> fonts;
    const PlanStyle& style = settings.style;
    if (style.labels || style.titles || style.legend) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      fonts.emplace();
    }
    const QByteArray png = thumbnailPng(drawing, static_cast<int>(*size), style);
    ::alarm(0); // from here on only OUT is written, and a half-written OUT helps nobody
    if (!writeInPlace(out, png, error)) {
      std::fprintf(stderr, "%s: %s\n", out.c_str(), error.c_str());
      return 1;
    }
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", in.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", in.c_str(), e.what());
    return 1;
  }
  return 0;
}

} // namespace madorin
