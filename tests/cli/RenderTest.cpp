// madorin --render, run as a user runs it (no display): exit statuses, a 24-bit PNG that is the
// window's bitmap, and SVG/PDF with the lines at the device coordinates drawn.
#include <fstream>
#include <string>
#include <vector>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "PlanDraw.h"
#include "Render.h"
#include "TestDrawing.h"

namespace {

struct TRun {
  int Status = -1;
  std::string Err;
};

TRun Madorin(const QStringList& Args) {
  QProcess P;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.remove("DISPLAY");
  Env.remove("WAYLAND_DISPLAY");
  Env.remove("QT_QPA_PLATFORM");
  P.setProcessEnvironment(Env);
  P.start(MADORIN_BINARY_DIR "/madorin", QStringList{"--render"} + Args);
  if (!P.waitForFinished(60000))
    return {};
  return {P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1,
          P.readAllStandardError().toStdString()};
}

struct TRenderFixture : testing::Test {
  QTemporaryDir Dir;
  QString Plan, Refused;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Plan = Dir.filePath("plan.mzd");
    WriteDrawing(Plan.toStdString(), {Seg(0, 300, 1000, 300)}, {Seg(0, 100, 1000, 100)},
                 {Box(600, 600, 900, 900, 0x0000FF)}, {});
    Refused = Dir.filePath("refused.mzd");
    std::ofstream(Refused.toStdString()) << "hello\n";
  }
  QString Out(const char* Name) const { return Dir.filePath(Name); }
};

TEST_F(TRenderFixture, ExitStatuses) {
  struct TCase {
    QStringList Args;
    int Status;
  };
  const std::vector<TCase> Cases = {
      //  arguments                                                   status
      {{Out("a.png"), Plan},                                          0},
      {{Out("a.png"), Plan, "--zoom-steps", "-3", "--size", "20x10"}, 0},
      {{"--shift-y", "7", "--", Out("b.png"), Plan},                  0},
      {{},                                                            2},
      {{Out("a.png")},                                                2},
      {{Out("a.png"), Plan, Plan},                                    2},
      {{Out("a.bmp"), Plan},                                          2},
      {{Out("a.png"), Plan, "--zoom-steps"},                          2},
      {{Out("a.png"), Plan, "--zoom-steps", "1.5"},                   2},
      {{Out("a.png"), Plan, "--zoom-steps", "2147483647"},            2},
      {{Out("a.png"), Plan, "--zoom-steps", "-1000000"},              0},
      {{Out("a.png"), Plan, "--shift-x", "99999999999"},              2},
      {{Out("a.png"), Plan, "--size", "0x10"},                        2},
      {{Out("a.png"), Plan, "--size", "40000x10"},                    2},
      {{Out("a.png"), Plan, "--size", "10"},                          2},
      {{Out("a.png"), Plan, "--frobnicate", "1"},                     2},
      {{Out("c.png"), Dir.filePath("missing.mzd")},                   1},
      {{Out("c.png"), Refused},                                       1},
      {{Dir.filePath("no/such/dir/c.png"), Plan},                     1},
  };
  for (const TCase& C : Cases) {
    const TRun Run = Madorin(C.Args);
    EXPECT_EQ(Run.Status, C.Status) << C.Args.join(' ').toStdString() << "\n" << Run.Err;
  }
  // A failed load writes nothing and says why.
  EXPECT_FALSE(QFile::exists(Out("c.png")));
  EXPECT_NE(Madorin({Out("c.png"), Refused}).Err.find("家屋図面(木造)ではありません!"),
            std::string::npos);
}

TEST_F(TRenderFixture, PngIsTheWindowsBitmapIn24BitRgb) {
  ASSERT_EQ(Madorin({Out("p.png"), Plan, "--zoom-steps", "2", "--shift-x", "9", "--shift-y",
                     "-4", "--size", "400x300"})
                .Status,
            0);
  QFile File(Out("p.png"));
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  const QByteArray Bytes = File.readAll();
  ASSERT_GT(Bytes.size(), 26);
  EXPECT_EQ(Bytes[24], 8); // bits per channel
  EXPECT_EQ(Bytes[25], 2); // colour type: RGB, no alpha

  TDrawing Drawing;
  ASSERT_TRUE(Drawing.Load(Plan.toStdString()).Ok());
  const QImage Expected = RenderPlanImage(Drawing, TViewState{ZoomAfterSteps(2), 9, -4}, 400, 300);
  const QImage Written(Out("p.png"));
  EXPECT_EQ(Written.convertToFormat(QImage::Format_RGB32), Expected);

  // The default is the designed plan area, zoom 0.3, offsets 0 and 150.
  ASSERT_EQ(Madorin({Out("d.png"), Plan}).Status, 0);
  EXPECT_EQ(QImage(Out("d.png")).convertToFormat(QImage::Format_RGB32),
            RenderPlanImage(Drawing, TViewState{}, 319, 335));
}

TEST_F(TRenderFixture, SvgAndPdfHoldTheSameVectors) {
  ASSERT_EQ(Madorin({Out("v.svg"), Plan}).Status, 0);
  QFile Svg(Out("v.svg"));
  ASSERT_TRUE(Svg.open(QIODevice::ReadOnly));
  const QString Text = QString::fromUtf8(Svg.readAll());
  EXPECT_TRUE(Text.contains("viewBox=\"0 0 319 335\""));
  EXPECT_TRUE(Text.contains("#008080"));
  EXPECT_TRUE(Text.contains("0,89 299,89")) << "floor-1 line at y = 89, from 0 to 299";
  EXPECT_TRUE(Text.contains("0,179 299,179")) << "floor-2 line 150 lower";
  EXPECT_TRUE(Text.contains("#ff0000")); // the red rectangle's outline

  ASSERT_EQ(Madorin({Out("v.pdf"), Plan}).Status, 0);
  QFile Pdf(Out("v.pdf"));
  ASSERT_TRUE(Pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(Pdf.readAll().startsWith("%PDF"));
  // Rasterised at 96 dpi the page is the plan area, the line where it is on the screen.
  QProcess Raster;
  Raster.start("pdftoppm", {"-r", "96", "-png", "-singlefile", Out("v.pdf"), Out("v")});
  ASSERT_TRUE(Raster.waitForFinished(60000));
  ASSERT_EQ(Raster.exitCode(), 0);
  const QImage Page(Out("v.png"));
  EXPECT_EQ(Page.size(), QSize(319, 335));
  const QColor OnLine = Page.pixelColor(150, 89);
  EXPECT_LT(OnLine.red(), 60);
  EXPECT_GT(OnLine.green(), 90);
  EXPECT_GT(OnLine.blue(), 90);
  EXPECT_EQ(Page.pixelColor(150, 60), QColor(Qt::white));
}

} // namespace
