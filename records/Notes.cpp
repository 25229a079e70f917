// The notes window: the note list with its search row, the users of the selected note, and
// the commands on both.
#include "records/Notes.h"

#include "app/DragPayload.h"
#include "app/EntryPoints.h"
#include "app/Fonts.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/KorpSplitter.h"
#include "app/controls/SizeGrip.h"
#include "model/Language.h"
#include "model/LocaleSort.h"
#include "model/Platform.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/WindowPlaces.h"
#include "persons/Indi_Lists.h"
#include "records/EditEvent_Choosers.h"
#include "records/Notes_Users.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr char NotesWindowPlaceName[] = "Notes";
// The lowest byte is red: 0xBD is 189, 0xCD is 205 and 0xC8 is 200.
constexpr std::uint32_t NotesOwnWindowColour = 0xC8CDBD;  // RGB 189, 205, 200
constexpr int NotesTextNotes = 5200;
constexpr int NotesTextNoNotes = 5209;
constexpr int SplitterMinimum = 100;

// Follows the main window's tree when there is a main window, and the global tree otherwise.
TFamTree* NotesShownTree() { return MainForm() ? MainForm()->Tree() : FamTree; }

// The pointer went in as void*, so T must be the very type that was stored; the cast has no means
// to check it.
template <class T>
T* ItemRecord(const QListWidgetItem* item) {
  return item ? static_cast<T*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

void SetItemRecord(QListWidgetItem* item, void* record) { item->setData(Qt::UserRole, QVariant::fromValue(record)); }

// The windows that take a deletion's notices when there is no main window (tests).
QList<QPointer<QWidget>> OpenWindows() {
  QList<QPointer<QWidget>> open;
  for (int i = 0; i < SingleWindowCount; ++i)
    if (QWidget* window = Windows().Get(static_cast<TSingleWindow>(i))) open.append(window);
  open += Windows().NoteEditors;
  open += Windows().RepositoryEditors;
  return open;
}

// Walks a list of its own, so a visit may open or close windows. A window destroyed by an earlier
// visit has turned its QPointer null, and the cast then passes it over.
void ForEachOpenWindow(const std::function<void(IProgramWindow*)>& visit) {
  for (const QPointer<QWidget>& window : OpenWindows()) {
    if (auto* program = dynamic_cast<IProgramWindow*>(window.data())) visit(program);
  }
}

}  // namespace

// The sizes of the note list's entries. A large file has a hundred thousand notes, and the
// list's measure of an entry's text takes tens of microseconds: measuring all before the list
// shows would take seconds. So the rows are laid out as rows of one height with the width of
// the widest entry measured so far; the first entries are measured at once and the others,
// each exactly as the list measures it, a share at a time while the program is idle, the rows
// being laid out again whenever a wider entry turns up. An entry of another height (a
// character from another font) makes the list lay out every row by its own size again.
class TNoteListDelegate final : public QStyledItemDelegate {
 public:
  explicit TNoteListDelegate(QListWidget* list) : QStyledItemDelegate(list), list_(list) {
    // A zero interval fires whenever the event loop has worked off its waiting events, so
    // measuring fills the gaps between the user's actions.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] { MeasureShare(); });
    list_->setUniformItemSizes(true);
  }

  // The entries changed: measured again from the first.
  void Restart() {
    // The timer is not started again here. Measuring needs the list's style option, and that
    // arrives with the next sizeHint call, which measures the first share and starts the timer if
    // entries are left.
    timer_.stop();
    measured_ = 0;
    widest_ = QSize();
    optionKnown_ = false;
    if (exact_) {
      exact_ = false;
      list_->setUniformItemSizes(true);
    }
  }
  void Stop() { timer_.stop(); }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (exact_) return QStyledItemDelegate::sizeHint(option, index);
    // Qt declares sizeHint const, yet this is where the list's font becomes known and the
    // measuring has to begin, hence the cast.
    auto* self = const_cast<TNoteListDelegate*>(this);
    // Sizes measured with another font are worthless, so a change of font starts again from the
    // first entry.
    if (!optionKnown_ || option.font != option_.font) {
      self->Restart();
      self->option_ = option;
      self->optionKnown_ = true;
      // Of 100,000 entries 2,000 are measured here at once; the other 98,000 take 392 idle shares
      // of 250.
      self->MeasureRows(FirstShare);
      // MeasureRows may just have met an entry of another height and switched to exact sizes.
      if (exact_) return QStyledItemDelegate::sizeHint(option, index);
      if (measured_ < list_->count()) self->timer_.start();
    }
    // Nothing is measured while the list is empty; the plain hint then stands in for the missing
    // width.
    return widest_.isValid() ? widest_ : QStyledItemDelegate::sizeHint(option, index);
  }

 private:
  static constexpr int FirstShare = 2000;
  static constexpr int IdleShare = 250;

  // Measures up to `count` more entries; answers whether the rows must be laid out again.
  bool MeasureRows(int count) {
    const int rows = list_->count();
    const int end = std::min(rows, measured_ + count);
    bool changed = false;
    for (; measured_ < end; ++measured_) {
      const QSize size = QStyledItemDelegate::sizeHint(option_, list_->model()->index(measured_, 0));
      if (!widest_.isValid()) {
        widest_ = size;
      } else if (size.height() != widest_.height()) {
        // Rows of their own heights: the list measures each itself, as for a short list.
        exact_ = true;
        timer_.stop();
        list_->setUniformItemSizes(false);
        return true;
      } else if (size.width() > widest_.width()) {
        widest_.setWidth(size.width());
        changed = true;
      }
    }
    return changed;
  }

  void MeasureShare() {
    // After Restart there is no option to measure with, and with exact sizes the list measures for
    // itself; in both cases the shares end.
    if (!optionKnown_ || exact_) return timer_.stop();
    const bool changed = MeasureRows(IdleShare);
    if (measured_ >= list_->count()) timer_.stop();
    // The new layout asks sizeHint again and so picks up the wider size.
    if (changed) list_->doItemsLayout();
  }

  QListWidget* list_;
  QTimer timer_;
  // The option that the measured sizes belong to; its font decides whether they still hold.
  QStyleOptionViewItem option_;
  bool optionKnown_ = false;
  // Set by the first entry whose height differs, and kept until Restart.
  bool exact_ = false;
  // Entries below this index have been measured.
  int measured_ = 0;
  QSize widest_;
};

// Each change notice looks for the main window when it is sent, not when this set is built. With a
// main window the notice goes there, to be passed on; without one it goes straight to the open
// windows. The two refill notices address a single window and do nothing when that is not open.
TRecordNotices ProgramRecordNotices() {
  TRecordNotices notices;
  notices.recordDeleted = [](TRecord* record) {
    if (TMainForm* main = MainForm()) {
      main->RecordDeleted(record);
    } else {
      ForEachOpenWindow([record](IProgramWindow* window) { window->RecordDeleted(record); });
    }
  };
  notices.notesChanged = [](TNote* note) {
    if (TMainForm* main = MainForm()) {
      main->NotesChanged(note);
    } else {
      ForEachOpenWindow([](IProgramWindow* window) { window->RefreshNotes(); });
    }
  };
  notices.sourcesChanged = [](TSource* source) {
    if (TMainForm* main = MainForm()) {
      main->SourcesChanged(source);
    } else {
      ForEachOpenWindow([](IProgramWindow* window) { window->RefreshSources(); });
    }
  };
  notices.repositoriesChanged = [](TRepository* repository) {
    if (TMainForm* main = MainForm()) {
      main->RepositoriesChanged(repository);
    } else {
      ForEachOpenWindow([](IProgramWindow* window) { window->RefreshRepositories(); });
    }
  };
  notices.mediaChanged = [](TMultimedia* medium) {
    if (TMainForm* main = MainForm()) {
      main->MediaChanged(medium);
    } else {
      ForEachOpenWindow([](IProgramWindow* window) { window->RefreshMedia(); });
    }
  };
  notices.refillNotesWindow = [] {
    if (TNotesForm* notes = NotesWindow()) notes->FillNoteList();
  };
  notices.rebuildSourcesTree = [] {
    if (IProgramWindow* sources = Windows().Window(TSingleWindow::SourcesWindow)) sources->RefreshAll();
  };
  return notices;
}

// Null when no notes window is registered, so callers test the answer.
TNotesForm* NotesWindow() { return qobject_cast<TNotesForm*>(Windows().Get(TSingleWindow::NotesWindow)); }

TNotesForm::TNotesForm(QWidget* parent)
    : TRecordWindowFrame(parent, "NotesForm", TSingleWindow::NotesWindow, NotesWindowPlaceName) {
  FormCreate();
  Register();
}

TNotesForm::~TNotesForm() = default;

void TNotesForm::FormCreate() {
  BuildUpperPanel(TRecordFrameShape{}, "LabelNotes");
  LabelNotes = Heading;
  // Without a main window there are no image lists, and the buttons stay without icons.
  const TImageLists* images = MainForm() ? &MainForm()->Images() : nullptr;
  ButtonSearch = MakeButton(Panel1, "ButtonSearch");
  ButtonSearch->setCheckable(true);
  TitleRow->addWidget(ButtonSearch);
  SearchPanel = new QWidget(Panel1);
  SearchPanel->setObjectName(QStringLiteral("SearchPanel"));
  auto* searchRow = new QHBoxLayout(SearchPanel);
  searchRow->setContentsMargins(0, 0, 31, 0);
  Edit1 = new QLineEdit(SearchPanel);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  searchRow->addWidget(Edit1);
  SearchPanel->hide();
  UpperLayout->addWidget(SearchPanel);
  Listbox = new TKorpListBox(Panel1);
  Listbox->setObjectName(QStringLiteral("Listbox"));
  // An item view receives its mouse events on the viewport, so the filter that starts drags has to
  // sit there and not on the list.
  Listbox->viewport()->installEventFilter(this);
  // setItemDelegate does not take ownership; the delegate is freed as a child of the list.
  entrySizes_ = new TNoteListDelegate(Listbox);
  Listbox->setItemDelegate(entrySizes_);
  ButtonAddNote = MakeButton(Panel1, "ButtonAddNote");
  ButtonEditNote = MakeButton(Panel1, "ButtonEditNote");
  ButtonDeleteNote = MakeButton(Panel1, "ButtonDeleteNote");
  AddListRow(Listbox, {ButtonAddNote, nullptr, ButtonEditNote, nullptr, ButtonDeleteNote});
  BuildUsersPanel({&ButtonGotoPerson, &ButtonAddPeople, &ButtonDeletePeople, nullptr});

  if (images) {
    ButtonSearch->setIcon(images->SearchDummy);
    ButtonAddNote->setIcon(images->AddDummy);
    ButtonEditNote->setIcon(images->EditDummy);
    ButtonDeleteNote->setIcon(images->DeleteDummy);
  }

  FillTimer = new QTimer(this);
  FillTimer->setObjectName(QStringLiteral("FillTimer"));
  FillTimer->setInterval(300);
  // The timer would repeat, but FillTimerTimer stops it first, so one start leads to one refill.
  FillTimer->setSingleShot(false);
  connect(FillTimer, &QTimer::timeout, this, [this] { FillTimerTimer(); });

  connect(ButtonSearch, &QPushButton::clicked, this, [this] { ButtonSearchClick(); });
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  connect(ButtonAddNote, &QPushButton::clicked, this, [this] { ButtonAddNoteClick(); });
  connect(ButtonEditNote, &QPushButton::clicked, this, [this] { ButtonEditNoteClick(); });
  connect(ButtonDeleteNote, &QPushButton::clicked, this, [this] { ButtonDeleteNoteClick(); });
  connect(ButtonGotoPerson, &QPushButton::clicked, this, [this] { ButtonGotoPersonClick(); });
  connect(ButtonAddPeople, &QPushButton::clicked, this, [this] { ButtonAddPeopleClick(); });
  connect(ButtonDeletePeople, &QPushButton::clicked, this, [this] { ButtonDeletePeopleClick(); });
  // The current row also changes while code clears or fills the list. busy_ keeps ListboxClick out
  // until the rows carry their notes; whoever set the flag calls it afterwards.
  connect(Listbox, &QListWidget::currentRowChanged, this, [this] {
    if (!busy_) ListboxClick();
  });
  connect(Listbox, &QListWidget::itemDoubleClicked, this, [this] { ButtonEditNoteClick(); });
  Listbox->OnHotkeyAdd = [this] { ButtonAddNoteClick(); };
  Listbox->OnHotkeyEdit = [this] { ButtonEditNoteClick(); };
  Listbox->OnHotkeyDelete = [this] { ButtonDeleteNoteClick(); };
  connect(People, &QListWidget::currentRowChanged, this, [this] {
    if (!busy_) PeopleClick();
  });
  connect(People, &QListWidget::itemDoubleClicked, this, [this] { ButtonGotoPersonClick(); });
  People->OnHotkeyEdit = [this] { ButtonGotoPersonClick(); };
  People->OnHotkeyAdd = [this] { ButtonAddPeopleClick(); };
  People->OnHotkeyDelete = [this] { ButtonDeletePeopleClick(); };
  if (TKorpSplitter* bar = Splitter1->Splitter(1)) {
    connect(bar, &TKorpSplitter::Moved, this, [this] { lastClientHeight_ = height(); });
  }
  ApplyTexts();
  ApplyLooks();
}

void TNotesForm::ApplyTexts() {
  ApplyFrameTexts(NotesTextNotes);
  Listbox->SetNoItemsText(TranslatedText(NotesTextNoNotes));
  ButtonAddNote->setToolTip(TranslatedText(4270));
  ButtonEditNote->setToolTip(TranslatedText(30494));
  ButtonDeleteNote->setToolTip(TranslatedText(30495));
  ButtonSearch->setToolTip(TranslatedText(4012));
}

void TNotesForm::ApplyLooks() { ApplyFrameLooks(NotesOwnWindowColour); }

void TNotesForm::PostLanguageChange() {
  // Message 2000: glyphs, the empty-list text and the colour again.
  ApplyTexts();
  ApplyLooks();
  FillNoteList();
}

void TNotesForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, for example when a minimized window is
  // restored; the list is still filled then.
  if (event->spontaneous()) return;
  if (!shownOnce_) {
    shownOnce_ = true;
    // While the place and the texts are set, busy_ holds back refills and the selection handlers;
    // the one fill needed follows below.
    busy_ = true;
    // Without a stored place the window opens large enough for a few notes and their users.
    RestorePlace(QSize(std::max(minimumWidth(), 420), std::max(minimumHeight(), 480)), false);
    ApplyTexts();
    ApplyLooks();
    busy_ = false;
  }
  FillNoteList();
}

void TNotesForm::closeEvent(QCloseEvent* event) {
  // Both timers lead back to the list, one by refilling it and one by measuring its rows, so they
  // stop before it is emptied.
  FillTimer->stop();
  entrySizes_->Stop();
  // Nothing may reach the records once the window is closed.
  busy_ = true;
  // Clearing moves the current row, but with busy_ set the handlers do not follow the note
  // pointers.
  Listbox->clear();
  People->clear();
  StorePlaceAndLeave();
  event->accept();
}

void TNotesForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The upper part keeps its share of the height; at first it has half.
  const int client = Splitter1->height();
  const int handle = Splitter1->handleWidth();
  int upper = Splitter1->sizes().value(0);
  if (lastClientHeight_ <= 0) {
    upper = client / 2;
  } else {
    // An upper part of 200 in a height of 400 becomes 300 when the height grows to 600.
    upper = static_cast<int>(std::lround(double(upper) * client / std::max(1, lastClientHeight_)));
  }
  // In a height of 250 with a handle of 5 the upper part gets at most 145, which leaves 100 below.
  // When the height is too small for both, the outer max wins and each part is asked to be 100.
  upper = std::max(SplitterMinimum, std::min(upper, client - handle - SplitterMinimum));
  Splitter1->setSizes({upper, std::max(SplitterMinimum, client - handle - upper)});
  lastClientHeight_ = client;
}

// When StartListDrag answers true the event ends here and the list does not see it. The payload is
// made by the callback, which gives null when no note is selected.
bool TNotesForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Listbox->viewport() &&
      StartListDrag(Listbox, event, dragStart_, [this] { return MakeNoteDrag(); }, Qt::CopyAction | Qt::LinkAction)) {
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

TDragPayload* TNotesForm::MakeNoteDrag() const {
  TNote* note = SelectedNote();
  if (!note) return nullptr;
  auto* payload = new TDragPayload(2, Listbox);
  payload->record = note;
  return payload;
}

TNote* TNotesForm::SelectedNote() const { return ItemRecord<TNote>(Listbox->currentItem()); }

TRecord* TNotesForm::SelectedUser() const { return CurrentUser(); }

void TNotesForm::FillNoteList() {
  TFamTree* tree = NotesShownTree();
  // A hidden window is not filled, as showEvent does that when it appears. busy_ refuses a refill
  // asked for while the lists are being changed, which would delete items still in use.
  if (!tree || !isVisible() || busy_) return;
  busy_ = true;
  Listbox->hide();
  People->hide();
  // The position is kept as a row number, not as a note. Callers that want a certain note selected
  // afterwards call SelectNote.
  const int previous = Listbox->currentRow();
  Listbox->clear();
  People->clear();
  std::vector<TNote*> notes = NotesToList(tree, QStringToAnsi(Edit1->text()), SearchPanel->isVisible());
  // A note being deleted may still stand in the tree when a notice asks for a refill; listing it
  // would leave an entry with a dangling pointer.
  std::erase(notes, leavingNote_);
  // Only the first line of a note counts for the order, and a note without text sorts as an empty
  // string.
  StableSortByLocaleText(
      notes, [](const TNote* note) { return note->text.empty() ? AnsiView() : AnsiView(note->text.front()); }, true);
  // The rows go in at once, each row's note set before the list may show them (so nothing
  // needs telling meanwhile).
  QStringList entries;
  entries.reserve(static_cast<qsizetype>(notes.size()));
  for (const TNote* note : notes) entries.append(note->text.empty() ? QString() : AnsiToQString(NoteListEntry(*note)));
  // Done before the new rows go in, so that no size measured for the old entries is used for them.
  MeasureEntriesAnew();
  Listbox->addItems(entries);
  {
    // Otherwise each setItemRecord call would send a dataChanged signal, and the list would react
    // row by row. The block ends the silence before the list is used again.
    const QSignalBlocker quiet(Listbox->model());
    // Row i belongs to notes[i] because the entries were built in the same order; the list must
    // not sort itself.
    for (std::size_t i = 0; i < notes.size(); ++i) SetItemRecord(Listbox->item(static_cast<int>(i)), notes[i]);
  }
  Listbox->setCurrentRow(ReselectPosition(previous, Listbox->count()));
  busy_ = false;
  Listbox->show();
  // The row changes above were ignored because of busy_, so the buttons and the users are brought
  // up to date once, here.
  ListboxClick();
  ButtonEditNote->setEnabled(Listbox->currentItem() != nullptr);
}

void TNotesForm::MeasureEntriesAnew() { entrySizes_->Restart(); }

void TNotesForm::SelectNote(const TNote* note) {
  for (int i = 0; i < Listbox->count(); ++i) {
    if (ItemRecord<TNote>(Listbox->item(i)) == note) {
      // If this changes the row, its signal runs ListboxClick and the users follow. A note that is
      // not listed, as when the search leaves it out, keeps the selection as it was.
      Listbox->setCurrentRow(i);
      return;
    }
  }
}

void TNotesForm::ListboxClick() {
  TNote* note = SelectedNote();
  TFamTree* tree = NotesShownTree();
  const bool selected = note != nullptr && tree != nullptr;
  ButtonDeleteNote->setEnabled(selected);
  ButtonEditNote->setEnabled(selected);
  ButtonAddPeople->setEnabled(selected);
  if (!selected) {
    People->hide();
    ButtonGotoPerson->setEnabled(false);
    ButtonDeletePeople->setEnabled(false);
    return;
  }
  // The old value is put back instead of false, so that a caller that was already busy stays so.
  const bool wasBusy = busy_;
  busy_ = true;
  FillUsers(NoteUsers(tree, note));
  busy_ = wasBusy;
  // Filling moved the current user while busy_ was set, so the two user buttons are settled here.
  PeopleClick();
}

void TNotesForm::PeopleClick() {
  const bool selected = People->currentItem() != nullptr;
  ButtonGotoPerson->setEnabled(selected);
  ButtonDeletePeople->setEnabled(selected);
}

void TNotesForm::ButtonSearchClick() {
  const bool show = !SearchPanel->isVisible();
  SearchPanel->setVisible(show);
  // A click already toggles a checkable button by itself; setting the state ties it to whether the
  // row really shows.
  ButtonSearch->setChecked(show);
  if (show) Edit1->setFocus();
  // The refill passes on whether the row is visible, so with text in the field showing or hiding
  // it can change the list. With an empty field no refill is asked for.
  if (!Edit1->text().isEmpty()) FillTimer->start();
}

// Starting a running timer begins its 300 ms again, so quick typing ends in a single refill after
// the last key.
void TNotesForm::Edit1Change() { FillTimer->start(); }

void TNotesForm::FillTimerTimer() {
  FillTimer->stop();
  FillNoteList();
}

void TNotesForm::ButtonAddNoteClick() {
  if (!NotesShownTree()) return;
  NewNoteDialog(nullptr, QString(), palette().color(QPalette::Window));
}

void TNotesForm::ButtonEditNoteClick() {
  if (TNote* note = SelectedNote()) EditNoteDialog(note, QString(), palette().color(QPalette::Window));
}

void TNotesForm::ButtonGotoPersonClick() {
  TRecord* user = SelectedUser();
  if (!user) return;
  // The record may have gone since the list was filled: then the list is renewed instead.
  if (!TreeHoldsRecord(NotesShownTree(), user)) {
    FillNoteList();
    return;
  }
  if (TMainForm* main = MainForm()) main->EditRecord(user);
}

void TNotesForm::ButtonDeleteNoteClick() {
  TNote* note = SelectedNote();
  if (!note || !NotesShownTree()) return;
  // Edits still pending in the person window are stored before the deletion changes records under
  // them.
  if (IProgramWindow* person = Windows().Window(TSingleWindow::PersonWindow)) person->StorePendingEdits();
  const int row = Listbox->currentRow();
  // Stays set throughout the deletion and its notices. RecordDeleted then leaves the entry alone
  // and FillNoteList refuses to refill, so `row` still names the deleted note's entry when it is
  // taken out below.
  busy_ = true;
  DeleteNoteEverywhere(note, ProgramRecordNotices());
  // takeItem hands the item over without freeing it.
  delete Listbox->takeItem(row);
  // The rows after the removed one have moved up, so the count of measured entries no longer fits
  // them.
  MeasureEntriesAnew();
  People->clear();
  Listbox->setCurrentRow(ReselectPosition(row, Listbox->count()));
  busy_ = false;
  ListboxClick();
  Listbox->setFocus();
}

void TNotesForm::ButtonAddPeopleClick() {
  TNote* note = SelectedNote();
  TFamTree* tree = NotesShownTree();
  if (!note || !tree) return;
  TPersonSelectRequest request;
  request.mode = 2;
  request.parent = this;
  const std::vector<TIndividual*> chosen = SelectOrCreateSeveralIndividuals(request);
  if (chosen.empty()) return;
  const int count = static_cast<int>(chosen.size());
  bool linked = false;
  for (int i = 0; i < count; ++i) {
    TIndividual* individual = chosen[static_cast<std::size_t>(i)];
    // Offers only records that can hold notes and do not have this one yet.
    const TChooserFilter filter = [note](const TRecord* record) {
      const auto* holder = dynamic_cast<const TRecordWithNotes*>(record);
      return holder && !holder->HasNote(note);
    };
    // Asked once for each chosen person, with the number of persons and the position of this one.
    const std::vector<TRecord*> records = ChooseLinkRecords({individual, true, count, i, filter, true, this});
    for (TRecord* record : records) {
      const bool fits = dynamic_cast<TIndividual*>(record) || dynamic_cast<TFamily*>(record) || dynamic_cast<TEvent*>(record);
      auto* holder = dynamic_cast<TRecordWithNotes*>(record);
      // HasNote is asked again although the filter did so already: a record that comes back twice
      // then takes the note once.
      if (!fits || !holder || holder->HasNote(note)) continue;
      holder->AddNote(note);
      linked = true;
    }
  }
  if (linked) MarkTreeModified();
  // The refill keeps only the row number, and the order may have changed, so the note is looked up
  // again afterwards.
  FillNoteList();
  SelectNote(note);
  // Binding the reference to a member keeps the whole temporary set of notices alive until the end
  // of the if statement, so the call is made on a living function.
  if (const auto& changed = ProgramRecordNotices().notesChanged) changed(note);
}

void TNotesForm::ButtonDeletePeopleClick() {
  TNote* note = SelectedNote();
  TRecord* user = SelectedUser();
  TFamTree* tree = NotesShownTree();
  if (!note || !user || !tree) return;
  if (!TreeHoldsRecord(tree, user)) {
    FillNoteList();
    return;
  }
  // The unlinking comes before the notice, so windows that refresh on it find the link gone; this
  // window then refills its own lists and returns to the note.
  UnlinkNoteUser(tree, user, note);
  if (const auto& changed = ProgramRecordNotices().notesChanged) changed(note);
  FillNoteList();
  SelectNote(note);
}

void TNotesForm::RecordDeleted(TRecord* record) {
  if (!record) return;
  // A note on its way out stays out of the refills until the deletion is over.
  const bool wasBusy = busy_;
  busy_ = true;
  // The cast reads the record, so the notice has to arrive while the record still exists. For
  // anything but a note the loop below does not run, and only the list of users is affected.
  const auto* note = dynamic_cast<const TNote*>(record);
  // Runs from the end, so taking out an entry does not move those still to be looked at.
  for (int i = Listbox->count() - 1; i >= 0 && note; --i) {
    if (ItemRecord<TNote>(Listbox->item(i)) != note) continue;
    leavingNote_ = note;
    // Runs when control is back in the event loop, after the notices sent in the same call. With
    // the window as its context it is dropped if the window goes first.
    QTimer::singleShot(0, this, [this] { leavingNote_ = nullptr; });
    // The window's own delete takes the entry itself.
    if (!wasBusy) {
      delete Listbox->takeItem(i);
      MeasureEntriesAnew();
    }
  }
  RemoveUser(record);
  busy_ = wasBusy;
  // The change of row caused by RemoveUser was ignored if busy_ held it back, so the user buttons
  // are set here.
  PeopleClick();
}

void TNotesForm::IndividualDeleted(TIndividual* individual) { RecordDeleted(individual); }

// Connects the notes window and the note dialogs to the registry and the entry points through
// which other code opens them. It has to run before anything is opened that way.
void ConnectNoteWindows() {
  // MainForm() is called when the window is made, not now, so this may run before the main window
  // exists.
  Windows().SetMaker(TSingleWindow::NotesWindow, [] { return static_cast<QWidget*>(new TNotesForm(MainForm())); });
  TEditorEntryPoints& editors = EditorEntryPoints();
  editors.NewNoteDialog = [](TRecordWithNotes* owner, const QString& ownerText, const QColor& colour) {
    return NewNoteDialog(owner, ownerText, colour);
  };
  editors.EditNoteDialog = [](TNote* note, const QString& ownerText, const QColor& colour) {
    EditNoteDialog(note, ownerText, colour);
  };
  editors.RefillNotesWindow = [] {
    // Does nothing when the notes window is not open; it fills itself when shown.
    if (TNotesForm* notes = NotesWindow()) notes->FillNoteList();
  };
  RecordEditorEntryPoints().EditSubmitter = [] { EditTreeSubmitter(); };
  ConnectEventChoosers();
}
