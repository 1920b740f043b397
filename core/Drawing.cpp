#include "Drawing.h"

#include <algorithm>
#include <cstdint>

#include "Errors.h"
#include "LargePages.h"
#include "TextFile.h"

namespace {

const char* const NotADrawing = "家屋図面(木造)ではありません!";

// The fewest bytes a complete row can take when it is not the last of the file: one digit and
// a line end per number, a line end per text. Bounds what a section can still hold.
constexpr std::uint64_t LineRowBytes = 6 * 2 + 1;
constexpr std::uint64_t FiveIntegerRowBytes = 5 * 2;
constexpr std::uint64_t SkippedRowBytes = 2 * 2 + 1;
constexpr std::uint64_t BuzaRowBytes = 3 + 4 * 2;
constexpr std::uint64_t ShortBuzaRowBytes = 1 + 2 * 2;

// The frame of every counted section: lead line, count n, then n + 1 rows (none for n < 0).
// Files are written with a count of rows - 1 and nothing guards it, so a damaged count could
// read zeros for ever: the first row is always read (a file ending after the header still
// gives one zero row), every later row only while bytes are left.
template <class TList, class TReadRow>
void ReadSection(TTextFile& File, TList& List, std::uint64_t MinRowBytes, TReadRow ReadRow) {
  File.ReadTextView(); // lead line
  const std::int32_t Count = File.ReadInteger();
  if (Count < 0)
    return;
  const std::uint64_t Rows = static_cast<std::uint64_t>(Count) + 1;
  // Reserve what the file can really hold, so a huge count allocates nothing.
  const std::uint64_t Fit = File.RemainingBytes() / MinRowBytes + 2;
  const std::size_t Need = List.size() + static_cast<std::size_t>(std::min(Rows, Fit));
  if (Need > List.capacity()) {
    List.reserve(std::max(Need, List.capacity() * 2)); // member lists grow over many loads
    AdviseLargePages(List.data(), List.capacity() * sizeof *List.data());
  }
  for (std::uint64_t Row = 0; Row < Rows; ++Row) {
    if (Row > 0 && File.AtEnd())
      return;
    ReadRow();
  }
}

// Skipped sections own no list; a stand-in keeps one frame for all sections.
struct TNoList {
  std::size_t size() const { return 0; }
  std::size_t capacity() const { return SIZE_MAX; }
  void reserve(std::size_t) {}
  const char* data() const { return nullptr; }
};

} // namespace

TDrawing::TDrawing() {
  HdrNum1 = Base * Ratio;
  HdrNum2 = Base * Ratio;
}

void TDrawing::ClearFloor() {
  switch (Floor) {
  case 1:
    FreeLines(Lines1F);
    FreeLines(SubLines1F);
    FreeRects(Rects1F);
    break;
  case 2:
    FreeLines(Lines2F);
    FreeRects(Rects2F);
    break;
  case 3:
    FreeLines(Lines3F);
    FreeRects(Rects3F);
    break;
  default:
    break;
  }
}

// Emptied lists give their memory back: the next drawing may be much smaller.
void TDrawing::FreeLines(std::vector<TLine>& List) { std::vector<TLine>().swap(List); }

void TDrawing::FreeRects(std::vector<TColorRect>& List) { std::vector<TColorRect>().swap(List); }

void TDrawing::CountColor(const TColorRect& Rect) {
  switch (static_cast<std::uint32_t>(Rect.Color)) {
  case 0x000000FF: ++ColorCounts[0]; break; // red
  case 0x00FF0000: ++ColorCounts[1]; break; // blue
  case 0x00008000: ++ColorCounts[2]; break; // green
  case 0x00000080: ++ColorCounts[3]; break; // maroon
  case 0x00800000: ++ColorCounts[4]; break; // navy
  case 0x00008080: ++ColorCounts[5]; break; // olive
  default: break;
  }
}

void TDrawing::LoadFromFile(const std::string& FileName, const TShowMessage& ShowMessage) {
  for (Floor = 1; Floor <= 3; ++Floor)
    ClearFloor();
  Floor = 3;
  if (FileName.empty())
    return;
  TTextFile File = TTextFile::Open(FileName);
  TFileLayout Layout = TFileLayout::None;
  Load(File, ShowMessage, Layout);
}

TLoadResult TDrawing::Load(const std::string& FileName) {
  TLoadResult Result;
  for (Floor = 1; Floor <= 3; ++Floor)
    ClearFloor();
  Floor = 3;
  if (FileName.empty())
    return Result;
  try {
    TTextFile File = TTextFile::Open(FileName);
    Load(File, [&](const std::string& Text) { Result.Refusal = Text; }, Result.Layout);
  } catch (const EMadorinError& E) {
    Result.Error = E.what();
  }
  return Result;
}

void TDrawing::LoadFromBuffer(std::string_view Bytes, const TShowMessage& ShowMessage, std::size_t Piece) {
  for (Floor = 1; Floor <= 3; ++Floor)
    ClearFloor();
  Floor = 3;
  TTextFile File = TTextFile::FromBuffer(Bytes, Piece);
  TFileLayout Layout = TFileLayout::None;
  Load(File, ShowMessage, Layout);
}

// The file is closed on every way out: by Close() here, or by the reader's destructor when
// a read raises an error.
void TDrawing::Load(TTextFile& File, const TShowMessage& ShowMessage, TFileLayout& Layout) {
  // No first line we know is longer than "$headerpasp": a longer one (a device of zeros, a
  // binary file) is refused after its first 12 bytes instead of being read to its end.
  const std::string First = File.ReadTextPrefix(11);
  const bool Full = First == "$headerpas";
  const bool Short = First == "$headerpasp";
  if (!Full && !Short) {
    if (First == "\"$heder\"" || First == "\"$heder2\"") {
      Layout = First == "\"$heder\"" ? TFileLayout::Comma : TFileLayout::Comma2;
      ReadCommaLayout(File);
      File.Close();
      return;
    }
    Layout = TFileLayout::Refused;
    if (ShowMessage)
      ShowMessage(NotADrawing);
    File.Close();
    return;
  }

  Layout = Full ? TFileLayout::LinePerValue : TFileLayout::LinePerValueShort;
  ReadHeader(File);
  ReadLines(File, Lines1F);
  ReadLines(File, Lines2F);
  ReadLines(File, Lines3F);
  ReadSubLines(File, SubLines1F);
  if (Full) {
    ReadRects(File, Rects1F);
    ReadRects(File, Rects2F);
    ReadRects(File, Rects3F);
    ReadTitles(File);
  }
  SkipRows(File);
  SkipRows(File);
  SkipRows(File);
  ReadBuzas(File, Buzas1);
  ReadBuzas(File, Buzas2);
  ReadBuzas(File, Buzas3);
  ReadShortBuzas(File, ShortBuzas1);
  ReadShortBuzas(File, ShortBuzas2);
  ReadShortBuzas(File, ShortBuzas3);
  File.Close();
}

void TDrawing::ReadHeader(TTextFile& File) {
  HdrInt1 = File.ReadInteger();
  HdrInt2 = File.ReadInteger();
  HdrInt3 = File.ReadInteger();
  HdrInt4 = File.ReadInteger();
  HdrInt5 = File.ReadInteger();
  HdrInt6 = File.ReadInteger();
  Dim1 = HdrInt1;
  Dim2 = HdrInt2;
  HdrNum1 = File.ReadReal();
  HdrNum2 = File.ReadReal();
  File.ReadTextView();
  File.ReadReal();
  File.ReadReal();
  File.ReadReal();
  File.ReadReal();
}

// A row is appended only once its last value is read: a failing value discards it.
void TDrawing::ReadLines(TTextFile& File, std::vector<TLine>& List) {
  ReadSection(File, List, LineRowBytes, [&] {
    TLine Line;
    Line.X1 = File.ReadInteger();
    Line.Y1 = File.ReadInteger();
    Line.X2 = File.ReadInteger();
    Line.Y2 = File.ReadInteger();
    Line.Color = File.ReadInteger();
    Line.Attr = File.ReadInteger();
    Line.Note = File.ReadTextView();
    List.push_back(std::move(Line));
  });
}

void TDrawing::ReadSubLines(TTextFile& File, std::vector<TLine>& List) {
  FreeLines(SubLines1F);
  ReadSection(File, List, FiveIntegerRowBytes, [&] {
    TLine Line;
    Line.X1 = File.ReadInteger();
    Line.Y1 = File.ReadInteger();
    Line.X2 = File.ReadInteger();
    Line.Y2 = File.ReadInteger();
    Line.Color = File.ReadInteger();
    List.push_back(std::move(Line));
  });
}

void TDrawing::ReadRects(TTextFile& File, std::vector<TColorRect>& List) {
  FreeRects(List);
  ReadSection(File, List, FiveIntegerRowBytes, [&] {
    TColorRect Rect;
    Rect.X1 = File.ReadInteger();
    Rect.Y1 = File.ReadInteger();
    Rect.X2 = File.ReadInteger();
    Rect.Y2 = File.ReadInteger();
    Rect.Color = File.ReadInteger();
    CountColor(Rect);
    List.push_back(Rect);
  });
}

void TDrawing::ReadTitles(TTextFile& File) {
  File.ReadTextView(); // lead line
  for (std::string& Title : Titles)
    Title = File.ReadTextView();
}

void TDrawing::SkipRows(TTextFile& File) {
  TNoList None;
  ReadSection(File, None, SkippedRowBytes, [&] {
    File.ReadInteger();
    File.ReadInteger();
    File.ReadTextView();
  });
}

// CurBuza names a row once it is in its list; a row discarded by a failing value is no row,
// so CurBuza then keeps naming the previous one.
void TDrawing::ReadBuzas(TTextFile& File, std::vector<Buza>& List) {
  ReadSection(File, List, BuzaRowBytes, [&] {
    Buza Row;
    Row.Str1 = File.ReadTextView();
    Row.Str2 = File.ReadTextView();
    Row.Str3 = File.ReadTextView();
    Row.Num1 = File.ReadReal();
    Row.Int1 = File.ReadInteger();
    Row.Num2 = File.ReadReal();
    Row.Int2 = File.ReadInteger();
    List.push_back(std::move(Row));
    CurBuza = TBuzaRef{&List, List.size() - 1};
  });
}

void TDrawing::ReadShortBuzas(TTextFile& File, std::vector<Buza>& List) {
  ReadSection(File, List, ShortBuzaRowBytes, [&] {
    Buza Row;
    Row.Str2 = File.ReadTextView();
    Row.Num1 = File.ReadReal();
    Row.Int2 = File.ReadInteger();
    List.push_back(std::move(Row));
    CurBuza = TBuzaRef{&List, List.size() - 1};
  });
}
