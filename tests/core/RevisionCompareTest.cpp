// Two revisions of a drawing compared: a table of hand-made pairs, the matching rules on
// copies and on items of one geometry, large random pairs against a plain reference, and the
// JSON, CSV and text the comparison is written as.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "Drawing.h"
#include "RevisionCompare.h"
#include "RevisionReport.h"

using namespace madorin;

namespace {

// Stands in oldIndex for an added item, in newIndex for a removed one, and in both for a header
// value such as Dim1, which has no place in a list.
constexpr std::uint32_t None = RevisionDifference::NoIndex;

// The default colour 0x808000 is 8421376 in decimal, the number the JSON, CSV and text
// expectations show for a line made without a colour.
Line line(int x1, int y1, int x2, int y2, ColorCode color = 0x808000, int attr = 0, const char* note = "") {
  Line l;
  l.X1 = x1, l.Y1 = y1, l.X2 = x2, l.Y2 = y2, l.Color = color, l.Attr = attr, l.Note = note;
  return l;
}

// Int2 is derived as count + 1 and Num2 is fixed, so a row made with count 4 is expected in the
// JSON with Int2 5 and Num2 12.5. The two bytes of Str3 come out there as 平 in UTF-8.
Buza row(const char* name, double length, int count) {
  Buza b;
  b.Str1 = name;
  b.Str2 = "105";
  b.Str3 = "\x95\xbd"; // CP932
  b.Num1 = length;
  b.Int1 = count;
  b.Num2 = 12.5;
  b.Int2 = count + 1;
  return b;
}

// A small drawing with something in every part the comparison reads.
Drawing baseDrawing() {
  // The cases below address these items by index, and JsonOfIdenticalDrawings spells out the list
  // sizes (four floor-1 lines, two floor-2 lines and so on). Adding, removing or reordering an
  // item here means changing both.
  Drawing d;
  d.Lines1F = {line(0, 0, 910, 0), line(910, 0, 910, 910, 0xFF, 1, "W1"), line(0, 0, 0, 910),
               line(0, 910, 910, 910, 0x808000, 2, "\x95\xc7")};
  d.Lines2F = {line(0, 0, 455, 0), line(455, 0, 455, 455)};
  d.SubLines1F = {line(100, 100, 200, 200, 0x808080)};
  d.Rects1F = {ColorRect{-52, -52, 53, 53, 0xFF}, ColorRect{455, 455, 910, 1365, 0x8000}};
  d.Rects2F = {ColorRect{0, 0, 105, 105, 0xFF0000}};
  d.Titles = {"plan", "two storeys", "1/100", "", "", ""};
  d.Buzas1 = {row("post", 3.0, 4), row("beam", 4.5, 2)};
  // The row has every field set, but drawingBytes writes Str2, Num1 and Int2 of it, so the other
  // fields would not survive a trip through the file.
  d.ShortBuzas1 = {row("joist", 1.5, 7)};
  return d;
}

// The drawing as a "$headerpas" file: header, every list, the titles, the member rows.
std::string drawingBytes(const Drawing& d) {
  // The values must come in exactly the order the loader reads them, one to a line, because
  // nothing but position tells which value a line holds. Lead lines such as "lines" and "rects"
  // take up a line before each section.
  std::ostringstream out;
  // Takes integers, texts and reals alike and ends each with CR LF. Reals get the stream's default
  // format, so 3.0 is written as 3 and 12.5 as 12.5.
  const auto value = [&out](const auto& v) { out << v << "\r\n"; };
  value("$headerpas");
  for (const int v : {d.HdrInt1, d.HdrInt2, d.HdrInt3, d.HdrInt4, d.HdrInt5, d.HdrInt6})
    value(v);
  // These seven header values are fixed texts and not taken from the drawing, so a change to a
  // field such as Dim1 or HdrNum2 does not reach the file. Only the six HdrInt values above do.
  for (const char* v : {"45", "45.5", "header", "0", "910", "455", "1"})
    value(v);
  // With full false a row has five values and not seven: sub-lines carry no attribute and no note,
  // and writing them would shift everything read after them.
  const auto lines = [&](const std::vector<Line>& list, bool full) {
    value("lines");
    // The file holds the highest index, not the number of rows: four lines are written as 3, and
    // an empty list as -1 with no rows after it. The cast to a signed type comes before the
    // subtraction, since size() - 1 of an empty list would wrap.
    value(static_cast<long>(list.size()) - 1);
    for (const Line& l : list) {
      for (const int v : {l.X1, l.Y1, l.X2, l.Y2, l.Color})
        value(v);
      if (full)
        value(l.Attr), value(l.Note.view());
    }
  };
  lines(d.Lines1F, true);
  lines(d.Lines2F, true);
  lines(d.Lines3F, true);
  lines(d.SubLines1F, false);
  for (const std::vector<ColorRect>* list : {&d.Rects1F, &d.Rects2F, &d.Rects3F}) {
    value("rects");
    value(static_cast<long>(list->size()) - 1);
    for (const ColorRect& r : *list)
      for (const int v : {r.X1, r.Y1, r.X2, r.Y2, r.Color})
        value(v);
  }
  value("titles");
  for (const std::string& title : d.Titles)
    value(title);
  // Three sections are written empty, a lead line and -1 each, to keep the member rows after them
  // in their place.
  for (int i = 0; i < 3; ++i)
    value("skipped"), value(-1);
  for (const std::vector<Buza>* list : {&d.Buzas1, &d.Buzas2, &d.Buzas3}) {
    value("members");
    value(static_cast<long>(list->size()) - 1);
    for (const Buza& b : *list)
      value(b.Str1.view()), value(b.Str2.view()), value(b.Str3.view()), value(b.Num1), value(b.Int1),
          value(b.Num2), value(b.Int2);
  }
  // Short rows hold three of the seven fields, in this order.
  for (const std::vector<Buza>* list : {&d.ShortBuzas1, &d.ShortBuzas2, &d.ShortBuzas3}) {
    value("short members");
    value(static_cast<long>(list->size()) - 1);
    for (const Buza& b : *list)
      value(b.Str2.view()), value(b.Num1), value(b.Int2);
  }
  return out.str();
}

struct PairCase {
  const char* name;
  std::function<void(Drawing& older, Drawing& newer)> make;
  // Compared as a whole vector, so a case must list its differences in the order the comparison
  // gives them: part by part, and inside a list by index.
  std::vector<RevisionDifference> differences;
};

RevisionDifference removed(RevisionPart part, std::uint32_t oldIndex) {
  return {part, DifferenceKind::Removed, 0, oldIndex, None};
}
RevisionDifference added(RevisionPart part, std::uint32_t newIndex) {
  return {part, DifferenceKind::Added, 0, None, newIndex};
}
RevisionDifference changed(RevisionPart part, std::uint16_t fields, std::uint32_t oldIndex, std::uint32_t newIndex) {
  return {part, DifferenceKind::Changed, fields, oldIndex, newIndex};
}
// Titles and header values have a single field, so their changes carry this one bit.
constexpr std::uint16_t ValueBit = fieldBit(ItemField::Value);

// Derives the counts a list should have from a case's expected differences, so that the table need
// not spell them out. It checks that the comparison's counts and its differences tell the same
// story.
ListCounts countsOf(const std::vector<RevisionDifference>& differences, RevisionPart list, std::size_t oldSize) {
  ListCounts c;
  for (const RevisionDifference& d : differences) {
    if (d.part != list)
      continue;
    (d.kind == DifferenceKind::Added ? c.added : d.kind == DifferenceKind::Removed ? c.removed : c.changed) += 1;
  }
  // An old item is unchanged, changed or removed; added ones are not in the old drawing and do not
  // enter. With four old lines and one removed, 4 - 1 - 0 leaves 3. The differences must not name
  // more old items than oldSize, or the unsigned subtraction wraps.
  c.unchanged = oldSize - c.removed - c.changed;
  return c;
}

// Each case edits two fresh copies of baseDrawing, and the differences must match exactly,
// including their order and field bits.
TEST(RevisionCompare, TableOfPairs) {
  using P = RevisionPart;
  const std::vector<PairCase> cases = {
      {"identical", [](Drawing&, Drawing&) {}, {}},
      {"one line removed", [](Drawing&, Drawing& n) { n.Lines1F.erase(n.Lines1F.begin() + 1); },
       {removed(P::Lines1F, 1)}},
      {"one line added", [](Drawing&, Drawing& n) { n.Lines1F.insert(n.Lines1F.begin(), line(5, 5, 6, 6)); },
       {added(P::Lines1F, 0)}},
      {"a line reversed",
       [](Drawing&, Drawing& n) {
         // Both ends are swapped as points, so the wall is the same one drawn the other way and no
         // difference is expected.
         Line& l = n.Lines1F[1];
         std::swap(l.X1, l.X2), std::swap(l.Y1, l.Y2);
       },
       {}},
      {"a note changed", [](Drawing&, Drawing& n) { n.Lines1F[3].Note = "\x91\x8b"; },
       {changed(P::Lines1F, fieldBit(ItemField::Note), 3, 3)}},
      {"an attribute changed", [](Drawing&, Drawing& n) { n.Lines2F[1].Attr = 3; },
       {changed(P::Lines2F, fieldBit(ItemField::Attr), 1, 1)}},
      {"colour and note of a reversed line",
       [](Drawing&, Drawing& n) { n.Lines1F[1] = line(910, 910, 910, 0, 0xFF00, 1, "W2"); },
       {changed(P::Lines1F, fieldBit(ItemField::Color) | fieldBit(ItemField::Note), 1, 1)}},
      {"a repeated line added", [](Drawing&, Drawing& n) { n.Lines1F.push_back(n.Lines1F[2]); },
       {added(P::Lines1F, 4)}},
      {"a repeated line's copy removed, in the old drawing too",
       [](Drawing& o, Drawing& n) {
         // The old drawing now has two copies of its first line, at 0 and 4, and the new one has
         // three, at 0, 1 and 2. Two pairs are made in file order and the third copy, new index 2,
         // is left over as added.
         o.Lines1F.push_back(o.Lines1F[0]);
         n.Lines1F.insert(n.Lines1F.begin(), n.Lines1F[0]);
         n.Lines1F.insert(n.Lines1F.begin(), n.Lines1F[0]);
       },
       {added(P::Lines1F, 2)}},
      {"a rectangle with swapped corners",
       [](Drawing&, Drawing& n) {
         // Swapping X alone turns the corners (455, 455) and (910, 1365) into (910, 455) and (455,
         // 1365): other corners of the same rectangle. The floor-2 one below has both axes
         // swapped.
         ColorRect& r = n.Rects1F[1];
         std::swap(r.X1, r.X2);
         ColorRect& s = n.Rects2F[0];
         std::swap(s.X1, s.X2), std::swap(s.Y1, s.Y2);
       },
       {}},
      {"a rectangle's colour changed, one moved",
       [](Drawing&, Drawing& n) {
         // A colour is a field, so this rectangle still pairs and is changed. The next one gets
         // another geometry, which no longer pairs, so it is reported as a removal and an
         // addition.
         n.Rects1F[0].Color = 0x8000;
         n.Rects1F[1].X2 += 1;
       },
       {changed(P::Rects1F, fieldBit(ItemField::Color), 0, 0), removed(P::Rects1F, 1), added(P::Rects1F, 1)}},
      {"a sub-line moved", [](Drawing&, Drawing& n) { n.SubLines1F[0].Y2 = 201; },
       {removed(P::SubLines1F, 0), added(P::SubLines1F, 0)}},
      {"a title changed", [](Drawing&, Drawing& n) { n.Titles[2] = "1/50"; }, {changed(P::Titles, ValueBit, 2, 2)}},
      {"header values changed",
       [](Drawing&, Drawing& n) {
         // Dim1 and HdrNum2 are parts of their own without an index. The six HdrInt values share
         // one part and are told apart by a zero-based index, so HdrInt6 is reported at 5.
         n.Dim1 = 20;
         n.HdrNum2 = 0.5;
         n.HdrInt6 = 7;
       },
       {changed(P::Dim1, ValueBit, None, None), changed(P::HdrNum2, ValueBit, None, None),
        changed(P::HdrInt, ValueBit, 5, 5)}},
      {"a member row changed",
       [](Drawing&, Drawing& n) {
         // Two fields of one row change and give one difference with both bits set, not two
         // differences.
         n.Buzas1[1].Num1 = 5.0;
         n.Buzas1[1].Str3 = "x";
       },
       {changed(P::Buzas1, fieldBit(ItemField::Str3) | fieldBit(ItemField::Num1), 1, 1)}},
      {"member rows added and removed",
       [](Drawing&, Drawing& n) {
         n.Buzas1.pop_back();
         n.ShortBuzas1.push_back(row("stud", 2.0, 9));
       },
       {removed(P::Buzas1, 1), added(P::ShortBuzas1, 1)}},
      {"lists reordered",
       [](Drawing&, Drawing& n) {
         // Order alone is no difference: the lists hold the same items in other places.
         std::reverse(n.Lines1F.begin(), n.Lines1F.end());
         std::rotate(n.Lines2F.begin(), n.Lines2F.begin() + 1, n.Lines2F.end());
         std::reverse(n.Rects1F.begin(), n.Rects1F.end());
       },
       {}},
      {"reordered and changed: the places are each drawing's own",
       [](Drawing&, Drawing& n) {
         std::reverse(n.Lines1F.begin(), n.Lines1F.end());
         n.Lines1F[0].Note = "new"; // the old drawing's last line
         n.Lines1F.erase(n.Lines1F.begin() + 1);
       },
       {removed(P::Lines1F, 2), changed(P::Lines1F, fieldBit(ItemField::Note), 3, 0)}},
      {"a line moved to another floor",
       [](Drawing&, Drawing& n) {
         // Lists are compared one by one, so a line that changes floors does not pair with itself
         // and appears as removed from one list and added to the other.
         n.Lines3F.push_back(n.Lines2F[0]);
         n.Lines2F.erase(n.Lines2F.begin());
       },
       {removed(P::Lines2F, 0), added(P::Lines3F, 0)}},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing older = baseDrawing();
    Drawing newer = baseDrawing();
    c.make(older, newer);
    const RevisionComparison comparison = compareRevisions(older, newer);
    EXPECT_EQ(comparison.differences, c.differences);
    EXPECT_EQ(comparison.same(), c.differences.empty());
    // The sizes are read after the edit, because a case may lengthen the old list as well: the one
    // with repeated copies has five old floor-1 lines, not four.
    for (const auto& [list, size] : {std::pair{P::Lines1F, older.Lines1F.size()}, {P::Lines2F, older.Lines2F.size()},
                                     {P::Rects1F, older.Rects1F.size()}, {P::Buzas1, older.Buzas1.size()}})
      EXPECT_EQ(comparison.countsOf(list), countsOf(c.differences, list, size)) << revisionPartName(list);
  }
}

// Among items of one geometry identical ones pair first, copies one to one in file order;
// the rest pair in file order and are changed.
TEST(RevisionCompare, ItemsOfOneGeometry) {
  using P = RevisionPart;
  // All lines made here share one geometry, colour and attribute, so pairing is decided by the
  // note and by file order, and a change can carry only the note bit.
  const auto note = [](const char* text) { return line(0, 0, 100, 0, 0, 0, text); };
  struct Case {
    const char* name;
    std::vector<Line> older, newer;
    std::vector<RevisionDifference> differences;
    std::uint64_t unchanged;
  };
  const std::uint16_t noteBit = fieldBit(ItemField::Note);
  // In the third case the two "c" lines, old 2 and new 1, pair first. That leaves old 0 and 1
  // against new 0 and 2, which pair in order as changed. Pairing by position first would have
  // matched "b" with "c" and lost the unchanged one.
  const std::vector<Case> cases = {
      {"the identical one pairs, not the first", {note("a"), note("b")}, {note("b")}, {removed(P::Lines1F, 0)}, 1},
      {"the rest in file order", {note("a"), note("b")}, {note("c"), note("d")},
       {changed(P::Lines1F, noteBit, 0, 0), changed(P::Lines1F, noteBit, 1, 1)}, 0},
      {"identical first, then the rest in order", {note("a"), note("b"), note("c")}, {note("x"), note("c"), note("y")},
       {changed(P::Lines1F, noteBit, 0, 0), changed(P::Lines1F, noteBit, 1, 2)}, 1},
      {"copies pair in file order", {note("a"), note("b"), note("a")}, {note("a")},
       {removed(P::Lines1F, 1), removed(P::Lines1F, 2)}, 1},
      {"three copies against two", {note("a"), note("a"), note("a")}, {note("a"), note("a")},
       {removed(P::Lines1F, 2)}, 2},
      {"a reversed copy is a copy", {note("a")}, {line(100, 0, 0, 0, 0, 0, "a"), note("a")}, {added(P::Lines1F, 1)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing older, newer;
    older.Lines1F = c.older;
    newer.Lines1F = c.newer;
    const RevisionComparison comparison = compareRevisions(older, newer);
    EXPECT_EQ(comparison.differences, c.differences);
    EXPECT_EQ(comparison.countsOf(P::Lines1F).unchanged, c.unchanged);
  }
}

// A file that ends early is compared as far as it goes: up to and with the part it ends in.
// The loader fills the parts after the end as it always has; those are compared in neither.
TEST(RevisionCompare, FileCutShort) {
  Drawing full = baseDrawing();
  // A third floor-2 line, so that the cut loses two lines and the test can see that all rows after
  // the end are reported, not just the one cut.
  full.Lines2F.push_back(line(1, 2, 3, 4));
  const std::string bytes = drawingBytes(full);
  // Before floor 2's second line.
  const std::size_t cut = bytes.find("455\r\n0\r\n455\r\n455\r\n");
  Drawing older, newer;
  ASSERT_TRUE(older.load(LoadSource::bytes(bytes)).complete);
  const LoadResult cutShort = newer.load(LoadSource::bytes(std::string_view(bytes).substr(0, cut)));
  ASSERT_FALSE(cutShort.complete);
  ASSERT_EQ(cutShort.endPart, FilePart::Lines2F);

  // The same pair is compared in both directions. The last two arguments tell where the old and
  // the new file ended, with FilePart::None for a file read to its end, so they must be swapped
  // along with the drawings.
  for (const bool oldCut : {false, true}) {
    SCOPED_TRACE(oldCut ? "the old file cut short" : "the new file cut short");
    const Drawing& first = oldCut ? newer : older;
    const Drawing& second = oldCut ? older : newer;
    const RevisionComparison comparison = oldCut ? compareRevisions(first, second, FilePart::Lines2F, FilePart::None)
                                                 : compareRevisions(first, second, FilePart::None, FilePart::Lines2F);
    EXPECT_EQ(comparison.comparedTo, FilePart::Lines2F);
    EXPECT_TRUE(comparison.compared(RevisionPart::HdrInt));
    EXPECT_TRUE(comparison.compared(RevisionPart::Lines2F));
    EXPECT_FALSE(comparison.compared(RevisionPart::Lines3F));
    EXPECT_FALSE(comparison.compared(RevisionPart::Titles));
    EXPECT_FALSE(comparison.compared(RevisionPart::ShortBuzas3));
    // Lines the short file lacks look removed when the new file is short and added when the old
    // one is. The indexes 1 and 2 are the same in both cases.
    const RevisionDifference lost = oldCut ? added(RevisionPart::Lines2F, 1) : removed(RevisionPart::Lines2F, 1);
    const RevisionDifference lostToo = oldCut ? added(RevisionPart::Lines2F, 2) : removed(RevisionPart::Lines2F, 2);
    EXPECT_EQ(comparison.differences, (std::vector<RevisionDifference>{lost, lostToo}));
    // The four numbers are unchanged, added, removed and changed. Rects1F lies after the end of
    // the short file, so its counts stay zero although the full drawing has two rectangles.
    EXPECT_EQ(comparison.countsOf(RevisionPart::Lines1F), (ListCounts{4, 0, 0, 0}));
    EXPECT_EQ(comparison.countsOf(RevisionPart::Rects1F), ListCounts{});

    const nlohmann::ordered_json json =
        nlohmann::ordered_json::parse(comparisonJson(comparison, first, second));
    // Only the lists that were compared have an entry: floor 1 and floor 2, and no zero counts for
    // the rest, which could be mistaken for empty lists.
    EXPECT_EQ(json["counts"].dump(), R"({"Lines1F":{"unchanged":4,"added":0,"removed":0,"changed":0},)"
                                     R"("Lines2F":{"unchanged":1,"added":)" +
                                         std::string(oldCut ? "2" : "0") + R"(,"removed":)" + (oldCut ? "0" : "2") +
                                         R"(,"changed":0}})");
    std::ostringstream text;
    writeComparisonText(text, comparison, first, second, ReportLanguage::English);
    // The two spaces in the search matter: the second line of the text names Lines2F too, after a
    // single space, and the cut would otherwise fall there.
    EXPECT_EQ(text.str().substr(0, text.str().find("  Lines2F")),
              "The drawings differ: 2 differences.\n"
              "A file ends early: compared as far as it goes, up to and with Lines2F.\n"
              "  Lines1F      unchanged 4  added 0  removed 0  changed 0\n");
  }
  // Both cut, at different places: as far as the shorter goes.
  EXPECT_EQ(compareRevisions(older, newer, FilePart::Rects2F, FilePart::Lines3F).comparedTo, FilePart::Lines3F);
}

// The plain way to the same answer: items grouped by geometry in ordered maps, identical ones
// paired per class, the rest in file order.
using ReferenceGeometry = std::tuple<int, int, int, int>;

// Orders the two ends by X and then Y, so that a line and its reverse get one key: (910, 910) to
// (910, 0) and its opposite both give 910, 0, 910, 910. p and q must be named variables, as
// std::minmax returns references to them.
ReferenceGeometry referenceGeometry(const Line& l) {
  const std::pair<int, int> p{l.X1, l.Y1}, q{l.X2, l.Y2};
  const auto [low, high] = std::minmax(p, q);
  return {low.first, low.second, high.first, high.second};
}

// Takes only what the rules say and no shortcut, so it can stand as the measure for the
// comparison. It adds to counts, which the caller must pass in zeroed, and returns the differences
// in the order the comparison is expected to give.
std::vector<RevisionDifference> referenceDifferences(const std::vector<Line>& older, const std::vector<Line>& newer,
                                                     ListCounts& counts) {
  using Fields = std::tuple<int, int, std::string>;
  const auto fieldsOf = [](const Line& l) { return Fields{l.Color, l.Attr, l.Note.str()}; };
  // Old indexes go to first and new ones to second, each pushed in ascending order, so every group
  // is in file order from the start.
  std::map<ReferenceGeometry, std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>>> groups;
  for (std::uint32_t i = 0; i < older.size(); ++i)
    groups[referenceGeometry(older[i])].first.push_back(i);
  for (std::uint32_t j = 0; j < newer.size(); ++j)
    groups[referenceGeometry(newer[j])].second.push_back(j);
  std::vector<RevisionDifference> out;
  for (const auto& [geometry, sides] : groups) {
    // Inside one geometry, lines with equal colour, attribute and note form a class, and members
    // of a class are interchangeable.
    std::map<Fields, std::pair<std::vector<std::uint32_t>, std::vector<std::uint32_t>>> classes;
    for (const std::uint32_t i : sides.first)
      classes[fieldsOf(older[i])].first.push_back(i);
    for (const std::uint32_t j : sides.second)
      classes[fieldsOf(newer[j])].second.push_back(j);
    std::vector<std::uint32_t> oldRest, newRest;
    for (const auto& [fields, members] : classes) {
      // The first members of each side pair off as unchanged and the surplus goes to the rest.
      // Three old copies against two new ones give two pairs and one old line left over.
      const std::size_t pairs = std::min(members.first.size(), members.second.size());
      counts.unchanged += pairs;
      oldRest.insert(oldRest.end(), members.first.begin() + static_cast<long>(pairs), members.first.end());
      newRest.insert(newRest.end(), members.second.begin() + static_cast<long>(pairs), members.second.end());
    }
    // The rest was gathered class by class, in the order of the fields, so it has to be sorted
    // back into file order before it is paired.
    std::sort(oldRest.begin(), oldRest.end());
    std::sort(newRest.begin(), newRest.end());
    std::size_t k = 0;
    for (; k < oldRest.size() && k < newRest.size(); ++k) {
      const Line& a = older[oldRest[k]];
      const Line& b = newer[newRest[k]];
      // At least one bit is set: a class leaves a surplus on one side only, so two leftovers that
      // meet here come from different classes.
      const std::uint16_t fields = static_cast<std::uint16_t>((a.Color != b.Color ? fieldBit(ItemField::Color) : 0) |
                                                              (a.Attr != b.Attr ? fieldBit(ItemField::Attr) : 0) |
                                                              (a.Note != b.Note ? fieldBit(ItemField::Note) : 0));
      out.push_back(changed(RevisionPart::Lines1F, fields, oldRest[k], newRest[k]));
      ++counts.changed;
    }
    // k is where the shorter side ran out, so at most one of this loop and the next has anything
    // to do.
    for (std::size_t r = k; r < oldRest.size(); ++r, ++counts.removed)
      out.push_back(removed(RevisionPart::Lines1F, oldRest[r]));
    for (std::size_t r = k; r < newRest.size(); ++r, ++counts.added)
      out.push_back(added(RevisionPart::Lines1F, newRest[r]));
  }
  std::sort(out.begin(), out.end(), [](const RevisionDifference& x, const RevisionDifference& y) {
    const auto place = [](const RevisionDifference& d) {
      // Removals and changes sort by old index and additions by new index. At the same index a
      // removal comes before a change and a change before an addition, as with a moved rectangle:
      // removed 1, then added 1.
      const int order = d.kind == DifferenceKind::Removed ? 0 : d.kind == DifferenceKind::Changed ? 1 : 2;
      return d.kind == DifferenceKind::Added ? std::tuple(d.newIndex, order, d.oldIndex)
                                             : std::tuple(d.oldIndex, order, d.newIndex);
    };
    return place(x) < place(y);
  });
  return out;
}

// Revisions with many copies and many changes, and lists long enough that distinct items share
// a hash here and there (the last shape: a few times in either pass): the comparison agrees
// with the plain reference item for item.
TEST(RevisionCompare, RandomRevisionsAgreeWithReference) {
  std::mt19937 random(33);
  // Gives 0 to n - 1, so n must be at least 1.
  const auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  // The empty note is listed three times out of six, so that about half the lines have none and
  // many lines are full copies.
  const std::vector<const char*> notes = {"", "", "", "W1", "W2", "\x95\xc7"};
  struct Shape {
    int items;
    int grid;   // points per axis: few make many copies of one geometry
    int spread; // how far from the grid a wall's end may lie
  };
  // The first shape has 4 values for each coordinate, 256 combinations for 2000 lines, or about
  // eight copies of each. The last is so wide that most geometries occur once. Its largest
  // coordinate, 3999 * 455 + 99999, is far inside the int range.
  for (const Shape shape : {Shape{2000, 4, 1}, Shape{5000, 12, 3}, Shape{150000, 4000, 100000}}) {
    SCOPED_TRACE(shape.items);
    // The order in which the arguments call pick is unspecified, so another compiler may make
    // other lines from the same seed. Both sides of the check work on the same drawings, so no
    // expected value depends on it.
    const auto randomLine = [&] {
      return line(pick(shape.grid) * 455 + pick(shape.spread), pick(shape.grid) * 455, pick(shape.grid) * 455,
                  pick(shape.grid) * 455 + pick(shape.spread), pick(2), pick(2), notes[pick(notes.size())]);
    };
    Drawing older, newer;
    for (int i = 0; i < shape.items; ++i)
      older.Lines1F.push_back(randomLine());
    newer.Lines1F = older.Lines1F;
    for (Line& l : newer.Lines1F) {
      // Values 4 to 7 leave the line alone, about half of them. The new note or colour may equal
      // the old one, and a swap of the ends must not count as a change, so edited lines can still
      // be unchanged.
      switch (pick(8)) {
      case 0: l.Note = notes[pick(notes.size())]; break;
      case 1: l.Color = pick(3); break;
      case 2: std::swap(l.X1, l.X2), std::swap(l.Y1, l.Y2); break;
      case 3: l = randomLine(); break;
      default: break;
      }
    }
    for (int i = 0; i < shape.items / 10; ++i)
      newer.Lines1F.push_back(randomLine());
    // Shuffled before the list is shortened, so that the lines dropped from its end are random
    // ones. With 2000 items, 200 are added and 100 dropped, which leaves 2100.
    std::shuffle(newer.Lines1F.begin(), newer.Lines1F.end(), random);
    newer.Lines1F.resize(newer.Lines1F.size() - static_cast<std::size_t>(shape.items / 20));

    ListCounts expectedCounts;
    const std::vector<RevisionDifference> expected = referenceDifferences(older.Lines1F, newer.Lines1F, expectedCounts);
    const RevisionComparison comparison = compareRevisions(older, newer);
    EXPECT_EQ(comparison.countsOf(RevisionPart::Lines1F), expectedCounts);
    // Sizes are asserted first because the loop below indexes both lists by the same i.
    ASSERT_EQ(comparison.differences.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_EQ(comparison.differences[i], expected[i]) << "difference " << i;
    // The other way round every removal is an addition.
    const RevisionComparison back = compareRevisions(newer, older);
    EXPECT_EQ(back.countsOf(RevisionPart::Lines1F).added, expectedCounts.removed);
    EXPECT_EQ(back.countsOf(RevisionPart::Lines1F).changed, expectedCounts.changed);
  }
}

// Two drawings with one difference of each kind in one list, a title and a header value.
struct SmallPair {
  // The pair gives five differences: Dim2, a title, a changed line, an added line and a removed
  // rectangle. The report tests spell out all five.
  Drawing older, newer;
  RevisionComparison comparison;
  SmallPair() {
    older.Lines1F = {line(0, 0, 910, 0, 255, 0, "a,\"b\""), line(0, 0, 0, 910, 255, 1, "")};
    // The first line is the old one reversed and must count as unchanged. The second differs in
    // colour and note, and the third has no counterpart.
    newer.Lines1F = {line(910, 0, 0, 0, 255, 0, "a,\"b\""), line(0, 0, 0, 910, 32768, 1, "\x95\xc7"),
                     line(5, 5, 6, 6)};
    older.Rects1F = {ColorRect{1, 2, 3, 4, 255}};
    older.Titles[1] = "1/100";
    newer.Titles[1] = "1/50";
    newer.Dim2 = 12;
    // Has to come last, once both drawings are filled in.
    comparison = compareRevisions(older, newer);
  }
};

TEST(RevisionReport, JsonOfIdenticalDrawings) {
  const Drawing d = baseDrawing();
  std::string counts;
  for (const char* list : {"Lines1F", "Lines2F", "Lines3F", "SubLines1F", "Rects1F", "Rects2F", "Rects3F", "Buzas1",
                           "Buzas2", "Buzas3", "ShortBuzas1", "ShortBuzas2", "ShortBuzas3"}) {
    const std::string name = list;
    // The sizes of the lists in baseDrawing. Every item is unchanged when a drawing is compared
    // with itself, and empty lists are still written, with zeros.
    const int unchanged = name == "Lines1F" ? 4 : name == "Lines2F" || name == "Rects1F" || name == "Buzas1" ? 2
                          : name == "SubLines1F" || name == "Rects2F" || name == "ShortBuzas1"     ? 1
                                                                                                    : 0;
    counts += (counts.empty() ? "" : ",\n") + std::string("    \"") + list + "\": {\n      \"unchanged\": " +
              std::to_string(unchanged) +
              ",\n      \"added\": 0,\n      \"removed\": 0,\n      \"changed\": 0\n    }";
  }
  EXPECT_EQ(comparisonJson(compareRevisions(d, d), d, d),
            "{\n  \"same\": true,\n  \"counts\": {\n" + counts + "\n  },\n  \"differences\": []\n}\n");
}

TEST(RevisionReport, JsonOfDifferences) {
  const SmallPair pair;
  const std::string json = comparisonJson(pair.comparison, pair.older, pair.newer);
  const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(json);
  EXPECT_EQ(parsed["same"], false);
  EXPECT_EQ(parsed["counts"]["Lines1F"].dump(), R"({"unchanged":1,"added":1,"removed":0,"changed":1})");
  EXPECT_EQ(parsed["counts"]["Rects1F"].dump(), R"({"unchanged":0,"added":0,"removed":1,"changed":0})");
  // The item is the new drawing's, except for a removal, where only the old one exists. Each entry
  // under fields is a pair of old and new value, and additions and removals have none. The CP932
  // note is written as UTF-8.
  EXPECT_EQ(parsed["differences"].dump(),
            R"([{"list":"Dim2","kind":"changed","old_index":null,"new_index":null,"item":12,"fields":{"Dim2":[10,12]}},)"
            R"({"list":"Titles","kind":"changed","old_index":1,"new_index":1,"item":"1/50","fields":{"Titles":["1/100","1/50"]}},)"
            R"({"list":"Lines1F","kind":"changed","old_index":1,"new_index":1,)"
            R"("item":{"X1":0,"Y1":0,"X2":0,"Y2":910,"Color":32768,"Attr":1,"Note":"壁"},)"
            R"("fields":{"Color":[255,32768],"Note":["","壁"]}},)"
            R"({"list":"Lines1F","kind":"added","old_index":null,"new_index":2,)"
            R"("item":{"X1":5,"Y1":5,"X2":6,"Y2":6,"Color":8421376,"Attr":0,"Note":""},"fields":{}},)"
            R"({"list":"Rects1F","kind":"removed","old_index":0,"new_index":null,)"
            R"("item":{"X1":1,"Y1":2,"X2":3,"Y2":4,"Color":255},"fields":{}}])");
  // Written one difference at a time, the text is the dump of the whole.
  EXPECT_EQ(json, parsed.dump(2) + "\n");
}

TEST(RevisionReport, JsonOfMemberRowsAndRealValues) {
  Drawing older, newer;
  older.Buzas2 = {row("post", 3.0, 4)};
  newer.Buzas2 = {row("post", 3.25, 4)};
  // HdrNum1 is left at its default in the old drawing, which is where the 45.0 comes from. Whole
  // reals keep their ".0" in the JSON, unlike integers such as Int1.
  newer.HdrNum1 = 40.5;
  const nlohmann::ordered_json parsed =
      nlohmann::ordered_json::parse(comparisonJson(compareRevisions(older, newer), older, newer));
  EXPECT_EQ(parsed["differences"].dump(),
            R"([{"list":"HdrNum1","kind":"changed","old_index":null,"new_index":null,"item":40.5,"fields":{"HdrNum1":[45.0,40.5]}},)"
            R"({"list":"Buzas2","kind":"changed","old_index":0,"new_index":0,)"
            R"("item":{"Str1":"post","Str2":"105","Str3":"平","Num1":3.25,"Int1":4,"Num2":12.5,"Int2":5},)"
            R"("fields":{"Num1":[3.0,3.25]}}])");
}

TEST(RevisionReport, Csv) {
  const SmallPair pair;
  std::ostringstream out;
  writeComparisonCsv(out, pair.comparison, pair.older, pair.newer);
  // Every row has these 31 columns, whatever its list, and leaves empty what it has no value for.
  // An old_ column is filled only for a field that changed. Geometry has no old_ columns, since a
  // moved line or rectangle is a removal and an addition.
  const std::string columns = "list,kind,old_index,new_index,X1,Y1,X2,Y2,Color,Attr,Note,Str1,Str2,Str3,Num1,Int1,"
                              "Num2,Int2,value,fields,old_Color,old_Attr,old_Note,old_Str1,old_Str2,old_Str3,"
                              "old_Num1,old_Int1,old_Num2,old_Int2,old_value\n";
  EXPECT_EQ(out.str(), columns +
                           "Dim2,changed,,,,,,,,,,,,,,,,,12,Dim2,,,,,,,,,,,10\n"
                           "Titles,changed,1,1,,,,,,,,,,,,,,,1/50,Titles,,,,,,,,,,,1/100\n"
                           "Lines1F,changed,1,1,0,0,0,910,32768,1,壁,,,,,,,,,Color Note,255,,,,,,,,,,\n"
                           "Lines1F,added,,2,5,5,6,6,8421376,0,,,,,,,,,,,,,,,,,,,,,\n"
                           "Rects1F,removed,0,,1,2,3,4,255,,,,,,,,,,,,,,,,,,,,,,\n");
  // A text with a comma or a quote is quoted, its quotes doubled.
  Drawing older, newer = pair.older;
  newer.Lines1F.resize(1);
  older.Lines1F.clear();
  std::ostringstream quoted;
  writeComparisonCsv(quoted, compareRevisions(older, newer), older, newer);
  // Only this row is searched for, because the new drawing still holds the rectangle and the title
  // of the pair and these give rows of their own.
  EXPECT_NE(quoted.str().find("Lines1F,added,,0,0,0,910,0,255,0,\"a,\"\"b\"\"\",,"), std::string::npos) << quoted.str();
}

TEST(RevisionReport, TextInBothLanguages) {
  const SmallPair pair;
  std::ostringstream english, japanese;
  writeComparisonText(english, pair.comparison, pair.older, pair.newer, ReportLanguage::English);
  writeComparisonText(japanese, pair.comparison, pair.older, pair.newer, ReportLanguage::Japanese);
  const auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
      out.push_back(l);
    return out;
  };
  const std::vector<std::string> en = lines(english.str()), ja = lines(japanese.str());
  // One summary line, one line for each counted list and the five differences. With 13 lists the
  // differences start at index 14, which the fixed indexes below rely on.
  ASSERT_EQ(en.size(), 1 + CountedListCount + 5);
  ASSERT_EQ(ja.size(), en.size());
  EXPECT_EQ(en[0], "The drawings differ: 5 differences.");
  EXPECT_EQ(en[1], "  Lines1F      unchanged 1  added 1  removed 0  changed 1");
  EXPECT_EQ(en[5], "  Rects1F      unchanged 0  added 0  removed 1  changed 0");
  EXPECT_EQ(en[14], "Dim2 changed: 10 → 12");
  EXPECT_EQ(en[15], "Titles[1] changed: \"1/100\" → \"1/50\"");
  EXPECT_EQ(en[16], "Lines1F changed (old 1, new 1): X1=0 Y1=0 X2=0 Y2=910 Color=32768 Attr=1 Note=\"壁\"; "
                    "Color: 255 → 32768, Note: \"\" → \"壁\"");
  EXPECT_EQ(en[17], "Lines1F added (new 2): X1=5 Y1=5 X2=6 Y2=6 Color=8421376 Attr=0 Note=\"\"");
  EXPECT_EQ(en[18], "Rects1F removed (old 0): X1=1 Y1=2 X2=3 Y2=4 Color=255");
  // Only the wording is translated. Names of lists and fields, the values and the order of the
  // lines are the same in both languages.
  EXPECT_EQ(ja[0], "図面は異なります: 違いは 5 件です。");
  EXPECT_EQ(ja[1], "  Lines1F      変更なし 1  追加 1  削除 0  変更 1");
  EXPECT_EQ(ja[15], "Titles[1] 変更: \"1/100\" → \"1/50\"");
  EXPECT_EQ(ja[16], "Lines1F 変更（旧 1、新 1）: X1=0 Y1=0 X2=0 Y2=910 Color=32768 Attr=1 Note=\"壁\"; "
                    "Color: 255 → 32768, Note: \"\" → \"壁\"");
  EXPECT_EQ(ja[18], "Rects1F 削除（旧 0）: X1=1 Y1=2 X2=3 Y2=4 Color=255");

  const Drawing d = baseDrawing();
  EXPECT_EQ(comparisonSummary(compareRevisions(d, d), ReportLanguage::English), "The drawings are the same.");
  EXPECT_EQ(comparisonSummary(compareRevisions(d, d), ReportLanguage::Japanese), "図面は同じです。");
  ListCounts many;
  // Large enough to need two separators: the text groups digits by thousands, while the counts in
  // the JSON are plain numbers.
  many.unchanged = 1227600;
  EXPECT_EQ(countsText(many, ReportLanguage::English), "unchanged 1,227,600  added 0  removed 0  changed 0");
}

} // namespace
