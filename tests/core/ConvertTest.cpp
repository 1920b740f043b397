// The conversions of the comma-separated layout: what is a number, its exact value, and the
// errors with the texts users know.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <locale.h>
#include <optional>
#include <string>
#include <vector>

#include "Convert.h"
#include "Errors.h"

using namespace madorin;

namespace {

// One row of the table below. An empty value means strToInt has to throw ConvertError for that
// text, so acceptance and refusal share one list.
struct IntCase {
  std::string text;
  std::optional<std::int32_t> value; // none: not an integer
};

TEST(StrToInt, AcceptsDecimalAndHexOnly) {
  // Decimal text is range-checked, while hex is taken as a 32-bit pattern: 2147483648 is refused,
  // yet $80000000 gives INT32_MIN and 0XFFFFFFFF gives -1. Leading zeros don't use up hex digits,
  // so $0000000FF is 255 but $100000000 needs a 33rd bit and is refused. Blanks may lead but not
  // trail, and a tab is no blank.
  const std::vector<IntCase> cases = {
      // text            value
      {"0",              0},
      {"123",            123},
      {"00012",          12},
      {"  3",            3},
      {"+7",             7},
      {"-15",            -15},
      {"-0",             0},
      {"2147483647",     INT32_MAX},
      {"-2147483648",    INT32_MIN},
      {"99999999999999999999", {}},
      {"2147483648",     {}},
      {"-2147483649",    {}},
      {"$FF",            255},
      {"x10",            16},
      {"X1f",            31},
      {"0x7FFFFFFF",     INT32_MAX},
      {"0XFFFFFFFF",     -1},
      {"$80000000",      INT32_MIN},
      {"-$1",            -1},
      {"-0x10",          -16},
      {"-$80000000",     INT32_MIN},
      {" $0000000FF",    255},
      {"$100000000",     {}},
      {"3 ",             {}},
      {"",               {}},
      {"   ",            {}},
      {"-",              {}},
      {"+",              {}},
      {"$",              {}},
      {"0x",             {}},
      {"-$",             {}},
      {"$G",             {}},
      {"1.5",            {}},
      {"12a",            {}},
      {"- 5",            {}},
      {"\t3",            {}},
      {"1e3",            {}},
      {"00x5",           {}},
  };
  for (const auto& c : cases) {
    if (c.value) {
      EXPECT_EQ(strToInt(c.text), *c.value) << c.text;
    } else {
      // A try block instead of EXPECT_THROW, because the message is checked too. ADD_FAILURE is
      // reached only when the call returns a value.
      try {
        const std::int32_t got = strToInt(c.text);
        ADD_FAILURE() << c.text << " read as " << got;
      } catch (const ConvertError& e) {
        // The message quotes the text unaltered, leading and trailing blanks included.
        EXPECT_EQ(std::string(e.what()), "'" + c.text + "' は整数ではありません")
            << c.text;
      }
    }
  }
}

TEST(StrToInt, AgreesWithAPlainReadingOnManyTexts) {
  // Short decimals take a quicker road; every text must read as digit-by-digit reading says.
  std::uint32_t state = 777;
  // Xorshift generator giving 0 to n - 1. The fixed seed repeats the same texts on every run; the
  // state must not start at zero, since xorshift would then stay at zero, and n must not be zero.
  const auto next = [&state](std::uint32_t n) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state % n;
  };
  // In ASCII '/' comes just before '0' and ':' just after '9', so a digit test that is off by one
  // at either end shows up here.
  const std::string bytes = "0123456789-+ x/:"; // digits, signs and their neighbours
  for (int trial = 0; trial < 200000; ++trial) {
    // Length is 1 to 12, so text[0] below always exists. About three characters in four are drawn
    // as digits, which keeps many texts valid.
    std::string text(1 + next(12), '0');
    for (char& c : text)
      c = next(4) ? static_cast<char>('0' + next(10)) : bytes[next(static_cast<std::uint32_t>(bytes.size()))];
    // The reading by hand: optional sign, decimal digits only, in the 32-bit range.
    const bool minus = text[0] == '-', sign = minus || text[0] == '+';
    // A lone sign leaves this empty and a second sign stays in it, as "+-5" leaves "-5"; both then
    // count as no number.
    const std::string digits = text.substr(sign ? 1 : 0);
    std::optional<std::int64_t> want;
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) {
      const std::int64_t magnitude = std::stoll(digits); // at most 12 digits
      const std::int64_t signedValue = minus ? -magnitude : magnitude;
      // The sign is applied in 64 bits before the range test, so -2147483648 is accepted while
      // 2147483648 is not.
      if (signedValue >= INT32_MIN && signedValue <= INT32_MAX)
        want = signedValue;
    }
    if (text.find_first_of("x ") != std::string::npos)
      continue; // hex and blanks are the table's business
    if (want) {
      ASSERT_EQ(strToInt(text), *want) << text;
    } else {
      ASSERT_THROW(strToInt(text), ConvertError) << text;
    }
  }
}

TEST(StrToInt, TakesAZeroByteForAnyOtherByte) {
  // The explicit length keeps the zero byte; without it the string would end there and read as a
  // valid "1". The literal is split because "\02" would be a single octal escape.
  EXPECT_THROW(strToInt(std::string("1\0" "2", 3)), ConvertError);
  EXPECT_THROW(strToInt(std::string("1\0", 2)), ConvertError);
}

struct RealCase {
  std::string text;
  std::optional<long double> value;
};

TEST(StrToFloat, ReadsDecimalTextIntoExtendedPrecisionCorrectlyRounded) {
  // Unlike integers, reals may have blanks on both sides. Too small and too large differ: 1e-5000
  // reads as zero, 1e5000 is an error. The long decimal near 1 lies close to halfway between two
  // neighbouring extended values, so rounding through fewer digits would miss it.
  const std::vector<RealCase> cases = {
      // text                    value
      {"1.5",                    1.5L},
      {"  2.25  ",               2.25L},
      {"-1.25E2",                -125.0L},
      {"1e3",                    1000.0L},
      {"+.5",                    0.5L},
      {"5.",                     5.0L},
      {"0.1",                    0.1L},
      {"-0.3",                   -0.3L},
      {"123456789.123456789",    123456789.123456789L},
      {"1.00000000000000000016263032587282567", 1.00000000000000000016263032587282567L},
      {"1e4932",                 1e4932L},
      {"1e-5000",                0.0L},
      {"00.250e+01",             2.5L},
      {"1e5000",                 {}},
      {"",                       {}},
      {"  ",                     {}},
      {".",                      {}},
      {"-",                      {}},
      {"e5",                     {}},
      {"1e",                     {}},
      {"1e+",                    {}},
      {"1,5",                    {}},
      {"1.5x",                   {}},
      {"1 .5",                   {}},
      {"- 1",                    {}},
      {"inf",                    {}},
      {"nan",                    {}},
      {"0x1p3",                  {}},
      {"1.2.3",                  {}},
  };
  for (const auto& c : cases) {
    if (c.value) {
      // Exact equality is intended: the expected literals are long double, so a value that passed
      // through double, such as 0.1, would differ.
      EXPECT_EQ(strToFloat(c.text), *c.value) << c.text;
    } else {
      try {
        const long double got = strToFloat(c.text);
        ADD_FAILURE() << c.text << " read as " << static_cast<double>(got);
      } catch (const ConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + c.text + "' は浮動小数点数ではありません");
      }
    }
  }
}

TEST(StrToFloat, AgreesWithTheCLibraryOnManyDecimals) {
  // Short decimals take a quicker road than long ones; both must give the correctly rounded
  // extended value. xorshift keeps the cases the same on every run.
  std::uint32_t state = 12345;
  const auto next = [&state](std::uint32_t n) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state % n;
  };
  // A locale object of its own keeps the reference reading on a decimal point whatever locale the
  // process has set.
  locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  ASSERT_NE(c, locale_t(nullptr));
  for (int trial = 0; trial < 200000; ++trial) {
    std::string text = next(4) == 0 ? "-" : "";
    // Up to 21 digits on each side of the point goes beyond what a 64-bit significand can hold, so
    // both short and long decimals occur.
    const std::uint32_t intDigits = next(22), fracDigits = next(4) ? next(22) : 0;
    for (std::uint32_t d = 0; d < intDigits; ++d)
      text += static_cast<char>('0' + next(10));
    if (fracDigits || intDigits == 0)
      text += '.';
    // The second condition forces one digit after the point when both counts are zero, giving ".7"
    // and not a bare ".", which is no number.
    for (std::uint32_t d = 0; d < fracDigits || (intDigits == 0 && d == 0); ++d)
      text += static_cast<char>('0' + next(10));
    // Exponents run from -40 to 39.
    if (next(3) == 0)
      text += "e" + std::to_string(static_cast<int>(next(80)) - 40);
    const long double expected = strtold_l(text.c_str(), nullptr, c);
    const long double got = strToFloat(text);
    // An x87 extended value fills 10 bytes; the rest of the object is padding with no defined
    // content. Comparing bytes also tells -0 from 0, which == would not.
    ASSERT_EQ(std::memcmp(&got, &expected, 10), 0) << text;
  }
  freelocale(c);
}

TEST(StrToFloat, IgnoresTheUsersLocale) {
  // A locale whose separator is a comma must not change what a file means.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the string the pointer refers to.
  const std::string saved = old ? old : "C";
  // The second locale is tried only if the first is not installed. A failed setlocale changes
  // nothing, so skipping here needs no restore.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma here";
  EXPECT_EQ(strToFloat("1.5"), 1.5L);
  EXPECT_THROW(strToFloat("1,5"), ConvertError);
  // The locale belongs to the whole process, so it is put back for the tests that follow. The
  // checks above are EXPECT, which carry on after a failure and still reach this line.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Messages, NameTheTextInUtf8) {
  try {
    // The input bytes are code page 932, but the message must carry the character in UTF-8.
    strToInt("\x82\xa0"); // あ in code page 932
    ADD_FAILURE();
  } catch (const ConvertError& e) {
    EXPECT_EQ(std::string(e.what()), "'あ' は整数ではありません");
  }
}

struct RoundCase {
  long double value;
  std::optional<std::int64_t> hundredfold;
  const char* error; // when there is no value
};

TEST(RoundTimes100, RoundsTiesToEvenThroughA64BitInteger) {
  const char* invalid = "不正な浮動小数点数演算命令";
  const char* overflow = "浮動小数点数のオーバーフロー";
  // Ties: 0.125 gives 12.5 and goes to 12, 0.375 gives 37.5 and goes to 38. The limit is
  // INT64_MAX, 9223372036854775807: ...7758 times 100 still fits, ...7759 does not. The two errors
  // differ by where the product fails: 1.1e4930 times 100 is still a finite extended value but no
  // 64-bit integer, while 1e4931 times 100 exceeds the extended range itself.
  const std::vector<RoundCase> cases = {
      // value                   hundredfold              error
      {0.125L,                   12,                      nullptr},
      {0.375L,                   38,                      nullptr},
      {1.5L,                     150,                     nullptr},
      {-0.125L,                  -12,                     nullptr},
      {-0.375L,                  -38,                     nullptr},
      {0.0L,                     0,                       nullptr},
      {-0.001L,                  0,                       nullptr},
      {0.004L,                   0,                       nullptr},
      {0.006L,                   1,                       nullptr},
      {92233720368547758.0L,     9223372036854775800LL,   nullptr},
      {-92233720368547758.0L,    -9223372036854775800LL,  nullptr},
      {92233720368547759.0L,     {},                      invalid},
      {-92233720368547759.0L,    {},                      invalid},
      {1e17L,                    {},                      invalid},
      {1.1e4930L,                {},                      invalid},
      {1e4931L,                  {},                      overflow},
      {-1e4931L,                 {},                      overflow},
  };
  for (const auto& c : cases) {
    if (c.hundredfold) {
      EXPECT_EQ(roundTimes100(c.value), *c.hundredfold) << static_cast<double>(c.value);
    } else {
      try {
        const std::int64_t got = roundTimes100(c.value);
        ADD_FAILURE() << static_cast<double>(c.value) << " gave " << got;
      } catch (const MathError& e) {
        EXPECT_EQ(std::string(e.what()), c.error) << static_cast<double>(c.value);
      }
    }
  }
}

TEST(Round, TiesGoToTheEvenNeighbour) {
  EXPECT_EQ(round(2.5L), 2);
  EXPECT_EQ(round(3.5L), 4);
  EXPECT_EQ(round(-2.5L), -2);
  // The range is lopsided: -2^63 is a valid 64-bit integer, 2^63 is one past the largest.
  EXPECT_EQ(round(-0x1p63L), INT64_MIN);
  EXPECT_THROW(round(0x1p63L), MathError);
}

TEST(ExtendedToDouble, RaisesOverflowPastTheDoubleRange) {
  EXPECT_EQ(extendedToDouble(1e308L), 1e308);
  EXPECT_EQ(extendedToDouble(0.1L), 0.1);
  // Underflow is no error; the value quietly becomes zero.
  EXPECT_EQ(extendedToDouble(1e-400L), 0.0);
  // Just under halfway between the largest double and 2^1024, so it rounds down and stays finite.
  // The same digits ending in 8, in the loop below, are exactly halfway; the tie goes to even,
  // which is 2^1024, and overflows.
  EXPECT_EQ(extendedToDouble(0x1.fffffffffffff7p1023L), 0x1.fffffffffffffp1023);
  for (const long double value : {1e309L, -1e309L, 0x1.fffffffffffff8p1023L}) {
    try {
      extendedToDouble(value);
      ADD_FAILURE() << static_cast<double>(value / 2);
    } catch (const MathError& e) {
      EXPECT_EQ(std::string(e.what()), "浮動小数点数のオーバーフロー");
    }
  }
}

} // namespace
