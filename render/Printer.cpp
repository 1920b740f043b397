// Qt draws every job into a spool file of ours; only EndDoc hands it on, by renaming it into
// place or by submitting it to the queue. So an abort leaves nothing behind, an earlier PDF
// survives a failed job, and a queue that refuses the job is an error rather than a silence
// (Qt's own CUPS engine submits without looking at the answer).
#include "Printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace madorin {

namespace {

constexpr int PdfResolution = 600; // dpi: the resolution these plans are made for

// Where Qt's print dialog leaves the CUPS job options it collected (banners, pages per
// sheet, ...): a flat list of names and values under a key private to Qt's CUPS support.
constexpr auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

std::string systemMessage(int code) { return std::strerror(code); }

std::string directoryOf(const std::string& fileName) {
  const auto slash = fileName.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : fileName.substr(0, slash);
}

// The printable area is where the device can put ink: the paper less the printer's own
// margins, and for a PDF file the whole sheet.
void usePrintableArea(QPrinter& printer) {
  QPageLayout layout = printer.pageLayout();
  printer.setPageMargins(layout.minimumMargins(), layout.units());
}

// The queue's name and instance ("Office/duplex").
std::pair<std::string, std::string> splitQueue(const std::string& queue) {
  const auto slash = queue.find('/');
  if (slash == std::string::npos)
    return {queue, {}};
  return {queue.substr(0, slash), queue.substr(slash + 1)};
}

struct CupsDest {
  explicit CupsDest(const std::string& queue) {
    const auto [name, instance] = splitQueue(queue);
    dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(),
                            instance.empty() ? nullptr : instance.c_str());
  }
  ~CupsDest() {
    if (dest)
      cupsFreeDests(1, dest);
  }
  CupsDest(const CupsDest&) = delete;
  CupsDest& operator=(const CupsDest&) = delete;
  cups_dest_t* dest = nullptr;
};

struct CupsOptions {
  ~CupsOptions() { cupsFreeOptions(count, options); }
  CupsOptions() = default;
  CupsOptions(const CupsOptions&) = delete;
  CupsOptions& operator=(const CupsOptions&) = delete;
  void add(const char* name, const char* value) {
    count = cupsAddOption(name, value, count, &options);
  }
  int count = 0;
  cups_option_t* options = nullptr;
};

int queueResolution(const std::string& queue) {
  CupsDest dest(queue);
  if (!dest.dest)
    return PdfResolution;
  int dpi = PdfResolution;
  if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.dest)) {
    ipp_attribute_t* defaultValue =
        cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest.dest, info, "printer-resolution");
    if (defaultValue && ippGetValueTag(defaultValue) == IPP_TAG_RESOLUTION) {
      ipp_res_t units = IPP_RES_PER_INCH;
      int yRes = 0;
      int xRes = ippGetResolution(defaultValue, 0, &yRes, &units);
      if (units == IPP_RES_PER_CM)
        xRes = (xRes * 254 + 50) / 100;
      if (xRes >= 72 && xRes <= 9600)
        dpi = xRes;
    }
    cupsFreeDestInfo(info);
  }
  return dpi;
}

// What the dialog chose travels as job options, as Qt's own CUPS engine would send them.
void submitToQueue(const QPrinter& printer, const std::string& queue, const std::string& file,
                   const std::string& title) {
  CupsDest dest(queue);
  if (!dest.dest)
    throw PrinterError("There is no print queue named " + inQuotes(queue));
  CupsOptions options;
  for (int i = 0; i < dest.dest->num_options; ++i) // the user's saved defaults first
    options.add(dest.dest->options[i].name, dest.dest->options[i].value);

  const QPageLayout layout = printer.pageLayout();
  options.add("media", layout.pageSize().key().toUtf8().constData());
  const int copies = printer.copyCount();
  if (copies > 1) {
    options.add("copies", std::to_string(copies).c_str());
    if (printer.collateCopies())
      options.add("Collate", "True");
  }
  const bool portrait = layout.orientation() == QPageLayout::Portrait;
  switch (printer.duplex()) {
  case QPrinter::DuplexNone:
    options.add("sides", "one-sided");
    break;
  case QPrinter::DuplexAuto:
    options.add("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
    break;
  case QPrinter::DuplexLongSide:
    options.add("sides", "two-sided-long-edge");
    break;
  case QPrinter::DuplexShortSide:
    options.add("sides", "two-sided-short-edge");
    break;
  }
  if (!portrait)
    options.add("landscape", "");
  const QStringList chosen = printer.printEngine()->property(CupsOptionsKey).toStringList();
  for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
    options.add(chosen[i].toUtf8().constData(), chosen[i + 1].toUtf8().constData());

  const std::string name = splitQueue(queue).first;
  const int jobId =
      cupsPrintFile2(CUPS_HTTP_DEFAULT, name.c_str(), file.c_str(), title.c_str(), options.count, options.options);
  if (jobId == 0)
    throw PrinterError("The print queue " + inQuotes(queue) +
                        " did not take the job: " + cupsLastErrorString());
}

} // namespace

// The spool file lives from BeginDoc to the end of the job and is removed unless EndDoc has
// put it in place. Qt writes it through the descriptor's /proc name, so the file's own name
// is a byte string that need not be valid UTF-8.
struct Printer::Job {
  explicit Job(QPrinter& printer) : printer(printer), savedFileName(printer.outputFileName()) {}
  ~Job() {
    canvas.reset();
    if (painter.isActive())
      painter.end();
    if (redirected)
      printer.setOutputFileName(savedFileName);
    if (spoolFd >= 0)
      ::close(spoolFd);
    if (!spoolName.empty())
      ::unlink(spoolName.c_str());
  }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  void createSpool(const std::string& directory) {
    std::string pattern = directory + "/.madorin-print-XXXXXX";
    spoolFd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (spoolFd < 0)
      throw PrinterError("Cannot write in " + inQuotes(directory) + ": " + systemMessage(errno));
    spoolName = pattern;
  }

  QPrinter& printer;
  const QString savedFileName;
  bool redirected = false; // the printer writes into the spool file
  bool toQueue = false;
  std::string target; // the PDF file or the queue
  std::string spoolName;
  int spoolFd = -1;
  QPainter painter;
  std::unique_ptr<Canvas> canvas;
};

Printer::Printer() {
  if (m_printer.outputFormat() == QPrinter::NativeFormat)
    usePrintableArea(m_printer);
}

Printer::~Printer() = default; // m_job goes first, while the printer it restores still lives

void Printer::setPdfFile(const std::string& fileName) {
  if (m_job)
    throw PrinterError("A document is being printed");
  m_printer.setOutputFormat(QPrinter::PdfFormat);
  m_printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(fileName)));
  m_pdfFile = fileName;
  m_printer.setResolution(m_pdfResolution);
  m_printer.setFullPage(false);
  m_printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
}

void Printer::setQueue(const std::string& name) {
  if (m_job)
    throw PrinterError("A document is being printed");
  const QString qtName = QString::fromStdString(name);
  const QPrinterInfo info = QPrinterInfo::printerInfo(qtName);
  if (name.empty() || info.isNull())
    throw PrinterError("There is no print queue named " + inQuotes(name));
  m_printer.setPrinterName(qtName);
  m_printer.setOutputFileName(QString());
  m_printer.setFullPage(false);
  if (info.defaultPageSize().isValid())
    m_printer.setPageSize(info.defaultPageSize());
  usePrintableArea(m_printer);
  m_pdfFile.clear();
}

QSize Printer::pagePixels() const {
  const QPageLayout layout = m_printer.pageLayout();
  if (m_printer.outputFormat() == QPrinter::PdfFormat)
    return QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(0, 0, 0, 0))
        .paintRectPixels(m_pdfResolution)
        .size();
  return layout.paintRectPixels(queueResolution(m_printer.printerName().toStdString())).size();
}

void Printer::beginDoc() {
  if (m_job)
    throw PrinterError("A document is being printed");
  auto job = std::make_unique<Job>(m_printer);
  if (m_printer.outputFormat() == QPrinter::PdfFormat) {
    const QString qtName = m_printer.outputFileName();
    if (qtName.isEmpty())
      throw PrinterError("No printer has been chosen");
    // The name as given, unless someone has since set another through QtPrinter().
    job->target = QFile::decodeName(QByteArray::fromStdString(m_pdfFile)) == qtName
                      ? m_pdfFile
                      : QFile::encodeName(qtName).toStdString();
    struct stat info{};
    if (::stat(job->target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
      throw PrinterError("Cannot write " + inQuotes(job->target) + ": not a regular file");
    // The plan is drawn in 600-dpi pixels, also on a PDF file chosen in the print dialog,
    // and its printable area starts at the paper's corner there too: the dialog's PDF is the
    // page --print makes.
    m_printer.setResolution(m_pdfResolution);
    m_printer.setFullPage(false);
    m_printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    job->createSpool(directoryOf(job->target));
  } else {
    const QString queue = m_printer.printerName();
    job->toQueue = true;
    job->target = queue.toStdString();
    if (queue.isEmpty() || QPrinterInfo::printerInfo(queue).isNull())
      throw PrinterError("There is no print queue named " + inQuotes(job->target));
    m_printer.setResolution(queueResolution(job->target));
    job->createSpool(QFile::encodeName(QDir::tempPath()).toStdString());
  }
  m_printer.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(job->spoolFd));
  job->redirected = true;
  m_printer.setDocName(QString::fromStdString(m_documentName));
  if (!job->painter.begin(&m_printer))
    throw PrinterError("The printer cannot be opened");
  job->canvas = std::make_unique<Canvas>(job->painter);
  m_job = std::move(job);
}

Canvas& Printer::canvas() {
  if (!m_job || !m_job->canvas)
    throw PrinterError("The printer is not printing");
  return *m_job->canvas;
}

QPainter& Printer::painter() {
  if (!m_job || !m_job->painter.isActive())
    throw PrinterError("The printer is not printing");
  return m_job->painter;
}

void Printer::newPage() {
  if (!m_job || !m_job->painter.isActive())
    throw PrinterError("The printer is not printing");
  m_job->canvas.reset();
  if (!m_printer.newPage())
    throw PrinterError("The next page could not be started");
  m_job->canvas = std::make_unique<Canvas>(m_job->painter);
}

void Printer::endDoc() {
  if (!m_job || !m_job->painter.isActive())
    throw PrinterError("The printer is not printing");
  Job& job = *m_job;
  job.canvas.reset();
  if (!job.painter.end() || m_printer.printerState() == QPrinter::Error)
    throw PrinterError("The document could not be finished");
  struct stat spool{};
  if (::fstat(job.spoolFd, &spool) != 0 || spool.st_size == 0)
    throw PrinterError("The document could not be written");

  if (job.toQueue) {
    submitToQueue(m_printer, job.target, job.spoolName, m_documentName);
  } else {
    // A file replaced keeps its permissions; a new one gets those the umask allows.
    struct stat old{};
    mode_t mode = 0;
    if (::stat(job.target.c_str(), &old) == 0) {
      mode = old.st_mode & 07777;
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    if (::fchmod(job.spoolFd, mode) != 0 || ::rename(job.spoolName.c_str(), job.target.c_str()) != 0)
      throw PrinterError("Cannot write " + inQuotes(job.target) + ": " + systemMessage(errno));
    job.spoolName.clear(); // in place now: not to be removed
  }
  m_job.reset();
}

void Printer::abort() {
  if (!m_job)
    throw PrinterError(madorin::ErrorCode::PrinterNotReady);
  m_job.reset();
}

} // namespace madorin
