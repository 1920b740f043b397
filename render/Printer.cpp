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

namespace {

constexpr int PdfResolution = 600; // dpi: the resolution these plans are made for

// Where Qt's print dialog leaves the CUPS job options it collected (banners, pages per
// sheet, ...): a flat list of names and values under a key private to Qt's CUPS support.
constexpr auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

std::string Quoted(const std::string& Text) { return "\"" + Text + "\""; }

std::string SystemMessage(int Code) { return std::strerror(Code); }

std::string DirectoryOf(const std::string& FileName) {
  const auto Slash = FileName.rfind('/');
  if (Slash == std::string::npos)
    return ".";
  return Slash == 0 ? "/" : FileName.substr(0, Slash);
}

// The printable area is where the device can put ink: the paper less the printer's own
// margins, and for a PDF file the whole sheet.
void UsePrintableArea(QPrinter& Printer) {
  QPageLayout Layout = Printer.pageLayout();
  Printer.setPageMargins(Layout.minimumMargins(), Layout.units());
}

// The queue's name and instance ("Office/duplex").
std::pair<std::string, std::string> SplitQueue(const std::string& Queue) {
  const auto Slash = Queue.find('/');
  if (Slash == std::string::npos)
    return {Queue, {}};
  return {Queue.substr(0, Slash), Queue.substr(Slash + 1)};
}

struct TCupsDest {
  explicit TCupsDest(const std::string& Queue) {
    const auto [Name, Instance] = SplitQueue(Queue);
    Dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, Name.c_str(),
                            Instance.empty() ? nullptr : Instance.c_str());
  }
  ~TCupsDest() {
    if (Dest)
      cupsFreeDests(1, Dest);
  }
  TCupsDest(const TCupsDest&) = delete;
  TCupsDest& operator=(const TCupsDest&) = delete;
  cups_dest_t* Dest = nullptr;
};

struct TCupsOptions {
  ~TCupsOptions() { cupsFreeOptions(Count, Options); }
  TCupsOptions() = default;
  TCupsOptions(const TCupsOptions&) = delete;
  TCupsOptions& operator=(const TCupsOptions&) = delete;
  void Add(const char* Name, const char* Value) {
    Count = cupsAddOption(Name, Value, Count, &Options);
  }
  int Count = 0;
  cups_option_t* Options = nullptr;
};

int QueueResolution(const std::string& Queue) {
  TCupsDest Dest(Queue);
  if (!Dest.Dest)
    return PdfResolution;
  int Dpi = PdfResolution;
  if (cups_dinfo_t* Info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, Dest.Dest)) {
    ipp_attribute_t* Default =
        cupsFindDestDefault(CUPS_HTTP_DEFAULT, Dest.Dest, Info, "printer-resolution");
    if (Default && ippGetValueTag(Default) == IPP_TAG_RESOLUTION) {
      ipp_res_t Units = IPP_RES_PER_INCH;
      int YRes = 0;
      int XRes = ippGetResolution(Default, 0, &YRes, &Units);
      if (Units == IPP_RES_PER_CM)
        XRes = (XRes * 254 + 50) / 100;
      if (XRes >= 72 && XRes <= 9600)
        Dpi = XRes;
    }
    cupsFreeDestInfo(Info);
  }
  return Dpi;
}

// What the dialog chose travels as job options, as Qt's own CUPS engine would send them.
void SubmitToQueue(const QPrinter& Printer, const std::string& Queue, const std::string& File,
                   const std::string& Title) {
  TCupsDest Dest(Queue);
  if (!Dest.Dest)
    throw EPrinterError("There is no print queue named " + Quoted(Queue));
  TCupsOptions Options;
  for (int I = 0; I < Dest.Dest->num_options; ++I) // the user's saved defaults first
    Options.Add(Dest.Dest->options[I].name, Dest.Dest->options[I].value);

  const QPageLayout Layout = Printer.pageLayout();
  Options.Add("media", Layout.pageSize().key().toUtf8().constData());
  const int Copies = Printer.copyCount();
  if (Copies > 1) {
    Options.Add("copies", std::to_string(Copies).c_str());
    if (Printer.collateCopies())
      Options.Add("Collate", "True");
  }
  const bool Portrait = Layout.orientation() == QPageLayout::Portrait;
  switch (Printer.duplex()) {
  case QPrinter::DuplexNone:
    Options.Add("sides", "one-sided");
    break;
  case QPrinter::DuplexAuto:
    Options.Add("sides", Portrait ? "two-sided-long-edge" : "two-sided-short-edge");
    break;
  case QPrinter::DuplexLongSide:
    Options.Add("sides", "two-sided-long-edge");
    break;
  case QPrinter::DuplexShortSide:
    Options.Add("sides", "two-sided-short-edge");
    break;
  }
  if (!Portrait)
    Options.Add("landscape", "");
  const QStringList Chosen = Printer.printEngine()->property(CupsOptionsKey).toStringList();
  for (qsizetype I = 0; I + 1 < Chosen.size(); I += 2)
    Options.Add(Chosen[I].toUtf8().constData(), Chosen[I + 1].toUtf8().constData());

  const std::string Name = SplitQueue(Queue).first;
  const int JobId =
      cupsPrintFile2(CUPS_HTTP_DEFAULT, Name.c_str(), File.c_str(), Title.c_str(), Options.Count, Options.Options);
  if (JobId == 0)
    throw EPrinterError("The print queue " + Quoted(Queue) +
                        " did not take the job: " + cupsLastErrorString());
}

} // namespace

// The spool file lives from BeginDoc to the end of the job and is removed unless EndDoc has
// put it in place. Qt writes it through the descriptor's /proc name, so the file's own name
// is a byte string that need not be valid UTF-8.
struct TPrinter::TJob {
  explicit TJob(QPrinter& Printer) : Printer(Printer), SavedFileName(Printer.outputFileName()) {}
  ~TJob() {
    Canvas.reset();
    if (Painter.isActive())
      Painter.end();
    if (Redirected)
      Printer.setOutputFileName(SavedFileName);
    if (SpoolFd >= 0)
      ::close(SpoolFd);
    if (!SpoolName.empty())
      ::unlink(SpoolName.c_str());
  }
  TJob(const TJob&) = delete;
  TJob& operator=(const TJob&) = delete;

  void CreateSpool(const std::string& Directory) {
    std::string Template = Directory + "/.madorin-print-XXXXXX";
    SpoolFd = ::mkostemp(Template.data(), O_CLOEXEC);
    if (SpoolFd < 0)
      throw EPrinterError("Cannot write in " + Quoted(Directory) + ": " + SystemMessage(errno));
    SpoolName = Template;
  }

  QPrinter& Printer;
  const QString SavedFileName;
  bool Redirected = false; // the printer writes into the spool file
  bool ToQueue = false;
  std::string Target; // the PDF file or the queue
  std::string SpoolName;
  int SpoolFd = -1;
  QPainter Painter;
  std::unique_ptr<TCanvas> Canvas;
};

TPrinter::TPrinter() {
  if (FPrinter.outputFormat() == QPrinter::NativeFormat)
    UsePrintableArea(FPrinter);
}

TPrinter::~TPrinter() = default; // FJob goes first, while the printer it restores still lives

void TPrinter::SetPdfFile(const std::string& FileName) {
  if (FJob)
    throw EPrinterError("A document is being printed");
  FPrinter.setOutputFormat(QPrinter::PdfFormat);
  FPrinter.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(FileName)));
  FPdfFile = FileName;
  FPrinter.setResolution(FPdfResolution);
  FPrinter.setFullPage(false);
  FPrinter.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
}

void TPrinter::SetQueue(const std::string& Name) {
  if (FJob)
    throw EPrinterError("A document is being printed");
  const QString QtName = QString::fromStdString(Name);
  const QPrinterInfo Info = QPrinterInfo::printerInfo(QtName);
  if (Name.empty() || Info.isNull())
    throw EPrinterError("There is no print queue named " + Quoted(Name));
  FPrinter.setPrinterName(QtName);
  FPrinter.setOutputFileName(QString());
  FPrinter.setFullPage(false);
  if (Info.defaultPageSize().isValid())
    FPrinter.setPageSize(Info.defaultPageSize());
  UsePrintableArea(FPrinter);
  FPdfFile.clear();
}

void TPrinter::BeginDoc() {
  if (FJob)
    throw EPrinterError("A document is being printed");
  auto Job = std::make_unique<TJob>(FPrinter);
  if (FPrinter.outputFormat() == QPrinter::PdfFormat) {
    const QString QtName = FPrinter.outputFileName();
    if (QtName.isEmpty())
      throw EPrinterError("No printer has been chosen");
    // The name as given, unless someone has since set another through QtPrinter().
    Job->Target = QFile::decodeName(QByteArray::fromStdString(FPdfFile)) == QtName
                      ? FPdfFile
                      : QFile::encodeName(QtName).toStdString();
    struct stat Info{};
    if (::stat(Job->Target.c_str(), &Info) == 0 && !S_ISREG(Info.st_mode))
      throw EPrinterError("Cannot write " + Quoted(Job->Target) + ": not a regular file");
    // The plan is drawn in 600-dpi pixels, also on a PDF file chosen in the print dialog,
    // and its printable area starts at the paper's corner there too: the dialog's PDF is the
    // page --print makes.
    FPrinter.setResolution(FPdfResolution);
    FPrinter.setFullPage(false);
    FPrinter.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    Job->CreateSpool(DirectoryOf(Job->Target));
  } else {
    const QString Queue = FPrinter.printerName();
    Job->ToQueue = true;
    Job->Target = Queue.toStdString();
    if (Queue.isEmpty() || QPrinterInfo::printerInfo(Queue).isNull())
      throw EPrinterError("There is no print queue named " + Quoted(Job->Target));
    FPrinter.setResolution(QueueResolution(Job->Target));
    Job->CreateSpool(QFile::encodeName(QDir::tempPath()).toStdString());
  }
  FPrinter.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(Job->SpoolFd));
  Job->Redirected = true;
  FPrinter.setDocName(QString::fromStdString(FDocumentName));
  if (!Job->Painter.begin(&FPrinter))
    throw EPrinterError("The printer cannot be opened");
  Job->Canvas = std::make_unique<TCanvas>(Job->Painter);
  FJob = std::move(Job);
}

TCanvas& TPrinter::Canvas() {
  if (!FJob || !FJob->Canvas)
    throw EPrinterError("The printer is not printing");
  return *FJob->Canvas;
}

QPainter& TPrinter::Painter() {
  if (!FJob || !FJob->Painter.isActive())
    throw EPrinterError("The printer is not printing");
  return FJob->Painter;
}

void TPrinter::NewPage() {
  if (!FJob || !FJob->Painter.isActive())
    throw EPrinterError("The printer is not printing");
  FJob->Canvas.reset();
  if (!FPrinter.newPage())
    throw EPrinterError("The next page could not be started");
  FJob->Canvas = std::make_unique<TCanvas>(FJob->Painter);
}

void TPrinter::EndDoc() {
  if (!FJob || !FJob->Painter.isActive())
    throw EPrinterError("The printer is not printing");
  TJob& Job = *FJob;
  Job.Canvas.reset();
  if (!Job.Painter.end() || FPrinter.printerState() == QPrinter::Error)
    throw EPrinterError("The document could not be finished");
  struct stat Spool{};
  if (::fstat(Job.SpoolFd, &Spool) != 0 || Spool.st_size == 0)
    throw EPrinterError("The document could not be written");

  if (Job.ToQueue) {
    SubmitToQueue(FPrinter, Job.Target, Job.SpoolName, FDocumentName);
  } else {
    // A file replaced keeps its permissions; a new one gets those the umask allows.
    struct stat Old{};
    mode_t Mode = 0;
    if (::stat(Job.Target.c_str(), &Old) == 0) {
      Mode = Old.st_mode & 07777;
    } else {
      const mode_t Mask = ::umask(0);
      ::umask(Mask);
      Mode = 0666 & ~Mask;
    }
    if (::fchmod(Job.SpoolFd, Mode) != 0 || ::rename(Job.SpoolName.c_str(), Job.Target.c_str()) != 0)
      throw EPrinterError("Cannot write " + Quoted(Job.Target) + ": " + SystemMessage(errno));
    Job.SpoolName.clear(); // in place now: not to be removed
  }
  FJob.reset();
}

void TPrinter::Abort() {
  if (!FJob)
    throw EPrinterError(madorin::ErrorCode::PrinterNotReady);
  FJob.reset();
}
