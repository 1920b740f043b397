// GUI tests: the application object first, then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>

#include "Application.h"

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  Application.Title = "madorin";
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
