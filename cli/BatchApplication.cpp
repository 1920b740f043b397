#include "BatchApplication.h"

#include <cstdlib>

namespace madorin {

namespace {
int batchArgc = 1;
char batchName[] = "madorin";
char* batchArgv[] = {batchName, nullptr};

bool unset(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr || *value == '\0';
}
} // namespace

int BatchApplication::chooseBatchPlatform() {
  if (unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  return 0;
}

BatchApplication::BatchApplication()
    : m_platformChosen(chooseBatchPlatform()), m_app(batchArgc, batchArgv) {}

} // namespace madorin
