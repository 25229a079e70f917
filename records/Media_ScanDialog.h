#pragma once
// The small modal window that stands for a scanner's own interface: the device, its source,
// mode and resolution, Scan, Cancel while a scan runs, Close and the scan's progress.
#include "records/Media_Scanner.h"

#include <QDialog>
#include <QImage>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

class TScanDialog final : public QDialog {
  Q_OBJECT

 public:
  // Shows the options of the device the scanner has open.
  TScanDialog(IScanner& scanner, const QString& deviceText, const TScannerOptions& options, QWidget* parent = nullptr);

  void ScanClick();
  void CancelClick();
  bool Scanning() const { return scanning_; }

  QLabel* DeviceLabel = nullptr;
  QComboBox* SourceBox = nullptr;
  QComboBox* ModeBox = nullptr;
  QComboBox* ResolutionBox = nullptr;
  QPushButton* ScanButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* CloseButton = nullptr;
  QProgressBar* Progress = nullptr;

 Q_SIGNALS:
  // Every page a scan delivers.
  void ImageAcquired(const QImage& page, bool singlePageScan);
  // A scan stopped by Cancel.
  void AcquisitionCancelled();
  // A scan that failed, with the scanner's text; the dialog closes.
  void AcquisitionError(const QString& message);

 protected:
  void reject() override;

 private:
  void ShowOptions(const TScannerOptions& options);
  void ScanEnded(TScanEnd end, const QString& message);

  IScanner& scanner_;
  bool scanning_ = false;
  bool filling_ = false;
};
