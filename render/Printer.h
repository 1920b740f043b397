#pragma once
// The printer: one document of one page at a time, drawn through our canvas in device pixels
// of the printable area, and handed either to a PDF file or to a system print queue. The window
// and the print mode each own one; the print dialog sets it up through QtPrinter().
#include <memory>
#include <string>

#include <QPrinter>

#include "Canvas.h"
#include "Errors.h"

namespace madorin {

// A printer that cannot be opened, a job that cannot be handed over, an abort with nothing
// to abort.
class PrinterError : public MadorinError {
public:
  using MadorinError::MadorinError;
};

class Printer {
public:
  // The system's default queue when there is one; otherwise nothing is chosen yet and
  // BeginDoc fails until a queue or a PDF file is.
  Printer();
  virtual ~Printer(); // a job still in progress is thrown away
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Output to a PDF file: 600 dpi, A4 portrait, the whole sheet printable. The file is
  // written at EndDoc; until then an earlier file of that name stays as it was.
  void setPdfFile(const std::string& fileName);
  // The resolution PDF files are drawn at; 600 dpi unless set.
  void setPdfResolution(int dpi) { m_pdfResolution = dpi; }
  // Output to the named system print queue, on its default paper with its printable area.
  // A queue the print system does not know is an PrinterError.
  void setQueue(const std::string& name);

  // What the print dialog sets up: the chosen queue, copies, paper and so on.
  QPrinter& qtPrinter() { return m_printer; }

  bool printing() const { return m_job != nullptr; }

  // The printable area the next job's page will have, in its device pixels: for a PDF file
  // the whole sheet at the PDF resolution, for a queue its printable area at its resolution.
  QSize pagePixels() const;

  // The name the next jobs carry: the queue's job title, the PDF's title.
  void setDocumentName(const std::string& name) { m_documentName = name; }

  // Starts a job with its first page open, named by SetDocumentName. A queue prints at its
  // own resolution (600 dpi when it gives none), a PDF file at 600 dpi.
  virtual void beginDoc();
  // Device pixels of the printable area; brush solid white and pen black until set.
  virtual Canvas& canvas();
  // The job's painter, for what the canvas does not draw (text, clipping). Whoever draws on
  // it directly starts a new page before using Canvas() again.
  QPainter& painter();
  // Ends the page and opens the next; the canvas starts afresh (pen black, brush white).
  virtual void newPage();
  // Ends the page and the document and hands the job over.
  virtual void endDoc();
  // Throws the job in progress away; PrinterError (PrinterNotReady) when there is none.
  virtual void abort();

private:
  struct Job; // the document in progress: its painter, canvas and spool file

  QPrinter m_printer{QPrinter::HighResolution};
  std::string m_documentName;
  std::string m_pdfFile; // the PDF file's name as bytes, which Qt's name may not hold exactly
  std::unique_ptr<Job> m_job;
  int m_pdfResolution = 600;
};

} // namespace madorin
