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

int RunWindow(const std::string& FileName) {
  // Qt sees no argument of ours: a drawing's name must never be taken for a Qt option.
  static int Argc = 1;
  static char Name[] = "madorin";
  static char* Argv[] = {Name, nullptr};
  QApplication App(Argc, Argv);
  QApplication::setApplicationName("madorin");
  QApplication::setOrganizationName("madorin");
  // Before the window exists: its texts are translated as they are made.
  QTranslator English;
  if (EnglishInterfaceWanted()) {
    if (LoadEnglishTranslation(English))
      QApplication::installTranslator(&English);
    else
      std::fprintf(stderr, "madorin: the English translation is missing from this build\n");
  }
  TQtDialogs Dialogs("madorin");
  QSettings Settings;
  MainWindow Window(Dialogs, &Settings);
  // A load error is shown before the window opens.
  Window.loadDrawing(FileName);
  Window.show();
  return QApplication::exec();
}
