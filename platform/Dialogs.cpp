#include "Dialogs.h"

#include <cstdio>
#include <new>

#include <QApplication>
#include <QMessageBox>

#include "Application.h"

TApplication Application;

std::string ErrorBoxText(const std::string& Message) {
  if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.')
    return Message + ".";
  return Message;
}

void TApplication::HandleException() noexcept {
  std::string Message;
  try {
    throw;
  } catch (const std::bad_alloc&) {
    Message = "Out of memory";
  } catch (const std::exception& E) {
    Message = E.what();
  } catch (...) {
    Message = "Unknown error";
  }
  try {
    if (Dialogs)
      Dialogs->ShowErrorBox(Message);
    else
      std::fprintf(stderr, "%s\n", ErrorBoxText(Message).c_str());
  } catch (...) {
    // The box itself failed (no memory left): say it where it can still be said.
    std::fprintf(stderr, "%s\n", ErrorBoxText(Message).c_str());
  }
}

void ShowMessage(const std::string& Text) {
  if (Application.Dialogs)
    Application.Dialogs->ShowMessage(Text);
  else
    std::fprintf(stderr, "%s\n", Text.c_str());
}

namespace {

void Show(QMessageBox::Icon Icon, const std::string& Text) {
  QMessageBox Box(Icon, QString::fromStdString(Application.Title), QString::fromStdString(Text),
                  QMessageBox::Ok, QApplication::activeWindow());
  Box.exec();
}

} // namespace

void TQtDialogs::ShowMessage(const std::string& Text) { Show(QMessageBox::NoIcon, Text); }

void TQtDialogs::ShowErrorBox(const std::string& Message) {
  Show(QMessageBox::Critical, ErrorBoxText(Message));
}

void TQtDialogs::ShowInformation(const std::string& Text) {
  Show(QMessageBox::Information, Text);
}
