// madorin --render, run as a user runs it (no display): a 24-bit PNG that is the
// window's bitmap, and SVG/PDF with the lines at the device coordinates drawn.
#include <fstream>
#include <string>
#include <vector>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "PlanDraw.h"
#include "RunProgram.h"
#include "PlanImage.h"
#include "TestDrawing.h"

namespace {

using namespace madorin::test;

// madorin --render ARGS without a display.
ProgramRun Madorin(const QStringList& Args) {
  std::vector<std::string> All{"--render"};
  for (const QString& A : Args)
    All.push_back(A.toStdString());
  return runMadorin(All);
}

struct TRenderFixture : testing::Test {
  QTemporaryDir Dir;
  QString Plan;

  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Plan = Dir.filePath("plan.mzd");
    WriteDrawing(Plan.toStdString(), {Seg(0, 300, 1000, 300)}, {Seg(0, 100, 1000, 100)},
                 {Box(600, 600, 900, 900, 0x0000FF)}, {});
  }
  QString Out(const char* Name) const { return Dir.filePath(Name); }
};

TEST_F(TRenderFixture, PngIsTheWindowsBitmapIn24BitRgb) {
  ASSERT_EQ(Madorin({Out("p.png"), Plan, "--zoom-steps", "2", "--shift-x", "9", "--shift-y",
                     "-4", "--size", "400x300"})
                .status,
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
  ASSERT_EQ(Madorin({Out("d.png"), Plan}).status, 0);
  EXPECT_EQ(QImage(Out("d.png")).convertToFormat(QImage::Format_RGB32),
            RenderPlanImage(Drawing, TViewState{}, 319, 335));
}

TEST_F(TRenderFixture, SvgAndPdfHoldTheSameVectors) {
  ASSERT_EQ(Madorin({Out("v.svg"), Plan}).status, 0);
  QFile Svg(Out("v.svg"));
  ASSERT_TRUE(Svg.open(QIODevice::ReadOnly));
  const QString Text = QString::fromUtf8(Svg.readAll());
  EXPECT_TRUE(Text.contains("viewBox=\"0 0 319 335\""));
  EXPECT_TRUE(Text.contains("#008080"));
  EXPECT_TRUE(Text.contains("0,89 299,89")) << "floor-1 line at y = 89, from 0 to 299";
  EXPECT_TRUE(Text.contains("0,179 299,179")) << "floor-2 line 150 lower";
  EXPECT_TRUE(Text.contains("#ff0000")); // the red rectangle's outline

  ASSERT_EQ(Madorin({Out("v.pdf"), Plan}).status, 0);
  QFile Pdf(Out("v.pdf"));
  ASSERT_TRUE(Pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(Pdf.readAll().startsWith("%PDF"));
  // Rasterised at 96 dpi the page is the plan area, the line where it is on the screen.
  ASSERT_EQ(runProgram("pdftoppm", {"-r", "96", "-png", "-singlefile", Out("v.pdf").toStdString(),
                                     Out("v").toStdString()})
                .status,
            0);
  const QImage Page(Out("v.png"));
  EXPECT_EQ(Page.size(), QSize(319, 335));
  const QColor OnLine = Page.pixelColor(150, 89);
  EXPECT_LT(OnLine.red(), 60);
  EXPECT_GT(OnLine.green(), 90);
  EXPECT_GT(OnLine.blue(), 90);
  EXPECT_EQ(Page.pixelColor(150, 60), QColor(Qt::white));
}

} // namespace
