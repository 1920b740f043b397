/*
 * Keeps the number only as the text of the line edit: value() parses it at each call and
 * setValue() writes it. Buttons and arrow keys both end in step(), which reads through value() and
 * writes through setValue(), where the range is applied. Typed text may lie outside the range
 * until the focus leaves and checkOnExit() runs.
 */
#include "SpinEdit.h"

#include <algorithm>
#include <limits>

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace madorin {

std::optional<std::int32_t> parseInt32(std::u16string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  // Catches both an empty text and a lone sign.
  if (i == text.size())
    return std::nullopt;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9')
      return std::nullopt;
    magnitude = magnitude * 10 + (c - u'0');
    // Checked after each digit, so the 64-bit sum cannot overflow however long the text is. The
    // limit is 2147483648, one above the maximum, to let -2147483648 through; the same digits
    // without a minus are refused below.
    if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
      return std::nullopt;
  }
  const std::int64_t result = negative ? -magnitude : magnitude;
  if (result > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(result);
}

// The edit part: arrow keys step, leaving it checks the range.
class SpinEdit::Edit : public QLineEdit {
public:
  Edit(SpinEdit& owner) : QLineEdit(&owner), m_owner(owner) {}

protected:
  void keyPressEvent(QKeyEvent* event) override {
    // With a modifier held, as in Shift+Up, the key goes on to QLineEdit.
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
    // The base class goes first, so its editingFinished() can come before an out-of-range text is
    // corrected.
    QLineEdit::focusOutEvent(event);
    m_owner.checkOnExit();
  }

private:
  SpinEdit& m_owner;
};

SpinEdit::SpinEdit(QWidget* parent)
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
    // A button that took the focus from the field would set off checkOnExit() before its own step.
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
  // Set before textChanged is connected, so construction emits no valueChanged().
  m_edit->setText("0");
  connect(m_up, &QToolButton::clicked, this, &SpinEdit::stepUp);
  connect(m_down, &QToolButton::clicked, this, &SpinEdit::stepDown);
  connect(m_edit, &QLineEdit::textChanged, this, [this] { emit valueChanged(value()); });
}

std::int32_t SpinEdit::value() const {
  const QString text = m_edit->text();
  const auto parsed =
      parseInt32(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                     static_cast<std::size_t>(text.size())));
  return parsed ? *parsed : m_minimum;
}

void SpinEdit::setValue(std::int32_t newValue) {
  // std::clamp is undefined when the minimum exceeds the maximum.
  if (m_minimum <= m_maximum)
    newValue = std::clamp(newValue, m_minimum, m_maximum);
  const QString text = QString::number(newValue);
  // Compares texts, not numbers: "007" is rewritten as "7" and emits valueChanged(), though the
  // value is the same.
  if (text != m_edit->text())
    m_edit->setText(text);
}

void SpinEdit::setRange(std::int32_t minimum, std::int32_t maximum) {
  m_minimum = minimum;
  m_maximum = maximum;
}

void SpinEdit::step(std::int64_t delta) {
  // Added in 64 bits, so 2147483647 + 1 is held at the limit instead of overflowing. The range
  // follows in setValue(): with 0 to 100 and a step of 10, 95 goes to 105 and is written as 100.
  const std::int64_t next = std::clamp<std::int64_t>(value() + delta,
                                                     std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max());
  setValue(static_cast<std::int32_t>(next));
}

void SpinEdit::stepUp() { step(m_singleStep); }

// Widened before negating, as the lowest 32-bit step has no 32-bit opposite.
void SpinEdit::stepDown() { step(-std::int64_t{m_singleStep}); }

void SpinEdit::checkOnExit() {
  const std::int32_t current = value();
  // A text that is no number reads as the minimum, which is in range, so it stays as typed.
  if (m_minimum <= m_maximum && (current < m_minimum || current > m_maximum))
    setValue(current);
}

} // namespace madorin
