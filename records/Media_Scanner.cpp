/*
 * Describes scanner devices as text, supplies the program's scanner and plays a scripted one.
 * CreateSaneScanner loads a library and falls back to a scanner that answers requests with the
 * reason for the failure. Both scanners defined here send their notices queued, so a caller gets
 * control back before a result arrives, and a notice still waiting when its scanner is destroyed
 * is dropped.
 */
#include "records/Media_Scanner.h"

#include "model/qt/TranslateForm.h"
#include "records/LoadedLibraries.h"
#include "records/loadable/Loadable.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

// Vendor "standard", model "X1" and name "test:0" first give " X1 (test:0)"; simplified then drops
// the leading space and shrinks inner runs of spaces to one.
QString ScannerEntryText(const TScannerDevice& device) {
  QString vendor = device.vendor.trimmed();
  if (vendor.compare(QStringLiteral("Standard"), Qt::CaseInsensitive) == 0) vendor.clear();
  QString text = vendor + QLatin1Char(' ') + device.model.trimmed() + QStringLiteral(" (") + device.name + QLatin1Char(')');
  return text.simplified();
}

// Looks for parts of the text in any case, so "ADF Duplex" is a feeder and "Flatbed" is not.
bool IsFeederSource(const QString& source) {
  return source.contains(QStringLiteral("feeder"), Qt::CaseInsensitive) ||
         source.contains(QStringLiteral("adf"), Qt::CaseInsensitive) ||
         source.contains(QStringLiteral("duplex"), Qt::CaseInsensitive);
}

namespace {

// The scanner where the scanner library cannot be loaded: it lists no device and says why.
class TMissingScanner final : public IScanner {
 public:
  TMissingScanner(QObject* parent, QString reason) : IScanner(parent), reason_(std::move(reason)) {}
  void ListDevices() override {
    QMetaObject::invokeMethod(this, [this] { Q_EMIT DevicesListed({}, reason_); }, Qt::QueuedConnection);
  }
  void Open(const QString&) override {
    QMetaObject::invokeMethod(this, [this] { Q_EMIT Opened(false, reason_, {}); }, Qt::QueuedConnection);
  }
  void SetOption(const QString&, const QString&) override {
    QMetaObject::invokeMethod(this, [this] { Q_EMIT OptionsChanged({}, reason_); }, Qt::QueuedConnection);
  }
  // Still reports an end, so that a dialog waiting for ScanEnded is not left in its scanning
  // state.
  void Scan() override {
    QMetaObject::invokeMethod(this, [this] { Q_EMIT ScanEnded(TScanEnd::Failed, reason_); }, Qt::QueuedConnection);
  }
  void Cancel() override {}
  void Close() override {}
  void Exit() override {}

 private:
  const QString reason_;
};

}  // namespace

// The cast must match the signature of the library's entry. A scanner with a parent has two
// owners: the returned pointer must be destroyed or released before the parent goes, or the
// scanner is deleted twice.
std::unique_ptr<IScanner> CreateSaneScanner(QObject* parent) {
  QString error;
  if (auto create = reinterpret_cast<TScannerCreate>(LoadedLibraryEntry(ScannerLibraryName, "ZelmScannerCreate", error)))
    return std::unique_ptr<IScanner>(create(parent, TranslatedText(31103)));
  return std::make_unique<TMissingScanner>(parent, error);
}

void TScriptedScanner::ListDevices() {
  calls.push_back(QStringLiteral("list"));
  Later([this] { Q_EMIT DevicesListed(devices, QString()); });
}

void TScriptedScanner::Open(const QString& deviceName) {
  calls.push_back(QStringLiteral("open ") + deviceName);
  bool known = std::any_of(devices.begin(), devices.end(), [&](const TScannerDevice& d) { return d.name == deviceName; });
  // Whether the name is known is settled at the call, while the options are read when the notice
  // is delivered.
  Later([this, known] { Q_EMIT Opened(known, known ? QString() : QStringLiteral("Invalid argument"), options); });
}

void TScriptedScanner::SetOption(const QString& name, const QString& value) {
  calls.push_back(QStringLiteral("set %1=%2").arg(name, value));
  TScannerChoice* choice = name == QLatin1String("source") ? &options.source
                           : name == QLatin1String("mode") ? &options.mode
                           : name == QLatin1String("resolution") ? &options.resolution
                                                                 : nullptr;
  // An unknown name changes nothing but is still logged and answered. The value is not compared
  // with the offered ones.
  if (choice) choice->current = value;
  Later([this] { Q_EMIT OptionsChanged(options, QString()); });
}

// Pages are queued first and the end last, and queued calls to one object keep their order, so
// ScanEnded follows the pages. With three pages set, a flatbed delivers one and a feeder three.
void TScriptedScanner::Scan() {
  calls.push_back(QStringLiteral("scan"));
  // A Cancel from before this scan must not hold back its pages.
  cancelled_ = false;
  const bool feeder = IsFeederSource(options.source.current);
  const std::size_t count = feeder ? pages.size() : std::min<std::size_t>(pages.size(), 1);
  for (std::size_t i = 0; i < count; ++i) {
    QImage page = pages[i];
    Later([this, page, feeder] {
      // Tested at delivery: a Cancel made during the first of three pages drops the other two, and
      // the end becomes Cancelled.
      if (!cancelled_) {
        Q_EMIT Progress(100);
        Q_EMIT PageScanned(page, !feeder);
      }
    });
  }
  Later([this] { Q_EMIT ScanEnded(cancelled_ ? TScanEnd::Cancelled : end, cancelled_ ? QString() : endMessage); });
}

// Sends no notice of its own; the end that Scan has already queued reports the cancel.
void TScriptedScanner::Cancel() {
  calls.push_back(QStringLiteral("cancel"));
  cancelled_ = true;
}

void TScriptedScanner::Close() { calls.push_back(QStringLiteral("close")); }
void TScriptedScanner::Exit() { calls.push_back(QStringLiteral("exit")); }
