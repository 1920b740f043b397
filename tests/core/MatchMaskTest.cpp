// The drop mask matcher: wildcard matching on bytes, case-sensitive.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "MatchMask.h"

using namespace madorin;

namespace {

struct Case {
  std::string name;
  std::string mask;
  bool result;
};

// The drop mask rows, the rows that fix the other rules, and our own. Rows marked "mended"
// were refused by a one-pass matcher that never went back to an earlier star.
const std::vector<Case> Cases = {
    //  name                     mask          result
    {"C:\\plans\\house.mzd",      "*mzd*",      true},
    {"house.mzd",                 "*mzd*",      true},
    {"mzd",                       "*mzd*",      true},
    {"a.mzdx",                    "*mzd*",      true},
    {"C:\\mzd\\readme.txt",       "*mzd*",      true},
    {"mm.mzd",                    "*mzd*",      true},
    {"house.MZD",                 "*mzd*",      false},
    {"house.mzo",                 "*mzd*",      false},
    {"mz",                        "*mzd*",      false},
    {"",                          "*mzd*",      false},
    {"mmzd",                      "*mzd*",      true},   // mended
    {"mzmzd",                     "*mzd*",      true},   // mended
    {"abc",                       "a?c",        true},
    {"ab",                        "??",         true},
    {"abc",                       "?",          false},
    {"abc",                       "*",          true},
    {"abc",                       "a*",         true},
    {"",                          "*",          true},
    {"",                          "",           true},
    {"a",                         "",           false},
    {"abc",                       "*c",         true},
    {"cbc",                       "*c",         true},   // mended
    {"dxd",                       "*d",         true},   // mended
    {"ab",                        "a**",        true},   // mended
    {"abc",                       "*?c",        true},   // mended
    {"a?c",                       "*?c",        true},
    {"aXbYc",                     "a*b*c",      true},
    {"ab",                        "abc",        false},
    {"abcd",                      "abc",        false},
    // ours: star runs, anchors, bytes of code page 932 and zero bytes
    {"",                          "?",          false},
    {"",                          "**",         true},
    {"abcabd",                    "*ab?",       true},
    {"abcab",                     "*ab?",       false},
    {"abab",                      "a*b*ab",     true},   // the tail may not reuse the middle
    {"aba",                       "a*ba*a",     false},
    {"xmzd.mzo",                  "*mzd*",      true},
    {"/home/\x90\x7d\x96\xca.mzd", "*mzd*",     true},
    {"\x90\x7d",                  "??",         true},   // a double-byte character is two bytes
    {"\x90\x7d",                  "?",          false},
    {std::string("a\0b", 3),      "a?b",        true},
    {std::string("a\0b", 3),      "a",          false},
};

TEST(MatchMaskTest, Table) {
  for (const Case& c : Cases)
    EXPECT_EQ(matchMask(c.name, c.mask), c.result) << '"' << c.name << "\" ~ \"" << c.mask << '"';
}

// The plain dynamic-programming definition of a wildcard match, to hold the fast one against.
bool reference(std::string_view name, std::string_view mask) {
  std::vector<std::vector<char>> m(mask.size() + 1, std::vector<char>(name.size() + 1, 0));
  m[0][0] = 1;
  for (std::size_t i = 1; i <= mask.size(); ++i)
    for (std::size_t j = 0; j <= name.size(); ++j) {
      const char c = mask[i - 1];
      if (c == '*')
        m[i][j] = m[i - 1][j] || (j > 0 && m[i][j - 1]);
      else
        m[i][j] = j > 0 && m[i - 1][j - 1] && (c == '?' || c == name[j - 1]);
    }
  return m[mask.size()][name.size()];
}

// Every word up to the given length over the alphabet.
std::vector<std::string> words(std::string_view alphabet, std::size_t maxLength) {
  std::vector<std::string> all = {""};
  for (std::size_t begin = 0, length = 1; length <= maxLength; ++length) {
    const std::size_t end = all.size();
    for (std::size_t k = begin; k < end; ++k)
      for (char c : alphabet)
        all.push_back(all[k] + c);
    begin = end;
  }
  return all;
}

TEST(MatchMaskTest, AgreesWithTheDefinitionOnEverySmallCase) {
  const std::vector<std::string> names = words("ab", 6);
  const std::vector<std::string> masks = words("ab*?", 5);
  int mismatches = 0;
  for (const std::string& mask : masks)
    for (const std::string& name : names)
      if (matchMask(name, mask) != reference(name, mask) && ++mismatches <= 10)
        ADD_FAILURE() << '"' << name << "\" ~ \"" << mask << "\": expected "
                      << reference(name, mask);
  EXPECT_EQ(mismatches, 0);
}

// Inputs on which a backtracking matcher takes exponential time; they must simply finish.
TEST(MatchMaskTest, LongNamesAgainstManyStars) {
  const std::string longText(200000, 'a');
  EXPECT_FALSE(matchMask(longText, "*a*a*a*a*a*a*a*a*a*a*b"));
  EXPECT_TRUE(matchMask(longText + "mzd", "*mzd*"));
  EXPECT_FALSE(matchMask(longText + "mz", "*mzd*"));
  EXPECT_TRUE(matchMask(longText, "*a*a*a*a*a*a*a*a*a*a"));
}

} // namespace
