#pragma once
// The printer service on Qt's printing: the default printer of the system (CUPS). "No
// printer" means the system lists none: QPrinter's PDF fallback with the locale's paper does
// not count.
#include "output/PrinterService.h"

#include <memory>

class QPrinter;

class QtPrinterService final : public IPrinterService {
 public:
  QtPrinterService();
  ~QtPrinterService() override;

  bool HasPrinter() const override;
  double PaperWidth() const override;
  double PaperHeight() const override;
  TPrinterMargins UnprintableMargins() const override;
  double PixelsPerMMX() const override;
  double PixelsPerMMY() const override;
  TPrinterOrientation Orientation() const override;
  void SetOrientation(TPrinterOrientation orientation) override;

  // The printer itself (made on first use), for printing.
  QPrinter& Printer() const;

 private:
  mutable std::unique_ptr<QPrinter> printer_;
  mutable int hasPrinter_ = -1;  // not asked yet
};
