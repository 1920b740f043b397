#pragma once
// The GUI application object of a batch mode that paints (--render, --print, and --thumbnail
// for text): painters and fonts need one. Without a display (and unless the user chose a
// platform) it runs on the offscreen platform, so the modes run on a server.
#include <optional>
#include <string>

#include <QGuiApplication>

namespace madorin {

class BatchApplication {
public:
  BatchApplication();

private:
  static int chooseBatchPlatform(); // before the application object exists
  [[maybe_unused]] int m_platformChosen;
  std::optional<QGuiApplication> m_app; // none while a KeptApplication serves
};

// A process that runs a mode on many files in turn (a batch worker) keeps the first file's
// application object for the later ones, so that Qt and its fonts start once. Each later file
// still finds the C library's locale as the object's start left it, as a file of its own would.
class KeptApplication {
public:
  KeptApplication();
  ~KeptApplication();
  KeptApplication(const KeptApplication&) = delete;
  KeptApplication& operator=(const KeptApplication&) = delete;

private:
  friend class BatchApplication;
  std::optional<QGuiApplication> m_app;
  std::string m_locale; // setlocale(LC_ALL) right after the object was made
};

} // namespace madorin
