#pragma once
// The print dialog's page of our own: the scale (as on screen, fit to page, 1:N), the drawing
// unit, the paper, the pens of scaled sheets, whether fit to page may turn the sheet, and the
// title block. Shows a PrintOptions and reads it back; the orientation stays on the dialog's
// own pages, and so does the paper while ours is left at the printer's.
#include <QWidget>

#include "PrintLayout.h"

class QCheckBox;
class QComboBox;
class QLabel;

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

  // For a page as on screen that would cut the plan: fit to page chosen in its place, and a
  // line above the choices saying why. As on screen stays in the list.
  void proposeFit();

  QComboBox* unitBox() const { return m_unit; }
  QComboBox* scaleBox() const { return m_scale; }
  QComboBox* paperBox() const { return m_paper; }
  QComboBox* penBox() const { return m_pen; }
  QCheckBox* turnBox() const { return m_turn; }
  QCheckBox* titleBlockBox() const { return m_titleBlock; }
  QLabel* reasonLabel() const { return m_reason; }

private:
  QLabel* m_reason = nullptr;
  QComboBox* m_unit = nullptr;
  QComboBox* m_scale = nullptr;
  QComboBox* m_paper = nullptr;
  QComboBox* m_pen = nullptr;
  QCheckBox* m_turn = nullptr;
  QCheckBox* m_titleBlock = nullptr;
  PrintOptions m_base;
  SheetOrientation m_dialogOrientation = SheetOrientation::Automatic;
};

} // namespace madorin
