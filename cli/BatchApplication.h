#pragma once
// The GUI application object of a batch mode that paints (--render, --print, and --thumbnail
// for text): painters and fonts need one. Without a display (and unless the user chose a
// platform) it runs on the offscreen platform, so the modes run on a server.
#include <QGuiApplication>

namespace madorin {

class BatchApplication {
public:
  BatchApplication();

private:
  static int chooseBatchPlatform(); // before the application object exists
  [[maybe_unused]] int m_platformChosen;
  QGuiApplication m_app;
};

} // namespace madorin
