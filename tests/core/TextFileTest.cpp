// The reader's rules, one table row per case: bytes in, value or message out, and how many
// bytes were left behind (where reading stopped).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

#include "InChild.h"
#include "SeededRandom.h"
#include "TempFolder.h"
#include "Errors.h"
#include "ByteMasks.h"
#include "TextFile.h"

using namespace madorin;

namespace fs = std::filesystem;

namespace {

using Value = std::variant<std::int32_t, double, std::string>;

struct Error {
  std::string message;
};

struct ReadCase {
  std::string bytes;
  char kind; // 'i' integer, 'r' real, 't' text
  std::variant<Value, Error> expected;
  std::uint64_t left; // bytes not consumed afterwards
};

const std::string Nan = "入力値が数値ではありません";
const std::string Overflow = "浮動小数点数のオーバーフロー";

ReadCase i(std::string bytes, std::int32_t v, std::uint64_t left) { return {std::move(bytes), 'i', Value(v), left}; }
ReadCase r(std::string bytes, double v, std::uint64_t left) { return {std::move(bytes), 'r', Value(v), left}; }
ReadCase t(std::string bytes, std::string v, std::uint64_t left) { return {std::move(bytes), 't', Value(std::move(v)), left}; }
ReadCase e(std::string bytes, char kind, std::string message, std::uint64_t left) {
  return {std::move(bytes), kind, Error{std::move(message)}, left};
}

std::variant<Value, Error> readOne(TextFile& file, char kind) {
  try {
    switch (kind) {
    case 'i': return Value(file.readInteger());
    case 'r': return Value(file.readReal());
    default: return Value(file.readText());
    }
  } catch (const MadorinError& error) {
    return Error{error.what()};
  }
}

std::string describe(const std::variant<Value, Error>& v) {
  if (const auto* error = std::get_if<Error>(&v))
    return "error " + error->message;
  const Value& value = std::get<Value>(v);
  if (const auto* integer = std::get_if<std::int32_t>(&value))
    return "int " + std::to_string(*integer);
  if (const auto* real = std::get_if<double>(&value)) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "real %.17g", *real);
    return buffer;
  }
  return "text [" + std::get<std::string>(value) + "]";
}

const std::string Zeros32(32, '0');

TEST(TextFile, ReadsOneValueByTheRules) {
  const std::vector<ReadCase> cases = {
      //  bytes in                          value / message              bytes left
      i("12\n",                            12,                          0),
      i("12 abc\nX",                       12,                          1),
      i("12\tabc\r\nX",                    12,                          1),
      i("  \n\r\n\t 7\r\nX",               7,                           1),
      i("+5\n",                            5,                           0),
      i("-5\n",                            -5,                          0),
      i("$FF\n",                           255,                         0),
      i("x1f\n",                           31,                          0),
      i("X1F\n",                           31,                          0),
      i("0x10\n",                          16,                          0),
      i("0X10\n",                          16,                          0),
      i("-$10\n",                          -16,                         0),
      i("007\n",                           7,                           0),
      i("2147483647\n",                    2147483647,                  0),
      i("-2147483648\n",                   INT32_MIN,                   0),
      i("$7FFFFFFF\n",                     2147483647,                  0),
      i("-$80000000\n",                    INT32_MIN,                   0),
      e("2147483648\nX",                   'i', Nan,                    1),
      e("-2147483649\n",                   'i', Nan,                    0),
      e("$80000000\n",                     'i', Nan,                    0),
      e("12abc\nX",                        'i', Nan,                    1),
      e("1.5\nX",                          'i', Nan,                    1),
      e("-\n",                             'i', Nan,                    0),
      e("$\n",                             'i', Nan,                    0),
      e("0x\n",                            'i', Nan,                    0),
      e("+-1\n",                           'i', Nan,                    0),
      e("$FG\n",                           'i', Nan,                    0),
      e("\x82\x50\n",                      'i', Nan,                    0), // a full-width digit
      // The token is at most 32 bytes; what follows on its line is ignored.
      i(Zeros32 + "7\nX",                  0,                           1),
      i("12\rX\nY",                        12,                          1),
      i("12\x1A\n",                        12,                          2),
      i("",                                0,                           0),
      i("\n\n  \r\n",                      0,                           0),
      i("\x1A" "5\n",                      0,                           3),
      i("  \n\x1A" "5\n",                  0,                           3),

      r("45\n",                            45.0,                        0),
      r("45.5\n",                          45.5,                        0),
      r("-1.25E2\nX",                      -125.0,                      1),
      r("1e3 rest\n",                      1000.0,                      0),
      r("+.5\n",                           0.5,                         0),
      r("5.\n",                            5.0,                         0),
      r("\n\n 0.1\n",                      0.1,                         0),
      r("1e-400\n",                        0.0,                         0),
      r("1" + std::string(64, '0') + "\n", 1e63,                        0), // cut at 64 bytes
      r("",                                0.0,                         0),
      r("\x1A" "1.5",                      0.0,                         4),
      e("45,5\nX",                         'r', Nan,                    1),
      e("1e\n",                            'r', Nan,                    0),
      e(".\n",                             'r', Nan,                    0),
      e("1.2.3\n",                         'r', Nan,                    0),
      e("inf\n",                           'r', Nan,                    0),
      e("nan\n",                           'r', Nan,                    0),
      e("0x10\n",                          'r', Nan,                    0),
      e("1e400\nX",                        'r', Overflow,               1),
      e("-1e400\n",                        'r', Overflow,               0),
      e("0.000000001e320\n",               'r', Overflow,               0),

      t("abc\nX",                          "abc",                       1),
      t("  a b  \r\nX",                    "  a b  ",                   1),
      t("a\rb\nX",                         "ab",                        1),
      t("a\r\r\nX",                        "a",                         1),
      t("a\r",                             "a",                         0),
      t("\nX",                             "",                          1),
      t("\r\nX",                           "",                          1),
      t("",                                "",                          0),
      t("ab",                              "ab",                        0),
      t("ab\x1A" "cd\nX",                  "ab",                        5),
      t("\x93\xfa\x96\x7b 12\n",           "\x93\xfa\x96\x7b 12",       0),
  };
  for (const ReadCase& c : cases) {
    TextFile file = TextFile::fromBuffer(c.bytes);
    const auto got = readOne(file, c.kind);
    EXPECT_EQ(describe(got), describe(c.expected)) << "bytes: " << c.bytes;
    EXPECT_EQ(file.remainingBytes(), c.left) << "bytes: " << c.bytes;
  }
}

TEST(TextFile, NothingIsReadBehindAnEndOfFileMark) {
  TextFile file = TextFile::fromBuffer("1\n\x1A" "2\n3\nabc\n");
  EXPECT_EQ(file.readInteger(), 1);
  EXPECT_TRUE(file.atEnd());
  EXPECT_EQ(file.readInteger(), 0);
  EXPECT_EQ(file.readReal(), 0.0);
  EXPECT_EQ(file.readText(), "");
  file.skipLine();
  EXPECT_TRUE(file.atEnd());
  EXPECT_EQ(file.remainingBytes(), 9u);
}

TEST(TextFile, SkipLineAndAtEnd) {
  TextFile file = TextFile::fromBuffer("skip me\r\n\nlast");
  EXPECT_FALSE(file.atEnd());
  file.skipLine();
  EXPECT_EQ(file.remainingBytes(), 5u);
  file.skipLine();
  EXPECT_EQ(file.readText(), "last");
  EXPECT_TRUE(file.atEnd());
}

class TempDir : public ::testing::Test {
protected:
  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path p = m_dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  madorin::test::TempFolder m_temp{"madorin-textfile"};
  fs::path m_dir = m_temp.path();
};

std::string openAndReadError(const std::string& fileName) {
  try {
    TextFile file = TextFile::open(fileName);
    file.readText();
  } catch (const MadorinError& error) {
    return error.what();
  }
  return "no error";
}

using TextFileOnDisk = TempDir;

// Tokens and lines that straddle the 1 MiB read blocks read as from one buffer.
TEST_F(TextFileOnDisk, BlockBoundariesChangeNothing) {
  std::string bytes;
  const std::size_t block = std::size_t{1} << 20;
  for (std::size_t shift : {3u, 2u, 1u}) {
    bytes.append(block - shift - bytes.size() % block, ' ');
    bytes += "-123456\r\n\n";
  }
  bytes += std::string(3 * block, 'a') + "\r\n";        // a text longer than a block
  bytes += "1.25e2\n";
  bytes.append(block - bytes.size() % block - 1, '\n'); // blank lines up to the next block
  bytes += "\r\n4 rest of the line " + std::string(block, 'z') + "\n5\n";
  const std::string path = write("big.mzd", bytes);

  TextFile fromDisk = TextFile::open(path);
  TextFile fromMemory = TextFile::fromBuffer(bytes);
  const std::string kinds = "iiittriit";
  for (char kind : kinds) {
    const auto a = readOne(fromDisk, kind);
    const auto b = readOne(fromMemory, kind);
    ASSERT_EQ(describe(a), describe(b));
    ASSERT_EQ(fromDisk.remainingBytes(), fromMemory.remainingBytes());
  }
  fromMemory = TextFile::fromBuffer(bytes);
  EXPECT_EQ(fromMemory.readInteger(), -123456);
  EXPECT_EQ(fromDisk.readText(), "");
  EXPECT_TRUE(fromDisk.atEnd());
}

TEST_F(TextFileOnDisk, OpenErrorsCarryTheUsersMessages) {
  const std::string file = write("plain.mzd", "x\n");
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {(m_dir / "missing.mzd").string(),          "ファイルが見つかりません"},
      {(m_dir / "no-folder" / "x.mzd").string(),  "ファイル名の指定が間違っています"},
      {file + "/x.mzd",                         "ファイル名の指定が間違っています"},
      {m_dir.string(),                            "I/O エラー (21)"}, // opens, then cannot be read
      {"missing-in-the-working-folder.mzd",     "ファイルが見つかりません"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(openAndReadError(c.path), c.message) << c.path;
}

// In a child process, so limits and a changed user do not leak into the other tests.
template <class Body> std::string inChild(Body body) { return madorin::test::inChild(body).output; }

TEST_F(TextFileOnDisk, AccessDenied) {
  const std::string file = write("secret.mzd", "$headerpas\n");
  ::chmod(file.c_str(), 0);
  // Root reads every file: deny by becoming an ordinary user first.
  const std::string message = inChild([&] {
    if (::geteuid() == 0) {
      ::chmod(m_dir.c_str(), 0755);
      if (::setgid(65534) != 0 || ::setuid(65534) != 0)
        return std::string("cannot drop root");
    }
    return openAndReadError(file);
  });
  if (message == "cannot drop root")
    GTEST_SKIP() << "no way to give up root here";
  EXPECT_EQ(message, "ファイルへのアクセスが拒否されました");
}

TEST_F(TextFileOnDisk, TooManyOpenFiles) {
  const std::string file = write("some.mzd", "$headerpas\n");
  const std::string message = inChild([&] {
    rlimit limit{16, 16};
    ::setrlimit(RLIMIT_NOFILE, &limit);
    while (::open("/dev/null", O_RDONLY) >= 0) {
    }
    return openAndReadError(file);
  });
  EXPECT_EQ(message, "オープンしたファイルが多すぎます");
}

TEST_F(TextFileOnDisk, ClosedFileReadsAsEnded) {
  const std::string path = write("c.mzd", "1\n2\n");
  TextFile file = TextFile::open(path);
  EXPECT_EQ(file.readInteger(), 1);
  file.close();
  EXPECT_TRUE(file.atEnd());
  EXPECT_EQ(file.readInteger(), 0);
  file.close(); // twice is harmless
}

} // namespace

// Skipping line ends lands where reading that many lines would, whatever the blocks the bytes
// come in: lines of every length from empty to a few hundred bytes (the long ones counted
// sixteen bytes at a time), CR LF among LF, and a 0x1A mark counted past like any byte. A
// count beyond the last line end is false. A second reader from reopen reads the same bytes.
TEST(TextFile, SkippingLineEndsLandsWhereReadingLinesWould) {
  std::string bytes;
  std::vector<std::size_t> lineStarts{0};
  for (std::size_t i = 0; i < 120; ++i) {
    bytes += std::string((i * 37) % 301, static_cast<char>('a' + i % 26));
    if (i == 50)
      bytes += '\x1A';
    bytes += i % 3 == 0 ? "\r\n" : "\n";
    lineStarts.push_back(bytes.size());
  }
  bytes += "tail";
  const std::size_t lines = lineStarts.size() - 1;
  madorin::test::TempFolder folder;
  const std::string file = folder.file("lines.txt");
  std::ofstream(file, std::ios::binary) << bytes;
  for (const std::size_t piece : {0, 1, 7, 300, 1000}) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{49},
                                    std::size_t{51}, std::size_t{97}, lines - 1, lines}) {
      TextFile reader = TextFile::fromBuffer(bytes, piece);
      ASSERT_TRUE(reader.skipLineEnds(count)) << piece << " " << count;
      EXPECT_EQ(reader.offset(), lineStarts[count]) << piece << " " << count;
      TextFile again = *reader.reopen();
      ASSERT_TRUE(again.skipLineEnds(count));
      EXPECT_EQ(again.offset(), lineStarts[count]) << piece << " " << count;
    }
    TextFile reader = TextFile::fromBuffer(bytes, piece);
    EXPECT_FALSE(reader.skipLineEnds(lines + 1)) << piece;
  }
  TextFile fromFile = TextFile::open(file);
  ASSERT_TRUE(fromFile.skipLineEnds(60));
  EXPECT_EQ(fromFile.offset(), lineStarts[60]);
  TextFile second = *fromFile.reopen();
  ASSERT_TRUE(second.skipLineEnds(lines));
  EXPECT_EQ(second.offset(), lineStarts[lines]);
  EXPECT_EQ(second.readTextView(), "tail");
  EXPECT_FALSE(second.skipLineEnds(1));
  fromFile.close();
  EXPECT_FALSE(fromFile.reopen().has_value()) << "a closed file has no second reader";
  const std::string fifo = folder.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(TextFile::open(fifo).reopen().has_value()) << "a pipe cannot be read twice";
}

namespace {

// A row as the line-per-value layout writes it: one value a line, each line ended by End.
std::string row(std::initializer_list<std::string_view> lines, std::string_view end = "\r\n") {
  std::string out;
  for (const std::string_view line : lines)
    out.append(line).append(end);
  return out;
}

struct RowCase {
  std::string bytes;
  std::size_t integers; // then a text line for 6 and 2, none for 5 (line, rectangle, skipped rows)
  bool atOnce;
};

// A row read at once gives what reading it value by value gives and stops where that stops;
// a row refused leaves the reader where it was. The bytes after the row keep the window at hand.
template <std::size_t Count, bool HasText> void checkRow(const RowCase& c) {
  const std::string bytes = c.bytes + std::string(80, '\n');
  const std::string shown = ::testing::PrintToString(c.bytes);
  TextFile file = TextFile::fromBuffer(bytes);
  std::int32_t values[Count];
  std::string_view text;
  bool taken;
  if constexpr (HasText)
    taken = file.readShortRow(values, text);
  else
    taken = file.readShortRow(values);
  ASSERT_EQ(taken, c.atOnce) << shown;
  if (!taken) {
    EXPECT_EQ(file.remainingBytes(), bytes.size()) << shown;
    return;
  }
  TextFile single = TextFile::fromBuffer(bytes);
  for (const std::int32_t value : values)
    EXPECT_EQ(value, single.readInteger()) << shown;
  if constexpr (HasText) {
    EXPECT_EQ(text, single.readTextView()) << shown;
  }
  EXPECT_EQ(file.remainingBytes(), single.remainingBytes()) << shown;
}

} // namespace

TEST(TextFile, ReadsARowAtOnceOnlyInTheShortForm) {
  const std::string long8 = "12345678", long9 = "123456789", note60(60, 'n'), mark = "\x1A";
  const std::vector<RowCase> cases = {
      //  bytes in                                                                  integers  at once
      {row({"8645", "2275", "9100", "2275", "255", "1", ""}),                       6,        true},
      {row({"8645", "2275", "9100", "2275", "255", "1", ""}, "\n"),                 6,        true},
      {"1\n22\r\n333\n4444\r\n55555\n666666\r\n\n",                                 6,        true},
      {row({"-8645", "-1", "0", "-0", "007", "16711680", "W12"}),                   6,        true},
      {row({"999999999", "-999999999", "1", "2", "3", "4", "\x93\xfa\x96\x7b"}),    6,        true},
      {row({long8, long8, long8, long8, long8, "1", ""}),                           6,        true}, // past 48 bytes
      {row({"99999999", "10000000", "00000000", "90909090", "9", "0", ""}),         6,        true},
      {row({"1000000000", "1", "2", "3", "4", "5", ""}),                            6,        false}, // ten digits
      {row({"0000000012", "1", "2", "3", "4", "5", ""}),                            6,        false},
      {row({long9, long9, long9, long9, long9, long9, ""}),                         6,        false}, // past 64
      {row({"1", "+5", "2", "3", "4", "5", ""}),                                    6,        false},
      {row({"1", " 5", "2", "3", "4", "5", ""}),                                    6,        false},
      {row({"1", "5 ", "2", "3", "4", "5", ""}),                                    6,        false},
      {row({"1", "2", "3", "4", "5", "$FF", ""}),                                   6,        false},
      {row({"1", "2", "-", "4", "5", "6", ""}),                                     6,        false},
      {row({"1", "2", "3-", "4", "5", "6", ""}),                                    6,        false},
      {row({"1", "2", "--3", "4", "5", "6", ""}),                                   6,        false},
      // An integer skips blank lines: the row is not one of seven lines.
      {row({"1", "", "3", "4", "5", "6", ""}),                                      6,        false},
      {"1\r\n2\r\r\n3\r\n4\r\n5\r\n6\r\n\r\n",                                      6,        false},
      {"1\r\n2\r3\r\n4\r\n5\r\n6\r\n7\r\n\r\n",                                     6,        false},
      {row({"1", "2", "3", "4", "5", "1.5", ""}),                                   6,        false},
      {row({"1", "2", mark + "3", "4", "5", "6", ""}),                              6,        false},
      {row({"1", "2", "3", "4", "5", "6", "a\rb"}),                                 6,        false},
      {row({"1", "2", "3", "4", "5", "6", "ab" + mark + "cd"}),                     6,        false},
      {row({"1", "2", "3", "4", "5", "6", note60}),                                 6,        false},
      {row({"1", "2", "3", "4", "5", "6", "\r"}),                                   6,        false},
      {row({"1", "2", "3", "4", "5"}),                                              5,        true},
      {row({"1", "2", "3", "4", "5x"}),                                             5,        false},
      {row({"12", "-34", "name"}),                                                  2,        true},
      {row({"12", "34x", "name"}),                                                  2,        false},
  };
  for (const RowCase& c : cases) {
    switch (c.integers) {
    case 6: checkRow<6, true>(c); break;
    case 5: checkRow<5, false>(c); break;
    default: checkRow<2, true>(c); break;
    }
  }
}

// A row cut short by the end of the bytes is never read at once: the window is not at hand.
TEST(TextFile, ARowNearTheEndOfTheBytesIsReadValueByValue) {
  const std::string bytes = row({"8645", "2275", "9100", "2275", "255", "1", ""});
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    TextFile file = TextFile::fromBuffer(std::string_view(bytes).substr(0, cut));
    std::int32_t values[6];
    std::string_view text;
    EXPECT_FALSE(file.readShortRow(values, text)) << cut;
    EXPECT_EQ(file.remainingBytes(), cut);
  }
}

// The masks flag every byte as a plain loop would, read eight bytes a word (the page's way)
// and sixteen at a time alike.
TEST(TextFile, RowMasksFlagEveryByteAsAPlainLoopWould) {
  madorin::test::SeededRandom random(1215);
  const std::string alphabet = std::string("0123456789\r\n-+ \x1A/:\x80\xFF", 20) + std::string(1, '\0');
  for (int round = 0; round < 2000; ++round) {
    char window[RowMasks::Window];
    RowMasks plain;
    for (std::size_t i = 0; i < RowMasks::Window; ++i) {
      const char c = alphabet[random.below(alphabet.size())];
      window[i] = c;
      const std::uint64_t bit = std::uint64_t{1} << i;
      plain.lineEnds |= c == '\n' ? bit : 0;
      plain.crs |= c == '\r' ? bit : 0;
      plain.minuses |= c == '-' ? bit : 0;
      plain.nonDigits |= c < '0' || c > '9' ? bit : 0;
    }
    const RowMasks byBlocks = rowMasks<RowMasks::Window>(window);
    const RowMasks byWords = rowMasks<RowMasks::Window, WordBlock>(window);
    for (const RowMasks& got : {byBlocks, byWords}) {
      ASSERT_EQ(got.lineEnds, plain.lineEnds) << round;
      ASSERT_EQ(got.crs, plain.crs) << round;
      ASSERT_EQ(got.minuses, plain.minuses) << round;
      ASSERT_EQ(got.nonDigits, plain.nonDigits) << round;
    }
  }
}

// Counts and searches of one byte value against plain loops, from every alignment: runs long
// enough to fill the counters of each byte lane (255 blocks or words) before they are summed,
// and by words alone as the page counts.
TEST(TextFile, ByteCountsAndSearchesAgreeWithPlainLoops) {
  madorin::test::SeededRandom random(3011);
  for (int round = 0; round < 400; ++round) {
    // Every third buffer all or nearly all line ends, so that each lane counts up to its limit.
    const std::uint64_t others = round % 6 == 0 ? 0 : round % 3 == 0 ? 1 : 64;
    std::string bytes(random.below(9000), 'a');
    for (char& c : bytes)
      c = others < 64 ? (random.below(64) >= others ? '\n' : 'a') : "\n,\"0a\x80"[random.below(6)];
    const std::size_t skip = bytes.empty() ? 0 : random.below(std::min<std::size_t>(bytes.size(), 17));
    const char* const begin = bytes.data() + skip;
    const char* const end = bytes.data() + bytes.size();
    for (const char value : {'\n', ',', '\x80', 'z'}) {
      const auto plain = static_cast<std::size_t>(std::count(begin, end, value));
      ASSERT_EQ(countByte(begin, end, value), plain) << round << " " << int(value);
      ASSERT_EQ(countByteByWords(begin, end, value), plain) << round << " " << int(value);
      ASSERT_EQ(findByte(begin, end, value), std::find(begin, end, value)) << round << " " << int(value);
    }
  }
}
