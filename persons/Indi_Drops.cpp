// The person window's drops (notes, media, sources, names, event values and places dragged from
// the record windows and the value index), its place fields, which store when a place changed,
// and the editing menu of its date and place fields and names; the surname field suggests the
// tree's surnames while typing.
#include "persons/Indi.h"

#include "app/DragPayload.h"
#include "app/EntryPoints.h"
#include "app/Main.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/RichEditLine.h"
#include "gedcom/PersonCandidates.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"
#include "persons/IndiNewOrSelect.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QLabel>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMenu>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolButton>

namespace {

AnsiString A(const QString& text) { return QStringToAnsi(text); }

// The record's type picks the collection to ask. A null record, a missing tree and a record of
// another type answer false.
bool InTree(const TRecord* record) {
  if (!FamTree || !record) return false;
  if (auto* note = dynamic_cast<const TNote*>(record)) return FamTree->notes.Contains(note);
  if (auto* medium = dynamic_cast<const TMultimedia*>(record)) return FamTree->media.Contains(medium);
  if (auto* source = dynamic_cast<const TSource*>(record)) return FamTree->sources.Contains(source);
  return false;
}

// The attribute types of the value index's modes 3 to 7: occupation, religion, nationality,
// education, title.
int AttributeKindOfMode(int mode) {
  // Mode 5, for example, gives kind 28. The -1 for other modes makes IndiEventDragDrop leave the
  // person untouched.
  switch (mode) {
    case 3: return 31;
    case 4: return 33;
    case 5: return 28;
    case 6: return 26;
    case 7: return 36;
    default: return -1;
  }
}

// The object name is how MenuDateEditPopup recognises the item later, so a name changed at a call
// of this function must change there too. Tag 0 makes an item without text.
QAction* MenuItem(QMenu* menu, const char* name, int tag) {
  QAction* action = menu->addAction(tag ? TranslatedText(tag) : QString());
  action->setObjectName(QString::fromLatin1(name));
  if (tag) SetTextTag(action, tag);
  return action;
}

// Offers the place texts that begin with what is typed into a place field (the places window's
// suggestions), renewed at every keystroke.
void AttachPlaceSuggestions(QLineEdit* field) {
  // Both objects are children of the field, and the field is also the context of the connection
  // below, so the captured pointers last as long as the slot can run.
  auto* suggestions = new QStringListModel(field);
  auto* completer = new QCompleter(suggestions, field);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  field->setCompleter(completer);
  QObject::connect(field, &QLineEdit::textEdited, field, [field, suggestions, completer] {
    QStringList texts;
    if (const auto& suggest = EventEntryPoints().SuggestPlaceNames) {
      for (const AnsiString& text : suggest(A(field->text()))) texts << AnsiToQString(text);
    }
    // The list is set even when it is empty, so suggestions for the earlier text do not linger.
    // The popup opens only for a field that has the focus.
    suggestions->setStringList(texts);
    if (!texts.isEmpty() && field->hasFocus()) completer->complete();
  });
}

}  // namespace

// Call it once, after the controls, the reorder lists and EventRows exist: it dereferences them at
// once, and a second call would connect the fields' signals twice.
void TIndiForm::ConnectDropHandlers() {
  Lastname->OnBuildItems = [this](TKorpSmartEdit* edit, const QString& typed) { LastnameBuildItems(edit, typed); };
  for (QWidget* panel : {Panel2, Panel3}) {
    panel->setAcceptDrops(true);
    panel->installEventFilter(this);
  }
  for (EventRow& row : EventRows) {
    // The filter sees a drag before the line edit does, so eventFilter decides about it and the
    // field does not insert dragged text by itself.
    row.place->setAcceptDrops(true);
    row.place->installEventFilter(this);
    connect(row.place, &QLineEdit::editingFinished, this, [this] { LocationExit(); });
    AttachPlaceSuggestions(row.place);
  }
  // The person rows' description edits offer the type texts of the same event kind, renewed
  // at every keystroke.
  for (int index = 0; index < 8; ++index) {
    QLineEdit* field = EventRows[static_cast<std::size_t>(index)].description;
    auto* suggestions = new QStringListModel(field);
    auto* completer = new QCompleter(suggestions, field);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    field->setCompleter(completer);
    // The row index is captured, not its event kind: IndiEvent1TypeBuildItems asks RowKind at each
    // keystroke, so the suggestions follow a row whose kind has changed since the connection was
    // made.
    connect(field, &QLineEdit::textEdited, this, [this, index, field, suggestions, completer] {
      const QStringList texts = IndiEvent1TypeBuildItems(index, field->text());
      suggestions->setStringList(texts);
      if (!texts.isEmpty() && field->hasFocus()) completer->complete();
    });
  }

  // The reorder drags of the parent families, partners, children, further names and the
  // person's and the partnership's media: a drag starts from the selected entry of a list with
  // more than one entry.
  for (QListWidget* list : ReorderLists()) {
    // Qt delivers an item view's mouse and drop events to its viewport, so the filter has to sit
    // there; on the list itself it would miss them.
    list->viewport()->setAcceptDrops(true);
    list->viewport()->installEventFilter(this);
  }

  MenuDateEdit = new QMenu(this);
  MenuDateEdit->setObjectName(QStringLiteral("MenuDateEdit"));
  QAction* characters = MenuItem(MenuDateEdit, "MenuDateEditCharacterTable", 1710);
  QAction* dateEditor = MenuItem(MenuDateEdit, "MenuDateEditWindow", 1921);
  QAction* details = MenuItem(MenuDateEdit, "MenuDateEditDetail", 1922);
  QAction* locationDetails = MenuItem(MenuDateEdit, "MenuDateEditLocationDetail", 1924);
  MenuDateEdit->addSeparator();
  QAction* undo = MenuItem(MenuDateEdit, "MenuDateEditUndo", 1901);
  MenuDateEdit->addSeparator();
  QAction* cut = MenuItem(MenuDateEdit, "MenuDateEditCut", 1910);
  QAction* copy = MenuItem(MenuDateEdit, "MenuDateEditCopy", 1911);
  QAction* paste = MenuItem(MenuDateEdit, "MenuDateEditInsert", 1912);
  QAction* remove = MenuItem(MenuDateEdit, "MenuDateEditDelete", 1913);
  MenuDateEdit->addSeparator();
  QAction* selectAll = MenuItem(MenuDateEdit, "MenuDateEditSelectAll", 1914);

  // The commands go to the field the menu was opened on.
  auto onField = [this](auto lineEdit, auto richEdit) {
    // Makes a slot that picks the line edit or the rich edit variant by the field's type when the
    // command runs. The two functions are captured by value because the slot outlives this call.
    // Without a field both casts give null and nothing happens.
    return [this, lineEdit, richEdit] {
      if (auto* edit = qobject_cast<QLineEdit*>(menuField_.data())) lineEdit(edit);
      if (auto* rich = qobject_cast<TRichEditLine*>(menuField_.data())) richEdit(rich);
    };
  };
  connect(undo, &QAction::triggered, this, onField([](QLineEdit* e) { e->undo(); }, [](TRichEditLine* e) { e->undo(); }));
  connect(cut, &QAction::triggered, this, onField([](QLineEdit* e) { e->cut(); }, [](TRichEditLine* e) { e->cut(); }));
  connect(copy, &QAction::triggered, this, onField([](QLineEdit* e) { e->copy(); }, [](TRichEditLine* e) { e->copy(); }));
  connect(paste, &QAction::triggered, this, onField([](QLineEdit* e) { e->paste(); }, [](TRichEditLine* e) { e->paste(); }));
  connect(remove, &QAction::triggered, this,
          onField([](QLineEdit* e) { e->del(); }, [](TRichEditLine* e) { e->textCursor().removeSelectedText(); }));
  connect(selectAll, &QAction::triggered, this,
          onField([](QLineEdit* e) { e->selectAll(); }, [](TRichEditLine* e) { e->selectAll(); }));
  connect(characters, &QAction::triggered, this, [this] {
    if (menuField_) menuField_->setFocus();
    if (TMainForm* main = MainForm())
      if (QAction* action = main->Action(QStringLiteral("CharacterTable"))) action->trigger();
  });
  connect(dateEditor, &QAction::triggered, this, [this] {
    auto* edit = qobject_cast<QLineEdit*>(menuField_.data());
    if (!edit || DateEditRow(edit) < 0) return;
    QString text = edit->text();
    // Only answer 1 takes over the edited text; after 2 or 0 the field keeps what it had.
    // QLineEdit::setText emits neither textEdited nor editingFinished, so the date check is called
    // here directly.
    if (EditDateDialog(text) == 1) {
      edit->setText(text);
      CheckEventDates(edit, true);
    }
  });
  connect(details, &QAction::triggered, this, [this] {
    // A field is looked up as a date first and then as a place, so either field of a row leads to
    // the same detail button. A name field gives -1 twice and nothing is clicked.
    int row = DateEditRow(menuField_.data());
    if (row < 0) row = PlaceEditRow(menuField_.data());
    if (row >= 0) EventRows[static_cast<std::size_t>(row)].detail->click();
  });
  connect(locationDetails, &QAction::triggered, this, [this] {
    auto* edit = qobject_cast<QLineEdit*>(menuField_.data());
    if (!edit || PlaceEditRow(edit) < 0 || edit->text().trimmed().isEmpty() || !FamTree) return;
    const auto& open = RecordEditorEntryPoints().OpenPlaceEditor;
    if (!open) return;
    // This can add a new place to the tree, which is why blank text, a missing tree and an
    // unconnected place editor have all returned before this step.
    TLocation* place = FamTree->places.FindOrAdd(A(edit->text()));
    if (TMainForm* main = MainForm()) {
      main->EditRecord(place);
    } else {
      open(place);
    }
  });

  std::vector<QWidget*> fields{Lastname, FirstName};
  for (EventRow& row : EventRows) {
    fields.push_back(row.date);
    fields.push_back(row.place);
  }
  for (QWidget* field : fields) {
    // The custom policy makes the field send a signal instead of opening Qt's own edit menu, so
    // undo, cut, copy and paste have to be offered by MenuDateEdit.
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(field, &QWidget::customContextMenuRequested, this, [this, field](const QPoint& point) {
      // Must come before popup: all the fields share one menu, and this call records the field for
      // the commands and sets what the menu shows. The point is in the field's coordinates, hence
      // the mapping to the screen.
      MenuDateEditPopup(field);
      MenuDateEdit->popup(field->mapToGlobal(point));
    });
  }
}

// The result indexes EventRows; null or a widget that is no date field gives -1. The menu uses
// this to tell date fields from the others.
int TIndiForm::DateEditRow(const QWidget* widget) const {
  for (std::size_t row = 0; row < EventRows.size(); ++row)
    if (widget && EventRows[row].date == widget) return static_cast<int>(row);
  return -1;
}

// Rows 0 to 7 are the person's and rows from 8 on the partnership's. The drop code relies on this
// split, so a row inserted among the first eight would shift the partnership's rows and send their
// drops to the wrong record.
int TIndiForm::PlaceEditRow(const QWidget* widget) const {
  for (std::size_t row = 0; row < EventRows.size(); ++row)
    if (widget && EventRows[row].place == widget) return static_cast<int>(row);
  return -1;
}

// Commands that do not fit the kind of field are hidden, while those that lack a selection, an
// undo step or clipboard text stay visible but disabled. A place field holding "Bonn" with nothing
// selected shows both detail commands, hides the date editor and has cut, copy and delete
// disabled.
void TIndiForm::MenuDateEditPopup(QWidget* field) {
  menuField_ = field;
  const bool date = DateEditRow(field) >= 0;
  const int placeRow = PlaceEditRow(field);
  auto* edit = qobject_cast<QLineEdit*>(field);
  auto* rich = qobject_cast<TRichEditLine*>(field);
  const bool placeWithText = placeRow >= 0 && edit && !edit->text().trimmed().isEmpty();
  const bool hasSelection = (edit && edit->hasSelectedText()) || (rich && rich->textCursor().hasSelection());
  const QString clipboard = QApplication::clipboard()->text();
  for (QAction* action : MenuDateEdit->actions()) {
    const QString name = action->objectName();
    if (name == QLatin1String("MenuDateEditWindow")) action->setVisible(date);
    if (name == QLatin1String("MenuDateEditDetail")) action->setVisible(date || placeRow >= 0);
    if (name == QLatin1String("MenuDateEditLocationDetail")) {
      action->setVisible(placeWithText);
      action->setEnabled(static_cast<bool>(RecordEditorEntryPoints().OpenPlaceEditor));
    }
    if (name == QLatin1String("MenuDateEditCharacterTable")) action->setVisible(!date);
    if (name == QLatin1String("MenuDateEditUndo"))
      action->setEnabled((edit && edit->isUndoAvailable()) || (rich && rich->document()->isUndoAvailable()));
    if (name == QLatin1String("MenuDateEditCut") || name == QLatin1String("MenuDateEditCopy") ||
        name == QLatin1String("MenuDateEditDelete"))
      action->setEnabled(hasSelection);
    if (name == QLatin1String("MenuDateEditInsert")) action->setEnabled(!clipboard.isEmpty());
  }
}

// ---------------------------------------------------------------------------------------
// Drops

bool TIndiForm::ReorderListEvent(QListWidget* list, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // The press is only noted and then passed on, so the list can still make the clicked entry
    // current, which the move below needs.
    if (mouse->button() == Qt::LeftButton) dragStart_ = mouse->position().toPoint();
    return false;
  }
  if (type == QEvent::MouseMove) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A small shake during a click must not start a drag: from a press at (10, 10) to (14, 13) the
    // length is 4 + 3 = 7, too short for a start distance of 10. A list with one entry has nothing
    // to reorder.
    if (!(mouse->buttons() & Qt::LeftButton) || list->count() < 2 || !list->currentItem() ||
        (mouse->position().toPoint() - dragStart_).manhattanLength() < QApplication::startDragDistance())
      return false;
    auto* drag = new QDrag(list);
    drag->setMimeData(new TDragPayload(DragReorder, list));
    // Returns only when the drag has ended, so the drop on this window is handled by a nested call
    // of this filter while this one waits. The list may therefore have been refilled by the time
    // it returns.
    drag->exec(Qt::MoveAction);
    return true;
  }
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  const TDragPayload* payload = TDragPayload::From(drop->mimeData());
  // Marriages also takes the children's drags, which only store the window.
  const bool fromChildren = list == Marriages && payload && payload->source == Children;
  // Anything else goes on to the list and, ignored there, to the panel.
  if (!shown_ || !payload || payload->tag != DragReorder || (payload->source != list && !fromChildren)) return false;
  // Enter and move events need the acceptance too, since Qt sends the drop only to a target that
  // has accepted the drag.
  drop->acceptProposedAction();
  if (type != QEvent::Drop) return true;
  // Below the last entry indexAt finds nothing and this is -1. The media branches pass it through
  // DropPosition with the entry count; the others hand it on as it is.
  const int to = list->indexAt(drop->position().toPoint()).row();
  // The payload names only the list, not the entry, so the dragged entry is taken from the list's
  // current row at the time of the drop.
  const int from = list->currentRow();
  if (fromChildren) {
    StoreIndividual();
  } else if (list == OtherParents) {
    OtherParentsDragDrop(from, to);
  } else if (list == Marriages) {
    MarriagesDragDrop(from, to);
  } else if (list == Children) {
    ChildrenDragDrop(from, to);
  } else if (list == Names) {
    NamesReorder(from, to);
  } else if (list == IndiDocuments) {
    IndiDocumentsReorder(from, DropPosition(to, list->count()));
  } else if (list == MarriageDocuments) {
    MarriageDocumentsReorder(from, DropPosition(to, list->count()));
  }
  return true;
}

// Both the installing of the filter and the lookup in eventFilter go by this set. A further
// reorder list needs an entry here and its own branch in the drop part of ReorderListEvent, or its
// drops are accepted without effect.
std::vector<QListWidget*> TIndiForm::ReorderLists() const {
  return {OtherParents, Marriages, Children, Names, IndiDocuments, MarriageDocuments};
}

// Sorts events in a fixed order: first the reorder lists, then double clicks on the parents, then
// drags over the two panels and the place fields. Whatever fits none of these goes to the base
// class.
bool TIndiForm::eventFilter(QObject* watched, QEvent* event) {
  for (QListWidget* list : ReorderLists())
    if (list && watched == list->viewport()) return ReorderListEvent(list, event) || QWidget::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonDblClick && (watched == Father || watched == Mother)) {
    if (watched == Father) {
      GotoFatherClick();
    } else {
      GotoMotherClick();
    }
    return true;
  }
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return QWidget::eventFilter(watched, event);
  auto* drop = static_cast<QDropEvent*>(event);
  const TDragPayload* payload = TDragPayload::From(drop->mimeData());
  const int placeRow = PlaceEditRow(qobject_cast<QWidget*>(watched));
  TDropTarget target = TDropTarget::PersonPanel;
  // A place row decides before the panels are looked at: row 9 targets the partnership's place,
  // row 2 the person's. The initial target remains only for Panel2.
  if (placeRow >= 8) {
    target = TDropTarget::PartnershipPlaceEdit;
  } else if (placeRow >= 0) {
    target = TDropTarget::PersonPlaceEdit;
  } else if (watched == Panel3) {
    target = TDropTarget::PartnershipPanel;
  } else if (watched != Panel2) {
    return QWidget::eventFilter(watched, event);
  }
  // A drag without the program's payload keeps the default decision. The code below relies on that
  // default being a refusal, since it dereferences the payload once a drop is accepted.
  TDropDecision decision;
  if (payload) {
    TDropQuery query;
    query.tag = payload->tag;
    query.target = target;
    query.individualShown = shown_ != nullptr;
    query.partnershipSelected = GetSelectedFamily() != nullptr;
    decision = DecideDrop(query);
  }
  if (!decision.accepted) {
    drop->ignore();
    // A refused drag is used up as well; with false here the place field would get the event and
    // could insert the dragged text.
    return true;
  }
  drop->acceptProposedAction();
  if (type != QEvent::Drop) return true;
  switch (target) {
    case TDropTarget::PersonPlaceEdit:
    case TDropTarget::PartnershipPlaceEdit:
      LocationDragDrop(EventRows[static_cast<std::size_t>(placeRow)].place, *payload);
      break;
    case TDropTarget::PartnershipPanel:
      MarriageDragDrop(*payload);
      break;
    case TDropTarget::PersonPanel:
      IndiDragDrop(*payload);
      break;
  }
  return true;
}

// Answers for the person panel from a payload alone, through the same DecideDrop rule as the
// filter, and changes nothing.
bool TIndiForm::IndiDragOver(const TDragPayload& payload) const {
  return DecideDrop({payload.tag, TDropTarget::PersonPanel, shown_ != nullptr, GetSelectedFamily() != nullptr, false}).accepted;
}

bool TIndiForm::MarriageDragOver(const TDragPayload& payload) const {
  return DecideDrop({payload.tag, TDropTarget::PartnershipPanel, shown_ != nullptr, GetSelectedFamily() != nullptr, false})
      .accepted;
}

namespace {

// Links a dropped note, medium or source to the record; answers whether it did.
bool LinkDroppedRecord(TRecordWithGUID* owner, const TDragPayload& payload) {
  // Media come first because they travel in payload.medium, while the InTree test further down
  // looks at payload.record. If the medium is not in the tree or LinkMedium refuses, the tree is
  // not marked as modified.
  if (owner && payload.tag == DragMedium) {
    TMultimedia* medium = payload.medium;
    if (!medium || !FamTree || !FamTree->media.Contains(medium) || !LinkMedium(owner, medium)) return false;
    MarkTreeModified();
    if (const auto& refill = EditorEntryPoints().RefillMediaWindow) refill();
    return true;
  }
  if (!owner || !InTree(payload.record)) return false;
  if (payload.tag == DragNote) {
    auto* note = dynamic_cast<TNote*>(payload.record);
    if (!note || !LinkNote(owner, note)) return false;
    MarkTreeModified();
    if (TMainForm* main = MainForm()) main->NotesChanged(note);
    if (const auto& refill = EditorEntryPoints().RefillNotesWindow) refill();
    return true;
  }
  if (payload.tag == DragSource) {
    auto* source = dynamic_cast<TSource*>(payload.record);
    if (!source) return false;
    // A new citation is made for every dropped source, without looking for an earlier one to the
    // same source. The move hands its ownership to the record.
    auto citation = std::make_unique<TSourceCit>();
    citation->source = source;
    owner->AddCitation(std::move(citation));
    MarkTreeModified();
    if (TMainForm* main = MainForm()) main->SourcesChanged(source);
    return true;
  }
  return false;
}

}  // namespace

void TIndiForm::IndiDragDrop(const TDragPayload& payload) {
  if (!shown_) return;
  switch (payload.tag) {
    case DragNote:
      // The page is turned before the link is tried, so the user sees it even when nothing is
      // linked; the list is refilled only after a success. The media and source cases work the
      // same way.
      IndiPageControl->setCurrentWidget(SheetNotes);
      if (LinkDroppedRecord(shown_, payload)) FillIndiNotes();
      break;
    case DragMedium:
      IndiPageControl->setCurrentWidget(SheetMedia);
      if (LinkDroppedRecord(shown_, payload)) FillIndiMedia(payload.medium);
      break;
    case DragSource:
      IndiPageControl->setCurrentWidget(SheetSources);
      if (LinkDroppedRecord(shown_, payload)) FillIndiSources();
      break;
    case DragName:
      IndiNameDragDrop(payload);
      break;
    case DragEventValue:
      IndiPageControl->setCurrentWidget(SheetFacts);
      IndiEventDragDrop(payload);
      break;
    default:
      break;
  }
}

void TIndiForm::MarriageDragDrop(const TDragPayload& payload) {
  // The selected partnership is the record that receives the drop; without one nothing happens.
  // Names and event values fall to the default case, since only notes, media and sources are
  // linked to a partnership here.
  TFamily* family = GetSelectedFamily();
  if (!shown_ || !family) return;
  switch (payload.tag) {
    case DragNote:
      MarriagePageControl->setCurrentWidget(SheetMNotes);
      if (LinkDroppedRecord(family, payload)) FillMarriageNotes();
      break;
    case DragMedium:
      MarriagePageControl->setCurrentWidget(SheetMMedia);
      if (LinkDroppedRecord(family, payload)) FillMarriageMedia();
      break;
    case DragSource:
      MarriagePageControl->setCurrentWidget(SheetMSources);
      if (LinkDroppedRecord(family, payload)) FillMarriageSources();
      break;
    default:
      break;
  }
}

void TIndiForm::IndiNameDragDrop(const TDragPayload& payload) {
  if (!shown_ || payload.text.isEmpty()) return;
  // Puts the edits still in the fields into the record first, because ShowIndividual at the end
  // refills the fields and would lose them.
  StoreIndividual();
  TIndividual* individual = shown_;
  // Taken after the store, so only what the drop itself changes counts. A dropped name may end up
  // as the main name or as a further name, and so all three values are compared.
  const AnsiString lastBefore = individual->LastName();
  const AnsiString firstBefore = individual->FirstNames();
  const int namesBefore = individual->GetMoreNameCount();
  if (payload.valueMode == 1) individual->AddLastName(A(payload.text));
  if (payload.valueMode == 2) individual->AddFirstNames(A(payload.text));
  if (individual->LastName() != lastBefore || individual->FirstNames() != firstBefore ||
      individual->GetMoreNameCount() != namesBefore)
    MarkTreeModified();
  ShowIndividual(individual, GetSelectedFamily());
}

void TIndiForm::IndiEventDragDrop(const TDragPayload& payload) {
  const int kind = AttributeKindOfMode(payload.valueMode);
  if (!shown_ || kind < 0 || payload.text.isEmpty()) return;
  StoreIndividual();
  TIndividual* individual = shown_;
  // The count tells whether AddAttribute added an event; if it stays the same, the tree is not
  // marked as modified for this drop.
  const int before = individual->events.Count();
  individual->AddAttribute(kind, A(payload.text));
  if (individual->events.Count() != before) MarkTreeModified();
  ShowIndividual(individual, GetSelectedFamily());
  if (const auto& refill = EditorEntryPoints().RefillNamesList) refill();
}

void TIndiForm::LocationDragDrop(QLineEdit* edit, const TDragPayload& payload) {
  if (payload.tag == DragPlace) {
    // Setting the text by code does not emit editingFinished, so LocationExit is called directly
    // to store the place as if the user had left the field.
    edit->setText(payload.text);
    LocationExit();
    return;
  }
  // A note, medium or source dropped on a place field counts as dropped on the panel around it:
  // row 8 and above goes to the partnership, the rows below to the person.
  if (PlaceEditRow(edit) >= 8) {
    MarriageDragDrop(payload);
  } else {
    IndiDragDrop(payload);
  }
}

// ---------------------------------------------------------------------------------------
// Place fields

void TIndiForm::LocationExit() {
  // Showing the person again refills the fields while the focus moves; that leaves no edit.
  if (!shown_ || Busy || locationExitRunning_) return;
  // Collects all the place rows, not only the field just left, because the comparison covers the
  // person and the partnership together. Family index 2 is row 10 of EventRows.
  std::array<std::uint8_t, 8> personKinds{};
  std::array<AnsiString, 8> personPlaces;
  for (std::size_t row = 0; row < 8; ++row) {
    personKinds[row] = static_cast<std::uint8_t>(RowKind(static_cast<int>(row)));
    personPlaces[row] = A(EventRows[row].place->text());
  }
  std::array<std::uint8_t, 4> familyKinds{};
  std::array<AnsiString, 4> familyPlaces;
  for (std::size_t row = 0; row < 4; ++row) {
    familyKinds[row] = static_cast<std::uint8_t>(RowKind(static_cast<int>(row) + 8));
    familyPlaces[row] = A(EventRows[row + 8].place->text());
  }
  TFamily* family = GetSelectedFamily();
  // Leaving a field without a change ends here, so moving through the place fields neither stores
  // nor redraws the person.
  if (!PlaceRowsDiffer(shown_, family, personKinds, personPlaces, familyKinds, familyPlaces)) return;
  locationExitRunning_ = true;
  StoreIndividual();
  if (const auto& refill = EditorEntryPoints().RefillPlacesWindow) refill();
  // Uses the partnership read before the store, so the places compared and the partnership shown
  // afterwards belong together.
  ShowIndividual(shown_, family);
  locationExitRunning_ = false;
}

QStringList TIndiForm::IndiEvent1TypeBuildItems(int row, const QString& typed) const {
  QStringList texts;
  const auto& suggest = EventEntryPoints().SuggestEventTypeTexts;
  // Suggestions begin with the third character: "Fa" gives an empty list, "Far" asks for texts.
  // The caller sets the empty list too, which removes suggestions left from longer text.
  if (!suggest || !shown_ || row < 0 || row >= 8 || typed.size() < 3) return texts;
  for (const AnsiString& text : suggest(RowKind(row), shown_, A(typed))) texts << AnsiToQString(text);
  return texts;
}

// Only appends to the edit's items; clearing those of the previous keystroke is left to the
// caller.
void TIndiForm::LastnameBuildItems(TKorpSmartEdit* edit, const QString& typed) {
  std::vector<AnsiString> completions;
  CollectLastNameCompletions(FamTree, completions, A(typed));
  for (const AnsiString& name : completions) edit->Items().append(AnsiToQString(name));
}
