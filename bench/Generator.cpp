#include "Generator.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr int Grid = 91;

// xorshift32: tiny and the same on every platform.
class TRandom {
public:
  explicit TRandom(std::uint32_t Seed) : FState(Seed ? Seed : 1) {}
  std::uint32_t Next() {
    FState ^= FState << 13;
    FState ^= FState >> 17;
    FState ^= FState << 5;
    return FState;
  }
  int Below(int N) { return static_cast<int>(Next() % static_cast<std::uint32_t>(N)); }

private:
  std::uint32_t FState;
};

class TWriter {
public:
  explicit TWriter(const std::string& FileName) : FFile(std::fopen(FileName.c_str(), "wb")) {
    if (!FFile)
      throw std::runtime_error("cannot create " + FileName);
    std::setvbuf(FFile.get(), nullptr, _IOFBF, 1 << 20);
  }
  void Line(const std::string& Text) {
    std::fputs(Text.c_str(), FFile.get());
    std::fputs("\r\n", FFile.get());
  }
  void Int(long long V) { std::fprintf(FFile.get(), "%lld\r\n", V); }
  std::uint64_t Finish() {
    if (std::fflush(FFile.get()) != 0)
      throw std::runtime_error("write failed");
    return static_cast<std::uint64_t>(std::ftell(FFile.get()));
  }

private:
  struct TCloser {
    void operator()(std::FILE* F) const { std::fclose(F); }
  };
  std::unique_ptr<std::FILE, TCloser> FFile;
};

const char* const OuterWall = "\x8a\x4f\x95\xc7"; // 外壁 in code page 932
const std::int32_t Colors[] = {0x0000FF, 0xFF0000, 0x008000, 0x000080, 0x800000, 0x008080};

// One wall piece of one module: houses sit on a 16 x 8 module plot, plots in rows of 100.
void WallRow(TWriter& W, TRandom& R, long long Index) {
  const long long Plot = Index / 120;
  const long long OriginX = (Plot % 100) * 16 * Grid;
  const long long OriginY = (Plot / 100) * 8 * Grid;
  const int X = R.Below(11), Y = R.Below(6);
  const bool Horizontal = R.Below(2) == 0;
  W.Int(OriginX + X * Grid);
  W.Int(OriginY + Y * Grid);
  W.Int(OriginX + (X + (Horizontal ? 1 : 0)) * Grid);
  W.Int(OriginY + (Y + (Horizontal ? 0 : 1)) * Grid);
  const bool Outer = X == 0 || Y == 0 || X == 10 || Y == 5;
  W.Int(Outer ? 0 : 0x808080);
  W.Int(Outer ? 1 : 2);
  W.Line(Outer && R.Below(8) == 0 ? OuterWall : "");
}

} // namespace

std::uint64_t GenerateDrawing(const std::string& FileName, std::uint64_t TargetBytes,
                              std::uint32_t Seed) {
  TRandom R(Seed);
  TWriter W(FileName);
  // About 40 bytes a wall row; the rest of the file is small beside the walls.
  const long long Walls = static_cast<long long>(TargetBytes / 40);
  const long long Floor1 = Walls * 50 / 100, Floor2 = Walls * 40 / 100, Floor3 = Walls * 4 / 100;
  const long long Sub = Walls * 3 / 100, Rects = Walls / 100, Members = Walls / 400 + 1;

  W.Line("$headerpas");
  for (int V : {910, 455, 2, Grid, 0, 0})
    W.Int(V);
  W.Line("91.0");
  W.Line("45.5");
  W.Line("bench");
  for (int I = 0; I < 4; ++I)
    W.Line("0");

  long long Index = 0;
  for (long long Count : {Floor1, Floor2, Floor3}) {
    W.Line("lines");
    W.Int(Count - 1);
    for (long long I = 0; I < Count; ++I)
      WallRow(W, R, Index++);
  }
  W.Line("sub-lines");
  W.Int(Sub - 1);
  for (long long I = 0; I < Sub; ++I) {
    const long long X = R.Below(100000), Y = R.Below(50000);
    for (long long V : {X, Y, X + Grid, Y, 0LL})
      W.Int(V);
  }
  for (int Floor = 0; Floor < 3; ++Floor) {
    const long long Count = Floor == 2 ? 0 : Rects;
    W.Line("rects");
    W.Int(Count - 1);
    for (long long I = 0; I < Count; ++I) {
      const long long X = R.Below(1600) * Grid, Y = R.Below(800) * Grid;
      for (long long V : {X, Y, X + (1 + R.Below(4)) * Grid, Y + (1 + R.Below(3)) * Grid})
        W.Int(V);
      W.Int(Colors[R.Below(6)]);
    }
  }
  W.Line("titles");
  for (const char* Title : {"bench", "estate", "", "", "", ""})
    W.Line(Title);
  for (int S = 0; S < 3; ++S) {
    W.Line("skipped");
    W.Int(9);
    for (int I = 0; I < 10; ++I) {
      W.Int(I);
      W.Int(I * Grid);
      W.Line("note");
    }
  }
  for (int S = 0; S < 3; ++S) {
    W.Line("members");
    W.Int(Members - 1);
    for (long long I = 0; I < Members; ++I) {
      W.Line("\x92\x8c"); // 柱
      W.Line("105");
      W.Line("\x90\x99"); // 杉
      W.Line(std::to_string(1 + R.Below(6)) + ".0");
      W.Int(1 + R.Below(40));
      W.Line(std::to_string(R.Below(20000)) + ".5");
      W.Int(I + 1);
    }
  }
  for (int S = 0; S < 3; ++S) {
    W.Line("short members");
    W.Int(Members - 1);
    for (long long I = 0; I < Members; ++I) {
      W.Line("\x8a\xd4\x92\x8c"); // 間柱
      W.Line("3.0");
      W.Int(R.Below(100));
    }
  }
  return W.Finish();
}

std::uint64_t GenerateCommaDrawing(const std::string& FileName, std::uint32_t Seed) {
  constexpr int Records = 32768; // a 16-bit count's reach
  TRandom R(Seed);
  TWriter W(FileName);
  // Coordinates are written ten times finer than the drawing keeps them.
  const auto Record = [&](std::string& Line, long long Index) {
    const long long Plot = Index / 120;
    const long long X = ((Plot % 100) * 16 + R.Below(11)) * Grid * 10;
    const long long Y = ((Plot / 100) * 8 + R.Below(6)) * Grid * 10;
    const bool Horizontal = R.Below(2) == 0;
    const bool Quoted = R.Below(4) == 0;
    // Appended piece by piece: GCC 12 warns (-Wrestrict) on the concatenated form at -O2.
    if (Quoted)
      Line += '"';
    Line += std::to_string(X);
    if (Quoted)
      Line += '"';
    Line += ',';
    Line += std::to_string(Y) + ',';
    Line += std::to_string(X + (Horizontal ? Grid * 10 : 0)) + ',';
    Line += std::to_string(Y + (Horizontal ? 0 : Grid * 10)) + ',';
    if (R.Below(8) == 0) {
      Line += '"';
      Line += OuterWall;
      Line += '"';
    }
  };
  const auto FloorLine = [&](std::string Line, long long First) {
    for (int J = 0; J < Records; ++J) {
      if (J)
        Line += ',';
      Record(Line, First + J);
    }
    W.Line(Line);
  };

  W.Line("\"$heder\"");
  W.Line("\"bench\"");
  W.Line("\"estate\"");
  W.Line("\"9100\",\"4550\",0.91,\"0.455\"");
  W.Line("\"floor 1\"");
  W.Int(Records - 1);
  W.Line("\"lines\"");
  FloorLine("", 0);
  W.Int(Records - 3); // the most that floor 2 reads
  W.Line("\"floor 2\"");
  FloorLine("\"2F\",0,", Records);
  W.Line("\"members\",32767");
  for (int I = 0; I < 32767; ++I)
    W.Line("\"\x92\x8c\",105,\"\x90\x99\"," + std::to_string(1 + R.Below(6)) + ".0," +
           std::to_string(1 + R.Below(40)) + "," + std::to_string(R.Below(20000)) + ".5"); // 柱, 杉
  return W.Finish();
}
