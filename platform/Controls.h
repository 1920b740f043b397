#pragma once
// The small flat controls of the tool bar: speed buttons and the edit box, and hints that a
// control shows as a tool tip only when told to.
#include <functional>

#include <QLineEdit>
#include <QString>
#include <QToolButton>

class QIcon;

// Keeps Hint on the control (property "hint"); it shows as a tool tip only with Show.
void SetHint(QWidget& Control, const QString& Hint, bool Show);
QString HintOf(const QWidget& Control);

// A flat button with one 16 x 16 picture (Qt derives the disabled look) that takes no focus.
class TFlatSpeedButton : public QToolButton {
public:
  explicit TFlatSpeedButton(QWidget* Parent = nullptr);
  void SetGlyph(const QIcon& Glyph);
  // Runs through the application's guard.
  std::function<void()> OnClick;
};

// A flat edit box: a thin frame, the inside in the face colour.
class TFlatEdit : public QLineEdit {
public:
  explicit TFlatEdit(QWidget* Parent = nullptr);
};
