#pragma once
// Message boxes (and, through the helpers that need them, the open and print dialogs) behind
// one interface: the program shows Qt's, tests answer a recording fake. Texts are UTF-8.
#include <string>

class TOpenDialog;
class TPrinter;

class TDialogs {
public:
  virtual ~TDialogs() = default;
  // Modal, captioned with the application's title, one OK button.
  virtual void ShowMessage(const std::string& Text) = 0;
  // The default error box: ErrorBoxText(Message), the title, an error icon, OK.
  virtual void ShowErrorBox(const std::string& Message) = 0;
  // An information icon and one OK button.
  virtual void ShowInformation(const std::string& Text) = 0;
  // The open dialog, started from the component's state; true on OK (OpenDialog.h).
  virtual bool ExecuteOpenDialog(TOpenDialog& Dialog) = 0;
  // The print dialog on Printer; true when the user confirms, and the chosen queue and its
  // settings are then on Printer (PrintDialog.h).
  virtual bool ExecutePrintDialog(TPrinter& Printer) = 0;
};

// The error's message with a full stop added when its last byte sorts after "." (so a message
// ending in a letter or in Japanese gets one, one ending in "!" or "." does not).
std::string ErrorBoxText(const std::string& Message);

// Qt's message boxes, modal to the whole program.
class TQtDialogs : public TDialogs {
public:
  void ShowMessage(const std::string& Text) override;
  void ShowErrorBox(const std::string& Message) override;
  void ShowInformation(const std::string& Text) override;
  bool ExecuteOpenDialog(TOpenDialog& Dialog) override;
  bool ExecutePrintDialog(TPrinter& Printer) override;
};
