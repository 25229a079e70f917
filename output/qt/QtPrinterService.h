#pragma once
// The printer service on Qt's printing: the default printer of the system (CUPS). "No
// printer" means the system lists none: QPrinter's PDF fallback with the locale's paper does
// not count.
#include "output/PrinterService.h"

#include <memory>

class QPrinter;
class QString;
class QPageSize;

class QtPrinterService final : public IPrinterService {
 public:
  QtPrinterService();
  // A printer that writes PDF into the file on the paper, without unprintable margins; it is
  // the one printer the service lists.
  QtPrinterService(const QString& pdfFile, const QPageSize& paper);
  ~QtPrinterService() override;

  bool HasPrinter() const override;
  double PaperWidth() const override;
  double PaperHeight() const override;
  TPrinterMargins UnprintableMargins() const override;
  double PixelsPerMMX() const override;
  double PixelsPerMMY() const override;
  TPrinterOrientation Orientation() const override;
  void SetOrientation(TPrinterOrientation orientation) override;
  std::vector<std::string> PrinterNames() const override;
  int PrinterIndex() const override;
  bool SelectPrinter(int index) override;
  std::vector<TPrinterPaper> Papers() const override;
  int CurrentPaperId() const override;
  bool SelectPaper(int id) override;
  // QPageSetupDialog over the active window.
  bool PageSetup() override;
  // A QPainter on the printer from the paper's corner, one copy.
  std::unique_ptr<IPrintJob> BeginJob(const std::string& title) override;

  // The printer itself (made on first use), for printing.
  QPrinter& Printer() const;

 private:
  mutable std::unique_ptr<QPrinter> printer_;
  mutable int hasPrinter_ = -1;  // not asked yet
  bool pdfMode_ = false;
};
