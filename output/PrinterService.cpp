#include "output/PrinterService.h"

namespace {
IPrinterService* current = nullptr;
}

IPrinterService& CurrentPrinterService() {
  static TFakePrinterService none;
  return current ? *current : none;
}

void SetPrinterService(IPrinterService* service) { current = service; }

TPrinterMargins TFakePrinterService::UnprintableMargins() const {
  if (!landscape_) return margins_;
  // Turned a quarter to the left: the portrait's right edge is now the top.
  return {margins_.top, margins_.right, margins_.bottom, margins_.left};
}

void TFakePrinterService::SetOrientation(TPrinterOrientation orientation) {
  const bool landscape = orientation == TPrinterOrientation::Landscape;
  if (landscape == landscape_) return;
  landscape_ = landscape;
  ++orientationChanges;
}

ScopedPrinterService::ScopedPrinterService(IPrinterService& service) : previous_(&CurrentPrinterService()) {
  SetPrinterService(&service);
}

ScopedPrinterService::~ScopedPrinterService() { SetPrinterService(previous_); }
