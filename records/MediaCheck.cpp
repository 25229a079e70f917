// The media check's window.
#include "records/MediaCheck.h"

#include "app/controls/ListItems.h"
#include "model/FileIO.h"
#include "model/WindowUtilities.h"
#include "app/FileDialogs.h"
#include "app/Fonts.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/controls/KorpWizardLink.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "records/MediaCheck_Scan.h"
#include "records/MediaCheck_Workers.h"
#include "records/Media_AddWizardLogic.h"
#include "records/Media_Users.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QIcon>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Item data roles for the lists. 0x0100 is where Qt lets programs put their own roles, so these
// are 337 and 338, clear of the roles Qt uses for text, icon and check state.
constexpr int MediumRole = 0x0100 + 81;
constexpr int DriveFolderRole = 0x0100 + 82;  // where a drive's search starts

// The tree of the main window if there is one, otherwise the global tree. The result can be null,
// and StartCheck and ApplyFound test for that before they touch a record.
TFamTree* CheckedTree() { return MainForm() ? MainForm()->Tree() : FamTree; }

// Gives null for no item and for an item without the role. The pointer was stored as void* and
// must be read back as void*, since QVariant does not convert between unrelated pointer types.
TMultimedia* ItemMediumOf(const QListWidgetItem* item) {
  return item ? static_cast<TMultimedia*>(item->data(MediumRole).value<void*>()) : nullptr;
}

// The drive icons by number: removable 0, fixed 1, optical 2, floppy 3, network 4.
QIcon DriveIcon(int number, const QStyle* look) {
  // The order of the table is the numbering DriveRowOf uses for its icons, so both must change
  // together. The clamp keeps the index inside it: -1 gives the removable icon and 9 the network
  // icon. The style's picture stands in when the desktop theme lacks the named icon.
  struct TDriveIcon {
    const char* theme;
    QStyle::StandardPixmap fallback;
  };
  static const TDriveIcon icons[] = {{"drive-removable-media", QStyle::SP_DriveFDIcon},
                                     {"drive-harddisk", QStyle::SP_DriveHDIcon},
                                     {"drive-optical", QStyle::SP_DriveCDIcon},
                                     {"media-floppy", QStyle::SP_DriveFDIcon},
                                     {"network-server", QStyle::SP_DriveNetIcon}};
  const TDriveIcon& icon = icons[std::clamp(number, 0, 4)];
  return QIcon::fromTheme(QLatin1String(icon.theme), look->standardIcon(icon.fallback));
}

}  // namespace

// Returns a reference to a static, so an assignment through it replaces the lister for every
// window of the process until it is set again.
std::function<std::vector<TVolume>()>& TMediaCheckForm::VolumeLister() {
  static std::function<std::vector<TVolume>()> lister = [] { return MountedVolumes("/"); };
  return lister;
}

// Shared by all windows like VolumeLister. StartScanDrives reads it when a search starts, so a
// replacement has to be set before that.
TFolderLister& TMediaCheckForm::ScanFolderLister() {
  static TFolderLister lister = FileSystemFolderLister();
  return lister;
}

// Without a parent the main window takes that place, and if that is null too the dialog stands
// alone. Nothing is checked yet: the user starts it with StartCheckBtn.
TMediaCheckForm::TMediaCheckForm(QWidget* parent) : QDialog(parent ? parent : static_cast<QWidget*>(MainForm())) {
  setObjectName(QStringLiteral("MediaCheckForm"));
  setModal(true);
  FormCreate();
}

// Covers a window destroyed without passing through done. The worker has to end here, while the
// child widgets still exist, because Qt aborts the program when a running QThread is destroyed.
TMediaCheckForm::~TMediaCheckForm() { StopWorker(); }

// Builds the five pages and the button row below them. PanelScan is added first, so the stack
// opens on it. The row lies outside the stack, which is why the methods that change the page also
// show, hide or enable its buttons.
void TMediaCheckForm::FormCreate() {
  setWindowTitle(TranslatedText(20200));
  setFont(InterfaceFont());
  auto* root = new QVBoxLayout(this);
  auto* heading = new QLabel(TranslatedText(20200), this);
  heading->setFont(InterfaceHeadingFont());
  root->addWidget(heading);
  Pages = new QStackedWidget(this);
  root->addWidget(Pages, 1);

  PanelScan = new QWidget(Pages);
  PanelScan->setObjectName(QStringLiteral("PanelScan"));
  auto* scan = new QVBoxLayout(PanelScan);
  StartCheckBtn = new QPushButton(TranslatedText(20201), PanelScan);
  StartCheckBtn->setObjectName(QStringLiteral("StartCheckBtn"));
  scan->addWidget(StartCheckBtn, 0, Qt::AlignHCenter);
  Label1 = new QLabel(TranslatedText(20210), PanelScan);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->hide();
  scan->addWidget(Label1);
  ProgressBar1 = new QProgressBar(PanelScan);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->hide();
  scan->addWidget(ProgressBar1);
  Label9 = new QLabel(PanelScan);
  Label9->setObjectName(QStringLiteral("Label9"));
  Label9->hide();
  scan->addWidget(Label9);
  scan->addStretch(1);
  Pages->addWidget(PanelScan);
  connect(StartCheckBtn, &QPushButton::clicked, this, [this] { StartCheckBtnClick(); });

  PanelAllOK = new QWidget(Pages);
  PanelAllOK->setObjectName(QStringLiteral("PanelAllOK"));
  auto* ok = new QVBoxLayout(PanelAllOK);
  ok->addWidget(new QLabel(TranslatedText(20220), PanelAllOK));
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(new QLabel(TranslatedText(20221), PanelAllOK));
  LabelTotalSize = new QLabel(PanelAllOK);
  LabelTotalSize->setObjectName(QStringLiteral("LabelTotalSize"));
  sizeRow->addWidget(LabelTotalSize, 1);
  ok->addLayout(sizeRow);
  ok->addStretch(1);
  Pages->addWidget(PanelAllOK);

  PanelMultiFaults = new QWidget(Pages);
  PanelMultiFaults->setObjectName(QStringLiteral("PanelMultiFaults"));
  auto* faults = new QVBoxLayout(PanelMultiFaults);
  LabelMultipleFaults = new QLabel(PanelMultiFaults);
  LabelMultipleFaults->setObjectName(QStringLiteral("LabelMultipleFaults"));
  faults->addWidget(LabelMultipleFaults);
  // Adds the link to the layout as it makes it, so the order of the calls below is the order on
  // the page: search automatically, locate by hand, remove.
  auto makeLink = [this, faults](const char* name, int caption, int description) {
    auto* link = new TKorpWizardLink(PanelMultiFaults);
    link->setObjectName(QLatin1String(name));
    link->SetCaption(TranslatedText(caption).remove('&'));
    link->SetDescription(TranslatedText(description));
    faults->addWidget(link);
    return link;
  };
  KorpWizardLink2 = makeLink("KorpWizardLink2", 20240, 21240);
  KorpWizardLink3 = makeLink("KorpWizardLink3", 20250, 21250);
  KorpWizardLink1 = makeLink("KorpWizardLink1", 20260, 21260);
  faults->addStretch(1);
  Pages->addWidget(PanelMultiFaults);
  connect(KorpWizardLink2, &TKorpWizardLink::clicked, this, [this] { KorpWizardLink2Click(); });
  connect(KorpWizardLink3, &TKorpWizardLink::clicked, this, [this] { KorpWizardLink3Click(); });
  connect(KorpWizardLink1, &TKorpWizardLink::clicked, this, [this] { KorpWizardLink1Click(); });

  PanelAutoSeek = new QWidget(Pages);
  PanelAutoSeek->setObjectName(QStringLiteral("PanelAutoSeek"));
  auto* autoSeek = new QVBoxLayout(PanelAutoSeek);
  // DriveScan and FolderScan share one parent, which makes them exclusive: checking one unchecks
  // the other. DriveListChange and FoldernameChange rely on this and never uncheck anything
  // themselves.
  DriveScan = new QRadioButton(TranslatedText(20270), PanelAutoSeek);
  DriveScan->setObjectName(QStringLiteral("DriveScan"));
  DriveScan->setChecked(true);
  autoSeek->addWidget(DriveScan);
  DriveList = new QListWidget(PanelAutoSeek);
  DriveList->setObjectName(QStringLiteral("DriveList"));
  DriveList->setIconSize(QSize(24, 24));
  autoSeek->addWidget(DriveList, 1);
  FolderScan = new QRadioButton(TranslatedText(20271), PanelAutoSeek);
  FolderScan->setObjectName(QStringLiteral("FolderScan"));
  autoSeek->addWidget(FolderScan);
  auto* folderRow = new QHBoxLayout;
  Foldername = new QLineEdit(PanelAutoSeek);
  Foldername->setObjectName(QStringLiteral("Foldername"));
  folderRow->addWidget(Foldername, 1);
  SpeedButton1 = new QToolButton(PanelAutoSeek);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("..."));
  folderRow->addWidget(SpeedButton1);
  autoSeek->addLayout(folderRow);
  Pages->addWidget(PanelAutoSeek);
  // itemChanged also fires when code alters an item, so KorpWizardLink2Click blocks the list's
  // signals while it fills it.
  connect(DriveList, &QListWidget::itemChanged, this, [this] { DriveListChange(); });
  // textEdited reports typing but not setText, so SpeedButton1Click has to check FolderScan itself
  // after it fills in the folder.
  connect(Foldername, &QLineEdit::textEdited, this, [this] { FoldernameChange(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

  PanelManualSeek = new QWidget(Pages);
  PanelManualSeek->setObjectName(QStringLiteral("PanelManualSeek"));
  auto* manual = new QVBoxLayout(PanelManualSeek);
  manual->addWidget(new QLabel(TranslatedText(20280), PanelManualSeek));
  ListBox1 = new QListWidget(PanelManualSeek);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  manual->addWidget(ListBox1, 1);
  manual->addWidget(new QLabel(TranslatedText(20281), PanelManualSeek));
  Label8 = new QLabel(PanelManualSeek);
  Label8->setObjectName(QStringLiteral("Label8"));
  manual->addWidget(Label8);
  auto* locateRow = new QHBoxLayout;
  locateRow->addWidget(new QLabel(TranslatedText(20282), PanelManualSeek));
  LocateFileButton = new QPushButton(TranslatedText(20283), PanelManualSeek);
  LocateFileButton->setObjectName(QStringLiteral("LocateFileButton"));
  locateRow->addWidget(LocateFileButton);
  locateRow->addStretch(1);
  manual->addLayout(locateRow);
  Pages->addWidget(PanelManualSeek);
  // Follows the current row rather than mouse clicks, so moving with the keys updates the path as
  // well. The row can be -1, which ListBox1Click handles as no medium.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Click(); });
  connect(LocateFileButton, &QPushButton::clicked, this, [this] { LocateFileButtonClick(); });

  auto* bottom = new QHBoxLayout;
  LinkBack = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QString(), this);
  LinkBack->setObjectName(QStringLiteral("LinkBack"));
  LinkBack->setToolTip(TranslatedText(30498));
  LinkBack->setEnabled(false);
  bottom->addWidget(LinkBack);
  bottom->addStretch(1);
  RunAutoScan = new QPushButton(TranslatedText(20201), this);
  RunAutoScan->setObjectName(QStringLiteral("RunAutoScan"));
  RunAutoScan->hide();
  bottom->addWidget(RunAutoScan);
  connect(RunAutoScan, &QPushButton::clicked, this, [this] { RunAutoScanClick(); });
  AllDone = new QPushButton(TranslatedText(3000).remove(QLatin1Char('&')), this);
  AllDone->setObjectName(QStringLiteral("AllDone"));
  AllDone->hide();
  Cancel = new QPushButton(TranslatedText(3001).remove('&'), this);
  Cancel->setObjectName(QStringLiteral("Cancel"));
  bottom->addWidget(AllDone);
  bottom->addWidget(Cancel);
  root->addLayout(bottom);
  connect(LinkBack, &QPushButton::clicked, this, [this] { LinkBackClick(); });
  connect(AllDone, &QPushButton::clicked, this, &QDialog::accept);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(440, 360);
}

// The pointer is a QPointer and turns null when StopWorker deletes the thread, so the test holds
// before, during and after a check.
bool TMediaCheckForm::Checking() const { return checker_ && checker_->isRunning(); }
bool TMediaCheckForm::Scanning() const { return scanner_ && scanner_->isRunning(); }

// RunAutoScan belongs to the drive page but sits in the button row, so leaving that page does not
// hide it by itself. The back button is disabled because this page is the first step of the
// repair.
void TMediaCheckForm::LinkBackClick() {
  RunAutoScan->hide();
  Pages->setCurrentWidget(PanelMultiFaults);
  LinkBack->setEnabled(false);
}

void TMediaCheckForm::StartCheckBtnClick() {
  StartCheckBtn->hide();
  StartCheck();
}

// Ends a running worker before the list and the total are reset, so that two workers never run
// side by side. The total must start at 0 because CheckDone adds to it.
void TMediaCheckForm::StartCheck() {
  StopWorker();
  ListBox1->clear();
  totalSize_ = 0;
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  Label1->show();
  TFamTree* tree = CheckedTree();
  if (!tree) return;
  const std::filesystem::path familyFile = MainForm() ? MainForm()->FamilyFileName() : std::filesystem::path();
  // The snapshot is taken here, on the main thread, so that the worker reads copies and leaves the
  // records alone. The thread is a child of the window, but StopWorker normally deletes it
  // earlier.
  checker_ = new TCheckThread(SnapshotMedia(*tree, familyFile), this);
  connect(checker_, &TCheckThread::Progress, this, [this](int position, int maximum) {
    // The maximum goes first because QProgressBar ignores a value outside its range. With 250
    // media, position 130 would be dropped while the maximum was still the default 100.
    ProgressBar1->setMaximum(maximum);
    ProgressBar1->setValue(position);
  });
  connect(checker_, &TCheckThread::CheckDone, this, [this](const TCheckResult& result) { CheckDone(result); });
  Cancel->setFocus();
  checker_->start();
}

// Turns the missing media into list items that carry the medium's pointer. From here on ListBox1
// is the one record of what is still missing: the search, the manual repair and the removal all
// read it.
void TMediaCheckForm::CheckDone(const TCheckResult& result) {
  totalSize_ += result.totalSize;
  for (TMultimedia* medium : result.missing) {
    auto* item = AddListItem(ListBox1, AnsiToQString(medium->title));
    item->setData(MediumRole, QVariant::fromValue(static_cast<void*>(medium)));
  }
  ShowMissing();
}

// The common end of the check, of the search and of the last manual repair. The number of items
// left in ListBox1 decides the page: any left leads to the repair choices, none to the total size
// and the closing button.
void TMediaCheckForm::ShowMissing() {
  ProgressBar1->hide();
  Label1->hide();
  Label9->hide();
  RunAutoScan->hide();
  LinkBack->setEnabled(false);
  if (ListBox1->count() > 0) {
    LabelMultipleFaults->setText(TranslatedText(20230).replace(QStringLiteral("%s"), QString::number(ListBox1->count())));
    Pages->setCurrentWidget(PanelMultiFaults);
    // The automatic search is the step most users take.
    KorpWizardLink2->setFocus();
    return;
  }
  // The total is the size from the check plus that of every file relinked since: 6000 bytes found
  // and one relinked file of 500 show as 6500.
  LabelTotalSize->setText(AnsiToQString(FormatByteSize(static_cast<std::int64_t>(totalSize_))));
  Pages->setCurrentWidget(PanelAllOK);
  AllDone->show();
  // The focus moves before Cancel is hidden, since Cancel may hold it and Qt would otherwise pass
  // it on to a widget of its own choosing.
  AllDone->setFocus();
  Cancel->hide();
}

void TMediaCheckForm::KorpWizardLink3Click() {
  Pages->setCurrentWidget(PanelManualSeek);
  LinkBack->setEnabled(true);
  ListBox1->setCurrentRow(0);
  // Called directly because currentRowChanged stays silent when row 0 is already the current one,
  // and the path would not be refreshed.
  ListBox1Click();
  LocateFileButton->setFocus();
}

// Shows the stored path of the current medium, shortened to the label's width, with the full path
// as tooltip. Without a medium it clears the path and disables LocateFileButton.
void TMediaCheckForm::ListBox1Click() {
  const TMultimedia* medium = ItemMediumOf(ListBox1->currentItem());
  LocateFileButton->setEnabled(medium != nullptr);
  if (!medium) {
    Label8->clear();
    return;
  }
  const QString path = AnsiToQString(medium->fileName);
  Label8->setToolTip(path);
  const QFontMetrics metrics(Label8->font());
  // A label that has not been laid out yet can be very narrow, so at least 50 pixels are assumed.
  const int room = std::max(50, Label8->width());
  QString shown = path;
  // Cut from the end until it fits, with " ..." after it.
  while (!shown.isEmpty() && metrics.horizontalAdvance(shown) > room) {
    // The first pass drops one character and adds the mark; later passes drop five, the mark and
    // one more character. "C:/abcdef" becomes "C:/abcde ...", then "C:/abcd ...".
    shown = shown.left(shown.endsWith(QStringLiteral(" ...")) ? shown.size() - 5 : shown.size() - 1) + QStringLiteral(" ...");
    // Only the mark is left. Another pass would call left(-1), which returns the whole string, so
    // the text would grow again and the loop would never end.
    if (shown == QStringLiteral(" ...")) break;
  }
  Label8->setText(shown);
}

// Relinks the current medium to a file the user picks. Cancelling the dialog, or picking a file
// whose name cannot be stored, leaves the record and the list as they were.
void TMediaCheckForm::LocateFileButtonClick() {
  QListWidgetItem* item = ListBox1->currentItem();
  TMultimedia* medium = ItemMediumOf(item);
  if (!medium) return;
  TFileDialogRequest request;
  request.fileName = AnsiToQString(medium->fileName);
  const std::optional<TFileDialogAnswer> answer = CurrentFileDialogs().OpenFile(request);
  if (!answer) return;
  const std::filesystem::path chosen(answer->fileName.toStdString());
  const std::optional<AnsiString> stored = StorableFileName(chosen);
  if (!stored) {
    ShowWarning(TranslatedText(30450) + QLatin1Char('\n') + answer->fileName);
    return;
  }
  medium->fileName = *stored;
  // The thumbnail was made for the former file name, so it goes when the name changes.
  // RelinkMedium does the same for the search.
  medium->thumbnail.reset();
  if (TFamTree* tree = CheckedTree()) tree->SetModified(true);
  totalSize_ += FileSizeOf(chosen);
  // Deleting a QListWidgetItem also takes it out of its list, so the count below no longer
  // includes it.
  delete item;
  if (ListBox1->count() > 0) {
    ListBox1->setCurrentRow(0);
    ListBox1Click();
  } else {
    ShowMissing();
  }
}

// Removes every medium still listed as missing once the user agrees. The question comes from the
// setup form if there is one, otherwise from a plain message box.
void TMediaCheckForm::KorpWizardLink1Click() {
  const bool yes = SetupForm() ? SetupForm()->QueryDeleteMedia()
                               : ShowMessageBox(TranslatedText(8525), TranslatedText(20200), TMessageButtons::YesNo) ==
                                     TMessageAnswer::Yes;
  if (!yes) return;
  std::vector<TMultimedia*> missing;
  // Gathered before the list is cleared, because the items are the only place that holds these
  // pointers. The list is then emptied before the removal so that no item refers to a removed
  // medium.
  for (int i = 0; i < ListBox1->count(); ++i) missing.push_back(ItemMediumOf(ListBox1->item(i)));
  ListBox1->clear();
  // Their viewers close before they go.
  if (MainForm())
    for (TMultimedia* medium : missing) MainForm()->MediaChanged(medium);
  RemoveMedia(CheckedTree(), missing);
  if (MainForm()) MainForm()->MediaChanged(nullptr);
  ShowMessageBox(TranslatedText(8521), TranslatedText(8522), TMessageButtons::Ok);
  accept();
}

// Cancels, waits, then deletes, in that order: deleting a QThread that still runs is fatal.
// Deletion sets the QPointer to null, so a second call, as from done and then the destructor,
// finds nothing to do.
void TMediaCheckForm::StopWorker() {
  if (checker_) {
    checker_->Cancel();
    checker_->wait();
    delete checker_.data();
  }
  if (scanner_) {
    scanner_->Cancel();
    scanner_->wait();
    // The files it found before it stopped are relinked; its final result is dropped.
    QCoreApplication::sendPostedEvents(scanner_.data(), QEvent::MetaCall);
    delete scanner_.data();
  }
}

// ---------------------------------------------------------------------------------------
// The automatic search

void TMediaCheckForm::KorpWizardLink2Click() {
  RunAutoScan->show();
  {
    // Filling the list emits itemChanged, which would run DriveListChange and switch the choice
    // back to DriveScan although the user may have chosen a folder. The block ends with this
    // scope.
    const QSignalBlocker quiet(DriveList);
    DriveList->clear();
    // Calling an empty std::function throws, so a lister that was set to nothing gives an empty
    // list instead.
    for (const TVolume& volume : VolumeLister() ? VolumeLister()() : std::vector<TVolume>{}) {
      const TMediaDriveRow row = DriveRowOf(volume);
      auto* item = AddListItem(DriveList, DriveIcon(row.icon, style()), QString::fromStdString(row.caption));
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(row.checked ? Qt::Checked : Qt::Unchecked);
      item->setData(DriveFolderRole, QString::fromStdString(row.folder.string()));
      item->setToolTip(QString::fromStdString(row.folder.string()));
    }
  }
  Pages->setCurrentWidget(PanelAutoSeek);
  LinkBack->setEnabled(true);
}

void TMediaCheckForm::DriveListChange() { DriveScan->setChecked(true); }

void TMediaCheckForm::FoldernameChange() { FolderScan->setChecked(true); }

void TMediaCheckForm::SpeedButton1Click() {
  const std::optional<QString> folder = CurrentFileDialogs().ChooseFolder(TranslatedText(20271), Foldername->text());
  if (!folder) return;
  Foldername->setText(*folder);
  FolderScan->setChecked(true);
}

// Goes back to the page of the check and shows the search's status in Label9 in place of the
// progress bar, as the number of folders is not known beforehand. Back stays disabled until
// ShowMissing brings the repair page again.
void TMediaCheckForm::RunAutoScanClick() {
  RunAutoScan->hide();
  LinkBack->setEnabled(false);
  ProgressBar1->setValue(0);
  ProgressBar1->hide();
  Label1->show();
  Label9->clear();
  Label9->show();
  Pages->setCurrentWidget(PanelScan);
  StartScanDrives();
}

// Hands the worker copies: the media still listed with their stored names, and the folders to
// start from. With no drive ticked or a blank folder name there is nowhere to search, and the list
// stays as it is.
void TMediaCheckForm::StartScanDrives() {
  StopWorker();
  std::vector<TWantedMedium> wanted;
  for (int i = 0; i < ListBox1->count(); ++i) {
    TMultimedia* medium = ItemMediumOf(ListBox1->item(i));
    if (medium) wanted.push_back({medium, medium->fileName});
  }
  std::vector<std::filesystem::path> folders;
  if (DriveScan->isChecked()) {
    for (int i = 0; i < DriveList->count(); ++i) {
      const QListWidgetItem* item = DriveList->item(i);
      if (item->checkState() == Qt::Checked)
        folders.emplace_back(item->data(DriveFolderRole).toString().toStdString());
    }
  } else if (!Foldername->text().trimmed().isEmpty()) {
    folders.emplace_back(Foldername->text().trimmed().toStdString());
  }
  scanner_ = new TScanThread(std::move(wanted), std::move(folders), ScanFolderLister(), this);
  connect(scanner_, &TScanThread::Status, Label9, &QLabel::setText);
  connect(scanner_, &TScanThread::Found, this, [this](const TFoundMedium& found) { ApplyFound(found); });
  // The result is not needed here, because ApplyFound has handled the hits one at a time as they
  // were reported.
  connect(scanner_, &TScanThread::ScanDone, this, [this](const TScanResult&) { ShowMissing(); });
  Cancel->setFocus();
  scanner_->start();
}

// Runs for each hit of the search. When the tree is gone or RelinkMedium refuses, the medium stays
// in the list and still counts as missing.
void TMediaCheckForm::ApplyFound(const TFoundMedium& found) {
  TFamTree* tree = CheckedTree();
  if (!tree || !RelinkMedium(*tree, found.medium, found.path)) return;
  totalSize_ += found.size;
  for (int i = 0; i < ListBox1->count(); ++i) {
    // Compared by pointer, since two media may carry the same title. takeItem hands the item over
    // to the caller, so it must be deleted here.
    if (ItemMediumOf(ListBox1->item(i)) == found.medium) {
      delete ListBox1->takeItem(i);
      break;
    }
  }
}

// accept, reject and the window's close button all arrive here, so no path to closing needs its
// own call to StopWorker.
void TMediaCheckForm::done(int result) {
  // Every close waits for the worker.
  StopWorker();
  QDialog::done(result);
}
