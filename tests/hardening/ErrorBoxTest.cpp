// The error box of a load that named a value of megabytes: shown at once, its text cut to
// its beginning and end, instead of Qt laying out the whole value for minutes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <string>

#include "Dialogs.h"

using namespace madorin;

namespace {

TEST(ErrorBox, ALongMessageIsShownCutAndAtOnce) {
  const std::string value(16u << 20, '7'); // as long as a text line may be
  const std::string message = "'" + value + "x' は整数ではありません";
  QString shown;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  closer.start(10);
  const auto started = std::chrono::steady_clock::now();
  QtDialogs("madorin").showErrorBox(message);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_LT(shown.size(), 1300);
  EXPECT_TRUE(shown.startsWith("'777")) << shown.left(20).toStdString();
  EXPECT_TRUE(shown.endsWith("7x' は整数ではありません.")) << shown.right(30).toStdString();
}

TEST(ErrorBox, AShortMessageIsShownWhole) {
  QString shown;
  QTimer::singleShot(10, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  QtDialogs("madorin").showErrorBox("'12a' は整数ではありません");
  EXPECT_EQ(shown.toStdString(), "'12a' は整数ではありません.");
}

} // namespace
