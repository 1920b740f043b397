// The reader against its plain reference (fuzz/ReferenceReader.h) on random bytes made of what
// drawing files hold and what breaks the short forms: numbers of every length around the
// eight-byte word and the 32-bit range, signs, hexadecimal, blanks, lone CRs, end-of-file marks
// and texts. Each input is read at once and in pieces of a few bytes, so that values straddle
// the end of the bytes at hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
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

namespace {

// Rows as the line-per-value layout writes them, now and then broken by what breaks the short
// form: each line mostly a short integer or an empty or short text, with either line end.
std::string randomRows(SeededRandom& random) {
  static const std::vector<std::string> breakers = {
      "+5", " 5", "5 ", "-", "--5", "5-", "1000000000", "-2147483648", "$FF", "1.5", "", "\r", "a\rb",
      "\x1A", "7\x1A", std::string(70, 'n'), "\x95\xC7", "W12", std::string(1, '\0')};
  std::string out;
  const std::size_t lines = random() % 200;
  for (std::size_t i = 0; i < lines; ++i) {
    switch (random() % 10) {
    case 0: out += breakers[random() % breakers.size()]; break;
    case 1: out += random() % 2 ? "" : "W" + digits(random, 2); break;
    default: out += (random() % 5 == 0 ? "-" : "") + digits(random, 1 + random() % 9); break;
    }
    out += random() % 3 ? "\r\n" : "\n";
  }
  return out;
}

// One row of Count integers (and a text where HasText) read at once when the reader takes it,
// held against the reference reading it value by value; when the reader does not take it,
// one integer is read the ordinary way. "" when both agree, else the difference.
template <std::size_t Count, bool HasText>
std::string rowDifference(TextFile& file, std::string_view bytes, std::size_t& p, bool& taken) {
  std::int32_t values[Count];
  std::string_view text;
  if constexpr (HasText)
    taken = file.readShortRow(values, text);
  else
    taken = file.readShortRow(values);
  const std::size_t at = bytes.size() - file.remainingBytes();
  if (!taken) {
    if (at != p)
      return "a refused row moved the reader to " + std::to_string(at) + " from " + std::to_string(p);
    const Reference::RefValue want = Reference::refReadInteger(bytes, p);
    std::string error;
    std::int32_t got = 0;
    try {
      got = file.readInteger();
    } catch (const MadorinError& e) {
      error = e.what();
    }
    if (error != want.error || (error.empty() && got != std::get<std::int32_t>(want.value)))
      return "integer at " + std::to_string(p) + ": " + std::to_string(got) + " [" + error + "]";
    p = want.next;
  } else {
    for (std::size_t i = 0; i < Count; ++i) {
      const Reference::RefValue want = Reference::refReadInteger(bytes, p);
      if (!want.error.empty() || std::get<std::int32_t>(want.value) != values[i])
        return "value " + std::to_string(i) + " of the row at " + std::to_string(p) + ": " +
               std::to_string(values[i]);
      p = want.next;
    }
    if constexpr (HasText) {
      const Reference::RefValue want = Reference::refReadText(bytes, p);
      if (std::get<std::string>(want.value) != text)
        return "the text of the row, " + printable(std::string(text));
      p = want.next;
    }
  }
  const std::size_t now = bytes.size() - file.remainingBytes();
  return now == p ? "" : "stopped at " + std::to_string(now) + ", not " + std::to_string(p);
}

} // namespace

// Whole rows read at once (line, rectangle and skipped rows) against the value-by-value
// reference, read from the bytes at once and in blocks of a few dozen to a few hundred bytes.
TEST(ReaderReference, RowsReadAtOnceReadAsThePlainReaderReadsThem) {
  SeededRandom random(1216);
  std::size_t takenRows = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::string bytes = randomRows(random);
    for (const std::size_t piece : {std::size_t{0}, std::size_t{100 + random() % 400}}) {
      TextFile file = TextFile::fromBuffer(bytes, piece);
      std::size_t p = 0;
      while (p < bytes.size() && bytes[p] != '\x1A') { // nothing is read past a mark
        bool taken = false;
        std::string difference;
        switch (random() % 3) {
        case 0: difference = rowDifference<6, true>(file, bytes, p, taken); break;
        case 1: difference = rowDifference<5, false>(file, bytes, p, taken); break;
        default: difference = rowDifference<2, true>(file, bytes, p, taken); break;
        }
        ASSERT_EQ(difference, "") << "round " << round << " (pieces of " << piece << ") of "
                                  << printable(bytes);
        takenRows += taken ? 1 : 0;
      }
    }
  }
  EXPECT_GT(takenRows, 10000u) << "the rows should mostly be read at once";
}
