/*
 * Fills a form from a PrintOptions and turns the form back into one. The constructor keeps the
 * given options as a base, and options() lays what the boxes show over a copy of it, so a field
 * without a box keeps its given value. The unit, paper and pen boxes carry enum values as item
 * data, but the scale box is read by its text because it can be typed into. The dialog's
 * orientation comes in separately and counts only while the turn box is unticked.
 */
#include "PrintOptionsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace madorin {

namespace {

// The scale field's entries after the two choices: the scales plans are drawn at.
constexpr int OfferedScales[] = {20, 50, 100, 200, 500};
// This and FitIndex must match the order of the first two addItem() calls on the scale box;
// options() also recognises those choices by the texts at these positions.
constexpr int AsScreenIndex = 0;
constexpr int FitIndex = 1;
// Stored beside Paper values cast to int, so no Paper may have the value -1.
constexpr int PrintersPaper = -1; // the paper box's data for the printer's own

} // namespace

PrintOptionsPage::PrintOptionsPage(const PrintOptions& options, QWidget* parent)
    : QWidget(parent), m_base(options) {
  setObjectName("printOptionsPage");
  setWindowTitle(tr("縮尺"));
  auto* form = new QFormLayout(this);

  m_reason = new QLabel(
      tr("画面どおりでは図面が用紙からはみ出すので、「用紙に合わせる」を選んであります。画面どおりも選べます。"),
      this);
  m_reason->setObjectName("cutReasonLabel");
  m_reason->setWordWrap(true);
  m_reason->setVisible(false);
  form->addRow(m_reason);

  m_scale = new QComboBox(this);
  m_scale->setObjectName("scaleBox");
  m_scale->setEditable(true);
  // Otherwise Enter would add the typed text to the list as a new entry.
  m_scale->setInsertPolicy(QComboBox::NoInsert);
  m_scale->addItem(tr("画面どおり"));
  m_scale->addItem(tr("用紙に合わせる"));
  for (int n : OfferedScales)
    m_scale->addItem(QStringLiteral("1:%1").arg(n));
  switch (options.scale.choice) {
  case ScaleChoice::AsScreen: m_scale->setCurrentIndex(AsScreenIndex); break;
  case ScaleChoice::Fit: m_scale->setCurrentIndex(FitIndex); break;
  case ScaleChoice::Fixed: {
    // A denominator of 100 gives "1:100", found at index 4; 250 gives "1:250", which is not listed
    // and goes into the edit field. The current index does not follow such a text.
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

  m_unit = new QComboBox(this);
  m_unit->setObjectName("unitBox");
  for (DrawingUnit unit : {DrawingUnit::Millimetre, DrawingUnit::Centimetre, DrawingUnit::Metre})
    m_unit->addItem(QString::fromUtf8(unitName(unit)), static_cast<int>(unit));
  // A unit left out of the loop above would give index -1 and an empty box, which options() would
  // read as 0.
  m_unit->setCurrentIndex(m_unit->findData(static_cast<int>(options.unit)));
  form->addRow(tr("1図面単位 ="), m_unit);

  m_paper = new QComboBox(this);
  m_paper->setObjectName("paperBox");
  m_paper->addItem(tr("プリンターの設定のまま"), PrintersPaper);
  for (Paper paper : AllPapers)
    m_paper->addItem(QString::fromUtf8(paperName(paper)), static_cast<int>(paper));
  m_paper->setCurrentIndex(
      m_paper->findData(options.paper ? static_cast<int>(*options.paper) : PrintersPaper));
  m_paper->setToolTip(tr("B4 と B5 は JIS の大きさです（257 × 364 mm、182 × 257 mm）。"));
  form->addRow(tr("用紙"), m_paper);

  m_pen = new QComboBox(this);
  m_pen->setObjectName("penBox");
  m_pen->addItem(tr("細い（0.25 mm）"), static_cast<int>(PenWeight::Thin));
  m_pen->addItem(tr("標準（0.35 mm）"), static_cast<int>(PenWeight::Normal));
  m_pen->addItem(tr("太い（0.5 mm）"), static_cast<int>(PenWeight::Bold));
  m_pen->setCurrentIndex(m_pen->findData(static_cast<int>(options.pen)));
  m_pen->setToolTip(tr("用紙に合わせるときと 1:N のときの階の線の太さです。補助線と矩形はその約半分です。"));
  form->addRow(tr("線の太さ"), m_pen);

  m_turn = new QCheckBox(tr("用紙に合わせるとき、縮尺が大きくなる向きにする"), this);
  m_turn->setObjectName("turnBox");
  m_turn->setChecked(options.orientation == SheetOrientation::Automatic);
  form->addRow(m_turn);

  m_titleBlock = new QCheckBox(tr("表題欄と縮尺バー"), this);
  m_titleBlock->setObjectName("titleBlockBox");
  m_titleBlock->setChecked(options.titleBlock);
  form->addRow(m_titleBlock);
}

void PrintOptionsPage::proposeFit() {
  // Selecting the entry also replaces a typed scale, so options() then gives Fit. The reason stays
  // visible even if another scale is chosen afterwards.
  m_scale->setCurrentIndex(FitIndex);
  m_reason->setVisible(true);
}

std::optional<PrintOptions> PrintOptionsPage::options() const {
  PrintOptions options = m_base;
  options.unit = static_cast<DrawingUnit>(m_unit->currentData().toInt());
  const int paper = m_paper->currentData().toInt();
  options.paper = paper == PrintersPaper ? std::nullopt : std::optional(static_cast<Paper>(paper));
  options.pen = static_cast<PenWeight>(m_pen->currentData().toInt());
  options.titleBlock = m_titleBlock->isChecked();
  // Until setDialogOrientation() is called, the unticked box gives Automatic too.
  options.orientation = m_turn->isChecked() ? SheetOrientation::Automatic : m_dialogOrientation;
  const QString text = m_scale->currentText().trimmed();
  // Compared with the item's own text, so this holds in whichever language the entries were made.
  // The base's denominator is carried along for both named choices.
  if (text == m_scale->itemText(AsScreenIndex)) {
    options.scale = {ScaleChoice::AsScreen, options.scale.denominator};
  } else if (text == m_scale->itemText(FitIndex)) {
    options.scale = {ScaleChoice::Fit, options.scale.denominator};
  } else {
    // Typed as "1:250" or just "250".
    const QString ratio = text.startsWith(QStringLiteral("1:")) ? text : QStringLiteral("1:") + text;
    const auto scale = scaleFromText(ratio.toStdString());
    // One unreadable scale withholds the whole result, even when the other boxes are valid.
    if (!scale)
      return std::nullopt;
    options.scale = *scale;
  }
  return options;
}

} // namespace madorin
