// Prints the arithmetic table, one line per entry, for comparison with the desktop's.
#include <cstdio>

#include "ArithmeticTable.h"

int main() {
  for (const std::string& Line : ArithmeticTable())
    std::printf("%s\n", Line.c_str());
  return 0;
}
