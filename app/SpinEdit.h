#pragma once
// The flat integer spin edit: an edit box whose text is the value, with up and down buttons.
// It behaves as the offsets rely on, which a stock QSpinBox does not:
// - value() reads the text as a decimal 32-bit integer, and as minimum() when the text is not
//   one (empty, a lone sign, a separator, too many digits); reading never clamps.
// - The buttons and the up/down keys set value() +/- singleStep(), clamped into the range.
// - Losing the focus with a value outside the range writes the clamped value back.
// - valueChanged() is emitted on every change of the text (each key, each step, each
//   write-back), and not when a step leaves the text as it was.
#include <cstdint>
#include <optional>
#include <string_view>

#include <QLineEdit>
#include <QWidget>

class QToolButton;

namespace madorin {

class SpinEdit : public QWidget {
  Q_OBJECT

public:
  explicit SpinEdit(QWidget* parent = nullptr);

  std::int32_t value() const;
  // Writes the decimal text of value clamped into the range (when the range is not empty).
  void setValue(std::int32_t value);
  // The range a step or leaving the field clamps into; the text is not touched.
  void setRange(std::int32_t minimum, std::int32_t maximum);
  std::int32_t minimum() const { return m_minimum; }
  std::int32_t maximum() const { return m_maximum; }
  void setSingleStep(std::int32_t step) { m_singleStep = step; }
  std::int32_t singleStep() const { return m_singleStep; }
  void stepUp();
  void stepDown();

  QLineEdit* lineEdit() const { return m_edit; }
  QToolButton* upButton() const { return m_up; }
  QToolButton* downButton() const { return m_down; }

signals:
  // Every change of the text, with value() after it.
  void valueChanged(int value);

private:
  class Edit;
  void step(std::int64_t delta);
  void checkOnExit();

  std::int32_t m_minimum = 0;
  std::int32_t m_maximum = 100;
  std::int32_t m_singleStep = 1;
  QLineEdit* m_edit;
  QToolButton* m_up;
  QToolButton* m_down;
};

// A decimal 32-bit integer: an optional sign and at least one digit, nothing else.
std::optional<std::int32_t> parseInt32(std::u16string_view text);

} // namespace madorin
