// The comma-separated layout: lines with fixed roles by number, fields cut at commas, double
// quotes dropped wherever they stand.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Convert.h"
#include "Drawing.h"
#include "FieldLine.h"
#include "LargePages.h"
#include "StringList.h"
#include "TextFile.h"

namespace {

constexpr char Separator = ',';
constexpr TColor LineColor = 0x00FF00; // every line of this layout is drawn full green

// Double quotes carry no meaning in this layout: a comma between them still separates.
// Line is the reader's one line buffer, reused so that short lines cost no allocation.
void ReadCleanLine(TTextFile& File, std::string& Line) {
  File.ReadText(Line);
  TDrawing::ReplaceAll(Line, "\"", "");
}

void ReadSplitLine(TTextFile& File, std::string& Line, TStringList& Fields) {
  ReadCleanLine(File, Line);
  TDrawing::SplitFields(Line, Separator, Fields);
}

// The floor lines and member rows, read as views and split as they are unquoted.
void ReadFieldLine(TTextFile& File, TFieldLine& Fields) { Fields.Assign(File.ReadTextView()); }

// Counts are 16-bit in files of this layout: only the low 16 bits count, so 65535 reads as -1.
std::int16_t ReadCount(TTextFile& File, std::string& Line) {
  ReadCleanLine(File, Line);
  return static_cast<std::int16_t>(StrToInt(Line));
}

// StrToInt of item Index; the usual short number is read where the item is found.
std::int32_t FieldInt(const TFieldLine& Fields, std::int32_t Index) {
  std::int32_t Value;
  return Fields.ShortDecimalAt(Index, Value) ? Value : StrToInt(Fields[Index]);
}

// Records 0 to Last of a floor line, record j taking the five fields from First + 5 * j.
// A record is appended only once all its fields are set.
void BuildLines(const TFieldLine& Fields, std::int32_t First, std::int16_t Last, std::vector<TLine>& List) {
  List.reserve(List.size() + static_cast<std::size_t>(Last) + 1); // at most 32,768 records
  AdviseLargePages(List);
  for (std::int32_t J = 0; J <= Last; ++J) {
    const std::int32_t K = First + 5 * J;
    TLine Line;
    Line.X1 = FieldInt(Fields, K) / 10;
    Line.Y1 = FieldInt(Fields, K + 1) / 10;
    Line.X2 = FieldInt(Fields, K + 2) / 10;
    Line.Y2 = FieldInt(Fields, K + 3) / 10;
    Line.Color = LineColor;
    Line.Attr = 0;
    Line.Note = Fields[K + 4];
    List.push_back(std::move(Line));
  }
}

} // namespace

void TDrawing::ReadCommaLayout(TTextFile& File) {
  TStringList Fields;
  TFieldLine Long; // the floor lines and member rows
  std::string Line;

  using madorin::FilePart;
  File.setPart(static_cast<int>(FilePart::Header));
  File.ReadText(); // line 2
  File.ReadText(); // line 3

  // Line 4: each value is stored as soon as it is converted, so an error keeps the earlier ones.
  ReadSplitLine(File, Line, Fields);
  Dim1 = StrToInt(Fields[0]) / 10;
  Dim2 = StrToInt(Fields[1]) / 10;
  HdrNum2 = static_cast<double>(RoundTimes100(StrToFloat(Fields[2])));
  HdrNum1 = static_cast<double>(RoundTimes100(StrToFloat(Fields[3])));

  File.ReadText(); // line 5
  File.setPart(static_cast<int>(FilePart::Lines1F));
  const std::int16_t N1 = ReadCount(File, Line); // line 6: the last index, -1 for none
  File.ReadText(); // line 7
  ReadFieldLine(File, Long); // line 8
  if (N1 >= 0)
    BuildLines(Long, 0, N1, Lines1F);

  File.setPart(static_cast<int>(FilePart::Lines2F));
  const std::int16_t N2 = ReadCount(File, Line); // line 9
  File.ReadText(); // line 10
  ReadFieldLine(File, Long); // line 11: fields 0 and 1 are not ours
  // On floor 2, 32766 and 32767 have always meant no records; existing files rely on that.
  if (N2 >= 0 && N2 <= 32765)
    BuildLines(Long, 2, N2, Lines2F);

  // Line 12: a blank appended lets "x,5" split into two items; blanks inside the count go.
  File.setPart(static_cast<int>(FilePart::Buzas1));
  ReadCleanLine(File, Line);
  Line += ' ';
  SplitFields(Line, Separator, Fields);
  std::string CountText(Fields[1]);
  ReplaceAll(CountText, " ", "");
  const std::int16_t M = static_cast<std::int16_t>(StrToInt(CountText));

  // Member rows go after those of earlier loads; the row being filled is appended only once
  // complete, and CurBuza keeps naming the last complete row until then.
  if (M > 0 && Buzas1.capacity() < Buzas1.size() + static_cast<std::size_t>(M)) {
    Buzas1.reserve(std::max(Buzas1.size() + static_cast<std::size_t>(M), 2 * Buzas1.capacity()));
    AdviseLargePages(Buzas1);
  }
  for (std::int32_t R = 1; R <= M; ++R) {
    ReadFieldLine(File, Long);
    Buza Row;
    Row.Str1 = Long[0];
    Row.Str2 = Long[1];
    Row.Str3 = Long[2];
    Row.Num1 = ExtendedToDouble(StrToFloat(Long[3]));
    Row.Int1 = FieldInt(Long, 4);
    Row.Num2 = ExtendedToDouble(StrToFloat(Long[5]));
    Row.Int2 = R;
    Buzas1.push_back(std::move(Row));
    CurBuza = TBuzaRef{&Buzas1, Buzas1.size() - 1};
  }

  File.Close();
}
