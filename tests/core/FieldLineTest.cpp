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

} // namespace
