#pragma once
// The in-memory drawing: header values, titles, per-floor lists of lines and rectangles,
// member rows and colour tallies, and the loader of both file layouts. Pure C++: the window,
// the batch modes and the fuzzers all load through this one class.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "CompactText.h"

class TTextFile;
class TStringList;

// 0x00BBGGRR, kept as the signed 32-bit integer the files hold.
using TColor = std::int32_t;

// One line segment.
struct TLine {
  std::int32_t X1 = 0;
  std::int32_t Y1 = 0;
  std::int32_t X2 = 0;
  std::int32_t Y2 = 0;
  TColor Color = 0;
  std::int32_t Attr = 0;
  TCompactText Note; // code page 932 bytes
};

// One coloured rectangle; Color is its outline.
struct TColorRect {
  std::int32_t X1 = 0;
  std::int32_t Y1 = 0;
  std::int32_t X2 = 0;
  std::int32_t Y2 = 0;
  TColor Color = 0;
};

// One member row; the loader fills the fields its section carries, the rest stay at start.
struct Buza {
  std::string Str1; // code page 932 bytes, as all strings of the drawing
  std::string Str2;
  std::string Str3;
  double Num1 = 0;
  std::int32_t Int1 = 0;
  double Num2 = 0;
  std::int32_t Int2 = 0;
};

// Names the member row most recently created: its list and index (rows live in vectors, so
// a plain pointer would dangle when the list grows).
struct TBuzaRef {
  const std::vector<Buza>* List = nullptr;
  std::size_t Index = 0;
  const Buza* Get() const { return List ? &(*List)[Index] : nullptr; }
};

// The refusal of an unrecognised file goes through the caller: the window shows a modal box,
// the command line records the text. UTF-8.
using TShowMessage = std::function<void(const std::string& Text)>;

// What a file's first line said it is.
enum class TFileLayout {
  None,              // nothing read: an empty name, or the file could not be opened
  LinePerValue,      // "$headerpas"
  LinePerValueShort, // "$headerpasp"
  Comma,             // "\"$heder\""
  Comma2,            // "\"$heder2\""
  Refused,           // any other first line
};

// The outcome of one load, read alike by the window and every batch mode.
struct TLoadResult {
  TFileLayout Layout = TFileLayout::None;
  std::string Refusal; // the refusal box's text (UTF-8); empty unless the file was refused
  std::string Error;   // the message of the error that ended the load; empty when it completed
  bool Ok() const { return Refusal.empty() && Error.empty(); }
};

// The one drawing of a run. Every load empties floors 1 to 3 and refills them; member rows
// and colour tallies accumulate over loads on purpose.
class TDrawing {
public:
  TDrawing();

  std::int32_t Dim1 = 10;
  std::int32_t Dim2 = 10;
  double Ratio = 0.9;
  double Base = 50.0;
  double HdrNum1 = 0; // Base * Ratio, set by the constructor
  double HdrNum2 = 0;
  std::int32_t HdrInt1 = 10;
  std::int32_t HdrInt2 = 10;
  std::int32_t HdrInt3 = 10;
  std::int32_t HdrInt4 = 10;
  std::int32_t HdrInt5 = 10;
  std::int32_t HdrInt6 = 10;
  std::int32_t Floor = 1;
  std::array<std::string, 6> Titles;     // Titles[0] is title 1
  std::array<std::int32_t, 6> ColorCounts{}; // ColorCounts[0] is tally 1 (red)
  std::vector<Buza> Buzas1, Buzas2, Buzas3;
  TBuzaRef CurBuza;
  std::vector<Buza> ShortBuzas1, ShortBuzas2, ShortBuzas3;
  std::vector<TLine> Lines1F, Lines2F, Lines3F;
  std::vector<TLine> SubLines1F;
  std::vector<TColorRect> Rects1F, Rects2F, Rects3F;

  void ClearFloor();
  static void FreeLines(std::vector<TLine>& List);
  static void FreeRects(std::vector<TColorRect>& List);
  void CountColor(const TColorRect& Rect);

  // Empties floors 1 to 3, then reads FileName (nothing for an empty name). Refuses an
  // unrecognised first line through ShowMessage; raises EMadorinError for load errors and
  // keeps what was read before them. The file is closed on every path.
  void LoadFromFile(const std::string& FileName, const TShowMessage& ShowMessage);
  // The same load from bytes in memory (fuzzing, tests); a Piece above 0 hands the bytes to the
  // reader that many at a time, as small reads of a file would.
  void LoadFromBuffer(std::string_view Bytes, const TShowMessage& ShowMessage, std::size_t Piece = 0);
  // LoadFromFile with its outcome as a value: the refusal and a load error are recorded in
  // the result instead of being shown or raised.
  TLoadResult Load(const std::string& FileName);

  // Text helpers of the comma-separated reader, on byte strings.
  static void ReplaceAll(std::string& Text, std::string_view Pattern, std::string_view Replacement);
  static void SplitFields(std::string_view Text, char Separator, TStringList& List);

private:
  void Load(TTextFile& File, const TShowMessage& ShowMessage, TFileLayout& Layout);

  // Line-per-value layout.
  void ReadHeader(TTextFile& File);
  void ReadLines(TTextFile& File, std::vector<TLine>& List);
  void ReadSubLines(TTextFile& File, std::vector<TLine>& List);
  void ReadRects(TTextFile& File, std::vector<TColorRect>& List);
  void ReadTitles(TTextFile& File);
  void SkipRows(TTextFile& File);
  void ReadBuzas(TTextFile& File, std::vector<Buza>& List);
  void ReadShortBuzas(TTextFile& File, std::vector<Buza>& List);

  // Comma-separated layout, from line 2 on.
  void ReadCommaLayout(TTextFile& File);
};
