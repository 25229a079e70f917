// The date dialog and the event editor.
#include "ProbeWindows.h"

#include "app/Main.h"
#include "model/DateFormat.h"
#include "model/GEDCOMclasses.h"
#include "model/qt/AnsiQString.h"
#include "records/EditDate.h"
#include "records/EditEvent.h"

#include <utility>
#include <vector>

namespace {

// Every event of the tree's persons, then of its families, with its owner.
std::vector<std::pair<TEvent*, TRecordWithGUID*>> TreeEvents() {
  std::vector<std::pair<TEvent*, TRecordWithGUID*>> events;
  // Without a tree the list is empty, so the event editor reports 0 records and opens nothing,
  // while the date dialog still opens on its sample text.
  if (!FamTree) return events;
  // The order matters, because an event's position in this list is its record number for the event
  // editor. Witness links are left out here, so they are neither counted nor given a number.
  for (TIndividual* person : FamTree->individuals)
    for (TEvent* event : person->events)
      if (event->kind != EventWitnessLink) events.emplace_back(event, person);
  for (TFamily* family : FamTree->families)
    for (TEvent* event : family->events) events.emplace_back(event, family);
  return events;
}

const TProbeWindowRegistration dateDialog({"TEditDateForm", [](const TProbeContext&) { return 0; },
                                           [](TProbeContext& context) -> QWidget* {
                                             auto* form = new TEditDateForm(context.mainForm);
                                             AnsiString text = "12.3.1900";
                                             for (const auto& [event, owner] : TreeEvents()) {
                                               // Takes the first birth whose day is not 0. A birth
                                               // known only by month or year is passed over, and if
                                               // no birth qualifies the fixed text above stays.
                                               if (event->date.day && event->kind == EventBirth) {
                                                 text = FormatDisplayDate(event->date);
                                                 break;
                                               }
                                             }
                                             form->Fill(text);
                                             form->setModal(false);
                                             form->show();
                                             return form;
                                           }});

// The count and the opener both build their list with TreeEvents, so the numbers offered match the
// events that can be opened.
const TProbeWindowRegistration eventEditor(
    {"TEditEventForm", [](const TProbeContext&) { return static_cast<int>(TreeEvents().size()); },
     [](TProbeContext& context) -> QWidget* {
       const auto events = TreeEvents();
       if (events.empty()) return nullptr;
       // Record numbers start at 1 and the list at 0: record 4 takes events[3], and no number at
       // all takes events[0].
       const auto& [event, owner] = events[static_cast<std::size_t>(context.record.value_or(1) - 1)];
       TEventEditorRequest request;
       request.event = event;
       request.owner = owner;
       // The list holds owners by their common base type, so the cast finds out which kind this
       // one is. A person is captioned with the full name, a family with the couple's name.
       if (auto* person = dynamic_cast<TIndividual*>(owner)) {
         request.ownerCaption = person->GetFullName();
       } else if (auto* family = dynamic_cast<TFamily*>(owner)) {
         request.ownerCaption = family->GetCoupleName();
       }
       return OpenEventEditorWindow(std::move(request));
     }});

}  // namespace
