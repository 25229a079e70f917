#pragma once
// The scanner seam of the add wizard: image devices listed, opened, set up (source, mode,
// resolution where the device offers them) and scanned from, on SANE in the program and
// scripted in tests. Every operation is asynchronous: its result comes back as a notice on
// the thread of the scanner object, so a slow network listing or a long scan never blocks
// the window.
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct TScannerDevice {
  QString name;  // the backend's device name: "test:0", "genesys:libusb:001:004"
  QString vendor;
  QString model;
};
// The device list's text: vendor, " ", model and " (" name ")", trimmed; a vendor "Standard"
// counts as empty.
QString ScannerEntryText(const TScannerDevice& device);

// One option the dialog offers: its values and the current one; not offered when the device
// has no such option.
struct TScannerChoice {
  bool offered = false;
  QStringList values;
  QString current;
};
struct TScannerOptions {
  TScannerChoice source;
  TScannerChoice mode;
  TScannerChoice resolution;  // dots per inch as text
};
// A source that feeds several pages ("Automatic Document Feeder", "ADF Duplex", ...).
bool IsFeederSource(const QString& source);

enum class TScanEnd { Done, FeederEmpty, Cancelled, Failed };

class IScanner : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~IScanner() override = default;

  // -> DevicesListed.
  virtual void ListDevices() = 0;
  // -> Opened (closing a device that is open first).
  virtual void Open(const QString& deviceName) = 0;
  // Sets an option of the open device by its name ("source", "mode", "resolution" and any
  // other the device has) from its text -> OptionsChanged.
  virtual void SetOption(const QString& name, const QString& value) = 0;
  // Scans from the open device: one page from a flatbed, pages until the feeder is empty
  // from a feeder -> Progress, PageScanned for each page, then ScanEnded.
  virtual void Scan() = 0;
  // Stops a scan under way (it ends with TScanEnd::Cancelled); may be called at any time.
  virtual void Cancel() = 0;
  // Closes the open device.
  virtual void Close() = 0;
  // Closes the device and lets go of the scanner libraries; the next listing starts them
  // again (Refresh, the wizard's end).
  virtual void Exit() = 0;

 Q_SIGNALS:
  void DevicesListed(const QList<TScannerDevice>& devices, const QString& error);
  void Opened(bool opened, const QString& error, const TScannerOptions& options);
  void OptionsChanged(const TScannerOptions& options, const QString& error);
  void Progress(int percent);
  // singlePageScan: the page came from a scan that delivers one page (not from a feeder).
  void PageScanned(const QImage& page, bool singlePageScan);
  void ScanEnded(TScanEnd end, const QString& message);
};

// The scanner on SANE; all SANE calls run on one worker thread of its own, which the
// destructor ends after cancelling what runs. It lives in a library of its own that is loaded
// on the first call (records/loadable/Loadable.h); where that library cannot be loaded, the
// scanner lists no device and gives the reason as the listing's error.
std::unique_ptr<IScanner> CreateSaneScanner(QObject* parent = nullptr);

// A scanner whose devices, options and pages the test sets; its notices come queued, as the
// real scanner's do.
class TScriptedScanner final : public IScanner {
  Q_OBJECT

 public:
  using IScanner::IScanner;

  QList<TScannerDevice> devices;
  TScannerOptions options;
  std::vector<QImage> pages;        // what one Scan delivers (a feeder: all, a flatbed: the first)
  TScanEnd end = TScanEnd::Done;    // how a scan ends after its pages
  QString endMessage;
  QStringList calls;                // "list", "open NAME", "set NAME=VALUE", "scan", "cancel", "close", "exit"

  void ListDevices() override;
  void Open(const QString& deviceName) override;
  void SetOption(const QString& name, const QString& value) override;
  void Scan() override;
  void Cancel() override;
  void Close() override;
  void Exit() override;

 private:
  template <class Notice>
  void Later(Notice notice) {
    QMetaObject::invokeMethod(this, std::move(notice), Qt::QueuedConnection);
  }
  bool cancelled_ = false;
};
