/*
 * Describes the chosen printer and its papers, changes that choice and starts print jobs. One
 * QPrinter holds the state: selections, page setup and jobs work on the same object, so a job
 * prints with whatever was set before it. A service made for a PDF file skips the search for
 * system printers and offers one printer with one paper. A job borrows the QPrinter, so the
 * service must outlive it, and the job must be closed with End, since destroying it earlier aborts
 * the printing.
 */
#include "output/qt/QtPrinterService.h"

#include "output/qt/QPainterCanvas.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

QtPrinterService::QtPrinterService() = default;

QtPrinterService::QtPrinterService(const QString& pdfFile, const QPageSize& paper) {
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer_->setOutputFormat(QPrinter::PdfFormat);
  printer_->setOutputFileName(pdfFile);
  printer_->setPageSize(paper);
  printer_->setPageOrientation(QPageLayout::Portrait);
  // Full-page mode puts the origin at the corner of the paper rather than at the margins.
  printer_->setFullPage(true);
  printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  // Set beforehand so that HasPrinter does not ask the system: a PDF needs no installed printer.
  hasPrinter_ = 1;
  pdfMode_ = true;
}
QtPrinterService::~QtPrinterService() = default;

QPrinter& QtPrinterService::Printer() const {
  // Made at first use, even from const queries, and then kept, so settings survive between calls.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

bool QtPrinterService::HasPrinter() const {
  // A negative value means not asked yet. The answer is then kept for the life of the service.
  if (hasPrinter_ < 0) hasPrinter_ = QPrinterInfo::availablePrinters().isEmpty() ? 0 : 1;
  return hasPrinter_ == 1;
}

double QtPrinterService::PaperWidth() const {
  // Without a printer the paper counts as a portrait A4 sheet, 210 mm here and 297 mm in
  // PaperHeight.
  if (!HasPrinter()) return 210;
  // The full rectangle follows the orientation: A4 in landscape gives a width of 297.
  return Printer().pageLayout().fullRect(QPageLayout::Millimeter).width();
}

double QtPrinterService::PaperHeight() const {
  if (!HasPrinter()) return 297;
  return Printer().pageLayout().fullRect(QPageLayout::Millimeter).height();
}

TPrinterMargins QtPrinterService::UnprintableMargins() const {
  if (!HasPrinter()) return {};
  QPageLayout layout = Printer().pageLayout();
  // The layout is a copy, so changing its units leaves the printer alone.
  layout.setUnits(QPageLayout::Millimeter);
  const QMarginsF margins = layout.minimumMargins();
  // Turning the sheet moves each margin on by one side: portrait minimums of left 3, top 5, right
  // 4 and bottom 10 come back as 5, 4, 10 and 3.
  if (layout.orientation() == QPageLayout::Landscape) {
    // The minimum margins are those of the portrait sheet.
    return {margins.top(), margins.right(), margins.bottom(), margins.left()};
  }
  return {margins.left(), margins.top(), margins.right(), margins.bottom()};
}

// Dots per inch over millimetres per inch: 600 dpi gives about 23.6. QPrinter has one resolution
// for both directions.
double QtPrinterService::PixelsPerMMX() const { return Printer().resolution() / 25.4; }
double QtPrinterService::PixelsPerMMY() const { return Printer().resolution() / 25.4; }

TPrinterOrientation QtPrinterService::Orientation() const {
  return Printer().pageLayout().orientation() == QPageLayout::Landscape ? TPrinterOrientation::Landscape
                                                                        : TPrinterOrientation::Portrait;
}

void QtPrinterService::SetOrientation(TPrinterOrientation orientation) {
  Printer().setPageOrientation(orientation == TPrinterOrientation::Landscape ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
}

namespace {

// The paper of the id among the printer's sizes; the A series and the usual sizes have ids.
int PaperIdOf(const QPageSize& size) {
  const int id = size.windowsId();
  // Sizes without an id of their own share 256, so SelectPaper(256) takes the first of them in the
  // list.
  return id == 0 || size.id() == QPageSize::Custom ? 256 : id;
}

class TQtPrintJob final : public IPrintJob {
 public:
  TQtPrintJob(QPrinter& printer, const std::string& title) : printer_(printer) {
    printer_.setFullPage(true);
    printer_.setCopyCount(1);
    printer_.setDocName(QString::fromStdString(title));
    // A throw here leaves no job behind. The canvas is made only afterwards because it needs an
    // active painter.
    if (!painter_.begin(&printer_)) throw EPrintError("The print job could not begin");
    const double dpi = printer_.resolution();
    canvas_ = std::make_unique<QPainterCanvas>(painter_, dpi, dpi);
  }
  ~TQtPrintJob() override {
    // The canvas draws through the painter, so it goes first. A painter still active means End was
    // not reached; the abort comes before end(), which would otherwise finish the document and
    // send it off.
    canvas_.reset();
    if (painter_.isActive()) {
      printer_.abort();
      painter_.end();
    }
  }
  Canvas& JobCanvas() override { return *canvas_; }
  double PixelsPerMMX() const override { return printer_.resolution() / 25.4; }
  double PixelsPerMMY() const override { return printer_.resolution() / 25.4; }
  void NewSheet() override {
    if (!printer_.newPage()) throw EPrintError("The printer did not take a new sheet");
  }
  void Clip(const CanvasRect& rect) override { canvas_->SetClipRect(rect); }
  void RemoveClip() override { canvas_->ResetClip(); }
  void End() override {
    canvas_.reset();
    // Some failures show only once the document is finished, so both the result of end() and the
    // printer's state are tested.
    if (!painter_.end()) throw EPrintError("The print job failed");
    if (printer_.printerState() == QPrinter::Error) throw EPrintError("The print job failed");
  }

 private:
  QPrinter& printer_;
  QPainter painter_;
  std::unique_ptr<QPainterCanvas> canvas_;
};

}  // namespace

std::vector<std::string> QtPrinterService::PrinterNames() const {
  if (pdfMode_) return {"PDF"};
  std::vector<std::string> names;
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) names.push_back(info.printerName().toStdString());
  return names;
}

int QtPrinterService::PrinterIndex() const {
  if (pdfMode_) return 0;
  if (!HasPrinter()) return -1;
  const std::vector<std::string> names = PrinterNames();
  // The index is a position in the list of available printers, the same one SelectPrinter takes. A
  // current printer that is not listed gives -1.
  const auto at = std::find(names.begin(), names.end(), Printer().printerName().toStdString());
  return at == names.end() ? -1 : int(at - names.begin());
}

bool QtPrinterService::SelectPrinter(int index) {
  if (pdfMode_) return index == 0;
  const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
  if (index < 0 || index >= printers.size()) return false;
  const QPrinterInfo& info = printers[index];
  QPrinter& printer = Printer();
  const QString previous = printer.printerName();
  printer.setPrinterName(info.printerName());
  // The name is read back because QPrinter may not take it; the previous printer is then restored
  // and the caller sees no change.
  if (!printer.isValid() || printer.printerName() != info.printerName()) {
    printer.setPrinterName(previous);
    return false;
  }
  // A new printer starts with its own default paper in portrait, so earlier choices of paper and
  // orientation are dropped.
  const QPageSize size = info.defaultPageSize();
  if (size.isValid()) printer.setPageSize(size);
  printer.setPageOrientation(QPageLayout::Portrait);
  return true;
}

std::vector<TPrinterPaper> QtPrinterService::Papers() const {
  std::vector<TPrinterPaper> papers;
  if (!HasPrinter()) return papers;
  QList<QPageSize> sizes;
  // The PDF printer is not among the system's printers, so its only paper is the one it has now.
  if (pdfMode_) sizes.push_back(Printer().pageLayout().pageSize());
  else sizes = QPrinterInfo(Printer()).supportedPageSizes();
  for (const QPageSize& size : sizes) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    papers.push_back({size.name().toStdString(), PaperIdOf(size), mm.width(), mm.height()});
  }
  return papers;
}

int QtPrinterService::CurrentPaperId() const {
  if (!HasPrinter()) return 0;
  return PaperIdOf(Printer().pageLayout().pageSize());
}

bool QtPrinterService::SelectPaper(int id) {
  if (!HasPrinter()) return false;
  QList<QPageSize> sizes;
  if (pdfMode_) sizes.push_back(Printer().pageLayout().pageSize());
  else sizes = QPrinterInfo(Printer()).supportedPageSizes();
  for (const QPageSize& size : sizes) {
    if (PaperIdOf(size) != id) continue;
    Printer().setPageSize(size);
    // Choosing a paper also returns to portrait; a caller who wants landscape must set it
    // afterwards.
    Printer().setPageOrientation(QPageLayout::Portrait);
    return true;
  }
  return false;
}

bool QtPrinterService::PageSetup() {
  if (!HasPrinter()) return false;
  // The dialog edits the service's own printer, so accepted settings show in later queries and in
  // the next job.
  QPageSetupDialog dialog(&Printer(), QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

std::unique_ptr<IPrintJob> QtPrinterService::BeginJob(const std::string& title) {
  if (!HasPrinter()) throw EPrintError("There is no printer");
  // One job at a time: Qt lets only one painter be active on a device, so a second job begun
  // during the first throws EPrintError.
  return std::make_unique<TQtPrintJob>(Printer(), title);
}
