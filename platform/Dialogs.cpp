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

// A damaged file can name a value of megabytes in an error message, and Qt takes minutes to
// lay such a box out: a long text shows its beginning and its end, which say what it is about.
QString BoxText(const std::string& Text) {
  QString Full = QString::fromStdString(Text);
  qsizetype Head = 1000, Tail = 200;
  if (Full.size() <= Head + Tail + 3)
    return Full;
  if (Full[Head - 1].isHighSurrogate())
    --Head;
  if (Full[Full.size() - Tail].isLowSurrogate())
    --Tail;
  return Full.left(Head) + QStringLiteral(" … ") + Full.right(Tail);
}

void Show(QMessageBox::Icon Icon, const std::string& Text) {
  QMessageBox Box(Icon, QString::fromStdString(Application.Title), BoxText(Text),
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
