/*
 * Sends a print request through the application's dialogs, whose Qt form runs a modal dialog
 * directly on the printer's QPrinter, so nothing has to be copied back afterwards.
 */
#include "PrintDialog.h"

#include <QApplication>
#include <QPrintDialog>

#include "Application.h"
#include "Dialogs.h"
#include "Printer.h"

bool TPrintDialog::Execute(TPrinter& Printer) {
  // Throws because a false result would look like the user cancelling.
  if (!Application.Dialogs)
    throw EMadorinError("No dialogs to show the print dialog with");
  return Application.Dialogs->ExecutePrintDialog(Printer);
}

bool TQtDialogs::ExecutePrintDialog(TPrinter& Printer) {
  QPrintDialog Dialog(&Printer.QtPrinter(), QApplication::activeWindow());
  Dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  Dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  Dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  Dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  Dialog.setPrintRange(QAbstractPrintDialog::AllPages);
  return Dialog.exec() == QDialog::Accepted;
}
