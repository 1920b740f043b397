#pragma once
// The print dialog's page of our own: the drawing unit, the scale (as on screen, fit to page,
// 1:N), whether fit to page may turn the sheet, and the title block. Shows a PrintOptions and
// reads it back; the paper and its orientation stay on the dialog's own pages.
#include <QWidget>

#include "PrintLayout.h"

class QCheckBox;
class QComboBox;

namespace madorin {

class PrintOptionsPage : public QWidget {
  Q_OBJECT

public:
  explicit PrintOptionsPage(const PrintOptions& options, QWidget* parent = nullptr);

  // The options shown; nullopt while the scale field holds no 1:N with N from 1 to 10,000.
  std::optional<PrintOptions> options() const;
  // Orientation as options() gives it: Automatic when fit to page may turn the sheet, else
  // the dialog's own (Portrait or Landscape) as passed.
  void setDialogOrientation(SheetOrientation orientation) { m_dialogOrientation = orientation; }

  QComboBox* unitBox() const { return m_unit; }
  QComboBox* scaleBox() const { return m_scale; }
  QCheckBox* turnBox() const { return m_turn; }
  QCheckBox* titleBlockBox() const { return m_titleBlock; }

private:
  QComboBox* m_unit = nullptr;
  QComboBox* m_scale = nullptr;
  QCheckBox* m_turn = nullptr;
  QCheckBox* m_titleBlock = nullptr;
  PrintOptions m_base; // what the page does not show (the paper)
  SheetOrientation m_dialogOrientation = SheetOrientation::Automatic;
};

} // namespace madorin
