// The reader's rules, one table row per case: bytes in, value or message out, and how many
// bytes were left behind (where reading stopped).
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

#include "InChild.h"
#include "TempFolder.h"
#include "Errors.h"
#include "TextFile.h"

namespace fs = std::filesystem;

namespace {

using TValue = std::variant<std::int32_t, double, std::string>;

struct TError {
  std::string Message;
};

struct TReadCase {
  std::string Bytes;
  char Kind; // 'i' integer, 'r' real, 't' text
  std::variant<TValue, TError> Expected;
  std::uint64_t Left; // bytes not consumed afterwards
};

const std::string Nan = "入力値が数値ではありません";
const std::string Overflow = "浮動小数点数のオーバーフロー";

TReadCase I(std::string Bytes, std::int32_t V, std::uint64_t Left) { return {std::move(Bytes), 'i', TValue(V), Left}; }
TReadCase R(std::string Bytes, double V, std::uint64_t Left) { return {std::move(Bytes), 'r', TValue(V), Left}; }
TReadCase T(std::string Bytes, std::string V, std::uint64_t Left) { return {std::move(Bytes), 't', TValue(std::move(V)), Left}; }
TReadCase E(std::string Bytes, char Kind, std::string Message, std::uint64_t Left) {
  return {std::move(Bytes), Kind, TError{std::move(Message)}, Left};
}

std::variant<TValue, TError> ReadOne(TTextFile& File, char Kind) {
  try {
    switch (Kind) {
    case 'i': return TValue(File.ReadInteger());
    case 'r': return TValue(File.ReadReal());
    default: return TValue(File.ReadText());
    }
  } catch (const EMadorinError& Error) {
    return TError{Error.what()};
  }
}

std::string Describe(const std::variant<TValue, TError>& V) {
  if (const auto* Error = std::get_if<TError>(&V))
    return "error " + Error->Message;
  const TValue& Value = std::get<TValue>(V);
  if (const auto* Int = std::get_if<std::int32_t>(&Value))
    return "int " + std::to_string(*Int);
  if (const auto* Real = std::get_if<double>(&Value)) {
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, "real %.17g", *Real);
    return Buffer;
  }
  return "text [" + std::get<std::string>(Value) + "]";
}

const std::string Zeros32(32, '0');

TEST(TextFile, ReadsOneValueByTheRules) {
  const std::vector<TReadCase> Cases = {
      //  bytes in                          value / message              bytes left
      I("12\n",                            12,                          0),
      I("12 abc\nX",                       12,                          1),
      I("12\tabc\r\nX",                    12,                          1),
      I("  \n\r\n\t 7\r\nX",               7,                           1),
      I("+5\n",                            5,                           0),
      I("-5\n",                            -5,                          0),
      I("$FF\n",                           255,                         0),
      I("x1f\n",                           31,                          0),
      I("X1F\n",                           31,                          0),
      I("0x10\n",                          16,                          0),
      I("0X10\n",                          16,                          0),
      I("-$10\n",                          -16,                         0),
      I("007\n",                           7,                           0),
      I("2147483647\n",                    2147483647,                  0),
      I("-2147483648\n",                   INT32_MIN,                   0),
      I("$7FFFFFFF\n",                     2147483647,                  0),
      I("-$80000000\n",                    INT32_MIN,                   0),
      E("2147483648\nX",                   'i', Nan,                    1),
      E("-2147483649\n",                   'i', Nan,                    0),
      E("$80000000\n",                     'i', Nan,                    0),
      E("12abc\nX",                        'i', Nan,                    1),
      E("1.5\nX",                          'i', Nan,                    1),
      E("-\n",                             'i', Nan,                    0),
      E("$\n",                             'i', Nan,                    0),
      E("0x\n",                            'i', Nan,                    0),
      E("+-1\n",                           'i', Nan,                    0),
      E("$FG\n",                           'i', Nan,                    0),
      E("\x82\x50\n",                      'i', Nan,                    0), // a full-width digit
      // The token is at most 32 bytes; what follows on its line is ignored.
      I(Zeros32 + "7\nX",                  0,                           1),
      I("12\rX\nY",                        12,                          1),
      I("12\x1A\n",                        12,                          2),
      I("",                                0,                           0),
      I("\n\n  \r\n",                      0,                           0),
      I("\x1A" "5\n",                      0,                           3),
      I("  \n\x1A" "5\n",                  0,                           3),

      R("45\n",                            45.0,                        0),
      R("45.5\n",                          45.5,                        0),
      R("-1.25E2\nX",                      -125.0,                      1),
      R("1e3 rest\n",                      1000.0,                      0),
      R("+.5\n",                           0.5,                         0),
      R("5.\n",                            5.0,                         0),
      R("\n\n 0.1\n",                      0.1,                         0),
      R("1e-400\n",                        0.0,                         0),
      R("1" + std::string(64, '0') + "\n", 1e63,                        0), // cut at 64 bytes
      R("",                                0.0,                         0),
      R("\x1A" "1.5",                      0.0,                         4),
      E("45,5\nX",                         'r', Nan,                    1),
      E("1e\n",                            'r', Nan,                    0),
      E(".\n",                             'r', Nan,                    0),
      E("1.2.3\n",                         'r', Nan,                    0),
      E("inf\n",                           'r', Nan,                    0),
      E("nan\n",                           'r', Nan,                    0),
      E("0x10\n",                          'r', Nan,                    0),
      E("1e400\nX",                        'r', Overflow,               1),
      E("-1e400\n",                        'r', Overflow,               0),
      E("0.000000001e320\n",               'r', Overflow,               0),

      T("abc\nX",                          "abc",                       1),
      T("  a b  \r\nX",                    "  a b  ",                   1),
      T("a\rb\nX",                         "ab",                        1),
      T("a\r\r\nX",                        "a",                         1),
      T("a\r",                             "a",                         0),
      T("\nX",                             "",                          1),
      T("\r\nX",                           "",                          1),
      T("",                                "",                          0),
      T("ab",                              "ab",                        0),
      T("ab\x1A" "cd\nX",                  "ab",                        5),
      T("\x93\xfa\x96\x7b 12\n",           "\x93\xfa\x96\x7b 12",       0),
  };
  for (const TReadCase& C : Cases) {
    TTextFile File = TTextFile::FromBuffer(C.Bytes);
    const auto Got = ReadOne(File, C.Kind);
    EXPECT_EQ(Describe(Got), Describe(C.Expected)) << "bytes: " << C.Bytes;
    EXPECT_EQ(File.RemainingBytes(), C.Left) << "bytes: " << C.Bytes;
  }
}

TEST(TextFile, NothingIsReadBehindAnEndOfFileMark) {
  TTextFile File = TTextFile::FromBuffer("1\n\x1A" "2\n3\nabc\n");
  EXPECT_EQ(File.ReadInteger(), 1);
  EXPECT_TRUE(File.AtEnd());
  EXPECT_EQ(File.ReadInteger(), 0);
  EXPECT_EQ(File.ReadReal(), 0.0);
  EXPECT_EQ(File.ReadText(), "");
  File.SkipLine();
  EXPECT_TRUE(File.AtEnd());
  EXPECT_EQ(File.RemainingBytes(), 9u);
}

TEST(TextFile, SkipLineAndAtEnd) {
  TTextFile File = TTextFile::FromBuffer("skip me\r\n\nlast");
  EXPECT_FALSE(File.AtEnd());
  File.SkipLine();
  EXPECT_EQ(File.RemainingBytes(), 5u);
  File.SkipLine();
  EXPECT_EQ(File.ReadText(), "last");
  EXPECT_TRUE(File.AtEnd());
}

class TTempDir : public ::testing::Test {
protected:
  std::string Write(const std::string& Name, const std::string& Bytes) {
    const fs::path P = Dir / Name;
    std::ofstream(P, std::ios::binary) << Bytes;
    return P.string();
  }
  madorin::test::TempFolder Temp{"madorin-textfile"};
  fs::path Dir = Temp.path();
};

std::string OpenAndReadError(const std::string& FileName) {
  try {
    TTextFile File = TTextFile::Open(FileName);
    File.ReadText();
  } catch (const EMadorinError& Error) {
    return Error.what();
  }
  return "no error";
}

using TextFileOnDisk = TTempDir;

// Tokens and lines that straddle the 1 MiB read blocks read as from one buffer.
TEST_F(TextFileOnDisk, BlockBoundariesChangeNothing) {
  std::string Bytes;
  const std::size_t Block = std::size_t{1} << 20;
  for (std::size_t Shift : {3u, 2u, 1u}) {
    Bytes.append(Block - Shift - Bytes.size() % Block, ' ');
    Bytes += "-123456\r\n\n";
  }
  Bytes += std::string(3 * Block, 'a') + "\r\n";        // a text longer than a block
  Bytes += "1.25e2\n";
  Bytes.append(Block - Bytes.size() % Block - 1, '\n'); // blank lines up to the next block
  Bytes += "\r\n4 rest of the line " + std::string(Block, 'z') + "\n5\n";
  const std::string Path = Write("big.mzd", Bytes);

  TTextFile FromDisk = TTextFile::Open(Path);
  TTextFile FromMemory = TTextFile::FromBuffer(Bytes);
  const std::string Kinds = "iiittriit";
  for (char Kind : Kinds) {
    const auto A = ReadOne(FromDisk, Kind);
    const auto B = ReadOne(FromMemory, Kind);
    ASSERT_EQ(Describe(A), Describe(B));
    ASSERT_EQ(FromDisk.RemainingBytes(), FromMemory.RemainingBytes());
  }
  FromMemory = TTextFile::FromBuffer(Bytes);
  EXPECT_EQ(FromMemory.ReadInteger(), -123456);
  EXPECT_EQ(FromDisk.ReadText(), "");
  EXPECT_TRUE(FromDisk.AtEnd());
}

TEST_F(TextFileOnDisk, OpenErrorsCarryTheUsersMessages) {
  const std::string File = Write("plain.mzd", "x\n");
  const struct {
    std::string Path;
    std::string Message;
  } Cases[] = {
      {(Dir / "missing.mzd").string(),          "ファイルが見つかりません"},
      {(Dir / "no-folder" / "x.mzd").string(),  "ファイル名の指定が間違っています"},
      {File + "/x.mzd",                         "ファイル名の指定が間違っています"},
      {Dir.string(),                            "I/O エラー (21)"}, // opens, then cannot be read
      {"missing-in-the-working-folder.mzd",     "ファイルが見つかりません"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(OpenAndReadError(C.Path), C.Message) << C.Path;
}

// In a child process, so limits and a changed user do not leak into the other tests.
template <class Body> std::string InChild(Body body) { return madorin::test::inChild(body).output; }

TEST_F(TextFileOnDisk, AccessDenied) {
  const std::string File = Write("secret.mzd", "$headerpas\n");
  ::chmod(File.c_str(), 0);
  // Root reads every file: deny by becoming an ordinary user first.
  const std::string Message = InChild([&] {
    if (::geteuid() == 0) {
      ::chmod(Dir.c_str(), 0755);
      if (::setgid(65534) != 0 || ::setuid(65534) != 0)
        return std::string("cannot drop root");
    }
    return OpenAndReadError(File);
  });
  if (Message == "cannot drop root")
    GTEST_SKIP() << "no way to give up root here";
  EXPECT_EQ(Message, "ファイルへのアクセスが拒否されました");
}

TEST_F(TextFileOnDisk, TooManyOpenFiles) {
  const std::string File = Write("some.mzd", "$headerpas\n");
  const std::string Message = InChild([&] {
    rlimit Limit{16, 16};
    ::setrlimit(RLIMIT_NOFILE, &Limit);
    while (::open("/dev/null", O_RDONLY) >= 0) {
    }
    return OpenAndReadError(File);
  });
  EXPECT_EQ(Message, "オープンしたファイルが多すぎます");
}

TEST_F(TextFileOnDisk, ClosedFileReadsAsEnded) {
  const std::string Path = Write("c.mzd", "1\n2\n");
  TTextFile File = TTextFile::Open(Path);
  EXPECT_EQ(File.ReadInteger(), 1);
  File.Close();
  EXPECT_TRUE(File.AtEnd());
  EXPECT_EQ(File.ReadInteger(), 0);
  File.Close(); // twice is harmless
}

} // namespace
