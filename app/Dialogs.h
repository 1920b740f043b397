#pragma once
// Message boxes and the open, save and print dialogs behind one interface: the program shows
// Qt's, tests answer a recording fake. Whoever shows a dialog is handed a Dialogs. Texts are
// UTF-8.
#include <exception>
#include <utility>
#include <functional>
#include <string>

#include <QString>
#include <QStringList>

#include "PrintLayout.h"

class QPrinter;
namespace madorin {

class Printer;

class Dialogs {
public:
  virtual ~Dialogs() = default;
  // Modal, captioned with the program's title, one OK button. Texts are shown as given, in
  // the interface's language; Detail, when not empty, is the box's informative text (the
  // file's name and why it could not be read).
  virtual void showMessage(const std::string& text, const std::string& detail = {}) = 0;
  // The default error box: ErrorBoxText(Message), the title, an error icon, OK.
  virtual void showErrorBox(const std::string& message, const std::string& detail = {}) = 0;
  // An information icon and one OK button.
  virtual void showInformation(const std::string& text) = 0;
  // The open dialog with these name filters, showing SelectedFilter (set to the user's choice
  // on OK) and starting at Start (a file or a folder). The chosen file, or empty on cancel.
  virtual QString chooseFileToOpen(const QStringList& filters, QString& selectedFilter,
                                   const QString& start) = 0;
  // The save dialog with one name filter, suggesting Suggested. The chosen file, or empty.
  virtual QString chooseFileToSave(const QString& filter, const QString& suggested) = 0;
  // The print dialog on Printer; true when the user confirms, and the chosen queue (or PDF
  // file) and its settings are then on Printer.
  virtual bool choosePrinter(Printer& printer) = 0;
  // The print dialog with a page of print options showing Options, in view as the dialog
  // opens; true when the user confirms, and Options then holds the choices (a paper chosen
  // there is then also on Printer). ScreenPageCuts: the page as on screen would cut the plan,
  // so where Options say as on screen the page offers fit to page and says why. Without that
  // page, the plain dialog.
  virtual bool choosePrintOptions(Printer& printer, madorin::PrintOptions& options,
                                  bool screenPageCuts = false) {
    (void)options;
    (void)screenPageCuts;
    return choosePrinter(printer);
  }
  // The print preview, modal; Paint draws the page on the preview's printer. Note, when not
  // empty, is a line above the pages (UTF-8, in the interface's language).
  virtual void showPrintPreview(const std::function<void(QPrinter&)>& paint,
                                const std::string& note = {}) = 0;

  // Runs Handler; an error it lets through is shown in the default error box instead of
  // unwinding through Qt's event loop.
  template <class F> void guard(F&& handler) noexcept {
    try {
      std::forward<F>(handler)();
    } catch (...) {
      showCurrentError();
    }
  }

private:
  void showCurrentError() noexcept; // call inside a catch
};

// The error's message with a full stop added when its last byte sorts after "." (so a message
// ending in a letter or in Japanese gets one, one ending in "!" or "." does not).
std::string errorBoxText(const std::string& message);

// Qt's boxes and dialogs, modal to the whole program and captioned with Title.
class QtDialogs : public Dialogs {
public:
  explicit QtDialogs(std::string title) : m_title(std::move(title)) {}
  void showMessage(const std::string& text, const std::string& detail = {}) override;
  void showErrorBox(const std::string& message, const std::string& detail = {}) override;
  void showInformation(const std::string& text) override;
  QString chooseFileToOpen(const QStringList& filters, QString& selectedFilter,
                           const QString& start) override;
  QString chooseFileToSave(const QString& filter, const QString& suggested) override;
  bool choosePrinter(Printer& printer) override;
  bool choosePrintOptions(Printer& printer, madorin::PrintOptions& options,
                          bool screenPageCuts = false) override;
  void showPrintPreview(const std::function<void(QPrinter&)>& paint,
                        const std::string& note = {}) override;

private:
  std::string m_title;
};

} // namespace madorin
