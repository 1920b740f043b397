#pragma once
// The printer: one document of one page at a time, drawn through our canvas in device pixels
// of the printable area, and handed either to a PDF file or to a system print queue. The window
// and the print mode each own one; the print dialog sets it up through QtPrinter().
#include <memory>
#include <string>

#include <QPrinter>

#include "Canvas.h"
#include "Errors.h"

// A printer that cannot be opened, a job that cannot be handed over, an abort with nothing
// to abort.
class EPrinterError : public EMadorinError {
public:
  using EMadorinError::EMadorinError;
};

class TPrinter {
public:
  // The system's default queue when there is one; otherwise nothing is chosen yet and
  // BeginDoc fails until a queue or a PDF file is.
  TPrinter();
  virtual ~TPrinter(); // a job still in progress is thrown away
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // Output to a PDF file: 600 dpi, A4 portrait, the whole sheet printable. The file is
  // written at EndDoc; until then an earlier file of that name stays as it was.
  void SetPdfFile(const std::string& FileName);
  // The resolution PDF files are drawn at; 600 dpi unless set.
  void SetPdfResolution(int Dpi) { FPdfResolution = Dpi; }
  // Output to the named system print queue, on its default paper with its printable area.
  // A queue the print system does not know is an EPrinterError.
  void SetQueue(const std::string& Name);

  // What the print dialog sets up: the chosen queue, copies, paper and so on.
  QPrinter& QtPrinter() { return FPrinter; }

  bool Printing() const { return FJob != nullptr; }

  // The name the next jobs carry: the queue's job title, the PDF's title.
  void SetDocumentName(const std::string& Name) { FDocumentName = Name; }

  // Starts a job with its first page open, named by SetDocumentName. A queue prints at its
  // own resolution (600 dpi when it gives none), a PDF file at 600 dpi.
  virtual void BeginDoc();
  // Device pixels of the printable area; brush solid white and pen black until set.
  virtual TCanvas& Canvas();
  // The job's painter, for what the canvas does not draw (text, clipping). Whoever draws on
  // it directly starts a new page before using Canvas() again.
  QPainter& Painter();
  // Ends the page and opens the next; the canvas starts afresh (pen black, brush white).
  virtual void NewPage();
  // Ends the page and the document and hands the job over.
  virtual void EndDoc();
  // Throws the job in progress away; EPrinterError (PrinterNotReady) when there is none.
  virtual void Abort();

private:
  struct TJob; // the document in progress: its painter, canvas and spool file

  QPrinter FPrinter{QPrinter::HighResolution};
  std::string FDocumentName;
  std::string FPdfFile; // the PDF file's name as bytes, which Qt's name may not hold exactly
  std::unique_ptr<TJob> FJob;
  int FPdfResolution = 600;
};
