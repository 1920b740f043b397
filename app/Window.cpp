// The program body of the window mode: the application, the one window, the message loop
// until that window is closed.
#include "Window.h"

#include <cstdio>

#include <QApplication>
#include <QSettings>
#include <QTranslator>

#include "Dialogs.h"
#include "Language.h"
#include "MainWindow.h"

namespace madorin {

int runWindow(const std::string& fileName) {
  // Qt sees no argument of ours: a drawing's name must never be taken for a Qt option.
  static int argc = 1;
  static char name[] = "madorin";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QApplication::setApplicationName("madorin");
  QApplication::setOrganizationName("madorin");
  // Before the window exists: its texts are translated as they are made.
  QTranslator english;
  if (englishInterfaceWanted()) {
    if (loadEnglishTranslation(english))
      QApplication::installTranslator(&english);
    else
      std::fprintf(stderr, "madorin: the English translation is missing from this build\n");
  }
  QTranslator qtOwn; // Qt's dialogs in the same language
  if (loadQtTranslation(qtOwn, englishInterfaceWanted()))
    QApplication::installTranslator(&qtOwn);
  QtDialogs dialogs("madorin");
  QSettings settings;
  MainWindow window(dialogs, &settings);
  // A load error is shown before the window opens.
  window.loadDrawing(fileName);
  window.show();
  return QApplication::exec();
}

} // namespace madorin
