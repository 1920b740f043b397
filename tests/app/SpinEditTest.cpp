// The flat integer spin edit: reading, stepping, the write-back on leaving, and which text
// changes emit valueChanged().
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "SpinEdit.h"

using namespace madorin;

namespace {

TEST(ParseInt32, DecimalIntegersOnly) {
  struct Case {
    const char16_t* text;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {
      //  text              value
      {u"0",                0},
      {u"150",              150},
      {u"-10",              -10},
      {u"+7",               7},
      {u"007",              7},
      {u"2147483647",       2147483647},
      {u"-2147483648",      -2147483647 - 1},
      {u"2147483648",       std::nullopt}, // too many for 32 bits
      {u"99999999999999999999", std::nullopt},
      {u"",                 std::nullopt},
      {u"-",                std::nullopt},
      {u"+",                std::nullopt},
      {u"1.5",              std::nullopt},
      {u"1,5",              std::nullopt},
      {u" 12",              std::nullopt},
      {u"12 ",              std::nullopt},
      {u"$1F",              std::nullopt},
      {u"\uFF14\uFF10",     std::nullopt}, // full-width digits
  };
  for (const Case& c : cases)
    EXPECT_EQ(parseInt32(c.text), c.value) << QString::fromStdU16String(c.text).toStdString();
}

// A spin edit in a window of its own, with a second field to move the focus to.
struct SpinFixture : testing::Test {
  QWidget window;
  SpinEdit* spin = new SpinEdit(&window);
  QLineEdit* other = new QLineEdit(&window);
  std::vector<std::int32_t> changes; // what each valueChanged() carried

  void SetUp() override {
    spin->setGeometry(0, 0, 50, 19);
    other->setGeometry(0, 30, 50, 19);
    spin->setRange(0, 300);
    spin->setSingleStep(5);
    spin->setValue(150);
    QObject::connect(spin, &SpinEdit::valueChanged, [this](int value) {
      EXPECT_EQ(value, spin->value());
      changes.push_back(value);
    });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
};

TEST_F(SpinFixture, TypingFiresEveryChangeAndLeavingClamps) {
  spin->lineEdit()->setFocus();
  spin->lineEdit()->selectAll();
  QTest::keyClicks(spin->lineEdit(), "400");
  EXPECT_EQ(changes, (std::vector<std::int32_t>{4, 40, 400})); // reading does not clamp
  EXPECT_EQ(spin->value(), 400);
  other->setFocus();
  EXPECT_EQ(spin->lineEdit()->text(), "300");
  EXPECT_EQ(changes, (std::vector<std::int32_t>{4, 40, 400, 300}));
}

TEST_F(SpinFixture, TextThatIsNoNumberReadsAsTheMinimum) {
  spin->setRange(-10, 150);
  spin->lineEdit()->setFocus();
  spin->lineEdit()->selectAll();
  QTest::keyClick(spin->lineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(spin->lineEdit()->text(), "");
  EXPECT_EQ(changes, (std::vector<std::int32_t>{-10}));
  QTest::keyClicks(spin->lineEdit(), "-");
  EXPECT_EQ(spin->value(), -10);
  // Leaving with a text that reads as the minimum writes nothing back.
  other->setFocus();
  EXPECT_EQ(spin->lineEdit()->text(), "-");
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(SpinFixture, ButtonsAndKeysStepAndStopAtTheBounds) {
  for (int i = 0; i < 32; ++i)
    QTest::mouseClick(spin->downButton(), Qt::LeftButton);
  EXPECT_EQ(spin->value(), 0);
  // 145, 140, ... 0: thirty changes; the two steps below 0 leave "0" and fire nothing.
  ASSERT_EQ(changes.size(), 30u);
  EXPECT_EQ(changes.front(), 145);
  EXPECT_EQ(changes.back(), 0);

  spin->lineEdit()->setFocus();
  QTest::keyClick(spin->lineEdit(), Qt::Key_Up);
  EXPECT_EQ(spin->lineEdit()->text(), "5");
  spin->setValue(299);
  QTest::mouseClick(spin->upButton(), Qt::LeftButton);
  QTest::keyClick(spin->lineEdit(), Qt::Key_Up);
  EXPECT_EQ(spin->lineEdit()->text(), "300");
  QTest::keyClick(spin->lineEdit(), Qt::Key_Down);
  EXPECT_EQ(spin->lineEdit()->text(), "295");
}

TEST_F(SpinFixture, AStepFromOutsideTheRangeClampsFirst) {
  spin->lineEdit()->setText("1000");
  changes.clear();
  spin->stepUp();
  EXPECT_EQ(spin->lineEdit()->text(), "300");
  spin->lineEdit()->setText("2147483647");
  spin->setRange(0, 2147483647);
  spin->stepUp(); // no overflow past the 32-bit range
  EXPECT_EQ(spin->value(), 2147483647);
}

} // namespace
