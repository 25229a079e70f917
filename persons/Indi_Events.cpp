// The person window's event rows: the detail buttons beside the rows open the event editor on
// the row's event (a new, unlisted one when the person or partnership has none, which joins
// the events only when the editor stores it with content), and leaving a date edit shows the
// typed date in the user's format or asks for it in the date dialog, then stores the window
// and renews the plausibility colours.
#include "persons/Indi.h"

#include "app/controls/ControlPainting.h"
#include "model/DateFormat.h"
#include "model/qt/AnsiQString.h"

#include <QLabel>
#include <QLineEdit>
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

}  // namespace

void TIndiForm::ConnectEventHandlers() {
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
  request.accentColour = ToWindowsColor(LabelPerson->palette().color(QPalette::Active, QPalette::WindowText));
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
    if (EditDateDialog(FormatDisplayDate(date), result) == 1) {
      edit->setText(AnsiToQString(result));
      edit->setCursorPosition(0);
    } else {
      edit->setFocus(Qt::OtherFocusReason);
    }
  }
  CheckEventDates(edit, true);
}
