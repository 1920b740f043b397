#pragma once
// Message boxes and the open, save and print dialogs behind one interface: the program shows
// Qt's, tests answer a recording fake. Whoever shows a dialog is handed a TDialogs. Texts are
// UTF-8.
#include <exception>
#include <utility>
#include <functional>
#include <string>

#include <QString>
#include <QStringList>

#include "PrintLayout.h"

class QPrinter;
class TPrinter;

class TDialogs {
public:
  virtual ~TDialogs() = default;
  // Modal, captioned with the program's title, one OK button. Texts are shown as given, in
  // the interface's language; Detail, when not empty, is the box's informative text (the
  // file's name and why it could not be read).
  virtual void ShowMessage(const std::string& Text, const std::string& Detail = {}) = 0;
  // The default error box: ErrorBoxText(Message), the title, an error icon, OK.
  virtual void ShowErrorBox(const std::string& Message, const std::string& Detail = {}) = 0;
  // An information icon and one OK button.
  virtual void ShowInformation(const std::string& Text) = 0;
  // The open dialog with these name filters, showing SelectedFilter (set to the user's choice
  // on OK) and starting at Start (a file or a folder). The chosen file, or empty on cancel.
  virtual QString ChooseFileToOpen(const QStringList& Filters, QString& SelectedFilter,
                                   const QString& Start) = 0;
  // The save dialog with one name filter, suggesting Suggested. The chosen file, or empty.
  virtual QString ChooseFileToSave(const QString& Filter, const QString& Suggested) = 0;
  // The print dialog on Printer; true when the user confirms, and the chosen queue (or PDF
  // file) and its settings are then on Printer.
  virtual bool ChoosePrinter(TPrinter& Printer) = 0;
  // The print dialog with a page of print options showing Options; true when the user
  // confirms, and Options then holds the choices. Without that page, the plain dialog.
  virtual bool ChoosePrintOptions(TPrinter& Printer, madorin::PrintOptions& Options) {
    (void)Options;
    return ChoosePrinter(Printer);
  }
  // The print preview, modal; Paint draws the page on the preview's printer.
  virtual void ShowPrintPreview(const std::function<void(QPrinter&)>& Paint) = 0;

  // Runs Handler; an error it lets through is shown in the default error box instead of
  // unwinding through Qt's event loop.
  template <class F> void Guard(F&& Handler) noexcept {
    try {
      std::forward<F>(Handler)();
    } catch (...) {
      ShowCurrentError();
    }
  }

private:
  void ShowCurrentError() noexcept; // call inside a catch
};

// The error's message with a full stop added when its last byte sorts after "." (so a message
// ending in a letter or in Japanese gets one, one ending in "!" or "." does not).
std::string ErrorBoxText(const std::string& Message);

// Qt's boxes and dialogs, modal to the whole program and captioned with Title.
class TQtDialogs : public TDialogs {
public:
  explicit TQtDialogs(std::string Title) : FTitle(std::move(Title)) {}
  void ShowMessage(const std::string& Text, const std::string& Detail = {}) override;
  void ShowErrorBox(const std::string& Message, const std::string& Detail = {}) override;
  void ShowInformation(const std::string& Text) override;
  QString ChooseFileToOpen(const QStringList& Filters, QString& SelectedFilter,
                           const QString& Start) override;
  QString ChooseFileToSave(const QString& Filter, const QString& Suggested) override;
  bool ChoosePrinter(TPrinter& Printer) override;
  bool ChoosePrintOptions(TPrinter& Printer, madorin::PrintOptions& Options) override;
  void ShowPrintPreview(const std::function<void(QPrinter&)>& Paint) override;

private:
  std::string FTitle;
};
