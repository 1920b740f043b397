// The SVG written a piece at a time: the same items, points and colours as Qt's SVG generator
// gave for the same plan (read back item by item, and drawn by Qt's SVG renderer), exact at
// coordinates Qt rounded, never handed out whole, and failed writes reported.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include "Canvas.h"
#include "Errors.h"
#include "PlanDraw.h"
#include "PlanImage.h"
#include "PlanMath.h"
#include "SvgStream.h"
#include "TestDrawing.h"

using namespace madorin;

namespace {

constexpr std::int32_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Int32Max = std::numeric_limits<std::int32_t>::max();

// The plan as the SVG case of --render drew it before: Qt's generator under the canvas.
QByteArray qtSvg(const Drawing& drawing, const ViewState& view, int width, int height) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&out);
  svg.setSize(QSize(width, height));
  svg.setViewBox(QRect(0, 0, width, height));
  svg.setResolution(96);
  svg.setTitle("madorin");
  Canvas canvas(svg);
  canvas.brush.Color = clWhite;
  canvas.brush.style = BrushStyle::bsSolid;
  canvas.fillRect({0, 0, width, height});
  drawPlan(canvas, drawing, view);
  canvas.release();
  return bytes;
}

QByteArray streamedSvg(const Drawing& drawing, const ViewState& view, int width, int height) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  writePlan(out, drawing, view, width, height, RenderFormat::Svg);
  return bytes;
}

// One drawn item with what it is drawn with, the <g>s around it taken into account.
struct Item {
  std::string kind;
  std::vector<double> numbers; // the points of a polyline; x, y, width, height of a rect
  std::string stroke, strokeWidth, fill, cap, join;
  // The page's tests take an item's colour from the last <g> with a stroke colour before it.
  std::string lastGroupStroke;
  friend bool operator==(const Item&, const Item&) = default;
};

std::ostream& operator<<(std::ostream& out, const Item& it) {
  out << it.kind;
  for (const double n : it.numbers)
    out << ' ' << n;
  return out << " stroke " << it.stroke << ' ' << it.strokeWidth << " fill " << it.fill << ' '
             << it.cap << ' ' << it.join << " after a group stroking " << it.lastGroupStroke;
}

std::vector<Item> itemsOf(const QByteArray& svg, std::string* viewBox = nullptr) {
  std::vector<Item> items;
  std::vector<std::map<std::string, std::string>> groups{{}};
  std::string lastGroupStroke;
  QXmlStreamReader reader(svg);
  while (!reader.atEnd()) {
    const auto token = reader.readNext();
    if (token == QXmlStreamReader::EndElement && reader.name() == u"g")
      groups.pop_back();
    if (token != QXmlStreamReader::StartElement)
      continue;
    std::map<std::string, std::string> attributes = groups.back();
    for (const QXmlStreamAttribute& a : reader.attributes())
      attributes[a.name().toString().toStdString()] = a.value().toString().toStdString();
    const QString name = reader.name().toString();
    if (name == "svg" && viewBox)
      *viewBox = attributes["viewBox"];
    if (name == "g") {
      groups.push_back(attributes);
      if (const QString stroke = reader.attributes().value("stroke").toString();
          stroke.startsWith('#'))
        lastGroupStroke = stroke.toStdString();
      continue;
    }
    if (name != "polyline" && name != "rect")
      continue;
    Item it{name.toStdString(), {}, attributes["stroke"], attributes["stroke-width"],
            attributes["fill"], attributes["stroke-linecap"], attributes["stroke-linejoin"], {}};
    if (it.stroke == "none")
      it.strokeWidth = it.cap = it.join = "";
    it.lastGroupStroke = lastGroupStroke;
    std::istringstream numbers(name == "polyline" ? attributes["points"]
                                                  : attributes["x"] + ' ' + attributes["y"] + ' ' +
                                                        attributes["width"] + ' ' +
                                                        attributes["height"]);
    std::string number;
    while (numbers >> number) {
      std::replace(number.begin(), number.end(), ',', ' ');
      std::istringstream pair(number);
      for (double value; pair >> value;)
        it.numbers.push_back(value);
    }
    items.push_back(it);
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return items;
}

// Plans whose device coordinates stay below a million, where Qt wrote them exactly.
Drawing randomDrawing(std::mt19937& random) {
  const auto unit = [&] { return std::uniform_int_distribution<int>(-3000, 6000)(random); };
  const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  Drawing drawing;
  for (auto* list : {&drawing.Lines1F, &drawing.Lines2F})
    for (int i = below(40); i > 0; --i) {
      Line& line = list->emplace_back();
      line.X1 = unit(), line.Y1 = unit(), line.X2 = unit(), line.Y2 = unit();
      if (below(3) == 0)
        line.Y2 = line.Y1;
      if (below(8) == 0) // a point: Qt wrote the pen's square for it
        line.X2 = line.X1, line.Y2 = line.Y1;
    }
  const ColorCode colours[] = {0x0000FF, 0x00FF00, 0x808000, 0xFF0000, 0x123456};
  for (auto* list : {&drawing.Rects1F, &drawing.Rects2F})
    for (int i = below(12); i > 0; --i) {
      ColorRect rect{unit(), unit(), unit(), unit(), colours[below(5)]};
      if (below(5) == 0)
        rect.Y2 = rect.Y1; // flat: drawn as a line in its colour
      if (below(8) == 0)
        rect.X2 = rect.X1, rect.Y2 = rect.Y1; // a point: the square of its colour
      list->push_back(rect);
    }
  return drawing;
}

TEST(SvgStream, HoldsTheItemsOfQtsGenerator) {
  std::mt19937 random(20261215);
  for (int round = 0; round < 60; ++round) {
    const Drawing drawing = randomDrawing(random);
    ViewState view;
    view.zoom = std::uniform_real_distribution<double>(-0.5, 3)(random); // negative too
    view.panX = std::uniform_int_distribution<int>(-500, 500)(random);
    view.panY = std::uniform_int_distribution<int>(-500, 500)(random);
    view.shiftX = std::uniform_int_distribution<int>(-300, 300)(random);
    const int width = 50 + round * 7, height = 40 + round * 5;
    std::string qtBox, ourBox;
    const std::vector<Item> expected = itemsOf(qtSvg(drawing, view, width, height), &qtBox);
    const std::vector<Item> actual = itemsOf(streamedSvg(drawing, view, width, height), &ourBox);
    EXPECT_EQ(ourBox, qtBox);
    ASSERT_EQ(actual.size(), expected.size()) << "round " << round;
    // The white ground, every line and every rectangle of the plan, in order.
    EXPECT_EQ(expected.size(), 1 + drawing.Lines1F.size() + drawing.Lines2F.size() +
                                   drawing.Rects1F.size() + drawing.Rects2F.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(actual[i], expected[i]) << "round " << round << ", item " << i;
  }
}

// Qt's renderer draws both documents to the same pixels: nothing it reads differs.
TEST(SvgStream, QtsRendererDrawsItAsTheGeneratorsDocument) {
  std::mt19937 random(7);
  for (int round = 0; round < 8; ++round) {
    const Drawing drawing = randomDrawing(random);
    ViewState view;
    view.zoom = 0.05 + round * 0.1;
    const auto draw = [](const QByteArray& svg) {
      QSvgRenderer renderer(svg);
      EXPECT_TRUE(renderer.isValid());
      QImage image(200, 150, QImage::Format_RGB32);
      image.fill(Qt::black);
      QPainter painter(&image);
      renderer.render(&painter);
      return image;
    };
    const QImage expected = draw(qtSvg(drawing, view, 200, 150));
    EXPECT_EQ(draw(streamedSvg(drawing, view, 200, 150)), expected) << "round " << round;
    EXPECT_NE(expected.pixel(0, 0), qRgb(0, 0, 0)); // the white ground was drawn
  }
}

// Qt wrote six significant digits (2147483647 as 2.14748e+09, a thousand pixels off); the
// stream writes every coordinate as the canvas gave it.
TEST(SvgStream, CoordinatesAreExactAtTheEndsOfTheRange) {
  Drawing drawing;
  drawing.Lines1F.push_back(seg(Int32Min, 1234567, Int32Max, 1234567));
  drawing.Rects1F.push_back(box(Int32Min, -7654321, Int32Max, 7654321, 0x0000FF));
  ViewState view;
  view.zoom = 1;
  view.panX = 0, view.panY = 0;
  const std::vector<Item> items = itemsOf(streamedSvg(drawing, view, 100, 100));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].numbers, (std::vector<double>{Int32Min, 1234567, Int32Max, 1234567}));
  EXPECT_EQ(items[2].numbers, (std::vector<double>{Int32Min, -7654321, 4294967295.0, 15308642}));
  EXPECT_EQ(items[2].stroke, "#ff0000");
  const QByteArray text = streamedSvg(drawing, view, 100, 100);
  EXPECT_TRUE(text.contains("points=\"-2147483648,1234567 2147483647,1234567 \""));
  EXPECT_TRUE(text.contains("width=\"4294967295\""));
}

// A device that keeps no bytes, only the largest single write and the total.
class CountingDevice : public QIODevice {
public:
  qint64 largest = 0, total = 0;

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 size) override {
    largest = std::max(largest, size);
    total += size;
    return size;
  }
};

TEST(SvgStream, IsWrittenInPiecesNeverWhole) {
  Drawing drawing;
  for (int i = 0; i < 200000; ++i)
    drawing.Lines1F.push_back(seg(i % 3000, i / 3000, i % 3000 + 91, i / 3000 + (i % 2) * 91));
  CountingDevice out;
  out.open(QIODevice::WriteOnly);
  writePlan(out, drawing, ViewState{}, 319, 335, RenderFormat::Svg);
  EXPECT_GT(out.total, 5'000'000);
  EXPECT_LT(out.largest, 70'000);
}

TEST(SvgStream, AFailedWriteIsAnErrorAndNothingDrawnIsToo) {
  QFile full("/dev/full");
  ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
  Drawing drawing;
  drawing.Lines1F.push_back(seg(0, 0, 100, 100));
  try {
    writePlan(full, drawing, ViewState{}, 319, 335, RenderFormat::Svg);
    ADD_FAILURE() << "writing to a full device succeeded";
  } catch (const MadorinError& e) {
    EXPECT_NE(std::string(e.what()).find("space"), std::string::npos) << e.what();
  }
  QBuffer empty;
  empty.open(QIODevice::WriteOnly);
  EXPECT_THROW(madorin::writeSvg(empty, 10, 10, "x", [](Canvas&) {}), MadorinError);
  EXPECT_TRUE(empty.data().isEmpty());
}

} // namespace
