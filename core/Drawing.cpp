#include "Drawing.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <atomic>
#include <exception>
#include <future>
#include <thread>
#endif

#include "Errors.h"
#include "LargePages.h"
#include "TextFile.h"

namespace madorin {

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
template <class List, class ReadRow>
void readSection(TextFile& file, List& list, std::uint64_t minRowBytes, ReadRow readRow) {
  file.readTextView(); // lead line
  const std::int32_t count = file.readInteger();
  if (count < 0)
    return;
  const std::uint64_t rows = static_cast<std::uint64_t>(count) + 1;
  // Reserve what the file can really hold, so a huge count allocates nothing.
  const std::uint64_t fit = file.remainingBytes() / minRowBytes + 2;
  const std::size_t need = list.size() + static_cast<std::size_t>(std::min(rows, fit));
  if (need > list.capacity()) {
    list.reserve(std::max(need, list.capacity() * 2)); // member lists grow over many loads
    adviseLargePages(list.data(), list.capacity() * sizeof *list.data());
  }
  for (std::uint64_t row = 0; row < rows; ++row) {
    if (row > 0 && file.atEnd()) {
      file.notePastEnd(); // the count promised more rows
      return;
    }
    readRow();
  }
}

// Skipped sections own no list; a stand-in keeps one frame for all sections.
struct NoList {
  std::size_t size() const { return 0; }
  std::size_t capacity() const { return SIZE_MAX; }
  void reserve(std::size_t) {}
  const char* data() const { return nullptr; }
};

// The integers of a row, then its text where Text is given: at once where the bytes allow,
// else value by value (a failing value raises its error, and the row is not taken).
template <std::size_t Count>
[[gnu::always_inline]] inline void readRowValues(TextFile& file, std::int32_t (&values)[Count]) {
  if (file.readShortRow(values))
    return;
  for (std::int32_t& value : values)
    value = file.readInteger();
}

template <std::size_t Count>
[[gnu::always_inline]] inline void readRowValues(TextFile& file, std::int32_t (&values)[Count],
                                                 std::string_view& text) {
  if (file.readShortRow(values, text))
    return;
  for (std::int32_t& value : values)
    value = file.readInteger();
  text = file.readTextView();
}

} // namespace

Drawing::Drawing() {
  HdrNum1 = Base * Ratio;
  HdrNum2 = Base * Ratio;
}

void Drawing::clearFloor() {
  switch (Floor) {
  case 1:
    freeLines(Lines1F);
    freeLines(SubLines1F);
    freeRects(Rects1F);
    break;
  case 2:
    freeLines(Lines2F);
    freeRects(Rects2F);
    break;
  case 3:
    freeLines(Lines3F);
    freeRects(Rects3F);
    break;
  default:
    break;
  }
}

// Emptied lists give their memory back: the next drawing may be much smaller.
void Drawing::freeLines(std::vector<Line>& list) { std::vector<Line>().swap(list); }

void Drawing::freeRects(std::vector<ColorRect>& list) { std::vector<ColorRect>().swap(list); }

void Drawing::countColor(const ColorRect& rect) {
  switch (static_cast<std::uint32_t>(rect.Color)) {
  case 0x000000FF: ++ColorCounts[0]; break; // red
  case 0x00FF0000: ++ColorCounts[1]; break; // blue
  case 0x00008000: ++ColorCounts[2]; break; // green
  case 0x00000080: ++ColorCounts[3]; break; // maroon
  case 0x00800000: ++ColorCounts[4]; break; // navy
  case 0x00008080: ++ColorCounts[5]; break; // olive
  default: break;
  }
}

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

Drawing::Drawing(const Drawing& other) : DrawingFields(other) { rebindCurBuza(other); }

// Only the addresses of Other's lists are read after the move, never their contents.
Drawing::Drawing(Drawing&& other) noexcept : DrawingFields(std::move(other)) {
  rebindCurBuza(other); // NOLINT(bugprone-use-after-move)
}

Drawing& Drawing::operator=(const Drawing& other) {
  if (this != &other) {
    DrawingFields::operator=(other);
    rebindCurBuza(other);
  }
  return *this;
}

Drawing& Drawing::operator=(Drawing&& other) noexcept {
  if (this != &other) {
    DrawingFields::operator=(std::move(other));
    rebindCurBuza(other); // NOLINT(bugprone-use-after-move): addresses only, as above
  }
  return *this;
}

// CurBuza was copied naming one of From's lists; the same list of ours holds the same row.
void Drawing::rebindCurBuza(const Drawing& from) {
  const std::vector<Buza>* const theirs[] = {&from.Buzas1, &from.Buzas2, &from.Buzas3,
                                             &from.ShortBuzas1, &from.ShortBuzas2, &from.ShortBuzas3};
  const std::vector<Buza>* const ours[] = {&Buzas1, &Buzas2, &Buzas3,
                                           &ShortBuzas1, &ShortBuzas2, &ShortBuzas3};
  for (std::size_t i = 0; i < 6; ++i)
    if (CurBuza.list == theirs[i])
      CurBuza.list = ours[i];
}

LoadResult Drawing::load(const madorin::LoadSource& source) {
  LoadResult result;
  for (Floor = 1; Floor <= 3; ++Floor)
    clearFloor();
  Floor = 3;
  if (!source.inMemory && source.fileName.empty())
    return result;
  try {
    TextFile file = source.inMemory ? TextFile::fromBuffer(source.data, source.piece)
                                     : TextFile::open(source.fileName);
    // The reader goes on at the end of the file as the layout says; here it is only noted.
    struct NoteEnd {
      TextFile& file;
      LoadResult& result;
      ~NoteEnd() {
        const TextFile::EndMet& end = file.endMet();
        if (end.met && !result.rejected()) {
          result.complete = false;
          result.endLine = end.line;
          result.endPart = static_cast<madorin::FilePart>(end.part);
        }
      }
    } noteEnd{file, result};
    read(file, result, source);
  } catch (const InOutError& e) {
    result.error = e.what();
    result.code = e.code();
    result.argument = e.argument();
    result.systemError = e.systemCode;
  } catch (const MadorinError& e) {
    result.error = e.what();
    result.code = e.code();
    result.argument = e.argument();
  }
  return result;
}

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)

// A second reader of the sections after the floor-1 lines, at work while the first reader
// reads those. It finds where they begin by counting line ends (files hold seven lines a row)
// and reads on from there into a drawing of its own. What it read is taken only when the first
// reader, reading by the rules, ends floor 1 at that very byte and neither met the end of the
// file or an error: from one byte on, the same bytes read the same. Otherwise it is dropped
// and the first reader goes on alone, so that every load gives what one reader gives.
class ReadAhead {
public:
  ReadAhead(TextFile file, bool full) : m_file(std::move(file)), m_full(full) {
    m_file.stopWhen(&m_stop);
    m_start = m_startPromise.get_future();
    m_thread = std::thread([this] { run(); });
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  ~ReadAhead() {
    m_stop = true;
    if (m_thread.joinable())
      m_thread.join();
  }

  // Whether the second reader is still at work.
  bool reading() const { return !m_finished.load(); }

  // Whether the read-ahead began at Offset and ended well: its drawing is then given to Out.
  bool takeFrom(std::uint64_t offset, Drawing& out) {
    const std::optional<std::uint64_t> start = m_start.get();
    if (start != offset)
      m_stop = true;
    m_thread.join();
    if (start != offset || !m_ok)
      return false;
    out = std::move(m_drawing);
    return true;
  }

private:
  void run() noexcept {
    bool started = false;
    try {
      if (m_file.readTextPrefix(11) == (m_full ? "$headerpas" : "$headerpasp")) {
        m_drawing.readHeader(m_file);
        m_file.readTextView(); // floor 1's lead line
        const std::int32_t count = m_file.readInteger();
        const std::uint64_t lines = count < 0 ? 0 : (static_cast<std::uint64_t>(count) + 1) * 7;
        if (m_file.skipLineEnds(lines) && !m_file.endMet().met) {
          m_startPromise.set_value(m_file.offset());
          started = true;
          m_drawing.readAfterFloor1(m_file, m_full);
          m_ok = !m_file.endMet().met;
        }
      }
    } catch (...) {
      m_ok = false; // whatever went wrong, the first reader meets it again
    }
    if (!started)
      m_startPromise.set_value(std::nullopt);
    m_finished = true;
  }

  TextFile m_file;
  bool m_full;
  Drawing m_drawing;
  bool m_ok = false;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_finished{false};
  std::promise<std::optional<std::uint64_t>> m_startPromise;
  std::future<std::optional<std::uint64_t>> m_start;
  std::thread m_thread;
};

namespace {

// Smaller sources read faster than a thread starts and the line ends are counted.
constexpr std::uint64_t SplitFrom = std::uint64_t{4} << 20;

std::unique_ptr<ReadAhead> readAheadOf(const TextFile& file, bool full, LoadSplit split) {
  if (split == LoadSplit::Never)
    return nullptr;
  if (split == LoadSplit::WhenLarge &&
      (file.remainingBytes() < SplitFrom || std::thread::hardware_concurrency() < 2))
    return nullptr;
  try {
    std::optional<TextFile> second = file.reopen();
    if (!second)
      return nullptr;
    return std::make_unique<ReadAhead>(std::move(*second), full);
  } catch (const std::exception&) {
    return nullptr; // no second reader to be had (no thread, no memory): one reads it all
  }
}

} // namespace

#else

// No threads here: one reader reads it all.
class ReadAhead {
public:
  bool reading() const { return false; }
  bool takeFrom(std::uint64_t, Drawing&) { return false; }
};

namespace {
std::unique_ptr<ReadAhead> readAheadOf(const TextFile&, bool, LoadSplit) { return nullptr; }
} // namespace

#endif

// The file is closed on every way out: by Close() here, or by the reader's destructor when
// a read raises an error.
void Drawing::read(TextFile& file, LoadResult& result, const LoadSource& source) {
  using madorin::FilePart;
  // No first line we know is longer than "$headerpasp": a longer one (a device of zeros, a
  // binary file) is refused after its first 12 bytes instead of being read to its end.
  const std::string first = file.readTextPrefix(11);
  const bool full = first == "$headerpas";
  const bool shortHeader = first == "$headerpasp";
  if (!full && !shortHeader) {
    if (first == "\"$heder\"" || first == "\"$heder2\"") {
      result.layout = first == "\"$heder\"" ? FileLayout::Comma : FileLayout::Comma2;
      readCommaLayout(file);
      file.close();
      return;
    }
    result.layout = FileLayout::Refused;
    result.code = madorin::ErrorCode::NotADrawing;
    result.refusal = madorin::messageText(result.code, {});
    file.close();
    return;
  }

  result.layout = full ? FileLayout::LinePerValue : FileLayout::LinePerValueShort;
  const std::unique_ptr<ReadAhead> ahead = readAheadOf(file, full, source.split);
  file.setPart(static_cast<int>(FilePart::Header));
  readHeader(file);
  file.setPart(static_cast<int>(FilePart::Lines1F));
  readLines(file, Lines1F, true);
  if (ahead && ahead->reading() && source.whileReadingAhead && !file.endMet().met) {
    try {
      source.whileReadingAhead(Lines1F);
    } catch (...) {
      // The caller's own work, ahead of time: without it the load is the same.
    }
  }
  Drawing rest;
  result.readAhead = ahead && !file.endMet().met && ahead->takeFrom(file.offset(), rest);
  if (result.readAhead)
    takeAfterFloor1(std::move(rest), full);
  else
    readAfterFloor1(file, full);
  file.close();
}

void Drawing::readAfterFloor1(TextFile& file, bool full) {
  using madorin::FilePart;
  const auto part = [&file](FilePart p) { file.setPart(static_cast<int>(p)); };
  const std::pair<FilePart, std::vector<Line>*> floors[] = {{FilePart::Lines2F, &Lines2F},
                                                             {FilePart::Lines3F, &Lines3F}};
  for (const auto& [p, list] : floors) {
    part(p);
    readLines(file, *list, true);
  }
  part(FilePart::SubLines1F);
  readLines(file, SubLines1F, false);
  if (full) {
    const std::pair<FilePart, std::vector<ColorRect>*> rects[] = {
        {FilePart::Rects1F, &Rects1F}, {FilePart::Rects2F, &Rects2F}, {FilePart::Rects3F, &Rects3F}};
    for (const auto& [p, list] : rects) {
      part(p);
      readRects(file, *list);
    }
    part(FilePart::Titles);
    readTitles(file);
  }
  for (const FilePart p : {FilePart::Skipped1, FilePart::Skipped2, FilePart::Skipped3}) {
    part(p);
    skipRows(file);
  }
  // Three lists of full member rows, then three of short ones.
  const std::tuple<FilePart, std::vector<Buza>*, bool> members[] = {
      {FilePart::Buzas1, &Buzas1, true},           {FilePart::Buzas2, &Buzas2, true},
      {FilePart::Buzas3, &Buzas3, true},           {FilePart::ShortBuzas1, &ShortBuzas1, false},
      {FilePart::ShortBuzas2, &ShortBuzas2, false}, {FilePart::ShortBuzas3, &ShortBuzas3, false}};
  for (const auto& [p, list, fullRows] : members) {
    part(p);
    readBuzas(file, *list, fullRows);
  }
}

// Ahead read into a drawing of its own from its start: its lists are what the reading added,
// its tallies what it counted, and its CurBuza (when set) names its last row.
void Drawing::takeAfterFloor1(Drawing&& ahead, bool full) {
  Lines2F = std::move(ahead.Lines2F);
  Lines3F = std::move(ahead.Lines3F);
  SubLines1F = std::move(ahead.SubLines1F);
  Rects1F = std::move(ahead.Rects1F);
  Rects2F = std::move(ahead.Rects2F);
  Rects3F = std::move(ahead.Rects3F);
  if (full)
    Titles = std::move(ahead.Titles);
  for (std::size_t i = 0; i < ColorCounts.size(); ++i)
    ColorCounts[i] += ahead.ColorCounts[i];
  const std::pair<std::vector<Buza>*, std::vector<Buza>*> members[] = {
      {&Buzas1, &ahead.Buzas1},           {&Buzas2, &ahead.Buzas2},
      {&Buzas3, &ahead.Buzas3},           {&ShortBuzas1, &ahead.ShortBuzas1},
      {&ShortBuzas2, &ahead.ShortBuzas2}, {&ShortBuzas3, &ahead.ShortBuzas3}};
  for (const auto& [ours, theirs] : members) {
    const std::size_t before = ours->size();
    if (ahead.CurBuza.list == theirs)
      CurBuza = BuzaRef{ours, before + ahead.CurBuza.index};
    if (before == 0)
      ours->swap(*theirs);
    else
      ours->insert(ours->end(), std::make_move_iterator(theirs->begin()), std::make_move_iterator(theirs->end()));
  }
}

void Drawing::readHeader(TextFile& file) {
  HdrInt1 = file.readInteger();
  HdrInt2 = file.readInteger();
  HdrInt3 = file.readInteger();
  HdrInt4 = file.readInteger();
  HdrInt5 = file.readInteger();
  HdrInt6 = file.readInteger();
  Dim1 = HdrInt1;
  Dim2 = HdrInt2;
  HdrNum1 = file.readReal();
  HdrNum2 = file.readReal();
  file.readTextView();
  file.readReal();
  file.readReal();
  file.readReal();
  file.readReal();
}

// A row is appended only once its last value is read: a failing value discards it. Sub-lines
// are rows of the five first values alone.
void Drawing::readLines(TextFile& file, std::vector<Line>& list, bool full) {
  if (!full) {
    freeLines(list);
    readSection(file, list, FiveIntegerRowBytes, [&] {
      std::int32_t v[5];
      readRowValues(file, v);
      list.push_back(Line{v[0], v[1], v[2], v[3], v[4], 0, {}});
    });
    return;
  }
  readSection(file, list, LineRowBytes, [&] {
    std::int32_t v[6];
    std::string_view note;
    readRowValues(file, v, note);
    list.push_back(Line{v[0], v[1], v[2], v[3], v[4], v[5], note});
  });
}

void Drawing::readRects(TextFile& file, std::vector<ColorRect>& list) {
  freeRects(list);
  readSection(file, list, FiveIntegerRowBytes, [&] {
    std::int32_t v[5];
    readRowValues(file, v);
    const ColorRect rect{v[0], v[1], v[2], v[3], v[4]};
    countColor(rect);
    list.push_back(rect);
  });
}

void Drawing::readTitles(TextFile& file) {
  file.readTextView(); // lead line
  for (std::string& title : Titles)
    title = file.readTextView();
}

void Drawing::skipRows(TextFile& file) {
  NoList none;
  readSection(file, none, SkippedRowBytes, [&] {
    std::int32_t v[2];
    std::string_view text;
    readRowValues(file, v, text);
  });
}

// CurBuza names a row once it is in its list; a row discarded by a failing value is no row,
// so CurBuza then keeps naming the previous one. Short rows hold a name, a number and a count.
void Drawing::readBuzas(TextFile& file, std::vector<Buza>& list, bool full) {
  readSection(file, list, full ? BuzaRowBytes : ShortBuzaRowBytes, [&] {
    Buza row;
    if (full) {
      row.Str1 = file.readTextView();
      row.Str2 = file.readTextView();
      row.Str3 = file.readTextView();
      row.Num1 = file.readReal();
      row.Int1 = file.readInteger();
      row.Num2 = file.readReal();
    } else {
      row.Str2 = file.readTextView();
      row.Num1 = file.readReal();
    }
    row.Int2 = file.readInteger();
    list.push_back(std::move(row));
    CurBuza = BuzaRef{&list, list.size() - 1};
  });
}

} // namespace madorin
