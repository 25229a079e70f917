#pragma once
// The printer as the chart windows see it: one for the whole program, so turning it for one
// chart turns it for every window. The paper size and the unprintable margins are those of the
// current orientation, in millimetres. A program without a printer answers HasPrinter false;
// the callers then lay out on their own paper (the Qt implementation does not count the PDF
// fallback of QPrinter as a printer).
enum class TPrinterOrientation { Portrait, Landscape };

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

  bool hasPrinter = false;
  double pixelsPerMM = 600 / 25.4;
  // How often the orientation was changed.
  int orientationChanges = 0;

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
