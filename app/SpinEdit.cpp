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
class TSpinEdit::Edit : public QLineEdit {
public:
  Edit(TSpinEdit& owner) : QLineEdit(&owner), m_owner(owner) {}

protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Up && event->modifiers() == Qt::NoModifier) {
      m_owner.stepUp();
      return;
    }
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
      m_owner.stepDown();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    m_owner.checkOnExit();
  }

private:
  TSpinEdit& m_owner;
};

TSpinEdit::TSpinEdit(QWidget* parent)
    : QWidget(parent), m_edit(new Edit(*this)), m_up(new QToolButton(this)),
      m_down(new QToolButton(this)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(m_edit, 1);
  auto* buttons = new QVBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  for (QToolButton* button : {m_up, m_down}) {
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setAutoRaise(true);
    button->setFixedWidth(12);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    buttons->addWidget(button);
  }
  m_up->setArrowType(Qt::UpArrow);
  m_down->setArrowType(Qt::DownArrow);
  row->addLayout(buttons);
  setFocusProxy(m_edit);
  // Flat: a thin frame in the face colour, the inside in the parent's colour.
  m_edit->setStyleSheet("QLineEdit { border: 1px solid palette(mid); background: palette(window);"
                        " padding: 0px 1px; }");
  m_edit->setText("0");
  connect(m_up, &QToolButton::clicked, this, &TSpinEdit::stepUp);
  connect(m_down, &QToolButton::clicked, this, &TSpinEdit::stepDown);
  connect(m_edit, &QLineEdit::textChanged, this, [this] { emit valueChanged(value()); });
}

std::int32_t TSpinEdit::value() const {
  const QString text = m_edit->text();
  const auto parsed =
      ParseInt32(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                     static_cast<std::size_t>(text.size())));
  return parsed ? *parsed : m_minimum;
}

void TSpinEdit::setValue(std::int32_t newValue) {
  if (m_minimum <= m_maximum)
    newValue = std::clamp(newValue, m_minimum, m_maximum);
  const QString text = QString::number(newValue);
  if (text != m_edit->text())
    m_edit->setText(text);
}

void TSpinEdit::setRange(std::int32_t minimum, std::int32_t maximum) {
  m_minimum = minimum;
  m_maximum = maximum;
}

void TSpinEdit::step(std::int64_t delta) {
  const std::int64_t next = std::clamp<std::int64_t>(value() + delta,
                                                     std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max());
  setValue(static_cast<std::int32_t>(next));
}

void TSpinEdit::stepUp() { step(m_singleStep); }

void TSpinEdit::stepDown() { step(-std::int64_t{m_singleStep}); }

void TSpinEdit::checkOnExit() {
  const std::int32_t current = value();
  if (m_minimum <= m_maximum && (current < m_minimum || current > m_maximum))
    setValue(current);
}
