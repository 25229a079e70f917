// The person window's note, source, media and further-name lists: open, add, delete, link
// dropped records, the media menu with its moves, the further names and the call-name
// underline.
#include "persons/Indi_Lists.h"

#include "persons/EditName.h"
#include "persons/Indi.h"
#include "persons/Indi_Links.h"

#include "app/EntryPoints.h"
#include "app/WindowRegistry.h"
#include "app/Main.h"
#include "app/SetupForm.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/RichEditLine.h"
#include "model/ShellServices.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Reads the model pointer that an entry carries as a number under Qt::UserRole. No item, or an
// item without that data, gives null, so callers need one test for both. The cast checks nothing:
// T must be the type stored for that list, here TRecordNoteRef for notes, TRecordSourceCitRef for
// sources, TKorpMediaRef for media and TName for further names.
template <class T>
T* EntryObject(const QListWidgetItem* item) {
  return item ? reinterpret_cast<T*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

QString IndiListsQ(AnsiView text) { return AnsiToQString(text); }

QColor WindowColour(const QWidget* window) { return window->palette().color(QPalette::Window); }

// Tells the open windows that a record is about to be freed: through the main window's
// hand-off, which reaches every open window, and the name editor.
void AnnounceFreeing(TRecord* record) {
  // Both receivers are optional; one that is not there is passed over. This runs while the record
  // still exists, so a receiver may still compare its pointer.
  if (TMainForm* main = MainForm()) main->RecordDeleted(record);
  if (TEditNameForm* editor = NameEditor()) editor->RecordDeleted(record);
}

// The entry points are callbacks that may be unset; the test in the if then turns the call into
// nothing. The two functions below follow the same pattern.
void RefreshNotesWindow() {
  if (const auto& refresh = EditorEntryPoints().RefillNotesWindow) refresh();
}
void RefreshMediaWindow() {
  if (const auto& refresh = EditorEntryPoints().RefillMediaWindow) refresh();
}
void RefreshMediumUsers() {
  if (const auto& refresh = EditorEntryPoints().RefillMediumUsers) refresh();
}

// Makes a citation with nothing but its source set. The caller hands the ownership on to
// AddCitation and goes on with the plain pointer that call answers.
std::unique_ptr<TSourceCit> NewCitation(TSource* source) {
  auto citation = std::make_unique<TSourceCit>();
  citation->source = source;
  return citation;
}

}  // namespace

// A citation without a source has no editor to open, so a null source ends here and callers need
// not test for it.
void OpenSourceEditorOn(TSource* source, TSourceCit* citation) {
  if (!source) return;
  if (const auto& open = RecordEditorEntryPoints().OpenSourceEditor) open(source, citation);
}

// Carries the underlines of the field over to one flag per character, lets the
// ToggleUnderlineWords of Indi_Links work out the new flags and selection, and writes back only
// the differences. The text itself is not changed.
void ToggleUnderlineWords(QTextEdit* field) {
  if (!field) return;
  const QString text = field->toPlainText();
  const AnsiString ansi = QStringToAnsi(text);
  // One index is used for the Qt text, the Ansi text and the flags alike. If the conversion
  // changes the length, the positions no longer match, so the field is left as it is.
  if (static_cast<int>(ansi.size()) != text.size()) return;
  std::vector<bool> underlined(static_cast<std::size_t>(text.size()), false);
  QTextCursor reader(field->document());
  for (int i = 0; i < text.size(); ++i) {
    // A cursor without a selection reports the format of the character before it, so the flag of
    // character 0 is read at position 1.
    reader.setPosition(i + 1);
    underlined[static_cast<std::size_t>(i)] = reader.charFormat().fontUnderline();
  }
  const QTextCursor cursor = field->textCursor();
  // selectionStart is the smaller end even when the user selected backwards, so the length is
  // never negative; a bare caret gives length 0.
  const int start = cursor.selectionStart();
  const int length = cursor.selectionEnd() - start;
  const TUnderlineToggle result = ToggleUnderlineWords(ansi, underlined, start, length);
  QTextCursor writer(field->document());
  // The edit block joins the format changes into one step, so a single undo takes back the whole
  // toggle.
  writer.beginEditBlock();
  for (int i = 0; i < text.size(); ++i) {
    const bool wanted = result.underlined[static_cast<std::size_t>(i)];
    // Characters that already have the wanted state are skipped. With flags 1,1,0,0 before and
    // 1,1,1,1 after, only characters 2 and 3 are written.
    if (wanted == underlined[static_cast<std::size_t>(i)]) continue;
    writer.setPosition(i);
    writer.setPosition(i + 1, QTextCursor::KeepAnchor);
    // The format holds the underline property alone, and merging leaves the other properties of
    // the character, such as bold or colour, as they were.
    QTextCharFormat format;
    format.setFontUnderline(wanted);
    writer.mergeCharFormat(format);
  }
  writer.endEditBlock();
  // The writer was a separate cursor, so the visible selection is set here, to the words as
  // widened by the toggle. A second click then acts on the same words.
  QTextCursor selection = field->textCursor();
  selection.setPosition(result.selectionStart);
  selection.setPosition(result.selectionStart + result.selectionLength, QTextCursor::KeepAnchor);
  field->setTextCursor(selection);
}

// ---------------------------------------------------------------------------------------
// Connecting the lists

void TIndiForm::ConnectListHandlers() {
  // Buttons, double clicks and list keys lead to the same handlers. The lambdas drop the signal's
  // arguments, and a handler that needs an entry takes the list's current item, so it must be
  // current before the handler runs.
  connect(IndiAddNote, &QToolButton::clicked, this, [this] { IndiAddNoteClick(); });
  connect(MarriageAddNote, &QToolButton::clicked, this, [this] { MarriageAddNoteClick(); });
  connect(IndiEditNote, &QToolButton::clicked, this, [this] { IndiNotesDblClick(); });
  connect(MarriageEditNote, &QToolButton::clicked, this, [this] { MarriageNotesDblClick(); });
  connect(IndiNotes, &QListWidget::itemDoubleClicked, this, [this] { IndiNotesDblClick(); });
  connect(MarriageNotes, &QListWidget::itemDoubleClicked, this, [this] { MarriageNotesDblClick(); });
  connect(IndiDeleteNote, &QToolButton::clicked, this, [this] { IndiDeleteNoteClick(); });
  connect(MarriageDeleteNote, &QToolButton::clicked, this, [this] { MarriageDeleteNoteClick(); });

  connect(IndiAddSource, &QToolButton::clicked, this, [this] { IndiAddSourceClick(); });
  connect(MarrAddSource, &QToolButton::clicked, this, [this] { MarriageAddSourceClick(); });
  connect(IndiEditSource, &QToolButton::clicked, this, [this] { IndiEditSourceClick(); });
  connect(MarrEditSource, &QToolButton::clicked, this, [this] { MarrEditSourceClick(); });
  connect(IndiSources, &QListWidget::itemDoubleClicked, this, [this] { IndiEditSourceClick(); });
  connect(MarrSources, &QListWidget::itemDoubleClicked, this, [this] { MarrEditSourceClick(); });
  connect(IndiDeleteSource, &QToolButton::clicked, this, [this] { IndiDeleteSourceClick(); });
  connect(MarrDeleteSource, &QToolButton::clicked, this, [this] { MarrDeleteSourceClick(); });

  connect(IndiAddMultimedia, &QToolButton::clicked, this, [this] { IndiAddMultimediaClick(); });
  connect(MarriageAddMultimedia, &QToolButton::clicked, this, [this] { MarriageAddMultimediaClick(); });
  connect(IndiEditMedia, &QToolButton::clicked, this, [this] { IndiDocumentsDblClick(); });
  connect(MarriageEditMedia, &QToolButton::clicked, this, [this] { MarriageDocumentsDblClick(); });
  connect(IndiDocuments, &QListWidget::itemDoubleClicked, this, [this] { IndiDocumentsDblClick(); });
  connect(MarriageDocuments, &QListWidget::itemDoubleClicked, this, [this] { MarriageDocumentsDblClick(); });
  connect(IndiDeleteMultimedia, &QToolButton::clicked, this, [this] { IndiDeleteMultimediaClick(); });
  connect(MarriageDeleteMultimedia, &QToolButton::clicked, this, [this] { MarriageDeleteMultimediaClick(); });

  // The media menu of both media lists.
  MenuIndiMedia = new QMenu(this);
  MenuIndiMedia->setObjectName(QStringLiteral("MenuIndiMedia"));
  // Makes one entry of the media menu with its object name, text tag and handler. The entries
  // appear in the order of these calls, so the separators between them depend on that order too.
  auto item = [this](const char* name, int tag, auto handler) {
    QAction* action = MenuIndiMedia->addAction(QStringLiteral("?"));
    action->setObjectName(QString::fromLatin1(name));
    SetTextTag(action, tag);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  MenuItem9 = item("MenuItem9", 4280, [this] { MenuItem9Click(); });
  MenuIndiEditMedium = item("MenuIndiEditMedium", 4281, [this] { MenuIndiEditMediumClick(); });
  MenuIndiDeleteMedium = item("MenuIndiDeleteMedium", 4282, [this] { MenuIndiDeleteMediumClick(); });
  MenuIndiMedia->addSeparator();
  MenuIndiMoveUpMedium = item("MenuIndiMoveUpMedium", 1926, [this] { MenuIndiMoveUpMediumClick(); });
  MenuIndiMoveDownMedium = item("MenuIndiMoveDownMedium", 1927, [this] { MenuIndiMoveDownMediumClick(); });
  MenuIndiMedia->addSeparator();
  MenuIndiMediaList = item("MenuIndiMediaList", 1928, [this] { MenuIndiMediaListClick(); });
  MenuIndiMediaIcons = item("MenuIndiMediaIcons", 1929, [this] { MenuIndiMediaIconsClick(); });
  MenuIndiMediaList->setCheckable(true);
  MenuIndiMediaIcons->setCheckable(true);
  // Both lists share one menu, so the list that was clicked is remembered in mediaMenuList_ for
  // the handlers that run later.
  for (QListWidget* list : {IndiDocuments, MarriageDocuments}) {
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& point) {
      mediaMenuList_ = list;
      // The entry under the pointer becomes the current one, because the menu's handlers act on
      // the current row. A click on empty space keeps the earlier row.
      if (QListWidgetItem* under = list->itemAt(point)) list->setCurrentItem(under);
      // Must come after mediaMenuList_ and the current row are set, as it enables the entries from
      // both.
      MenuIndiMediaPopup();
      // The point is in the coordinates of the list's viewport, hence the mapping through the
      // viewport and not through the list. popup returns at once; the chosen action arrives later
      // through its signal.
      MenuIndiMedia->popup(list->viewport()->mapToGlobal(point));
    });
  }

  // Drops whatever was connected to this click before, so that from here on a click runs only the
  // handler connected next.
  disconnect(MoreNames, &QPushButton::clicked, nullptr, nullptr);
  connect(MoreNames, &QPushButton::clicked, this, [this] { MoreNamesClick(); });
  connect(AddNameButton, &QToolButton::clicked, this, [this] { AddNameButtonClick(); });
  connect(EditNameButton, &QToolButton::clicked, this, [this] { EditNameButtonClick(); });
  connect(Names, &QListWidget::itemDoubleClicked, this, [this] { EditNameButtonClick(); });
  connect(DeleteNameButton, &QToolButton::clicked, this, [this] { DeleteNameButtonClick(); });
  connect(EditMainNameButton, &QToolButton::clicked, this, [this] { EditMainNameButtonClick(); });
  connect(ButtonUnderlineName, &QToolButton::clicked, this, [this] { ButtonUnderlineNameClick(); });
  connect(MainImageButton, &QPushButton::clicked, this, [this] { MainImageButtonClick(); });

  // The add, delete and edit keys of the lists.
  auto keys = [](TKorpListBox* list, std::function<void()> add, std::function<void()> remove, std::function<void()> edit) {
    list->OnHotkeyAdd = std::move(add);
    list->OnHotkeyDelete = std::move(remove);
    list->OnHotkeyEdit = std::move(edit);
  };
  // The note, source and name lists get keys here; the two media lists get none in this method.
  keys(IndiNotes, [this] { IndiAddNoteClick(); }, [this] { IndiDeleteNoteClick(); }, [this] { IndiNotesDblClick(); });
  keys(MarriageNotes, [this] { MarriageAddNoteClick(); }, [this] { MarriageDeleteNoteClick(); },
       [this] { MarriageNotesDblClick(); });
  keys(IndiSources, [this] { IndiAddSourceClick(); }, [this] { IndiDeleteSourceClick(); }, [this] { IndiEditSourceClick(); });
  keys(MarrSources, [this] { MarriageAddSourceClick(); }, [this] { MarrDeleteSourceClick(); },
       [this] { MarrEditSourceClick(); });
  keys(Names, [this] { AddNameButtonClick(); }, [this] { DeleteNameButtonClick(); }, [this] { EditNameButtonClick(); });
}

// ---------------------------------------------------------------------------------------
// Notes

void TIndiForm::IndiAddNoteClick() {
  if (!shown_) return;
  if (const auto& dialog = EditorEntryPoints().NewNoteDialog) dialog(shown_, IndiListsQ(shown_->GetFullName()), WindowColour(this));
}

void TIndiForm::MarriageAddNoteClick() {
  // The family is the partnership selected in the window, null when there is none; the methods for
  // the partnership lists end quietly in that case.
  TFamily* family = GetSelectedFamily();
  if (!family) return;
  if (const auto& dialog = EditorEntryPoints().NewNoteDialog) dialog(family, IndiListsQ(family->GetCoupleName()), WindowColour(this));
}

void TIndiForm::IndiNotesDblClick() {
  // An empty list or one without a current item gives a null reference, so the double click and
  // the edit button need no check of their own.
  const auto* ref = EntryObject<TRecordNoteRef>(IndiNotes->currentItem());
  if (!ref || !shown_) return;
  if (const auto& dialog = EditorEntryPoints().EditNoteDialog) dialog(ref->note, IndiListsQ(shown_->GetFullName()), WindowColour(this));
}

void TIndiForm::MarriageNotesDblClick() {
  const auto* ref = EntryObject<TRecordNoteRef>(MarriageNotes->currentItem());
  TFamily* family = GetSelectedFamily();
  if (!ref || !family) return;
  if (const auto& dialog = EditorEntryPoints().EditNoteDialog)
    dialog(ref->note, IndiListsQ(family->GetCoupleName()), WindowColour(this));
}

// Deletes the link behind the current entry, for either note list. The record is taken from the
// entry and not from shown_, since the entry itself says which record holds the link.
void TIndiForm::DeleteNoteOfEntry(QListWidget* list) {
  StoreIndividual();
  const auto* ref = EntryObject<TRecordNoteRef>(list->currentItem());
  if (!ref || !shown_) return;
  TRecordWithNotes* record = ref->record;
  TNote* note = ref->note;
  const TNoteDeleteResult result = DeleteNoteLink(
      record, note,
      [] {
        // Called only when this is the note's last link. The question comes from the setup window
        // when there is one, else from the general confirmation with text 8506.
        if (TSetupForm* setup = SetupForm()) return setup->QueryDeleteNote();
        return ConfirmAction(8506);
      },
      AnnounceFreeing);
  // Kept means that nothing was changed, so the windows need no refill. Unlinked and Freed both go
  // on, since the link is gone in either case.
  if (result == TNoteDeleteResult::Kept) return;
  RefreshNotesWindow();
  // The selected family is passed along so that the window keeps its partnership when it is filled
  // again.
  ShowIndividual(shown_, GetSelectedFamily());
}

void TIndiForm::IndiDeleteNoteClick() { DeleteNoteOfEntry(IndiNotes); }

void TIndiForm::MarriageDeleteNoteClick() {
  if (GetSelectedFamily()) DeleteNoteOfEntry(MarriageNotes);
}

void TIndiForm::IndiNoteDragDrop(TNote* note) {
  // The store comes before the test of shown_ and before ShowIndividual fills the window again, so
  // the fields are read before they are replaced.
  StoreIndividual();
  if (!shown_ || !note) return;
  // The answer is not used: a note that is linked already gets no second link, and the window is
  // refilled all the same.
  LinkNote(shown_, note);
  ShowIndividual(shown_, GetSelectedFamily());
  RefreshNotesWindow();
}

void TIndiForm::MarriageNoteDragDrop(TNote* note) {
  StoreIndividual();
  TFamily* family = GetSelectedFamily();
  if (!shown_ || !family || !note) return;
  LinkNote(family, note);
  ShowIndividual(shown_, family);
  RefreshNotesWindow();
}

// ---------------------------------------------------------------------------------------
// Sources

void TIndiForm::IndiAddSourceClick() {
  const auto& select = EditorEntryPoints().SelectOrCreateSource;
  if (!shown_ || !select) return;
  TSource* source = select(this);
  // The selection hands control to another window, so shown_ is tested again after it. A null
  // source means that none was chosen.
  if (!source || !shown_) return;
  // The record owns the citation from here on; the pointer answered serves to open the editor on
  // exactly this citation.
  TSourceCit* citation = shown_->AddCitation(NewCitation(source));
  // The citation is in the record and the tree is marked before the editor opens, so the link does
  // not depend on what is done in the editor.
  MarkTreeModified();
  OpenSourceEditorOn(source, citation);
  FillIndiSources();
}

void TIndiForm::MarriageAddSourceClick() {
  const auto& select = EditorEntryPoints().SelectOrCreateSource;
  TFamily* family = GetSelectedFamily();
  if (!family || !select) return;
  TSource* source = select(this);
  // Fetched anew, as the selected partnership may be another one, or none, after the selection
  // window. The citation goes to the family selected now.
  family = GetSelectedFamily();
  if (!source || !family) return;
  TSourceCit* citation = family->AddCitation(NewCitation(source));
  MarkTreeModified();
  OpenSourceEditorOn(source, citation);
  FillMarriageSources();
}

void TIndiForm::IndiEditSourceClick() {
  StoreIndividual();
  // The current item is read after the store, so the reference is the one the list holds at this
  // moment.
  if (const auto* ref = EntryObject<TRecordSourceCitRef>(IndiSources->currentItem()))
    OpenSourceEditorOn(ref->citation->source, ref->citation);
}

void TIndiForm::MarrEditSourceClick() {
  StoreIndividual();
  if (const auto* ref = EntryObject<TRecordSourceCitRef>(MarrSources->currentItem()))
    OpenSourceEditorOn(ref->citation->source, ref->citation);
}

void TIndiForm::DeleteSourceOfEntry(QListWidget* list) {
  const auto* ref = EntryObject<TRecordSourceCitRef>(list->currentItem());
  if (!ref || !shown_) return;
  // Record and citation are copied out while the entry is there; the reference is not read again
  // after the list changes.
  TRecord* record = ref->record;
  TSourceCit* citation = ref->citation;
  StoreIndividual();
  // The entry and the list's objects go before the citation is freed.
  delete list->takeItem(list->currentRow());
  // For a person the citation is also taken out of the names, so no name keeps a pointer to it.
  // The source itself is not freed, which is why its pointer can still be broadcast below; it is
  // null when the citation had none.
  TSource* source = DeleteCitation(record, citation, AnnounceFreeing);
  ShowIndividual(shown_, GetSelectedFamily());
  if (TMainForm* main = MainForm()) main->SourcesChanged(source);
}

void TIndiForm::IndiDeleteSourceClick() { DeleteSourceOfEntry(IndiSources); }

void TIndiForm::MarrDeleteSourceClick() {
  if (GetSelectedFamily()) DeleteSourceOfEntry(MarrSources);
}

// Unlike the add button, a drop opens no editor and tells the other windows through
// SourcesChanged. There is no check for an earlier citation of the same source, in contrast to
// dropped notes and media, which are linked once.
void TIndiForm::IndiSourceDragDrop(TSource* source) {
  StoreIndividual();
  if (!shown_ || !source) return;
  shown_->AddCitation(NewCitation(source));
  MarkTreeModified();
  FillIndiSources();
  if (TMainForm* main = MainForm()) main->SourcesChanged(source);
}

void TIndiForm::MarriageSourceDragDrop(TSource* source) {
  StoreIndividual();
  // Read after the store, so that the citation goes to the partnership selected at that moment.
  TFamily* family = GetSelectedFamily();
  if (!family || !source) return;
  family->AddCitation(NewCitation(source));
  MarkTreeModified();
  FillMarriageSources();
  if (TMainForm* main = MainForm()) main->SourcesChanged(source);
}

// ---------------------------------------------------------------------------------------
// Media

void TIndiForm::IndiAddMultimediaClick() {
  if (!shown_) return;
  // The wizard gets the record to work on and answers a viewer window or null; only a viewer is
  // shown and brought to the front.
  if (const auto& wizard = EditorEntryPoints().RunMediaAddWizard)
    if (QWidget* viewer = wizard(shown_)) {
      viewer->show();
      viewer->raise();
    }
}

void TIndiForm::MarriageAddMultimediaClick() {
  TFamily* family = GetSelectedFamily();
  if (!family) return;
  if (const auto& wizard = EditorEntryPoints().RunMediaAddWizard)
    if (QWidget* viewer = wizard(family)) {
      viewer->show();
      viewer->raise();
    }
}

void TIndiForm::IndiDocumentsDblClick() {
  // The list goes along with the medium, so the receiver knows which of the two lists the call
  // came from.
  if (const auto* ref = EntryObject<TKorpMediaRef>(IndiDocuments->currentItem()))
    if (const auto& open = EditorEntryPoints().OpenMedium) open(ref->medium, IndiDocuments);
}

void TIndiForm::MarriageDocumentsDblClick() {
  if (const auto* ref = EntryObject<TKorpMediaRef>(MarriageDocuments->currentItem()))
    if (const auto& open = EditorEntryPoints().OpenMedium) open(ref->medium, MarriageDocuments);
}

void TIndiForm::DeleteMediumOfEntry(QListWidget* list) {
  const auto* ref = EntryObject<TKorpMediaRef>(list->currentItem());
  if (!ref || !shown_) return;
  // Taken out of the entry before it is deleted below. The link is removed from the record the
  // entry names, which need not be the person or the family shown.
  TRecordWithMMandNotes* record = ref->record;
  TMultimedia* medium = ref->medium;
  StoreIndividual();
  // takeItem gives the item to the caller, so it has to be deleted here. It goes first, so that
  // the list has no entry for a link that is about to be removed.
  delete list->takeItem(list->currentRow());
  record->RemoveMedium(medium);
  MarkTreeModified();
  // The event editor lists the media of its event, which may be the record unlinked here.
  if (IProgramWindow* editor = Windows().Window(TSingleWindow::EventEditor)) editor->RefreshMedia();
  // The window is filled again before the medium may be freed below, so the new lists are built
  // while the pointer is still valid.
  ShowIndividual(shown_, GetSelectedFamily());
  // Counted after the unlinking: 0 means that this was the last use. With two uses before, the
  // count is now 1 and the medium stays in the tree.
  if (medium->UseCount() == 0) {
    // Its viewers close first; then it goes, and the media window shows it no more.
    if (TMainForm* main = MainForm()) main->MediaChanged(medium);
    if (TFamTree* tree = FamTree) tree->RemoveMediumEverywhere(medium);
  }
  // Last, so that the media window is filled from the final state, with or without the medium.
  RefreshMediaWindow();
}

void TIndiForm::IndiDeleteMultimediaClick() { DeleteMediumOfEntry(IndiDocuments); }

void TIndiForm::MarriageDeleteMultimediaClick() {
  if (GetSelectedFamily()) DeleteMediumOfEntry(MarriageDocuments);
}

// The record behind the list on which the menu was opened. An unset list counts as the person's;
// null when no partnership is selected or no person is shown.
TRecordWithMMandNotes* TIndiForm::MediaMenuRecord() const {
  if (mediaMenuList_ == MarriageDocuments) return GetSelectedFamily();
  return shown_;
}

void TIndiForm::MenuIndiMediaPopup() {
  QListWidget* list = mediaMenuList_ ? mediaMenuList_ : IndiDocuments;
  const int position = list->currentRow();
  TRecordWithMMandNotes* record = MediaMenuRecord();
  // The list shows the record's own media first and those of its events after them, and only the
  // own ones move. With 3 own and 2 event media, row 2 can move up but not down, and rows 3 and 4
  // cannot move. Without a record the count is 0, which disables both moves.
  const int own = record ? record->MediaCount() : 0;
  MenuItem9->setEnabled(record != nullptr);
  MenuIndiEditMedium->setEnabled(position >= 0);
  MenuIndiDeleteMedium->setEnabled(position >= 0);
  const bool icons = CurrentIndiSettings().showMediaIcons;
  MenuIndiMediaList->setChecked(!icons);
  MenuIndiMediaIcons->setChecked(icons);
  MenuIndiMoveUpMedium->setEnabled(CanMoveMediumUp(position, own));
  MenuIndiMoveDownMedium->setEnabled(CanMoveMediumDown(position, own));
}

// The menu entries run the same handlers as the buttons; only the list they were opened on decides
// between person and partnership.
void TIndiForm::MenuItem9Click() {
  if (mediaMenuList_ == MarriageDocuments)
    MarriageAddMultimediaClick();
  else
    IndiAddMultimediaClick();
}

void TIndiForm::MenuIndiEditMediumClick() {
  if (mediaMenuList_ == MarriageDocuments)
    MarriageDocumentsDblClick();
  else
    IndiDocumentsDblClick();
}

void TIndiForm::MenuIndiDeleteMediumClick() {
  if (mediaMenuList_ == MarriageDocuments)
    MarriageDeleteMultimediaClick();
  else
    IndiDeleteMultimediaClick();
}

void TIndiForm::MoveMediumOfMenu(bool up) {
  StoreIndividual();
  QListWidget* list = mediaMenuList_ ? mediaMenuList_ : IndiDocuments;
  TRecordWithMMandNotes* record = MediaMenuRecord();
  const int position = list->currentRow();
  if (!record) return;
  // Fetched before the move, because afterwards the position holds the neighbour. A row outside
  // the own media gives null here and is then refused by the move itself.
  TMultimedia* medium = position >= 0 && position < record->MediaCount() ? record->GetMedium(position) : nullptr;
  const bool moved = up ? MoveMediumUp(record, position) : MoveMediumDown(record, position);
  if (!moved) return;
  if (list == MarriageDocuments) {
    FillMarriageMedia();
    // The refilled list gets the row of the moved medium, so repeated moves carry the same one on:
    // from row 2, up selects row 1. The person's list is given the medium instead of a row.
    MarriageDocuments->setCurrentRow(up ? position - 1 : position + 1);
  } else {
    FillIndiMedia(medium);
  }
}

void TIndiForm::MenuIndiMoveUpMediumClick() { MoveMediumOfMenu(true); }
void TIndiForm::MenuIndiMoveDownMediumClick() { MoveMediumOfMenu(false); }

// Stores the choice in the settings, then has the media shown again. With a main window the call
// goes through its MediaChanged, with null as no single medium changed; without one, this window
// updates only itself.
void TIndiForm::SetShowMediaIcons(bool icons) {
  if (TSetupForm* setup = SetupForm()) setup->Settings.ShowMediaIcons = icons;
  if (TMainForm* main = MainForm())
    main->MediaChanged(nullptr);
  else
    UpdateMedia();
}

void TIndiForm::MenuIndiMediaListClick() { SetShowMediaIcons(false); }

void TIndiForm::MenuIndiMediaIconsClick() {
  // Override cursors form a stack, so this call needs exactly one restore after the work. The
  // switch to the plain list does without it.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetShowMediaIcons(true);
  QApplication::restoreOverrideCursor();
}

bool TIndiForm::IndiDocumentsReorder(int from, int to) {
  StoreIndividual();
  if (!shown_) return false;
  // Remembered before the exchanges, since the medium has another position afterwards. A start
  // outside the own media gives null, and MediaDragTo refuses that drag.
  TMultimedia* medium = from >= 0 && from < shown_->MediaCount() ? shown_->GetMedium(from) : nullptr;
  const bool moved = MediaDragTo(shown_, from, to);
  if (moved) FillIndiMedia(medium);
  RefreshMediaWindow();
  return moved;
}

bool TIndiForm::MarriageDocumentsReorder(int from, int to) {
  StoreIndividual();
  TFamily* family = GetSelectedFamily();
  if (!family) return false;
  const bool moved = MediaDragTo(family, from, to);
  if (moved) {
    FillMarriageMedia();
    // Successive exchanges leave the dragged medium exactly at the target: A, B, C with 0 dragged
    // to 2 becomes B, C, A, and row 2 is A again.
    MarriageDocuments->setCurrentRow(to);
  }
  RefreshMediaWindow();
  return moved;
}

void TIndiForm::IndiDocumentsDragDrop(TMultimedia* medium) {
  StoreIndividual();
  if (!shown_ || !medium) return;
  // False means that the record had the medium already; then this window and the medium's users
  // stay as they are and only the media window is refilled.
  if (LinkMedium(shown_, medium)) {
    ShowIndividual(shown_, GetSelectedFamily());
    RefreshMediumUsers();
  }
  RefreshMediaWindow();
}

void TIndiForm::MarriageDocumentsDragDrop(TMultimedia* medium) {
  StoreIndividual();
  TFamily* family = GetSelectedFamily();
  if (!shown_ || !family || !medium) return;
  if (LinkMedium(family, medium)) {
    ShowIndividual(shown_, family);
    RefreshMediumUsers();
  }
  RefreshMediaWindow();
}

// ---------------------------------------------------------------------------------------
// Further names

void TIndiForm::MoreNamesClick() {
  // The button gives way to the names panel. The panels are arranged after the visibility changes,
  // so the layout is worked out with the names shown.
  MoreNames->setVisible(false);
  NamesPanel->setVisible(true);
  Names->setVisible(true);
  AddNameButton->setVisible(true);
  EditNameButton->setVisible(true);
  DeleteNameButton->setVisible(true);
  ArrangePanels();
  Names->setFocus();
  NamesClick();
}

void TIndiForm::AddNameButtonClick() {
  StoreIndividual();
  if (shown_) AddMoreName(shown_);
}

void TIndiForm::EditNameButtonClick() {
  TName* name = EntryObject<TName>(Names->currentItem());
  if (!name || !shown_) return;
  StoreIndividual();
  // The editor gets the person as well as the name, as a further name is stored only while it is
  // still one of that person's.
  EditMoreName(shown_, name);
}

void TIndiForm::EditMainNameButtonClick() {
  StoreIndividual();
  if (!shown_) return;
  EditMainName(shown_);
  // The main name may have changed in the editor, so the window is filled again, with the same
  // partnership selected.
  ShowIndividual(shown_, GetSelectedFamily());
}

void TIndiForm::DeleteNameButtonClick() {
  StoreIndividual();
  TName* name = EntryObject<TName>(Names->currentItem());
  if (!name || !shown_) return;
  // A refusal leaves the name as it is. The question belongs to the setup window; when there is
  // none, the deletion goes on without it.
  if (TSetupForm* setup = SetupForm(); setup && !setup->QueryDeleteName()) return;
  // The name's citations go with it: an editor on one of them lets go first.
  const int index = shown_->IndexOfMoreName(name);
  // The index test keeps the loop from running for a name that is not found among the person's
  // further names. The announcements come before DeleteMoreName, while the citations can still be
  // reached by index.
  for (int i = 0; index >= 0 && i < shown_->GetNameCitationCount(index); ++i)
    AnnounceFreeing(shown_->GetNameCitation(index, i));
  shown_->DeleteMoreName(name);
  MarkTreeModified();
  ShowIndividual(shown_, GetSelectedFamily());
}

bool TIndiForm::NamesReorder(int from, int to) {
  StoreIndividual();
  if (!shown_) return false;
  // A drop below the last entry arrives as -1 and means the last place: with 4 names, -1 becomes
  // 3. For an empty list it stays -1.
  const bool moved = MoreNamesDragTo(shown_, from, DropPosition(to, shown_->GetMoreNameCount()));
  ShowIndividual(shown_, GetSelectedFamily());
  return moved;
}

// Works on the first-names field only. The leading :: picks the free function that takes the
// field.
void TIndiForm::ButtonUnderlineNameClick() {
  ::ToggleUnderlineWords(FirstName);
  // The click moved the focus to the button's side of the window; it goes back to the field, where
  // the widened selection is.
  FirstName->setFocus();
  // Set on every click, even when the toggle changed nothing, so that a change of underlines alone
  // also counts as an edit of the first names.
  FirstNamesChanged = true;
}
