/*
 * Gives a painting batch mode its QGuiApplication, owned or shared. With no KeptApplication alive,
 * each BatchApplication owns its object. Otherwise the first one creates it inside the keeper, and
 * later ones only restore the locale saved then.
 */
#include "BatchApplication.h"

#include <clocale>
#include <cstdlib>

namespace madorin {

namespace {
// Static because QGuiApplication keeps a reference to argc, and both must outlive it.
int batchArgc = 1;
char batchName[] = "madorin";
char* batchArgv[] = {batchName, nullptr};

KeptApplication* keeper = nullptr;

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

BatchApplication::BatchApplication() : m_platformChosen(chooseBatchPlatform()) {
  if (!keeper) {
    m_app.emplace(batchArgc, batchArgv);
    return;
  }
  if (keeper->m_app) {
    std::setlocale(LC_ALL, keeper->m_locale.c_str());
    return;
  }
  keeper->m_app.emplace(batchArgc, batchArgv);
  if (const char* locale = std::setlocale(LC_ALL, nullptr))
    keeper->m_locale = locale;
}

KeptApplication::KeptApplication() { keeper = this; }

KeptApplication::~KeptApplication() { keeper = nullptr; }

} // namespace madorin
