// The error box of a load that named a value of megabytes: shown at once, its text cut to
// its beginning and end, instead of Qt laying out the whole value for minutes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <string>

#include "Dialogs.h"

namespace {

TEST(ErrorBox, ALongMessageIsShownCutAndAtOnce) {
  const std::string Value(16u << 20, '7'); // as long as a text line may be
  const std::string Message = "'" + Value + "x' は整数ではありません";
  QString Shown;
  QTimer Closer;
  QObject::connect(&Closer, &QTimer::timeout, [&] {
    if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      Shown = Box->text();
      Box->accept();
    }
  });
  Closer.start(10);
  const auto Started = std::chrono::steady_clock::now();
  TQtDialogs("madorin").ShowErrorBox(Message);
  EXPECT_LT(std::chrono::steady_clock::now() - Started, std::chrono::seconds(10));
  EXPECT_LT(Shown.size(), 1300);
  EXPECT_TRUE(Shown.startsWith("'777")) << Shown.left(20).toStdString();
  EXPECT_TRUE(Shown.endsWith("7x' は整数ではありません.")) << Shown.right(30).toStdString();
}

TEST(ErrorBox, AShortMessageIsShownWhole) {
  QString Shown;
  QTimer::singleShot(10, [&] {
    if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      Shown = Box->text();
      Box->accept();
    }
  });
  TQtDialogs("madorin").ShowErrorBox("'12a' は整数ではありません");
  EXPECT_EQ(Shown.toStdString(), "'12a' は整数ではありません.");
}

} // namespace
