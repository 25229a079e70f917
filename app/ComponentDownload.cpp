// The download manager window and its transfers.
#include "app/ComponentDownload.h"

#include "app/Fonts.h"
#include "app/Main.h"
#include "app/controls/FittedText.h"
#include "app/controls/KorpCheckListBox.h"
#include "gedcom/PluginLib.h"
#include "gedcom/UserFolders.h"
#include "model/FileIO.h"
#include "model/Language.h"
#include "model/RegistryFuncs.h"
#include "model/ShellServices.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"

#include <QCryptographicHash>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace {

QString PathText(const fs::path& path) { return QString::fromStdString(path.string()); }

// Wraps one network reply and passes its bytes on as they come, then a single verdict. The reply
// becomes a child, so deleting the transfer deletes both.
class TNetworkTransfer final : public IComponentTransfer {
 public:
  explicit TNetworkTransfer(QNetworkReply* reply) : reply_(reply) {
    reply_->setParent(this);
    connect(reply_, &QNetworkReply::readyRead, this, [this] { Q_EMIT data(reply_->readAll()); });
    connect(reply_, &QNetworkReply::finished, this, [this] {
      // What is left is sent before the verdict, so a receiver has the whole content when finished
      // arrives.
      if (reply_->bytesAvailable() > 0) Q_EMIT data(reply_->readAll());
      const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      // A reply without an HTTP status reads as 0 and depends on the error alone. A status outside
      // 200 to 299 fails even when Qt reports no error.
      const bool ok = reply_->error() == QNetworkReply::NoError && (status == 0 || (status >= 200 && status < 300));
      if (!ok) std::fprintf(stderr, "zelm: download of %s failed: %s\n", reply_->url().toString().toLocal8Bit().constData(),
                            reply_->errorString().toLocal8Bit().constData());
      Q_EMIT finished(ok);
    });
  }
  void Abort() override {
    // Disconnected first, because abort makes the reply emit finished, which would otherwise be
    // passed on as a failed download.
    reply_->disconnect(this);
    reply_->abort();
  }

 private:
  QNetworkReply* reply_;
};

class TNetworkFetcher final : public IComponentFetcher {
 public:
  explicit TNetworkFetcher(int idleTimeoutMs) : idleTimeoutMs_(idleTimeoutMs) {}
  // Returns null for an address it does not accept; the window then counts the fetch as failed. A
  // transfer returned belongs to the caller, which releases it with deleteLater.
  IComponentTransfer* Get(const QString& address) override {
    const QUrl url(address);
    if (!IsFetchableAddress(QStringToAnsi(address)) || !url.isValid()) return nullptr;
    QNetworkRequest request(url);
    // Redirects are followed, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Limits the time without any data, not the length of the whole download.
    request.setTransferTimeout(idleTimeoutMs_);
    return new TNetworkTransfer(manager_.get(request));
  }

 private:
  QNetworkAccessManager manager_;
  int idleTimeoutMs_;
};

bool IsHttps(const QString& address) { return address.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive); }

}  // namespace

std::unique_ptr<IComponentFetcher> MakeNetworkFetcher(int idleTimeoutMs) {
  return std::make_unique<TNetworkFetcher>(idleTimeoutMs);
}

// Slashes at the end of the setting are removed one by one, so a server written with two of them
// still gives a single slash before ftp.
QString UpdateListAddress() {
  QString server = AnsiToQString(ReadSettingString("", "UpdateServer", "https://zelm.example"));
  while (server.endsWith(QLatin1Char('/'))) server.chop(1);
  return server + QStringLiteral("/ftp/zelm150.updateinfo");
}

TComponentDownloadHooks& ComponentDownloadHooks() {
  static TComponentDownloadHooks hooks;
  return hooks;
}

TComponentDownloadForm::TComponentDownloadForm(QWidget* parent, std::unique_ptr<IComponentFetcher> fetcher)
    : QDialog(parent), fetcher_(fetcher ? std::move(fetcher) : MakeNetworkFetcher()) {
  setObjectName(QStringLiteral("ComponentDownloadForm"));
  setWindowTitle(TranslatedText(5980));
  setModal(true);
  ApplyInterfaceFont(this);

  auto* layout = new QVBoxLayout(this);
  ButtonConnect = new QPushButton(TranslatedText(3031), this);
  ButtonConnect->setObjectName(QStringLiteral("ButtonConnect"));
  layout->addWidget(ButtonConnect, 0, Qt::AlignLeft);
  auto* middle = new QHBoxLayout;
  CheckListBox1 = new TKorpCheckListBox(this);
  CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
  CheckListBox1->SetNoItemsText(TranslatedText(5988));
  CheckListBox1->setMinimumSize(260, 260);
  middle->addWidget(CheckListBox1, 1);
  auto* boxes = new QVBoxLayout;
  auto* information = new QGroupBox(TranslatedText(5981), this);
  auto* informationLayout = new QVBoxLayout(information);
  Label1 = new QLabel(information);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setMinimumHeight(60);
  Label1->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  informationLayout->addWidget(Label1, 1);
  auto valueRow = [](QWidget* box, QVBoxLayout* boxLayout, int caption, const char* name) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(TranslatedText(caption), box));
    row->addStretch(1);
    auto* value = new QLabel(box);
    value->setObjectName(QString::fromLatin1(name));
    row->addWidget(value);
    boxLayout->addLayout(row);
    return value;
  };
  LabelVer = valueRow(information, informationLayout, 5982, "LabelVer");
  LabelIVer = valueRow(information, informationLayout, 5983, "LabelIVer");
  LabelSize = valueRow(information, informationLayout, 5984, "LabelSize");
  boxes->addWidget(information, 1);
  auto* summary = new QGroupBox(TranslatedText(5985), this);
  auto* summaryLayout = new QVBoxLayout(summary);
  LabelNumberOfFiles = valueRow(summary, summaryLayout, 5986, "LabelNumberOfFiles");
  LabelTotalSize = valueRow(summary, summaryLayout, 5987, "LabelTotalSize");
  boxes->addWidget(summary);
  information->setMinimumWidth(240);
  middle->addLayout(boxes);
  layout->addLayout(middle, 1);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->hide();
  layout->addWidget(ProgressBar1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  DownloadButton = new QPushButton(TranslatedText(3030), this);
  DownloadButton->setObjectName(QStringLiteral("DownloadButton"));
  DownloadButton->hide();
  bottom->addWidget(DownloadButton);
  Button3 = new QPushButton(TranslatedText(3001), this);
  PadButtonCaption(Button3);
  Button3->setObjectName(QStringLiteral("Button3"));
  bottom->addWidget(Button3);
  layout->addLayout(bottom);

  connect(ButtonConnect, &QPushButton::clicked, this, &TComponentDownloadForm::ConnectClick);
  connect(DownloadButton, &QPushButton::clicked, this, &TComponentDownloadForm::DownloadClick);
  connect(Button3, &QPushButton::clicked, this, &TComponentDownloadForm::CancelClick);
  connect(CheckListBox1, &QListWidget::currentRowChanged, this, &TComponentDownloadForm::SelectRow);
  // rows_ leads from a list row to its entry; a negative entry means the row has none. The tick is
  // copied to the entry, because the sums and the download read it there.
  connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    const int row = CheckListBox1->row(item);
    if (row >= 0 && row < static_cast<int>(rows_.size()) && rows_[static_cast<std::size_t>(row)].entry >= 0) {
      entries_[static_cast<std::size_t>(rows_[static_cast<std::size_t>(row)].entry)].ticked = CheckListBox1->Checked(row);
      UpdateSummary();
    }
  });
  UpdateSummary();
}

// Runs while the fetcher and the open file still exist, so a running transfer is stopped before
// they go.
TComponentDownloadForm::~TComponentDownloadForm() { DropTransfer(); }

// Stops the list or component transfer, if one runs. transfer_ is cleared and the signals cut
// before Abort, so no handler of this window runs for it any more. deleteLater is needed because
// the list's data handler calls this from inside the transfer's own signal.
void TComponentDownloadForm::DropTransfer() {
  if (!transfer_) return;
  IComponentTransfer* transfer = transfer_;
  transfer_ = nullptr;
  transfer->disconnect(this);
  transfer->Abort();
  transfer->deleteLater();
  file_.reset();  // an uncommitted save file is discarded
  hash_.reset();
}

// Starts fetching the update list; ListFinished takes over at the end. One pointer, transfer_,
// serves both the list and the components, so a running transfer of either kind stops a second
// start.
void TComponentDownloadForm::ConnectClick() {
  if (transfer_) return;
  const QString address = UpdateListAddress();
  listOverHttps_ = IsHttps(address);
  listBytes_.clear();
  transfer_ = fetcher_->Get(address);
  if (!transfer_) {
    std::fprintf(stderr, "zelm: the update list address %s cannot be fetched\n", address.toLocal8Bit().constData());
    Q_EMIT listDone(false);
    return;
  }
  ButtonConnect->setEnabled(false);
  // An empty range shows a busy bar, as the length is not known. ListFinished puts the range back
  // to 0 to 100.
  ProgressBar1->setRange(0, 0);
  ProgressBar1->show();
  // Override cursors stack up in Qt, so the end of the list fetch has to restore this once:
  // ListFinished does it, or CancelClick when the user cancels.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  connect(transfer_, &IComponentTransfer::data, this, [this](const QByteArray& bytes) {
    listBytes_ += bytes;
    // DropTransfer cuts the finished signal, so the failure is reported here by hand.
    if (listBytes_.size() > maxListBytes) {
      DropTransfer();
      ListFinished(false);
    }
  });
  connect(transfer_, &IComponentTransfer::finished, this, [this](bool ok) {
    transfer_->deleteLater();
    transfer_ = nullptr;
    ListFinished(ok);
  });
}

void TComponentDownloadForm::ListFinished(bool ok) {
  QGuiApplication::restoreOverrideCursor();
  ProgressBar1->hide();
  ProgressBar1->setRange(0, 100);
  if (!ok) {
    // No message: the connect button can be tried again.
    ButtonConnect->setEnabled(true);
    Q_EMIT listDone(false);
    return;
  }
  std::vector<TDownload> all = ReadUpdateList(std::string_view(listBytes_.constData(), static_cast<std::size_t>(listBytes_.size())));
  listBytes_.clear();
  TInstalledComponents installed;
  installed.pluginVersion = [](AnsiView fileName) -> std::optional<TComponentVersion> {
    if (const TZelmPlugin* plugin = PlugIns().FindByFileName(fileName))
      return PluginComponentVersion(plugin->major, plugin->minor, plugin->release);
    return std::nullopt;
  };
  installed.programFolder = programFolder.empty() ? ProgramFolder() : programFolder;
  installed.userDataFolder = userDataFolder.empty() ? UserDataFolder() : userDataFolder;
  installed.layoutsFolder = layoutsFolder.empty() ? GetLayoutDir() : layoutsFolder;
  FindInstalledVersions(all, installed);
  // From here on rows_ and queue_ name entries by their index, so whatever replaces entries_ has
  // to rebuild them.
  entries_ = FilterDownloads(all, LanguageState().languageName, listOverHttps_);
  ButtonConnect->hide();
  FillList();
  Q_EMIT listDone(true);
}

void TComponentDownloadForm::FillList() {
  // Blocked, because clearing and filling would emit change signals while rows_ does not match the
  // list yet.
  const QSignalBlocker block(CheckListBox1);
  CheckListBox1->clear();
  rows_ = DownloadRows(entries_);
  for (const TDownloadRow& row : rows_) {
    if (row.headerText) {
      CheckListBox1->AddHeader(TranslatedText(row.headerText));
    } else {
      CheckListBox1->AddItem(AnsiToQString(entries_[static_cast<std::size_t>(row.entry)].title));
    }
  }
  if (entries_.empty()) {
    CheckListBox1->SetNoItemsText(TranslatedText(5989));
    Button3->setText(TranslatedText(3000));
    Button3->setDefault(true);
    Label1->clear();
  } else {
    DownloadButton->show();
  }
  UpdateSummary();
}

// Qt reports row -1 when nothing is current. That and a row without an entry leave the information
// of the earlier entry on show.
void TComponentDownloadForm::SelectRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  const TDownloadRow& shown = rows_[static_cast<std::size_t>(row)];
  if (shown.entry < 0) return;
  const TDownload& entry = entries_[static_cast<std::size_t>(shown.entry)];
  // The row whose information shows is the highlighted one.
  if (CheckListBox1->currentRow() != row) {
    const QSignalBlocker block(CheckListBox1);
    CheckListBox1->setCurrentRow(row);
  }
  Label1->setText(AnsiToQString(entry.description));
  LabelVer->setText(AnsiToQString(ComponentVersionText(entry.offered)));
  LabelIVer->setText(AnsiToQString(InstalledVersionText(entry.installed)));
  LabelSize->setText(AnsiToQString(KilobytesText(entry.size)));
}

void TComponentDownloadForm::SetTicked(int row, bool ticked) {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || rows_[static_cast<std::size_t>(row)].entry < 0) return;
  CheckListBox1->SetChecked(row, ticked);
  entries_[static_cast<std::size_t>(rows_[static_cast<std::size_t>(row)].entry)].ticked = ticked;
  UpdateSummary();
}

void TComponentDownloadForm::UpdateSummary() {
  const int count = TickedCount(entries_);
  LabelNumberOfFiles->setText(QString::number(count));
  LabelTotalSize->setText(AnsiToQString(KilobytesText(TickedTotalSize(entries_))));
  // A queue that is not empty means a download is under way, so the button stays off even with
  // ticked entries.
  DownloadButton->setEnabled(count > 0 && queue_.empty());
}

int TComponentDownloadForm::RowOfEntry(std::size_t entry) const {
  for (std::size_t row = 0; row < rows_.size(); ++row)
    if (rows_[row].entry == static_cast<int>(entry)) return static_cast<int>(row);
  return -1;
}

// A plug-in goes to the plugins folder under the user data folder, a layout to the layouts folder,
// and the other kinds to the user data folder itself. Folders set on the window come before the
// usual ones.
fs::path TComponentDownloadForm::TargetFolder(const TDownload& entry) const {
  const fs::path user = userDataFolder.empty() ? UserDataFolder() : userDataFolder;
  switch (entry.kind) {
    case DownloadLayout: return layoutsFolder.empty() ? GetLayoutDir() : layoutsFolder;
    case DownloadPlugin: return user / "plugins";
    default: return user;
  }
}

// Cuts entries_ down to the ticked ones and starts the first. If the list shows A, B, C and D with
// B and D ticked, entries_ becomes B, D and the queue 0, 1, so row, entry and queue position agree
// during the download.
void TComponentDownloadForm::DownloadClick() {
  if (transfer_ || TickedCount(entries_) == 0) return;
  // Only the ticked lines stay, in the order the list shows them.
  std::vector<TDownload> kept;
  for (const TDownloadRow& row : rows_)
    if (row.entry >= 0 && entries_[static_cast<std::size_t>(row.entry)].ticked)
      kept.push_back(entries_[static_cast<std::size_t>(row.entry)]);
  entries_ = std::move(kept);
  queue_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) queue_.push_back(i);
  {
    const QSignalBlocker block(CheckListBox1);
    CheckListBox1->clear();
    rows_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const int row = CheckListBox1->AddItem(AnsiToQString(entries_[i].title));
      CheckListBox1->SetChecked(row, true);
      rows_.push_back({0, static_cast<int>(i)});
    }
  }
  CheckListBox1->setEnabled(false);
  DownloadButton->setEnabled(false);
  totalBytes_ = TickedTotalSize(entries_);
  doneBytes_ = 0;
  filesDone_ = 0;
  queueAt_ = 0;
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  StartNext();
}

// The bar goes by bytes when the total is known. Otherwise it goes by files: one of four done
// gives 1 * 100 / 4 = 25, and an empty queue gives 100 without a division by zero.
void TComponentDownloadForm::ShowProgress() {
  const int count = static_cast<int>(queue_.size());
  int percent = DownloadProgressPercent(doneBytes_, currentBytes_, totalBytes_);
  // Without sizes the bar counts the files.
  if (totalBytes_ <= 0) percent = count > 0 ? filesDone_ * 100 / count : 100;
  ProgressBar1->setValue(percent);
  LabelTotalSize->setText(AnsiToQString(KilobytesText(RemainingBytes(doneBytes_, currentBytes_, totalBytes_))));
}

// Starts the entry at queueAt_ and returns; the signals of its transfer lead back here after
// EndEntry. The loop serves entries that fail before a transfer starts, so they do not need a
// nested call. After the last one it goes on to AllDone.
void TComponentDownloadForm::StartNext() {
  while (!cancelled_ && queueAt_ < queue_.size()) {
    TDownload& entry = entries_[queue_[queueAt_]];
    const int row = RowOfEntry(queue_[queueAt_]);
    CheckListBox1->setCurrentRow(row);
    if (QListWidgetItem* item = CheckListBox1->item(row)) item->setText(TranslatedText(30432) + QLatin1Char(' ') + AnsiToQString(entry.title));
    currentBytes_ = 0;
    failedCurrent_ = false;
    const fs::path folder = TargetFolder(entry);
    std::error_code error;
    fs::create_directories(folder, error);
    if (entry.kind == DownloadPlugin) fs::permissions(folder, fs::perms(0755), error);
    // QSaveFile writes to a temporary file and replaces the target at commit, so an entry that
    // fails before that leaves an existing file as it was.
    file_ = std::make_unique<QSaveFile>(PathText(folder / AnsiToPath(entry.fileName)));
    hash_ = std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256);
    transfer_ = file_->open(QIODevice::WriteOnly) ? fetcher_->Get(AnsiToQString(entry.address)) : nullptr;
    if (!transfer_) {
      file_.reset();
      EndEntry(false);
      continue;
    }
    connect(transfer_, &IComponentTransfer::data, this, &TComponentDownloadForm::ComponentData);
    connect(transfer_, &IComponentTransfer::finished, this, &TComponentDownloadForm::ComponentFinished);
    return;
  }
  AllDone();
}

void TComponentDownloadForm::ComponentData(const QByteArray& bytes) {
  if (!transfer_ || failedCurrent_) return;
  const TDownload& entry = entries_[queue_[queueAt_]];
  // With a negative size, maxComponentBytes alone is the limit; otherwise the smaller of the two
  // counts.
  const std::int64_t limit = entry.size >= 0 ? std::min<std::int64_t>(entry.size, maxComponentBytes) : maxComponentBytes;
  // Tested before writing. With a limit of 5000 and 4000 received, a block of 1000 still passes
  // and one of 1001 fails with nothing of it written.
  if (currentBytes_ + bytes.size() > limit || file_->write(bytes) != bytes.size()) {
    // More than the list says, or the disk refused it: the entry fails.
    failedCurrent_ = true;
    IComponentTransfer* transfer = transfer_;
    transfer_ = nullptr;
    // The signals are cut first, so ComponentFinished does not end the same entry a second time.
    transfer->disconnect(this);
    transfer->Abort();
    transfer->deleteLater();
    EndEntry(false);
    StartNext();
    return;
  }
  // Only written bytes reach the hash, so it describes the content of the file that EndEntry may
  // commit.
  hash_->addData(bytes);
  currentBytes_ += bytes.size();
  ShowProgress();
}

void TComponentDownloadForm::ComponentFinished(bool ok) {
  if (!transfer_) return;
  transfer_->deleteLater();
  transfer_ = nullptr;
  EndEntry(ok);
  StartNext();
}

// Settles the entry at queueAt_ and moves on, so it must run exactly once for each entry. A
// complete transfer is not enough: the hash has to be accepted and the commit to succeed before it
// counts as done.
void TComponentDownloadForm::EndEntry(bool ok) {
  TDownload& entry = entries_[queue_[queueAt_]];
  const int row = RowOfEntry(queue_[queueAt_]);
  if (ok && file_) {
    const QString digest = QString::fromLatin1(hash_->result().toHex());
    ok = DownloadHashAccepted(entry, QStringToAnsi(digest));
  }
  if (ok && file_) {
    // Verified: a loaded plug-in of that name goes before its file is replaced.
    if (entry.kind == DownloadPlugin) {
      // The plug-in commands go before the plug-in is unloaded, so none of them is left without
      // its plug-in. The flag keeps the removal to one call for the whole queue, even when several
      // plug-ins are replaced.
      if (TZelmPlugin* plugin = PlugIns().FindByFileName(entry.fileName)) {
        if (!pluginCommandsRemoved_ && ComponentDownloadHooks().removePluginCommands)
          ComponentDownloadHooks().removePluginCommands();
        pluginCommandsRemoved_ = true;
        PlugIns().Unload(plugin);
      }
      pluginsChanged_ = true;
    }
    const QString target = file_->fileName();
    ok = file_->commit();
    if (ok && entry.kind == DownloadPlugin)
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
  file_.reset();
  hash_.reset();
  // Bytes of a failed entry drop out again. After 100 done and 40 of a failed one, the count goes
  // back from 140 to 100.
  if (ok) doneBytes_ += currentBytes_;
  currentBytes_ = 0;
  ++filesDone_;
  entry.ticked = false;
  if (QListWidgetItem* item = CheckListBox1->item(row)) {
    item->setText(AnsiToQString(entry.title) + QLatin1Char(' ') + TranslatedText(ok ? 30433 : 30434));
    const QSignalBlocker block(CheckListBox1);
    CheckListBox1->SetChecked(row, false);
  }
  LabelNumberOfFiles->setText(QString::number(static_cast<int>(queue_.size()) - filesDone_));
  ShowProgress();
  ++queueAt_;
}

void TComponentDownloadForm::AllDone() {
  ProgressBar1->setValue(100);
  ProgressBar1->hide();
  DownloadButton->hide();
  Button3->setText(TranslatedText(3000));
  Button3->setDefault(true);
  Button3->show();
  LabelTotalSize->setText(AnsiToQString(KilobytesText(0)));
  if (pluginsChanged_) {
    // A plug-in file may have been new, with nothing unloaded; the commands are then still there
    // and go now, before Reload.
    if (!pluginCommandsRemoved_ && ComponentDownloadHooks().removePluginCommands)
      ComponentDownloadHooks().removePluginCommands();
    PlugIns().Reload();
    if (ComponentDownloadHooks().rebuildPluginCommands) ComponentDownloadHooks().rebuildPluginCommands();
    pluginsChanged_ = false;
    pluginCommandsRemoved_ = false;
  }
  // An empty queue tells UpdateSummary and CancelClick that no download runs, so it is cleared
  // before downloadsDone is sent.
  queue_.clear();
  Q_EMIT downloadsDone();
}

void TComponentDownloadForm::CancelClick() {
  cancelled_ = true;
  // Read before DropTransfer, which clears transfer_. A transfer with an empty queue is the list,
  // the one that set the wait cursor.
  const bool listRunning = transfer_ && queue_.empty();
  DropTransfer();
  if (listRunning) QGuiApplication::restoreOverrideCursor();
  // Cancelling halfway can leave plug-ins unloaded or replaced by finished entries, so they are
  // loaded and their commands built again before the window closes.
  if (pluginCommandsRemoved_ || pluginsChanged_) {
    PlugIns().Reload();
    if (ComponentDownloadHooks().rebuildPluginCommands) ComponentDownloadHooks().rebuildPluginCommands();
    pluginsChanged_ = pluginCommandsRemoved_ = false;
  }
  reject();
}

void RunComponentDownload() {
  TComponentDownloadForm form(MainForm());
  form.exec();
  // The main window is asked for again, as it may be gone after the modal loop.
  if (TMainForm* main = MainForm()) main->UpdateActionStates();
}
