#include "Dialogs.h"

#include <cstdio>
#include <new>

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

#include "LoadReport.h"
#include "PrintOptionsPage.h"
#include "Printer.h"

std::string ErrorBoxText(const std::string& Message) {
  if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.')
    return Message + ".";
  return Message;
}

void TDialogs::ShowCurrentError() noexcept {
  std::string Message;
  try {
    throw;
  } catch (const std::bad_alloc&) {
    Message = "Out of memory";
  } catch (const EMadorinError& E) {
    Message = E.code() == madorin::ErrorCode::Other
                  ? std::string(E.what())
                  : madorin::translatedMessage(E.code(), E.argument()).toStdString();
  } catch (const std::exception& E) {
    Message = E.what();
  } catch (...) {
    Message = "Unknown error";
  }
  try {
    ShowErrorBox(Message);
  } catch (...) {
    // The box itself failed (no memory left): say it where it can still be said.
    std::fprintf(stderr, "%s\n", ErrorBoxText(Message).c_str());
  }
}

namespace {

// A damaged file can name a value of megabytes in an error message, and Qt takes minutes to
// lay such a box out: a long text shows its beginning and its end, which say what it is about.
QString BoxText(const std::string& Text) {
  QString Full = QString::fromStdString(Text);
  qsizetype Head = 1000, Tail = 200;
  if (Full.size() <= Head + Tail + 3)
    return Full;
  if (Full[Head - 1].isHighSurrogate())
    --Head;
  if (Full[Full.size() - Tail].isLowSurrogate())
    --Tail;
  return Full.left(Head) + QStringLiteral(" … ") + Full.right(Tail);
}

void Show(const std::string& Title, QMessageBox::Icon Icon, const std::string& Text,
          const std::string& Detail = {}) {
  QMessageBox Box(Icon, QString::fromStdString(Title), BoxText(Text), QMessageBox::Ok,
                  QApplication::activeWindow());
  if (!Detail.empty())
    Box.setInformativeText(BoxText(Detail));
  // A file's name and the reason are worth copying into a mail or a terminal.
  for (QLabel* Label : Box.findChildren<QLabel*>())
    Label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Box.exec();
}

} // namespace

void TQtDialogs::ShowMessage(const std::string& Text, const std::string& Detail) {
  Show(FTitle, QMessageBox::NoIcon, Text, Detail);
}

// The full stop follows the text as shown.
void TQtDialogs::ShowErrorBox(const std::string& Message, const std::string& Detail) {
  Show(FTitle, QMessageBox::Critical, ErrorBoxText(Message), Detail);
}

void TQtDialogs::ShowInformation(const std::string& Text) {
  Show(FTitle, QMessageBox::Information, Text);
}

QString TQtDialogs::ChooseFileToOpen(const QStringList& Filters, QString& SelectedFilter,
                                     const QString& Start) {
  // Qt's own dialog: the same on every desktop. With the details hidden each entry reads
  // exactly as its description; Qt matches the patterns without regard to case.
  QFileDialog Box(QApplication::activeWindow());
  Box.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  Box.setAcceptMode(QFileDialog::AcceptOpen);
  Box.setFileMode(QFileDialog::ExistingFile);
  Box.setNameFilters(Filters);
  if (Filters.contains(SelectedFilter))
    Box.selectNameFilter(SelectedFilter);
  const QFileInfo StartAt(Start);
  if (StartAt.isDir()) {
    Box.setDirectory(StartAt.absoluteFilePath());
  } else if (!Start.isEmpty()) {
    Box.setDirectory(StartAt.absolutePath());
    Box.selectFile(StartAt.fileName());
  }
  if (Box.exec() != QDialog::Accepted || Box.selectedFiles().isEmpty())
    return {};
  // Details hidden, Qt answers with the entry's description alone.
  const QString Selected = Box.selectedNameFilter();
  for (const QString& Filter : Filters)
    if (Filter == Selected || Filter.startsWith(Selected + " ("))
      SelectedFilter = Filter;
  return Box.selectedFiles().first();
}

QString TQtDialogs::ChooseFileToSave(const QString& Filter, const QString& Suggested) {
  QFileDialog Box(QApplication::activeWindow());
  Box.setOptions(QFileDialog::DontUseNativeDialog);
  Box.setAcceptMode(QFileDialog::AcceptSave);
  Box.setFileMode(QFileDialog::AnyFile);
  Box.setNameFilter(Filter);
  const QFileInfo Start(Suggested);
  Box.setDirectory(Start.absolutePath());
  Box.selectFile(Start.fileName());
  if (Box.exec() != QDialog::Accepted || Box.selectedFiles().isEmpty())
    return {};
  return Box.selectedFiles().first();
}

namespace {

// The whole document only; printing to a PDF file is offered, so the window can print where
// no print queue exists.
void OfferWholeDocument(QPrintDialog& Dialog) {
  Dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  Dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  Dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  Dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  Dialog.setPrintRange(QAbstractPrintDialog::AllPages);
}

} // namespace

bool TQtDialogs::ChoosePrinter(TPrinter& Printer) {
  QPrintDialog Dialog(&Printer.QtPrinter(), QApplication::activeWindow());
  OfferWholeDocument(Dialog);
  return Dialog.exec() == QDialog::Accepted;
}

bool TQtDialogs::ChoosePrintOptions(TPrinter& Printer, madorin::PrintOptions& Options) {
  QPrintDialog Dialog(&Printer.QtPrinter(), QApplication::activeWindow());
  OfferWholeDocument(Dialog);
  auto* Page = new madorin::PrintOptionsPage(Options); // the dialog owns it
  Dialog.setOptionTabs({Page});
  if (Dialog.exec() != QDialog::Accepted)
    return false;
  Page->setDialogOrientation(Printer.QtPrinter().pageLayout().orientation() == QPageLayout::Landscape
                                 ? madorin::SheetOrientation::Landscape
                                 : madorin::SheetOrientation::Portrait);
  const auto Chosen = Page->options();
  if (!Chosen) {
    ShowMessage(QCoreApplication::translate("TQtDialogs", "縮尺は 1:1 から 1:10000 までです")
                    .toStdString());
    return false;
  }
  Options = *Chosen;
  return true;
}

void TQtDialogs::ShowPrintPreview(const std::function<void(QPrinter&)>& Paint) {
  QPrinter Preview(QPrinter::HighResolution);
  QPrintPreviewDialog Dialog(&Preview, QApplication::activeWindow());
  QObject::connect(&Dialog, &QPrintPreviewDialog::paintRequested, &Dialog,
                   [&](QPrinter* Printer) { Paint(*Printer); });
  Dialog.exec();
}
