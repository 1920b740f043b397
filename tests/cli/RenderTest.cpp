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

using namespace madorin;

namespace {

using namespace madorin::test;

// madorin --render ARGS without a display.
ProgramRun Madorin(const QStringList& args) {
  std::vector<std::string> all{"--render"};
  for (const QString& a : args)
    all.push_back(a.toStdString());
  return runMadorin(all);
}

struct RenderFixture : testing::Test {
  QTemporaryDir dir;
  QString plan;

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    plan = dir.filePath("plan.mzd");
    writeDrawing(plan.toStdString(), {seg(0, 300, 1000, 300)}, {seg(0, 100, 1000, 100)},
                 {box(600, 600, 900, 900, 0x0000FF)}, {});
  }
  QString out(const char* name) const { return dir.filePath(name); }
};

TEST_F(RenderFixture, PngIsTheWindowsBitmapIn24BitRgb) {
  ASSERT_EQ(Madorin({out("p.png"), plan, "--zoom-steps", "2", "--shift-x", "9", "--shift-y",
                     "-4", "--size", "400x300"})
                .status,
            0);
  QFile file(out("p.png"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  ASSERT_GT(bytes.size(), 26);
  EXPECT_EQ(bytes[24], 8); // bits per channel
  EXPECT_EQ(bytes[25], 2); // colour type: RGB, no alpha

  Drawing drawing;
  ASSERT_TRUE(drawing.load(plan.toStdString()).ok());
  const QImage expected = renderPlanImage(drawing, ViewState{zoomAfterSteps(2), 9, -4}, 400, 300);
  const QImage written(out("p.png"));
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), expected);

  // The default is the designed plan area, zoom 0.3, offsets 0 and 150.
  ASSERT_EQ(Madorin({out("d.png"), plan}).status, 0);
  EXPECT_EQ(QImage(out("d.png")).convertToFormat(QImage::Format_RGB32),
            renderPlanImage(drawing, ViewState{}, 319, 335));
}

TEST_F(RenderFixture, SvgAndPdfHoldTheSameVectors) {
  ASSERT_EQ(Madorin({out("v.svg"), plan}).status, 0);
  QFile svg(out("v.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(svg.readAll());
  EXPECT_TRUE(text.contains("viewBox=\"0 0 319 335\""));
  EXPECT_TRUE(text.contains("#008080"));
  EXPECT_TRUE(text.contains("0,89 299,89")) << "floor-1 line at y = 89, from 0 to 299";
  EXPECT_TRUE(text.contains("0,179 299,179")) << "floor-2 line 150 lower";
  EXPECT_TRUE(text.contains("#ff0000")); // the red rectangle's outline

  ASSERT_EQ(Madorin({out("v.pdf"), plan}).status, 0);
  QFile pdf(out("v.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
  // Rasterised at 96 dpi the page is the plan area, the line where it is on the screen.
  ASSERT_EQ(runProgram("pdftoppm", {"-r", "96", "-png", "-singlefile", out("v.pdf").toStdString(),
                                     out("v").toStdString()})
                .status,
            0);
  const QImage page(out("v.png"));
  EXPECT_EQ(page.size(), QSize(319, 335));
  const QColor onLine = page.pixelColor(150, 89);
  EXPECT_LT(onLine.red(), 60);
  EXPECT_GT(onLine.green(), 90);
  EXPECT_GT(onLine.blue(), 90);
  EXPECT_EQ(page.pixelColor(150, 60), QColor(Qt::white));
}

} // namespace
