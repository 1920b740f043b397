// The plan style's flags of the picture modes, run as users run them (no display): what they
// draw, and the refusal of a bad value before anything is written.
#include <algorithm>
#include <string>
#include <vector>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "PdfPage.h"
#include "TestDrawing.h"

using namespace madorin;

namespace {

struct RunResult {
  int status = -1;
  std::string err;
};

RunResult Madorin(const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  p.setProcessEnvironment(env);
  p.start(MADORIN_BINARY_DIR "/madorin", args);
  if (!p.waitForFinished(60000))
    return {};
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          p.readAllStandardError().toStdString()};
}

constexpr QRgb Floor2Colour = 0xFFD2691E;
constexpr QRgb Floor3Colour = 0xFF8A2BE2;

struct StyleFixture : testing::Test {
  QTemporaryDir dir;
  QString plan;

  // At the start zoom floor 1's wall lies at y = 89, floor 2's at 29 + 150 and floor 3's at
  // 179 + 300 (each storey one shift further as set).
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    plan = dir.filePath("plan.mzd");
    AllLists d;
    d.lines1 = {seg(0, 300, 1000, 300), seg(500, 0, 500, 1000)};
    d.lines2 = {seg(0, 100, 1000, 100), seg(200, 0, 200, 500)};
    d.lines3 = {seg(100, 600, 900, 600)};
    d.rects1 = {box(700, 700, 900, 900, 0x0000FF)};
    d.Titles = {"\x96\xd8\x91\xa2" /* 木造 */, "1/100"};
    writeDrawing(plan.toStdString(), d);
  }

  QImage render(const QStringList& flags, const char* name = "out.png") {
    const QString out = dir.filePath(name);
    QFile::remove(out);
    const RunResult r = Madorin(QStringList{"--render", out, plan} + flags);
    EXPECT_EQ(r.status, 0) << r.err;
    return QImage(out).convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(StyleFixture, ColourByFloorPaintsEveryFloorTwoPixelInItsColour) {
  const QImage floor1 = render({"--floors", "1"}, "1.png");
  const QImage floor2 = render({"--floors", "2"}, "2.png");
  const QImage coloured = render({"--floor-colours"}, "c.png");
  int twos = 0, ones = 0;
  for (int y = 0; y < coloured.height(); ++y)
    for (int x = 0; x < coloured.width(); ++x) {
      if (floor2.pixel(x, y) != White) {
        ++twos;
        ASSERT_EQ(coloured.pixel(x, y), Floor2Colour) << x << "," << y;
      } else if (floor1.pixel(x, y) == Teal) {
        ++ones;
        ASSERT_EQ(coloured.pixel(x, y), Teal) << x << "," << y;
      }
    }
  EXPECT_GT(twos, 500);
  EXPECT_GT(ones, 500);
  // Without the flag every line is teal, as always.
  EXPECT_EQ(render({}, "d.png"), render({"--floors", "1,2"}, "e.png"));
}

TEST_F(StyleFixture, FloorThreeIsDrawnWhenAsked) {
  const QStringList size{"--size", "400x600"};
  const QImage defaultPicture = render(size, "d.png");
  const QImage three = render(size + QStringList{"--floors", "3"}, "3.png");
  const QImage all = render(size + QStringList{"--floors", "1,2,3", "--floor-colours"}, "a.png");
  EXPECT_EQ(defaultPicture.pixel(150, 479), White);
  EXPECT_EQ(three.pixel(150, 479), Teal);
  EXPECT_EQ(all.pixel(150, 479), Floor3Colour);
  // Floor 3 alone: nothing of floors 1 and 2.
  EXPECT_EQ(three.pixel(150, 89), White);
  EXPECT_EQ(three.pixel(150, 179), White);
}

TEST_F(StyleFixture, FitPutsTheWholeExtentInsideTheSize) {
  // 3000 x 2000 units: 900 x 600 pixels at the start zoom, far past 400 x 300. (As set,
  // floor 2 stays 150 pixels down at any zoom, as Ctrl+0 keeps it.)
  const QString large = dir.filePath("large.mzd");
  writeDrawing(large.toStdString(),
               {seg(0, 0, 3000, 0), seg(3000, 0, 3000, 2000), seg(0, 2000, 3000, 2000),
                seg(0, 0, 0, 2000)},
               {seg(0, 1000, 3000, 1000)}, {}, {});
  plan = large;
  for (const QStringList& layout :
       {QStringList{}, QStringList{"--layout", "stacked"}, QStringList{"--layout", "side"}}) {
    SCOPED_TRACE(layout.join(' ').toStdString());
    const QImage fitted = render(layout + QStringList{"--size", "400x300", "--fit"});
    ASSERT_EQ(fitted.size(), QSize(400, 300));
    int left = 400, top = 300, right = -1, bottom = -1;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x)
        if (fitted.pixel(x, y) != White)
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
          bottom = std::max(bottom, y);
    // Inside, clear of the edges, and filling one side up to the margins.
    EXPECT_GT(left, 0);
    EXPECT_GT(top, 0);
    EXPECT_LT(right, 399);
    EXPECT_LT(bottom, 299);
    EXPECT_TRUE(right - left >= 380 || bottom - top >= 280) << left << " " << top << " " << right
                                                           << " " << bottom;
  }
  // Without --fit the drawing runs past the picture.
  const QImage start = render({"--size", "400x300"});
  EXPECT_NE(start.pixel(399, 0), White);
}

TEST_F(StyleFixture, LegendAndTitlesOnlyWhenAsked) {
  const QImage plain = render({}, "p.png");
  const QImage coloured = render({"--floor-colours"}, "c.png");
  const QImage legend = render({"--floor-colours", "--legend"}, "l.png");
  const QImage titles = render({"--titles"}, "t.png");
  const auto marked = [](const QImage& image, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (image.pixel(x, y) != White)
          return true;
    return false;
  };
  const QRect topRight(260, 0, 59, 20), bottomLeft(0, 300, 40, 35);
  EXPECT_FALSE(marked(plain, topRight));
  EXPECT_FALSE(marked(coloured, topRight)); // files get the legend only with --legend
  EXPECT_TRUE(marked(legend, topRight));
  EXPECT_FALSE(marked(plain, bottomLeft));
  EXPECT_TRUE(marked(titles, bottomLeft));
}

TEST_F(StyleFixture, OverlaidInColoursFloorTwoOnFloorOneIsThicker) {
  // Floor 2's wall from 0 to 1000 units lies on floor 1's from 500 to 1500: at the start zoom
  // the part from x = 149 to 299 is drawn with the wider pen, at y = 29 for both floors.
  const QString compared = dir.filePath("compared.mzd");
  AllLists d;
  d.lines1 = {seg(500, 100, 1500, 100)};
  d.lines2 = {seg(0, 100, 1000, 100)};
  writeDrawing(compared.toStdString(), d);
  plan = compared;
  const QStringList overlaid{"--layout", "overlaid", "--floor-colours"};
  const QImage image = render(overlaid, "o.png");
  const auto column = [](const QImage& i, int x, QRgb colour) {
    int n = 0;
    for (int y = 0; y < i.height(); ++y)
      n += i.pixel(x, y) == colour;
    return n;
  };
  // The plan's pen is 2 pixels wide, the pen of the parts on lines 4.
  const struct {
    int x, floor2, teal;
  } cases[] = {
      //  x  floor-2 pixels  teal pixels
      {100,  2,              0},  // floor 2 alone
      {200,  4,              0},  // on floor 1: the wider pen over both
      {310,  0,              2},  // floor 1 alone
  };
  for (const auto& c : cases) {
    EXPECT_EQ(column(image, c.x, Floor2Colour), c.floor2) << c.x;
    EXPECT_EQ(column(image, c.x, Teal), c.teal) << c.x;
  }
  // Not in colour, or not overlaid: no wider pen anywhere.
  for (const QStringList& flags :
       {QStringList{"--layout", "overlaid"}, QStringList{"--floor-colours"}}) {
    const QImage plain = render(flags, "p.png");
    for (int x = 0; x < plain.width(); ++x)
      ASSERT_TRUE(column(plain, x, Floor2Colour) <= 2 && column(plain, x, Teal) <= 2) << x;
  }
  // The legend gets one line more: "2F on 1F: 50.0 %".
  const auto legendBottom = [&](const QImage& i) {
    int bottom = -1;
    for (int y = 0; y < 80; ++y)
      for (int x = 200; x < i.width(); ++x)
        if (i.pixel(x, y) != White && i.pixel(x, y) != Floor2Colour && i.pixel(x, y) != Teal)
          bottom = std::max(bottom, y);
    return bottom;
  };
  const int withFigure = legendBottom(render(overlaid + QStringList{"--legend"}, "l.png"));
  const int without = legendBottom(render({"--floor-colours", "--legend"}, "m.png"));
  EXPECT_GT(without, 0);
  EXPECT_GT(withFigure, without + 8);
}

TEST_F(StyleFixture, BadValuesAreRefusedAndNothingIsWritten) {
  const std::string layout = "--layout: expected as-set, stacked, side or overlaid";
  const std::string floors = "--floors: expected a comma list of 1, 2, 3 and sub";
  const QString png = dir.filePath("bad.png"), pdf = dir.filePath("bad.pdf");
  struct Case {
    QStringList args;
    std::string message;
    QString out;
  };
  const std::vector<Case> cases = {
      //  arguments                                                      message   output
      {{"--render", png, plan, "--layout", "diagonal"},                  layout,  png},
      {{"--render", png, plan, "--layout"},                              layout,  png},
      {{"--render", png, plan, "--layout", "Stacked"},                   layout,  png},
      {{"--render", png, plan, "--floors", ""},                          floors,  png},
      {{"--render", png, plan, "--floors", "1,4"},                       floors,  png},
      {{"--render", png, plan, "--floors"},                              floors,  png},
      {{"--print", pdf, plan, "--layout", "side-by-side"},               layout,  pdf},
      {{"--print", pdf, plan, "--floors", "2,,3"},                       floors,  pdf},
      {{"--print", pdf, plan, "--fit"},                                  "--fit", pdf},
      {{"--thumbnail", plan, png, "64", "--layout", "up"},               layout,  png},
      {{"--thumbnail", plan, png, "64", "--floors", "ground"},           floors,  png},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const RunResult r = Madorin(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(QFile::exists(c.out));
  }
}

TEST_F(StyleFixture, PaperPlacesTheFloorsAsTheScreenDoes) {
  // At the start zoom the page's scale is 5: floor 1's wall at y = 250 + 300 x 5 = 1750, floor
  // 2's at 19 x 150 + 100 x 5 = 3350 as set, and at 250 + 100 x 5 = 750 overlaid.
  const auto rows = [&](const QStringList& flags, const char* name) {
    const QString pdf = dir.filePath(name);
    const RunResult r = Madorin(QStringList{"--print", pdf, plan} + flags);
    EXPECT_EQ(r.status, 0) << r.err;
    const QImage page = rasterisePdf(pdf, QRect(0, 0, 4000, 4000));
    const auto inked = [&](int y) { return inkedPixels(page, QRect(100, y - 3, 2000, 6)) > 500; };
    return std::vector<bool>{inked(750), inked(1750), inked(3350)};
  };
  EXPECT_EQ(rows({}, "as-set.pdf"), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(rows({"--layout", "overlaid"}, "overlaid.pdf"), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(rows({"--floors", "2"}, "floor2.pdf"), (std::vector<bool>{false, false, true}));
}

TEST_F(StyleFixture, PrintAndThumbnailTakeTheStyle) {
  const QString pdf = dir.filePath("side.pdf");
  RunResult r = Madorin({"--print", pdf, plan, "--layout", "side", "--floors", "1,2,3", "--labels",
                    "--titles", "--legend", "--floor-colours"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(QFile::exists(pdf));

  // Stacked, the whole plan is taller than wide.
  const QString flat = dir.filePath("flat.png"), tall = dir.filePath("tall.png");
  r = Madorin({"--thumbnail", plan, flat, "128", "--layout", "side"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = Madorin({"--thumbnail", plan, tall, "128", "--layout", "stacked", "--floors", "1,2,3"});
  ASSERT_EQ(r.status, 0) << r.err;
  const QImage a(flat), b(tall);
  EXPECT_GT(a.width(), a.height());
  EXPECT_GT(b.height(), b.width());
}

} // namespace
