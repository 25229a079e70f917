// The person window's event rows and event lists: the detail buttons beside the rows open the
// event editor on the row's event (a new, unlisted one when the person or partnership has none,
// which joins the events only when the editor stores it with content), and leaving a date edit
// shows the typed date in the user's format or asks for it in the date dialog, then stores the
// window and renews the plausibility colours. The lists add, open and delete events, and their
// menus move the preferred mark and go from a witness link to the witnessed person.
#include "persons/Indi.h"

#include "app/controls/ControlPainting.h"
#include "model/DateFormat.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/TranslateForm.h"

#include "app/controls/KorpListBox.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace {

// The caption colour of a person's own rows: teal ($BBGGRR).
constexpr std::uint32_t PersonRowsAccent = 0x808000;

// The event the editor opens for a row of that kind: the one the events hold, else a new one
// numbered after the highest entry number among them.
void FillRowEventRequest(TEventEditorRequest& request, TEvents& events, int kind) {
  if (TEvent* event = events.FindByType(kind)) {
    request.event = event;
    return;
  }
  std::int32_t highest = 0;
  for (const TEvent* event : events) highest = std::max(highest, event->sequenceNumber);
  request.newEvent = std::make_unique<TEvent>(kind);
  request.newEvent->sequenceNumber = highest + 1;
}

// The event of the list's selected entry when the events still hold it (storing the window
// frees an event whose row was emptied, while the list still shows it until it is refilled).
TEvent* SelectedEvent(const QListWidget* list, const TEvents& events) {
  const QListWidgetItem* item = list->currentItem();
  if (!item) return nullptr;
  auto* event = reinterpret_cast<TEvent*>(item->data(Qt::UserRole).value<quintptr>());
  return event && events.Contains(event) ? event : nullptr;
}

// A new "other event" for the add buttons, numbered after the highest entry among the events.
std::unique_ptr<TEvent> NewOtherEvent(const TEvents& events) {
  std::int32_t highest = 0;
  for (const TEvent* event : events) highest = std::max(highest, event->sequenceNumber);
  auto event = std::make_unique<TEvent>(EventOther);
  event->sequenceNumber = highest + 1;
  return event;
}

// Another event of the same kind stands beside this one, so it can be made the preferred one.
bool HasSiblingOfKind(const TEvents& events, const TEvent* event) {
  return std::any_of(events.begin(), events.end(),
                     [event](const TEvent* other) { return other != event && other->kind == event->kind; });
}

// The preferred mark moves to this event among those of its kind; true when the event was
// there to take it.
bool MakePreferred(TEvents& events, TEvent* event) {
  if (!event || event->kind == EventWitnessLink) return false;
  for (TEvent* other : events)
    if (other->kind == event->kind) other->preferred = false;
  event->preferred = true;
  return true;
}

std::uint32_t FontColour(const QLabel* label) {
  return ToWindowsColor(label->palette().color(QPalette::Active, QPalette::WindowText));
}

}  // namespace

void TIndiForm::ConnectEventHandlers() {
  connect(IndiEditEvent, &QToolButton::clicked, this, [this] { IndiEventsDblClick(); });
  connect(MarriageEditEvent, &QToolButton::clicked, this, [this] { MarriageEventsDblClick(); });
  connect(IndiEvents, &QListWidget::itemDoubleClicked, this, [this] { IndiEventsDblClick(); });
  connect(MarriageEvents, &QListWidget::itemDoubleClicked, this, [this] { MarriageEventsDblClick(); });
  connect(IndiDeleteEvent, &QToolButton::clicked, this, [this] { IndiDeleteEventClick(); });
  connect(MarriageDeleteEvent, &QToolButton::clicked, this, [this] { MarriageDeleteEventClick(); });
  connect(IndiAddEvent, &QToolButton::clicked, this, [this] { IndiAddEventClick(); });
  connect(MarriageAddEvent, &QToolButton::clicked, this, [this] { MarriageAddEventClick(); });
  connect(IndiEvents, &QListWidget::itemClicked, this, [this] { IndiEventsClick(); });
  connect(MarriageEvents, &QListWidget::itemClicked, this, [this] { MarriageEventsClick(); });
  IndiEvents->OnHotkeyAdd = [this] { IndiAddEventClick(); };
  IndiEvents->OnHotkeyDelete = [this] { IndiDeleteEventClick(); };
  IndiEvents->OnHotkeyEdit = [this] { IndiEventsDblClick(); };
  MarriageEvents->OnHotkeyAdd = [this] { MarriageAddEventClick(); };
  MarriageEvents->OnHotkeyDelete = [this] { MarriageDeleteEventClick(); };
  MarriageEvents->OnHotkeyEdit = [this] { MarriageEventsDblClick(); };

  // The event menus of both lists.
  auto item = [this](QMenu* menu, const char* name, int tag, auto handler) {
    QAction* action = menu->addAction(QStringLiteral("?"));
    action->setObjectName(QString::fromLatin1(name));
    SetTextTag(action, tag);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  MenuIndiEvents = new QMenu(this);
  MenuIndiEvents->setObjectName(QStringLiteral("MenuIndiEvents"));
  MenuIndiAddEvent = item(MenuIndiEvents, "MenuIndiAddEvent", 4260, [this] { IndiAddEventClick(); });
  MenuIndiEditEvent = item(MenuIndiEvents, "MenuIndiEditEvent", 4261, [this] { IndiEventsDblClick(); });
  MenuIndiDeleteEvent = item(MenuIndiEvents, "MenuIndiDeleteEvent", 4262, [this] { IndiDeleteEventClick(); });
  MenuIndiEvents->addSeparator();
  MenuIndiSetPrimaryEvent =
      item(MenuIndiEvents, "MenuIndiSetPrimaryEvent", 1923, [this] { MenuIndiSetPrimaryEventClick(); });
  MenuIndiGotoWitnessed = item(MenuIndiEvents, "MenuIndiGotoWitnessed", 4200, [this] { MenuIndiGotoWitnessedClick(); });
  MenuMarrEvents = new QMenu(this);
  MenuMarrEvents->setObjectName(QStringLiteral("MenuMarrEvents"));
  MenuMarrAddEvent = item(MenuMarrEvents, "MenuMarrAddEvent", 4260, [this] { MarriageAddEventClick(); });
  MenuMarrEditEvent = item(MenuMarrEvents, "MenuMarrEditEvent", 4261, [this] { MarriageEventsDblClick(); });
  MenuMarrDeleteEvent = item(MenuMarrEvents, "MenuMarrDeleteEvent", 4262, [this] { MarriageDeleteEventClick(); });
  MenuMarrEvents->addSeparator();
  MenuMarrSetPrimaryEvent =
      item(MenuMarrEvents, "MenuMarrSetPrimaryEvent", 1923, [this] { MenuMarrSetPrimaryEventClick(); });
  for (auto [list, menu] : {std::pair{IndiEvents, MenuIndiEvents}, std::pair{MarriageEvents, MenuMarrEvents}}) {
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list = list, menu = menu](const QPoint& point) {
      if (list == IndiEvents)
        IndiEventsMouseDown(point);
      else
        MarriageEventsMouseDown(point);
      MenuIndiEventsPopup();
      menu->popup(list->viewport()->mapToGlobal(point));
    });
  }
  for (int row = 0; row < 12; ++row) {
    EventRow& controls = EventRows[static_cast<std::size_t>(row)];
    if (row < 8) {
      connect(controls.detail, &QToolButton::clicked, this, [this, row] { IndiEventDetailClick(row + 1); });
    } else {
      connect(controls.detail, &QToolButton::clicked, this, [this, row] { FamEventDetailClick(row - 7); });
    }
    QLineEdit* date = controls.date;
    connect(date, &QLineEdit::editingFinished, this, [this, date] { DayExit(date); });
  }
}

void TIndiForm::IndiEventDetailClick(int row) {
  if (row < 1 || row > 8) return;
  EditFirstEvent(RowKind(row - 1));
}

void TIndiForm::FamEventDetailClick(int row) {
  if (row < 1 || row > 4) return;
  EditFirstMarriageEvent(RowKind(row + 7));
}

void TIndiForm::EditFirstEvent(int kind) {
  StoreIndividual();
  if (!shown_) return;
  TEventEditorRequest request;
  FillRowEventRequest(request, shown_->events, kind);
  request.codeChangeable = false;
  request.ownerCaption = shown_->GetFullName();
  request.accentColour = PersonRowsAccent;
  request.owner = shown_;
  OpenEventEditor(std::move(request));
}

void TIndiForm::EditFirstMarriageEvent(int kind) {
  StoreIndividual();
  if (!shown_) return;
  TFamily* family = GetSelectedFamily();
  if (!family) return;
  TEventEditorRequest request;
  FillRowEventRequest(request, family->events, kind);
  request.codeChangeable = false;
  request.ownerCaption = family->GetCoupleName();
  request.accentColour = FontColour(LabelPerson);
  request.owner = family;
  OpenEventEditor(std::move(request));
}

void TIndiForm::DayExit(QLineEdit* edit) {
  // The date dialog takes the focus from the edit, and Cancel gives it back: neither starts a
  // new round while this one runs.
  if (!edit || dayExitRunning_ || Busy || Closing || !shown_) return;
  dayExitRunning_ = true;
  struct TLowered {
    bool& flag;
    ~TLowered() { flag = false; }
  } lowered{dayExitRunning_};

  // A date of its own, so that reading the text marks nothing modified.
  TDate date = TDate::Temporary();
  if (ParseDateInput(date, QStringToAnsi(edit->text()))) {
    edit->setText(AnsiToQString(FormatDisplayDate(date)));
    edit->setCursorPosition(0);
  } else {
    AnsiString result;
    // Confirmed or cancelled, the focus is back in the edit.
    if (EditDateDialog(FormatDisplayDate(date), result) == 1) {
      edit->setText(AnsiToQString(result));
      edit->setCursorPosition(0);
    }
    edit->setFocus(Qt::OtherFocusReason);
  }
  CheckEventDates(edit, true);
}

void TIndiForm::IndiEventsDblClick() {
  StoreIndividual();
  if (!shown_) return;
  TEvent* event = SelectedEvent(IndiEvents, shown_->events);
  if (!event) return;
  TEventEditorRequest request;
  if (event->kind == EventWitnessLink) {
    // A witness link opens the witnessed event for its owner.
    const TWitnessRecord* witness = event->GetWitnessRecord();
    if (!witness || !event->LinkedEvent() || !witness->owner) return;
    request.event = event->LinkedEvent();
    request.owner = witness->owner;
    if (auto* individual = dynamic_cast<TIndividual*>(witness->owner)) {
      request.ownerCaption = individual->GetFullName();
      request.accentColour = FontColour(LabelPerson);
    } else if (auto* family = dynamic_cast<TFamily*>(witness->owner)) {
      request.ownerCaption = family->GetCoupleName();
      request.accentColour = FontColour(LabelMarriages);
    } else {
      return;
    }
  } else {
    request.event = event;
    request.owner = shown_;
    request.ownerCaption = shown_->GetFullName();
    request.accentColour = FontColour(LabelPerson);
  }
  request.codeChangeable = true;
  OpenEventEditor(std::move(request));
}

void TIndiForm::MarriageEventsDblClick() {
  StoreIndividual();
  if (!shown_) return;
  TFamily* family = GetSelectedFamily();
  if (!family) return;
  TEvent* event = SelectedEvent(MarriageEvents, family->events);
  if (!event) return;
  TEventEditorRequest request;
  request.event = event;
  request.owner = family;
  request.ownerCaption = family->GetCoupleName();
  request.accentColour = FontColour(LabelMarriages);
  request.codeChangeable = true;
  OpenEventEditor(std::move(request));
}

void TIndiForm::IndiDeleteEventClick() {
  if (!shown_ || !IndiEvents->currentItem()) return;
  StoreIndividual();
  TEvent* event = SelectedEvent(IndiEvents, shown_->events);
  if (event) {
    // The editor stores into the event when it closes, so it goes before the event is freed.
    if (const auto& close = EventEntryPoints().CloseEventEditorOn) close(event);
    shown_->events.DeleteEvent(event);
    MarkTreeModified();
    if (const auto& refill = EventEntryPoints().RefreshEventEditorWitnesses) refill();
  }
  ShowIndividual(shown_, GetSelectedFamily());
}

void TIndiForm::MarriageDeleteEventClick() {
  if (!shown_ || !MarriageEvents->currentItem()) return;
  StoreIndividual();
  TFamily* family = GetSelectedFamily();
  TEvent* event = family ? SelectedEvent(MarriageEvents, family->events) : nullptr;
  if (event) {
    if (const auto& close = EventEntryPoints().CloseEventEditorOn) close(event);
    family->events.DeleteEvent(event);
    MarkTreeModified();
  }
  ShowIndividual(shown_, family);
}

void TIndiForm::IndiEventsClick() {
  const bool selected = IndiEvents->currentRow() >= 0;
  IndiEditEvent->setEnabled(selected);
  IndiDeleteEvent->setEnabled(selected);
}

void TIndiForm::MarriageEventsClick() {
  const bool selected = MarriageEvents->currentRow() >= 0;
  MarriageEditEvent->setEnabled(selected);
  MarriageDeleteEvent->setEnabled(selected);
}

void TIndiForm::IndiEventsMouseDown(const QPoint& point) {
  if (QListWidgetItem* under = IndiEvents->itemAt(point)) IndiEvents->setCurrentItem(under);
  IndiEventsClick();
}

void TIndiForm::MarriageEventsMouseDown(const QPoint& point) {
  if (QListWidgetItem* under = MarriageEvents->itemAt(point)) MarriageEvents->setCurrentItem(under);
  MarriageEventsClick();
}

void TIndiForm::IndiAddEventClick() {
  StoreIndividual();
  if (!shown_) return;
  TEventEditorRequest request;
  request.newEvent = NewOtherEvent(shown_->events);
  request.codeChangeable = true;
  request.ownerCaption = shown_->GetFullName();
  request.accentColour = FontColour(LabelPerson);
  request.owner = shown_;
  OpenEventEditor(std::move(request));
}

void TIndiForm::MarriageAddEventClick() {
  StoreIndividual();
  if (!shown_) return;
  TFamily* family = GetSelectedFamily();
  if (!family) return;
  TEventEditorRequest request;
  request.newEvent = NewOtherEvent(family->events);
  request.codeChangeable = true;
  request.ownerCaption = family->GetCoupleName();
  request.accentColour = FontColour(LabelMarriages);
  request.owner = family;
  OpenEventEditor(std::move(request));
}

void TIndiForm::MenuIndiEventsPopup() {
  const TEvent* event = shown_ ? SelectedEvent(IndiEvents, shown_->events) : nullptr;
  MenuIndiEditEvent->setEnabled(event != nullptr);
  MenuIndiDeleteEvent->setEnabled(event != nullptr);
  MenuIndiSetPrimaryEvent->setEnabled(event && event->kind != EventWitnessLink && !event->preferred &&
                                      HasSiblingOfKind(shown_->events, event));
  MenuIndiGotoWitnessed->setEnabled(event && event->kind == EventWitnessLink);

  // The partnership menu by the same rules, on the selected partnership's events.
  TFamily* family = shown_ ? GetSelectedFamily() : nullptr;
  const TEvent* familyEvent = family ? SelectedEvent(MarriageEvents, family->events) : nullptr;
  MenuMarrAddEvent->setEnabled(family != nullptr);
  MenuMarrEditEvent->setEnabled(familyEvent != nullptr);
  MenuMarrDeleteEvent->setEnabled(familyEvent != nullptr);
  MenuMarrSetPrimaryEvent->setEnabled(familyEvent && !familyEvent->preferred &&
                                      HasSiblingOfKind(family->events, familyEvent));
}

void TIndiForm::MenuIndiSetPrimaryEventClick() {
  StoreIndividual();
  if (!shown_) return;
  if (!MakePreferred(shown_->events, SelectedEvent(IndiEvents, shown_->events))) return;
  // The mark is written to the file: a change to save.
  MarkTreeModified();
  ShowIndividual(shown_, GetSelectedFamily());
}

void TIndiForm::MenuMarrSetPrimaryEventClick() {
  StoreIndividual();
  if (!shown_) return;
  TFamily* family = GetSelectedFamily();
  if (!family || !MakePreferred(family->events, SelectedEvent(MarriageEvents, family->events))) return;
  MarkTreeModified();
  ShowIndividual(shown_, family);
}

void TIndiForm::MenuIndiGotoWitnessedClick() {
  if (!shown_) return;
  const TEvent* event = SelectedEvent(IndiEvents, shown_->events);
  if (!event || event->kind != EventWitnessLink) return;
  const TWitnessRecord* witness = event->GetWitnessRecord();
  if (!witness) return;
  if (auto* individual = dynamic_cast<TIndividual*>(witness->owner)) ShowIndividual(individual, nullptr);
}
