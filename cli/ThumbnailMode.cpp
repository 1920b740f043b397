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

void GiveUp(int) {
  static const char Message[] = "madorin --thumbnail: time limit reached\n";
  [[maybe_unused]] const auto Written = ::write(STDERR_FILENO, Message, sizeof Message - 1);
  ::_exit(1);
}

void LowerLimit(int Resource, rlim_t Value) {
  rlimit Limit{};
  if (::getrlimit(Resource, &Limit) != 0)
    return;
  Limit.rlim_cur = std::min(Limit.rlim_cur, Value);
  Limit.rlim_max = std::min(Limit.rlim_max, Value);
  ::setrlimit(Resource, &Limit);
}

void LimitResources() {
  // The clock starts first: whoever sees the handler in place knows the limit runs.
  ::alarm(TimeLimitSeconds);
  struct sigaction Action {};
  Action.sa_handler = GiveUp;
  sigemptyset(&Action.sa_mask);
  ::sigaction(SIGALRM, &Action, nullptr);
  LowerLimit(RLIMIT_CORE, 0); // a crash leaves no core file beside the drawing
  // The sanitizers reserve terabytes of address space for their shadow memory.
  if (!UnderAddressSanitizer)
    LowerLimit(RLIMIT_AS, MemoryCap);
}

class TFd {
public:
  explicit TFd(int Fd) : FFd(Fd) {}
  ~TFd() {
    if (FFd >= 0)
      ::close(FFd);
  }
  TFd(TFd&& Other) noexcept : FFd(std::exchange(Other.FFd, -1)) {}
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }
  // Closes now, to hear whether the last writes reached the file.
  bool Close() {
    const int Fd = FFd;
    FFd = -1;
    return ::close(Fd) == 0;
  }

private:
  int FFd;
};

// An open regular file of at most MaxFileBytes, or a closed one with the reason in Error.
TFd OpenSmallFile(const std::string& Path, std::string& Error) {
  // Non-blocking: a named pipe must not hold the open until a writer comes.
  TFd File(::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat Info {};
  if (File.Get() < 0 || ::fstat(File.Get(), &Info) != 0)
    Error = std::strerror(errno);
  else if (!S_ISREG(Info.st_mode))
    Error = "not a regular file";
  else if (Info.st_size > MaxFileBytes)
    Error = "larger than 64 MiB";
  else
    return File;
  return TFd(-1);
}

// The same name, or two names of one file (a link): writing OUT would destroy IN.
bool SameFile(const std::string& In, const std::string& Out) {
  if (In == Out)
    return true;
  struct stat A {}, B {};
  return ::stat(In.c_str(), &A) == 0 && ::stat(Out.c_str(), &B) == 0 && A.st_dev == B.st_dev &&
         A.st_ino == B.st_ino;
}

// In place, not through a temporary file and a rename: a thumbnail service hands us a file it
// created and keeps open, and reads what is written into that very file.
bool WriteInPlace(const std::string& Path, const QByteArray& Bytes, std::string& Error) {
  TFd File(::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
  if (File.Get() < 0) {
    Error = std::strerror(errno);
    return false;
  }
  qsizetype Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t Put = ::write(File.Get(), Bytes.constData() + Done,
                                static_cast<std::size_t>(Bytes.size() - Done));
    if (Put < 0 && errno == EINTR)
      continue;
    if (Put < 0) {
      Error = std::strerror(errno);
      return false;
    }
    Done += Put;
  }
  if (!File.Close()) {
    Error = std::strerror(errno);
    return false;
  }
  return true;
}

// The whole start view at Size on its longer side, as a PNG (24-bit RGB).
QByteArray ThumbnailPng(const TDrawing& Drawing, int Size, const PlanStyle& Style) {
  // Room for the half of a 2-pixel pen that lies outside the outermost lines.
  const int Margin = std::min(2, Size / 8);
  const PlanArrangement Arrangement = ArrangePlan(Drawing, Style);
  TPictureSize Picture;
  TViewState View;
  if (DefaultPlacement(Style)) {
    const TPlanExtent Extent = PlanExtent(Drawing);
    Picture = FitSize(Extent, Size, Margin);
    View = FitView(Extent, Picture, Margin, FloorShifts::startView());
  } else {
    // Floors laid out, or others shown: fitted as the window fits them.
    Picture = ArrangedFitSize(Arrangement, Size, Margin);
    View = FitArrangedView(Arrangement, View, Picture.Width, Picture.Height, FitMinZoom,
                           FitMaxZoom, Margin)
               .value_or(View);
  }
  const QImage Image = RenderPlanImage(Drawing, View, Arrangement, Picture.Width, Picture.Height);
  QByteArray Png;
  QBuffer Output(&Png);
  Output.open(QIODevice::WriteOnly);
  if (Image.isNull() || !Image.convertToFormat(QImage::Format_RGB888).save(&Output, "PNG"))
    throw EMadorinError("the PNG image could not be made");
  return Png;
}

} // namespace

int RunThumbnail(const TArgs& AllArgs) {
  // No options of its own but the style's: every other argument is IN, OUT or SIZE, whatever
  // it starts with, as a file manager passes them.
  ThumbnailSettings Settings;
  const std::string Usage = std::string(ThumbnailUsage) + StyleUsage;
  const CommandLine Line{"--thumbnail", Usage, thumbnailOptions(Settings), Others::AreArguments};
  const auto Read = Line.readExactly(AllArgs, 3, "IN, OUT and SIZE are needed");
  if (!Read)
    return 2;
  const TArgs& Args = *Read;
  const std::string& In = Args[0];
  const std::string& Out = Args[1];
  const auto Size = readInteger(Args[2], 1, MaxSize, PlusSign::Refused);
  const char* Wrong = !Size                        ? "SIZE takes a whole number from 1 to 1024"
                      : !hasExtension(Out, ".png") ? "OUT must end in .png"
                      : SameFile(In, Out)          ? "OUT must not be IN"
                                                   : nullptr;
  if (Wrong)
    return Line.usageError(Wrong);

  LimitResources();
  std::string Error;
  try {
    const TFd File = OpenSmallFile(In, Error);
    if (File.Get() < 0) {
      // A file that cannot be opened, or a folder, is said as every mode says it; our own
      // limits in the same form.
      struct stat Info {};
      if (::stat(In.c_str(), &Info) != 0 || S_ISDIR(Info.st_mode)) {
        TDrawing Unread;
        madorin::reportLoad(In, Unread.Load(In));
      } else {
        std::fprintf(stderr, "madorin: %s: %s\n", In.c_str(), Error.c_str());
      }
      return 1;
    }
    // The loader reads the very file checked above, through its descriptor, whatever is
    // renamed or replaced meanwhile.
    TDrawing Drawing;
    const TLoadResult Load = Drawing.Load("/proc/self/fd/" + std::to_string(File.Get()));
    // A part of a plan is better than none: a drawing that ends early still gets one.
    if (!madorin::reportLoad(In, Load))
      return 1;
    // Text needs fonts, and fonts a GUI application: one on the offscreen platform, never a
    // display, and only when text is asked for (a file manager never asks).
    std::optional<BatchApplication> Fonts;
    const PlanStyle& Style = Settings.style;
    if (Style.labels || Style.titles || Style.legend) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      Fonts.emplace();
    }
    const QByteArray Png = ThumbnailPng(Drawing, static_cast<int>(*Size), Style);
    ::alarm(0); // from here on only OUT is written, and a half-written OUT helps nobody
    if (!WriteInPlace(Out, Png, Error)) {
      std::fprintf(stderr, "%s: %s\n", Out.c_str(), Error.c_str());
      return 1;
    }
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", In.c_str());
    return 1;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s: %s\n", In.c_str(), E.what());
    return 1;
  }
  return 0;
}
