// The person window writing its edits back: the names, then the event rows of the person and
// of the partnership shown, then the task advisor's look at the person's neighbourhood.
#include "persons/Indi.h"

#include "app/controls/RichEditLine.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/UnderlineMarkedText.h"

#include <QLineEdit>

namespace {

AnsiString IndiStoreA(const QString& text) { return QStringToAnsi(text); }

void StoreRow(TEvents& events, int kind, const EventRow& row) {
  events.SetDateText(kind, IndiStoreA(row.date->text()));
  events.SetPlace(kind, IndiStoreA(row.place->text()));
  events.SetDescription(kind, IndiStoreA(row.description->text()));
}

// The first failed check of the person, its parent families, its own families and the
// children of those, in that order; nullptr when every one passes.
TTask* FirstFailedCheck(TIndividual* individual, const TTaskAdvisorHooks& advisor) {
  if (!advisor.CheckRecord) return nullptr;
  if (TTask* task = advisor.CheckRecord(individual, true)) return task;
  for (TFamily* family : individual->parentFamilies) {
    if (TTask* task = advisor.CheckRecord(family, true)) return task;
  }
  for (TFamily* family : individual->Families()) {
    if (TTask* task = advisor.CheckRecord(family, true)) return task;
  }
  for (TFamily* family : individual->Families()) {
    for (int i = 0; i < family->children.GetCount(); ++i) {
      if (TIndividual* child = family->children.GetChild(i)) {
        if (TTask* task = advisor.CheckRecord(child, true)) return task;
      }
    }
  }
  return nullptr;
}

}  // namespace

void TIndiForm::StoreIndividual() {
  if (!shown_) return;
  TFamily* family = RowsFamily;
  const bool wasBusy = Busy;
  Busy = true;
  shown_->SetLastName(IndiStoreA(Lastname->text()));
  Lastname->setText(AnsiToQString(shown_->LastName()));
  if (FirstNamesChanged) {
    shown_->SetFirstNames(GetUnderlineMarkedText(FirstName));
    ShowUnderlineMarkedText(shown_->FirstNames(), FirstName);
  }
  FirstNamesChanged = false;
  for (int row = 0; row < 8; ++row) StoreRow(shown_->events, RowKind(row), EventRows[static_cast<std::size_t>(row)]);
  if (family) {
    for (int row = 8; row < 12; ++row) StoreRow(family->events, RowKind(row), EventRows[static_cast<std::size_t>(row)]);
  }
  Busy = wasBusy;
  if (!CurrentIndiSettings().taskAdvisor || Closing) return;
  const TTaskAdvisorHooks& advisor = TaskAdvisorHooks();
  TTask* task = FirstFailedCheck(shown_, advisor);
  if (!task || Closing) return;
  if (advisor.IsTaskAdvisorOpen && advisor.IsTaskAdvisorOpen()) return;
  if (advisor.ShowTaskAdvisorFor) advisor.ShowTaskAdvisorFor(task, this);
}
