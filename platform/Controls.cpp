#include "Controls.h"

#include <QIcon>

#include "Application.h"

void SetHint(QWidget& Control, const QString& Hint, bool Show) {
  Control.setProperty("hint", Hint);
  Control.setToolTip(Show ? Hint : QString());
}

QString HintOf(const QWidget& Control) { return Control.property("hint").toString(); }

TFlatSpeedButton::TFlatSpeedButton(QWidget* Parent) : QToolButton(Parent) {
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  setIconSize(QSize(16, 16));
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  QObject::connect(this, &QToolButton::clicked, this, [this] {
    if (OnClick)
      Application.Guard(OnClick);
  });
}

void TFlatSpeedButton::SetGlyph(const QIcon& Glyph) { setIcon(Glyph); }

TFlatEdit::TFlatEdit(QWidget* Parent) : QLineEdit(Parent) {
  setStyleSheet("QLineEdit { border: 1px solid palette(mid); background: palette(window);"
                " padding: 0px; }");
  // Qt keeps 2 pixels inside the frame on each side; a flat edit box of the designed 26
  // pixels needs them to show "0.31" whole.
  setTextMargins(-2, 0, -2, 0);
}
