// Finding a text in a 10 MB drawing whose notes fill about 15 % of its lines: the index built
// once per drawing, each key press's search on it (target: an answer within 50 ms), and the
// command line's one search after its load beside the load alone. The drawing is made here as
// the shared yardstick generator makes its "lpv --preset 10mb" one (the same counts, notes and
// member rows); MADORIN_BENCH_FILE names a drawing to read instead (that generator's file).
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Drawing.h"
#include "DrawingSearch.h"

namespace madorin {

namespace {

std::string toCp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) // NOLINT(performance-no-int-to-ptr): iconv's error value
    throw std::runtime_error("no code page 932 converter");
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* dest = out.data();
  std::size_t destLeft = out.size();
  iconv(cd, &in, &inLeft, &dest, &destLeft);
  iconv_close(cd);
  out.resize(out.size() - destLeft);
  return out;
}

// Lines of floors 1 and 2, notes on 15 % of them (two thirds "W" and a number, the rest
// Japanese words), rectangles, sub-lines and member rows in the yardstick's proportions.
std::string makeDrawing() {
  constexpr int lines = 124'000;
  std::mt19937 random(1);
  const auto uniform = [&random] { return std::uniform_real_distribution<double>(0, 1)(random); };
  const auto pick = [&](const std::vector<std::string>& words) {
    return words[static_cast<std::size_t>(uniform() * static_cast<double>(words.size()))];
  };
  const auto cp932 = [](std::initializer_list<const char*> words) {
    std::vector<std::string> out;
    for (const char* w : words)
      out.push_back(toCp932(w));
    return out;
  };
  const std::vector<std::string> notes = cp932({"壁", "窓", "戸", "柱", "階段", "押入", "間仕切"});
  const std::vector<std::string> names = cp932({"柱", "土台", "大引", "根太", "梁", "間柱"});
  const std::vector<std::string> sizes = cp932({"105角", "105x105", "90x45", "45x45"});
  const std::vector<std::string> woods = cp932({"桧", "杉", "米松"});

  std::string out;
  out.reserve(11'000'000);
  const auto line = [&out](const std::string& text) {
    out += text;
    out += "\r\n";
  };
  const auto number = [&line](long v) { line(std::to_string(v)); };
  line("$headerpas");
  for (const long v : {10010, 10010, 2, 0, 1, 0})
    number(v);
  for (const char* v : {"45", "45.5", "header", "0.0", "910.0", "455.0", "1.0"})
    line(v);
  const auto section = [&](int rows, auto row) {
    line("#section");
    number(rows - 1);
    for (int k = 0; k < rows; ++k)
      row(k);
  };
  const auto coordinate = [&] { return static_cast<long>(uniform() * 10010); };
  for (int floor = 0; floor < 3; ++floor)
    section(floor < 2 ? lines : 0, [&](int k) {
      for (int i = 0; i < 4; ++i)
        number(coordinate());
      number(0x0000FF);
      number(1);
      const double u = uniform();
      std::string note;
      if (u >= 0.95)
        note = pick(notes);
      else if (u >= 0.85)
        note.append("W").append(std::to_string(k % 1000));
      line(note);
    });
  section(lines / 50, [&](int) {
    for (int i = 0; i < 5; ++i)
      number(coordinate());
  });
  for (const int rows : {lines / 10, lines / 10, 0})
    section(rows, [&](int) {
      for (int i = 0; i < 5; ++i)
        number(coordinate());
    });
  line("#Titles");
  for (const char* title : {"平面図", "木造2階建", "1/100", "", "bench", "2024"})
    line(toCp932(title));
  for (int s = 0; s < 3; ++s)
    section(10, [&](int k) {
      number(k);
      number(k * 910);
      line("x");
    });
  for (const int rows : {lines / 50, lines / 100, lines / 200})
    section(rows, [&](int k) {
      line(pick(names));
      line(pick(sizes));
      line(pick(woods));
      line("3.5");
      number(1 + k % 40);
      line("123.45");
      number(k + 1);
    });
  for (const int rows : {lines / 100, lines / 200, lines / 400})
    section(rows, [&](int k) {
      line(pick(sizes));
      line("2.0");
      number(k + 1);
    });
  return out;
}

const std::string& drawingBytes() {
  static const std::string bytes = [] {
    if (const char* file = std::getenv("MADORIN_BENCH_FILE")) {
      std::FILE* f = std::fopen(file, "rb");
      if (!f)
        throw std::runtime_error(std::string("cannot read ") + file);
      std::string data;
      char buffer[1 << 16];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        data.append(buffer, n);
      std::fclose(f);
      return data;
    }
    return makeDrawing();
  }();
  return bytes;
}

Drawing load() {
  Drawing drawing;
  const LoadResult result = drawing.load(LoadSource::bytes(drawingBytes()));
  if (!result.ok() || !result.complete)
    throw std::runtime_error("the drawing did not load: " + result.error);
  return drawing;
}

const Drawing& drawing() {
  static const Drawing d = [] {
    Drawing loaded = load();
    std::size_t notes = 0;
    for (const auto* list : {&loaded.Lines1F, &loaded.Lines2F, &loaded.Lines3F})
      for (const Line& l : *list)
        notes += l.Note.empty() ? 0 : 1;
    const std::size_t lines = loaded.Lines1F.size() + loaded.Lines2F.size() + loaded.Lines3F.size();
    std::printf("%zu bytes, %zu lines, %zu notes (%.1f %%), %zu + %zu member rows\n",
                drawingBytes().size(), lines, notes, 100.0 * static_cast<double>(notes) / static_cast<double>(lines),
                loaded.Buzas1.size() + loaded.Buzas2.size() + loaded.Buzas3.size(),
                loaded.ShortBuzas1.size() + loaded.ShortBuzas2.size() + loaded.ShortBuzas3.size());
    return loaded;
  }();
  return d;
}

const DrawingSearchIndex& searchIndex() {
  static const DrawingSearchIndex index(drawing());
  return index;
}

// Built once per drawing (after each load, or at the first key press).
void BM_BuildSearchIndex(benchmark::State& state) {
  const Drawing& d = drawing();
  for (auto _ : state) {
    DrawingSearchIndex index(d);
    benchmark::DoNotOptimize(index);
  }
  state.counters["fields"] = static_cast<double>(searchIndex().size());
}
BENCHMARK(BM_BuildSearchIndex)->Unit(benchmark::kMillisecond);

// One key press's search as the text grows ("W", "W1", "W12" ...), Japanese, half-width kana
// and a text found nowhere.
const char* const Typed[] = {"W", "W1", "W12", "w123", "階", "階段", "ｶﾞ", "ｍｉｓｓ"};

void BM_FindAsTyped(benchmark::State& state) {
  const DrawingSearchIndex& index = searchIndex();
  const char* text = Typed[state.range(0)];
  std::size_t found = 0;
  for (auto _ : state) {
    const std::vector<SearchMatch> matches = index.find(text);
    found = matches.size();
    benchmark::DoNotOptimize(matches.data());
  }
  state.SetLabel(text);
  state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK(BM_FindAsTyped)->DenseRange(0, std::size(Typed) - 1)->Unit(benchmark::kMicrosecond);

// The first key press after a load: the index built, then the search.
void BM_FirstKeyPress(benchmark::State& state) {
  const Drawing& d = drawing();
  for (auto _ : state) {
    const DrawingSearchIndex index(d);
    benchmark::DoNotOptimize(index.find("W").data());
  }
}
BENCHMARK(BM_FirstKeyPress)->Unit(benchmark::kMillisecond);

// What --find adds to a load: the load alone, then the load with one search.
void BM_Load(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(load().Lines1F.data());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadAndFind(benchmark::State& state) {
  for (auto _ : state) {
    const Drawing d = load();
    const DrawingSearchIndex index(d);
    benchmark::DoNotOptimize(index.find("W12").data());
  }
}
BENCHMARK(BM_LoadAndFind)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

} // namespace madorin

BENCHMARK_MAIN();
