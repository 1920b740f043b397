#pragma once
// The flat integer spin edit: an edit box whose text is the value, with up and down buttons.
// It behaves as the offsets rely on, which a stock QSpinBox does not:
// - Value() reads the text as a decimal 32-bit integer, and as MinValue when the text is not
//   one (empty, a lone sign, a separator, too many digits); reading never clamps.
// - The buttons and the up/down keys set Value() +/- Increment, clamped into the range.
// - Losing the focus with a value outside the range writes the clamped value back.
// - Changed() is emitted on every change of the text (each key, each step, each write-back), and not
//   when a step leaves the text as it was.
#include <cstdint>
#include <optional>
#include <string_view>

#include <QLineEdit>
#include <QWidget>

class QToolButton;

class TSpinEdit : public QWidget {
  Q_OBJECT

public:
  explicit TSpinEdit(QWidget* Parent = nullptr);

  std::int32_t MinValue = 0;
  std::int32_t MaxValue = 100;
  std::int32_t Increment = 1;

  std::int32_t Value() const;
  // Writes the decimal text of Value clamped into the range (when the range is not empty).
  void SetValue(std::int32_t Value);
  void StepUp();
  void StepDown();

  QLineEdit* Edit() const { return FEdit; }
  QToolButton* UpButton() const { return FUp; }
  QToolButton* DownButton() const { return FDown; }

signals:
  // Every change of the text.
  void Changed();

private:
  class TEdit;
  void Step(std::int64_t Delta);
  void CheckOnExit();

  QLineEdit* FEdit;
  QToolButton* FUp;
  QToolButton* FDown;
};

// A decimal 32-bit integer: an optional sign and at least one digit, nothing else.
std::optional<std::int32_t> ParseInt32(std::u16string_view Text);
