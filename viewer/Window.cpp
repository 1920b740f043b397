// The program body of the window mode: the application with its title, the one form, the
// message loop until that form is closed.
#include <QApplication>

#include "Application.h"
#include "Dialogs.h"
#include "Modes.h"
#include "PreZoom.h"

int RunWindow(const std::string& FileName) {
  // Qt sees no argument of ours: a drawing's name must never be taken for a Qt option.
  static int Argc = 1;
  static char Name[] = "madorin";
  static char* Argv[] = {Name, nullptr};
  QApplication App(Argc, Argv);
  QApplication::setApplicationName("madorin");
  Application.Title = "madorin";
  TQtDialogs Dialogs;
  Application.Dialogs = &Dialogs;

  int Status = 0;
  {
    TPrZoom Form(FileName);
    PrZoom = &Form;
    Form.show();
    Status = QApplication::exec();
  }
  Application.Dialogs = nullptr;
  return Status;
}
