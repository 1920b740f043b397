#include "SpinEdit.h"

#include <algorithm>
#include <limits>

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>


std::optional<std::int32_t> ParseInt32(std::u16string_view Text) {
  std::size_t I = 0;
  bool Negative = false;
  if (I < Text.size() && (Text[I] == u'+' || Text[I] == u'-')) {
    Negative = Text[I] == u'-';
    ++I;
  }
  if (I == Text.size())
    return std::nullopt;
  std::int64_t Magnitude = 0;
  for (; I < Text.size(); ++I) {
    const char16_t C = Text[I];
    if (C < u'0' || C > u'9')
      return std::nullopt;
    Magnitude = Magnitude * 10 + (C - u'0');
    if (Magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
      return std::nullopt;
  }
  const std::int64_t Result = Negative ? -Magnitude : Magnitude;
  if (Result > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(Result);
}

// The edit part: arrow keys step, leaving it checks the range.
class TSpinEdit::TEdit : public QLineEdit {
public:
  TEdit(TSpinEdit& Owner) : QLineEdit(&Owner), FOwner(Owner) {}

protected:
  void keyPressEvent(QKeyEvent* Event) override {
    if (Event->key() == Qt::Key_Up && Event->modifiers() == Qt::NoModifier) {
      FOwner.StepUp();
      return;
    }
    if (Event->key() == Qt::Key_Down && Event->modifiers() == Qt::NoModifier) {
      FOwner.StepDown();
      return;
    }
    QLineEdit::keyPressEvent(Event);
  }
  void focusOutEvent(QFocusEvent* Event) override {
    QLineEdit::focusOutEvent(Event);
    FOwner.CheckOnExit();
  }

private:
  TSpinEdit& FOwner;
};

TSpinEdit::TSpinEdit(QWidget* Parent)
    : QWidget(Parent), FEdit(new TEdit(*this)), FUp(new QToolButton(this)),
      FDown(new QToolButton(this)) {
  auto* Row = new QHBoxLayout(this);
  Row->setContentsMargins(0, 0, 0, 0);
  Row->setSpacing(0);
  Row->addWidget(FEdit, 1);
  auto* Buttons = new QVBoxLayout;
  Buttons->setContentsMargins(0, 0, 0, 0);
  Buttons->setSpacing(0);
  for (QToolButton* Button : {FUp, FDown}) {
    Button->setFocusPolicy(Qt::NoFocus);
    Button->setAutoRepeat(true);
    Button->setAutoRaise(true);
    Button->setFixedWidth(12);
    Button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    Buttons->addWidget(Button);
  }
  FUp->setArrowType(Qt::UpArrow);
  FDown->setArrowType(Qt::DownArrow);
  Row->addLayout(Buttons);
  setFocusProxy(FEdit);
  // Flat: a thin frame in the face colour, the inside in the parent's colour.
  FEdit->setStyleSheet("QLineEdit { border: 1px solid palette(mid); background: palette(window);"
                       " padding: 0px 1px; }");
  FEdit->setText("0");
  connect(FUp, &QToolButton::clicked, this, &TSpinEdit::StepUp);
  connect(FDown, &QToolButton::clicked, this, &TSpinEdit::StepDown);
  connect(FEdit, &QLineEdit::textChanged, this, &TSpinEdit::Changed);
}

std::int32_t TSpinEdit::Value() const {
  const QString Text = FEdit->text();
  const auto Parsed =
      ParseInt32(std::u16string_view(reinterpret_cast<const char16_t*>(Text.utf16()),
                                     static_cast<std::size_t>(Text.size())));
  return Parsed ? *Parsed : MinValue;
}

void TSpinEdit::SetValue(std::int32_t NewValue) {
  if (MinValue <= MaxValue)
    NewValue = std::clamp(NewValue, MinValue, MaxValue);
  const QString Text = QString::number(NewValue);
  if (Text != FEdit->text())
    FEdit->setText(Text);
}

void TSpinEdit::Step(std::int64_t Delta) {
  const std::int64_t Next = std::clamp<std::int64_t>(Value() + Delta,
                                                     std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max());
  SetValue(static_cast<std::int32_t>(Next));
}

void TSpinEdit::StepUp() { Step(Increment); }

void TSpinEdit::StepDown() { Step(-std::int64_t{Increment}); }

void TSpinEdit::CheckOnExit() {
  const std::int32_t Current = Value();
  if (MinValue <= MaxValue && (Current < MinValue || Current > MaxValue))
    SetValue(Current);
}
