// The media window and the item contract of the media lists.
#include "records/Media.h"
#include "app/MediaKindIcons.h"

#include "app/DragPayload.h"
#include "app/EntryPoints.h"
#include "app/Fonts.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/ShellOpen.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/KorpSplitter.h"
#include "app/controls/ListItems.h"
#include "app/controls/SizeGrip.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "records/EditMultimedia.h"
#include "records/MediaCheck.h"
#include "records/Media_AddWizard.h"
#include "records/Media_Kinds.h"
#include "records/Media_Thumbnails.h"
#include "persons/Indi_Lists.h"
#include "records/Media_Users.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <set>
#include <unordered_map>
#include <vector>

namespace {

// Fills media lists with small kind icons or thumbnails, opens media, and runs the window that
// lists a tree's media beside the records using the current one. FillMediaList rebuilds the list
// from the tree, and a change of the current item leads through MediaListChange to the users list
// and the buttons. Commands that alter records do so first and then announce it through the main
// window's MediaChanged. The filling_ flag silences the list's change signal while items are added
// or removed. Large icons arrive in two steps: a cached thumbnail or kind icon at once, then the
// worker's picture through ThumbnailArrived. ConnectMediaWindows has to run before the window
// maker and the hooks do anything.
constexpr char MediaWindowPlaceName[] = "Media";
// The bytes run blue, green, red from the top: the lowest byte 0xBD is red 189, 0xCD is green 205
// and 0xC8 is blue 200.
constexpr std::uint32_t MediaOwnWindowColour = 0xC8CDBD;  // RGB 189, 205, 200
constexpr int IconSide = 48;

// The family tree the window shows: the main window's (the current tree without one).
TFamTree* MediaShownTree() { return MainForm() ? MainForm()->Tree() : FamTree; }

}  // namespace

// ---------------------------------------------------------------------------------------
// The item contract (app/MediaItems.h)

namespace {

void SetSmallIconLooks(QListWidget* list) {
  list->setViewMode(QListView::ListMode);
  list->setIconSize(QSize(16, 16));
}

// The kinds of the media of one list: the image readers are asked for their formats once,
// and each distinct format is looked up once.
class TMediaListKinds {
 public:
  // Answers from the map when this format text was met before and calls MediaKindOf just for a new
  // one. A list of 10,000 media in three formats thus costs three lookups.
  TMediaKind Of(const AnsiString& format) {
    const auto found = known_.find(format);
    if (found != known_.end()) return found->second;
    const TMediaKind kind = MediaKindOf(format, pictureFormats_);
    known_.emplace(format, kind);
    return kind;
  }

 private:
  // Read when the object is made and kept for its lifetime. The fill functions make a new object
  // per fill, so a later fill sees the formats registered by then.
  std::set<AnsiString> pictureFormats_ = RegisteredPictureFormats();
  std::unordered_map<AnsiString, TMediaKind> known_;
};

// The kind's number is the index into the icons. A vector that is too short, such as the empty one
// used without a main window, gives an empty icon instead of a read past its end.
QIcon SmallKindIcon(const TMultimedia& medium, const std::vector<QIcon>& kindIcons, TMediaListKinds& kinds) {
  const auto kind = static_cast<std::size_t>(kinds.Of(medium.format));
  return kind < kindIcons.size() ? kindIcons[kind] : QIcon();
}

}  // namespace

// Works on a list whose items are already in place. Items without a medium keep the icon they
// have.
void FillMediaIcons(QListWidget* list, const std::vector<QIcon>& kindIcons) {
  if (!list) return;
  SetSmallIconLooks(list);
  TMediaListKinds kinds;
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    const TMultimedia* medium = ItemMedium(item);
    if (!medium) continue;
    item->setIcon(SmallKindIcon(*medium, kindIcons, kinds));
  }
}

namespace {

// The lists waiting for thumbnails: a refill of a list drops its old items' updates, since
// only the items listed when a picture arrives get it.
QList<QPointer<QListWidget>>& IconLists() {
  // Guarded pointers turn null when a list widget is destroyed, so lists need not sign off. A list
  // that goes back to small icons stays in here and is passed over by its view mode.
  static QList<QPointer<QListWidget>> lists;
  return lists;
}

// Receives a finished picture through the event loop, possibly long after it was asked for. The
// medium may have been deleted meanwhile, so this function just compares the pointer and leaves it
// to StoreThumbnailIfCurrent, which gets the tree and the stored name, to accept or refuse the
// picture.
void ThumbnailArrived(TMultimedia* medium, const AnsiString& storedName, const QImage& picture) {
  TMainForm* main = MainForm();
  if (picture.isNull() || !main || !StoreThumbnailIfCurrent(main->Tree(), medium, storedName, picture)) return;
  const QIcon icon(QPixmap::fromImage(picture));
  QList<QPointer<QListWidget>>& lists = IconLists();
  // Drops the lists destroyed since the last picture; the loop below dereferences the entries
  // without a test of its own.
  lists.removeAll(nullptr);
  for (const QPointer<QListWidget>& list : lists) {
    if (list->viewMode() != QListView::IconMode) continue;
    for (int i = 0; i < list->count(); ++i) {
      // The search goes on after a match, so a medium listed twice gets its picture on both items.
      if (ItemMedium(list->item(i)) == medium) list->item(i)->setIcon(icon);
    }
  }
}

// Builds the icons of all kinds on the first call and indexes them by the kind's number.
// MediaKindWebAddress must therefore stay the highest kind; one numbered above it would have no
// entry here.
QIcon LargeKindIcon(TMediaKind kind) {
  static std::vector<QIcon> icons;
  if (icons.empty()) {
    for (int k = 0; k <= MediaKindWebAddress; ++k)
      icons.emplace_back(QPixmap::fromImage(KindIconOnWhite(KindIcon(static_cast<TMediaKind>(k), 32))));
  }
  return icons[static_cast<std::size_t>(kind)];
}

}  // namespace

TThumbnailWorker& MediaThumbnailWorker() {
  static QPointer<TThumbnailWorker> worker;
  // The guarded pointer becomes null when the parent deletes the worker, and the next call then
  // makes and connects a new one.
  if (!worker) {
    // Owned by the main window, so that it is cancelled and waited for at program end.
    worker = new TThumbnailWorker(MainForm() ? static_cast<QObject*>(MainForm()) : qApp);
    // The queued connection runs ThumbnailArrived from the event loop of the thread the worker
    // object lives in. QPixmap and the list items may be touched in the GUI thread only, so the
    // worker object has to be made there.
    QObject::connect(worker.data(), &TThumbnailWorker::ThumbnailMade, worker.data(), &ThumbnailArrived,
                     Qt::QueuedConnection);
  }
  return *worker;
}

void FillMediaLargeIcons(QListWidget* list) {
  if (!list) return;
  list->setViewMode(QListView::IconMode);
  list->setIconSize(QSize(IconSide, IconSide));
  list->setResizeMode(QListView::Adjust);
  list->setWordWrap(true);
  // The cell leaves 40 pixels beside the icon and room for two lines of title below it. With a
  // line height of 15 it is 48 + 40 = 88 wide and 48 + 30 + 8 = 86 high.
  list->setGridSize(QSize(IconSide + 40, IconSide + 2 * list->fontMetrics().height() + 8));
  // The list is entered once, however often it is refilled, and before media are queued, so that
  // an arriving picture finds it.
  if (!IconLists().contains(list)) IconLists().append(list);
  const std::filesystem::path familyFile = MainForm() ? MainForm()->FamilyFileName() : std::filesystem::path();
  TThumbnailWorker& worker = MediaThumbnailWorker();
  TMediaListKinds kinds;
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    TMultimedia* medium = ItemMedium(item);
    if (!medium) continue;
    // A null image means that there is no thumbnail to show yet; the item then gets its kind icon,
    // which ThumbnailArrived may replace later.
    const QImage now = ThumbnailNowOrQueued(*medium, familyFile, worker);
    item->setIcon(now.isNull() ? LargeKindIcon(kinds.Of(medium->format)) : QIcon(QPixmap::fromImage(now)));
  }
}

// ---------------------------------------------------------------------------------------
// Opening and adding media

TMediaWindowHooks& MediaWindowHooks() {
  // One set of hooks for the whole program, made on first use with empty entries. Callers test an
  // entry before calling it, since calling an empty std::function throws.
  static TMediaWindowHooks hooks;
  return hooks;
}

// Avoids a second viewer on the same medium: an open one is brought forward, and the OpenViewer
// hook runs when none is found. The format must be exactly "URL" for the address branch.
void OpenMedium(TMultimedia* medium, QWidget* opener) {
  if (!medium) return;
  if (medium->format == "URL") {
    OpenAddress(AnsiToQString(medium->fileName));  // the shell's answer is ignored
    return;
  }
  // The last found open viewer of the medium comes to the front.
  QWidget* found = nullptr;
  for (const QPointer<QWidget>& viewer : Windows().MediumViewers) {
    // The cast gives null both for a viewer already destroyed and for a widget that is no program
    // window, so both are skipped.
    auto* program = dynamic_cast<IProgramWindow*>(viewer.data());
    if (program && program->ShownRecord() == medium) found = viewer.data();
  }
  if (found) {
    found->show();
    found->raise();
    found->activateWindow();
    return;
  }
  if (MediaWindowHooks().OpenViewer) MediaWindowHooks().OpenViewer(medium, opener);
}

void RunMediaAddWizard(TRecordWithMMandNotes* record) {
  if (MediaWindowHooks().RunAddWizard) MediaWindowHooks().RunAddWizard(record);
}

void MediumViewerDone(bool cancelled, TRecordWithMMandNotes* record, TMultimedia* medium) {
  TMainForm* main = MainForm();
  // The records are settled before the broadcast, because the windows that refresh on it read them
  // again. Settling also happens without a main window; just the broadcast is left out.
  TMultimedia* kept = SettleViewedMedium(MediaShownTree(), cancelled, record, medium);
  if (main) main->MediaChanged(kept);
}

// ---------------------------------------------------------------------------------------
// The window

TMediaForm* MediaWindow() { return qobject_cast<TMediaForm*>(Windows().Get(TSingleWindow::MediaWindow)); }

TMediaForm::TMediaForm(QWidget* parent)
    : TRecordWindowFrame(parent, "MediaForm", TSingleWindow::MediaWindow, MediaWindowPlaceName) {
  // The widgets are built before the form registers, since the refresh methods use the widget
  // pointers without testing them.
  FormCreate();
  Register();
}

TMediaForm::~TMediaForm() = default;

void TMediaForm::FormCreate() {
  BuildUpperPanel(TRecordFrameShape{}, "LabelMedia");
  // A second name for the frame's heading label, not a label of its own.
  LabelMedia = Heading;
  const TImageLists* images = MainForm() ? &MainForm()->Images() : nullptr;
  CheckButton = new QPushButton(Panel1);
  CheckButton->setObjectName(QStringLiteral("CheckButton"));
  if (images) CheckButton->setIcon(images->MenuIcon(144));
  TitleRow->addWidget(CheckButton);
  MediaList = new QListWidget(Panel1);
  MediaList->setObjectName(QStringLiteral("MediaList"));
  MediaList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MediaList->setContextMenuPolicy(Qt::CustomContextMenu);
  // Qt's icon mode would by default let the user move items about. A movement set explicitly
  // outlasts the later changes of view mode.
  MediaList->setMovement(QListView::Static);
  // An item view gets its mouse events on the viewport, so a filter on the list itself would miss
  // the start of a drag.
  MediaList->viewport()->installEventFilter(this);
  ButtonAddMedia = MakeButton(this, "ButtonAddMedia", images ? images->AddDummy : QIcon());
  ButtonEditMedia = MakeButton(this, "ButtonEditMedia", images ? images->EditDummy : QIcon());
  ButtonDeleteMedia = MakeButton(this, "ButtonDeleteMedia", images ? images->DeleteDummy : QIcon());
  AddListRow(MediaList, {ButtonAddMedia, ButtonEditMedia, ButtonDeleteMedia, nullptr});
  // Fills the three button members through their addresses; it must come before the connections
  // below, which use them.
  BuildUsersPanel({&ButtonGotoPerson, &ButtonAddPeople, &ButtonDeletePeople, nullptr});

  PopupMenu1 = new QMenu(this);
  QAction* add = PopupMenu1->addAction(QString(), this, [this] { ButtonAddMediaClick(); });
  QAction* open = PopupMenu1->addAction(QString(), this, [this] { ButtonEditMediaClick(); });
  QAction* remove = PopupMenu1->addAction(QString(), this, [this] { ButtonDeleteMediaClick(); });
  // The actions are made without text. ApplyTexts looks the text up by this tag, so a language
  // change needs no new menu.
  SetTextTag(add, 4280);
  SetTextTag(open, 4281);
  SetTextTag(remove, 4282);
  PopupMenu1->addSeparator();
  MenuIndiMediaList1 = PopupMenu1->addAction(QString(), this, [this] { MenuIndiMediaList1Click(); });
  MenuIndiMediaIcons1 = PopupMenu1->addAction(QString(), this, [this] { MenuIndiMediaIcons1Click(); });
  SetTextTag(MenuIndiMediaList1, 1928);
  SetTextTag(MenuIndiMediaIcons1, 1929);

  connect(ButtonAddMedia, &QPushButton::clicked, this, [this] { ButtonAddMediaClick(); });
  connect(ButtonEditMedia, &QPushButton::clicked, this, [this] { ButtonEditMediaClick(); });
  connect(ButtonDeleteMedia, &QPushButton::clicked, this, [this] { ButtonDeleteMediaClick(); });
  connect(CheckButton, &QPushButton::clicked, this, [this] { CheckButtonClick(); });
  connect(ButtonGotoPerson, &QPushButton::clicked, this, [this] { ButtonGotoPersonClick(); });
  connect(ButtonAddPeople, &QPushButton::clicked, this, [this] { ButtonAddPeopleClick(); });
  connect(ButtonDeletePeople, &QPushButton::clicked, this, [this] { ButtonDeletePeopleClick(); });
  // During a fill or a removal the current item changes while the list is incomplete. Those
  // changes are ignored, and the code that set filling_ brings the users and buttons up to date
  // itself where that is needed.
  connect(MediaList, &QListWidget::currentItemChanged, this, [this] {
    if (!filling_) MediaListChange();
  });
  connect(MediaList, &QListWidget::itemDoubleClicked, this, [this] { ButtonEditMediaClick(); });
  // The signal gives the position in viewport coordinates, so it is the viewport that maps it to
  // the screen.
  connect(MediaList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(MediaList->viewport()->mapToGlobal(at)); });
  connect(People, &QListWidget::currentItemChanged, this, [this] { PeopleClick(); });
  connect(People, &QListWidget::itemDoubleClicked, this, [this] { ButtonGotoPersonClick(); });
  // Hotkeys, double clicks and the popup menu do not depend on a button being enabled. The
  // commands that need a medium or a user therefore test for it themselves.
  People->OnHotkeyEdit = [this] { ButtonGotoPersonClick(); };
  People->OnHotkeyAdd = [this] { ButtonAddPeopleClick(); };
  People->OnHotkeyDelete = [this] { ButtonDeletePeopleClick(); };
  ApplyTexts();
}

void TMediaForm::ApplyTexts() {
  ApplyFrameTexts(5300);
  CheckButton->setText(TranslatedText(20200));
  ButtonAddMedia->setToolTip(TranslatedText(4280));
  ButtonEditMedia->setToolTip(TranslatedText(4281));
  ButtonDeleteMedia->setToolTip(TranslatedText(4282));
  TranslateOwnedComponents(PopupMenu1);
  for (QAction* action : PopupMenu1->actions()) {
    // An action without a tag, such as the separator, is left as it is.
    if (const int tag = TextTag(action)) action->setText(TranslatedText(tag));
  }
}

void TMediaForm::ApplyColours() { ApplyFrameLooks(MediaOwnWindowColour); }

void TMediaForm::PostLanguageChange() {
  // Message 2000: texts, colour and fonts again.
  ApplyTexts();
  ApplyColours();
  FillMediaList();
}

void TMediaForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system, for instance when a minimised window is
  // restored; the contents are still there and need no refill.
  if (event->spontaneous()) return;
  ApplyTexts();
  ApplyColours();
  // The stored place is applied at the first show only, so a window shown again stays where it is.
  if (!shownOnce_) {
    shownOnce_ = true;
    RestorePlace(minimumSize());
  }
  // FillMediaList does nothing while the window is hidden, so changes made meanwhile are caught up
  // here. Qt already reports the window as visible during its show event.
  FillMediaList();
}

void TMediaForm::closeEvent(QCloseEvent* event) {
  // Nothing may reach the records once the window is closed.
  filling_ = true;
  MediaList->clear();
  People->clear();
  filling_ = false;
  StorePlaceAndLeave();
  event->accept();
}

// StartListDrag is offered the viewport's events and keeps the press position in dragStart_
// between calls. When it answers true the event is used up and the list does not see it.
bool TMediaForm::eventFilter(QObject* watched, QEvent* event) {
  // A medium dragged from the list travels to the other windows with its medium.
  if (watched == MediaList->viewport() &&
      StartListDrag(MediaList, event, dragStart_, [this] { return MakeMediumDrag(); }, Qt::CopyAction | Qt::LinkAction)) {
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

TDragPayload* TMediaForm::MakeMediumDrag() const {
  TMultimedia* medium = SelectedMedium();
  if (!medium) return nullptr;
  auto* payload = new TDragPayload(3, MediaList);
  payload->medium = medium;
  return payload;
}

// The current item counts here, not the highlighted one; the two can differ in Qt.
TMultimedia* TMediaForm::SelectedMedium() const { return ItemMedium(MediaList->currentItem()); }

TRecord* TMediaForm::SelectedUser() const { return CurrentUser(); }

// Rebuilds the whole list with both lists hidden and the change signal silenced, then calls
// MediaListChange once at the end. The previous selection is not kept: the first medium in tree
// order becomes current. Callers that want another one call SelectMedium afterwards.
void TMediaForm::FillMediaList() {
  TMainForm* main = MainForm();
  TFamTree* tree = MediaShownTree();
  if (!tree || !isVisible()) return;
  filling_ = true;
  People->hide();
  MediaList->hide();
  // The items keep the order in which they are added, which makes the index in the sorted vector
  // the row in the list.
  MediaList->setSortingEnabled(false);
  People->clear();
  MediaList->clear();
  std::vector<TMultimedia*> media = MediaToList(tree);
  // The first medium in tree order is the one selected; the list then shows them by title.
  TMultimedia* first = media.empty() ? nullptr : media.front();
  SortMediaByTitle(media);
  const bool icons = SetupForm() && SetupForm()->Settings.ShowMediaIcons;
  // A lasting empty vector lets the reference below bind to either side without copying the main
  // window's icons.
  static const std::vector<QIcon> none;
  const std::vector<QIcon>& kindIcons = main ? main->Images().SmallImages : none;
  // A large file has tens of thousands of media: each item gets its small icon before it goes
  // into the list, where every change of an item is reported to the view, and the kinds of the
  // formats are looked up once.
  if (!icons) SetSmallIconLooks(MediaList);
  TMediaListKinds kinds;
  int firstRow = -1;
  for (std::size_t i = 0; i < media.size(); ++i) {
    auto* item = new QListWidgetItem(AnsiToQString(media[i]->title));
    SetItemMedium(item, media[i]);
    if (!icons) item->setIcon(SmallKindIcon(*media[i], kindIcons, kinds));
    MediaList->addItem(item);
    // Finds the row the first medium got by sorting. With the tree order "Wedding", "Anna",
    // "House" the list reads Anna, House, Wedding, and firstRow becomes 2.
    if (media[i] == first && firstRow < 0) firstRow = static_cast<int>(i);
  }
  // Large icons come after the loop because FillMediaLargeIcons works on items already in the
  // list.
  if (icons) FillMediaLargeIcons(MediaList);
  if (firstRow >= 0) {
    MediaList->setCurrentRow(firstRow);
    MediaList->scrollToItem(MediaList->item(firstRow));
  }
  const bool selected = MediaList->currentItem() != nullptr;
  ButtonEditMedia->setEnabled(selected);
  ButtonDeleteMedia->setEnabled(selected);
  ButtonAddPeople->setEnabled(selected);
  CheckButton->setEnabled(MediaList->count() > 0);
  // The flag is lowered before the explicit call, so later changes by the user are followed again.
  filling_ = false;
  MediaListChange();
  MediaList->show();
}

// Makes the medium's item current, which brings its users up through the change signal when the
// row really changes. A medium not in the list leaves the selection as it was.
void TMediaForm::SelectMedium(TMultimedia* medium) {
  for (int i = 0; i < MediaList->count(); ++i) {
    if (ItemMedium(MediaList->item(i)) == medium) {
      MediaList->setCurrentRow(i);
      MediaList->scrollToItem(MediaList->item(i));
      return;
    }
  }
}

// Brings the users list and the buttons in line with the current medium without touching the media
// list. It also serves RefillMediumUsers, when just the links of a medium have changed.
void TMediaForm::MediaListChange() {
  TMultimedia* medium = SelectedMedium();
  TFamTree* tree = MediaShownTree();
  if (!medium || !tree) {
    People->hide();
    ButtonGotoPerson->setEnabled(false);
    ButtonDeletePeople->setEnabled(false);
    ButtonEditMedia->setEnabled(false);
    ButtonDeleteMedia->setEnabled(false);
    ButtonAddPeople->setEnabled(false);
    return;
  }
  FillUsers(MediumUsers(tree, medium));
  // Sets the two user buttons from the item FillUsers left current, whether or not a signal was
  // sent for it.
  PeopleClick();
  ButtonEditMedia->setEnabled(true);
  ButtonDeleteMedia->setEnabled(true);
  ButtonAddPeople->setEnabled(true);
}

void TMediaForm::PeopleClick() {
  const bool selected = People->currentItem() != nullptr;
  ButtonGotoPerson->setEnabled(selected);
  ButtonDeletePeople->setEnabled(selected);
}

void TMediaForm::ButtonAddMediaClick() { RunMediaAddWizard(nullptr); }

void TMediaForm::ButtonEditMediaClick() {
  if (TMultimedia* medium = SelectedMedium()) OpenMedium(medium, MediaList);
}

void TMediaForm::ButtonGotoPersonClick() {
  if (TRecord* record = SelectedUser(); record && MainForm()) MainForm()->EditRecord(record);
}

// The order matters: the neighbour is noted, the viewers close, the item goes, and then the medium
// leaves the tree. By then neither the viewers found here nor the list item refers to it.
void TMediaForm::ButtonDeleteMediaClick() {
  TMainForm* main = MainForm();
  TMultimedia* medium = SelectedMedium();
  if (!MediaShownTree() || !medium) return;
  MediaList->hide();
  const int row = MediaList->currentRow();
  const int neighbourRow = DeleteNeighbourIndex(row, MediaList->count());
  // The neighbour is remembered as a medium, not as a row. If row 2 is deleted, what stood in row
  // 3 moves to row 2, and the broadcast below may rebuild the list altogether.
  TMultimedia* neighbour = neighbourRow >= 0 ? ItemMedium(MediaList->item(neighbourRow)) : nullptr;
  // Its viewers close before it goes.
  const QList<QPointer<QWidget>> viewers = Windows().MediumViewers;
  for (QPointer<QWidget> viewer : viewers) {
    auto* program = dynamic_cast<IProgramWindow*>(viewer.data());
    if (program && program->ShownRecord() == medium) {
      Windows().MediumViewers.removeAll(viewer);
      CloseAndFree(viewer);
    }
  }
  filling_ = true;
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete MediaList->takeItem(row);
  filling_ = false;
  RemoveMedia(MediaShownTree(), {medium});
  // The broadcast names no medium, as the deleted one must not be used any more.
  if (main) main->MediaChanged(nullptr);
  // The media list stays hidden in this case; FillMediaList shows it again at the next show.
  if (!isVisible()) return;
  if (neighbour) {
    SelectMedium(neighbour);
  } else {
    // Clearing the highlight alone would leave a current item. MediaListChange is called directly
    // because no signal comes when there was no current item before.
    MediaList->setCurrentRow(-1);
    MediaList->clearSelection();
    MediaListChange();
  }
  MediaList->show();
  MediaList->setFocus();
}

void TMediaForm::CheckButtonClick() {
  if (MediaWindowHooks().RunMediaCheck) MediaWindowHooks().RunMediaCheck();
}

void TMediaForm::ButtonAddPeopleClick() {
  TMainForm* main = MainForm();
  TMultimedia* medium = SelectedMedium();
  if (!MediaShownTree() || !medium) return;
  TPersonSelectRequest request;
  request.mode = 2;
  request.parent = this;
  const std::vector<TIndividual*> chosen = SelectOrCreateSeveralIndividuals(request);
  if (chosen.empty()) return;
  const int count = static_cast<int>(chosen.size());
  // The chooser runs once per person with a position counted from 1: three people give 1 of 3, 2
  // of 3 and 3 of 3. An empty answer links nothing for that person, and the loop goes on to the
  // next.
  for (int i = 0; i < count; ++i) {
    std::vector<TRecordWithMMandNotes*> records;
    if (MediaWindowHooks().ChooseRecords) {
      records = MediaWindowHooks().ChooseRecords(chosen[static_cast<std::size_t>(i)], i + 1, count, medium);
    } else {
      records.push_back(chosen[static_cast<std::size_t>(i)]);
    }
    LinkMediumToRecords(MediaShownTree(), records, medium);
  }
  FillMediaList();
  // The refill has made the first medium in tree order current, so the medium worked on is
  // selected again.
  SelectMedium(medium);
  if (main) main->MediaChanged(medium);
}

void TMediaForm::ButtonDeletePeopleClick() {
  TMainForm* main = MainForm();
  // Medium and user are read before the unlinking, since the refill below replaces the items they
  // come from.
  TMultimedia* medium = SelectedMedium();
  TRecord* user = SelectedUser();
  if (!MediaShownTree() || !medium || !user) return;
  UnlinkMediumUser(MediaShownTree(), user, medium);
  // The broadcast refills the list when the window is visible; the selection stays.
  if (main) {
    main->MediaChanged(medium);
  } else {
    FillMediaList();
  }
  SelectMedium(medium);
}

void TMediaForm::MenuIndiMediaList1Click() {
  if (SetupForm()) SetupForm()->Settings.ShowMediaIcons = false;
  // The style is a program setting, so the change goes out as a broadcast and this window refills
  // through RefreshMedia like other listeners.
  if (MainForm()) MainForm()->MediaChanged(nullptr);
}

void TMediaForm::MenuIndiMediaIcons1Click() {
  // Qt keeps override cursors on a stack, so this call needs its restore below; a return added in
  // between would leave the wait cursor on.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  if (SetupForm()) SetupForm()->Settings.ShowMediaIcons = true;
  if (MainForm()) MainForm()->MediaChanged(nullptr);
  QGuiApplication::restoreOverrideCursor();
}

void ConnectMediaWindows() {
  // The maker asks for the main window when it runs, not when it is registered, so the window gets
  // the parent that exists at that time.
  Windows().SetMaker(TSingleWindow::MediaWindow, [] { return static_cast<QWidget*>(new TMediaForm(MainForm())); });
  MediaWindowHooks().OpenViewer = [](TMultimedia* medium, QWidget* opener) {
    // The main window owns the one player that all viewers share.
    if (!RegisteredViewerMediaPlayer() && MainForm()) RegisterViewerMediaPlayer(CreateQtMediaPlayer(MainForm()).release());
    // An opener that is null or not a list widget becomes a null list. No callback is passed here,
    // unlike in ViewDroppedMedium.
    TEditMultimediaForm::CreateViewer(MainForm(), qobject_cast<QListWidget*>(opener), medium, nullptr, {});
  };
  EditorEntryPoints().OpenMedium = [](TMultimedia* medium, QListWidget* from) { OpenMedium(medium, from); };
  EditorEntryPoints().FillMediaLargeIcons = [](QListWidget* list) { FillMediaLargeIcons(list); };
  MediaKindIconFiller() = [](QListWidget* list) {
    static const std::vector<QIcon> none;
    FillMediaIcons(list, MainForm() ? MainForm()->Images().SmallImages : none);
  };
  EditorEntryPoints().RefillMediaWindow = [] {
    if (TMediaForm* window = MediaWindow()) window->FillMediaList();
  };
  // Updates the users of the current medium only; the media list and its selection stay. Nothing
  // happens while the window does not exist.
  EditorEntryPoints().RefillMediumUsers = [] {
    if (TMediaForm* window = MediaWindow()) window->MediaListChange();
  };
  MediaWindowHooks().RunMediaCheck = [] {
    TMediaCheckForm form;
    form.exec();
  };
  // The add wizard, modal; the viewer it opened comes to the front.
  auto wizard = [](TRecordWithMMandNotes* record) -> QWidget* {
    TMediaAddWizardForm form(record);
    form.exec();
    // The viewer is fetched while the form still exists, as the form ends with this function. It
    // is null when the wizard opened none.
    QWidget* viewer = form.Viewer();
    if (viewer) {
      viewer->show();
      viewer->raise();
    }
    return viewer;
  };
  MediaWindowHooks().RunAddWizard = [wizard](TRecordWithMMandNotes* record) { wizard(record); };
  EditorEntryPoints().RunMediaAddWizard = wizard;
  // A dropped medium has no list it came from. MediumViewerDone is passed along so that the
  // outcome of the viewer, including a cancel, is settled in the tree and broadcast.
  EditorEntryPoints().ViewDroppedMedium = [](TMultimedia* medium) {
    if (!RegisteredViewerMediaPlayer() && MainForm()) RegisterViewerMediaPlayer(CreateQtMediaPlayer(MainForm()).release());
    TEditMultimediaForm::CreateViewer(MainForm(), nullptr, medium, nullptr, &MediumViewerDone);
  };
}
