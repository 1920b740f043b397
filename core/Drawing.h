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
#include "Errors.h"

namespace madorin {

class TextFile;
class StringList;

// 0x00BBGGRR, kept as the signed 32-bit integer the files hold.
using ColorCode = std::int32_t;

// One line segment.
struct Line {
  std::int32_t X1 = 0;
  std::int32_t Y1 = 0;
  std::int32_t X2 = 0;
  std::int32_t Y2 = 0;
  ColorCode Color = 0;
  std::int32_t Attr = 0;
  CompactText Note; // code page 932 bytes
};

// One coloured rectangle; Color is its outline.
struct ColorRect {
  std::int32_t X1 = 0;
  std::int32_t Y1 = 0;
  std::int32_t X2 = 0;
  std::int32_t Y2 = 0;
  ColorCode Color = 0;
};

// One member row; the loader fills the fields its section carries, the rest stay at start.
// Kept small (56 bytes): a drawing holds tens of thousands of rows of about 30 bytes of file.
struct Buza {
  CompactText Str1; // code page 932 bytes, as all strings of the drawing
  CompactText Str2;
  CompactText Str3;
  double Num1 = 0;
  std::int32_t Int1 = 0;
  double Num2 = 0;
  std::int32_t Int2 = 0;
};

// Names the member row most recently created: its list and index (rows live in vectors, so
// a plain pointer would dangle when the list grows).
struct BuzaRef {
  const std::vector<Buza>* list = nullptr;
  std::size_t index = 0;
  const Buza* get() const { return list ? &(*list)[index] : nullptr; }
};

// What a file's first line said it is.
enum class FileLayout {
  None,              // nothing read: an empty name, or the file could not be opened
  LinePerValue,      // "$headerpas"
  LinePerValueShort, // "$headerpasp"
  Comma,             // "\"$heder\""
  Comma2,            // "\"$heder2\""
  Refused,           // any other first line
};

// The parts of a drawing file, named where a file ends early. The comma-separated layout
// uses Header (lines 2 to 5), Lines1F (6 to 8), Lines2F (9 to 11) and Buzas1 (12 on).
enum class FilePart {
  None, Header, Lines1F, Lines2F, Lines3F, SubLines1F, Rects1F, Rects2F, Rects3F, Titles,
  Skipped1, Skipped2, Skipped3, Buzas1, Buzas2, Buzas3, ShortBuzas1, ShortBuzas2, ShortBuzas3,
};
// The part's name as --info prints it ("floor-2 lines").
const char* filePartName(FilePart part);

// Whether a line-per-value load reads on two threads: the sections after the floor-1 lines
// read ahead by a second reader, taken only where they are what one reader would have read.
// WhenLarge does so for large sources on a machine of several cores; the others are for tests.
enum class LoadSplit { WhenLarge, Always, Never };

// Where a load reads from: a file (or a pipe) by name, or bytes in memory. A piece above 0
// hands the bytes to the reader that many at a time, as small reads of a file would.
struct LoadSource {
  static LoadSource file(std::string name) {
    LoadSource source;
    source.fileName = std::move(name);
    return source;
  }
  static LoadSource bytes(std::string_view bytes, std::size_t piece = 0) {
    LoadSource source;
    source.data = bytes;
    source.piece = piece;
    source.inMemory = true;
    return source;
  }
  std::string fileName;
  std::string_view data; // must outlive the load
  std::size_t piece = 0;
  bool inMemory = false;
  LoadSplit split = LoadSplit::WhenLarge;
  // Called with the floor-1 lines, final, on the loading thread while a second reader is still
  // at the sections after them (and only then): work on those lines that would otherwise wait
  // for the load's end. What it throws is dropped.
  std::function<void(const std::vector<Line>&)> whileReadingAhead;
};

// The outcome of one load, read alike by the window, every batch mode and the page.
struct LoadResult {
  FileLayout layout = FileLayout::None;
  std::string refusal; // the refusal box's text (UTF-8); empty unless the file was refused
  std::string error;   // the message of the error that ended the load; empty when it completed
  // The refusal's or the error's code and the part of its text that varies, for translating.
  madorin::ErrorCode code = madorin::ErrorCode::None;
  std::string argument;
  int systemError = 0; // errno when the system refused to open or read the file
  // False when the file ended (or met a 0x1A mark) before the layout's last value: what was
  // read is kept as always, and endLine and endPart say where the file ends.
  bool complete = true;
  std::uint64_t endLine = 0;
  madorin::FilePart endPart = madorin::FilePart::None;
  // The sections after the floor-1 lines were read on a second thread (the same values).
  bool readAhead = false;

  bool ok() const { return refusal.empty() && error.empty(); }
  // Refused by its first line, or not opened or read at all: nothing of it was taken.
  bool rejected() const { return layout == FileLayout::None || layout == FileLayout::Refused; }
};

// Every field of the drawing. Apart from the loader, so that a copy of a drawing (the window
// loads into one) can name its own member row in CurBuza.
struct DrawingFields {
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
  BuzaRef CurBuza;
  std::vector<Buza> ShortBuzas1, ShortBuzas2, ShortBuzas3;
  std::vector<Line> Lines1F, Lines2F, Lines3F;
  std::vector<Line> SubLines1F;
  std::vector<ColorRect> Rects1F, Rects2F, Rects3F;
};

// The one drawing of a run. Every load empties floors 1 to 3 and refills them; member rows
// and colour tallies accumulate over loads on purpose.
class Drawing : public DrawingFields {
public:
  Drawing();
  // A copy's CurBuza names the copy's own row.
  Drawing(const Drawing& other);
  Drawing(Drawing&& other) noexcept;
  Drawing& operator=(const Drawing& other);
  Drawing& operator=(Drawing&& other) noexcept;
  ~Drawing() = default;

  void clearFloor();
  static void freeLines(std::vector<Line>& list);
  static void freeRects(std::vector<ColorRect>& list);
  void countColor(const ColorRect& rect);

  // The one load: empties floors 1 to 3, then reads the source (nothing for an empty file
  // name). A refusal and an error that ends the load are recorded in the result, and what was
  // read before the error is kept. The file is closed on every path.
  LoadResult load(const madorin::LoadSource& source);
  LoadResult load(const std::string& fileName) { return load(madorin::LoadSource::file(fileName)); }

  // Text helpers of the comma-separated reader, on byte strings.
  static void replaceAll(std::string& text, std::string_view pattern, std::string_view replacement);
  static void splitFields(std::string_view text, char separator, StringList& list);

private:
  friend class ReadAhead;
  void read(TextFile& file, LoadResult& result, const LoadSource& source);
  // Everything after the floor-1 lines, the parts named as they are reached.
  void readAfterFloor1(TextFile& file, bool full);
  // Takes what a second reader read after the floor-1 lines, as if read here.
  void takeAfterFloor1(Drawing&& ahead, bool full);
  void rebindCurBuza(const Drawing& from);

  // Line-per-value layout.
  void readHeader(TextFile& file);
  void readLines(TextFile& file, std::vector<Line>& list, bool full); // sub-lines: not Full
  void readRects(TextFile& file, std::vector<ColorRect>& list);
  void readTitles(TextFile& file);
  void skipRows(TextFile& file);
  void readBuzas(TextFile& file, std::vector<Buza>& list, bool full); // short rows: not Full

  // Comma-separated layout, from line 2 on.
  void readCommaLayout(TextFile& file);
};

} // namespace madorin
