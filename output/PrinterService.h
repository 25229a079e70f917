#pragma once
// The printer as the chart windows see it: one for the whole program, so turning it for one
// chart turns it for every window. The paper size and the unprintable margins are those of the
// current orientation, in millimetres. A program without a printer answers HasPrinter false;
// the callers then lay out on their own paper (the Qt implementation does not count the PDF
// fallback of QPrinter as a printer).
#include "output/Canvas.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

enum class TPrinterOrientation { Portrait, Landscape };

// A paper of the current printer: its name, its Windows paper id (256 for a size of its own)
// and its size in portrait, in mm.
struct TPrinterPaper {
  std::string name;
  int id = 0;
  double width = 0, height = 0;
};

// A print job that cannot begin or fails.
class EPrintError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A print job: begun with its title; its canvas draws from the paper's corner in printer
// pixels. End finishes the document; a job destroyed without End is abandoned.
class IPrintJob {
 public:
  virtual ~IPrintJob() = default;
  virtual Canvas& JobCanvas() = 0;
  virtual double PixelsPerMMX() const = 0;
  virtual double PixelsPerMMY() const = 0;
  virtual void NewSheet() = 0;
  // Clipping to a rectangle in printer pixels, and removing it.
  virtual void Clip(const CanvasRect& rect) = 0;
  virtual void RemoveClip() = 0;
  virtual void End() = 0;
};

struct TPrinterMargins {
  double left = 0, top = 0, right = 0, bottom = 0;
};

class IPrinterService {
 public:
  virtual ~IPrinterService() = default;
  virtual bool HasPrinter() const = 0;
  // The paper in the current orientation.
  virtual double PaperWidth() const = 0;
  virtual double PaperHeight() const = 0;
  // The parts of the paper the printer cannot print on.
  virtual TPrinterMargins UnprintableMargins() const = 0;
  // The printer's resolution.
  virtual double PixelsPerMMX() const = 0;
  virtual double PixelsPerMMY() const = 0;
  virtual TPrinterOrientation Orientation() const = 0;
  virtual void SetOrientation(TPrinterOrientation orientation) = 0;

  // ---- Choosing the printer and its paper (a service without printers lists none).
  virtual std::vector<std::string> PrinterNames() const { return {}; }
  // The current printer's index in PrinterNames, -1 for none.
  virtual int PrinterIndex() const { return -1; }
  // The printer with its default settings; false (the previous printer stays) on a failure.
  virtual bool SelectPrinter(int index) {
    (void)index;
    return false;
  }
  virtual std::vector<TPrinterPaper> Papers() const { return {}; }
  // The id of the current paper (256 for a size of its own), 0 for none.
  virtual int CurrentPaperId() const { return 0; }
  // The paper of the id; the printer turns to portrait.
  virtual bool SelectPaper(int id) {
    (void)id;
    return false;
  }
  // The printer driver's page set-up; true when confirmed (its settings are then the
  // printer's).
  virtual bool PageSetup() { return false; }
  // Begins a print job titled `title`; raises EPrintError when it cannot begin.
  virtual std::unique_ptr<IPrintJob> BeginJob(const std::string& title) {
    (void)title;
    throw EPrintError("There is no printer");
  }
};

// The program's printer; without one set, a service that knows no printer.
IPrinterService& CurrentPrinterService();
// nullptr: back to the service without a printer. The service is not owned.
void SetPrinterService(IPrinterService* service);

// A printer of fixed values whose orientation swaps the paper and the margins; tests and the
// "no printer" default use it.
class TFakePrinterService final : public IPrinterService {
 public:
  TFakePrinterService() = default;
  TFakePrinterService(double width, double height, TPrinterMargins margins)
      : hasPrinter(true), width_(width), height_(height), margins_(margins) {}
  ~TFakePrinterService() override;

  bool HasPrinter() const override { return hasPrinter; }
  double PaperWidth() const override { return landscape_ ? height_ : width_; }
  double PaperHeight() const override { return landscape_ ? width_ : height_; }
  TPrinterMargins UnprintableMargins() const override;
  double PixelsPerMMX() const override { return pixelsPerMM; }
  double PixelsPerMMY() const override { return pixelsPerMM; }
  TPrinterOrientation Orientation() const override {
    return landscape_ ? TPrinterOrientation::Landscape : TPrinterOrientation::Portrait;
  }
  void SetOrientation(TPrinterOrientation orientation) override;

  std::vector<std::string> PrinterNames() const override { return hasPrinter ? printers : std::vector<std::string>{}; }
  int PrinterIndex() const override { return hasPrinter && !printers.empty() ? printerIndex : -1; }
  bool SelectPrinter(int index) override;
  std::vector<TPrinterPaper> Papers() const override { return hasPrinter ? papers : std::vector<TPrinterPaper>{}; }
  int CurrentPaperId() const override { return hasPrinter ? paperId : 0; }
  bool SelectPaper(int id) override;
  bool PageSetup() override {
    ++pageSetups;
    return pageSetupAnswer;
  }
  std::unique_ptr<IPrintJob> BeginJob(const std::string& title) override;

  bool hasPrinter = false;
  double pixelsPerMM = 600 / 25.4;
  // How often the orientation was changed.
  int orientationChanges = 0;
  // The printers and papers as the test sets them, and what was chosen.
  std::vector<std::string> printers;
  int printerIndex = 0;
  std::vector<TPrinterPaper> papers;
  int paperId = 0;
  std::vector<std::string> choices;  // "printer N", "paper ID"
  int pageSetups = 0;
  bool pageSetupAnswer = false;
  // A job that cannot begin.
  bool failToBegin = false;
  // The recorded jobs: the title, and per sheet its clip rectangle and drawing calls.
  struct TRecordedSheet {
    CanvasRect clip;
    bool clipped = false;
    std::string transcript;
  };
  struct TRecordedJob {
    std::string title;
    std::vector<TRecordedSheet> sheets;
    bool ended = false;
  };
  std::vector<TRecordedJob> jobs;

 private:
  double width_ = 210, height_ = 297;  // portrait
  TPrinterMargins margins_;            // portrait
  bool landscape_ = false;
};

// Puts a printer service in place for a scope.
class ScopedPrinterService {
 public:
  explicit ScopedPrinterService(IPrinterService& service);
  ~ScopedPrinterService();
  ScopedPrinterService(const ScopedPrinterService&) = delete;
  ScopedPrinterService& operator=(const ScopedPrinterService&) = delete;

 private:
  IPrinterService* previous_;
};
