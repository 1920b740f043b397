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

using namespace madorin;

namespace {

using madorin::test::SeededRandom;

std::string digits(SeededRandom& random, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i)
    out += static_cast<char>('0' + random() % 10);
  return out;
}

std::string randomBytes(SeededRandom& random) {
  static const std::vector<std::string> parts = {
      "-", "+", "$", "0x", "x", "7F", ".", "e5", "1.5", "-0.25", "2147483647", "2147483648", "-2147483648",
      "-2147483649", "999999999", "1000000000", "0000000000012", " ", "\t", "\r", "\n", "\r\n", "\r\n", "\n\n",
      "\r\r\n", "\x1A", "abc", "W5", "\x95\xC7", "\"", ",", "\x7F", std::string(1, '\0'), "\xFF"};
  std::string out;
  const std::size_t count = random() % 48;
  for (std::size_t i = 0; i < count; ++i) {
    switch (random() % 3) {
    case 0: out += digits(random, 1 + random() % 12); break;
    case 1: out += random() % 2 ? "\r\n" : "\n"; break;
    default: out += parts[random() % parts.size()]; break;
    }
  }
  return out;
}

TEST(ReaderReference, RandomBytesReadAsThePlainReaderReadsThem) {
  SeededRandom random(20261215);
  for (int round = 0; round < 3000; ++round) {
    const std::string bytes = randomBytes(random);
    std::string ops;
    const std::size_t count = 1 + random() % 24;
    for (std::size_t i = 0; i < count; ++i)
      ops += static_cast<char>(random() % 8 < 5 ? 0 : random() % 4); // mostly integers, as in files
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{1 + random() % 20}})
      ASSERT_EQ(Reference::firstDifference(ops, bytes, piece), "") << "round " << round;
  }
}

// A whole drawing of valid short values read both ways: the common path end to end.
TEST(ReaderReference, ALongRunOfShortValuesReadsAlike) {
  SeededRandom random(7);
  std::string bytes;
  std::string ops;
  for (int i = 0; i < 4000; ++i) {
    const int kind = static_cast<int>(random() % 4);
    if (kind == 0) {
      bytes += (random() % 4 == 0 ? "-" : "") + digits(random, 1 + random() % 9);
      ops += '\0';
    } else if (kind == 1) {
      bytes += random() % 2 ? "" : "W" + digits(random, 2);
      ops += '\2';
    } else {
      bytes += digits(random, 1 + random() % 3) + "." + digits(random, 1);
      ops += '\1';
    }
    bytes += random() % 2 ? "\r\n" : "\n";
  }
  for (const std::size_t piece : {std::size_t{0}, std::size_t{7}, std::size_t{4096}})
    EXPECT_EQ(Reference::firstDifference(ops, bytes, piece), "") << "pieces of " << piece;
}

} // namespace
