#pragma once
// The application object of our layer: the title that captions every message box, the dialogs
// in use and the default error handling. Every event handler of every control runs through
// Guard, so no error ever unwinds through Qt; what a handler lets through is shown in the
// default error box and the program goes on.
#include <exception>
#include <string>
#include <utility>

class TDialogs;

class TApplication {
public:
  std::string Title;
  // The program installs the Qt dialogs, tests a recording fake. Not owned.
  TDialogs* Dialogs = nullptr;

  // Shows the error in flight (call inside a catch) in the default error box.
  void HandleException() noexcept;

  template <class F> void Guard(F&& Handler) noexcept {
    try {
      std::forward<F>(Handler)();
    } catch (...) {
      HandleException();
    }
  }
};

extern TApplication Application;

// A modal box with the text and OK, captioned with the title (through Application.Dialogs).
void ShowMessage(const std::string& Text);
