// The reader against its plain reference (fuzz/ReferenceReader.h) on random bytes made of what
// drawing files hold and what breaks the short forms: numbers of every length around the
// eight-byte word and the 32-bit range, signs, hexadecimal, blanks, lone CRs, end-of-file marks
// and texts. Each input is read at once and in pieces of a few bytes, so that values straddle
// the end of the bytes at hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReferenceReader.h"
#include "SeededRandom.h"

namespace {

using madorin::test::SeededRandom;

std::string Digits(SeededRandom& Random, std::size_t Count) {
  std::string Out;
  for (std::size_t I = 0; I < Count; ++I)
    Out += static_cast<char>('0' + Random() % 10);
  return Out;
}

std::string RandomBytes(SeededRandom& Random) {
  static const std::vector<std::string> Parts = {
      "-", "+", "$", "0x", "x", "7F", ".", "e5", "1.5", "-0.25", "2147483647", "2147483648", "-2147483648",
      "-2147483649", "999999999", "1000000000", "0000000000012", " ", "\t", "\r", "\n", "\r\n", "\r\n", "\n\n",
      "\r\r\n", "\x1A", "abc", "W5", "\x95\xC7", "\"", ",", "\x7F", std::string(1, '\0'), "\xFF"};
  std::string Out;
  const std::size_t Count = Random() % 48;
  for (std::size_t I = 0; I < Count; ++I) {
    switch (Random() % 3) {
    case 0: Out += Digits(Random, 1 + Random() % 12); break;
    case 1: Out += Random() % 2 ? "\r\n" : "\n"; break;
    default: Out += Parts[Random() % Parts.size()]; break;
    }
  }
  return Out;
}

TEST(ReaderReference, RandomBytesReadAsThePlainReaderReadsThem) {
  SeededRandom Random(20261215);
  for (int Round = 0; Round < 3000; ++Round) {
    const std::string Bytes = RandomBytes(Random);
    std::string Ops;
    const std::size_t Count = 1 + Random() % 24;
    for (std::size_t I = 0; I < Count; ++I)
      Ops += static_cast<char>(Random() % 8 < 5 ? 0 : Random() % 4); // mostly integers, as in files
    for (const std::size_t Piece : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{1 + Random() % 20}})
      ASSERT_EQ(Reference::FirstDifference(Ops, Bytes, Piece), "") << "round " << Round;
  }
}

// A whole drawing of valid short values read both ways: the common path end to end.
TEST(ReaderReference, ALongRunOfShortValuesReadsAlike) {
  SeededRandom Random(7);
  std::string Bytes;
  std::string Ops;
  for (int I = 0; I < 4000; ++I) {
    const int Kind = static_cast<int>(Random() % 4);
    if (Kind == 0) {
      Bytes += (Random() % 4 == 0 ? "-" : "") + Digits(Random, 1 + Random() % 9);
      Ops += '\0';
    } else if (Kind == 1) {
      Bytes += Random() % 2 ? "" : "W" + Digits(Random, 2);
      Ops += '\2';
    } else {
      Bytes += Digits(Random, 1 + Random() % 3) + "." + Digits(Random, 1);
      Ops += '\1';
    }
    Bytes += Random() % 2 ? "\r\n" : "\n";
  }
  for (const std::size_t Piece : {std::size_t{0}, std::size_t{7}, std::size_t{4096}})
    EXPECT_EQ(Reference::FirstDifference(Ops, Bytes, Piece), "") << "pieces of " << Piece;
}

} // namespace
