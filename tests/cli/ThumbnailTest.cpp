// madorin --thumbnail as a file manager runs it: the whole plan by the window's renderer at
// the fitted view, OUT left as it was on failure, and the limits that make it safe to run on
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
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "PlanDraw.h"
#include "PlanExtent.h"
#include "RunProgram.h"
#include "PlanImage.h"
#include "TestDrawing.h"

namespace {

using namespace madorin::test;

ProgramRun Thumbnail(const QStringList& Args) {
  std::vector<std::string> All{"--thumbnail"};
  for (const QString& A : Args)
    All.push_back(A.toStdString());
  return runMadorin(All);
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
  QString Wide, Tall;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Wide = Dir.filePath("wide.mzd");
    WriteDrawing(Wide.toStdString(), {Seg(100, 100, 9100, 100), Seg(100, 100, 100, 2000)},
                 {Seg(0, 0, 9000, 2100)}, {Box(500, 500, 1500, 1500, 0x0000FF)},
                 {Box(8000, 0, 9000, 1000, 0x00FF00)});
    Tall = Dir.filePath("tall.mzd");
    WriteDrawing(Tall.toStdString(), {Seg(-300, -50, -300, 4000)}, {Seg(-300, 0, 700, 3000)},
                 {}, {});
  }
  QString Out(const char* Name) const { return Dir.filePath(Name); }
};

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
    ASSERT_EQ(Thumbnail({C.File, Png, QString::number(C.Size)}).status, 0);
    const QImage Written = QImage(Png).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Written.size(), C.Expected) << C.File.toStdString() << " " << C.Size;

    TDrawing Drawing;
    ASSERT_TRUE(Drawing.Load(C.File.toStdString()).Ok());
    const madorin::TPlanExtent Extent = madorin::PlanExtent(Drawing);
    const int Margin = std::min(2, C.Size / 8);
    const madorin::TPictureSize Size = madorin::FitSize(Extent, C.Size, Margin);
    const TViewState View = madorin::FitView(Extent, Size, Margin, madorin::FloorShifts::startView());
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
  const ProgramRun Run = Thumbnail({Big, Out("big.png"), "64"});
  EXPECT_EQ(Run.status, 1);
  EXPECT_NE(Run.err.find("64 MiB"), std::string::npos) << Run.err;
  EXPECT_EQ(slurp(Out("big.png").toStdString()), "old");
}

// A load that cannot finish in time (here: the process is held stopped past the limit, as
// on a machine too busy to run it) ends with status 1 and OUT as it was.
TEST_F(TThumbnailFixture, GivesUpAtTheTimeLimit) {
  const QString Slow = Out("slow.mzd");
  WriteManyLines(Slow.toStdString(), 1000000);
  Spit(Out("slow.png"), "old");
  Program P(madorinBinary(), {"--thumbnail", Slow.toStdString(), Out("slow.png").toStdString(), "128"});
  const pid_t Pid = P.pid();
  ASSERT_GT(Pid, 0);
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
  const ProgramRun Run = P.finish();
  EXPECT_EQ(Run.status, 1);
  EXPECT_NE(Run.err.find("time limit"), std::string::npos) << Run.err;
  EXPECT_EQ(slurp(Out("slow.png").toStdString()), "old");
}

TEST_F(TThumbnailFixture, GivesUpPastTheMemoryCap) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
#endif
  // A lower limit from outside stays lower: the drawing needs more than this.
  const QString Heavy = Out("heavy.mzd");
  WriteManyLines(Heavy.toStdString(), 1500000);
  Spit(Out("heavy.png"), "old");
  ProgramSettings Limited;
  Limited.inChild = [] {
    const rlimit Limit{rlim_t{120} << 20, rlim_t{120} << 20};
    ::setrlimit(RLIMIT_AS, &Limit);
  };
  const ProgramRun Run = runMadorin(
      {"--thumbnail", Heavy.toStdString(), Out("heavy.png").toStdString(), "128"}, Limited);
  EXPECT_EQ(Run.status, 1) << Run.err;
  EXPECT_NE(Run.err.find("out of memory"), std::string::npos) << Run.err;
  EXPECT_EQ(slurp(Out("heavy.png").toStdString()), "old");
}

} // namespace
