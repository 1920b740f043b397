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
  P.start(MADORIN_BINARY_DIR "/madorin", Args);
  if (!P.waitForFinished(60000))
    return {};
  return {P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1,
          P.readAllStandardError().toStdString()};
}

constexpr QRgb Floor2Colour = 0xFFD2691E;
constexpr QRgb Floor3Colour = 0xFF8A2BE2;

struct TStyleFixture : testing::Test {
  QTemporaryDir Dir;
  QString Plan;

  // At the start zoom floor 1's wall lies at y = 89, floor 2's at 29 + 150 and floor 3's at
  // 179 + 300 (each storey one shift further as set).
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Plan = Dir.filePath("plan.mzd");
    TAllLists D;
    D.Lines1 = {Seg(0, 300, 1000, 300), Seg(500, 0, 500, 1000)};
    D.Lines2 = {Seg(0, 100, 1000, 100), Seg(200, 0, 200, 500)};
    D.Lines3 = {Seg(100, 600, 900, 600)};
    D.Rects1 = {Box(700, 700, 900, 900, 0x0000FF)};
    D.Titles = {"\x96\xd8\x91\xa2" /* 木造 */, "1/100"};
    WriteDrawing(Plan.toStdString(), D);
  }

  QImage Render(const QStringList& Flags, const char* Name = "out.png") {
    const QString Out = Dir.filePath(Name);
    QFile::remove(Out);
    const TRun R = Madorin(QStringList{"--render", Out, Plan} + Flags);
    EXPECT_EQ(R.Status, 0) << R.Err;
    return QImage(Out).convertToFormat(QImage::Format_RGB32);
  }
};

TEST_F(TStyleFixture, ColourByFloorPaintsEveryFloorTwoPixelInItsColour) {
  const QImage Floor1 = Render({"--floors", "1"}, "1.png");
  const QImage Floor2 = Render({"--floors", "2"}, "2.png");
  const QImage Coloured = Render({"--floor-colours"}, "c.png");
  int Twos = 0, Ones = 0;
  for (int Y = 0; Y < Coloured.height(); ++Y)
    for (int X = 0; X < Coloured.width(); ++X) {
      if (Floor2.pixel(X, Y) != White) {
        ++Twos;
        ASSERT_EQ(Coloured.pixel(X, Y), Floor2Colour) << X << "," << Y;
      } else if (Floor1.pixel(X, Y) == Teal) {
        ++Ones;
        ASSERT_EQ(Coloured.pixel(X, Y), Teal) << X << "," << Y;
      }
    }
  EXPECT_GT(Twos, 500);
  EXPECT_GT(Ones, 500);
  // Without the flag every line is teal, as always.
  EXPECT_EQ(Render({}, "d.png"), Render({"--floors", "1,2"}, "e.png"));
}

TEST_F(TStyleFixture, FloorThreeIsDrawnWhenAsked) {
  const QStringList Size{"--size", "400x600"};
  const QImage Default = Render(Size, "d.png");
  const QImage Three = Render(Size + QStringList{"--floors", "3"}, "3.png");
  const QImage All = Render(Size + QStringList{"--floors", "1,2,3", "--floor-colours"}, "a.png");
  EXPECT_EQ(Default.pixel(150, 479), White);
  EXPECT_EQ(Three.pixel(150, 479), Teal);
  EXPECT_EQ(All.pixel(150, 479), Floor3Colour);
  // Floor 3 alone: nothing of floors 1 and 2.
  EXPECT_EQ(Three.pixel(150, 89), White);
  EXPECT_EQ(Three.pixel(150, 179), White);
}

TEST_F(TStyleFixture, FitPutsTheWholeExtentInsideTheSize) {
  // 3000 x 2000 units: 900 x 600 pixels at the start zoom, far past 400 x 300. (As set,
  // floor 2 stays 150 pixels down at any zoom, as Ctrl+0 keeps it.)
  const QString Large = Dir.filePath("large.mzd");
  WriteDrawing(Large.toStdString(),
               {Seg(0, 0, 3000, 0), Seg(3000, 0, 3000, 2000), Seg(0, 2000, 3000, 2000),
                Seg(0, 0, 0, 2000)},
               {Seg(0, 1000, 3000, 1000)}, {}, {});
  Plan = Large;
  for (const QStringList& Layout :
       {QStringList{}, QStringList{"--layout", "stacked"}, QStringList{"--layout", "side"}}) {
    SCOPED_TRACE(Layout.join(' ').toStdString());
    const QImage Fitted = Render(Layout + QStringList{"--size", "400x300", "--fit"});
    ASSERT_EQ(Fitted.size(), QSize(400, 300));
    int Left = 400, Top = 300, Right = -1, Bottom = -1;
    for (int Y = 0; Y < 300; ++Y)
      for (int X = 0; X < 400; ++X)
        if (Fitted.pixel(X, Y) != White)
          Left = std::min(Left, X), Right = std::max(Right, X), Top = std::min(Top, Y),
          Bottom = std::max(Bottom, Y);
    // Inside, clear of the edges, and filling one side up to the margins.
    EXPECT_GT(Left, 0);
    EXPECT_GT(Top, 0);
    EXPECT_LT(Right, 399);
    EXPECT_LT(Bottom, 299);
    EXPECT_TRUE(Right - Left >= 380 || Bottom - Top >= 280) << Left << " " << Top << " " << Right
                                                           << " " << Bottom;
  }
  // Without --fit the drawing runs past the picture.
  const QImage Start = Render({"--size", "400x300"});
  EXPECT_NE(Start.pixel(399, 0), White);
}

TEST_F(TStyleFixture, LegendAndTitlesOnlyWhenAsked) {
  const QImage Plain = Render({}, "p.png");
  const QImage Coloured = Render({"--floor-colours"}, "c.png");
  const QImage Legend = Render({"--floor-colours", "--legend"}, "l.png");
  const QImage Titles = Render({"--titles"}, "t.png");
  const auto Marked = [](const QImage& Image, QRect Area) {
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
      for (int X = Area.left(); X <= Area.right(); ++X)
        if (Image.pixel(X, Y) != White)
          return true;
    return false;
  };
  const QRect TopRight(260, 0, 59, 20), BottomLeft(0, 300, 40, 35);
  EXPECT_FALSE(Marked(Plain, TopRight));
  EXPECT_FALSE(Marked(Coloured, TopRight)); // files get the legend only with --legend
  EXPECT_TRUE(Marked(Legend, TopRight));
  EXPECT_FALSE(Marked(Plain, BottomLeft));
  EXPECT_TRUE(Marked(Titles, BottomLeft));
}

TEST_F(TStyleFixture, OverlaidInColoursFloorTwoOnFloorOneIsThicker) {
  // Floor 2's wall from 0 to 1000 units lies on floor 1's from 500 to 1500: at the start zoom
  // the part from x = 149 to 299 is drawn with the wider pen, at y = 29 for both floors.
  const QString Compared = Dir.filePath("compared.mzd");
  TAllLists D;
  D.Lines1 = {Seg(500, 100, 1500, 100)};
  D.Lines2 = {Seg(0, 100, 1000, 100)};
  WriteDrawing(Compared.toStdString(), D);
  Plan = Compared;
  const QStringList Overlaid{"--layout", "overlaid", "--floor-colours"};
  const QImage Image = Render(Overlaid, "o.png");
  const auto Column = [](const QImage& I, int X, QRgb Colour) {
    int N = 0;
    for (int Y = 0; Y < I.height(); ++Y)
      N += I.pixel(X, Y) == Colour;
    return N;
  };
  // The plan's pen is 2 pixels wide, the pen of the parts on lines 4.
  const struct {
    int x, floor2, teal;
  } Cases[] = {
      //  x  floor-2 pixels  teal pixels
      {100,  2,              0},  // floor 2 alone
      {200,  4,              0},  // on floor 1: the wider pen over both
      {310,  0,              2},  // floor 1 alone
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(Column(Image, C.x, Floor2Colour), C.floor2) << C.x;
    EXPECT_EQ(Column(Image, C.x, Teal), C.teal) << C.x;
  }
  // Not in colour, or not overlaid: no wider pen anywhere.
  for (const QStringList& Flags :
       {QStringList{"--layout", "overlaid"}, QStringList{"--floor-colours"}}) {
    const QImage Plain = Render(Flags, "p.png");
    for (int X = 0; X < Plain.width(); ++X)
      ASSERT_TRUE(Column(Plain, X, Floor2Colour) <= 2 && Column(Plain, X, Teal) <= 2) << X;
  }
  // The legend gets one line more: "2F on 1F: 50.0 %".
  const auto LegendBottom = [&](const QImage& I) {
    int Bottom = -1;
    for (int Y = 0; Y < 80; ++Y)
      for (int X = 200; X < I.width(); ++X)
        if (I.pixel(X, Y) != White && I.pixel(X, Y) != Floor2Colour && I.pixel(X, Y) != Teal)
          Bottom = std::max(Bottom, Y);
    return Bottom;
  };
  const int WithFigure = LegendBottom(Render(Overlaid + QStringList{"--legend"}, "l.png"));
  const int Without = LegendBottom(Render({"--floor-colours", "--legend"}, "m.png"));
  EXPECT_GT(Without, 0);
  EXPECT_GT(WithFigure, Without + 8);
}

TEST_F(TStyleFixture, BadValuesAreRefusedAndNothingIsWritten) {
  const std::string Layout = "--layout: expected as-set, stacked, side or overlaid";
  const std::string Floors = "--floors: expected a comma list of 1, 2, 3 and sub";
  const QString Png = Dir.filePath("bad.png"), Pdf = Dir.filePath("bad.pdf");
  struct TCase {
    QStringList Args;
    std::string Message;
    QString Out;
  };
  const std::vector<TCase> Cases = {
      //  arguments                                                      message   output
      {{"--render", Png, Plan, "--layout", "diagonal"},                  Layout,  Png},
      {{"--render", Png, Plan, "--layout"},                              Layout,  Png},
      {{"--render", Png, Plan, "--layout", "Stacked"},                   Layout,  Png},
      {{"--render", Png, Plan, "--floors", ""},                          Floors,  Png},
      {{"--render", Png, Plan, "--floors", "1,4"},                       Floors,  Png},
      {{"--render", Png, Plan, "--floors"},                              Floors,  Png},
      {{"--print", Pdf, Plan, "--layout", "side-by-side"},               Layout,  Pdf},
      {{"--print", Pdf, Plan, "--floors", "2,,3"},                       Floors,  Pdf},
      {{"--print", Pdf, Plan, "--fit"},                                  "--fit", Pdf},
      {{"--thumbnail", Plan, Png, "64", "--layout", "up"},               Layout,  Png},
      {{"--thumbnail", Plan, Png, "64", "--floors", "ground"},           Floors,  Png},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Args.join(' ').toStdString());
    const TRun R = Madorin(C.Args);
    EXPECT_EQ(R.Status, 2);
    EXPECT_NE(R.Err.find(C.Message), std::string::npos) << R.Err;
    EXPECT_FALSE(QFile::exists(C.Out));
  }
}

TEST_F(TStyleFixture, PaperPlacesTheFloorsAsTheScreenDoes) {
  // At the start zoom the page's scale is 5: floor 1's wall at y = 250 + 300 x 5 = 1750, floor
  // 2's at 19 x 150 + 100 x 5 = 3350 as set, and at 250 + 100 x 5 = 750 overlaid.
  const auto Rows = [&](const QStringList& Flags, const char* Name) {
    const QString Pdf = Dir.filePath(Name);
    const TRun R = Madorin(QStringList{"--print", Pdf, Plan} + Flags);
    EXPECT_EQ(R.Status, 0) << R.Err;
    const QImage Page = RasterisePdf(Pdf, QRect(0, 0, 4000, 4000));
    const auto Inked = [&](int Y) { return InkedPixels(Page, QRect(100, Y - 3, 2000, 6)) > 500; };
    return std::vector<bool>{Inked(750), Inked(1750), Inked(3350)};
  };
  EXPECT_EQ(Rows({}, "as-set.pdf"), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(Rows({"--layout", "overlaid"}, "overlaid.pdf"), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(Rows({"--floors", "2"}, "floor2.pdf"), (std::vector<bool>{false, false, true}));
}

TEST_F(TStyleFixture, PrintAndThumbnailTakeTheStyle) {
  const QString Pdf = Dir.filePath("side.pdf");
  TRun R = Madorin({"--print", Pdf, Plan, "--layout", "side", "--floors", "1,2,3", "--labels",
                    "--titles", "--legend", "--floor-colours"});
  EXPECT_EQ(R.Status, 0) << R.Err;
  EXPECT_TRUE(QFile::exists(Pdf));

  // Stacked, the whole plan is taller than wide.
  const QString Flat = Dir.filePath("flat.png"), Tall = Dir.filePath("tall.png");
  R = Madorin({"--thumbnail", Plan, Flat, "128", "--layout", "side"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  R = Madorin({"--thumbnail", Plan, Tall, "128", "--layout", "stacked", "--floors", "1,2,3"});
  ASSERT_EQ(R.Status, 0) << R.Err;
  const QImage A(Flat), B(Tall);
  EXPECT_GT(A.width(), A.height());
  EXPECT_GT(B.height(), B.width());
}

} // namespace
