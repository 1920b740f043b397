// The comma-separated reader's one-pass line against the way it was read before: quotes
// deleted by ReplaceAll, then SplitFields into a StringList. Random lines of fields, quotes
// anywhere and empty pieces, items read in order, in order again after a rewind, at random,
// and past both ends.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Convert.h"
#include "Drawing.h"
#include "Errors.h"
#include "FieldLine.h"
#include "StringList.h"

using namespace madorin;

namespace {

std::string errorOf(const auto& read) {
  try {
    (void)read();
  } catch (const ListError& e) {
    return e.what();
  }
  return "no error";
}

std::string randomLine(std::mt19937& random) {
  static const std::vector<std::string> parts = {"455000", "-91", "\"", "\"\"", ",", ",,", "\"W5\"", "a\"b",
                                                 "\x95\xC7", " ", "1.5", "", "\"12345678\"", "\"-91\"", "\"7\"", "abcdefghij", "123456789", "1234567890", "-0", "+5", "$1F", "00000000042"};
  std::string line;
  const std::size_t count = random() % 40;
  for (std::size_t i = 0; i < count; ++i)
    line += parts[random() % parts.size()];
  return line;
}

TEST(FieldLine, ReadsEveryLineAsTheListOfItsUnquotedTextDoes) {
  std::mt19937 random(1215);
  FieldLine line;
  StringList list;
  for (int round = 0; round < 5000; ++round) {
    const std::string text = randomLine(random);
    std::string clean = text;
    Drawing::replaceAll(clean, "\"", "");
    Drawing::splitFields(clean, ',', list);
    line.assign(text); // the buffers of the previous line are reused
    ASSERT_EQ(line.count(), list.count()) << text;
    for (std::int32_t i = 0; i < list.count(); ++i)
      ASSERT_EQ(line[i], list[i]) << "item " << i << " of " << text;
    // Again, each whole number taken where it is found when it can be: StrToInt's value.
    line.assign(text);
    for (std::int32_t i = 0; i < list.count(); ++i) {
      std::int32_t value = 0;
      if (i > 0 && random() % 2 && line.shortDecimalAt(i, value))
        ASSERT_EQ(value, strToInt(list[i])) << "item " << i << " as a number, of " << text;
      else
        ASSERT_EQ(line[i], list[i]) << "item " << i << " again, of " << text;
    }
    for (int k = 0; k < 8 && list.count() > 0; ++k) {
      const auto i = static_cast<std::int32_t>(random() % static_cast<unsigned>(list.count()));
      ASSERT_EQ(line[i], list[i]) << "item " << i << " at random, of " << text;
    }
    for (const std::int32_t i : {-1, list.count(), list.count() + 5})
      ASSERT_EQ(errorOf([&] { return line[i]; }), errorOf([&] { return list[i]; })) << i << " of " << text;
  }
}

TEST(FieldLine, ItemsAreUnquotedAndCountedAsTheLayoutMeansThem) {
  FieldLine line;
  line.assign("\"100\",2\"0\"0,,\"a\"\"b\",");
  EXPECT_EQ(line.count(), 8); // "100,200,,ab,": the bytes after the first comma
  EXPECT_EQ(line[0], "100");
  EXPECT_EQ(line[1], "200");
  EXPECT_EQ(line[2], "");
  EXPECT_EQ(line[3], "ab");
  EXPECT_EQ(line[4], "");
  EXPECT_EQ(line[7], "");
  line.assign("no comma at all");
  EXPECT_EQ(line.count(), 0);
  EXPECT_EQ(errorOf([&] { return line[0]; }), "リストのインデックスが範囲を超えています (0)");
}

// Several items taken at once must be the items read one by one, and leave the line where
// reading them one by one would: random lines, taken in random runs mixed with single items.
TEST(FieldLine, ItemsTakenTogetherAreTheItemsReadOneByOne) {
  std::mt19937 random(2212);
  FieldLine line;
  StringList list;
  std::string_view items[6];
  int taken = 0;
  for (int round = 0; round < 5000; ++round) {
    const std::string text = randomLine(random);
    std::string clean = text;
    Drawing::replaceAll(clean, "\"", "");
    Drawing::splitFields(clean, ',', list);
    // In a block of its own size, so that a read past the line is caught under the sanitizers.
    const std::vector<char> bytes(text.begin(), text.end());
    line.assign({bytes.data(), bytes.size()});
    for (std::int32_t i = 0; i < list.count();) {
      const std::size_t n = 1 + random() % 6;
      if (random() % 3 && line.piecesAt(i, items, n)) {
        ++taken;
        for (std::size_t k = 0; k < n; ++k) {
          const auto at = i + static_cast<std::int32_t>(k);
          ASSERT_EQ(items[k], list[at]) << "item " << at << " of " << text;
          std::int32_t value = 0;
          if (line.shortDecimalOf(items[k], value)) {
            ASSERT_EQ(value, strToInt(list[at])) << "item " << at << " as a number, of " << text;
          }
        }
        i += static_cast<std::int32_t>(n);
      } else {
        ASSERT_EQ(line[i], list[i]) << "item " << i << " of " << text;
        ++i;
      }
    }
  }
  EXPECT_GT(taken, 1000); // the lines hold enough plain pieces for the runs to be taken
}

// The record forms a floor line holds, as five items from the first: taken together or left to
// the item-by-item reading, and which of the four values are read as short numbers. Bytes
// after each record keep the numbers clear of the line's end unless the case is about it.
TEST(FieldLine, RecordFormsTakenTogetherOrLeftToTheSlowerWay) {
  struct Case {
    std::string text;
    bool taken;
    std::string shortNumbers; // "1" for each of the four values read as a short number
  };
  const std::string more = ",1,2,3,4,,5,6,7,8,";
  const std::vector<Case> cases = {
      {"100,-200,300,400," + more, true, "1111"},
      {"\"100\",\"-200\",300,\"400\",\"W5\"" + more, true, "1111"},
      {"0,0,0,0,\x95\xC7" + more, true, "1111"},
      {"123456789,-123456789,0,0," + more, true, "1111"},
      {"1234567890,2,3,4," + more, true, "0111"}, // ten digits
      {"-,2,3,+4," + more, true, "0110"},          // a sign alone, a plus
      {"1.5,2,3,4,note" + more, true, "0111"},
      {"\"\",2,3,4,\"\"" + more, true, "0111"},     // empty in quotes
      {"1,2\"0,3,4," + more, false, ""},         // a quote inside an item
      {"1,2,\"3\"4,4," + more, false, ""},       // text after the closing quote
      {"1,2,3,4,\"a\"b\"" + more, false, ""},     // three quotes in the note
      {"1,2,3,4,\"" + more, false, ""},           // one quote alone
      {"1,2,3,4,x\"" + more, false, ""},          // quotes not around the whole
      {"1,2,3,4,W5", true, "0000"},               // the last record, no comma after it
      {"1,2,3,4444444", false, ""},               // cut at the line's end
      {"1,2,3", false, ""},                       // fewer items than five
  };
  FieldLine line;
  StringList list;
  std::string_view items[5];
  for (const Case& c : cases) {
    std::string clean = c.text;
    Drawing::replaceAll(clean, "\"", "");
    Drawing::splitFields(clean, ',', list);
    line.assign(c.text);
    ASSERT_EQ(line.piecesAt(0, items, 5), c.taken) << c.text;
    if (!c.taken) {
      for (std::int32_t i = 0; i < list.count(); ++i) // nothing was read: all from the start
        EXPECT_EQ(line[i], list[i]) << "item " << i << " of " << c.text;
      continue;
    }
    std::string shortNumbers;
    for (std::int32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(items[i], list[i]) << "item " << i << " of " << c.text;
      std::int32_t value = 0;
      if (i < 4) {
        const bool isShort = line.shortDecimalOf(items[i], value);
        shortNumbers += isShort ? '1' : '0';
        if (isShort) {
          EXPECT_EQ(value, strToInt(list[i])) << "item " << i << " of " << c.text;
        }
      }
    }
    EXPECT_EQ(shortNumbers, c.shortNumbers) << c.text;
    // Read on from where the record left the line, then the next record taken together.
    std::int32_t value = 0;
    if (c.text.ends_with(more)) {
      EXPECT_EQ(line.shortDecimalAt(5, value), true) << c.text;
      EXPECT_EQ(value, 1) << c.text;
      EXPECT_TRUE(line.piecesAt(6, items, 5)) << c.text;
      EXPECT_EQ(items[4], "5") << c.text;
      EXPECT_EQ(line[11], "6") << c.text;
    }
    EXPECT_EQ(errorOf([&] { return line[list.count()]; }), errorOf([&] { return list[list.count()]; })) << c.text;
  }
  // Only the item last read or the one after it can start a run.
  line.assign("1,2,3,4,5,6,7,8,9");
  EXPECT_FALSE(line.piecesAt(2, items, 2));
  EXPECT_TRUE(line.piecesAt(1, items, 2));
  EXPECT_TRUE(line.piecesAt(2, items, 1)); // the last one read, again
  EXPECT_EQ(items[0], "3");
  EXPECT_FALSE(line.piecesAt(0, items, 1));
}

} // namespace
