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

namespace {

TEST(ParseInt32, DecimalIntegersOnly) {
  struct TCase {
    const char16_t* Text;
    std::optional<std::int32_t> Value;
  };
  const TCase Cases[] = {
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
  for (const TCase& C : Cases)
    EXPECT_EQ(ParseInt32(C.Text), C.Value) << QString::fromStdU16String(C.Text).toStdString();
}

// A spin edit in a window of its own, with a second field to move the focus to.
struct TSpinFixture : testing::Test {
  QWidget Window;
  TSpinEdit* Spin = new TSpinEdit(&Window);
  QLineEdit* Other = new QLineEdit(&Window);
  std::vector<std::int32_t> Changes; // what each valueChanged() carried

  void SetUp() override {
    Spin->setGeometry(0, 0, 50, 19);
    Other->setGeometry(0, 30, 50, 19);
    Spin->setRange(0, 300);
    Spin->setSingleStep(5);
    Spin->setValue(150);
    QObject::connect(Spin, &TSpinEdit::valueChanged, [this](int Value) {
      EXPECT_EQ(Value, Spin->value());
      Changes.push_back(Value);
    });
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  }
};

TEST_F(TSpinFixture, TypingFiresEveryChangeAndLeavingClamps) {
  Spin->lineEdit()->setFocus();
  Spin->lineEdit()->selectAll();
  QTest::keyClicks(Spin->lineEdit(), "400");
  EXPECT_EQ(Changes, (std::vector<std::int32_t>{4, 40, 400})); // reading does not clamp
  EXPECT_EQ(Spin->value(), 400);
  Other->setFocus();
  EXPECT_EQ(Spin->lineEdit()->text(), "300");
  EXPECT_EQ(Changes, (std::vector<std::int32_t>{4, 40, 400, 300}));
}

TEST_F(TSpinFixture, TextThatIsNoNumberReadsAsTheMinimum) {
  Spin->setRange(-10, 150);
  Spin->lineEdit()->setFocus();
  Spin->lineEdit()->selectAll();
  QTest::keyClick(Spin->lineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(Spin->lineEdit()->text(), "");
  EXPECT_EQ(Changes, (std::vector<std::int32_t>{-10}));
  QTest::keyClicks(Spin->lineEdit(), "-");
  EXPECT_EQ(Spin->value(), -10);
  // Leaving with a text that reads as the minimum writes nothing back.
  Other->setFocus();
  EXPECT_EQ(Spin->lineEdit()->text(), "-");
  EXPECT_EQ(Changes.size(), 2u);
}

TEST_F(TSpinFixture, ButtonsAndKeysStepAndStopAtTheBounds) {
  for (int I = 0; I < 32; ++I)
    QTest::mouseClick(Spin->downButton(), Qt::LeftButton);
  EXPECT_EQ(Spin->value(), 0);
  // 145, 140, ... 0: thirty changes; the two steps below 0 leave "0" and fire nothing.
  ASSERT_EQ(Changes.size(), 30u);
  EXPECT_EQ(Changes.front(), 145);
  EXPECT_EQ(Changes.back(), 0);

  Spin->lineEdit()->setFocus();
  QTest::keyClick(Spin->lineEdit(), Qt::Key_Up);
  EXPECT_EQ(Spin->lineEdit()->text(), "5");
  Spin->setValue(299);
  QTest::mouseClick(Spin->upButton(), Qt::LeftButton);
  QTest::keyClick(Spin->lineEdit(), Qt::Key_Up);
  EXPECT_EQ(Spin->lineEdit()->text(), "300");
  QTest::keyClick(Spin->lineEdit(), Qt::Key_Down);
  EXPECT_EQ(Spin->lineEdit()->text(), "295");
}

TEST_F(TSpinFixture, AStepFromOutsideTheRangeClampsFirst) {
  Spin->lineEdit()->setText("1000");
  Changes.clear();
  Spin->stepUp();
  EXPECT_EQ(Spin->lineEdit()->text(), "300");
  Spin->lineEdit()->setText("2147483647");
  Spin->setRange(0, 2147483647);
  Spin->stepUp(); // no overflow past the 32-bit range
  EXPECT_EQ(Spin->value(), 2147483647);
}

} // namespace
