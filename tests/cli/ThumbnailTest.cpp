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

using namespace madorin;

namespace {

using namespace madorin::test;

ProgramRun thumbnail(const QStringList& args) {
  std::vector<std::string> all{"--thumbnail"};
  for (const QString& a : args)
    all.push_back(a.toStdString());
  return runMadorin(all);
}

void spit(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// A drawing of Count short floor-1 lines: big in memory and slow to load for its size.
void writeManyLines(const std::string& path, int count) {
  std::vector<Line> lines(static_cast<std::size_t>(count), seg(0, 0, 9100, 4550));
  writeDrawing(path, lines, {}, {}, {});
}

struct ThumbnailFixture : testing::Test {
  QTemporaryDir dir;
  QString wide, tall;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    wide = dir.filePath("wide.mzd");
    writeDrawing(wide.toStdString(), {seg(100, 100, 9100, 100), seg(100, 100, 100, 2000)},
                 {seg(0, 0, 9000, 2100)}, {box(500, 500, 1500, 1500, 0x0000FF)},
                 {box(8000, 0, 9000, 1000, 0x00FF00)});
    tall = dir.filePath("tall.mzd");
    writeDrawing(tall.toStdString(), {seg(-300, -50, -300, 4000)}, {seg(-300, 0, 700, 3000)},
                 {}, {});
  }
  QString out(const char* name) const { return dir.filePath(name); }
};

// The picture is the renderer's own at the fitted view: longer side SIZE, items teal or in
// their colours, white around them, no smoothing.
TEST_F(ThumbnailFixture, IsTheRenderersPictureOfTheWholePlan) {
  const struct {
    QString file;
    int size;
    QSize expected;
  } cases[] = {
      // The start view of wide.mzd spans 9100 x 2500 units (floor 2 lies 500 lower), tall.mzd
      // 1000 x 4050; 2 margin pixels on every side from SIZE 16 on.
      {wide, 128, {128, 38}}, {wide, 17, {17, 8}}, {wide, 1024, {1024, 284}},
      {tall, 100, {28, 100}}, {tall, 1, {1, 1}},
  };
  for (const auto& c : cases) {
    const QString png = out("t.png");
    ASSERT_EQ(thumbnail({c.file, png, QString::number(c.size)}).status, 0);
    const QImage written = QImage(png).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(written.size(), c.expected) << c.file.toStdString() << " " << c.size;

    Drawing drawing;
    ASSERT_TRUE(drawing.load(c.file.toStdString()).ok());
    const madorin::PlanExtent extent = madorin::planExtent(drawing);
    const int margin = std::min(2, c.size / 8);
    const madorin::PictureSize size = madorin::fitSize(extent, c.size, margin);
    const ViewState view = madorin::fitView(extent, size, margin, madorin::FloorShifts::startView());
    EXPECT_EQ(written, renderPlanImage(drawing, view, size.width, size.height))
        << c.file.toStdString() << " " << c.size;
    if (c.size < 16)
      continue;
    int teal = 0, other = 0;
    for (int y = 0; y < written.height(); ++y)
      for (int x = 0; x < written.width(); ++x) {
        const QRgb p = written.pixel(x, y);
        teal += p == qRgb(0, 128, 128);
        other += p != qRgb(0, 128, 128) && p != qRgb(255, 255, 255) &&
                 p != qRgb(255, 0, 0) && p != qRgb(0, 255, 0);
      }
    EXPECT_GT(teal, c.size) << "the walls are drawn";
    EXPECT_EQ(other, 0) << "no smoothed pixels";
  }
}

TEST_F(ThumbnailFixture, RefusesAFileOver64MiBAtOnce) {
  const QString big = out("big.mzd");
  writeDrawing(big.toStdString(), {seg(0, 0, 100, 100)}, {}, {}, {});
  // A valid drawing with its padding past the end: only the size refuses it.
  ASSERT_EQ(::truncate(big.toLocal8Bit().constData(), (off_t{64} << 20) + 1), 0);
  spit(out("big.png"), "old");
  const ProgramRun run = thumbnail({big, out("big.png"), "64"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("64 MiB"), std::string::npos) << run.err;
  EXPECT_EQ(slurp(out("big.png").toStdString()), "old");
}

// A load that cannot finish in time (here: the process is held stopped past the limit, as
// on a machine too busy to run it) ends with status 1 and OUT as it was.
TEST_F(ThumbnailFixture, GivesUpAtTheTimeLimit) {
  const QString slow = out("slow.mzd");
  writeManyLines(slow.toStdString(), 1000000);
  spit(out("slow.png"), "old");
  Program p(madorinBinary(), {"--thumbnail", slow.toStdString(), out("slow.png").toStdString(), "128"});
  const pid_t pid = p.pid();
  ASSERT_GT(pid, 0);
  // Wait until the time limit is armed (its handler shows in the status), then hold.
  const auto armed = [&] {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("SigCgt:", 0) == 0)
        return (std::stoull(line.substr(7), nullptr, 16) >> (SIGALRM - 1)) & 1;
    return 0ULL;
  };
  for (int i = 0; i < 20000 && !armed(); ++i)
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  ASSERT_TRUE(armed());
  ::kill(pid, SIGSTOP);
  std::this_thread::sleep_for(std::chrono::milliseconds(4500));
  ::kill(pid, SIGCONT);
  const ProgramRun run = p.finish();
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("time limit"), std::string::npos) << run.err;
  EXPECT_EQ(slurp(out("slow.png").toStdString()), "old");
}

TEST_F(ThumbnailFixture, GivesUpPastTheMemoryCap) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
#endif
  // A lower limit from outside stays lower: the drawing needs more than this.
  const QString heavy = out("heavy.mzd");
  writeManyLines(heavy.toStdString(), 1500000);
  spit(out("heavy.png"), "old");
  ProgramSettings limited;
  limited.inChild = [] {
    const rlimit limit{rlim_t{120} << 20, rlim_t{120} << 20};
    ::setrlimit(RLIMIT_AS, &limit);
  };
  const ProgramRun run = runMadorin(
      {"--thumbnail", heavy.toStdString(), out("heavy.png").toStdString(), "128"}, limited);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("out of memory"), std::string::npos) << run.err;
  EXPECT_EQ(slurp(out("heavy.png").toStdString()), "old");
}

} // namespace
