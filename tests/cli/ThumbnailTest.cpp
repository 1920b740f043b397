// madorin --thumbnail as a file manager runs it: the whole plan by the window's renderer at
// the fitted view, OUT written only on success, and the limits that make it safe to run on
// any file a user browses.
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "PlanDraw.h"
#include "PlanExtent.h"
#include "Render.h"
#include "TestDrawing.h"

namespace {

struct TRun {
  int Status = -1;
  std::string Err;
};

const QString Program = MADORIN_BINARY_DIR "/madorin";

TRun Finish(QProcess& P) {
  if (!P.waitForFinished(60000))
    return {};
  return {P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1,
          P.readAllStandardError().toStdString()};
}

TRun Thumbnail(const QStringList& Args) {
  QProcess P;
  P.start(Program, QStringList{"--thumbnail"} + Args);
  return Finish(P);
}

QByteArray Slurp(const QString& Path) {
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray("(missing)");
}

void Spit(const QString& Path, const QByteArray& Bytes) {
  QFile F(Path);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
  F.write(Bytes);
}

// A drawing of Count short floor-1 lines: big in memory and slow to load for its size.
void WriteManyLines(const std::string& Path, int Count) {
  std::vector<TLine> Lines(static_cast<std::size_t>(Count), Seg(0, 0, 9100, 4550));
  WriteDrawing(Path, Lines, {}, {}, {});
}

struct TThumbnailFixture : testing::Test {
  QTemporaryDir Dir;
  QString Wide, Tall, Refused, Failing;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Wide = Dir.filePath("wide.mzd");
    WriteDrawing(Wide.toStdString(), {Seg(100, 100, 9100, 100), Seg(100, 100, 100, 2000)},
                 {Seg(0, 0, 9000, 2100)}, {Box(500, 500, 1500, 1500, 0x0000FF)},
                 {Box(8000, 0, 9000, 1000, 0x00FF00)});
    Tall = Dir.filePath("tall.mzd");
    WriteDrawing(Tall.toStdString(), {Seg(-300, -50, -300, 4000)}, {Seg(-300, 0, 700, 3000)},
                 {}, {});
    Refused = Dir.filePath("refused.mzd");
    std::ofstream(Refused.toStdString()) << "hello\n";
    Failing = QString(MADORIN_TEST_DATA) + "/golden/failing-value-in-floor-2/fail.mzd";
  }
  QString Out(const char* Name) const { return Dir.filePath(Name); }
};

TEST_F(TThumbnailFixture, ExitStatusesAndOutLeftAloneOnFailure) {
  const QString Keep = Out("keep.png");
  const QString Link = Out("link.png");
  ASSERT_EQ(::link(Wide.toLocal8Bit().constData(), Link.toLocal8Bit().constData()), 0);
  const QString Fifo = Out("fifo.mzd");
  ASSERT_EQ(::mkfifo(Fifo.toLocal8Bit().constData(), 0600), 0);
  const struct {
    QStringList Args;
    int Status;
  } Cases[] = {
      //  arguments                                        status
      {{Wide, Keep, "128"},                                0},
      {{Wide, Out("K.PNG"), "1"},                          0},
      {{Wide, Keep, "1024"},                               0},
      {{Wide, Keep},                                       2},
      {{Wide, Keep, "128", "x"},                           2},
      {{Wide, Keep, "0"},                                  2},
      {{Wide, Keep, "1025"},                               2},
      {{Wide, Keep, "+12"},                                2},
      {{Wide, Keep, "12px"},                               2},
      {{Wide, Out("keep.jpg"), "128"},                     2},
      {{Wide, Wide, "128"},                                2},
      {{Link, Link, "128"},                                2},
      {{Wide, Link, "128"},                                2}, // one file under two names
      {{Refused, Keep, "128"},                             1},
      {{Failing, Keep, "128"},                             1},
      {{Out("missing.mzd"), Keep, "128"},                  1},
      {{Dir.path(), Keep, "128"},                          1},
      {{Fifo, Keep, "128"},                                1}, // no writer: must not wait
      {{"/dev/zero", Keep, "128"},                         1},
      {{Wide, Out("no/such/dir/x.png"), "128"},            1},
  };
  const QByteArray Before = "not a thumbnail";
  for (const auto& C : Cases) {
    const QString Target = C.Args.size() > 1 ? C.Args[1] : Keep;
    const bool Ours = Target != Wide && Target != Link && !Target.contains("no/such");
    if (Ours)
      Spit(Target, Before);
    const TRun Run = Thumbnail(C.Args);
    const std::string Shown = C.Args.join(' ').toStdString();
    EXPECT_EQ(Run.Status, C.Status) << Shown << "\n" << Run.Err;
    if (C.Status == 0) {
      EXPECT_TRUE(Slurp(Target).startsWith("\x89PNG\r\n\x1a\n")) << Shown;
    } else if (Ours) {
      EXPECT_EQ(Slurp(Target), Before) << Shown;
    }
  }
  EXPECT_EQ(Slurp(Link), Slurp(Wide)); // the drawing under its second name is untouched
  EXPECT_NE(Thumbnail({Refused, Keep, "9"}).Err.find("家屋図面(木造)ではありません!"),
            std::string::npos);
}

// The picture is the renderer's own at the fitted view: longer side SIZE, items teal or in
// their colours, white around them, no smoothing.
TEST_F(TThumbnailFixture, IsTheRenderersPictureOfTheWholePlan) {
  const struct {
    QString File;
    int Size;
    QSize Expected;
  } Cases[] = {
      // The start view of wide.mzd spans 9100 x 2500 units (floor 2 lies 500 lower), tall.mzd
      // 1000 x 4050; 2 margin pixels on every side from SIZE 16 on.
      {Wide, 128, {128, 38}}, {Wide, 17, {17, 8}}, {Wide, 1024, {1024, 284}},
      {Tall, 100, {28, 100}}, {Tall, 1, {1, 1}},
  };
  for (const auto& C : Cases) {
    const QString Png = Out("t.png");
    ASSERT_EQ(Thumbnail({C.File, Png, QString::number(C.Size)}).Status, 0);
    const QImage Written = QImage(Png).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Written.size(), C.Expected) << C.File.toStdString() << " " << C.Size;

    TDrawing Drawing;
    ASSERT_TRUE(Drawing.Load(C.File.toStdString()).Ok());
    const TPlanExtent Extent = PlanExtent(Drawing);
    const int Margin = std::min(2, C.Size / 8);
    const TPictureSize Size = FitSize(Extent, C.Size, Margin);
    const TViewState View = FitView(Extent, Size.Width, Size.Height, Margin);
    EXPECT_EQ(Written, RenderPlanImage(Drawing, View, Size.Width, Size.Height))
        << C.File.toStdString() << " " << C.Size;
    if (C.Size < 16)
      continue;
    int Teal = 0, Other = 0;
    for (int Y = 0; Y < Written.height(); ++Y)
      for (int X = 0; X < Written.width(); ++X) {
        const QRgb P = Written.pixel(X, Y);
        Teal += P == qRgb(0, 128, 128);
        Other += P != qRgb(0, 128, 128) && P != qRgb(255, 255, 255) &&
                 P != qRgb(255, 0, 0) && P != qRgb(0, 255, 0);
      }
    EXPECT_GT(Teal, C.Size) << "the walls are drawn";
    EXPECT_EQ(Other, 0) << "no smoothed pixels";
  }
}

TEST_F(TThumbnailFixture, RefusesAFileOver64MiBAtOnce) {
  const QString Big = Out("big.mzd");
  WriteDrawing(Big.toStdString(), {Seg(0, 0, 100, 100)}, {}, {}, {});
  // A valid drawing with its padding past the end: only the size refuses it.
  ASSERT_EQ(::truncate(Big.toLocal8Bit().constData(), (off_t{64} << 20) + 1), 0);
  Spit(Out("big.png"), "old");
  const TRun Run = Thumbnail({Big, Out("big.png"), "64"});
  EXPECT_EQ(Run.Status, 1);
  EXPECT_NE(Run.Err.find("64 MiB"), std::string::npos) << Run.Err;
  EXPECT_EQ(Slurp(Out("big.png")), "old");
}

// A load that cannot finish in time (here: the process is held stopped past the limit, as
// on a machine too busy to run it) ends with status 1 and OUT as it was.
TEST_F(TThumbnailFixture, GivesUpAtTheTimeLimit) {
  const QString Slow = Out("slow.mzd");
  WriteManyLines(Slow.toStdString(), 1000000);
  Spit(Out("slow.png"), "old");
  QProcess P;
  P.start(Program, {"--thumbnail", Slow, Out("slow.png"), "128"});
  ASSERT_TRUE(P.waitForStarted());
  const pid_t Pid = static_cast<pid_t>(P.processId());
  // Wait until the time limit is armed (its handler shows in the status), then hold.
  const auto Armed = [&] {
    std::ifstream Status("/proc/" + std::to_string(Pid) + "/status");
    for (std::string Line; std::getline(Status, Line);)
      if (Line.rfind("SigCgt:", 0) == 0)
        return (std::stoull(Line.substr(7), nullptr, 16) >> (SIGALRM - 1)) & 1;
    return 0ULL;
  };
  for (int I = 0; I < 20000 && !Armed(); ++I)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  ASSERT_TRUE(Armed());
  ::kill(Pid, SIGSTOP);
  std::this_thread::sleep_for(std::chrono::milliseconds(4500));
  ::kill(Pid, SIGCONT);
  const TRun Run = Finish(P);
  EXPECT_EQ(Run.Status, 1);
  EXPECT_NE(Run.Err.find("time limit"), std::string::npos) << Run.Err;
  EXPECT_EQ(Slurp(Out("slow.png")), "old");
}

TEST_F(TThumbnailFixture, GivesUpPastTheMemoryCap) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
#endif
  // A lower limit from outside stays lower: the drawing needs more than this.
  const QString Heavy = Out("heavy.mzd");
  WriteManyLines(Heavy.toStdString(), 1500000);
  Spit(Out("heavy.png"), "old");
  QProcess P;
  P.setChildProcessModifier([] {
    const rlimit Limit{rlim_t{120} << 20, rlim_t{120} << 20};
    ::setrlimit(RLIMIT_AS, &Limit);
  });
  P.start(Program, {"--thumbnail", Heavy, Out("heavy.png"), "128"});
  const TRun Run = Finish(P);
  EXPECT_EQ(Run.Status, 1) << Run.Err;
  EXPECT_NE(Run.Err.find("out of memory"), std::string::npos) << Run.Err;
  EXPECT_EQ(Slurp(Out("heavy.png")), "old");
}

} // namespace
