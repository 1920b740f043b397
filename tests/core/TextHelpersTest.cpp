// The text helpers and the string list the comma-separated reader cuts its lines with, and the
// plain references (fuzz/ReferenceTextHelpers.h) the quick helpers are held to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Errors.h"
#include "Drawing.h"
#include "ReferenceTextHelpers.h"
#include "SeededRandom.h"
#include "StringList.h"

using namespace madorin;

namespace {

// Copies the list out through count() and operator[], so a whole list can be compared, and printed
// on failure, with one EXPECT_EQ.
std::vector<std::string> items(const StringList& list) {
  std::vector<std::string> result;
  for (std::int32_t i = 0; i < list.count(); ++i)
    result.emplace_back(list[i]);
  return result;
}

struct SplitCase {
  std::string text;
  std::vector<std::string> items;
};

// The item count is the number of bytes after the first separator, not the number of fields. In
// "10,20,30" five bytes follow the first comma, so three fields are padded with two empty items;
// in "a,b" one byte follows, so only "a" is kept. Without a separator, or with nothing after it,
// the list is empty.
TEST(SplitFields, YieldsOneItemPerByteAfterTheFirstSeparator) {
  const std::vector<SplitCase> cases = {
      // text            items
      {"a,b,c",          {"a", "b", "c"}},
      {"a,b,c,",         {"a", "b", "c", ""}},
      {"10,20,30",       {"10", "20", "30", "", ""}},
      {"a,b",            {"a"}},
      {"a,,b",           {"a", ""}},
      {"x,5 ",           {"x", "5 "}},
      {"abc",            {}},
      {"",               {}},
      {",",              {}},
      {",,",             {""}},
      {",,,",            {"", ""}},
      {"x,1",            {"x"}},
      {"\x83\x41,\x83\x42", {"\x83\x41", "\x83\x42"}}, // two Japanese characters
      {std::string(100000, 'a'), {}},
  };
  StringList list;
  // The same list serves each case, so this item and those of the previous case must be gone after
  // a split.
  list.add("left over from an earlier split");
  for (const auto& c : cases) {
    Drawing::splitFields(c.text, ',', list);
    // The cut keeps the 100,000-byte case from flooding the failure message.
    EXPECT_EQ(items(list), c.items) << c.text.substr(0, 40);
  }
}

TEST(SplitFields, LeavesTheCallersTextAlone) {
  const std::string text = "a,b,c";
  StringList list;
  Drawing::splitFields(text, ',', list);
  EXPECT_EQ(text, "a,b,c");
}

TEST(SplitFields, CutsAFirstFieldOf64KiBOrMoreWhereItEnds) {
  // The lengths lie on both sides of 65,536 and just below twice that, so a field length or
  // position held in 16 bits would show. Four bytes follow the first separator, hence four items,
  // the last of them empty.
  for (const std::size_t length : {65535u, 65536u, 70000u, 131071u}) {
    const std::string first(length, 'a');
    StringList list;
    Drawing::splitFields(first + ",bb,c", ',', list);
    EXPECT_EQ(items(list), (std::vector<std::string>{first, "bb", "c", ""})) << length;
  }
}

struct CutCase {
  std::string text;
  std::string field;
  std::string rest;
};

// Only the first separator counts and it is dropped. With no separator the whole text becomes the
// field, so "a," and "ab" both leave an empty rest.
TEST(CutField, TakesTheFirstFieldOffTheFront) {
  const std::string longText(65535, 'a'); // the separator at position 65,536
  const std::vector<CutCase> cases = {
      // text              field      rest
      {"a,b",              "a",       "b"},
      {",b",               "",        "b"},
      {"a,",               "a",       ""},
      {"ab",               "ab",      ""},
      {"",                 "",        ""},
      {"a,b,c",            "a",       "b,c"},
      {longText + ",b",        longText,      "b"},
      {longText + "a,b",       longText + "a", "b"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    // A field that comes out empty must still be assigned, or "stale" would remain.
    std::string field = "stale";
    Reference::cutField(text, ',', field);
    EXPECT_EQ(field, c.field) << c.text.substr(0, 20);
    EXPECT_EQ(text, c.rest) << c.text.substr(0, 20);
  }
}

struct PosCase {
  std::string pattern;
  std::string text;
  std::int32_t from;
  std::int32_t pos;
};

// Positions count from 1 and 0 means not found. A start below 1 acts as 1, and the result does not
// depend on where the search began: the second comma of "a,b,c", searched from 3, is at 4. An
// empty pattern is not found.
TEST(PosFrom, FindsFromAPositionAndCountsFromTheStart) {
  const std::vector<PosCase> cases = {
      // pattern  text       from         position
      {",",       "a,b,c",   1,           2},
      {",",       "a,b,c",   0,           2},
      {",",       "a,b,c",   -5,          2},
      {",",       "a,b,c",   INT32_MIN,   2},
      {",",       "a,b,c",   2,           2},
      {",",       "a,b,c",   3,           4},
      {",",       "a,b,c",   5,           0},
      {"c",       "a,b,c",   5,           5},
      {"c",       "a,b,c",   6,           0},
      {"c",       "a,b,c",   INT32_MAX,   0},
      {"b,c",     "a,b,c",   2,           3},
      {"b,c,",    "a,b,c",   1,           0},
      {"",        "a,b,c",   1,           0},
      {",",       "",        1,           0},
      {"B",       "a,b,c",   1,           0},
      {"\x41",    "\x83\x41", 1,          2}, // bytes, not characters
  };
  for (const auto& c : cases)
    EXPECT_EQ(Reference::posFrom(c.pattern, c.text, c.from), c.pos)
        << c.pattern << " in " << c.text << " from " << c.from;
}

struct ReplaceCase {
  std::string text;
  std::string pattern;
  std::string replacement;
  std::string result;
};

// Text already produced is not searched again. "aXb" with X replaced by XX therefore ends as
// "aXXb", and removing "ab" from "aabb" leaves the "ab" that the removal brings together. An empty
// pattern changes nothing.
TEST(ReplaceAll, ReplacesEveryOccurrenceAndResumesAfterTheReplacement) {
  const std::vector<ReplaceCase> cases = {
      // text             pattern  replacement  result
      {"\"12\",\"34\"",   "\"",    "",          "12,34"},
      {"\"\"\"\"a\"\"",   "\"",    "",          "a"},
      {"aXb",             "X",     "XX",        "aXXb"},
      {"XXX",             "X",     "XX",        "XXXXXX"},
      {"abab",            "ab",    "",          ""},
      {"aabb",            "ab",    "",          "ab"},
      {"abX",             "X",     "",          "ab"},
      {"X",               "X",     "yz",        "yz"},
      {"a b  c ",         " ",     "",          "abc"},
      {"abc",             "",      "z",         "abc"},
      {"abc",             "d",     "z",         "abc"},
      {"",                "a",     "z",         ""},
      {"a.b.c",           ".",     "::",        "a::b::c"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    Drawing::replaceAll(text, c.pattern, c.replacement);
    EXPECT_EQ(text, c.result) << c.text << " / " << c.pattern << " / " << c.replacement;
  }
}

// Runs the quick helpers and the plain references on the same random input. The seed is fixed, so
// a failing trial comes back on the next run.
TEST(TextHelpers, AgreeWithTheStepByStepForms) {
  madorin::test::SeededRandom generator(2024);
  const auto next = [&generator](std::uint32_t n) { return static_cast<std::uint32_t>(generator.below(n)); };
  const std::string alphabet = "a\",\x83 "; // few symbols, so patterns recur and touch
  // The bound passed to next is exclusive, as the index into the alphabet needs, so lengths run
  // from 0 to maxLength and empty texts, patterns and replacements occur.
  const auto random = [&](std::uint32_t maxLength) {
    std::string text(next(maxLength + 1), ' ');
    for (char& c : text)
      c = alphabet[next(static_cast<std::uint32_t>(alphabet.size()))];
    return text;
  };
  StringList list;
  for (int trial = 0; trial < 20000; ++trial) {
    const std::string text = random(40);
    const std::string pattern = random(3);
    const std::string replacement = random(3);
    std::string quick = text, slow = text;
    Drawing::replaceAll(quick, pattern, replacement);
    Reference::replaceAll(slow, pattern, replacement);
    // ASSERT ends the test at the first disagreement instead of reporting thousands, and the
    // brackets make blanks and empty strings visible.
    ASSERT_EQ(quick, slow) << "[" << text << "] [" << pattern << "] [" << replacement << "]";

    // The separator comes from the same alphabet as the text, so it can also be a quote, a blank
    // or the byte 0x83.
    const char separator = alphabet[next(static_cast<std::uint32_t>(alphabet.size()))];
    Drawing::splitFields(text, separator, list);
    ASSERT_EQ(items(list), Reference::splitFields(text, separator)) << "[" << text << "] " << separator;
  }
}

// Valid indexes run from 0 to count() - 1, and an empty item is as readable as another. The error
// text carries the index as it was asked for.
TEST(StringList, RaisesTheListIndexErrorOutsideItsItems) {
  StringList list;
  list.add("a");
  list.add("");
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(list[0], "a");
  EXPECT_EQ(list[1], "");
  // 2 is the first index past the two items; the extremes would show index arithmetic that
  // overflows.
  for (const std::int32_t index : {-1, 2, INT32_MIN, INT32_MAX}) {
    try {
      (void)list[index];
      // Reached only if the access did not throw; the loop then goes on to the next index.
      ADD_FAILURE() << index;
    } catch (const ListError& e) {
      EXPECT_EQ(std::string(e.what()),
                "リストのインデックスが範囲を超えています (" + std::to_string(index) + ")");
    }
  }
  list.clear();
  EXPECT_EQ(list.count(), 0);
  EXPECT_THROW((void)list[0], ListError);
}

// assignPieces replaces the contents with exactly as many items as its last argument says, so
// "a,,b" with 5 gives its three fields and two empty ones. Later additions must follow that
// padding.
TEST(StringList, TakesPiecesOfATextAndGrowsAfterThem) {
  StringList list;
  list.add("gone");
  list.assignPieces("a,,b", ',', 5);
  EXPECT_EQ(items(list), (std::vector<std::string>{"a", "", "b", "", ""}));
  list.add("c");
  list.add("");
  list.add("d");
  EXPECT_EQ(items(list), (std::vector<std::string>{"a", "", "b", "", "", "c", "", "d"}));
  // Only the first two of the four fields are taken, so "x" must land directly after "b".
  list.assignPieces("a,b,c,d", ',', 2);
  list.add("x");
  EXPECT_EQ(items(list), (std::vector<std::string>{"a", "b", "x"}));
  // A count of 0 empties the list even though the text has fields, and the list can still be added
  // to.
  list.assignPieces("a,b", ',', 0);
  EXPECT_EQ(list.count(), 0);
  list.add("y");
  EXPECT_EQ(items(list), (std::vector<std::string>{"y"}));
}

} // namespace
