// The desktop's side of the native-versus-WebAssembly table: the lines must equal the committed
// file, which the web stage compares with the WebAssembly build's lines.
// MADORIN_UPDATE_GOLDEN=1 rewrites the file from this (x87) build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "SeededRandom.h"
#include "ArithmeticTable.h"
#include "Convert.h"
#include "Cp932.h"
#include "Extended.h"
#include "PlanMath.h"

namespace {

const std::string TableFile = std::string(MADORIN_TEST_DATA) + "/arithmetic-table.txt";

TEST(ArithmeticTable, EqualsTheCommittedTable) {
  const std::vector<std::string> Got = ArithmeticTable();
  if (std::getenv("MADORIN_UPDATE_GOLDEN")) {
    std::ofstream Out(TableFile);
    for (const std::string& Line : Got)
      Out << Line << '\n';
    return;
  }
  std::ifstream In(TableFile);
  ASSERT_TRUE(In) << "missing " << TableFile;
  std::vector<std::string> Want;
  for (std::string Line; std::getline(In, Line);)
    Want.push_back(Line);
  ASSERT_EQ(Got.size(), Want.size());
  for (std::size_t I = 0; I < Got.size(); ++I)
    EXPECT_EQ(Got[I], Want[I]) << "line " << I + 1;
}

// The table holds what the desktop is known to do, not only what it does today.
TEST(ArithmeticTable, KnownValues) {
  EXPECT_EQ(PlanCoord(0, 900, 0.3), 269);
  EXPECT_EQ(PlanCoord(0, 1000, 0.3), 299);
  EXPECT_EQ(RoundTimes100(StrToFloat("0.295")), 29);
  EXPECT_EQ(RoundTimes100(StrToFloat("0.125")), 12);
  EXPECT_EQ(PrintPlacement(TViewState{}).Scale, 5);
}

// The integer product the WebAssembly build maps coordinates with, against x87 itself.
TEST(ArithmeticTable, IntegerProductEqualsX87) {
  const auto X87 = [](std::int32_t Value, double Scale) -> std::int64_t {
    const long double Product = static_cast<long double>(Value) * Scale;
    if (Product >= 2147483647.0L)
      return 2147483647;
    if (Product <= -2147483648.0L)
      return -2147483648LL;
    return Product == Product ? static_cast<std::int64_t>(Product) : 0;
  };
  madorin::test::SeededRandom Random(80);
  const auto RandomDouble = [&] {
    double D = 0;
    const std::uint64_t Bits = Random();
    std::memcpy(&D, &Bits, sizeof D);
    return D;
  };
  const std::int32_t Values[] = {0, 1, -1, 3, 900, 1000, -1000, 123457, 1 << 30, (1 << 30) + 1,
                                 2147483647, -2147483647 - 1};
  const double Scales[] = {0.3, 0.1, 1.0 / 3, 2.0 / 3, 0.7, 1.0 - 0x1p-53, 1.0 + 0x1p-52,
                           0x1p-1074, 0x1.fffffffffffffp1023, 4.9e-324, 0.0, -0.0,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), ZoomAfterSteps(-30)};
  for (const std::int32_t Value : Values)
    for (const double Scale : Scales)
      ASSERT_EQ(ExtTruncProduct(Value, Scale), X87(Value, Scale)) << Value << " x " << Scale;
  for (int Steps = -40; Steps <= 300; ++Steps) {
    const double Zoom = ZoomAfterSteps(Steps);
    for (std::int32_t Value = -40000; Value <= 40000; Value += 7)
      ASSERT_EQ(ExtTruncProduct(Value, Zoom), X87(Value, Zoom)) << Value << " x " << Zoom;
  }
  int Crossed = 0; // products that rounding lifts onto the next whole number
  for (const auto& [Value, Scale] : NearWholeProducts(200000, 3)) {
    ASSERT_EQ(ExtTruncProduct(Value, Scale), X87(Value, Scale)) << Value << " x " << Scale;
    Crossed += X87(Value, Scale) != static_cast<std::int64_t>(static_cast<__float128>(Value) * Scale);
  }
  EXPECT_GT(Crossed, 10000);
  for (int N = 0; N < 2000000; ++N) {
    const auto Value = static_cast<std::int32_t>(Random() >> (32 + Random() % 32));
    const double Scale = N % 2 ? RandomDouble() : std::ldexp(RandomDouble(), 0) / (1 + Random() % 1000);
    const double Near = std::ldexp(static_cast<double>(Random() >> 11), -53 - static_cast<int>(Random() % 40));
    ASSERT_EQ(ExtTruncProduct(Value, Scale), X87(Value, Scale)) << Value << " x " << Scale;
    ASSERT_EQ(ExtTruncProduct(Value, Near), X87(Value, Near)) << Value << " x " << Near;
  }
}

// The committed code page table gives what glibc's converter gives, also on runs of bytes
// where a pair starts or fails in the middle.
TEST(Cp932Table, EqualsIconv) {
  std::string Text(2, '\0');
  for (int A = 0; A < 256; ++A) {
    Text[0] = static_cast<char>(A);
    ASSERT_EQ(Cp932ToUtf8ByTable(Text.substr(0, 1)), Cp932ToUtf8(Text.substr(0, 1))) << A;
    for (int B = 0; B < 256; ++B) {
      Text[1] = static_cast<char>(B);
      ASSERT_EQ(Cp932ToUtf8ByTable(Text), Cp932ToUtf8(Text)) << A << " " << B;
    }
  }
  madorin::test::SeededRandom Random(932);
  const unsigned char Interesting[] = {0x00, 0x41, 0x5c, 0x7f, 0x80, 0x81, 0x82, 0x87, 0x9f, 0xa0,
                                       0xa1, 0xdf, 0xe0, 0xea, 0xed, 0xef, 0xf0, 0xfa, 0xfc, 0xfd,
                                       0xff, 0x40, 0x7e, 0xfb};
  for (int Run = 0; Run < 50000; ++Run) {
    std::string Bytes(1 + Random() % 7, '\0');
    for (char& C : Bytes)
      C = static_cast<char>(Interesting[Random() % sizeof Interesting]);
    ASSERT_EQ(Cp932ToUtf8ByTable(Bytes), Cp932ToUtf8(Bytes));
  }
}

} // namespace
