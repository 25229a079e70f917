#pragma once
// The two workers of the media check: the check of every medium and the search for the
// missing ones, each a thread of its own. They touch no record and no control: what they
// find reaches the thread that made them (the window's) as notices, which the main thread
// applies. A cancelled worker's result is never told.
#include "records/MediaCheck_Scan.h"

#include <QString>
#include <QThread>

#include <atomic>

class TCheckThread final : public QThread {
  Q_OBJECT

 public:
  explicit TCheckThread(std::vector<TMediumSnapshot> snapshots, QObject* parent = nullptr);
  // Cancels and waits for the thread.
  ~TCheckThread() override;
  void Cancel() { cancel_ = true; }
  bool Cancelled() const { return cancel_; }

 Q_SIGNALS:
  void Progress(int position, int maximum);
  // Only when not cancelled.
  void CheckDone(const TCheckResult& result);

 protected:
  void run() override;

 private:
  std::vector<TMediumSnapshot> snapshots_;
  std::atomic<bool> cancel_{false};
};

class TScanThread final : public QThread {
  Q_OBJECT

 public:
  TScanThread(std::vector<TWantedMedium> wanted, std::vector<std::filesystem::path> startFolders,
              TFolderLister lister = FileSystemFolderLister(), QObject* parent = nullptr);
  ~TScanThread() override;
  void Cancel() { cancel_ = true; }
  bool Cancelled() const { return cancel_; }

 Q_SIGNALS:
  // The number of wanted names, "Scan starts", the folders searched so far, "Scan done".
  void Status(const QString& text);
  // A missing medium's file found (also after a cancel: the relinks made so far stay).
  void Found(const TFoundMedium& found);
  // Only when not cancelled.
  void ScanDone(const TScanResult& result);

 protected:
  void run() override;

 private:
  std::vector<TWantedMedium> wanted_;
  std::vector<std::filesystem::path> startFolders_;
  TFolderLister lister_;
  std::atomic<bool> cancel_{false};
  QString startsText_, doneText_;  // looked up where the thread is made
};
