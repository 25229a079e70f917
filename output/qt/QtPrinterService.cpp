#include "output/qt/QtPrinterService.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

QtPrinterService::QtPrinterService() = default;
QtPrinterService::~QtPrinterService() = default;

QPrinter& QtPrinterService::Printer() const {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

bool QtPrinterService::HasPrinter() const {
  if (hasPrinter_ < 0) hasPrinter_ = QPrinterInfo::availablePrinters().isEmpty() ? 0 : 1;
  return hasPrinter_ == 1;
}

double QtPrinterService::PaperWidth() const {
  if (!HasPrinter()) return 210;
  return Printer().pageLayout().fullRect(QPageLayout::Millimeter).width();
}

double QtPrinterService::PaperHeight() const {
  if (!HasPrinter()) return 297;
  return Printer().pageLayout().fullRect(QPageLayout::Millimeter).height();
}

TPrinterMargins QtPrinterService::UnprintableMargins() const {
  if (!HasPrinter()) return {};
  QPageLayout layout = Printer().pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  const QMarginsF margins = layout.minimumMargins();
  if (layout.orientation() == QPageLayout::Landscape) {
    // The minimum margins are those of the portrait sheet.
    return {margins.top(), margins.right(), margins.bottom(), margins.left()};
  }
  return {margins.left(), margins.top(), margins.right(), margins.bottom()};
}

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
