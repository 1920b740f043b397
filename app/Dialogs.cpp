#include "Dialogs.h"

#include <cstdio>
#include <new>

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTabWidget>

#include "LoadReport.h"
#include "PrintOptionsPage.h"
#include "Printer.h"
#include "SheetPrint.h"

namespace madorin {

std::string errorBoxText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
    return message + ".";
  return message;
}

void Dialogs::showCurrentError() noexcept {
  std::string message;
  try {
    throw;
  } catch (const std::bad_alloc&) {
    message = "Out of memory";
  } catch (const MadorinError& e) {
    message = e.code() == madorin::ErrorCode::Other
                  ? std::string(e.what())
                  : madorin::translatedMessage(e.code(), e.argument()).toStdString();
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "Unknown error";
  }
  try {
    showErrorBox(message);
  } catch (...) {
    // The box itself failed (no memory left): say it where it can still be said.
    std::fprintf(stderr, "%s\n", errorBoxText(message).c_str());
  }
}

namespace {

// A damaged file can name a value of megabytes in an error message, and Qt takes minutes to
// lay such a box out: a long text shows its beginning and its end, which say what it is about.
QString boxText(const std::string& text) {
  QString full = QString::fromStdString(text);
  qsizetype head = 1000, tail = 200;
  if (full.size() <= head + tail + 3)
    return full;
  if (full[head - 1].isHighSurrogate())
    --head;
  if (full[full.size() - tail].isLowSurrogate())
    --tail;
  return full.left(head) + QStringLiteral(" … ") + full.right(tail);
}

void show(const std::string& title, QMessageBox::Icon icon, const std::string& text,
          const std::string& detail = {}) {
  QMessageBox box(icon, QString::fromStdString(title), boxText(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  if (!detail.empty())
    box.setInformativeText(boxText(detail));
  // A file's name and the reason are worth copying into a mail or a terminal.
  for (QLabel* label : box.findChildren<QLabel*>())
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  box.exec();
}

} // namespace

void QtDialogs::showMessage(const std::string& text, const std::string& detail) {
  show(m_title, QMessageBox::NoIcon, text, detail);
}

// The full stop follows the text as shown.
void QtDialogs::showErrorBox(const std::string& message, const std::string& detail) {
  show(m_title, QMessageBox::Critical, errorBoxText(message), detail);
}

void QtDialogs::showInformation(const std::string& text) {
  show(m_title, QMessageBox::Information, text);
}

QString QtDialogs::chooseFileToOpen(const QStringList& filters, QString& selectedFilter,
                                     const QString& start) {
  // Qt's own dialog: the same on every desktop. With the details hidden each entry reads
  // exactly as its description; Qt matches the patterns without regard to case.
  QFileDialog box(QApplication::activeWindow());
  box.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  box.setAcceptMode(QFileDialog::AcceptOpen);
  box.setFileMode(QFileDialog::ExistingFile);
  box.setNameFilters(filters);
  if (filters.contains(selectedFilter))
    box.selectNameFilter(selectedFilter);
  const QFileInfo startAt(start);
  if (startAt.isDir()) {
    box.setDirectory(startAt.absoluteFilePath());
  } else if (!start.isEmpty()) {
    box.setDirectory(startAt.absolutePath());
    box.selectFile(startAt.fileName());
  }
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
    return {};
  // Details hidden, Qt answers with the entry's description alone.
  const QString selected = box.selectedNameFilter();
  for (const QString& filter : filters)
    if (filter == selected || filter.startsWith(selected + " ("))
      selectedFilter = filter;
  return box.selectedFiles().first();
}

QString QtDialogs::chooseFileToSave(const QString& filter, const QString& suggested) {
  QFileDialog box(QApplication::activeWindow());
  box.setOptions(QFileDialog::DontUseNativeDialog);
  box.setAcceptMode(QFileDialog::AcceptSave);
  box.setFileMode(QFileDialog::AnyFile);
  box.setNameFilter(filter);
  const QFileInfo start(suggested);
  box.setDirectory(start.absolutePath());
  box.selectFile(start.fileName());
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
    return {};
  return box.selectedFiles().first();
}

namespace {

// The whole document only; printing to a PDF file is offered, so the window can print where
// no print queue exists.
void offerWholeDocument(QPrintDialog& dialog) {
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setPrintRange(QAbstractPrintDialog::AllPages);
}

} // namespace

bool QtDialogs::choosePrinter(Printer& printer) {
  QPrintDialog dialog(&printer.qtPrinter(), QApplication::activeWindow());
  offerWholeDocument(dialog);
  return dialog.exec() == QDialog::Accepted;
}

namespace {

// Qt's dialog on Unix keeps its option tabs under "Options >>": they are opened before the
// dialog shows (the button with the reset role is that one), and ours is the tab in front.
void showOptionTab(QPrintDialog& dialog, QWidget* page) {
  if (!page->isVisibleTo(&dialog))
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
      for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole) {
          button->click();
          break;
        }
  // Whatever another Qt does with its button, what holds the page is shown.
  for (QWidget* w = page; w && w != &dialog; w = w->parentWidget()) {
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
      tabs->setCurrentWidget(page);
    if (!w->isVisibleTo(&dialog))
      w->setVisible(true);
  }
}

} // namespace

bool QtDialogs::choosePrintOptions(Printer& printer, madorin::PrintOptions& options,
                                   bool screenPageCuts) {
  QPrintDialog dialog(&printer.qtPrinter(), QApplication::activeWindow());
  offerWholeDocument(dialog);
  auto* page = new madorin::PrintOptionsPage(options); // the dialog owns it
  if (screenPageCuts && options.scale.choice == madorin::ScaleChoice::AsScreen)
    page->proposeFit();
  dialog.setOptionTabs({page});
  showOptionTab(dialog, page);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  page->setDialogOrientation(printer.qtPrinter().pageLayout().orientation() == QPageLayout::Landscape
                                 ? madorin::SheetOrientation::Landscape
                                 : madorin::SheetOrientation::Portrait);
  const auto chosen = page->options();
  if (!chosen) {
    showMessage(QCoreApplication::translate("QtDialogs", "縮尺は 1:1 から 1:10000 までです")
                    .toStdString());
    return false;
  }
  options = *chosen;
  if (options.paper)
    printer.qtPrinter().setPageSize(madorin::pageSizeOf(*options.paper));
  return true;
}

void QtDialogs::showPrintPreview(const std::function<void(QPrinter&)>& paint,
                                 const std::string& note) {
  QPrinter preview(QPrinter::HighResolution);
  QPrintPreviewDialog dialog(&preview, QApplication::activeWindow());
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&](QPrinter* printer) { paint(*printer); });
  if (!note.empty()) {
    // Above the pages, under the tool bar.
    auto* line = new QLabel(QString::fromStdString(note), &dialog);
    line->setObjectName("previewNote");
    line->setWordWrap(true);
    if (auto* column = qobject_cast<QBoxLayout*>(dialog.layout()))
      column->insertWidget(1, line);
    else
      dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" - ") + line->text());
  }
  dialog.exec();
}

} // namespace madorin
