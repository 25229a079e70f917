#pragma once
// The download manager: fetches the maker's list of downloadable components, offers those that
// are missing or newer than the installed ones, and downloads the ticked ones into the user's
// folders. Code (plug-ins, add-ons) comes only over https with a matching SHA-256.
#include "app/ComponentDownload_Logic.h"

#include <QByteArray>
#include <QDialog>
#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QSaveFile;
class QCryptographicHash;
class TKorpCheckListBox;

// One transfer in flight: its bytes come as `data`, then `finished` once.
class IComponentTransfer : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Stops the transfer; `finished` then comes with false (or not at all when it had ended).
  virtual void Abort() = 0;
 Q_SIGNALS:
  void data(const QByteArray& bytes);
  void finished(bool ok);
};

// Starts transfers of http and https addresses.
class IComponentFetcher {
 public:
  virtual ~IComponentFetcher() = default;
  // The transfer (owned by the caller); nullptr when the address cannot be fetched.
  virtual IComponentTransfer* Get(const QString& address) = 0;
};

// The real one on QNetworkAccessManager: redirects never from https to http, a transfer that
// receives nothing for `idleTimeoutMs` fails.
std::unique_ptr<IComponentFetcher> MakeNetworkFetcher(int idleTimeoutMs = 30000);

// The address of the update list: the setting "UpdateServer" (default "https://zelm.example")
// and "/ftp/zelm150.updateinfo".
QString UpdateListAddress();

// What the window does to the rest of the program around replacing plug-ins.
struct TComponentDownloadHooks {
  // Before the first plug-in is unloaded: the main window's plug-in commands go.
  std::function<void()> removePluginCommands;
  // After the plug-ins were loaded again: the commands are built again.
  std::function<void()> rebuildPluginCommands;
};
TComponentDownloadHooks& ComponentDownloadHooks();

class TComponentDownloadForm final : public QDialog {
  Q_OBJECT
 public:
  // `fetcher`: the transfers (nullptr: the network).
  explicit TComponentDownloadForm(QWidget* parent = nullptr, std::unique_ptr<IComponentFetcher> fetcher = nullptr);
  ~TComponentDownloadForm() override;

  void ConnectClick();
  void DownloadClick();
  void CancelClick();
  // Selecting a row of the list (as a click does).
  void SelectRow(int row);
  // Ticks or unticks an entry row.
  void SetTicked(int row, bool ticked);

  // The offered entries in list order and the rows of the list.
  const std::vector<TDownload>& Entries() const { return entries_; }
  const std::vector<TDownloadRow>& Rows() const { return rows_; }
  // Whether a transfer is running.
  bool Busy() const { return transfer_ != nullptr; }

  // Where the components go (tests set their own; empty: the program's folders).
  std::filesystem::path layoutsFolder;
  std::filesystem::path userDataFolder;
  std::filesystem::path programFolder;
  // The largest component (256 MiB) and list (1 MiB).
  std::int64_t maxComponentBytes = 256ll * 1024 * 1024;
  std::int64_t maxListBytes = 1024 * 1024;

  QPushButton* ButtonConnect = nullptr;
  TKorpCheckListBox* CheckListBox1 = nullptr;
  QLabel *Label1 = nullptr, *LabelVer = nullptr, *LabelIVer = nullptr, *LabelSize = nullptr;
  QLabel *LabelNumberOfFiles = nullptr, *LabelTotalSize = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* DownloadButton = nullptr;
  QPushButton* Button3 = nullptr;

 Q_SIGNALS:
  // The list was read (or could not be fetched) / every ticked entry was handled.
  void listDone(bool ok);
  void downloadsDone();

 private:
  void ListFinished(bool ok);
  void FillList();
  void UpdateSummary();
  void StartNext();
  void ComponentData(const QByteArray& bytes);
  void ComponentFinished(bool ok);
  void EndEntry(bool ok);
  void AllDone();
  void DropTransfer();
  std::filesystem::path TargetFolder(const TDownload& entry) const;
  int RowOfEntry(std::size_t entry) const;
  void ShowProgress();

  std::unique_ptr<IComponentFetcher> fetcher_;
  IComponentTransfer* transfer_ = nullptr;
  QByteArray listBytes_;
  bool listOverHttps_ = false;
  std::vector<TDownload> entries_;
  std::vector<TDownloadRow> rows_;
  // The download run.
  std::vector<std::size_t> queue_;
  std::size_t queueAt_ = 0;
  std::unique_ptr<QSaveFile> file_;
  std::unique_ptr<QCryptographicHash> hash_;
  std::int64_t currentBytes_ = 0;
  std::int64_t doneBytes_ = 0;
  std::int64_t totalBytes_ = 0;
  int filesDone_ = 0;
  bool failedCurrent_ = false;
  bool pluginCommandsRemoved_ = false;
  bool pluginsChanged_ = false;
  bool cancelled_ = false;
};

// The Download command: the window over the main window, modal.
void RunComponentDownload();
