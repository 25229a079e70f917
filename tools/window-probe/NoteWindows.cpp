// The notes window, the note editor on note N (a new note when the file has none), the
// submitter editor, and the event choosers: the event-type dialog on the first event, the
// event selection, and the link chooser for person N.
#include "ProbeWindows.h"

#include "app/Main.h"
#include "app/WindowRegistry.h"
#include "model/GEDCOMclasses.h"
#include "model/qt/AnsiQString.h"
#include "records/EditEvent_Choosers.h"
#include "records/EditEvent_Witness.h"
#include "records/Notes.h"

#include <algorithm>

namespace {

// Gives null when there is no main form, and also when the form has no tree, so callers need just
// one check.
TFamTree* Tree(const TProbeContext& context) { return context.mainForm ? context.mainForm->Tree() : nullptr; }

int NoteWindowsNoRecords(const TProbeContext&) { return 0; }

// A tree without notes still counts as 1, because the editor then opens on a new note. So 0 notes
// give 1, 7 notes give 7, and no tree gives 0.
int NoteCount(const TProbeContext& context) {
  TFamTree* tree = Tree(context);
  return tree ? std::max(1, tree->notes.Count()) : 0;
}

int PersonCount(const TProbeContext& context) {
  TFamTree* tree = Tree(context);
  return tree ? tree->individuals.Count() : 0;
}

const TProbeWindowRegistration notesWindow({"TNotesForm", NoteWindowsNoRecords, [](TProbeContext&) -> QWidget* {
                                              return Windows().Open(TSingleWindow::NotesWindow);
                                            }});

const TProbeWindowRegistration noteEditor(
    {"TEditNoteForm", NoteCount, [](TProbeContext& context) -> QWidget* {
       TFamTree* tree = Tree(context);
       if (!tree) return nullptr;
       const QColor colour(189, 205, 200);
       // With no notes there is no record to edit, and the clamp below would get an upper bound of
       // -1, under its lower bound of 0, which std::clamp does not allow.
       if (tree->notes.Count() == 0) {
         NewNoteDialog(nullptr, QString(), colour);
       } else {
         // Turns the record number into a list position and keeps it within the list. With 3
         // notes, record 2 gives index 1, record 9 is held at 2 and record 0 at 0.
         const int index = std::clamp(context.record.value_or(1) - 1, 0, tree->notes.Count() - 1);
         EditNoteDialog(tree->notes.GetItem(index), QString(), colour);
       }
       // The editor is fetched from the list of open note editors, whichever branch opened it. The
       // last one in the list is returned, or null if none is open.
       const std::vector<TEditNoteForm*> editors = NoteEditors();
       return editors.empty() ? nullptr : editors.back();
     }});

const TProbeWindowRegistration submitterEditor(
    {"TEditSubmitterForm", NoteWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
       TFamTree* tree = Tree(context);
       if (!tree) return nullptr;
       auto* form = new TEditSubmitterForm(context.mainForm);
       form->ShowSubmitter(tree->headerSubmitter);
       form->setModal(false);
       form->show();
       return form;
     }});

const TProbeWindowRegistration eventTypeDialog(
    {"TEditEventTypeForm", NoteWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
       TFamTree* tree = Tree(context);
       // This dialog needs no tree: without one, or without any person's event, it stays on the
       // birth code set below.
       auto* form = new TEditEventTypeForm(context.mainForm);
       form->eventCode = EventBirth;
       if (tree) {
         for (TIndividual* person : tree->individuals) {
           // Persons without events are skipped. The first one that has any supplies both code and
           // description from its first event, and the break keeps later persons from replacing
           // them.
           if (person->events.Count() > 0) {
             form->eventCode = person->events.GetItem(0)->kind;
             form->typeText = AnsiToQString(person->events.GetItem(0)->description);
             break;
           }
         }
       }
       form->setModal(false);
       form->show();
       return form;
     }});

const TProbeWindowRegistration selectEventDialog({"TSelectEventForm", NoteWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
                                                    auto* form = new TSelectEventForm(context.mainForm);
                                                    // The code is set before FillCodes and show, so the
                                                    // form already has its event when it fills its list
                                                    // and appears.
                                                    form->eventCode = EventBirth;
                                                    form->FillCodes();
                                                    form->setModal(false);
                                                    form->show();
                                                    return form;
                                                  }});

const TProbeWindowRegistration linkChooser(
    {"TEventNewOrSelectForm", PersonCount, [](TProbeContext& context) -> QWidget* {
       TFamTree* tree = Tree(context);
       if (!tree || tree->individuals.Count() == 0) return nullptr;
       // The early return above guarantees at least one person, so the upper bound is 0 or more.
       // With 5 persons, record 8 is held at index 4.
       const int index = std::clamp(context.record.value_or(1) - 1, 0, tree->individuals.Count() - 1);
       auto* form = new TEventNewOrSelectForm(context.mainForm);
       form->FillForIndividual(tree->individuals.GetItem(index), true, 3, 0, {}, true);
       form->setModal(false);
       form->show();
       return form;
     }});

}  // namespace

namespace {

// The witness dialog on the first witness of the file, else on a new witness of the first
// baptism (or first event) with the first person.
const TProbeWindowRegistration witnessDialog(
    {"TEditWitnessForm", NoteWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
       TFamTree* tree = Tree(context);
       if (!tree || tree->individuals.Count() == 0) return nullptr;
       // Static, so that its address stays valid after this function returns while the dialog,
       // which is not modal, is still open. It also lives on between calls, which is why the
       // witness and the role are set again each time it is used.
       static TWitnessRecord fallback;
       const TWitnessRecord* shown = nullptr;
       // Used when the file has no witness. Just this code goes to the dialog then; no event is
       // looked up for it.
       int code = EventBaptism;
       for (TIndividual* person : tree->individuals) {
         for (TEvent* event : person->events) {
           // The test of shown takes the place of a break out of two loops: they run to the end,
           // but the first witness found is kept together with its event's kind. Witnesses() can
           // be null, so it is tested before the count.
           if (!shown && event->Witnesses() && event->Witnesses()->Count() > 0) {
             shown = event->Witnesses()->GetItem(0);
             code = event->kind;
           }
         }
       }
       // No event has a witness, so the stand-by record is filled with the first person; the check
       // at the top ensures that there is one.
       if (!shown) {
         fallback.witness = tree->individuals.GetItem(0);
         fallback.roleKind = 0;
         shown = &fallback;
       }
       auto* form = new TEditWitnessForm(context.mainForm);
       // Captioned as the event editor that opens it is: with the event's name.
       form->PrepareWitness(*shown, code, QColor(0xD2, 0xC6, 0xAE), AnsiToQString(EventKindName(code)));
       form->setModal(false);
       form->show();
       return form;
     }});

}  // namespace
