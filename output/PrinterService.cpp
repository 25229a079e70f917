/*
 * Keeps the program's current printer and provides the fake one, which records what is done to it.
 * A job writes its drawing calls to a RecordingCanvas and moves them to the printer's jobs list at
 * each sheet change and at the end, so a sheet's transcript is complete only after NewSheet or
 * End.
 */
#include "output/PrinterService.h"

#include "output/RecordingCanvas.h"

namespace {
IPrinterService* current = nullptr;
}

IPrinterService& CurrentPrinterService() {
  // Created on first use and shared, so changes made to it persist between calls.
  static TFakePrinterService none;
  return current ? *current : none;
}

void SetPrinterService(IPrinterService* service) { current = service; }

// Portrait margins of left 1, top 2, right 3, bottom 4 become left 2, top 3, right 4, bottom 1.
TPrinterMargins TFakePrinterService::UnprintableMargins() const {
  if (!landscape_) return margins_;
  // Turned a quarter to the left: the portrait's right edge is now the top.
  return {margins_.top, margins_.right, margins_.bottom, margins_.left};
}

void TFakePrinterService::SetOrientation(TPrinterOrientation orientation) {
  const bool landscape = orientation == TPrinterOrientation::Landscape;
  // Setting the same orientation again is not counted as a change.
  if (landscape == landscape_) return;
  landscape_ = landscape;
  ++orientationChanges;
}

// The previous service is saved before the new one is set; nested scopes must end in reverse
// order.
ScopedPrinterService::ScopedPrinterService(IPrinterService& service) : previous_(&CurrentPrinterService()) {
  SetPrinterService(&service);
}

ScopedPrinterService::~ScopedPrinterService() { SetPrinterService(previous_); }

TFakePrinterService::~TFakePrinterService() = default;

bool TFakePrinterService::SelectPrinter(int index) {
  if (!hasPrinter || index < 0 || index >= int(printers.size())) return false;
  printerIndex = index;
  choices.push_back("printer " + std::to_string(index));
  return true;
}

bool TFakePrinterService::SelectPaper(int id) {
  for (const TPrinterPaper& paper : papers) {
    if (paper.id != id) continue;
    paperId = id;
    width_ = paper.width;
    height_ = paper.height;
    // Sizes are kept in portrait, so the turn makes PaperWidth answer the new paper's width.
    SetOrientation(TPrinterOrientation::Portrait);
    choices.push_back("paper " + std::to_string(id));
    return true;
  }
  return false;
}

namespace {

// Records each sheet on a recording canvas of the printer's resolution.
class TFakePrintJob final : public IPrintJob {
 public:
  TFakePrintJob(TFakePrinterService& printer, std::size_t job)
      : printer_(printer), job_(job), canvas_(printer.pixelsPerMM * 25.4) {
    printer_.jobs[job_].sheets.emplace_back();
  }
  Canvas& JobCanvas() override { return canvas_; }
  double PixelsPerMMX() const override { return printer_.pixelsPerMM; }
  double PixelsPerMMY() const override { return printer_.pixelsPerMM; }
  void NewSheet() override {
    Flush();
    printer_.jobs[job_].sheets.emplace_back();
  }
  void Clip(const CanvasRect& rect) override {
    // The sheet remembers its last clip rectangle, even after RemoveClip.
    auto& sheet = printer_.jobs[job_].sheets.back();
    sheet.clip = rect;
    sheet.clipped = true;
    canvas_.SetClipRect(rect);
  }
  void RemoveClip() override { canvas_.ResetClip(); }
  void End() override {
    Flush();
    printer_.jobs[job_].ended = true;
  }

 private:
  void Flush() {
    printer_.jobs[job_].sheets.back().transcript += canvas_.Transcript();
    // Without clearing, the next sheet would repeat these calls.
    canvas_.ClearRecords();
  }
  TFakePrinterService& printer_;
  std::size_t job_;
  RecordingCanvas canvas_;
};

}  // namespace

std::unique_ptr<IPrintJob> TFakePrinterService::BeginJob(const std::string& title) {
  if (!hasPrinter) throw EPrintError("There is no printer");
  if (failToBegin) throw EPrintError("The printer is not ready");
  jobs.push_back({title, {}, false});
  return std::make_unique<TFakePrintJob>(*this, jobs.size() - 1);
}
