// Prints the arithmetic table, one line per entry, for comparison with the desktop's.
#include <cstdio>

#include "ArithmeticTable.h"

using namespace madorin;

int main() {
  for (const std::string& line : arithmeticTable())
    std::printf("%s\n", line.c_str());
  return 0;
}
