/*
 * Runs the media check and the search for missing files off the window's thread. Each run works on
 * data moved in at construction and posts what it finds to the thread the QThread object lives on,
 * where the signals are then emitted. The atomic cancel flag is the state both sides share.
 */
#include "records/MediaCheck_Workers.h"

#include "model/qt/TranslateForm.h"

namespace {

// Runs `notice` on the thread of `receiver` (the QThread object lives on the thread that made
// it); Qt drops it when the receiver is gone by then.
template <class Notice>
void Tell(QObject* receiver, Notice notice) {
  // The call runs later, when the worker's locals may be gone, so the notices capture their values
  // by copy.
  QMetaObject::invokeMethod(receiver, std::move(notice), Qt::QueuedConnection);
}

}  // namespace

TCheckThread::TCheckThread(std::vector<TMediumSnapshot> snapshots, QObject* parent)
    : QThread(parent), snapshots_(std::move(snapshots)) {}

TCheckThread::~TCheckThread() {
  // Cancelling first keeps the wait short; the wait must end before the members that run() works
  // on are destroyed.
  Cancel();
  wait();
}

void TCheckThread::run() {
  TCheckReport report;
  report.progress = [this](int position, int maximum) {
    Tell(this, [this, position, maximum] { Q_EMIT Progress(position, maximum); });
  };
  TCheckResult result = CheckMedia(snapshots_, cancel_, report);
  Tell(this, [this, result] {
    // The flag is read at delivery, so a cancel made while the result was still queued also holds
    // it back.
    if (!cancel_) Q_EMIT CheckDone(result);
  });
}

TScanThread::TScanThread(std::vector<TWantedMedium> wanted, std::vector<std::filesystem::path> startFolders,
                         TFolderLister lister, QObject* parent)
    : QThread(parent),
      wanted_(std::move(wanted)),
      startFolders_(std::move(startFolders)),
      lister_(std::move(lister)),
      startsText_(TranslatedText(31100)),
      doneText_(TranslatedText(31101)) {}

TScanThread::~TScanThread() {
  Cancel();
  wait();
}

void TScanThread::run() {
  auto status = [this](QString text) { Tell(this, [this, text] { Q_EMIT Status(text); }); };
  status(QString::number(wanted_.size()));
  status(startsText_);
  TScanReport report;
  report.foldersSearched = [&](int folders) { status(QString::number(folders)); };
  report.found = [this](const TFoundMedium& found) { Tell(this, [this, found] { Q_EMIT Found(found); }); };
  TScanResult result = ScanForMissing(wanted_, startFolders_, lister_, cancel_, report);
  status(doneText_);
  Tell(this, [this, result] {
    if (!cancel_) Q_EMIT ScanDone(result);
  });
}
