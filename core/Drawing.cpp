#include "Drawing.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>

#include "Errors.h"
#include "LargePages.h"
#include "TextFile.h"

namespace {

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
    if (Row > 0 && File.AtEnd()) {
      File.notePastEnd(); // the count promised more rows
      return;
    }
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

// The four ends and the colour every line and rectangle row starts with.
template <class TRow> TRow ReadEnds(TTextFile& File) {
  TRow Row;
  Row.X1 = File.ReadInteger();
  Row.Y1 = File.ReadInteger();
  Row.X2 = File.ReadInteger();
  Row.Y2 = File.ReadInteger();
  Row.Color = File.ReadInteger();
  return Row;
}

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

namespace madorin {

const char* filePartName(FilePart part) {
  switch (part) {
  case FilePart::None: return "";
  case FilePart::Header: return "the header";
  case FilePart::Lines1F: return "floor-1 lines";
  case FilePart::Lines2F: return "floor-2 lines";
  case FilePart::Lines3F: return "floor-3 lines";
  case FilePart::SubLines1F: return "floor-1 sub-lines";
  case FilePart::Rects1F: return "floor-1 rectangles";
  case FilePart::Rects2F: return "floor-2 rectangles";
  case FilePart::Rects3F: return "floor-3 rectangles";
  case FilePart::Titles: return "the titles";
  case FilePart::Skipped1: return "skipped section 1";
  case FilePart::Skipped2: return "skipped section 2";
  case FilePart::Skipped3: return "skipped section 3";
  case FilePart::Buzas1: return "member rows 1";
  case FilePart::Buzas2: return "member rows 2";
  case FilePart::Buzas3: return "member rows 3";
  case FilePart::ShortBuzas1: return "short member rows 1";
  case FilePart::ShortBuzas2: return "short member rows 2";
  case FilePart::ShortBuzas3: return "short member rows 3";
  }
  return "";
}

} // namespace madorin

TDrawing::TDrawing(const TDrawing& Other) : TDrawingFields(Other) { RebindCurBuza(Other); }

// Only the addresses of Other's lists are read after the move, never their contents.
TDrawing::TDrawing(TDrawing&& Other) noexcept : TDrawingFields(std::move(Other)) {
  RebindCurBuza(Other); // NOLINT(bugprone-use-after-move)
}

TDrawing& TDrawing::operator=(const TDrawing& Other) {
  if (this != &Other) {
    TDrawingFields::operator=(Other);
    RebindCurBuza(Other);
  }
  return *this;
}

TDrawing& TDrawing::operator=(TDrawing&& Other) noexcept {
  if (this != &Other) {
    TDrawingFields::operator=(std::move(Other));
    RebindCurBuza(Other); // NOLINT(bugprone-use-after-move): addresses only, as above
  }
  return *this;
}

// CurBuza was copied naming one of From's lists; the same list of ours holds the same row.
void TDrawing::RebindCurBuza(const TDrawing& From) {
  const std::vector<Buza>* const Theirs[] = {&From.Buzas1, &From.Buzas2, &From.Buzas3,
                                             &From.ShortBuzas1, &From.ShortBuzas2, &From.ShortBuzas3};
  const std::vector<Buza>* const Ours[] = {&Buzas1, &Buzas2, &Buzas3,
                                           &ShortBuzas1, &ShortBuzas2, &ShortBuzas3};
  for (std::size_t I = 0; I < 6; ++I)
    if (CurBuza.List == Theirs[I])
      CurBuza.List = Ours[I];
}

TLoadResult TDrawing::Load(const madorin::LoadSource& Source) {
  TLoadResult Result;
  for (Floor = 1; Floor <= 3; ++Floor)
    ClearFloor();
  Floor = 3;
  if (!Source.inMemory && Source.fileName.empty())
    return Result;
  try {
    TTextFile File = Source.inMemory ? TTextFile::FromBuffer(Source.data, Source.piece)
                                     : TTextFile::Open(Source.fileName);
    // The reader goes on at the end of the file as the layout says; here it is only noted.
    struct TNoteEnd {
      TTextFile& File;
      TLoadResult& Result;
      ~TNoteEnd() {
        const TTextFile::EndMet& End = File.endMet();
        if (End.met && !Result.Rejected()) {
          Result.complete = false;
          Result.endLine = End.line;
          Result.endPart = static_cast<madorin::FilePart>(End.part);
        }
      }
    } NoteEnd{File, Result};
    Read(File, Result);
  } catch (const EInOutError& E) {
    Result.Error = E.what();
    Result.code = E.code();
    Result.argument = E.argument();
    Result.systemError = E.Code;
  } catch (const EMadorinError& E) {
    Result.Error = E.what();
    Result.code = E.code();
    Result.argument = E.argument();
  }
  return Result;
}

// The file is closed on every way out: by Close() here, or by the reader's destructor when
// a read raises an error.
void TDrawing::Read(TTextFile& File, TLoadResult& Result) {
  using madorin::FilePart;
  const auto Part = [&File](FilePart P) { File.setPart(static_cast<int>(P)); };
  // No first line we know is longer than "$headerpasp": a longer one (a device of zeros, a
  // binary file) is refused after its first 12 bytes instead of being read to its end.
  const std::string First = File.ReadTextPrefix(11);
  const bool Full = First == "$headerpas";
  const bool Short = First == "$headerpasp";
  if (!Full && !Short) {
    if (First == "\"$heder\"" || First == "\"$heder2\"") {
      Result.Layout = First == "\"$heder\"" ? TFileLayout::Comma : TFileLayout::Comma2;
      ReadCommaLayout(File);
      File.Close();
      return;
    }
    Result.Layout = TFileLayout::Refused;
    Result.code = madorin::ErrorCode::NotADrawing;
    Result.Refusal = madorin::messageText(Result.code, {});
    File.Close();
    return;
  }

  Result.Layout = Full ? TFileLayout::LinePerValue : TFileLayout::LinePerValueShort;
  Part(FilePart::Header);
  ReadHeader(File);
  const std::pair<FilePart, std::vector<TLine>*> Floors[] = {
      {FilePart::Lines1F, &Lines1F}, {FilePart::Lines2F, &Lines2F}, {FilePart::Lines3F, &Lines3F}};
  for (const auto& [P, List] : Floors) {
    Part(P);
    ReadLines(File, *List, true);
  }
  Part(FilePart::SubLines1F);
  ReadLines(File, SubLines1F, false);
  if (Full) {
    const std::pair<FilePart, std::vector<TColorRect>*> Rects[] = {
        {FilePart::Rects1F, &Rects1F}, {FilePart::Rects2F, &Rects2F}, {FilePart::Rects3F, &Rects3F}};
    for (const auto& [P, List] : Rects) {
      Part(P);
      ReadRects(File, *List);
    }
    Part(FilePart::Titles);
    ReadTitles(File);
  }
  for (const FilePart P : {FilePart::Skipped1, FilePart::Skipped2, FilePart::Skipped3}) {
    Part(P);
    SkipRows(File);
  }
  // Three lists of full member rows, then three of short ones.
  const std::tuple<FilePart, std::vector<Buza>*, bool> Members[] = {
      {FilePart::Buzas1, &Buzas1, true},           {FilePart::Buzas2, &Buzas2, true},
      {FilePart::Buzas3, &Buzas3, true},           {FilePart::ShortBuzas1, &ShortBuzas1, false},
      {FilePart::ShortBuzas2, &ShortBuzas2, false}, {FilePart::ShortBuzas3, &ShortBuzas3, false}};
  for (const auto& [P, List, FullRows] : Members) {
    Part(P);
    ReadBuzas(File, *List, FullRows);
  }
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

// A row is appended only once its last value is read: a failing value discards it. Sub-lines
// are rows of the five first values alone.
void TDrawing::ReadLines(TTextFile& File, std::vector<TLine>& List, bool Full) {
  if (!Full)
    FreeLines(List);
  ReadSection(File, List, Full ? LineRowBytes : FiveIntegerRowBytes, [&] {
    TLine Line = ReadEnds<TLine>(File);
    if (Full) {
      Line.Attr = File.ReadInteger();
      Line.Note = File.ReadTextView();
    }
    List.push_back(std::move(Line));
  });
}

void TDrawing::ReadRects(TTextFile& File, std::vector<TColorRect>& List) {
  FreeRects(List);
  ReadSection(File, List, FiveIntegerRowBytes, [&] {
    const TColorRect Rect = ReadEnds<TColorRect>(File);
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
// so CurBuza then keeps naming the previous one. Short rows hold a name, a number and a count.
void TDrawing::ReadBuzas(TTextFile& File, std::vector<Buza>& List, bool Full) {
  ReadSection(File, List, Full ? BuzaRowBytes : ShortBuzaRowBytes, [&] {
    Buza Row;
    if (Full) {
      Row.Str1 = File.ReadTextView();
      Row.Str2 = File.ReadTextView();
      Row.Str3 = File.ReadTextView();
      Row.Num1 = File.ReadReal();
      Row.Int1 = File.ReadInteger();
      Row.Num2 = File.ReadReal();
    } else {
      Row.Str2 = File.ReadTextView();
      Row.Num1 = File.ReadReal();
    }
    Row.Int2 = File.ReadInteger();
    List.push_back(std::move(Row));
    CurBuza = TBuzaRef{&List, List.size() - 1};
  });
}
