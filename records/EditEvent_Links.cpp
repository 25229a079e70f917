// The event editor's pages of what hangs off the event: witnesses, citations, notes and media,
// their buttons, keys and menus, and the drops from the places, notes, media and sources
// windows.
#include "records/EditEvent.h"

#include "app/DragPayload.h"
#include "app/EntryPoints.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpListBox.h"
#include "model/Language.h"
#include "model/ShellServices.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "records/EditEvent_Witness.h"
#include "records/Media.h"
#include "records/Notes.h"
#include "records/Sources_Operations.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Dynamic property in which a menu item keeps its text number. An item without it reads back as 0,
// and RetranslatePopups passes over such items, which covers the separators.
constexpr char MenuTextProperty[] = "zelmMenuText";


// Tab positions handed to PageControl->setCurrentIndex after a drop, so they have to follow the
// order of the tabs in the window.
enum TEditEventLinksPage { LinksPageDates = 0, LinksPageWitnesses = 2, LinksPageSources = 3, LinksPageNotes = 4, LinksPageMedia = 5 };
constexpr int TextWitnessOf = 8204;
constexpr int EditEventLinksTextGotoPerson = 4200;
// The usual rule for hints would give 4200 + 1000 = 5200 for this item, so its hint number is kept
// apart.
constexpr int TextGotoPersonHint = 30905;
constexpr int TextMarkLeft = 3400;
constexpr int TextMarkRight = 3401;
constexpr int TextMoveUp = 1926;
constexpr int TextMoveDown = 1927;
constexpr int TextList = 1928;
constexpr int TextIcons = 1929;
constexpr int TextDeleteNote = 8506;

// With a main window its tree counts, even when that is null; the global FamTree serves only when
// there is no main window. Callers have to expect null.
TFamTree* ShownTree() { return MainForm() ? MainForm()->Tree() : FamTree; }

// The list entries keep a bare void*, which carries no type: T must be the very type whose address
// was stored, since a base class may start at another address. A null item gives null, so
// currentItem() can be passed straight in.
template <class T>
T* ItemPointer(const QListWidgetItem* item) {
  return item ? static_cast<T*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

// Called before records are changed or freed here, so that what was typed in the person window
// reaches its records first. Without that window nothing happens.
void StorePersonWindow() {
  if (IProgramWindow* person = Windows().Window(TSingleWindow::PersonWindow)) person->StorePendingEdits();
}

// The person window shows its individual again (a witness's mirror event appears there).
void ShowPersonAgain() {
  if (IProgramWindow* person = Windows().Window(TSingleWindow::PersonWindow)) person->RefreshAll();
}

void RefillNotesWindow() {
  if (TNotesForm* notes = NotesWindow()) notes->FillNoteList();
}

void RefillMediaWindow() {
  if (IProgramWindow* media = Windows().Window(TSingleWindow::MediaWindow)) media->RefreshMedia();
}

// An owner that is neither person nor family gives null, and so does a null owner, because
// dynamic_cast passes null through. JoinOwner and LeaveOwnerWhenStillEmpty then leave everything
// as it is.
TEvents* EventsOf(TRecordWithGUID* owner) {
  if (auto* individual = dynamic_cast<TIndividual*>(owner)) return &individual->events;
  if (auto* family = dynamic_cast<TFamily*>(owner)) return &family->events;
  return nullptr;
}

// Starts a reorder drag of the media list's selected medium.
class TMediaDragStarter final : public QObject {
 public:
  // The list is also the QObject parent: it deletes the filter along with itself, so list_ stays
  // valid for the filter's whole working life.
  explicit TMediaDragStarter(QListWidget* list) : QObject(list), list_(list) {}

 protected:
  // Remembers where the left button went down and starts the drag once the mouse has moved far
  // enough with it held. With a drag distance of 10, a move of 6 right and 4 down is enough. Only
  // the move that led to a drag is swallowed; other events go on to the list, which needs them for
  // selecting.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) start_ = mouse->position().toPoint();
    } else if (event->type() == QEvent::MouseMove) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      TMultimedia* medium = ItemMedium(list_->currentItem());
      if (medium && (mouse->buttons() & Qt::LeftButton) &&
          (mouse->position().toPoint() - start_).manhattanLength() >= QApplication::startDragDistance()) {
        // The dragged medium is the list's current one.
        auto* payload = new TDragPayload(0, list_);
        // Tag 0 with this list as the source is what DoDragOver looks for in a reorder. The drag
        // takes over the payload in setMimeData, so it is not deleted here.
        auto* drag = new QDrag(list_);
        drag->setMimeData(payload);
        // exec returns only after the drop or the cancel. By then the drop may have refilled the
        // list, so neither the item nor the medium is used afterwards.
        drag->exec(Qt::MoveAction);
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QListWidget* list_;
  QPoint start_;
};

}  // namespace

// Has to run once, after the controls are made: a second run would connect the buttons twice and
// carry out each click twice.
void TEditEventForm::ConnectLinkHandlers() {
  // Every drop on the window or one of its controls comes to the window's handlers.
  for (QWidget* child : findChildren<QWidget*>()) child->setAcceptDrops(false);
  // Qt offers a drag to the nearest widget under the mouse that accepts drops. With the children
  // switched off that is the window, and positions in its drop events are therefore window
  // coordinates. Controls made after the loop keep their own setting.
  setAcceptDrops(true);
  // The button arrays run add, edit, delete, and UpdateLinkButtons counts on the same order. A
  // double click does the same as the edit button.
  auto connectList = [this](QListWidget* list, const std::array<QToolButton*, 3>& buttons, std::function<void()> add,
                            std::function<void()> edit, std::function<void()> remove) {
    connect(buttons[0], &QToolButton::clicked, this, add);
    connect(buttons[1], &QToolButton::clicked, this, edit);
    connect(buttons[2], &QToolButton::clicked, this, remove);
    connect(list, &QListWidget::itemDoubleClicked, this, edit);
    connect(list, &QListWidget::currentRowChanged, this, [this] { UpdateLinkButtons(); });
    // Only a TKorpListBox has the key callbacks; a plain QListWidget is left with mouse and
    // buttons.
    if (auto* keys = qobject_cast<TKorpListBox*>(list)) {
      keys->OnHotkeyAdd = add;
      keys->OnHotkeyEdit = edit;
      keys->OnHotkeyDelete = remove;
    }
  };
  connectList(Witnesses, WitnessButtons, [this] { ButtonAddWitnessClick(); }, [this] { WitnessesDblClick(); },
              [this] { ButtonDeleteWitnessClick(); });
  connectList(SourceCits, SourceButtons, [this] { AddSourceClick(); }, [this] { EditSourceClick(); },
              [this] { DeleteSourceClick(); });
  connectList(Notes, NoteButtons, [this] { ButtonAddNoteClick(); }, [this] { NotesDblClick(); },
              [this] { ButtonDeleteNoteClick(); });
  connectList(Documents, MediumButtons, [this] { ButtonAddMediumClick(); }, [this] { DocumentsDblClick(); },
              [this] { ButtonDeleteMediumClick(); });

  // The pop-ups' items keep their text numbers, for a change of language.
  auto numbered = [](QAction* action, int text) {
    action->setProperty(MenuTextProperty, text);
    return action;
  };
  PopupWitnesses = new QMenu(this);
  numbered(PopupWitnesses->addAction(TranslatedText(EditEventLinksTextGotoPerson), this, [this] { gotoperson1Click(); }), EditEventLinksTextGotoPerson);
  numbered(PopupWitnesses->addAction(TranslatedText(TextMarkLeft), this, [this] { mark11Click(); }), TextMarkLeft);
  numbered(PopupWitnesses->addAction(TranslatedText(TextMarkRight), this, [this] { mark21Click(); }), TextMarkRight);
  Witnesses->setContextMenuPolicy(Qt::CustomContextMenu);
  // A click on empty space finds no entry and leaves the selection alone, so the menu then acts on
  // the entry selected before.
  connect(Witnesses, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // A right click first selects the entry under the mouse.
    if (QListWidgetItem* item = Witnesses->itemAt(at)) Witnesses->setCurrentItem(item);
    PopupWitnesses->popup(Witnesses->viewport()->mapToGlobal(at));
  });

  MenuMedia = new QMenu(this);
  QAction* add = MenuMedia->addAction(TranslatedText(4280), this, [this] { ButtonAddMediumClick(); });
  QAction* open = MenuMedia->addAction(TranslatedText(4281), this, [this] { DocumentsDblClick(); });
  QAction* remove = MenuMedia->addAction(TranslatedText(4282), this, [this] { ButtonDeleteMediumClick(); });
  MenuMedia->addSeparator();
  QAction* up = MenuMedia->addAction(TranslatedText(TextMoveUp), this, [this] { MoveMediumClick(true); });
  QAction* down = MenuMedia->addAction(TranslatedText(TextMoveDown), this, [this] { MoveMediumClick(false); });
  MenuMedia->addSeparator();
  QAction* list = MenuMedia->addAction(TranslatedText(TextList), this, [this] { MenuMediaListClick(); });
  QAction* icons = MenuMedia->addAction(TranslatedText(TextIcons), this, [this] { MenuMediaIconsClick(); });
  list->setCheckable(true);
  icons->setCheckable(true);
  const std::pair<QAction*, int> mediaTexts[] = {{add, 4280},         {open, 4281}, {remove, 4282}, {up, TextMoveUp},
                                                 {down, TextMoveDown}, {list, TextList}, {icons, TextIcons}};
  for (const auto& [action, text] : mediaTexts) numbered(action, text);
  // MenuMediaPopup finds the items by these names, not by position. A name changed here must be
  // changed there too, or the item silently keeps its last state.
  for (auto [action, name] : {std::pair{add, "MenuAddMedium"}, {open, "MenuEditMedium"}, {remove, "MenuDeleteMedium"}, {up, "MenuMoveUpMedium"},
                              {down, "MenuMoveDownMedium"}, {list, "MenuMediaList"}, {icons, "MenuMediaIcons"}})
    action->setObjectName(QLatin1String(name));
  Documents->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Documents, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    MenuMediaPopup();
    MenuMedia->popup(Documents->viewport()->mapToGlobal(at));
  });
  // Sets the items' states for openings that do not come through the list's right click as well.
  connect(MenuMedia, &QMenu::aboutToShow, this, [this] { MenuMediaPopup(); });

  // An item view receives its mouse events at the viewport, so a filter on the list itself would
  // not see them.
  Documents->viewport()->installEventFilter(new TMediaDragStarter(Documents));

  connect(ButtonEditLocation, &QToolButton::clicked, this, [this] { ButtonEditLocationClick(); });
  // The place button depends on the field holding text, so each change of the text has to check it
  // again.
  connect(Location, &QLineEdit::textChanged, this, [this] { UpdateLinkButtons(); });
}

// Brings the buttons in line with the selection and the event. In each array index 0 adds, 1 edits
// and 2 deletes: adding needs only an event, the other two also a selected entry. Code that takes
// entries out by hand calls it again at the end.
void TEditEventForm::UpdateLinkButtons() {
  const bool open = event_ != nullptr;
  WitnessButtons[0]->setEnabled(open);
  WitnessButtons[1]->setEnabled(open && SelectedWitness());
  WitnessButtons[2]->setEnabled(open && SelectedWitness());
  // The source buttons also depend on entry points that may not be set; an empty function counts
  // as false and keeps the button grey.
  SourceButtons[0]->setEnabled(open && static_cast<bool>(EditorEntryPoints().SelectOrCreateSource));
  SourceButtons[1]->setEnabled(open && SelectedCitation() && RecordEditorEntryPoints().OpenSourceEditor);
  SourceButtons[2]->setEnabled(open && SelectedCitation());
  NoteButtons[0]->setEnabled(open);
  NoteButtons[1]->setEnabled(open && SelectedNote());
  NoteButtons[2]->setEnabled(open && SelectedNote());
  MediumButtons[0]->setEnabled(open);
  MediumButtons[1]->setEnabled(open && SelectedMedium());
  MediumButtons[2]->setEnabled(open && SelectedMedium());
  // Tests the trimmed text as ButtonEditLocationClick does, so a field of blanks does not offer
  // the button.
  ButtonEditLocation->setEnabled(open && !Location->text().trimmed().isEmpty() && MainForm());
}

// These four give null when the list has no current entry, which is why the handlers test the
// result before anything else.
TWitnessRecord* TEditEventForm::SelectedWitness() const { return ItemPointer<TWitnessRecord>(Witnesses->currentItem()); }
TSourceCit* TEditEventForm::SelectedCitation() const { return ItemPointer<TSourceCit>(SourceCits->currentItem()); }
TNote* TEditEventForm::SelectedNote() const { return ItemPointer<TNote>(Notes->currentItem()); }
TMultimedia* TEditEventForm::SelectedMedium() const { return ItemMedium(Documents->currentItem()); }

// ---------------------------------------------------------------------------------------
// A new event and its owner

void TEditEventForm::JoinOwner() {
  // Hands a new event over to its owner's list, as late as the first link that needs it there. The
  // move empties newEvent_, so later calls, and calls for an event that was in the list from the
  // start, return here.
  if (!newEvent_ || !owner_) return;
  TEvents* events = EventsOf(owner_);
  if (!events) return;
  events->Add(std::move(newEvent_));
  // Notes that the event is in the list only on account of a link; LeaveOwnerWhenStillEmpty may
  // take it out again on the strength of this.
  joinedForLink_ = true;
  MarkTreeModified();
}

// Undoes JoinOwner when no content has come to the event since. The flag is cleared before the
// tests, so one join is judged only once and an event kept now is not removed by a later call.
void TEditEventForm::LeaveOwnerWhenStillEmpty() {
  if (!joinedForLink_ || !event_ || !owner_) return;
  joinedForLink_ = false;
  TEvents* events = EventsOf(owner_);
  // The order matters: Contains only looks for the pointer, while IsEmpty reads the event, so an
  // event no longer in the list is not touched.
  if (!events || !events->Contains(event_) || !event_->IsEmpty()) return;
  // The note or medium that made it join was cancelled: the empty event goes again.
  events->DeleteEvent(event_);
  // The event is gone after DeleteEvent; the null makes the handlers and UpdateLinkButtons treat
  // the editor as having no event.
  event_ = nullptr;
  MarkTreeModified();
  ShowPersonAgain();
}

void TEditEventForm::AfterLinkChange() { ShowPersonAgain(); }

// ---------------------------------------------------------------------------------------
// Witnesses

void TEditEventForm::ButtonAddWitnessClick() {
  // Asks for the person, then for the role, and touches the event only when both are confirmed.
  // Until then the record belongs to a unique_ptr, so a cancel in the role dialog frees it and a
  // new event stays outside its owner's list.
  if (!event_) return;
  TPersonSelectRequest request;
  request.mode = 0;
  request.caption = TranslatedText(TextWitnessOf) + QLatin1Char(' ') + windowTitle();
  request.captionColour = Panel1Label->palette().color(QPalette::WindowText);
  request.parent = this;
  TIndividual* witness = SelectOrCreateIndividual(request);
  if (!witness) return;
  auto record = std::make_unique<TWitnessRecord>();
  record->witness = witness;
  // A new record has no role yet: the dialog then offers the code's default.
  record->roleKind = 0;
  int result = 0;
  // A dialog function that has been set takes the place of the built-in form. Either way 1 means
  // confirmed, and any other result ends the action.
  if (WitnessDialog) {
    result = WitnessDialog(*record, code_);
  } else {
    TEditWitnessForm dialog(this);
    result = dialog.ShowWitness(*record, code_, palette().color(QPalette::Window), windowTitle());
  }
  if (result != 1) return;
  // Joining comes first, so that a new event has been handed to its owner by the time the mirror
  // event links to it.
  JoinOwner();
  TWitnessRecord* added = event_->NeedWitnesses().Add(std::move(record));
  // The tie is kept on both sides: the witness gets a mirror event that points to this event, and
  // the record points to the mirror. Deleting needs both. The person is read from the record, not
  // from the earlier choice, because the dialog worked on the record.
  TEvent* mirror = added->witness->events.AddNew(EventWitnessLink);
  mirror->SetLinkedEvent(event_);
  added->linkEvent = mirror;
  added->owner = owner_;
  MarkTreeModified();
  FillWitnesses();
  ShowPersonAgain();
}

void TEditEventForm::WitnessesDblClick() {
  TWitnessRecord* record = SelectedWitness();
  if (!record || !event_) return;
  StorePersonWindow();
  // The dialog edits the record in place, so this copy is the only way to tell afterwards whether
  // kind, text or person differ. Confirming without a change leaves the tree unmarked.
  const TWitnessRecord before = *record;
  int result = 0;
  if (WitnessDialog) {
    result = WitnessDialog(*record, code_);
  } else {
    TEditWitnessForm dialog(this);
    result = dialog.ShowWitness(*record, code_, palette().color(QPalette::Window), windowTitle());
  }
  if (result != 1) return;
  if (before.roleKind != record->roleKind || before.roleText != record->roleText || before.witness != record->witness)
    MarkTreeModified();
  ShowPersonAgain();
  FillWitnesses();
}

void TEditEventForm::ButtonDeleteWitnessClick() {
  TWitnessRecord* record = SelectedWitness();
  if (!record || !event_ || !event_->Witnesses()) return;
  StorePersonWindow();
  // The entry goes before the record it points to. Taking it out changes the current row, which
  // runs UpdateLinkButtons, and no entry may hold a freed record by the time the list is used
  // again.
  delete Witnesses->takeItem(Witnesses->currentRow());
  TIndividual* witness = record->witness;
  TEvent* mirror = record->linkEvent;
  // The mirror is deleted only when it really is in the witness's own list; a pointer that is not
  // found there is not followed.
  if (witness && mirror && witness->events.Contains(mirror)) {
    // Takes the record out of this event and frees both.
    witness->events.DeleteEvent(mirror);
  } else {
    // A damaged file: a record without its mirror goes alone.
    event_->Witnesses()->Extract(record);
  }
  MarkTreeModified();
  ShowPersonAgain();
  FillWitnesses();
}

void TEditEventForm::gotoperson1Click() {
  // Needs a selected record with a person in it; without an entry point for the person window the
  // click has no effect.
  TWitnessRecord* record = SelectedWitness();
  if (!record || !record->witness) return;
  if (const auto& open = PersonEntryPoints().OpenPersonWindow) open(record->witness);
}

// Hands the witness over as the left person of a merge; mark21Click does the same for the right
// one. Each sets one side and leaves the other alone.
void TEditEventForm::mark11Click() {
  TWitnessRecord* record = SelectedWitness();
  if (!record || !record->witness) return;
  if (const auto& mark = EditorEntryPoints().SetMergeLeftPerson) mark(record->witness);
}

void TEditEventForm::mark21Click() {
  TWitnessRecord* record = SelectedWitness();
  if (!record || !record->witness) return;
  if (const auto& mark = EditorEntryPoints().SetMergeRightPerson) mark(record->witness);
}

// ---------------------------------------------------------------------------------------
// Citations

void TEditEventForm::AddSourceClick() {
  // Runs only with an entry point for choosing a source, the same condition that enables the add
  // button. A cancelled choice returns before the event is stored or joined.
  const auto& pick = EditorEntryPoints().SelectOrCreateSource;
  if (!event_ || !pick) return;
  TSource* source = pick(this);
  if (!source) return;
  // The fields are written into the event before it joins, so the owner's list receives it with
  // what has been typed so far.
  StoreEvent();
  JoinOwner();
  auto citation = std::make_unique<TSourceCit>();
  citation->source = source;
  TSourceCit* added = event_->AddCitation(std::move(citation));
  MarkTreeModified();
  // The event owns the citation by now and the unique_ptr is empty, so the editor gets the pointer
  // that AddCitation returned.
  if (const auto& open = RecordEditorEntryPoints().OpenSourceEditor) open(source, added);
  FillSourceCits();
}

void TEditEventForm::EditSourceClick() {
  TSourceCit* citation = SelectedCitation();
  if (!citation || !citation->source) return;
  if (const auto& open = RecordEditorEntryPoints().OpenSourceEditor) open(citation->source, citation);
}

void TEditEventForm::DeleteSourceClick() {
  TSourceCit* citation = SelectedCitation();
  if (!citation || !event_) return;
  // Read now because the citation is not to be used after RemoveCitation, while the notice at the
  // end still needs its source.
  TSource* source = citation->source;
  delete SourceCits->takeItem(SourceCits->currentRow());
  const TRecordNotices notices = ProgramRecordNotices();
  // The notice goes out while the citation still exists: a receiver such as RecordDeleted applies
  // dynamic_cast to the record, which needs a live object. The notice about the source follows the
  // removal, so that receivers find it without this citation.
  notices.recordDeleted(citation);
  event_->RemoveCitation(citation);
  MarkTreeModified();
  if (source) notices.sourcesChanged(source);
  UpdateLinkButtons();
}

// ---------------------------------------------------------------------------------------
// Notes

void TEditEventForm::ButtonAddNoteClick() {
  if (!event_) return;
  StorePersonWindow();
  StoreEvent();
  // Joining ahead of the dialog sets joinedForLink_, by which LeaveOwnerWhenStillEmpty can take
  // the event out again if no note comes of it.
  JoinOwner();
  NewNoteDialog(event_, windowTitle(), palette().color(QPalette::Window));
}

void TEditEventForm::NotesDblClick() {
  if (TNote* note = SelectedNote()) EditNoteDialog(note, windowTitle(), palette().color(QPalette::Window));
}

void TEditEventForm::ButtonDeleteNoteClick() {
  TNote* note = SelectedNote();
  if (!note || !event_) return;
  StorePersonWindow();
  // A note used elsewhere is only unlinked, without a question: with three uses, two remain. At
  // the last use the note itself would go, so the user is asked first, and a refusal changes
  // nothing in the event.
  if (note->UseCount() > 1) {
    event_->RemoveNote(note);
    MarkTreeModified();
  } else {
    const bool confirmed = SetupForm() ? SetupForm()->QueryDeleteNote() : ConfirmAction(TextDeleteNote);
    if (!confirmed) return;
    DeleteNoteEverywhere(note, ProgramRecordNotices());
  }
  ShowPersonAgain();
  RefillNotesWindow();
  FillNotes();
}

// ---------------------------------------------------------------------------------------
// Media

void TEditEventForm::ShowMediaStyle() {
  if (SetupForm() && SetupForm()->Settings.ShowMediaIcons) {
    FillMediaLargeIcons(Documents);
  } else {
    // Stands in for the small images when there is no main window to supply them.
    static const std::vector<QIcon> none;
    FillMediaIcons(Documents, MainForm() ? MainForm()->Images().SmallImages : none);
  }
}

void TEditEventForm::ButtonAddMediumClick() {
  if (!event_) return;
  StoreEvent();
  JoinOwner();
  // A wizard that has been set replaces the built-in one and may return a window, which is then
  // brought to the front; null means there is none to raise.
  if (const auto& wizard = EditorEntryPoints().RunMediaAddWizard) {
    if (QWidget* viewer = wizard(event_)) {
      viewer->raise();
      viewer->activateWindow();
    }
  } else {
    RunMediaAddWizard(event_);
  }
  FillMedia();
}

void TEditEventForm::DocumentsDblClick() {
  TMultimedia* medium = SelectedMedium();
  if (!medium) return;
  StorePersonWindow();
  if (const auto& open = EditorEntryPoints().OpenMedium)
    open(medium, Documents);
  else
    OpenMedium(medium, Documents);
  ShowPersonAgain();
}

void TEditEventForm::ButtonDeleteMediumClick() {
  TMultimedia* medium = SelectedMedium();
  if (!medium || !event_) return;
  StorePersonWindow();
  // The entry leaves the list first, since the medium it points to may be freed further down.
  delete Documents->takeItem(Documents->currentRow());
  event_->RemoveMedium(medium);
  MarkTreeModified();
  // RemoveMedium ends only this event's use, so the medium can still be asked for its count. If it
  // was used twice, 1 remains and just the media window is refilled; if only here, 0 remains and
  // it is freed. After that the pointer must not be used.
  if (medium->UseCount() <= 0) {
    FreeUnusedMedium(medium, ProgramRecordNotices());
  } else {
    RefillMediaWindow();
  }
  ShowPersonAgain();
  FillMedia();
}

void TEditEventForm::MenuMediaPopup() {
  // Sets what the items allow from the current row. With three entries, row 0 can only move down
  // and row 2 only up (2 < 2 fails). List and icons are ticked from the view's actual mode, not
  // from the setting.
  const int row = Documents->currentRow();
  const bool selected = SelectedMedium() != nullptr;
  const bool icons = Documents->viewMode() == QListView::IconMode;
  for (QAction* action : MenuMedia->actions()) {
    const QString name = action->objectName();
    if (name == QLatin1String("MenuEditMedium") || name == QLatin1String("MenuDeleteMedium")) action->setEnabled(selected);
    if (name == QLatin1String("MenuMoveUpMedium")) action->setEnabled(selected && row > 0);
    if (name == QLatin1String("MenuMoveDownMedium")) action->setEnabled(selected && row < Documents->count() - 1);
    if (name == QLatin1String("MenuMediaList")) action->setChecked(!icons);
    if (name == QLatin1String("MenuMediaIcons")) action->setChecked(icons);
  }
}

void TEditEventForm::MoveMediumClick(bool up) {
  TMultimedia* medium = SelectedMedium();
  if (!medium || !event_) return;
  const int index = event_->Media().IndexOf(medium);
  const int other = up ? index - 1 : index + 1;
  // Stops at both ends: with three media, moving index 2 down would give 3. It also catches a
  // medium that is no longer among the event's media, whose index is negative.
  if (index < 0 || other < 0 || other >= event_->Media().Count()) return;
  event_->ExchangeMedia(index, other);
  MarkTreeModified();
  FillMedia();
  // FillMedia builds new entries, so the moved medium is looked up by its pointer and selected
  // again; the user can then move it several steps in a row.
  for (int i = 0; i < Documents->count(); ++i)
    if (ItemMedium(Documents->item(i)) == medium) Documents->setCurrentRow(i);
  RefillMediaWindow();
}

void TEditEventForm::MenuMediaListClick() {
  // The style is a setting of the program, not of this window. The main window is therefore told
  // when there is one; otherwise only this list is refilled.
  if (SetupForm()) SetupForm()->Settings.ShowMediaIcons = false;
  if (MainForm()) MainForm()->MediaChanged(nullptr);
  else FillMedia();
}

void TEditEventForm::MenuMediaIconsClick() {
  // Override cursors are stacked in Qt, so each set needs its restore: a return added in between
  // would leave the wait cursor on.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  if (SetupForm()) SetupForm()->Settings.ShowMediaIcons = true;
  if (MainForm()) MainForm()->MediaChanged(nullptr);
  else FillMedia();
  QGuiApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------------------
// The place button, the drops

void TEditEventForm::ButtonEditLocationClick() {
  TFamTree* tree = ShownTree();
  const AnsiString name = QStringToAnsi(Location->text().trimmed());
  if (!tree || name.empty() || !MainForm()) return;
  // The scope has to be a named object: a temporary would end at once, before the place is looked
  // up and opened.
  TCurrentTreeScope scope(tree);
  MainForm()->EditRecord(tree->places.FindOrAdd(name));
}

// The one rule for hovering and dropping alike. Tag 0 is a reorder and must come from this very
// media list, 1 carries a place name, 2 and 4 a record, 3 a medium. Records and media must belong
// to the shown tree, or the event would link into another one.
bool TEditEventForm::DoDragOver(const TDragPayload& payload) const {
  if (!event_) return false;
  switch (payload.tag) {
    case 0: return payload.source == Documents && SelectedMedium() != nullptr;
    case 1: return !payload.text.isEmpty();
    case 2:
    case 4: return payload.record && TreeHoldsRecord(ShownTree(), payload.record);
    case 3: return payload.medium && ShownTree() && ShownTree()->media.Contains(payload.medium);
    default: return false;
  }
}

void TEditEventForm::DoDragDrop(const TDragPayload& payload) {
  // Tested again although dropEvent has done so, because a direct call must keep the same rule;
  // past this line the payload fits its tag and event_ is set.
  if (!DoDragOver(payload)) return;
  StorePersonWindow();
  switch (payload.tag) {
    case 0:
      MoveMediumTo(SelectedMedium(), dropRow_);
      break;
    case 1:
      PageControl->setCurrentIndex(LinksPageDates);
      Location->setText(payload.text);
      // setText does not move the focus, so the work done on leaving the field is called by hand.
      LocationExit();
      break;
    case 2: {
      auto* note = dynamic_cast<TNote*>(payload.record);
      if (!note || event_->HasNote(note)) break;  // linked already: nothing changes
      // Comes after the test for a link already there, so that a drop that changes nothing does
      // not put a new event into the list.
      JoinOwner();
      event_->AddNote(note);
      MarkTreeModified();
      PageControl->setCurrentIndex(LinksPageNotes);
      FillNotes();
      RefillNotesWindow();
      break;
    }
    case 3: {
      TMultimedia* medium = payload.medium;
      if (!medium || event_->HasMedium(medium)) break;
      JoinOwner();
      event_->AddMedium(medium);
      MarkTreeModified();
      PageControl->setCurrentIndex(LinksPageMedia);
      FillMedia();
      RefillMediaWindow();
      break;
    }
    case 4: {
      auto* source = dynamic_cast<TSource*>(payload.record);
      // The tag alone does not prove the type; a record of another kind ends here. Unlike notes
      // and media there is no test for a repeat: each drop of the same source adds a further
      // citation.
      if (!source) break;
      JoinOwner();
      auto citation = std::make_unique<TSourceCit>();
      citation->source = source;
      event_->AddCitation(std::move(citation));
      MarkTreeModified();
      PageControl->setCurrentIndex(LinksPageSources);
      FillSourceCits();
      break;
    }
    default: break;
  }
  ShowPersonAgain();
}

void TEditEventForm::dragEnterEvent(QDragEnterEvent* event) {
  const TDragPayload* payload = TDragPayload::From(event->mimeData());
  if (payload && DoDragOver(*payload)) event->acceptProposedAction();
  else event->ignore();
}

void TEditEventForm::dragMoveEvent(QDragMoveEvent* event) {
  // Judged anew on every move, since the answer depends on the selection and the tree as well as
  // on the payload.
  const TDragPayload* payload = TDragPayload::From(event->mimeData());
  if (payload && DoDragOver(*payload)) event->acceptProposedAction();
  else event->ignore();
}

void TEditEventForm::dropEvent(QDropEvent* event) {
  const TDragPayload* payload = TDragPayload::From(event->mimeData());
  if (!payload || !DoDragOver(*payload)) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The media list onto itself: the medium goes to the entry under the mouse (the end when
  // there is none).
  dropRow_ = -1;
  if (payload->tag == 0) {
    // The event's position counts from the window, while itemAt expects viewport coordinates;
    // without the mapping the wrong entry would be hit.
    const QPoint at = Documents->viewport()->mapFrom(this, event->position().toPoint());
    if (QListWidgetItem* item = Documents->itemAt(at)) dropRow_ = Documents->row(item);
  }
  DoDragDrop(*payload);
}

void TEditEventForm::MoveMediumTo(TMultimedia* medium, int row) {
  if (!medium || !event_) return;
  int index = event_->Media().IndexOf(medium);
  if (index < 0) return;
  // The row serves directly as an index into the event's media, so the list must show them in the
  // same order. A row outside the range, such as -1, means the last place.
  const int target = row < 0 || row >= event_->Media().Count() ? event_->Media().Count() - 1 : row;
  if (target == index) return;
  // Successive swaps with the neighbour keep the others in their order.
  while (index != target) {
    // Moving A in A B C D to index 2 gives B A C D, then B C A D. A single swap of 0 and 2 would
    // give C B A D and displace C as well.
    const int next = index < target ? index + 1 : index - 1;
    event_->ExchangeMedia(index, next);
    index = next;
  }
  MarkTreeModified();
  FillMedia();
  RefillMediaWindow();
}

// ---------------------------------------------------------------------------------------
// Letting go of records before they are freed

void TEditEventForm::IndividualDeleted(TIndividual* individual) {
  if (!individual) return;
  // Runs backwards because takeItem shifts the later rows up; going forwards would skip the entry
  // after each one removed. The witness records are read here, so they must still exist.
  for (int i = Witnesses->count() - 1; i >= 0; --i) {
    const TWitnessRecord* record = ItemPointer<TWitnessRecord>(Witnesses->item(i));
    if (record && record->witness == individual) delete Witnesses->takeItem(i);
  }
  UpdateLinkButtons();
}

void TEditEventForm::RecordDeleted(TRecord* record) {
  // The cast to const void* below gives the start of the complete object, which is comparable with
  // the pointers in the entries, whereas a TRecord* might point inside it. It needs the record
  // still alive, so the call has to come before the record is freed.
  if (!record) return;
  // The entries hold the citation or note as what it is.
  const void* gone = dynamic_cast<const void*>(record);
  for (QListWidget* list : {SourceCits, Notes}) {
    for (int i = list->count() - 1; i >= 0; --i)
      if (list->item(i)->data(Qt::UserRole).value<void*>() == gone) delete list->takeItem(i);
  }
  UpdateLinkButtons();
}

void TEditEventForm::RetranslatePopups() {
  for (QMenu* menu : {PopupWitnesses, MenuMedia}) {
    if (!menu) continue;
    for (QAction* action : menu->actions()) {
      // Items without a number, such as separators, give 0 and are skipped. For the others the
      // text number leads to the hint: 1926 takes hint 2926.
      const int text = action->property(MenuTextProperty).toInt();
      if (!text) continue;
      action->setText(TranslatedText(text));
      // An item's hint is its text's number + 1000; that of "go to person" holds another text.
      const QString hint = TranslatedHint(text == EditEventLinksTextGotoPerson ? TextGotoPersonHint : text + 1000, false);
      action->setStatusTip(hint);
      action->setToolTip(hint);
    }
  }
}
