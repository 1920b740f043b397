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

namespace {

struct TIntCase {
  std::string Text;
  std::optional<std::int32_t> Value; // none: not an integer
};

TEST(StrToInt, AcceptsDecimalAndHexOnly) {
  const std::vector<TIntCase> Cases = {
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
  for (const auto& C : Cases) {
    if (C.Value) {
      EXPECT_EQ(StrToInt(C.Text), *C.Value) << C.Text;
    } else {
      try {
        const std::int32_t Got = StrToInt(C.Text);
        ADD_FAILURE() << C.Text << " read as " << Got;
      } catch (const EConvertError& E) {
        EXPECT_EQ(std::string(E.what()), "'" + C.Text + "' は整数ではありません")
            << C.Text;
      }
    }
  }
}

TEST(StrToInt, AgreesWithAPlainReadingOnManyTexts) {
  // Short decimals take a quicker road; every text must read as digit-by-digit reading says.
  std::uint32_t State = 777;
  const auto Next = [&State](std::uint32_t N) {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State % N;
  };
  const std::string Bytes = "0123456789-+ x/:"; // digits, signs and their neighbours
  for (int Case = 0; Case < 200000; ++Case) {
    std::string Text(1 + Next(12), '0');
    for (char& C : Text)
      C = Next(4) ? static_cast<char>('0' + Next(10)) : Bytes[Next(static_cast<std::uint32_t>(Bytes.size()))];
    // The reading by hand: optional sign, decimal digits only, in the 32-bit range.
    const bool Minus = Text[0] == '-', Sign = Minus || Text[0] == '+';
    const std::string Digits = Text.substr(Sign ? 1 : 0);
    std::optional<std::int64_t> Want;
    if (!Digits.empty() && Digits.find_first_not_of("0123456789") == std::string::npos) {
      const std::int64_t Magnitude = std::stoll(Digits); // at most 12 digits
      const std::int64_t Signed = Minus ? -Magnitude : Magnitude;
      if (Signed >= INT32_MIN && Signed <= INT32_MAX)
        Want = Signed;
    }
    if (Text.find_first_of("x ") != std::string::npos)
      continue; // hex and blanks are the table's business
    if (Want) {
      ASSERT_EQ(StrToInt(Text), *Want) << Text;
    } else {
      ASSERT_THROW(StrToInt(Text), EConvertError) << Text;
    }
  }
}

TEST(StrToInt, TakesAZeroByteForAnyOtherByte) {
  EXPECT_THROW(StrToInt(std::string("1\0" "2", 3)), EConvertError);
  EXPECT_THROW(StrToInt(std::string("1\0", 2)), EConvertError);
}

struct TRealCase {
  std::string Text;
  std::optional<long double> Value;
};

TEST(StrToFloat, ReadsDecimalTextIntoExtendedPrecisionCorrectlyRounded) {
  const std::vector<TRealCase> Cases = {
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
  for (const auto& C : Cases) {
    if (C.Value) {
      EXPECT_EQ(StrToFloat(C.Text), *C.Value) << C.Text;
    } else {
      try {
        const long double Got = StrToFloat(C.Text);
        ADD_FAILURE() << C.Text << " read as " << static_cast<double>(Got);
      } catch (const EConvertError& E) {
        EXPECT_EQ(std::string(E.what()), "'" + C.Text + "' は浮動小数点数ではありません");
      }
    }
  }
}

TEST(StrToFloat, AgreesWithTheCLibraryOnManyDecimals) {
  // Short decimals take a quicker road than long ones; both must give the correctly rounded
  // extended value. xorshift keeps the cases the same on every run.
  std::uint32_t State = 12345;
  const auto Next = [&State](std::uint32_t N) {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State % N;
  };
  locale_t C = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  ASSERT_NE(C, locale_t(nullptr));
  for (int Case = 0; Case < 200000; ++Case) {
    std::string Text = Next(4) == 0 ? "-" : "";
    const std::uint32_t IntDigits = Next(22), FracDigits = Next(4) ? Next(22) : 0;
    for (std::uint32_t D = 0; D < IntDigits; ++D)
      Text += static_cast<char>('0' + Next(10));
    if (FracDigits || IntDigits == 0)
      Text += '.';
    for (std::uint32_t D = 0; D < FracDigits || (IntDigits == 0 && D == 0); ++D)
      Text += static_cast<char>('0' + Next(10));
    if (Next(3) == 0)
      Text += "e" + std::to_string(static_cast<int>(Next(80)) - 40);
    const long double Expected = strtold_l(Text.c_str(), nullptr, C);
    const long double Got = StrToFloat(Text);
    ASSERT_EQ(std::memcmp(&Got, &Expected, 10), 0) << Text;
  }
  freelocale(C);
}

TEST(StrToFloat, IgnoresTheUsersLocale) {
  // A locale whose separator is a comma must not change what a file means.
  const char* Old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string Saved = Old ? Old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma here";
  EXPECT_EQ(StrToFloat("1.5"), 1.5L);
  EXPECT_THROW(StrToFloat("1,5"), EConvertError);
  std::setlocale(LC_NUMERIC, Saved.c_str());
}

TEST(Messages, NameTheTextInUtf8) {
  try {
    StrToInt("\x82\xa0"); // あ in code page 932
    ADD_FAILURE();
  } catch (const EConvertError& E) {
    EXPECT_EQ(std::string(E.what()), "'あ' は整数ではありません");
  }
}

struct TRoundCase {
  long double Value;
  std::optional<std::int64_t> Hundredfold;
  const char* Error; // when there is no value
};

TEST(RoundTimes100, RoundsTiesToEvenThroughA64BitInteger) {
  const char* Invalid = "不正な浮動小数点数演算命令";
  const char* Overflow = "浮動小数点数のオーバーフロー";
  const std::vector<TRoundCase> Cases = {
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
      {92233720368547759.0L,     {},                      Invalid},
      {-92233720368547759.0L,    {},                      Invalid},
      {1e17L,                    {},                      Invalid},
      {1.1e4930L,                {},                      Invalid},
      {1e4931L,                  {},                      Overflow},
      {-1e4931L,                 {},                      Overflow},
  };
  for (const auto& C : Cases) {
    if (C.Hundredfold) {
      EXPECT_EQ(RoundTimes100(C.Value), *C.Hundredfold) << static_cast<double>(C.Value);
    } else {
      try {
        const std::int64_t Got = RoundTimes100(C.Value);
        ADD_FAILURE() << static_cast<double>(C.Value) << " gave " << Got;
      } catch (const EMathError& E) {
        EXPECT_EQ(std::string(E.what()), C.Error) << static_cast<double>(C.Value);
      }
    }
  }
}

TEST(Round, TiesGoToTheEvenNeighbour) {
  EXPECT_EQ(Round(2.5L), 2);
  EXPECT_EQ(Round(3.5L), 4);
  EXPECT_EQ(Round(-2.5L), -2);
  EXPECT_EQ(Round(-0x1p63L), INT64_MIN);
  EXPECT_THROW(Round(0x1p63L), EMathError);
}

TEST(ExtendedToDouble, RaisesOverflowPastTheDoubleRange) {
  EXPECT_EQ(ExtendedToDouble(1e308L), 1e308);
  EXPECT_EQ(ExtendedToDouble(0.1L), 0.1);
  EXPECT_EQ(ExtendedToDouble(1e-400L), 0.0);
  EXPECT_EQ(ExtendedToDouble(0x1.fffffffffffff7p1023L), 0x1.fffffffffffffp1023);
  for (const long double Value : {1e309L, -1e309L, 0x1.fffffffffffff8p1023L}) {
    try {
      ExtendedToDouble(Value);
      ADD_FAILURE() << static_cast<double>(Value / 2);
    } catch (const EMathError& E) {
      EXPECT_EQ(std::string(E.what()), "浮動小数点数のオーバーフロー");
    }
  }
}

} // namespace
