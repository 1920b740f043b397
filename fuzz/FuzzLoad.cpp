// The whole load of arbitrary bytes, either layout, into one drawing twice, as the window
// loads a file that is opened again. At the end the drawing goes through its JSON dump, the
// golden format of the tests, so every text also has to convert to UTF-8.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Convert.h"
#include "DrawingJson.h"
#include "Errors.h"
#include "FuzzCheck.h"
#include "KnownMessages.h"
#include "Drawing.h"
#include "PlanExtent.h"
#include "ReferenceReader.h"
#include "StringList.h"

namespace madorin {

namespace {

namespace M = KnownMessages;

enum class Layout { LinePerValue, Comma, Refused };

struct Outcome {
  std::vector<std::string> messages; // message boxes shown
  bool failed = false;
  std::string error;
  Drawing drawing; // a copy taken after the load
};

// The first line as the rules define it: up to LF or an end-of-file mark, CRs dropped.
Layout layoutOf(std::string_view bytes) {
  std::string first;
  for (const char c : bytes) {
    if (c == '\n' || c == '\x1A')
      break;
    if (c != '\r')
      first += c;
  }
  if (first == "$headerpas" || first == "$headerpasp")
    return Layout::LinePerValue;
  if (first == "\"$heder\"" || first == "\"$heder2\"")
    return Layout::Comma;
  return Layout::Refused;
}

bool same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
bool same(const Line& a, const Line& b) {
  return a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2 && a.Color == b.Color && a.Attr == b.Attr &&
         a.Note == b.Note;
}
bool same(const ColorRect& a, const ColorRect& b) {
  return a.X1 == b.X1 && a.Y1 == b.Y1 && a.X2 == b.X2 && a.Y2 == b.Y2 && a.Color == b.Color;
}
bool same(const Buza& a, const Buza& b) {
  return a.Str1 == b.Str1 && a.Str2 == b.Str2 && a.Str3 == b.Str3 && same(a.Num1, b.Num1) && a.Int1 == b.Int1 &&
         same(a.Num2, b.Num2) && a.Int2 == b.Int2;
}
template <class T> bool same(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same(a[i], b[i]))
      return false;
  return true;
}

bool sameHeader(const Drawing& a, const Drawing& b) {
  return a.Dim1 == b.Dim1 && a.Dim2 == b.Dim2 && same(a.Ratio, b.Ratio) && same(a.Base, b.Base) &&
         same(a.HdrNum1, b.HdrNum1) && same(a.HdrNum2, b.HdrNum2) && a.HdrInt1 == b.HdrInt1 && a.HdrInt2 == b.HdrInt2 &&
         a.HdrInt3 == b.HdrInt3 && a.HdrInt4 == b.HdrInt4 && a.HdrInt5 == b.HdrInt5 && a.HdrInt6 == b.HdrInt6 &&
         a.Titles == b.Titles;
}

bool sameFloors(const Drawing& a, const Drawing& b) {
  return same(a.Lines1F, b.Lines1F) && same(a.Lines2F, b.Lines2F) && same(a.Lines3F, b.Lines3F) &&
         same(a.SubLines1F, b.SubLines1F) && same(a.Rects1F, b.Rects1F) && same(a.Rects2F, b.Rects2F) &&
         same(a.Rects3F, b.Rects3F);
}

std::vector<const std::vector<Buza>*> memberLists(const Drawing& d) {
  return {&d.Buzas1, &d.Buzas2, &d.Buzas3, &d.ShortBuzas1, &d.ShortBuzas2, &d.ShortBuzas3};
}

void checkCurBuza(const Drawing& d) {
  if (!d.CurBuza.list)
    return;
  FUZZ_CHECK(d.CurBuza.index < d.CurBuza.list->size(), "CurBuza names a row past its list");
  bool ours = false;
  for (const auto* list : memberLists(d))
    ours = ours || list == d.CurBuza.list;
  FUZZ_CHECK(ours, "CurBuza names a list that is not a member list of the drawing");
}

Outcome load(Drawing& d, std::string_view bytes, std::size_t piece = 0) {
  Outcome o;
  try {
    const LoadResult r = d.load(madorin::LoadSource::bytes(bytes, piece));
    if (!r.refusal.empty())
      o.messages.push_back(r.refusal);
    if (!r.error.empty()) {
      o.failed = true;
      o.error = r.error;
    }
  } catch (const std::exception& e) {
    fuzzFail(__FILE__, __LINE__, "MadorinError", std::string("a load raised another error: ") + e.what());
  }
  FUZZ_CHECK(d.Floor == 3, "Floor is " + std::to_string(d.Floor) + " after a load");
  checkCurBuza(d);
  o.drawing = d;
  return o;
}

// The comma-separated layout the plain way: each line read by the reference reader, its quotes
// deleted, split into a list, the fields taken from the list. Fills a fresh drawing as a first
// load does; the error that ends the load, or "".
std::string refLoadComma(std::string_view bytes, Drawing& d) {
  std::size_t p = 0;
  const auto text = [&] {
    Reference::RefValue v = Reference::refReadText(bytes, p);
    p = v.next;
    return std::get<std::string>(v.value);
  };
  StringList fields;
  const auto split = [&] {
    std::string line = text();
    Drawing::replaceAll(line, "\"", "");
    Drawing::splitFields(line, ',', fields);
  };
  const auto count = [&] {
    std::string line = text();
    Drawing::replaceAll(line, "\"", "");
    return static_cast<std::int16_t>(strToInt(line));
  };
  const auto lines = [&](std::int32_t first, std::int16_t last, std::vector<Line>& list) {
    for (std::int32_t j = 0; j <= last; ++j) {
      const std::int32_t k = first + 5 * j;
      Line line;
      line.X1 = strToInt(fields[k]) / 10;
      line.Y1 = strToInt(fields[k + 1]) / 10;
      line.X2 = strToInt(fields[k + 2]) / 10;
      line.Y2 = strToInt(fields[k + 3]) / 10;
      line.Color = 0x00FF00;
      line.Note = fields[k + 4];
      list.push_back(line);
    }
  };
  try {
    text(); // the first line
    text();
    text();
    split();
    d.Dim1 = strToInt(fields[0]) / 10;
    d.Dim2 = strToInt(fields[1]) / 10;
    d.HdrNum2 = static_cast<double>(roundTimes100(strToFloat(fields[2])));
    d.HdrNum1 = static_cast<double>(roundTimes100(strToFloat(fields[3])));
    text();
    const std::int16_t n1 = count();
    text();
    split();
    if (n1 >= 0)
      lines(0, n1, d.Lines1F);
    const std::int16_t n2 = count();
    text();
    split();
    if (n2 >= 0 && n2 <= 32765)
      lines(2, n2, d.Lines2F);
    std::string line = text();
    Drawing::replaceAll(line, "\"", "");
    Drawing::splitFields(line + ' ', ',', fields);
    std::string countText(fields[1]);
    Drawing::replaceAll(countText, " ", "");
    const std::int16_t m = static_cast<std::int16_t>(strToInt(countText));
    for (std::int32_t r = 1; r <= m; ++r) {
      split();
      Buza row;
      row.Str1 = fields[0];
      row.Str2 = fields[1];
      row.Str3 = fields[2];
      row.Num1 = extendedToDouble(strToFloat(fields[3]));
      row.Int1 = strToInt(fields[4]);
      row.Num2 = extendedToDouble(strToFloat(fields[5]));
      row.Int2 = r;
      d.Buzas1.push_back(row);
    }
  } catch (const MadorinError& e) {
    return e.what();
  }
  return "";
}

bool errorFits(Layout layout, const std::string& error) {
  if (error == M::Overflow || error == M::LineTooLong)
    return true;
  if (layout == Layout::LinePerValue)
    return error == M::NotANumber;
  return error == M::InvalidOperation || M::isNotAnInteger(error) || M::isNotAReal(error) || M::isListIndex(error);
}

std::size_t floorRecords(const Drawing& d) {
  return d.Lines1F.size() + d.Lines2F.size() + d.Lines3F.size() + d.SubLines1F.size() + d.Rects1F.size() +
         d.Rects2F.size() + d.Rects3F.size();
}

// The thumbnail's view of the drawing: the picture's longer side is the size asked for, and
// every corner of every drawn item lands inside it, give or take the pixels of truncation.
void checkFit(const Drawing& d) {
  const madorin::PlanExtent extent = madorin::planExtent(d);
  for (const auto& sides : {std::pair{1, 0}, {17, 2}, {128, 2}, {1024, 2}}) {
    const int side = sides.first, margin = sides.second; // plain names: lambdas capture them
    const madorin::PictureSize s = madorin::fitSize(extent, side, margin);
    FUZZ_CHECK(s.width >= 1 && s.height >= 1 && std::max(s.width, s.height) == side,
               std::to_string(s.width) + "x" + std::to_string(s.height) + " for " + std::to_string(side));
    const ViewState v = madorin::fitView(extent, s, margin, madorin::FloorShifts::startView());
    FUZZ_CHECK(v.zoom > 0 && v.zoom < 1e12, "zoom " + std::to_string(v.zoom));
    const auto inside = [&](std::int32_t dx, std::int32_t dy, std::int32_t x, std::int32_t y) {
      const std::int32_t px = planCoord(dx, x, v.zoom), py = planCoord(dy, y, v.zoom);
      FUZZ_CHECK(px >= margin - 2 && px <= s.width - margin + 2 && py >= margin - 2 && py <= s.height - margin + 2,
                 "(" + std::to_string(x) + ", " + std::to_string(y) + ") lands at (" + std::to_string(px) + ", " +
                     std::to_string(py) + ") in " + std::to_string(s.width) + "x" + std::to_string(s.height));
    };
    const std::int32_t x2 = addOffsets(v.panX, v.shiftX), y2 = addOffsets(v.panY, v.shiftY);
    const auto items = [&](const auto& list, std::int32_t dx, std::int32_t dy) {
      for (const auto& item : list) {
        inside(dx, dy, item.X1, item.Y1);
        inside(dx, dy, item.X2, item.Y2);
      }
    };
    items(d.Lines1F, v.panX, v.panY);
    items(d.Rects1F, v.panX, v.panY);
    items(d.Lines2F, x2, y2);
    items(d.Rects2F, x2, y2);
  }
}

} // namespace

} // namespace madorin

using namespace madorin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Layout layout = layoutOf(bytes);

  Drawing d;
  const Drawing start = d;
  const Outcome first = load(d, bytes);
  const Outcome second = load(d, bytes);
  const Drawing& d1 = first.drawing;
  const Drawing& d2 = second.drawing;

  // Every way out is one of the known outcomes, and the layout's own.
  if (layout == Layout::Refused) {
    FUZZ_CHECK(first.messages == std::vector<std::string>{M::NotADrawing}, "a refusal shows the one message");
    FUZZ_CHECK(!first.failed, "a refusal raises no error: " + first.error);
    FUZZ_CHECK(sameHeader(d1, start) && sameFloors(d1, start) && d1.ColorCounts == start.ColorCounts,
               "a refused file changes nothing but the emptied floors");
  } else {
    FUZZ_CHECK(first.messages.empty(), "a drawing is not refused: " + printable(bytes));
    if (first.failed)
      FUZZ_CHECK(errorFits(layout, first.error), "unexpected message: " + first.error);
  }

  // The same bytes again: the same outcome and the same floors; member rows and tallies add up.
  FUZZ_CHECK(first.messages == second.messages && first.error == second.error,
             "a second load ended otherwise: " + first.error + " / " + second.error);
  FUZZ_CHECK(sameFloors(d1, d2), "the floors differ after a second load");
  FUZZ_CHECK(sameHeader(d1, d2), "the header or titles differ after a second load");
  std::size_t records = floorRecords(d1);
  const auto once = memberLists(d1);
  const auto twice = memberLists(d2);
  for (std::size_t l = 0; l < once.size(); ++l) {
    const std::vector<Buza>& a = *once[l];
    const std::vector<Buza>& b = *twice[l];
    FUZZ_CHECK(b.size() == 2 * a.size(), "member list " + std::to_string(l) + " did not double");
    for (std::size_t i = 0; i < a.size(); ++i)
      FUZZ_CHECK(same(b[a.size() + i], a[i]), "member row differs in the second load");
    records += a.size();
  }
  for (std::size_t i = 0; i < 6; ++i)
    FUZZ_CHECK(d2.ColorCounts[i] == 2 * d1.ColorCounts[i], "tallies did not double");

  // The reader takes its short values from the bytes at hand and everything else, and whatever
  // straddles the end of a block, the general way: bytes handed over a few at a time read alike.
  Drawing inPieces;
  const Outcome pieces = load(inPieces, bytes, 1 + size % 13);
  FUZZ_CHECK(pieces.messages == first.messages && pieces.error == first.error,
             "read in pieces the load ended otherwise: " + pieces.error + " / " + first.error);
  FUZZ_CHECK(sameFloors(pieces.drawing, d1) && sameHeader(pieces.drawing, d1), "read in pieces the floors or header differ");
  const auto whole = memberLists(d1);
  const auto parts = memberLists(pieces.drawing);
  for (std::size_t l = 0; l < whole.size(); ++l)
    FUZZ_CHECK(same(*whole[l], *parts[l]), "read in pieces member list " + std::to_string(l) + " differs");
  FUZZ_CHECK(pieces.drawing.ColorCounts == d1.ColorCounts, "read in pieces the tallies differ");

  // The comma-separated layout reads as the plain way reads it.
  if (layout == Layout::Comma) {
    Drawing ref;
    const std::string refError = refLoadComma(bytes, ref);
    FUZZ_CHECK(refError == first.error, "the plain reading ended with [" + refError + "], not [" + first.error + "]");
    FUZZ_CHECK(sameFloors(ref, d1) && sameHeader(ref, d1) && same(ref.Buzas1, d1.Buzas1),
               "the plain reading gives another drawing: " + printable(bytes));
  }

  // No count, however large, makes rows out of nothing: past the first row of a section every
  // row takes at least one byte of the file.
  FUZZ_CHECK(records <= size + 16, std::to_string(records) + " records from " + std::to_string(size) + " bytes");

  // The comma-separated layout touches only its own fields.
  if (layout == Layout::Comma) {
    FUZZ_CHECK(d1.Lines3F.empty() && d1.SubLines1F.empty() && d1.Rects1F.empty() && d1.Rects2F.empty() &&
                   d1.Rects3F.empty() && d1.Buzas2.empty() && d1.Buzas3.empty() && d1.ShortBuzas1.empty() &&
                   d1.ShortBuzas2.empty() && d1.ShortBuzas3.empty(),
               "a comma-separated file filled a list of the other layout");
    FUZZ_CHECK(d1.HdrInt1 == 10 && d1.HdrInt6 == 10 && d1.Titles == start.Titles && d1.ColorCounts == start.ColorCounts,
               "a comma-separated file changed a field of the other layout");
    for (const auto* list : {&d1.Lines1F, &d1.Lines2F})
      for (const Line& line : *list)
        FUZZ_CHECK(line.Color == 65280 && line.Attr == 0, "a comma-separated line is full green, Attr 0");
  }

  checkFit(d2);

  // The golden dump of the tests takes every text, converted to UTF-8.
  try {
    (void)drawingToJson(d2).dump();
    (void)nlohmann::json(first.error).dump();
  } catch (const std::exception& e) {
    fuzzFail(__FILE__, __LINE__, "DrawingToJson(D).dump()", std::string("not valid UTF-8: ") + e.what());
  }
  return 0;
}
