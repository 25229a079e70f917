// The add wizard's window.
#include "records/Media_AddWizard.h"

#include "app/controls/ListItems.h"
#include "model/FileIO.h"
#include "app/Fonts.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/FileDialogs.h"
#include "app/controls/KorpWizardLink.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/FileDialogFilters.h"
#include "model/qt/TranslateForm.h"
#include "records/EditMultimedia.h"
#include "records/Media.h"
#include "records/Media_AddWizardLogic.h"
#include "records/Media_ScanDialog.h"
#include "records/Media_Scanner.h"
#include "app/SetupForm.h"
#include "records/Media_Thumbnails.h"
#include "records/Media_Users.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// Item data roles counted up from Qt::UserRole (0x0100). The scanner list also uses PathRole,
// there for the device name that Open needs.
constexpr int PathRole = 0x0100 + 78;    // the node's full path
constexpr int FolderRole = 0x0100 + 79;  // true for a folder node
constexpr int FilledRole = 0x0100 + 80;  // a folder node read already

// The main window's tree, or the global one when there is no main window. The functions here that
// create media make this tree current with a TCurrentTreeScope first, because the creating calls
// are not given a tree.
TFamTree* WizardTree() { return MainForm() ? MainForm()->Tree() : FamTree; }

std::vector<fs::path> AskForMediaFiles(QWidget*) {
  // One dialog for the whole run: the next opens in the folder of the last choice.
  static QString lastFolder;
  TFileDialogRequest request;
  request.filters = MediaFileFilter(MediaReadableFormats(RegisteredPictureFormats(), true));
  request.initialFolder = lastFolder;
  std::vector<fs::path> files;
  const std::optional<std::vector<QString>> chosen = CurrentFileDialogs().OpenFiles(request);
  // A cancelled dialog gives an empty list and leaves lastFolder as it was.
  if (!chosen) return files;
  for (const QString& name : *chosen) files.emplace_back(name.toStdString());
  if (!files.empty()) lastFolder = QString::fromStdString(files.front().parent_path().string());
  return files;
}

void WarnRefused(const std::vector<fs::path>& refused) {
  for (const fs::path& file : refused)
    ShowWarning(TranslatedText(30450) + QLatin1Char('\n') + QString::fromStdString(file.string()));
}

}  // namespace

// Returns a reference to the one chooser of the process, so assigning to it replaces the file
// dialog for later calls. An empty function is allowed: AddMediaFromFiles then acts as if no file
// was chosen.
TMediaFilesChooser& MediaFilesChooser() {
  static TMediaFilesChooser chooser = AskForMediaFiles;
  return chooser;
}

// One file and several take different ways. A single file becomes a temporary medium shown in a
// viewer, which is returned to the caller. Several are added to the tree directly without a
// viewer. Null therefore means nothing chosen, a refused single file, or a list that was handled
// here completely.
QWidget* AddMediaFromFiles(TRecordWithMMandNotes* record) {
  const std::vector<fs::path> files = MediaFilesChooser() ? MediaFilesChooser()(QApplication::activeWindow())
                                                          : std::vector<fs::path>{};
  if (files.empty()) return nullptr;
  if (files.size() == 1) {
    // No name comes back for a file that cannot be stored, so this is tested before a medium
    // exists and nothing has to be undone.
    const std::optional<AnsiString> name = StorableFileName(files.front());
    if (!name) {
      WarnRefused(files);
      return nullptr;
    }
    TCurrentTreeScope scope(WizardTree());
    TMultimedia* medium = NewTemporaryMedium(*name);
    return TEditMultimediaForm::CreateViewer(MainForm(), nullptr, medium, record, &MediumViewerDone);
  }
  // The inner block ends the tree scope before the warnings open and the main window is told. That
  // notice is sent once for the whole list, with null because there is no single medium to name,
  // and is left out when all files were refused.
  TAddedMedia added;
  {
    TCurrentTreeScope scope(WizardTree());
    added = AddMediaFromFileList(files, record);
  }
  WarnRefused(added.refused);
  if (MainForm() && !added.added.empty()) MainForm()->MediaChanged(nullptr);
  return nullptr;
}

// The start folder of the favorites tree, worked out from the home directory on the first call.
// The reference lets a caller point the wizard to another folder; AddFromUrlClick reads it anew
// each time.
fs::path& TMediaAddWizardForm::FavoritesFolder() {
  static fs::path folder = fs::path(QDir::homePath().toStdString()) / "Favorites";
  return folder;
}

// Without a parent the main window takes that place. The record may be null; linking an existing
// medium is then disabled, while the other ways pass the null on.
TMediaAddWizardForm::TMediaAddWizardForm(TRecordWithMMandNotes* record, QWidget* parent)
    : QDialog(parent ? parent : static_cast<QWidget*>(MainForm())), record_(record) {
  setObjectName(QStringLiteral("MediaAddWizardForm"));
  setModal(true);
  FormCreate();
}

TMediaAddWizardForm::~TMediaAddWizardForm() = default;

// Builds all pages into one stack and a button row shared by them below it. Pages are switched
// through ShowPage, which also decides which buttons of the row are seen, so a new page with its
// own button needs an entry there.
void TMediaAddWizardForm::FormCreate() {
  setWindowTitle(TranslatedText(20001));
  setFont(InterfaceFont());
  auto* root = new QVBoxLayout(this);
  auto* heading = new QLabel(TranslatedText(20001), this);
  heading->setObjectName(QStringLiteral("Heading"));
  heading->setFont(InterfaceHeadingFont());
  root->addWidget(heading);
  Pages = new QStackedWidget(this);
  root->addWidget(Pages, 1);

  PanelStart = new QWidget(Pages);
  PanelStart->setObjectName(QStringLiteral("PanelStart"));
  auto* start = new QVBoxLayout(PanelStart);
  auto makeLink = [this, start](const char* name, int caption, int description, int glyph) {
    auto* link = new TKorpWizardLink(PanelStart);
    // The pictures come from the main window; without one the links show text alone.
    if (MainForm()) {
      link->SetGlyph(MainForm()->Images().Glyph(glyph));
      link->SetNumGlyphs(2);
    }
    link->setObjectName(QLatin1String(name));
    link->SetCaption(TranslatedText(caption));
    link->SetDescription(TranslatedText(description));
    start->addWidget(link);
    return link;
  };
  StartLinkOnly = makeLink("StartLinkOnly", 20010, 21010, 192);
  AddFromFile = makeLink("AddFromFile", 20011, 21011, 152);
  AddFromTwain = makeLink("AddFromTwain", 20012, 21012, 151);
  AddFromURL = makeLink("AddFromURL", 20013, 21013, 153);
  start->addStretch(1);
  Pages->addWidget(PanelStart);
  const TFamTree* tree = WizardTree();
  // Linking needs a record to link to and at least one medium in the tree. The order of the tests
  // keeps a null tree away from MediaToList, whose parameter is not const, hence the cast.
  StartLinkOnly->setEnabled(record_ && tree && !MediaToList(const_cast<TFamTree*>(tree)).empty());
  connect(AddFromTwain, &TKorpWizardLink::clicked, this, [this] { AddFromTwainClick(); });
  connect(StartLinkOnly, &TKorpWizardLink::clicked, this, [this] { StartLinkOnlyClick(); });
  connect(AddFromFile, &TKorpWizardLink::clicked, this, [this] { AddFromFileClick(); });
  connect(AddFromURL, &TKorpWizardLink::clicked, this, [this] { AddFromUrlClick(); });

  PanelLinkOnly = new QWidget(Pages);
  PanelLinkOnly->setObjectName(QStringLiteral("PanelLinkOnly"));
  auto* linkPage = new QVBoxLayout(PanelLinkOnly);
  linkPage->addWidget(new QLabel(TranslatedText(20020), PanelLinkOnly));
  ListMedia = new QListWidget(PanelLinkOnly);
  ListMedia->setObjectName(QStringLiteral("ListMedia"));
  linkPage->addWidget(ListMedia, 1);
  auto* tip = new QLabel(TranslatedText(20021), PanelLinkOnly);
  tip->setWordWrap(true);
  linkPage->addWidget(tip);
  Pages->addWidget(PanelLinkOnly);
  connect(ListMedia, &QListWidget::currentRowChanged, this, [this] { ListMediaClick(); });

  PanelHTTPlink = new QWidget(Pages);
  PanelHTTPlink->setObjectName(QStringLiteral("PanelHTTPlink"));
  auto* web = new QVBoxLayout(PanelHTTPlink);
  web->addWidget(new QLabel(TranslatedText(20040), PanelHTTPlink));
  TreeView1 = new QTreeWidget(PanelHTTPlink);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  web->addWidget(TreeView1, 1);
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(TranslatedText(20041), PanelHTTPlink), 0, 0);
  Edit1 = new QLineEdit(PanelHTTPlink);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  fields->addWidget(Edit1, 0, 1);
  fields->addWidget(new QLabel(TranslatedText(20042), PanelHTTPlink), 1, 0);
  Edit2 = new QLineEdit(PanelHTTPlink);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  fields->addWidget(Edit2, 1, 1);
  web->addLayout(fields);
  Pages->addWidget(PanelHTTPlink);
  connect(TreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { TreeView1Expanding(item); });
  connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Change(); });
  // Both fields share one handler because the finish button depends on the two together.
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit1Change(); });

  // The scanner list's handler uses TwainNext, which is created further down. That works because
  // the list stays empty, and so sends no row change, until a search fills it.
  CreateScannerPages();

  auto* bottom = new QHBoxLayout;
  LinkBack = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QString(), this);
  LinkBack->setObjectName(QStringLiteral("LinkBack"));
  LinkBack->setEnabled(false);
  LinkBack->setToolTip(TranslatedText(30498));
  bottom->addWidget(LinkBack);
  bottom->addStretch(1);
  LinkDone = new QPushButton(TranslatedText(3025), this);
  LinkDone->setObjectName(QStringLiteral("LinkDone"));
  URLdone = new QPushButton(TranslatedText(3025), this);
  URLdone->setObjectName(QStringLiteral("URLdone"));
  Cancel = new QPushButton(TranslatedText(3001).remove('&'), this);
  Cancel->setObjectName(QStringLiteral("Cancel"));
  TwainNext = new QPushButton(QStringLiteral(">"), this);
  TwainNext->setObjectName(QStringLiteral("TwainNext"));
  TwainNext2 = new QPushButton(TranslatedText(20050), this);
  TwainNext2->setObjectName(QStringLiteral("TwainNext2"));
  for (QPushButton* button : {LinkDone, URLdone, TwainNext, TwainNext2, Cancel}) bottom->addWidget(button);
  // Together with the disabled LinkBack this is the state ShowPage gives the start page. The stack
  // shows its first added page by itself, so ShowPage is not called here. Cancel is not in this
  // list and stays visible on all pages.
  for (QPushButton* button : {LinkDone, URLdone, TwainNext, TwainNext2}) button->hide();
  connect(TwainNext, &QPushButton::clicked, this, [this] { TwainNextClick(); });
  connect(TwainNext2, &QPushButton::clicked, this, [this] { TwainNext2Click(); });
  root->addLayout(bottom);
  connect(LinkBack, &QPushButton::clicked, this, [this] { LinkBackClick(); });
  connect(LinkDone, &QPushButton::clicked, this, [this] { LinkDoneClick(); });
  connect(URLdone, &QPushButton::clicked, this, [this] { UrlDoneClick(); });
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(440, 360);
  Cancel->setFocus();
}

// Brings the shared button row in line with the page: at most one forward button shows, and going
// back is possible except from the start. It also enables LinkBack again after TwainNext2Click has
// disabled it.
void TMediaAddWizardForm::ShowPage(QWidget* page) {
  Pages->setCurrentWidget(page);
  LinkBack->setEnabled(page != PanelStart);
  LinkDone->setVisible(page == PanelLinkOnly);
  URLdone->setVisible(page == PanelHTTPlink);
  TwainNext->setVisible(page == PanelTwainSource);
  TwainNext2->setVisible(page == PanelTwainFolder);
}

// The folder page is the one page with a step between it and the start. Going back to the device
// list does not search again, so the devices found and the selected row are kept.
void TMediaAddWizardForm::LinkBackClick() { ShowPage(Pages->currentWidget() == PanelTwainFolder ? PanelTwainSource : PanelStart); }

// ---------------------------------------------------------------------------------------
// Scanning

TScannerFactory& WizardScannerFactory() {
  // The factory hands out a raw pointer, so the parent passed in has to own the scanner; the
  // wizard passes itself and never deletes it. Assigning to the returned reference puts another
  // scanner in its place.
  static TScannerFactory factory = [](QObject* parent) { return CreateSaneScanner(parent).release(); };
  return factory;
}

void TMediaAddWizardForm::CreateScannerPages() {
  PanelTwainSource = new QWidget(Pages);
  PanelTwainSource->setObjectName(QStringLiteral("PanelTwainSource"));
  auto* source = new QVBoxLayout(PanelTwainSource);
  source->addWidget(new QLabel(TranslatedText(20030), PanelTwainSource));
  ListTwainSources = new QListWidget(PanelTwainSource);
  ListTwainSources->setObjectName(QStringLiteral("ListTwainSources"));
  source->addWidget(ListTwainSources, 1);
  NoTwain2 = new QLabel(TranslatedText(20031), PanelTwainSource);
  NoTwain2->setObjectName(QStringLiteral("NoTwain2"));
  NoTwain2->setWordWrap(true);
  NoTwain2->setFrameShape(QFrame::StyledPanel);
  source->addWidget(NoTwain2);
  Button1 = new QPushButton(TranslatedText(3024), PanelTwainSource);
  Button1->setObjectName(QStringLiteral("Button1"));
  source->addWidget(Button1, 0, Qt::AlignLeft);
  Pages->addWidget(PanelTwainSource);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(ListTwainSources, &QListWidget::currentRowChanged, this,
          [this] { TwainNext->setEnabled(ListTwainSources->currentItem() != nullptr); });
  // A double click does the same as selecting the device and pressing TwainNext.
  connect(ListTwainSources, &QListWidget::itemDoubleClicked, this, [this] { TwainNextClick(); });

  PanelTwainFolder = new QWidget(Pages);
  PanelTwainFolder->setObjectName(QStringLiteral("PanelTwainFolder"));
  auto* folder = new QGridLayout(PanelTwainFolder);
  folder->addWidget(new QLabel(TranslatedText(20032), PanelTwainFolder), 0, 0, 1, 2);
  EditTwainTitle = new QLineEdit(PanelTwainFolder);
  EditTwainTitle->setObjectName(QStringLiteral("EditTwainTitle"));
  folder->addWidget(EditTwainTitle, 1, 0, 1, 2);
  folder->addWidget(new QLabel(TranslatedText(20033), PanelTwainFolder), 2, 0, 1, 2);
  EditTwainFolder = new QComboBox(PanelTwainFolder);
  EditTwainFolder->setObjectName(QStringLiteral("EditTwainFolder"));
  EditTwainFolder->setEditable(true);
  folder->addWidget(EditTwainFolder, 3, 0);
  Button2 = new QPushButton(QStringLiteral("..."), PanelTwainFolder);
  Button2->setObjectName(QStringLiteral("Button2"));
  folder->addWidget(Button2, 3, 1);
  folder->setRowStretch(4, 1);
  folder->setColumnStretch(0, 1);
  Pages->addWidget(PanelTwainFolder);
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

// Shows the page first and then starts the search, so the user need not press Button1 for the
// first one.
void TMediaAddWizardForm::AddFromTwainClick() {
  ShowPage(PanelTwainSource);
  Button1Click();
}

// Starts a device search, the first one or a repeat. The list and the "none found" label are both
// hidden until the answer arrives through DevicesListed. The scanner is made on the first call and
// kept; when there is no factory, or it returns null, the page stays without either.
void TMediaAddWizardForm::Button1Click() {
  ListTwainSources->hide();
  NoTwain2->hide();
  TwainNext->setEnabled(false);
  ListTwainSources->clear();
  if (scanner_) {
    // A repeated search ends the earlier session and uses the same scanner. The signals are
    // connected just once, in the branch below; a second connection would enter each device twice.
    scanner_->Exit();
  } else if (WizardScannerFactory()) {
    scanner_ = WizardScannerFactory()(this);
    if (!scanner_) return;
    connect(scanner_, &IScanner::DevicesListed, this,
            [this](const QList<TScannerDevice>& devices, const QString&) {
              for (const TScannerDevice& device : devices) {
                auto* item = AddListItem(ListTwainSources, ScannerEntryText(device));
                // The row shows a text made for the user, while opening needs the device's own
                // name, so that is kept with the item.
                item->setData(PathRole, device.name);
              }
              DevicesListed();
            });
    connect(scanner_, &IScanner::Opened, this,
            [this](bool opened, const QString& error, const TScannerOptions& options) {
              DeviceOpened(opened, error, options);
            });
  }
  if (!scanner_) return;
  // Set before the search starts, so that an answer sent from within ListDevices also finds a
  // cursor to restore. Qt stacks these cursors, so each one set needs its own restore, here in
  // DevicesListed.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  scanner_->ListDevices();
}

// Ends the wait begun in Button1Click and shows either the list or the label, not both. The first
// device is selected at once, so a user with one scanner can go straight on.
void TMediaAddWizardForm::DevicesListed() {
  QApplication::restoreOverrideCursor();
  const bool none = ListTwainSources->count() == 0;
  NoTwain2->setVisible(none);
  ListTwainSources->setVisible(!none);
  if (!none) ListTwainSources->setCurrentRow(0);
  TwainNext->setEnabled(!none);
}

// Prepares the folder page anew each time it is entered, so a title or folder typed earlier is
// replaced. The test is needed because a double click gets here without passing the enabled state
// of TwainNext.
void TMediaAddWizardForm::TwainNextClick() {
  if (!ListTwainSources->currentItem()) return;
  EditTwainFolder->clear();
  if (SetupForm())
    for (const AnsiString& folder : SetupForm()->Settings.MediaFolders)
      if (!folder.empty()) EditTwainFolder->addItem(AnsiToQString(folder));
  // Must follow the adding of the items, since an empty combo box makes its first item current.
  // The recent folders are thus offered in the list while the documents folder is the preset text.
  EditTwainFolder->setCurrentText(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  EditTwainTitle->setText(QStringLiteral("Scan"));
  ShowPage(PanelTwainFolder);
  TwainNext2->setEnabled(true);
}

void TMediaAddWizardForm::Button2Click() {
  if (const std::optional<QString> chosen =
          CurrentFileDialogs().ChooseFolder(TranslatedText(5711), EditTwainFolder->currentText()))
    EditTwainFolder->setCurrentText(*chosen);
}

// Asks for the device to be opened; the answer arrives in DeviceOpened, perhaps later. Until then
// the fields are locked, because DeviceOpened reads title and folder from them, and LinkBack is
// locked so the page cannot change meanwhile.
void TMediaAddWizardForm::TwainNext2Click() {
  QListWidgetItem* device = ListTwainSources->currentItem();
  if (!scanner_ || !device) return;
  for (QWidget* control : {static_cast<QWidget*>(LinkBack), static_cast<QWidget*>(EditTwainTitle),
                           static_cast<QWidget*>(EditTwainFolder), static_cast<QWidget*>(TwainNext2)})
    control->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  scanner_->Open(device->data(PathRole).toString());
}

// Undoes the locking of TwainNext2Click. LinkBack and TwainNext2 are left out on purpose: ShowPage
// sets the first for the page shown, and TwainNextClick enables the second when the folder page is
// next entered.
void TMediaAddWizardForm::BackToStart() {
  for (QWidget* control : {static_cast<QWidget*>(EditTwainTitle), static_cast<QWidget*>(EditTwainFolder)})
    control->setEnabled(true);
  ShowPage(PanelStart);
}

// Carries the scan from the opened device to its end. The scan dialog runs modally and hands over
// pages through ImageAcquired while exec is still running. Afterwards a cancel or an error leads
// back to the start page, and a normal end closes the wizard.
void TMediaAddWizardForm::DeviceOpened(bool opened, const QString& error, const TScannerOptions& options) {
  // Comes first, so that neither the warning nor the scan dialog appears under the wait cursor set
  // by TwainNext2Click.
  QApplication::restoreOverrideCursor();
  if (!opened) {
    if (!error.isEmpty()) ShowWarning(error);
    BackToStart();
    return;
  }
  pageCount_ = 0;
  lastScanned_ = nullptr;
  // Title and folder are fixed here for the whole run. ImageAcquired writes the name of each page
  // into the title field, so reading the field again would build the next name on the last one.
  scanTitle_ = EditTwainTitle->text();
  scanFolder_ = EditTwainFolder->currentText();
  if (SetupForm())
    SetupForm()->Settings.MediaFolders = PushRecentFolder(SetupForm()->Settings.MediaFolders, QStringToAnsi(scanFolder_));
  QListWidgetItem* device = ListTwainSources->currentItem();
  TScanDialog dialog(*scanner_, device ? device->text() : QString(), options, this);
  // Set by a cancel or an error and read after exec, so that the page changes only once the dialog
  // has closed and the device is released. Pages stored before that keep their media; no step here
  // takes them back.
  bool ended = false;
  connect(&dialog, &TScanDialog::ImageAcquired, this,
          [this](const QImage& page, bool single) { ImageAcquired(page, single); });
  connect(&dialog, &TScanDialog::AcquisitionCancelled, this, [&ended] { ended = true; });
  connect(&dialog, &TScanDialog::AcquisitionError, this, [&ended](const QString& message) {
    ended = true;
    ShowWarning(message);
  });
  dialog.exec();
  // Stands before the branches because the device must be released however the dialog ended.
  scanner_->Close();
  if (ended) {
    BackToStart();
    return;
  }
  // The device's window closed: one page opens in a viewer.
  if (pageCount_ == 1 && lastScanned_) {
    viewer_ = TEditMultimediaForm::CreateViewer(MainForm(), nullptr, lastScanned_, nullptr, {});
    viewer_->raise();
  }
  accept();
}

// Stores one scanned page in the order name, file, medium. A name that cannot be stored or a
// failed save warns and returns early, so no medium is made that points to a file never written.
void TMediaAddWizardForm::ImageAcquired(const QImage& page, bool singlePageScan) {
  // Counted before anything can fail, so a lost page still uses up its number. If page 1 cannot be
  // saved and page 2 can, the count is 2 and no viewer opens at the end.
  ++pageCount_;
  const TScanPageName name =
      ScanPageFileName(fs::path(scanFolder_.toStdString()), QStringToAnsi(scanTitle_), pageCount_, singlePageScan,
                       [](const fs::path& path) {
                         // The form with an error code answers false where the other would throw,
                         // for example on a folder that cannot be read.
                         std::error_code error;
                         return fs::exists(path, error);
                       });
  EditTwainTitle->setText(AnsiToQString(name.name));
  const QString file = QString::fromStdString(name.path.string());
  const std::optional<AnsiString> stored = StorableFileName(name.path);
  if (!stored) {
    WarnRefused({name.path});
    return;
  }
  if (!page.save(file, "BMP")) {
    ShowWarning(TranslatedText(30451) + QLatin1Char('\n') + file);
    return;
  }
  TCurrentTreeScope scope(WizardTree());
  lastScanned_ = NewScannedPageMedium(name.name, *stored, record_);
  // Sent for each stored page, so the main window learns of it while the scan dialog is still
  // open.
  if (MainForm()) MainForm()->MediaChanged(lastScanned_);
}

// QDialog leads accept, reject and the closing of the window through here, so this one place ends
// the scanner session for all of them.
void TMediaAddWizardForm::done(int result) {
  if (scanner_) scanner_->Exit();
  QDialog::done(result);
}

// Fills the list anew on each visit, sorted by title. The items refer to the media themselves, so
// LinkDoneClick gets the right one even among equal titles.
void TMediaAddWizardForm::StartLinkOnlyClick() {
  ListMedia->clear();
  std::vector<TMultimedia*> media = MediaToList(WizardTree());
  SortMediaByTitle(media);
  for (TMultimedia* medium : media) SetItemMedium(AddListItem(ListMedia, AnsiToQString(medium->title)), medium);
  if (ListMedia->count() > 0) ListMedia->setCurrentRow(0);
  ShowPage(PanelLinkOnly);
  // Called directly because a list that was empty and stays empty sends no row change, and
  // LinkDone would keep its old state.
  ListMediaClick();
}

void TMediaAddWizardForm::ListMediaClick() { LinkDone->setEnabled(ListMedia->currentItem() != nullptr); }

void TMediaAddWizardForm::LinkDoneClick() {
  TMultimedia* medium = ItemMedium(ListMedia->currentItem());
  if (!record_ || !medium) return;
  // The function takes a list of records; the wizard links its single one. The medium exists
  // already, so no tree scope is opened here.
  LinkMediumToRecords(WizardTree(), {record_}, medium);
  if (MainForm()) MainForm()->MediaChanged(medium);
  accept();
}

// The wizard is out of sight while files are chosen and does not return: accept follows even when
// the user chose nothing. viewer_ is then null, as it is after several files.
void TMediaAddWizardForm::AddFromFileClick() {
  hide();
  viewer_ = AddMediaFromFiles(record_);
  accept();
}

// The tree is an aid for filling the two fields and is hidden when the favorites folder does not
// exist; an address can still be typed.
void TMediaAddWizardForm::AddFromUrlClick() {
  TreeView1->clear();
  std::error_code error;
  const bool favorites = fs::is_directory(FavoritesFolder(), error);
  TreeView1->setVisible(favorites);
  if (favorites) FillFolder(nullptr, FavoritesFolder());
  ShowPage(PanelHTTPlink);
  // The fields keep their text from an earlier visit, so the button is matched to them here
  // without waiting for a change.
  Edit1Change();
}

// Adds the entries of one folder, without going into its subfolders, below the parent or at the
// top level when that is null. They are sorted by path because a directory is read in no fixed
// order.
void TMediaAddWizardForm::FillFolder(QTreeWidgetItem* parent, const fs::path& folder) {
  std::error_code error;
  std::vector<fs::directory_entry> entries;
  // An error ends the reading without an exception; entries read up to then are still shown.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) entries.push_back(*it);
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
  for (const fs::directory_entry& entry : entries) {
    const bool isFolder = entry.is_directory(error);
    // Files lose their extension, so "Maps.url" shows as "Maps", which TreeView1Change later uses
    // as the title. Folders keep the full name, since stem would turn "v1.2" into "v1".
    const QString name = QString::fromStdString((isFolder ? entry.path().filename() : entry.path().stem()).string());
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
    item->setText(0, name);
    item->setData(0, PathRole, QString::fromStdString(entry.path().string()));
    item->setData(0, FolderRole, isFolder);
    if (isFolder) {
      item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
      // Shows the expand arrow although there are no children yet. Without it an unread folder
      // could not be opened by the user, and its contents are read on opening.
      item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
  }
}

void TMediaAddWizardForm::TreeView1Expanding(QTreeWidgetItem* item) {
  // A folder is read the first time it opens.
  if (!item || !item->data(0, FolderRole).toBool() || item->data(0, FilledRole).toBool()) return;
  // Marked even if the folder proves empty or unreadable, so it is not read again until
  // AddFromUrlClick builds the tree anew.
  item->setData(0, FilledRole, true);
  FillFolder(item, fs::path(item->data(0, PathRole).toString().toStdString()));
}

// Copies a chosen shortcut's name and address into the fields, where they can still be edited. A
// folder, or no item as after clearing the tree, leaves the fields as they are.
void TMediaAddWizardForm::TreeView1Change() {
  QTreeWidgetItem* item = TreeView1->currentItem();
  if (!item || item->data(0, FolderRole).toBool()) return;
  Edit1->setText(item->text(0));
  Edit2->setText(AnsiToQString(ReadShortcutAddress(fs::path(item->data(0, PathRole).toString().toStdString()))));
}

void TMediaAddWizardForm::Edit1Change() {
  URLdone->setEnabled(!Edit1->text().isEmpty() && !Edit2->text().isEmpty());
}

// Makes the web address medium while the fields can still be read, then closes the wizard and
// tells the main window last. The medium is held in a local, so that notice needs nothing from the
// closed wizard.
void TMediaAddWizardForm::UrlDoneClick() {
  if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) return;
  TMultimedia* medium = nullptr;
  {
    TCurrentTreeScope scope(WizardTree());
    medium = NewWebAddressMedium(QStringToAnsi(Edit1->text()), QStringToAnsi(Edit2->text()), record_);
  }
  accept();
  if (MainForm()) MainForm()->MediaChanged(medium);
}
