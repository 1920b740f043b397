// The drop mask matcher: wildcard matching on bytes, case-sensitive.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "MatchMask.h"

namespace {

struct TCase {
  std::string Name;
  std::string Mask;
  bool Result;
};

// The drop mask rows, the rows that fix the other rules, and our own. Rows marked "mended"
// were refused by a one-pass matcher that never went back to an earlier star.
const std::vector<TCase> Cases = {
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
  for (const TCase& C : Cases)
    EXPECT_EQ(MatchMask(C.Name, C.Mask), C.Result) << '"' << C.Name << "\" ~ \"" << C.Mask << '"';
}

// The plain dynamic-programming definition of a wildcard match, to hold the fast one against.
bool Reference(std::string_view Name, std::string_view Mask) {
  std::vector<std::vector<char>> M(Mask.size() + 1, std::vector<char>(Name.size() + 1, 0));
  M[0][0] = 1;
  for (std::size_t I = 1; I <= Mask.size(); ++I)
    for (std::size_t J = 0; J <= Name.size(); ++J) {
      const char C = Mask[I - 1];
      if (C == '*')
        M[I][J] = M[I - 1][J] || (J > 0 && M[I][J - 1]);
      else
        M[I][J] = J > 0 && M[I - 1][J - 1] && (C == '?' || C == Name[J - 1]);
    }
  return M[Mask.size()][Name.size()];
}

// Every word up to the given length over the alphabet.
std::vector<std::string> Words(std::string_view Alphabet, std::size_t MaxLength) {
  std::vector<std::string> All = {""};
  for (std::size_t Begin = 0, Length = 1; Length <= MaxLength; ++Length) {
    const std::size_t End = All.size();
    for (std::size_t K = Begin; K < End; ++K)
      for (char C : Alphabet)
        All.push_back(All[K] + C);
    Begin = End;
  }
  return All;
}

TEST(MatchMaskTest, AgreesWithTheDefinitionOnEverySmallCase) {
  const std::vector<std::string> Names = Words("ab", 6);
  const std::vector<std::string> Masks = Words("ab*?", 5);
  int Mismatches = 0;
  for (const std::string& Mask : Masks)
    for (const std::string& Name : Names)
      if (MatchMask(Name, Mask) != Reference(Name, Mask) && ++Mismatches <= 10)
        ADD_FAILURE() << '"' << Name << "\" ~ \"" << Mask << "\": expected "
                      << Reference(Name, Mask);
  EXPECT_EQ(Mismatches, 0);
}

// Inputs on which a backtracking matcher takes exponential time; they must simply finish.
TEST(MatchMaskTest, LongNamesAgainstManyStars) {
  const std::string Long(200000, 'a');
  EXPECT_FALSE(MatchMask(Long, "*a*a*a*a*a*a*a*a*a*a*b"));
  EXPECT_TRUE(MatchMask(Long + "mzd", "*mzd*"));
  EXPECT_FALSE(MatchMask(Long + "mz", "*mzd*"));
  EXPECT_TRUE(MatchMask(Long, "*a*a*a*a*a*a*a*a*a*a"));
}

} // namespace
