// Whether a load read the whole layout, and where a file that ends early ends: cuts of the
// samples and of a generated drawing at every section's start, inside a line, inside a number
// and behind a 0x1A mark. What is loaded never depends on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <string>
#include <vector>

#include "Drawing.h"
#include "DrawingJson.h"
#include "Generator.h"
#include "RunProgram.h"
#include "Slurp.h"

using namespace madorin;

namespace fs = std::filesystem;
using madorin::FilePart;
using madorin::LoadSource;

namespace {

// A section's first line (counting from 1), its byte offset and its count line's text.
struct SectionStart {
  FilePart part;
  std::size_t line;
  std::size_t offset;
};

// The sections of a line-per-value file written one value per line, found by walking its
// lines with the layout's own counts (this file's lines, not the reader's rules).
std::vector<SectionStart> sectionsOf(const std::string& bytes, std::size_t& lineCount) {
  std::vector<std::size_t> starts; // byte offset of each line
  for (std::size_t at = 0; at < bytes.size();) {
    starts.push_back(at);
    const std::size_t lf = bytes.find('\n', at);
    at = lf == std::string::npos ? bytes.size() : lf + 1;
  }
  lineCount = starts.size();
  const auto lineText = [&](std::size_t line) {
    const std::size_t from = starts[line - 1];
    std::string text = bytes.substr(from, bytes.find('\n', from) - from);
    if (!text.empty() && text.back() == '\r')
      text.pop_back();
    return text;
  };
  const bool full = lineText(1) == "$headerpas";
  std::vector<SectionStart> out{{FilePart::Header, 2, starts[1]}};
  std::size_t line = 15;
  const auto counted = [&](FilePart part, std::size_t rowLines) {
    out.push_back({part, line, starts[line - 1]});
    const long count = std::stol(lineText(line + 1));
    line += 2 + (count >= 0 ? static_cast<std::size_t>(count + 1) * rowLines : 0);
  };
  for (FilePart part : {FilePart::Lines1F, FilePart::Lines2F, FilePart::Lines3F})
    counted(part, 7);
  counted(FilePart::SubLines1F, 5);
  if (full) {
    for (FilePart part : {FilePart::Rects1F, FilePart::Rects2F, FilePart::Rects3F})
      counted(part, 5);
    out.push_back({FilePart::Titles, line, starts[line - 1]});
    line += 7;
  }
  for (FilePart part : {FilePart::Skipped1, FilePart::Skipped2, FilePart::Skipped3})
    counted(part, 3);
  for (FilePart part : {FilePart::Buzas1, FilePart::Buzas2, FilePart::Buzas3})
    counted(part, 7);
  for (FilePart part : {FilePart::ShortBuzas1, FilePart::ShortBuzas2, FilePart::ShortBuzas3})
    counted(part, 3);
  EXPECT_EQ(line - 1, lineCount) << "the walk should end with the file";
  return out;
}

struct Outcome {
  bool complete;
  std::uint64_t endLine;
  FilePart endPart;
  std::string json;
};

Outcome load(const std::string& bytes, bool withJson = false) {
  DumpSession session;
  const LoadResult r = session.loadBytes(bytes);
  EXPECT_TRUE(r.refusal.empty());
  return {r.complete, r.endLine, r.endPart, withJson ? session.dump() : std::string()};
}

void expectEnds(const std::string& name, const std::string& bytes, std::uint64_t line, FilePart part) {
  const Outcome o = load(bytes);
  EXPECT_FALSE(o.complete) << name;
  EXPECT_EQ(o.endLine, line) << name;
  EXPECT_EQ(o.endPart, part) << name << ": " << madorin::filePartName(o.endPart);
}

// Every section of a line-per-value file: cut at its first line, one byte into that line,
// inside its count's number, and the same cut marked by 0x1A with the rest of the file behind.
void checkLinePerValue(const std::string& name, const std::string& bytes) {
  std::size_t lines = 0;
  const std::vector<SectionStart> sections = sectionsOf(bytes, lines);
  EXPECT_TRUE(load(bytes).complete) << name;
  // The file ends right after its last section, with or without its last line end.
  std::string noLastEnd = bytes;
  while (noLastEnd.back() == '\n' || noLastEnd.back() == '\r')
    noLastEnd.pop_back();
  EXPECT_TRUE(load(noLastEnd).complete) << name << " without its last line end";

  for (const SectionStart& s : sections) {
    const std::string at = name + " cut before " + madorin::filePartName(s.part);
    const std::string cut = bytes.substr(0, s.offset);
    expectEnds(at, cut, s.line - 1, s.part);
    // A 0x1A mark ends the file where it stands: the same drawing, the same place.
    const std::string marked = cut + '\x1A' + bytes.substr(s.offset);
    expectEnds(at + " by 0x1A", marked, s.line - 1, s.part);
    EXPECT_EQ(load(marked, true).json, load(cut, true).json) << at;
    // Inside the first line of the section (a lead line, or the header's first number).
    expectEnds(at + " + 1 byte", bytes.substr(0, s.offset + 1), s.line, s.part);
  }
  // Inside a number: the count of floor-1 lines, "8" in the sample, is read from its first
  // digit on a line the file ends on; the generated drawing's longer counts are cut in two.
  const SectionStart& lines1 = sections[1];
  const std::size_t countAt = bytes.find('\n', lines1.offset) + 1;
  const std::size_t countEnd = bytes.find_first_of("\r\n", countAt);
  const std::string cutNumber = bytes.substr(0, countAt + (countEnd - countAt + 1) / 2);
  expectEnds(name + " inside a number", cutNumber, lines1.line + 1, FilePart::Lines1F);
}

TEST(Completeness, LinePerValueSamplesCutEverywhere) {
  checkLinePerValue("house.mzd", madorin::test::slurp(fs::path(MADORIN_EXAMPLES) / "house.mzd"));
  checkLinePerValue("house-short.mzd", madorin::test::slurp(fs::path(MADORIN_EXAMPLES) / "house-short.mzd"));
}

TEST(Completeness, GeneratedDrawingCutEverywhere) {
  const fs::path file = fs::temp_directory_path() / ("madorin-gen-" + std::to_string(::getpid()) + ".mzd");
  generateDrawing(file.string(), 50'000);
  const std::string bytes = madorin::test::slurp(file);
  fs::remove(file);
  checkLinePerValue("generated", bytes);
  // Half-way through, in the middle of some line: the reader stops there whatever it reads.
  const std::size_t half = bytes.size() / 2;
  std::size_t lineAtHalf = 1;
  for (std::size_t i = 0; i < half; ++i)
    lineAtHalf += bytes[i] == '\n';
  const Outcome o = load(bytes.substr(0, half));
  EXPECT_FALSE(o.complete);
  // A text cut part-way ends its line; the next read meets the end at the same line.
  EXPECT_EQ(o.endLine, bytes[half - 1] == '\n' ? lineAtHalf - 1 : lineAtHalf);
}

// A file read in many blocks says the same line as its bytes in memory, whole or handed over
// in pieces, and as a pipe that sends them: the line is counted back from the file's start.
TEST(Completeness, TheSameLineFromAFileAPipeAndBytes) {
  const fs::path file = fs::temp_directory_path() / ("madorin-cut-" + std::to_string(::getpid()) + ".mzd");
  generateDrawing(file.string(), 3'000'000);
  const std::string whole = madorin::test::slurp(file);
  for (const std::size_t cutAt : {whole.size() / 2, whole.size() / 2 + 3, whole.size() - 40}) {
    const std::string bytes = whole.substr(0, cutAt);
    { std::ofstream(file, std::ios::binary) << bytes; }
    Drawing d;
    const LoadResult fromBytes = d.load(LoadSource::bytes(bytes));
    ASSERT_FALSE(fromBytes.complete) << cutAt;
    std::uint64_t lines = static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    // Blank lines before a number are skipped, so the end may be met after them: at most the
    // file's own last line.
    EXPECT_LE(fromBytes.endLine, lines + (bytes.back() == '\n' ? 0 : 1)) << cutAt;
    EXPECT_GE(fromBytes.endLine, lines) << cutAt;
    const LoadResult fromFile = d.load(file.string());
    const LoadResult inPieces = d.load(LoadSource::bytes(bytes, 4096));
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&] {
      for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t put = ::write(ends[1], bytes.data() + at, std::min<std::size_t>(65536, bytes.size() - at));
        if (put <= 0)
          break;
        at += static_cast<std::size_t>(put);
      }
      ::close(ends[1]);
    });
    const LoadResult fromPipe = d.load("/proc/self/fd/" + std::to_string(ends[0]));
    writer.join();
    ::close(ends[0]);
    for (const LoadResult* r : {&fromFile, &inPieces, &fromPipe}) {
      EXPECT_FALSE(r->complete) << cutAt;
      EXPECT_EQ(r->endLine, fromBytes.endLine) << cutAt;
      EXPECT_EQ(r->endPart, fromBytes.endPart) << cutAt;
    }
  }
  fs::remove(file);
}

// The comma-separated layout: a cut before any line the reader needs ends early, mostly with
// an error too; a file that ends with its last member row, or a blank after it, is complete.
TEST(Completeness, CommaSampleCutAtEveryLine) {
  const std::string bytes = madorin::test::slurp(fs::path(MADORIN_EXAMPLES) / "house-comma.mzd");
  std::vector<std::size_t> ends; // offset after each line
  for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
    ends.push_back(at + 1);
  const std::size_t lines = ends.size();
  EXPECT_TRUE(load(bytes).complete);
  EXPECT_TRUE(load(bytes + "\r\n\r\n").complete);
  const FilePart partOfLine[] = {FilePart::None,    FilePart::None,    FilePart::Header,
                                 FilePart::Header,  FilePart::Header,  FilePart::Header,
                                 FilePart::Lines1F, FilePart::Lines1F, FilePart::Lines1F,
                                 FilePart::Lines2F, FilePart::Lines2F, FilePart::Lines2F};
  for (std::size_t kept = 1; kept < lines; ++kept) {
    const std::string cut = bytes.substr(0, ends[kept - 1]);
    const std::size_t next = kept + 1; // the first line the file lacks
    const FilePart part = next < 12 ? partOfLine[next] : FilePart::Buzas1;
    expectEnds("comma cut after line " + std::to_string(kept), cut, kept, part);
    expectEnds("comma cut after line " + std::to_string(kept) + " by 0x1A",
               cut + '\x1A' + bytes.substr(ends[kept - 1]), kept, part);
  }
}

// A refusal and a file that cannot be read say nothing about an end.
TEST(Completeness, RefusedAndUnreadableFilesAreNotCalledIncomplete) {
  Drawing d;
  for (const LoadSource& source : {LoadSource::bytes(""), LoadSource::bytes("$headerpa"),
                                   LoadSource::file("/nonexistent/plan.mzd"), LoadSource::file("/")}) {
    const LoadResult r = d.load(source);
    EXPECT_TRUE(r.rejected()) << source.fileName;
    EXPECT_TRUE(r.complete) << source.fileName;
  }
}

} // namespace
