/*
 * Writes two kinds of synthetic drawing straight to disk, one value per line or comma-separated,
 * without holding the whole drawing in memory. Each generator makes one Random and one Writer and
 * passes through its sections in file order, ending with finish() for the size. The random draws
 * form a single sequence, so adding, removing or reordering one changes everything written after
 * it.
 */
#include "Generator.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace madorin {

namespace {

constexpr int Grid = 91;

// xorshift32: tiny and the same on every platform.
class Random {
public:
  // A zero state would stay zero through every shift and xor, so seed 0 is replaced by 1.
  explicit Random(std::uint32_t seed) : m_state(seed ? seed : 1) {}
  std::uint32_t next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
  }
  // The result lies in 0 to n - 1, and n must be positive.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
  std::uint32_t m_state;
};

class Writer {
public:
  // Binary mode keeps the C library from translating the "\r\n" that line() and integer() write
  // themselves.
  explicit Writer(const std::string& fileName) : m_file(std::fopen(fileName.c_str(), "wb")) {
    if (!m_file)
      throw std::runtime_error("cannot create " + fileName);
    // setvbuf has to come before the first write to the stream.
    std::setvbuf(m_file.get(), nullptr, _IOFBF, 1 << 20);
  }
  void line(const std::string& text) {
    std::fputs(text.c_str(), m_file.get());
    std::fputs("\r\n", m_file.get());
  }
  void integer(long long v) { std::fprintf(m_file.get(), "%lld\r\n", v); }
  // Flushing first makes a failure on the last buffered bytes throw; the position then equals the
  // file's size, as the writer only appends.
  std::uint64_t finish() {
    if (std::fflush(m_file.get()) != 0)
      throw std::runtime_error("write failed");
    return static_cast<std::uint64_t>(std::ftell(m_file.get()));
  }

private:
  // unique_ptr skips its deleter for a null pointer, so a failed open does not reach fclose.
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> m_file;
};

const char* const OuterWall = "\x8a\x4f\x95\xc7"; // 外壁 in code page 932
// The rectangles pick with below(6), which must match the number of entries here.
const std::int32_t Colors[] = {0x0000FF, 0xFF0000, 0x008000, 0x000080, 0x800000, 0x008080};

// One wall piece of one module: houses sit on a 16 x 8 module plot, plots in rows of 100.
void wallRow(Writer& w, Random& r, long long index) {
  // 120 consecutive pieces share a plot: index 120 starts plot 1 at x = 1456, and index 12000
  // starts plot 100, back at x = 0 with y = 728.
  const long long plot = index / 120;
  const long long originX = (plot % 100) * 16 * Grid;
  const long long originY = (plot / 100) * 8 * Grid;
  const int x = r.below(11), y = r.below(6);
  const bool horizontal = r.below(2) == 0;
  w.integer(originX + x * Grid);
  w.integer(originY + y * Grid);
  w.integer(originX + (x + (horizontal ? 1 : 0)) * Grid);
  w.integer(originY + (y + (horizontal ? 0 : 1)) * Grid);
  // Judged by the start point alone, on the edge of the 11 x 6 points that x and y can take.
  const bool outer = x == 0 || y == 0 || x == 10 || y == 5;
  w.integer(outer ? 0 : 0x808080);
  w.integer(outer ? 1 : 2);
  // The label draw happens for outer pieces only. An unlabelled piece still writes an empty line,
  // so each row keeps seven lines.
  w.line(outer && r.below(8) == 0 ? OuterWall : "");
}

} // namespace

std::uint64_t generateDrawing(const std::string& fileName, std::uint64_t targetBytes,
                              std::uint32_t seed) {
  Random r(seed);
  Writer w(fileName);
  // About 40 bytes a wall row; the rest of the file is small beside the walls.
  const long long walls = static_cast<long long>(targetBytes / 40);
  const long long floor1 = walls * 50 / 100, floor2 = walls * 40 / 100, floor3 = walls * 4 / 100;
  // For 1,000,000 bytes walls is 25,000, giving 750 sub-lines, 250 rectangles and 63 members; the
  // + 1 leaves a member row even in a tiny file.
  const long long sub = walls * 3 / 100, rects = walls / 100, members = walls / 400 + 1;

  w.line("$headerpas");
  for (int v : {910, 455, 2, Grid, 0, 0})
    w.integer(v);
  w.line("91.0");
  w.line("45.5");
  w.line("bench");
  for (int i = 0; i < 4; ++i)
    w.line("0");

  // Runs on across the floors, so each floor begins in the plot where the one before stopped.
  long long index = 0;
  for (long long count : {floor1, floor2, floor3}) {
    w.line("lines");
    // The header holds the last row's index, not the count, so an empty section says -1.
    w.integer(count - 1);
    for (long long i = 0; i < count; ++i)
      wallRow(w, r, index++);
  }
  w.line("sub-lines");
  w.integer(sub - 1);
  for (long long i = 0; i < sub; ++i) {
    const long long x = r.below(100000), y = r.below(50000);
    for (long long v : {x, y, x + Grid, y, 0LL})
      w.integer(v);
  }
  for (int floor = 0; floor < 3; ++floor) {
    // The third floor gets a header with -1 and no rows.
    const long long count = floor == 2 ? 0 : rects;
    w.line("rects");
    w.integer(count - 1);
    for (long long i = 0; i < count; ++i) {
      const long long x = r.below(1600) * Grid, y = r.below(800) * Grid;
      // A braced list is evaluated left to right, which fixes the order of the two draws.
      for (long long v : {x, y, x + (1 + r.below(4)) * Grid, y + (1 + r.below(3)) * Grid})
        w.integer(v);
      w.integer(Colors[r.below(6)]);
    }
  }
  w.line("titles");
  for (const char* title : {"bench", "estate", "", "", "", ""})
    w.line(title);
  for (int s = 0; s < 3; ++s) {
    w.line("skipped");
    w.integer(9);
    for (int i = 0; i < 10; ++i) {
      w.integer(i);
      w.integer(i * Grid);
      w.line("note");
    }
  }
  for (int s = 0; s < 3; ++s) {
    w.line("members");
    w.integer(members - 1);
    for (long long i = 0; i < members; ++i) {
      w.line("\x92\x8c"); // 柱
      w.line("105");
      w.line("\x90\x99"); // 杉
      w.line(std::to_string(1 + r.below(6)) + ".0");
      w.integer(1 + r.below(40));
      w.line(std::to_string(r.below(20000)) + ".5");
      w.integer(i + 1);
    }
  }
  for (int s = 0; s < 3; ++s) {
    w.line("short members");
    w.integer(members - 1);
    for (long long i = 0; i < members; ++i) {
      w.line("\x8a\xd4\x92\x8c"); // 間柱
      w.line("3.0");
      w.integer(r.below(100));
    }
  }
  return w.finish();
}

std::uint64_t generateCommaDrawing(const std::string& fileName, std::uint32_t seed) {
  constexpr int records = 32768; // a 16-bit count's reach
  Random r(seed);
  Writer w(fileName);
  // Coordinates are written ten times finer than the drawing keeps them.
  const auto record = [&](std::string& line, long long index) {
    // Same plot layout as wallRow, with coordinates scaled so that one module is 910.
    const long long plot = index / 120;
    const long long x = ((plot % 100) * 16 + r.below(11)) * Grid * 10;
    const long long y = ((plot / 100) * 8 + r.below(6)) * Grid * 10;
    const bool horizontal = r.below(2) == 0;
    const bool quoted = r.below(4) == 0;
    // Appended piece by piece: GCC 12 warns (-Wrestrict) on the concatenated form at -O2.
    if (quoted)
      line += '"';
    line += std::to_string(x);
    if (quoted)
      line += '"';
    line += ',';
    line += std::to_string(y) + ',';
    line += std::to_string(x + (horizontal ? Grid * 10 : 0)) + ',';
    line += std::to_string(y + (horizontal ? 0 : Grid * 10)) + ',';
    // Without a label the record ends in the comma already written, leaving its fifth field empty.
    if (r.below(8) == 0) {
      line += '"';
      line += OuterWall;
      line += '"';
    }
  };
  // Puts a whole floor on one line; the text passed in is a prefix that stands before the first
  // record.
  const auto floorLine = [&](std::string line, long long first) {
    for (int j = 0; j < records; ++j) {
      if (j)
        line += ',';
      record(line, first + j);
    }
    w.line(line);
  };

  w.line("\"$heder\"");
  w.line("\"bench\"");
  w.line("\"estate\"");
  w.line("\"9100\",\"4550\",0.91,\"0.455\"");
  w.line("\"floor 1\"");
  w.integer(records - 1);
  w.line("\"lines\"");
  floorLine("", 0);
  // As a last index, 32765 asks for 32,766 records, though floorLine still writes 32,768.
  w.integer(records - 3); // the most that floor 2 reads
  w.line("\"floor 2\"");
  floorLine("\"2F\",0,", records);
  // Here the header gives the number of rows itself, not the last index.
  w.line("\"members\",32767");
  for (int i = 0; i < 32767; ++i)
    w.line("\"\x92\x8c\",105,\"\x90\x99\"," + std::to_string(1 + r.below(6)) + ".0," +
           std::to_string(1 + r.below(40)) + "," + std::to_string(r.below(20000)) + ".5"); // 柱, 杉
  return w.finish();
}

} // namespace madorin
