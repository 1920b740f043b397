#pragma once
// The print dialog component: the whole document only (no page numbers, no selection) and no
// print-to-file choice. It is shown through the application's dialogs, so tests answer it;
// when the user confirms, the chosen queue and its settings are on the printer.
class TPrinter;

class TPrintDialog {
public:
  // Modal. True when the user confirms.
  bool Execute(TPrinter& Printer);
};
