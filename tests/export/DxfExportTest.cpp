// The written DXF parsed back into group-code pairs and checked as a CAD reader would see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Slurp.h"
#include "TempFolder.h"
#include "DxfExport.h"
#include "DxfPairs.h"
#include "Errors.h"

using namespace madorin;

namespace fs = std::filesystem;

namespace {

// Writes into memory, so tests can parse the result or compare it with the bytes of an exported
// file.
std::string write(const Drawing& drawing, DxfUnits units = DxfUnits::Unitless) {
  std::ostringstream out;
  writeDxf(out, drawing, units);
  return out.str();
}

// With the defaults a line has colour 0, attribute 0 and an empty note, which the export writes
// without any group 1000.
Line makeLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               ColorCode color = 0, std::int32_t attr = 0, std::string_view note = {}) {
  Line l;
  l.X1 = x1;
  l.Y1 = y1;
  l.X2 = x2;
  l.Y2 = y2;
  l.Color = color;
  l.Attr = attr;
  l.Note = note;
  return l;
}

ColorRect makeRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    ColorCode color) {
  return {x1, y1, x2, y2, color};
}

// Every list filled, a different count in each, so a list written on the wrong layer shows.
Drawing fullDrawing() {
  Drawing d;
  // The base shifts a list's X values, so the first coordinate of a line also tells which list it
  // came from: 100 is the first line of SubLines1F.
  const auto lines = [](std::vector<Line>& list, int count, std::int32_t base) {
    for (int i = 0; i < count; ++i)
      list.push_back(makeLine(base + i, i, base + i + 10, i + 20, 0x000000FF, i, "W1"));
  };
  lines(d.Lines1F, 3, 0);
  lines(d.SubLines1F, 1, 100);
  lines(d.Lines2F, 4, 200);
  lines(d.Lines3F, 2, 300);
  d.Rects1F = {makeRect(0, 0, 10, 10, 0x00FF0000)};
  d.Rects2F = {makeRect(5, 5, 6, 6, 0x00008000), makeRect(1, 2, 3, 4, 0x00000080)};
  d.Rects3F = {makeRect(1, 1, 2, 2, 0), makeRect(1, 1, 2, 2, 0), makeRect(1, 1, 2, 2, 0)};
  // Three of the six titles are filled, with gaps between them, so empty ones must be skipped.
  d.Titles = {"\x96\xd8\x91\xa2", "", "plan", "", "", "\x90\x7d\x96\xca"}; // 木造, 図面
  // The row mixes texts, reals and integers, which the export sorts into groups 1, 40 and 90.
  d.Buzas1.push_back({"a", "b", "c", 1.5, 2, 3.25, 4});
  d.ShortBuzas3.push_back({"\x92\x8c", "", "", 0, 7, 0, 0});
  return d;
}

// A drawing gives layer "0" and one layer for each list of lines or rectangles and for the titles.
// The rows of Buzas1 and ShortBuzas3 get no layer, as they are not entities.
TEST(DxfExport, OneLayerPerListAndItsEntities) {
  const Drawing d = fullDrawing();
  const Dxf dxf(write(d));
  std::set<std::string> layers;
  for (const Object* l : dxf.ofType("LAYER"))
    layers.insert(l->first(2));
  EXPECT_EQ(layers, (std::set<std::string>{"0", "Lines1F", "SubLines1F", "Lines2F", "Lines3F",
                                           "Rects1F", "Rects2F", "Rects3F", "Titles"}));

  // The expected counts come from the drawing itself, except for the titles, where the empty ones
  // give no TEXT.
  const struct {
    std::string layer;
    std::string type;
    std::size_t count;
  } cases[] = {
      //  layer          type           count
      {"Lines1F",    "LINE",       d.Lines1F.size()},
      {"SubLines1F", "LINE",       d.SubLines1F.size()},
      {"Lines2F",    "LINE",       d.Lines2F.size()},
      {"Lines3F",    "LINE",       d.Lines3F.size()},
      {"Rects1F",    "LWPOLYLINE", d.Rects1F.size()},
      {"Rects2F",    "LWPOLYLINE", d.Rects2F.size()},
      {"Rects3F",    "LWPOLYLINE", d.Rects3F.size()},
      {"Titles",     "TEXT",       3},
  };
  std::size_t total = 0;
  for (const auto& c : cases) {
    std::size_t count = 0;
    for (const Object* e : dxf.entities())
      if (e->first(8) == c.layer) {
        EXPECT_EQ(e->type(), c.type) << c.layer;
        ++count;
      }
    EXPECT_EQ(count, c.count) << c.layer;
    total += c.count;
  }
  // Comparing with the sum catches an entity on a layer that the table does not name.
  EXPECT_EQ(dxf.entities().size(), total);

  // Lines in list order: the first SubLines1F line is the fourth LINE.
  const auto lines = dxf.ofType("LINE");
  // Lines1F holds three lines, so index 3 is the first one after them.
  EXPECT_EQ(lines[3]->first(8), "SubLines1F");
  EXPECT_EQ(lines[3]->first(10), "100");
}

// The drawing keeps red in the low byte and blue in the third, the reverse of group 420. So
// 0x00563412, with red 0x12, green 0x34 and blue 0x56, must come out as 0x123456.
TEST(DxfExport, ColoursAsTrueColourAndNearestIndex) {
  const struct {
    ColorCode Color;     // as the drawing holds it: 0x00BBGGRR
    int trueColor;    // group 420: 0xRRGGBB
    int aci;          // group 62
  } cases[] = {
      //  file colour            420        62
      {0x000000FF,             0xFF0000,  1},   // red
      {0x00FF0000,             0x0000FF,  5},   // blue
      {0x00008000,             0x008000,  94},  // green
      {0x00000080,             0x800000,  14},  // maroon
      {0x00800000,             0x000080,  174}, // navy
      {0x00008080,             0x808000,  54},  // olive
      {0x00808000,             0x008080,  134}, // teal
      {0x00808080,             0x808080,  8},
      {0x00000000,             0x000000,  7},   // black: the foreground colour
      {0x00FFFFFF,             0xFFFFFF,  7},
      {0x00563412,             0x123456,  146},
      {static_cast<ColorCode>(0xFF0000FF), 0xFF0000, 1}, // the top byte is ignored
      {0x7F00FF00,             0x00FF00,  3},
  };
  Drawing d;
  // Each colour goes on a line and on a rectangle, so entity i of either type belongs to case i.
  for (const auto& c : cases) {
    d.Lines1F.push_back(makeLine(0, 0, 1, 1, c.Color));
    d.Rects1F.push_back(makeRect(0, 0, 1, 1, c.Color));
  }
  const Dxf dxf(write(d));
  const auto lines = dxf.ofType("LINE");
  const auto rects = dxf.ofType("LWPOLYLINE");
  // The loop below indexes both vectors by case, so a wrong count has to stop the test here.
  ASSERT_EQ(lines.size(), std::size(cases));
  ASSERT_EQ(rects.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    for (const Object* e : {lines[i], rects[i]}) {
      // The file holds the colour as a decimal number: 0x123456 is written as 1193046.
      EXPECT_EQ(e->first(420), std::to_string(cases[i].trueColor)) << i;
      EXPECT_EQ(e->first(62), std::to_string(cases[i].aci)) << i;
    }
  }
  // The layers carry the viewer's teal.
  for (const Object* l : dxf.ofType("LAYER"))
    if (l->first(2).find('F') != std::string::npos) {
      // The capital F picks the layers of lines and rectangles and leaves out "0" and "Titles".
      EXPECT_EQ(l->first(420), std::to_string(0x008080)) << l->first(2);
      EXPECT_EQ(l->first(62), "134") << l->first(2);
    }
}

// DXF has Y pointing up and the drawing has it pointing down, so each Y changes sign. The negative
// of INT32_MIN is 2147483648, which does not fit in 32 bits, so the negation must be done in a
// wider type. A Y of 0 must give "0", not "-0".
TEST(DxfExport, CoordinatesExactWithYNegated) {
  const struct {
    std::int32_t X1, Y1, X2, Y2;
    std::string w10, w20, w11, w21; // as written
  } cases[] = {
      //  x1         y1         x2         y2            10             20             11            21
      {0,         0,         910,       455,      "0",           "0",           "910",        "-455"},
      {-5,        -7,        5,         7,        "-5",          "7",           "5",          "-7"},
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, "-2147483648", "2147483648",  "2147483647", "-2147483647"},
  };
  Drawing d;
  for (const auto& c : cases)
    d.Lines2F.push_back(makeLine(c.X1, c.Y1, c.X2, c.Y2));
  // Gives the widest possible X range, and corners whose Y values become -3 and 2147483648.
  d.Rects1F.push_back(makeRect(INT32_MIN, 3, INT32_MAX, INT32_MIN, 0));
  const Dxf dxf(write(d));
  const auto lines = dxf.ofType("LINE");
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(lines[i]->first(10), cases[i].w10) << i;
    EXPECT_EQ(lines[i]->first(20), cases[i].w20) << i;
    EXPECT_EQ(lines[i]->first(11), cases[i].w11) << i;
    EXPECT_EQ(lines[i]->first(21), cases[i].w21) << i;
  }
  const Object* rect = dxf.ofType("LWPOLYLINE").at(0);
  EXPECT_EQ(rect->first(70), "1"); // closed
  // The corners go round the outline: X changes first, then Y, then X back. Any other pairing of
  // the two lists would draw crossed sides.
  EXPECT_EQ(rect->all(10), (std::vector<std::string>{"-2147483648", "2147483647", "2147483647",
                                                     "-2147483648"}));
  EXPECT_EQ(rect->all(20), (std::vector<std::string>{"-3", "-3", "2147483648", "2147483648"}));
  // The extents cover it all, exactly.
  EXPECT_EQ(dxf.header.at("$EXTMIN"), (std::vector<std::string>{"-2147483648", "-2147483647", "0"}));
  // Negation swaps the ends: the highest Y comes from INT32_MIN in the drawing, and the lowest,
  // -2147483647, from INT32_MAX.
  EXPECT_EQ(dxf.header.at("$EXTMAX"), (std::vector<std::string>{"2147483647", "2147483648", "0"}));
}

// The plan covers Y from -200 down to -700 once negated. The title lies beneath it, so the lower
// extent must move down to the title while the other three sides stay with the plan.
TEST(DxfExport, ExtentsTakeInTheTitlesBelowThePlan) {
  Drawing d;
  d.Lines1F.push_back(makeLine(100, 200, 1100, 700));
  d.Titles[0] = "title";
  const Dxf dxf(write(d));
  const Object* text = dxf.ofType("TEXT").at(0);
  const double y = std::stod(text->first(20));
  // Group 20 is the text's baseline and group 40 its height, so their sum is the top edge of the
  // title.
  const double height = std::stod(text->first(40));
  EXPECT_EQ(text->first(10), "100");
  EXPECT_LT(y + height, -700); // below the plan
  EXPECT_EQ(dxf.header.at("$EXTMIN")[0], "100");
  EXPECT_DOUBLE_EQ(std::stod(dxf.header.at("$EXTMIN")[1]), y);
  EXPECT_EQ(dxf.header.at("$EXTMAX")[0], "1100");
  EXPECT_EQ(dxf.header.at("$EXTMAX")[1], "-200");
}

// Texts leave as the drawing holds them: code page 932 bytes, valid or not.
TEST(DxfExport, TextsAreCodePage932BytesAsTheyAre) {
  const std::string wall = "\x8a\x4f\x95\xc7";     // 外壁
  const std::string broken = "a\x81\xff\x80\xfd"; // not CP932
  const std::string yen = "\x83\x5c";              // ソ: its second byte is a backslash
  Drawing d;
  d.Lines1F.push_back(makeLine(0, 0, 1, 1, 0, 5, wall));
  d.Lines1F.push_back(makeLine(0, 0, 1, 1, 0, -3, broken));
  d.Lines1F.push_back(makeLine(0, 0, 1, 1, 0, 0, yen));
  d.Lines1F.push_back(makeLine(0, 0, 1, 1, 0, 0, "cr\rlf\n"));
  d.Lines1F.push_back(makeLine(0, 0, 1, 1));
  d.Titles[1] = wall;
  d.Titles[4] = broken;
  const std::string text = write(d);
  const Dxf dxf(text);
  EXPECT_EQ(dxf.header.at("$DWGCODEPAGE").at(0), "ANSI_932");
  EXPECT_EQ(dxf.header.at("$ACADVER").at(0), "AC1018");

  // One row per line pushed above, in the same order. The last line has no note, so its list is
  // empty, yet its attribute is still written.
  const struct {
    std::string Attr;
    std::vector<std::string> Note;
  } cases[] = {
      {"5",  {wall}},
      {"-3", {broken}},
      {"0",  {yen}},
      {"0",  {"cr^Mlf^J"}}, // a line end would end the DXF line
      {"0",  {}},
  };
  const auto lines = dxf.ofType("LINE");
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Group 1001 names the application that owns the extended data after it, and readers need it
    // before the 1071 and 1000 groups.
    EXPECT_EQ(lines[i]->first(1001), "MADORIN") << i;
    EXPECT_EQ(lines[i]->first(1071), cases[i].Attr) << i;
    EXPECT_EQ(lines[i]->all(1000), cases[i].Note) << i;
  }
  const auto texts = dxf.ofType("TEXT");
  // Only the filled titles give a TEXT. They sit at indexes 1 and 4 and are numbered from 1, so
  // the stored numbers are 2 and 5, not their order in the file.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->first(1), wall);
  EXPECT_EQ(texts[0]->first(1070), "2"); // the title's number
  EXPECT_EQ(texts[1]->first(1), broken);
  EXPECT_EQ(texts[1]->first(1070), "5");
  // The text style LibreCAD finds its kanji font by.
  EXPECT_EQ(texts[0]->first(7), "kst32b");
  ASSERT_EQ(dxf.ofType("STYLE").size(), 2u);
}

std::string concat(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts)
    out += p;
  return out;
}

// No piece may end in the first byte of a double-byte character.
bool splitsCharacter(const std::vector<std::string>& parts) {
  for (const std::string& p : parts) {
    // The walk has to begin at the start of the piece, because the second byte of a character can
    // have a value that is also a valid first byte. Looking at the last byte alone would not tell
    // them apart.
    std::size_t i = 0;
    while (i < p.size()) {
      const auto c = static_cast<unsigned char>(p[i]);
      // These are the first-byte ranges of code page 932. The values between them include the
      // half-width katakana, which take a single byte.
      const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
      if (lead && i + 1 == p.size())
        return true;
      // Steps over the second byte together with the first, so that it is not mistaken for a lead.
      i += lead ? 2 : 1;
    }
  }
  return false;
}

// A group 1000 string holds at most 255 bytes and the extended data of one entity at most 16 KB.
// Notes are therefore cut into pieces, and one too long for that is moved into a record of its
// own.
TEST(DxfExport, LongNotesInPiecesOrInAnXrecord) {
  std::string kanji;
  for (int i = 0; i < 200; ++i)
    kanji += "a\x95\xc7"; // odd offsets: a cut at 255 would fall inside a character
  const std::string huge(20000, 'n');
  Drawing d;
  d.Lines1F.push_back(makeLine(0, 0, 1, 1, 0, 1, std::string(255, 'x')));
  d.Lines1F.push_back(makeLine(0, 0, 1, 1, 0, 2, kanji));
  d.Lines1F.push_back(makeLine(0, 0, 1, 1, 0, 3, std::string(16000, 'y')));
  d.Lines1F.push_back(makeLine(0, 0, 1, 1, 0, 4, huge));
  const Dxf dxf(write(d));
  const auto lines = dxf.ofType("LINE");
  ASSERT_EQ(lines.size(), 4u);

  // Expected pieces at 255 bytes each: 255 bytes fit in one, the 600 bytes of the mixed text need
  // three, and 16,000 bytes need 63, as 62 pieces hold only 15,810.
  const struct {
    std::size_t pieces;
    std::string Note;
  } cases[] = {{1, std::string(255, 'x')}, {3, kanji}, {63, std::string(16000, 'y')}};
  // Covers the first three lines; the fourth has no pieces and is followed through its handle
  // below.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto pieces = lines[i]->all(1000);
    EXPECT_EQ(pieces.size(), cases[i].pieces) << i;
    EXPECT_EQ(concat(pieces), cases[i].Note) << i;
    EXPECT_FALSE(splitsCharacter(pieces)) << i;
    // Adds up the pieces, since the 16 KB limit holds for the entity as a whole.
    std::size_t bytes = 0;
    for (const std::string& p : pieces) {
      EXPECT_LE(p.size(), 255u) << i;
      bytes += p.size();
    }
    EXPECT_LE(bytes, 16u * 1024) << i;
  }

  // Past 16 KB the LINE points by handle to an XRECORD under MADORIN/Notes.
  EXPECT_TRUE(lines[3]->all(1000).empty());
  const std::string record = lines[3]->first(1005);
  const Object* xrecord = dxf.byHandle(record);
  ASSERT_NE(xrecord, nullptr);
  EXPECT_EQ(xrecord->type(), "XRECORD");
  // The record spreads the note over group 1 and the group 3 strings, so both are needed to
  // rebuild it.
  std::string note = xrecord->first(1);
  for (const std::string& piece : xrecord->all(3))
    note += piece;
  EXPECT_EQ(note, huge);
  // An object can name reactors under group 330 before its owner, so the last one is taken as the
  // owner.
  const Object* notes = dxf.byHandle(xrecord->all(330).back());
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->all(3), std::vector<std::string>{lines[3]->handle()}); // named by its LINE
  // One entry only: the three shorter notes stay on their lines.
  EXPECT_EQ(notes->all(350), std::vector<std::string>{record});
}

// Goes the way a reader would: from the root dictionary to the entry MADORIN, and from there to
// one record for each name. What is stored here has no place among the entities.
TEST(DxfExport, HeaderAndMemberRowsInMadorinXrecords) {
  Drawing d = fullDrawing();
  d.HdrInt3 = -77;
  d.ColorCounts[5] = 12;
  const Dxf dxf(write(d));
  // The first dictionary in the file is the root, where named objects are looked up.
  const Object* root = dxf.byHandle(dxf.ofType("DICTIONARY").at(0)->handle());
  const auto names = root->all(3);
  const auto where = std::find(names.begin(), names.end(), "MADORIN");
  ASSERT_NE(where, names.end());
  // A dictionary lists its names under group 3 and the handles under group 350 in the same order,
  // so the position of the name selects the handle.
  const Object* madorin = dxf.byHandle(root->all(350)[static_cast<std::size_t>(where - names.begin())]);
  ASSERT_NE(madorin, nullptr);
  const auto entries = madorin->all(3);
  // The entries are there even for lists without rows, such as Buzas2. The indexes given to record
  // below depend on this order.
  EXPECT_EQ(entries, (std::vector<std::string>{"Header", "Buzas1", "Buzas2", "Buzas3", "ShortBuzas1",
                                               "ShortBuzas2", "ShortBuzas3", "Notes"}));
  const auto record = [&](std::size_t i) { return dxf.byHandle(madorin->all(350).at(i)); };

  // The header: each value after its name.
  const Object* header = record(0);
  // A name is a group 1 followed by its value: 90 for an integer, 40 for a real, 1 for a text. As
  // a text value is a group 1 too, it also lands in the map as a key, which the lookups below do
  // not ask for.
  std::map<std::string, std::string> values;
  const auto& p = header->pairs;
  for (std::size_t i = 0; i + 1 < p.size(); ++i)
    if (p[i].code == 1 && (p[i + 1].code == 90 || p[i + 1].code == 40 || p[i + 1].code == 1))
      values[p[i].value] = p[i + 1].value;
  // The first three values are what a new Drawing holds, since nothing here sets them. ColorCounts
  // and the titles are numbered from 1, so ColorCounts[5] is read back as ColorCounts6.
  EXPECT_EQ(values["Dim1"], "10");
  EXPECT_EQ(values["HdrNum1"], "45");
  EXPECT_EQ(values["Ratio"], "0.9");
  EXPECT_EQ(values["HdrInt3"], "-77");
  EXPECT_EQ(values["ColorCounts6"], "12");
  EXPECT_EQ(values["Title1"], "\x96\xd8\x91\xa2");

  const Object* buzas1 = record(1);
  // The row {"a", "b", "c", 1.5, 2, 3.25, 4} is split by type: the reals 1.5 and 3.25 go under 40
  // and the integers 2 and 4 under 90, each in row order.
  EXPECT_EQ(buzas1->all(1), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(buzas1->all(40), (std::vector<std::string>{"1.5", "3.25"}));
  EXPECT_EQ(buzas1->all(90), (std::vector<std::string>{"2", "4"}));
  // Empty texts in a row are written too; leaving them out would shift the fields after them.
  EXPECT_EQ(record(6)->all(1), (std::vector<std::string>{"\x92\x8c", "", ""}));
  EXPECT_TRUE(record(2)->all(1).empty());
}

TEST(DxfExport, HandlesUniqueAndEveryReferenceResolves) {
  Drawing d = fullDrawing();
  // Both notes are longer than 16,384 bytes, so the file also holds XRECORDs and the group 1005
  // handles that point to them.
  d.Lines2F.push_back(makeLine(0, 0, 1, 1, 0, 0, std::string(17000, 'z')));
  d.Lines3F.push_back(makeLine(0, 0, 1, 1, 0, 0, std::string(40000, 'q')));
  const Dxf dxf(write(d));
  std::set<std::string> handles;
  std::uint64_t highest = 0;
  for (const Object& o : dxf.objects) {
    // A table's end mark and a class definition carry no handle in DXF.
    if (o.type() == "ENDTAB" || o.type() == "CLASS")
      continue;
    const std::string h = o.handle();
    ASSERT_FALSE(h.empty()) << o.type();
    EXPECT_TRUE(handles.insert(h).second) << "handle " << h << " twice";
    // Handles are hexadecimal, hence base 16; compared as strings, "A0" and "9" would sort
    // wrongly.
    highest = std::max<std::uint64_t>(highest, std::stoull(h, nullptr, 16));
  }
  // $HANDSEED is the next handle a program may give out, so it must lie above those in use or new
  // objects would collide with existing ones.
  EXPECT_GT(std::stoull(dxf.header.at("$HANDSEED").at(0), nullptr, 16), highest);

  // Owners (330), layouts (340), dictionary entries (350), plot styles (390), extended data
  // handles (1005): each names an object of the file; only tables and the root have owner 0.
  for (const Object& o : dxf.objects)
    for (const Pair& p : o.pairs) {
      if (p.code != 330 && p.code != 340 && p.code != 350 && p.code != 390 && p.code != 1005)
        continue;
      if (p.value == "0") {
        // Handle 1 is the root dictionary. A zero under any other code, or as the owner of another
        // object, is an error.
        EXPECT_TRUE(p.code == 330 && (o.type() == "TABLE" || o.first(5) == "1")) << o.type();
        continue;
      }
      EXPECT_TRUE(handles.count(p.value)) << o.type() << " " << o.handle() << " names " << p.value;
    }
  // Entities belong to model space.
  const Object* model = nullptr;
  for (const Object* r : dxf.ofType("BLOCK_RECORD"))
    if (r->first(2) == "*Model_Space")
      model = r;
  ASSERT_NE(model, nullptr);
  for (const Object* e : dxf.entities())
    EXPECT_EQ(e->first(330), model->handle());
  // Table entries name their table.
  for (const Object* t : dxf.ofType("TABLE")) {
    for (const Object& o : dxf.objects) {
      // Group 2 of a table, such as LAYER or STYLE, is also the type of its entries. The section
      // check keeps out objects of that type elsewhere in the file.
      if (o.section == "TABLES" && o.type() == t->first(2)) {
        EXPECT_EQ(o.first(330), t->handle()) << o.type();
      }
    }
  }
}

// Items that all sit on one point, or on one line, still give extents one unit across each way
// that enclose them: some readers refuse a drawing whose $EXTMIN equals its $EXTMAX.
TEST(DxfExport, ExtentsAreNeverAPointOrALine) {
  struct Case {
    std::vector<Line> lines;
    double minX, minY; // the items' lowest corner, Y negated
  };
  const Case cases[] = {
      {{makeLine(0, 0, 0, 0)},                          0,  0},
      {{makeLine(5, 7, 5, 7), makeLine(5, 7, 5, 7)},    5,  -7},
      {{makeLine(3, 0, 3, 100)},                        3,  -100},  // a vertical line
      {{makeLine(-20, 4, 60, 4)},                       -20, -4},   // a horizontal one
  };
  for (const Case& c : cases) {
    Drawing d;
    d.Lines1F = c.lines;
    const Dxf dxf(write(d));
    const auto& min = dxf.header.at("$EXTMIN");
    const auto& max = dxf.header.at("$EXTMAX");
    EXPECT_DOUBLE_EQ(std::stod(min[0]), c.minX);
    EXPECT_DOUBLE_EQ(std::stod(min[1]), c.minY);
    // The lowest corner has to stay exact, so any widening goes towards the upper corner.
    EXPECT_GE(std::stod(max[0]) - std::stod(min[0]), 1) << c.minX;
    EXPECT_GE(std::stod(max[1]) - std::stod(min[1]), 1) << c.minX;
    for (const Line& l : c.lines) {
      // Bounds the widening from above: the single point at X 5 may reach 6 and no further, while
      // the line from -20 to 60 is wide enough already and must end at exactly 60.
      EXPECT_LE(std::stod(max[0]), std::max<double>(l.X2, c.minX + 1));
      EXPECT_GE(std::stod(max[0]), l.X2);
      EXPECT_GE(std::stod(max[1]), -static_cast<double>(l.Y1));
    }
  }
  // A file that ends right after its header: every line read as (0, 0) to (0, 0).
  Drawing cut;
  const std::string header = "$headerpas\n910\n455\n2\n91\n0\n0\n91.0\n45.5\nt\n1.0\n0.3\n0\n0\n";
  cut.load(madorin::LoadSource::bytes(header));
  const Dxf dxf(write(cut));
  // With everything at the origin, the extents become the unit square from there.
  EXPECT_EQ(dxf.header.at("$EXTMIN"), (std::vector<std::string>{"0", "0", "0"}));
  EXPECT_EQ(dxf.header.at("$EXTMAX"), (std::vector<std::string>{"1", "1", "0"}));
}

TEST(DxfExport, EmptyDrawingStillHasItsLayers) {
  const Dxf dxf(write(Drawing()));
  EXPECT_TRUE(dxf.entities().empty());
  // Layer "0" and the eight for the lists and titles are declared without a single entity on them.
  EXPECT_EQ(dxf.ofType("LAYER").size(), 9u);
  EXPECT_EQ(dxf.header.at("$EXTMIN").at(0), "1e+20"); // AutoCAD's empty extents
  EXPECT_EQ(dxf.header.at("$EXTMAX").at(0), "-1e+20");
  ASSERT_FALSE(dxf.pairs.empty());
  EXPECT_EQ(dxf.pairs.back().value, "EOF");
}

// The unit is only a label in the header. Coordinates are not scaled, so X2 stays "3" under each
// of the four.
TEST(DxfExport, UnitsOnlySetInsunits) {
  const struct {
    DxfUnits units;
    std::string insunits;
  } cases[] = {
      {DxfUnits::Unitless, "0"},
      {DxfUnits::Millimetres, "4"},
      {DxfUnits::Centimetres, "5"},
      {DxfUnits::Metres, "6"},
  };
  Drawing d;
  d.Lines1F.push_back(makeLine(1, 2, 3, 4));
  for (const auto& c : cases) {
    const Dxf dxf(write(d, c.units));
    EXPECT_EQ(dxf.header.at("$INSUNITS").at(0), c.insunits);
    EXPECT_EQ(dxf.ofType("LINE").at(0)->first(11), "3");
  }
}

// The stream is bad before the first byte, and output to such a stream is dropped silently. The
// writer has to look at the stream's state to turn that into an error.
TEST(DxfExport, FailingStreamIsAnError) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  EXPECT_THROW(writeDxf(out, fullDrawing(), DxfUnits::Unitless), MadorinError);
}

// Each test gets a new fixture and with it its own temporary folder, so names() shows just what
// that test created.
class ExportFile : public ::testing::Test {
protected:
  // Sorted, because directory iteration has no fixed order. It lists the top folder only, so a
  // working file left there by an export would show up as an extra name.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(m_folder))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::string slurp(const fs::path& path) { return madorin::test::slurp(path); }
  // Must be declared before m_folder, which is initialised from it; members are built in order of
  // declaration.
  madorin::test::TempFolder m_temp{"madorin-dxf"};
  fs::path m_folder = m_temp.path();
};

TEST_F(ExportFile, WritesWhatWriteDxfWritesAndReplacesTheOldFile) {
  const fs::path path = m_folder / "plan.dxf";
  { std::ofstream(path) << "old"; }
  // This is mode 0640, different from the 0644 a new file gets under a umask of 022.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  exportDxfFile(fullDrawing(), path.string(), DxfUnits::Metres);
  // Relies on the writer giving the same bytes for equal drawings, so nothing that changes from
  // run to run may enter the output.
  EXPECT_EQ(slurp(path), write(fullDrawing(), DxfUnits::Metres));
  EXPECT_EQ(names(), std::vector<std::string>{"plan.dxf"});
  // A replaced file keeps its permissions.
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Replacing the path itself would turn the link into a plain file and leave the old target
// untouched. The link must be followed first and its target replaced.
TEST_F(ExportFile, ThroughASymbolicLinkTheLinkStays) {
  fs::create_directory(m_folder / "real");
  { std::ofstream(m_folder / "real" / "plan.dxf") << "old"; }
  // A relative target is resolved from the link's own folder, not from the working directory.
  fs::create_symlink("real/plan.dxf", m_folder / "link.dxf");
  exportDxfFile(fullDrawing(), (m_folder / "link.dxf").string(), DxfUnits::Unitless);
  EXPECT_TRUE(fs::is_symlink(m_folder / "link.dxf"));
  EXPECT_EQ(slurp(m_folder / "real" / "plan.dxf"), write(fullDrawing()));
  EXPECT_EQ(names(), (std::vector<std::string>{"link.dxf", "real"}));
  EXPECT_EQ(fs::directory_iterator(m_folder / "real")->path().filename(), "plan.dxf");
}

TEST_F(ExportFile, NewFileGetsTheUsualPermissions) {
  // The umask belongs to the whole process. It is fixed here so that the result does not depend on
  // the caller's setting, and put back before the checks so that a failing one cannot leave it
  // changed.
  const mode_t mask = ::umask(022);
  const fs::path path = m_folder / "new.dxf";
  exportDxfFile(Drawing(), path.string(), DxfUnits::Unitless);
  ::umask(mask);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask removes the file type bits. A new file asks for 0666, and a umask of 022 leaves 0644.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// The message must be the path as the caller gave it and the system's reason, with no name of a
// working file in it.
TEST_F(ExportFile, FailuresSayWhyAndLeaveNothing) {
  const struct {
    std::string name;   // relative to the folder
    std::string reason; // in the message
  } cases[] = {
      {"missing/plan.dxf", "No such file or directory"},
      {"folder.dxf", "Is a directory"},
      {"locked/plan.dxf", "Permission denied"},
  };
  fs::create_directory(m_folder / "folder.dxf");
  fs::create_directory(m_folder / "locked");
  // Without write permission the folder can be listed and entered, but no file can be created in
  // it.
  fs::permissions(m_folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const bool root = ::geteuid() == 0; // root writes into any folder
  for (const auto& c : cases) {
    // rfind with position 0 matches only at the start of the name, so this skips the locked case
    // alone.
    if (root && c.name.rfind("locked", 0) == 0)
      continue;
    const std::string path = (m_folder / c.name).string();
    try {
      exportDxfFile(fullDrawing(), path, DxfUnits::Unitless);
      ADD_FAILURE() << c.name << " was written";
    } catch (const MadorinError& e) {
      EXPECT_EQ(std::string(e.what()), path + ": " + c.reason);
    }
  }
  // The failed exports must leave neither a partial file here nor anything inside the folder that
  // bears the target's name.
  EXPECT_EQ(names(), (std::vector<std::string>{"folder.dxf", "locked"}));
  EXPECT_TRUE(fs::is_empty(m_folder / "folder.dxf"));
}

// A write that fails half way (here the file size limit; a full disk alike) keeps the old file.
TEST_F(ExportFile, WriteFailingMidwayKeepsTheOldFile) {
  const fs::path path = m_folder / "plan.dxf";
  { std::ofstream(path) << "old"; }
  // The output must exceed the 262,144 bytes allowed below. With 20,000 lines, 14 bytes for each
  // would be enough, and a LINE entity takes more.
  Drawing big;
  for (int i = 0; i < 20000; ++i)
    big.Lines1F.push_back(makeLine(i, i, i + 1, i + 1));
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error that the export can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered. With the hard limit kept, the process may raise it again
  // without privileges.
  small.rlim_cur = 256 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The message is stored and checked only after the limit and the signal handler are restored, as
  // both affect the whole process. If nothing is thrown it stays empty and the comparison fails.
  std::string message;
  try {
    exportDxfFile(big, path.string(), DxfUnits::Unitless);
  } catch (const MadorinError& e) {
    message = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(message, path.string() + ": File too large");
  // The old contents survive only if the new file is completed elsewhere before it takes the old
  // one's place; the check after this one shows that the partial file is removed.
  EXPECT_EQ(slurp(path), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"plan.dxf"});
}

} // namespace
