#include "PrintOptionsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace madorin {

namespace {

// The scale field's entries after the two choices: the scales plans are drawn at.
constexpr int OfferedScales[] = {20, 50, 100, 200, 500};
constexpr int AsScreenIndex = 0;
constexpr int FitIndex = 1;

} // namespace

PrintOptionsPage::PrintOptionsPage(const PrintOptions& options, QWidget* parent)
    : QWidget(parent), m_base(options) {
  setObjectName("printOptionsPage");
  setWindowTitle(tr("縮尺"));
  auto* form = new QFormLayout(this);

  m_unit = new QComboBox(this);
  m_unit->setObjectName("unitBox");
  for (DrawingUnit unit : {DrawingUnit::Millimetre, DrawingUnit::Centimetre, DrawingUnit::Metre})
    m_unit->addItem(QString::fromUtf8(unitName(unit)), static_cast<int>(unit));
  m_unit->setCurrentIndex(m_unit->findData(static_cast<int>(options.unit)));
  form->addRow(tr("1図面単位 ="), m_unit);

  m_scale = new QComboBox(this);
  m_scale->setObjectName("scaleBox");
  m_scale->setEditable(true);
  m_scale->setInsertPolicy(QComboBox::NoInsert);
  m_scale->addItem(tr("画面どおり"));
  m_scale->addItem(tr("用紙に合わせる"));
  for (int n : OfferedScales)
    m_scale->addItem(QStringLiteral("1:%1").arg(n));
  switch (options.scale.choice) {
  case ScaleChoice::AsScreen: m_scale->setCurrentIndex(AsScreenIndex); break;
  case ScaleChoice::Fit: m_scale->setCurrentIndex(FitIndex); break;
  case ScaleChoice::Fixed: {
    const QString text = QStringLiteral("1:%1").arg(options.scale.denominator);
    const int index = m_scale->findText(text);
    if (index >= 0)
      m_scale->setCurrentIndex(index);
    else
      m_scale->setEditText(text);
    break;
  }
  }
  m_scale->setToolTip(tr("1:N の N は 1〜10000"));
  form->addRow(tr("縮尺"), m_scale);

  m_turn = new QCheckBox(tr("用紙に合わせるとき、縮尺が大きくなる向きにする"), this);
  m_turn->setObjectName("turnBox");
  m_turn->setChecked(options.orientation == SheetOrientation::Automatic);
  form->addRow(m_turn);

  m_titleBlock = new QCheckBox(tr("表題欄と縮尺バー"), this);
  m_titleBlock->setObjectName("titleBlockBox");
  m_titleBlock->setChecked(options.titleBlock);
  form->addRow(m_titleBlock);
}

std::optional<PrintOptions> PrintOptionsPage::options() const {
  PrintOptions options = m_base;
  options.unit = static_cast<DrawingUnit>(m_unit->currentData().toInt());
  options.titleBlock = m_titleBlock->isChecked();
  options.orientation = m_turn->isChecked() ? SheetOrientation::Automatic : m_dialogOrientation;
  const QString text = m_scale->currentText().trimmed();
  if (text == m_scale->itemText(AsScreenIndex)) {
    options.scale = {ScaleChoice::AsScreen, options.scale.denominator};
  } else if (text == m_scale->itemText(FitIndex)) {
    options.scale = {ScaleChoice::Fit, options.scale.denominator};
  } else {
    // Typed as "1:250" or just "250".
    const QString ratio = text.startsWith(QStringLiteral("1:")) ? text : QStringLiteral("1:") + text;
    const auto scale = scaleFromText(ratio.toStdString());
    if (!scale)
      return std::nullopt;
    options.scale = *scale;
  }
  return options;
}

} // namespace madorin
