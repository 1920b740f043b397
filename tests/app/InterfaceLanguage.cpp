// Prints the interface language the window would choose in this environment: "en" or "ja".
// Qt reads the locale variables once per process, so each case runs in a process of its own.
#include <cstdio>

#include "Language.h"

using namespace madorin;

int main() {
  std::puts(englishInterfaceWanted() ? "en" : "ja");
  return 0;
}
