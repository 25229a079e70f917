// The person window showing an individual: the names, sex, event rows, parents,
// partnerships, children and the lists of the pages, and the colouring of implausible dates.
#include "persons/Indi.h"
#include "app/MediaKindIcons.h"

#include "app/EntryPoints.h"
#include "app/Images.h"
#include "app/Main.h"
#include "app/MediaItems.h"
#include "app/controls/FittedText.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/ListItems.h"
#include "app/controls/RichEditLine.h"
#include "chart/IndividualSummary.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/FileDialogFilters.h"
#include "model/qt/TranslateForm.h"
#include "model/qt/UnderlineMarkedText.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Icons or not, the media lists keep their entries in place and take the window's own reorder
// drags (a view mode switch would let entries float and turn the list's drops off).
void KeepReorderDrops(QListWidget* list) {
  list->setMovement(QListView::Static);
  list->setDragEnabled(false);
  list->viewport()->setAcceptDrops(true);
}

QString IndiShowQ(AnsiView text) { return AnsiToQString(text); }

// Reads back the pointer AddEntry stored. Nothing checks the type, so T must be the type the list
// was filled with. A missing item, or an entry stored without an object, gives nullptr.
template <class T>
T* IndiShowEntryObject(const QListWidgetItem* item) {
  return item ? reinterpret_cast<T*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

// The entry holds the bare address and does not own the object, so the object must stay in place
// for as long as the entry can be read.
void AddEntry(QListWidget* list, const QString& text, const void* object) {
  auto* item = AddListItem(list, text);
  item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
}

// The font metrics are captured by value, so the returned function does not depend on the list
// widget after this call.
TTextWidth Measure(const QWidget* list) {
  const QFontMetrics metrics(list->font());
  return [metrics](AnsiView text) { return metrics.horizontalAdvance(AnsiToQString(text)); };
}

// The prefix of an event's entries: "of", a blank, the event's text and ": ".
AnsiString EventPrefix(int textNumber, const TEvent* event) {
  return LangText(textNumber) + " " + event->GetDisplayText() + ": ";
}

// The colour of an enabled field; a disabled one keeps the look of a disabled field.
void SetEditColour(QLineEdit* edit, const QColor& colour) {
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Active, QPalette::Base, colour);
  palette.setColor(QPalette::Inactive, QPalette::Base, colour);
  // The disabled colour is taken afresh from the application's palette, so red set for an
  // implausible date never shows in a disabled field.
  palette.setColor(QPalette::Disabled, QPalette::Base, QApplication::palette(edit).color(QPalette::Disabled, QPalette::Base));
  edit->setPalette(palette);
}

QIcon PageMarkIcon() {
  if (TMainForm* main = MainForm()) return main->Images().MenuIcon(21);
  return {};
}

}  // namespace

// The current row of Marriages decides which partnership the rest of the window works on. The
// result is nullptr without a person, without the list or without a current row, and callers must
// expect that.
TFamily* TIndiForm::GetSelectedFamily() const {
  if (!shown_ || !Marriages) return nullptr;
  return IndiShowEntryObject<TFamily>(Marriages->currentItem());
}

void TIndiForm::ShowSex() {
  const TImageLists* images = MainForm() ? &MainForm()->Images() : nullptr;
  // Without a person the letter is "-", which lands in the last branch together with every letter
  // other than M and F.
  const AnsiString sex = shown_ ? shown_->SexLetter() : AnsiString("-");
  if (sex == "M") {
    if (images) Gender->setIcon(QIcon(images->Male));
    SetTextTag(Gender, 3207);
  } else if (sex == "F") {
    if (images) Gender->setIcon(QIcon(images->Female));
    SetTextTag(Gender, 3208);
  } else {
    if (images) Gender->setIcon(QIcon(images->UnknownSex));
    SetTextTag(Gender, 3209);
  }
  Gender->setText(QStringLiteral("?"));
  TranslateComponent(Gender);
}

// Shows one parent's relation on its button. Without a parent the button is disabled and shows the
// natural relation's text. The colour starts as the label's text colour on each call, so the red
// of an uncertain relation does not stay for the next person.
void TIndiForm::ShowRelation(QToolButton* button, QLabel* label, int textBase, int code, bool present) {
  QPalette palette = button->palette();
  QColor colour = label->palette().color(QPalette::WindowText);
  if (present) {
    // The remainder keeps the text number within 128 of the base: code 130 with base 8130 gives
    // text 8132. The test for the uncertain relation uses the whole code.
    button->setText(TranslatedText(textBase + code % 128));
    if (code == RelationUncertain) colour = QColor(255, 0, 0);
  } else {
    button->setText(TranslatedText(textBase + RelationNatural));
  }
  // A disabled button keeps the grey text of its disabled state.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::ButtonText, colour);
    palette.setColor(group, QPalette::WindowText, colour);
  }
  button->setPalette(palette);
  button->setEnabled(present);
}

void TIndiForm::ShowIndividual(TIndividual* individual, TFamily* family) {
  // This must come before shown_ changes, while shown_ still names the person being left. Showing
  // the same person again skips it.
  if (shown_ && shown_ != individual) StoreIndividual();
  shown_ = individual;
  // Stays raised while the fields are filled, so that code testing Busy can tell filling from
  // typing. The helpers called below save and restore the value, so they do not lower it too
  // early.
  Busy = true;
  if (individual) {
    // Sorted before any row or list is filled, because the event, note, source and media lists
    // below all walk the events in their current order.
    individual->events.SortByDate();
    setWindowTitle(IndiShowQ(individual->GetListName()));
    Lastname->setText(IndiShowQ(individual->LastName()));
    FirstName->setVisible(false);
    ShowUnderlineMarkedText(individual->FirstNames(), FirstName);
    // The cursor goes back to the start so that a long text shows its beginning.
    QTextCursor cursor = FirstName->textCursor();
    cursor.setPosition(0);
    FirstName->setTextCursor(cursor);
    // Reset only after the text is set, so that a change reported by the filling itself does not
    // count as the user's edit.
    FirstNamesChanged = false;
    FirstName->setVisible(true);

    Names->clear();
    for (int i = 0; i < individual->GetMoreNameCount(); ++i)
      AddEntry(Names, IndiShowQ(individual->GetMoreName(i)->GetDisplayText()), individual->GetMoreName(i));
    const bool hasNames = Names->count() > 0;
    if (hasNames) Names->setCurrentRow(0);
    // The panel of further names and the MoreNames control replace each other: exactly one of them
    // is shown, depending on whether there are such names.
    NamesPanel->setVisible(hasNames);
    MoreNames->setVisible(!hasNames);
    // Called directly, so the two name buttons are also right when the list is empty and no row
    // was selected.
    NamesClick();

    ShowSex();
    for (int row = 1; row <= 8; ++row) FillEventRow(1, row);

    IndiEvents->clear();
    // Comes before the entries are made, since they take over the events' order and texts as they
    // are at this moment.
    individual->events.NormalizePreferred();
    for (int i = 0; i < individual->events.Count(); ++i) {
      TEvent* event = individual->events.GetItem(i);
      AddEntry(IndiEvents, IndiShowQ(event->GetDisplayText()), event);
    }
    FillIndiNotes();
    FillIndiMedia(nullptr);
    FillIndiSources();

    // The partners of every parent family are put in order before the father and mother are asked
    // for.
    for (TFamily* parents : individual->parentFamilies) parents->OrderPartnersBySex();
    TIndividual* father = individual->GetFather();
    TIndividual* mother = individual->GetMother();
    // Fills one parent's controls, the same way for father and mother. A missing parent gets a
    // standard text, no tooltip, and disabled relation, go-to and remove buttons.
    auto showParent = [&](TIndividual* parent, QLabel* name, QToolButton* relation, QLabel* label, int textBase,
                          int code, QToolButton* goTo, QToolButton* remove) {
      if (parent) {
        SetElidedLabelText(name, IndiShowQ(parent->GetListName()));
        AnsiString summary;
        IndividualSummaryText(*parent, summary);
        name->setToolTip(IndiShowQ(summary));
      } else {
        SetElidedLabelText(name, TranslatedText(8100));
        name->setToolTip(QString());
      }
      ShowRelation(relation, label, textBase, code, parent != nullptr);
      goTo->setEnabled(parent != nullptr);
      remove->setEnabled(parent != nullptr);
    };
    // The relation is asked for only when the parent exists; otherwise 0 is passed, which
    // ShowRelation does not use for an absent parent.
    showParent(father, Father, FatherRelation, LabelFather, 8130, father ? individual->GetFatherRelation(0) : 0,
               ButtonGotoFather, ButtonDeleteFather);
    showParent(mother, Mother, MotherRelation, LabelMother, 8140, mother ? individual->GetMotherRelation(0) : 0,
               ButtonGotoMother, ButtonDeleteMother);

    const int parentFamilies = individual->parentFamilies.Count();
    // With no parent family MoreParents is visible but disabled, with one it can be clicked, and
    // with two or more it gives way to the list of parent families.
    MoreParents->setEnabled(parentFamilies == 1);
    MoreParents->setVisible(parentFamilies < 2);
    OtherParents->setVisible(parentFamilies > 1);
    // isVisibleTo asks whether the list would show if Panel1 did, so the answer is also right
    // while the window itself is still hidden.
    AddParents->setVisible(OtherParents->isVisibleTo(Panel1));
    DeleteParents->setVisible(OtherParents->isVisibleTo(Panel1));
    OtherParents->clear();
    // These entries carry no object; only their text and row number are of use.
    for (TFamily* parents : individual->parentFamilies) AddEntry(OtherParents, IndiShowQ(parents->GetCoupleName()), nullptr);
    if (parentFamilies > 0) OtherParents->setCurrentRow(0);
    DeleteParents->setEnabled(parentFamilies > 0);

    FillMarriages(family);
    // Lowered before the main window is told, so that whatever it does in response does not find
    // this window still busy filling.
    Busy = false;
    if (TMainForm* main = MainForm()) main->CurrentIndividualChanged();
  } else {
    // Without a person the window hides and its fields and lists are emptied, so that nothing of
    // the last person is left behind.
    hide();
    setWindowTitle(TranslatedText(30437));
    Lastname->clear();
    FirstName->clear();
    FirstNamesChanged = false;
    ShowSex();
    SetElidedLabelText(Father, QString());
    Father->setToolTip(QString());
    SetElidedLabelText(Mother, QString());
    Mother->setToolTip(QString());
    ButtonGotoFather->setEnabled(false);
    ButtonGotoMother->setEnabled(false);
    Marriages->clear();
    // The rows no longer belong to a partnership once the list is empty.
    RowsFamily = nullptr;
    Children->clear();
    for (int row = 0; row < 8; ++row) {
      EventRows[static_cast<std::size_t>(row)].date->clear();
      EventRows[static_cast<std::size_t>(row)].place->clear();
    }
    IndiEvents->clear();
    IndiNoteItems.clear();
    IndiNotes->clear();
    SetPageMark(IndiPageControl, IndiPageControl->indexOf(SheetNotes), false, {});
    IndiSourceItems.clear();
    IndiSources->clear();
    IndiMediaItems.clear();
    IndiDocuments->clear();
    SetPageMark(IndiPageControl, IndiPageControl->indexOf(SheetMedia), false, {});
    // With the partnerships cleared this takes its branch for no family and empties the
    // partnership pages as well.
    ShowMarriage();
  }
  Busy = false;
  // From here on both cases meet: the buttons follow the current rows, then the date colours and
  // the panels follow the new contents.
  UpdateButtonsOfLists();
  CheckEventDates(nullptr, false);
  ArrangePanels();
}

void TIndiForm::NamesClick() {
  const bool selected = Names->currentRow() >= 0;
  EditNameButton->setEnabled(selected);
  DeleteNameButton->setEnabled(selected);
}

// Opens the controls for several parent families although there is only one. This lasts until the
// next ShowIndividual, which sets their visibility from the number of families again.
void TIndiForm::MoreParentsClick() {
  OtherParents->setVisible(true);
  AddParents->setVisible(true);
  DeleteParents->setVisible(true);
  MoreParents->setVisible(false);
}

// An edit and a delete button belong to each list and are usable only with a current row; a row of
// -1 means there is none.
void TIndiForm::UpdateButtonsOfLists() {
  IndiEditEvent->setEnabled(IndiEvents->currentRow() >= 0);
  IndiDeleteEvent->setEnabled(IndiEvents->currentRow() >= 0);
  IndiEditNote->setEnabled(IndiNotes->currentRow() >= 0);
  IndiDeleteNote->setEnabled(IndiNotes->currentRow() >= 0);
  IndiEditSource->setEnabled(IndiSources->currentRow() >= 0);
  IndiDeleteSource->setEnabled(IndiSources->currentRow() >= 0);
  IndiEditMedia->setEnabled(IndiDocuments->currentRow() >= 0);
  IndiDeleteMultimedia->setEnabled(IndiDocuments->currentRow() >= 0);
  MarriageEditEvent->setEnabled(MarriageEvents->currentRow() >= 0);
  MarriageDeleteEvent->setEnabled(MarriageEvents->currentRow() >= 0);
  MarriageEditNote->setEnabled(MarriageNotes->currentRow() >= 0);
  MarriageDeleteNote->setEnabled(MarriageNotes->currentRow() >= 0);
  MarrEditSource->setEnabled(MarrSources->currentRow() >= 0);
  MarrDeleteSource->setEnabled(MarrSources->currentRow() >= 0);
  MarriageEditMedia->setEnabled(MarriageDocuments->currentRow() >= 0);
  MarriageDeleteMultimedia->setEnabled(MarriageDocuments->currentRow() >= 0);
}

void TIndiForm::FillEventRow(int group, int number) {
  // Group 1 has the numbers 1 to 8, any other group 1 to 4. Anything else is ignored, which keeps
  // the index below inside the twelve rows.
  if (number < 1 || number > (group == 1 ? 8 : 4)) return;
  // The person's rows are 0 to 7 and the partnership's 8 to 11: group 2, number 1 gives row 8, and
  // number 4 gives row 11.
  const int row = group == 1 ? number - 1 : number + 7;
  EventRow& controls = EventRows[static_cast<std::size_t>(row)];
  const int kind = RowKind(row);
  const TEventRowVisibility visible = EventRowVisibility(kind);
  // The visibility depends on the row's kind alone, so it is set even when there is no person or
  // partnership to take events from.
  controls.label->setVisible(visible.label);
  controls.inLabel->setVisible(visible.inLabel);
  controls.date->setVisible(visible.date);
  controls.place->setVisible(visible.place);
  controls.description->setVisible(visible.description);
  controls.detail->setVisible(visible.detail);
  TEvents* events = nullptr;
  if (group == 1) {
    events = shown_ ? &shown_->events : nullptr;
  } else if (TFamily* family = GetSelectedFamily()) {
    events = &family->events;
  }
  // The old texts stay in this case; ShowIndividual and ShowMarriage clear the date and place
  // fields themselves when they have nothing to show.
  if (!events) return;
  // The former value is put back at the end rather than false, because callers may already be in
  // the middle of filling.
  const bool wasBusy = Busy;
  Busy = true;
  // Each field shows the start of its text, except the field the user was typing in when its
  // text stays: the person is shown again when the focus leaves the window (a click into
  // another window, the character table), and the cursor stays where the next keys go.
  const auto fill = [this](QLineEdit* edit, const QString& text) {
    // Both values must be read before setText, which replaces the text and moves the cursor.
    const bool typing = edit == focusWidget() && edit->text() == text;
    const int cursor = edit->cursorPosition();
    edit->setText(text);
    edit->setCursorPosition(typing ? cursor : 0);
  };
  fill(controls.date, IndiShowQ(events->GetDateText(kind)));
  fill(controls.place, IndiShowQ(events->GetPlace(kind)));
  fill(controls.description, IndiShowQ(events->GetDescription(kind)));
  Busy = wasBusy;
}

// Rebuilds the list of partnerships, selects one and shows it. Callers pass the family to select,
// or nullptr for the first.
void TIndiForm::FillMarriages(TFamily* select) {
  const bool wasBusy = Busy;
  Busy = true;
  Marriages->clear();
  RowsFamily = nullptr;
  if (shown_) {
    // Sorted before the loop, so that the same index gives a spouse and the matching family.
    shown_->SortFamilies();
    for (int i = 0; i < shown_->GetFamilyCount(); ++i) {
      TIndividual* partner = shown_->GetSpouse(i);
      // A partnership without a known partner still gets an entry with a standard text, so its
      // family can be selected.
      AddEntry(Marriages, partner ? IndiShowQ(partner->GetListNameWithDates()) : TranslatedText(8101), shown_->GetFamily(i));
    }
  }
  // With three partnerships and no wish, row 0 is selected; if the wanted family is the third, row
  // 2. A wanted family that is not in the list leaves -1, which selects nothing.
  if (Marriages->count() > 0 && (select || Marriages->currentRow() < 0)) {
    int wanted = 0;
    if (select) {
      wanted = -1;
      for (int i = 0; i < Marriages->count(); ++i) {
        if (IndiShowEntryObject<TFamily>(Marriages->item(i)) == select) wanted = i;
      }
    }
    Marriages->setCurrentRow(wanted);
  }
  Busy = wasBusy;
  // Called outright and not left to the list's signal, so the partnership's part is also refreshed
  // when the list is empty or no row was chosen.
  ShowMarriage();
  ButtonDeleteMarriage->setEnabled(Marriages->currentRow() >= 0);
}

void TIndiForm::ClearPartnershipRows() {
  for (int row = 8; row < 12; ++row) {
    EventRows[static_cast<std::size_t>(row)].date->clear();
    EventRows[static_cast<std::size_t>(row)].place->clear();
  }
}

// Fills everything that depends on the selected partnership: event rows, status, lists and
// children. RowsFamily records the family the rows now show, and is nullptr when none is selected.
void TIndiForm::ShowMarriage() {
  TFamily* family = GetSelectedFamily();
  RowsFamily = family;
  const bool wasBusy = Busy;
  Busy = true;
  // The page control is touched only when its state really changes.
  if (MarriagePageControl->isEnabled() != (family != nullptr)) {
    MarriagePageControl->setEnabled(family != nullptr);
    MarriagePageControl->update();
  }
  if (!family) {
    ButtonGotoMarried->setEnabled(false);
    // Without a family FillEventRow only sets which controls are visible; the call after it
    // removes the old dates and places.
    for (int row = 1; row <= 4; ++row) FillEventRow(2, row);
    ClearPartnershipRows();
    Children->clear();
    NumChildren->clear();
    ButtonDeleteChild->setEnabled(false);
    ButtonGotoChild->setEnabled(false);
    MarriagePageControl->setCurrentWidget(SheetMDates);
    // The base number without an offset is the text of status 0.
    MarriageStatus->setText(TranslatedText(8120));
    {
      QPalette palette = MarriageStatus->palette();
      for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::ButtonText, LabelMarriageStatus->palette().color(QPalette::WindowText));
      MarriageStatus->setPalette(palette);
    }
    MarriageEvents->clear();
    FillMarriageNotes();
    FillMarriageMedia();
    FillMarriageSources();
    SetPageMark(MarriagePageControl, MarriagePageControl->indexOf(SheetMNotes), false, {});
    SetPageMark(MarriagePageControl, MarriagePageControl->indexOf(SheetMMedia), false, {});
  } else {
    // The button leads to the other partner: the wife if the shown person is the husband,
    // otherwise the husband. It stays disabled when that side is empty.
    ButtonGotoMarried->setEnabled(shown_ && (family->husband == shown_ ? family->wife : family->husband) != nullptr);
    family->events.SortByDate();
    // The status is an offset into the texts, so status 2 shows text 8122.
    MarriageStatus->setText(TranslatedText(8120 + family->status));
    {
      QPalette palette = MarriageStatus->palette();
      // Only an uncertain status is red. The label's colour is set again for every other status,
      // so the red goes away when another partnership is selected.
      const QColor colour = family->status == StatusUncertain ? QColor(255, 0, 0)
                                                              : LabelMarriageStatus->palette().color(QPalette::WindowText);
      for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) palette.setColor(group, QPalette::ButtonText, colour);
      MarriageStatus->setPalette(palette);
    }
    for (int row = 1; row <= 4; ++row) FillEventRow(2, row);
    MarriageEvents->clear();
    // As with the person's events, this precedes the entries, which copy the order and texts.
    family->events.NormalizePreferred();
    for (int i = 0; i < family->events.Count(); ++i) {
      TEvent* event = family->events.GetItem(i);
      AddEntry(MarriageEvents, IndiShowQ(event->GetDisplayText()), event);
    }
    FillMarriageNotes();
    FillMarriageMedia();
    FillMarriageSources();
    FillChildren(nullptr);
  }
  const bool selected = family != nullptr;
  for (QWidget* control : {static_cast<QWidget*>(LabelMarriageStatus), static_cast<QWidget*>(MarriageStatus)})
    control->setEnabled(selected);
  for (int row = 8; row < 12; ++row) {
    EventRow& controls = EventRows[static_cast<std::size_t>(row)];
    controls.label->setEnabled(selected);
    controls.inLabel->setEnabled(selected);
    controls.detail->setEnabled(selected);
  }
  Busy = wasBusy;
  UpdateButtonsOfLists();
  // Comes last because it reads the finished selection, may move the family's status forward and
  // then writes the status text anew.
  CheckEventDates(nullptr, false);
}

void TIndiForm::FillChildren(TIndividual* select) {
  const bool wasBusy = Busy;
  Busy = true;
  NumChildren->clear();
  Children->clear();
  // If partnerships exist but none is selected, the first one is taken, so that the children shown
  // have a family.
  if (Marriages->currentRow() < 0 && Marriages->count() > 0) Marriages->setCurrentRow(0);
  TFamily* family = GetSelectedFamily();
  if (!family) {
    ButtonGotoChild->setEnabled(false);
  } else {
    // The children are sorted before their rows are made, so row and child index agree.
    family->children.SortByBirth();
    const int count = family->children.GetCount();
    ButtonGotoChild->setEnabled(count > 0);
    // Starts with the first child, or with no row if there are none. A child passed in replaces
    // this when found: the third of three gives row 2, and a child of another family leaves row 0.
    int wanted = count > 0 ? 0 : -1;
    for (int i = 0; i < count; ++i) {
      TIndividual* child = family->children.GetChild(i);
      // A missing child keeps an empty entry, so the rows after it do not shift against the child
      // indices.
      AddEntry(Children, child ? IndiShowQ(child->GetListNameWithDates()) : QString(), child);
      if (select && child == select) wanted = i;
    }
    if (wanted >= 0) Children->setCurrentRow(wanted);
    // The count stands before a plural text from two children on, such as "3 " and text 5030, and
    // before a singular text for one; without children the field stays empty.
    if (count >= 2) {
      NumChildren->setText(QString::number(count) + QLatin1Char(' ') + TranslatedText(5030));
    } else if (count == 1) {
      NumChildren->setText(QStringLiteral("1 ") + TranslatedText(5031));
    }
  }
  ButtonDeleteChild->setEnabled(Children->currentRow() >= 0);
  Busy = wasBusy;
}

// Lists the person's own notes first, then those of each event with the event named in front. The
// list goes before the items it points into, so no entry outlives its target.
void TIndiForm::FillIndiNotes() {
  IndiNotes->clear();
  IndiNoteItems.clear();
  if (shown_) {
    const TTextWidth measure = Measure(IndiNotes);
    // The width and the measuring function are handed over with the text request, so the lines are
    // made for the list's present width and font.
    const int width = IndiNotes->viewport()->width();
    IndiNoteItems = shown_->FillNotesList("", width, measure);
    for (int i = 0; i < shown_->events.Count(); ++i) {
      TEvent* event = shown_->events.GetItem(i);
      auto items = event->FillNotesList(EventPrefix(8201, event), width, measure);
      IndiNoteItems.insert(IndiNoteItems.end(), items.begin(), items.end());
    }
    // Entries are made only when all items are collected: each one keeps the address of an item's
    // ref inside the member, and further insertions could move the items. The loop variable must
    // stay a reference for the same reason.
    for (const auto& item : IndiNoteItems) AddEntry(IndiNotes, IndiShowQ(item.text), &item.ref);
  }
  IndiEditNote->setEnabled(IndiNotes->currentRow() >= 0);
  IndiDeleteNote->setEnabled(IndiNotes->currentRow() >= 0);
  SetPageMark(IndiPageControl, IndiPageControl->indexOf(SheetNotes), IndiNotes->count() > 0, PageMarkIcon());
}

// Works like FillIndiNotes for the selected partnership. Without one the list stays empty, its
// buttons are disabled and the page loses its mark.
void TIndiForm::FillMarriageNotes() {
  MarriageNotes->clear();
  MarriageNoteItems.clear();
  if (TFamily* family = GetSelectedFamily()) {
    const TTextWidth measure = Measure(MarriageNotes);
    const int width = MarriageNotes->viewport()->width();
    MarriageNoteItems = family->FillNotesList("", width, measure);
    for (int i = 0; i < family->events.Count(); ++i) {
      TEvent* event = family->events.GetItem(i);
      auto items = event->FillNotesList(EventPrefix(8202, event), width, measure);
      MarriageNoteItems.insert(MarriageNoteItems.end(), items.begin(), items.end());
    }
    for (const auto& item : MarriageNoteItems) AddEntry(MarriageNotes, IndiShowQ(item.text), &item.ref);
  }
  MarriageEditNote->setEnabled(MarriageNotes->currentRow() >= 0);
  MarriageDeleteNote->setEnabled(MarriageNotes->currentRow() >= 0);
  SetPageMark(MarriagePageControl, MarriagePageControl->indexOf(SheetMNotes), MarriageNotes->count() > 0, PageMarkIcon());
}

void TIndiForm::FillIndiSources() {
  IndiSources->clear();
  IndiSourceItems.clear();
  if (shown_) {
    const TTextWidth measure = Measure(IndiSources);
    const int width = IndiSources->viewport()->width();
    IndiSourceItems = shown_->FillCitationsList("", width, measure);
    for (int i = 0; i < shown_->events.Count(); ++i) {
      TEvent* event = shown_->events.GetItem(i);
      auto items = event->FillCitationsList(EventPrefix(8202, event), width, measure);
      IndiSourceItems.insert(IndiSourceItems.end(), items.begin(), items.end());
    }
    // Starts at -1, one call more than there are further names: with two of them the calls are for
    // -1, 0 and 1.
    for (int name = -1; name < shown_->GetMoreNameCount(); ++name) {
      auto items = shown_->FillNameCitationList(name, "", width, measure);
      IndiSourceItems.insert(IndiSourceItems.end(), items.begin(), items.end());
    }
    // As with the notes, the addresses are taken only after the last insertion.
    for (const auto& item : IndiSourceItems) AddEntry(IndiSources, IndiShowQ(item.text), &item.ref);
  }
  IndiEditSource->setEnabled(IndiSources->currentRow() >= 0);
  IndiDeleteSource->setEnabled(IndiSources->currentRow() >= 0);
  SetPageMark(IndiPageControl, IndiPageControl->indexOf(SheetSources), IndiSources->count() > 0, PageMarkIcon());
}

// The partnership's counterpart of FillIndiSources, with citations of the family and of its events
// but no names.
void TIndiForm::FillMarriageSources() {
  MarrSources->clear();
  MarriageSourceItems.clear();
  if (TFamily* family = GetSelectedFamily()) {
    const TTextWidth measure = Measure(MarrSources);
    const int width = MarrSources->viewport()->width();
    MarriageSourceItems = family->FillCitationsList("", width, measure);
    for (int i = 0; i < family->events.Count(); ++i) {
      TEvent* event = family->events.GetItem(i);
      auto items = event->FillCitationsList(EventPrefix(8202, event), width, measure);
      MarriageSourceItems.insert(MarriageSourceItems.end(), items.begin(), items.end());
    }
    for (const auto& item : MarriageSourceItems) AddEntry(MarrSources, IndiShowQ(item.text), &item.ref);
  }
  MarrEditSource->setEnabled(MarrSources->currentRow() >= 0);
  MarrDeleteSource->setEnabled(MarrSources->currentRow() >= 0);
  SetPageMark(MarriagePageControl, MarriagePageControl->indexOf(SheetMSources), MarrSources->count() > 0, PageMarkIcon());
}

// Rebuilds the media list while holding on to the selected medium. Callers may name the medium to
// keep; otherwise the one of the current entry is used.
void TIndiForm::FillIndiMedia(TMultimedia* keep) {
  if (!keep) {
    // Must be read before the list and the items are cleared, because the ref it goes through lies
    // in those items.
    if (const auto* ref = IndiShowEntryObject<TKorpMediaRef>(IndiDocuments->currentItem())) keep = ref->medium;
  }
  IndiDocuments->clear();
  IndiMediaItems.clear();
  if (shown_) {
    IndiMediaItems = shown_->FillMediaList("");
    for (int i = 0; i < shown_->events.Count(); ++i) {
      TEvent* event = shown_->events.GetItem(i);
      auto items = event->FillMediaList(EventPrefix(8202, event));
      IndiMediaItems.insert(IndiMediaItems.end(), items.begin(), items.end());
    }
  }
  const bool icons = CurrentIndiSettings().showMediaIcons;
  IndiDocuments->setViewMode(icons ? QListView::IconMode : QListView::ListMode);
  // Follows the change of view mode, which could otherwise bring its own movement and drag
  // settings back.
  KeepReorderDrops(IndiDocuments);
  for (const auto& item : IndiMediaItems) {
    AddEntry(IndiDocuments, IndiShowQ(item.text), &item.ref);
    SetItemMedium(IndiDocuments->item(IndiDocuments->count() - 1), item.ref.medium, item.ref.record);
    // The search does not stop at the first match: a medium that hangs on both the person and an
    // event ends up selected at its last entry.
    if (keep && item.ref.medium == keep) {
      IndiDocuments->setCurrentRow(IndiDocuments->count() - 1);
      IndiDocuments->scrollToItem(IndiDocuments->currentItem());
    }
  }
  // The icon style shows the media's thumbnails (the media window's list fills them in).
  if (icons && EditorEntryPoints().FillMediaLargeIcons) EditorEntryPoints().FillMediaLargeIcons(IndiDocuments);
  // The plain list gets small icons for the kinds of media instead. Both fillers are optional, and
  // without them the entries remain text.
  if (!icons && MediaKindIconFiller()) MediaKindIconFiller()(IndiDocuments);
  IndiEditMedia->setEnabled(IndiDocuments->currentRow() >= 0);
  IndiDeleteMultimedia->setEnabled(IndiDocuments->currentRow() >= 0);
  SetPageMark(IndiPageControl, IndiPageControl->indexOf(SheetMedia), IndiDocuments->count() > 0, PageMarkIcon());
  // Every refill may have changed the person's first medium, so the portrait is looked up again
  // each time.
  RequestPortrait();
}

// Unlike the person's media list this one does not carry the selection over, and it has no part in
// the portrait.
void TIndiForm::FillMarriageMedia() {
  MarriageDocuments->clear();
  MarriageMediaItems.clear();
  if (TFamily* family = GetSelectedFamily()) {
    MarriageMediaItems = family->FillMediaList("");
    for (int i = 0; i < family->events.Count(); ++i) {
      TEvent* event = family->events.GetItem(i);
      auto items = event->FillMediaList(EventPrefix(8201, event));
      MarriageMediaItems.insert(MarriageMediaItems.end(), items.begin(), items.end());
    }
  }
  const bool icons = CurrentIndiSettings().showMediaIcons;
  MarriageDocuments->setViewMode(icons ? QListView::IconMode : QListView::ListMode);
  KeepReorderDrops(MarriageDocuments);
  for (const auto& item : MarriageMediaItems) {
    AddEntry(MarriageDocuments, IndiShowQ(item.text), &item.ref);
    SetItemMedium(MarriageDocuments->item(MarriageDocuments->count() - 1), item.ref.medium, item.ref.record);
  }
  if (icons && EditorEntryPoints().FillMediaLargeIcons) EditorEntryPoints().FillMediaLargeIcons(MarriageDocuments);
  if (!icons && MediaKindIconFiller()) MediaKindIconFiller()(MarriageDocuments);
  MarriageEditMedia->setEnabled(MarriageDocuments->currentRow() >= 0);
  MarriageDeleteMultimedia->setEnabled(MarriageDocuments->currentRow() >= 0);
  SetPageMark(MarriagePageControl, MarriagePageControl->indexOf(SheetMMedia), MarriageDocuments->count() > 0,
              PageMarkIcon());
}

// Notes can hang on the person or on the partnership, so both lists are rebuilt together; media
// and sources below are handled the same way.
void TIndiForm::UpdateNotes() {
  FillIndiNotes();
  FillMarriageNotes();
}

void TIndiForm::UpdateMedia() {
  FillIndiMedia(nullptr);
  FillMarriageMedia();
}

void TIndiForm::UpdateSources() {
  FillIndiSources();
  FillMarriageSources();
}

// Brings the partnership's status in line with its events and colours the date fields by
// plausibility. With storeFirst the fields are stored beforehand, so the scores take in what was
// just typed.
void TIndiForm::CheckEventDates(QLineEdit* edit, bool storeFirst) {
  (void)edit;
  if (storeFirst) StoreIndividual();
  if (!shown_) return;
  TFamily* family = GetSelectedFamily();
  if (family) {
    // The status follows the partnership's events; the modified mark stays as it is.
    if (family->events.FindByType(EventDivorce) && family->status < StatusDivorced) family->status = StatusDivorced;
    // Tested after the divorce: a status already raised to divorced no longer matches here, so a
    // family with both events is not set back to married. Other statuses the user chose are left
    // alone.
    if (family->events.FindByType(EventMarriage) &&
        (family->status == StatusUnknown || family->status == StatusNotMarried))
      family->status = StatusMarried;
    MarriageStatus->setText(TranslatedText(8120 + family->status));
  }
  // One scoring covers all the rows and is kept in LastScores. The family may be nullptr here,
  // when no partnership is selected.
  LastScores = ScoreEventDates(shown_, family);
  for (int row = 0; row < 12; ++row) {
    const int kind = RowKind(row);
    // A negative result marks a kind that is not scored; its date field keeps the colour it has.
    if (ScoredEventOfKind(kind) < 0) continue;
    QLineEdit* date = EventRows[static_cast<std::size_t>(row)].date;
    // The normal colour is taken from the last name field and set on each pass, so a date that has
    // become plausible loses its red.
    SetEditColour(date, IsDateImplausible(kind, LastScores) ? QColor(255, 0, 0) : Lastname->palette().color(QPalette::Base));
  }
}
