// The comma-separated layout: lines with fixed roles by number, fields cut at commas, double
// quotes dropped wherever they stand.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Convert.h"
#include "Drawing.h"
#include "FieldLine.h"
#include "LargePages.h"
#include "StringList.h"
#include "TextFile.h"

namespace madorin {

namespace {

constexpr char Separator = ',';
constexpr ColorCode LineColor = 0x00FF00; // every line of this layout is drawn full green

// Double quotes carry no meaning in this layout: a comma between them still separates.
// Line is the reader's one line buffer, reused so that short lines cost no allocation.
void readCleanLine(TextFile& file, std::string& line) {
  file.readText(line);
  Drawing::replaceAll(line, "\"", "");
}

void readSplitLine(TextFile& file, std::string& line, StringList& fields) {
  readCleanLine(file, line);
  Drawing::splitFields(line, Separator, fields);
}

// The floor lines and member rows, read as views and split as they are unquoted.
void readFieldLine(TextFile& file, FieldLine& fields) { fields.assign(file.readTextView()); }

// Counts are 16-bit in files of this layout: only the low 16 bits count, so 65535 reads as -1.
std::int16_t readCount(TextFile& file, std::string& line) {
  readCleanLine(file, line);
  return static_cast<std::int16_t>(strToInt(line));
}

// strToInt of item Index; the usual short number is read where the item is found.
std::int32_t fieldInt(const FieldLine& fields, std::int32_t index) {
  std::int32_t value;
  return fields.shortDecimalAt(index, value) ? value : strToInt(fields[index]);
}

// strToInt of an item that piecesAt gave.
[[gnu::always_inline]] inline std::int32_t itemInt(const FieldLine& fields, std::string_view item) {
  std::int32_t value;
  return fields.shortDecimalOf(item, value) ? value : strToIntAnyForm(item);
}

// Records 0 to Last of a floor line, record j taking the five fields from First + 5 * j.
// A record is appended only once all its fields are set.
void buildLines(const FieldLine& fields, std::int32_t first, std::int16_t last, std::vector<Line>& list) {
  list.reserve(list.size() + static_cast<std::size_t>(last) + 1); // at most 32,768 records
  adviseLargePages(list);
  std::string_view items[5];
  for (std::int32_t j = 0; j <= last; ++j) {
    const std::int32_t k = first + 5 * j;
    if (fields.piecesAt(k, items, 5)) {
      // The usual record, its five pieces found at once; built in place once its numbers
      // have been read without error.
      const std::int32_t x1 = itemInt(fields, items[0]) / 10;
      const std::int32_t y1 = itemInt(fields, items[1]) / 10;
      const std::int32_t x2 = itemInt(fields, items[2]) / 10;
      const std::int32_t y2 = itemInt(fields, items[3]) / 10;
      Line& line = list.emplace_back();
      line.X1 = x1;
      line.Y1 = y1;
      line.X2 = x2;
      line.Y2 = y2;
      line.Color = LineColor;
      line.Note = items[4];
      continue;
    }
    Line line;
    line.X1 = fieldInt(fields, k) / 10;
    line.Y1 = fieldInt(fields, k + 1) / 10;
    line.X2 = fieldInt(fields, k + 2) / 10;
    line.Y2 = fieldInt(fields, k + 3) / 10;
    line.Color = LineColor;
    line.Attr = 0;
    line.Note = fields[k + 4];
    list.push_back(std::move(line));
  }
}

} // namespace

void Drawing::readCommaLayout(TextFile& file) {
  StringList fields;
  FieldLine longRows; // the floor lines and member rows
  std::string line;

  using madorin::FilePart;
  file.setPart(static_cast<int>(FilePart::Header));
  file.readText(); // line 2
  file.readText(); // line 3

  // Line 4: each value is stored as soon as it is converted, so an error keeps the earlier ones.
  readSplitLine(file, line, fields);
  Dim1 = strToInt(fields[0]) / 10;
  Dim2 = strToInt(fields[1]) / 10;
  HdrNum2 = static_cast<double>(roundTimes100(strToFloat(fields[2])));
  HdrNum1 = static_cast<double>(roundTimes100(strToFloat(fields[3])));

  file.readText(); // line 5
  file.setPart(static_cast<int>(FilePart::Lines1F));
  const std::int16_t n1 = readCount(file, line); // line 6: the last index, -1 for none
  file.readText(); // line 7
  readFieldLine(file, longRows); // line 8
  if (n1 >= 0)
    buildLines(longRows, 0, n1, Lines1F);

  file.setPart(static_cast<int>(FilePart::Lines2F));
  const std::int16_t n2 = readCount(file, line); // line 9
  file.readText(); // line 10
  readFieldLine(file, longRows); // line 11: fields 0 and 1 are not ours
  // On floor 2, 32766 and 32767 have always meant no records; existing files rely on that.
  if (n2 >= 0 && n2 <= 32765)
    buildLines(longRows, 2, n2, Lines2F);

  // Line 12: a blank appended lets "x,5" split into two items; blanks inside the count go.
  file.setPart(static_cast<int>(FilePart::Buzas1));
  readCleanLine(file, line);
  line += ' ';
  splitFields(line, Separator, fields);
  std::string countText(fields[1]);
  replaceAll(countText, " ", "");
  const std::int16_t m = static_cast<std::int16_t>(strToInt(countText));

  // Member rows go after those of earlier loads; the row being filled is appended only once
  // complete, and CurBuza keeps naming the last complete row until then.
  if (m > 0 && Buzas1.capacity() < Buzas1.size() + static_cast<std::size_t>(m)) {
    Buzas1.reserve(std::max(Buzas1.size() + static_cast<std::size_t>(m), 2 * Buzas1.capacity()));
    adviseLargePages(Buzas1);
  }
  std::string_view items[6];
  for (std::int32_t r = 1; r <= m; ++r) {
    readFieldLine(file, longRows);
    Buza row;
    if (longRows.piecesAt(0, items, 6)) {
      row.Str1 = items[0];
      row.Str2 = items[1];
      row.Str3 = items[2];
      row.Num1 = extendedToDouble(strToFloat(items[3]));
      row.Int1 = itemInt(longRows, items[4]);
      row.Num2 = extendedToDouble(strToFloat(items[5]));
    } else {
      row.Str1 = longRows[0];
      row.Str2 = longRows[1];
      row.Str3 = longRows[2];
      row.Num1 = extendedToDouble(strToFloat(longRows[3]));
      row.Int1 = fieldInt(longRows, 4);
      row.Num2 = extendedToDouble(strToFloat(longRows[5]));
    }
    row.Int2 = r;
    Buzas1.push_back(std::move(row));
    CurBuza = BuzaRef{&Buzas1, Buzas1.size() - 1};
  }

  file.close();
}

} // namespace madorin
