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

using namespace madorin;

namespace {

const std::string TableFile = std::string(MADORIN_TEST_DATA) + "/arithmetic-table.txt";

TEST(ArithmeticTable, EqualsTheCommittedTable) {
  const std::vector<std::string> got = arithmeticTable();
  if (std::getenv("MADORIN_UPDATE_GOLDEN")) {
    std::ofstream out(TableFile);
    for (const std::string& line : got)
      out << line << '\n';
    return;
  }
  std::ifstream in(TableFile);
  ASSERT_TRUE(in) << "missing " << TableFile;
  std::vector<std::string> want;
  for (std::string line; std::getline(in, line);)
    want.push_back(line);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
}

// The table holds what the desktop is known to do, not only what it does today.
TEST(ArithmeticTable, KnownValues) {
  EXPECT_EQ(planCoord(0, 900, 0.3), 269);
  EXPECT_EQ(planCoord(0, 1000, 0.3), 299);
  EXPECT_EQ(roundTimes100(strToFloat("0.295")), 29);
  EXPECT_EQ(roundTimes100(strToFloat("0.125")), 12);
  EXPECT_EQ(printPlacement(ViewState{}).scale, 5);
}

// The integer product the WebAssembly build maps coordinates with, against x87 itself.
TEST(ArithmeticTable, IntegerProductEqualsX87) {
  const auto x87 = [](std::int32_t value, double scale) -> std::int64_t {
    const long double product = static_cast<long double>(value) * scale;
    if (product >= 2147483647.0L)
      return 2147483647;
    if (product <= -2147483648.0L)
      return -2147483648LL;
    return product == product ? static_cast<std::int64_t>(product) : 0;
  };
  madorin::test::SeededRandom random(80);
  const auto randomDouble = [&] {
    double d = 0;
    const std::uint64_t bits = random();
    std::memcpy(&d, &bits, sizeof d);
    return d;
  };
  const std::int32_t values[] = {0, 1, -1, 3, 900, 1000, -1000, 123457, 1 << 30, (1 << 30) + 1,
                                 2147483647, -2147483647 - 1};
  const double scales[] = {0.3, 0.1, 1.0 / 3, 2.0 / 3, 0.7, 1.0 - 0x1p-53, 1.0 + 0x1p-52,
                           0x1p-1074, 0x1.fffffffffffffp1023, 4.9e-324, 0.0, -0.0,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), zoomAfterSteps(-30)};
  for (const std::int32_t value : values)
    for (const double scale : scales)
      ASSERT_EQ(extTruncProduct(value, scale), x87(value, scale)) << value << " x " << scale;
  for (int steps = -40; steps <= 300; ++steps) {
    const double zoom = zoomAfterSteps(steps);
    for (std::int32_t value = -40000; value <= 40000; value += 7)
      ASSERT_EQ(extTruncProduct(value, zoom), x87(value, zoom)) << value << " x " << zoom;
  }
  int crossed = 0; // products that rounding lifts onto the next whole number
  for (const auto& [value, scale] : nearWholeProducts(200000, 3)) {
    ASSERT_EQ(extTruncProduct(value, scale), x87(value, scale)) << value << " x " << scale;
    crossed += x87(value, scale) != static_cast<std::int64_t>(static_cast<__float128>(value) * scale);
  }
  EXPECT_GT(crossed, 10000);
  for (int n = 0; n < 2000000; ++n) {
    const auto value = static_cast<std::int32_t>(random() >> (32 + random() % 32));
    const double scale = n % 2 ? randomDouble() : std::ldexp(randomDouble(), 0) / (1 + random() % 1000);
    const double near = std::ldexp(static_cast<double>(random() >> 11), -53 - static_cast<int>(random() % 40));
    ASSERT_EQ(extTruncProduct(value, scale), x87(value, scale)) << value << " x " << scale;
    ASSERT_EQ(extTruncProduct(value, near), x87(value, near)) << value << " x " << near;
  }
}

// The committed code page table gives what glibc's converter gives, also on runs of bytes
// where a pair starts or fails in the middle.
TEST(Cp932Table, EqualsIconv) {
  std::string text(2, '\0');
  for (int a = 0; a < 256; ++a) {
    text[0] = static_cast<char>(a);
    ASSERT_EQ(cp932ToUtf8ByTable(text.substr(0, 1)), cp932ToUtf8(text.substr(0, 1))) << a;
    for (int b = 0; b < 256; ++b) {
      text[1] = static_cast<char>(b);
      ASSERT_EQ(cp932ToUtf8ByTable(text), cp932ToUtf8(text)) << a << " " << b;
    }
  }
  madorin::test::SeededRandom random(932);
  const unsigned char interesting[] = {0x00, 0x41, 0x5c, 0x7f, 0x80, 0x81, 0x82, 0x87, 0x9f, 0xa0,
                                       0xa1, 0xdf, 0xe0, 0xea, 0xed, 0xef, 0xf0, 0xfa, 0xfc, 0xfd,
                                       0xff, 0x40, 0x7e, 0xfb};
  for (int run = 0; run < 50000; ++run) {
    std::string bytes(1 + random() % 7, '\0');
    for (char& c : bytes)
      c = static_cast<char>(interesting[random() % sizeof interesting]);
    ASSERT_EQ(cp932ToUtf8ByTable(bytes), cp932ToUtf8(bytes));
  }
}

} // namespace
