// The sources window, the source editor on source N (default the first, with its first
// citation), the repository editor on repository N, the two pickers, their shared dialog and the call-number and
// recorded-events dialogs (on the first source's first call number and recorded event, or
// empty ones).
#include "ProbeWindows.h"

#include "app/Main.h"
#include "app/WindowRegistry.h"
#include "model/GEDCOMclasses.h"
#include "model/qt/AnsiQString.h"
#include "records/EditSource.h"
#include "records/Sources.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {

// Null without a main form or without an open tree; the code below tests this one result for both
// cases.
TFamTree* SourceWindowsTree(const TProbeContext& context) { return context.mainForm ? context.mainForm->Tree() : nullptr; }

// Gives 0 for a missing tree as well as for one without sources. The source editor can still be
// opened then, on a new source.
int SourceCount(const TProbeContext& context) { return SourceWindowsTree(context) ? SourceWindowsTree(context)->sources.Count() : 0; }
int RepositoryCount(const TProbeContext& context) {
  return SourceWindowsTree(context) ? SourceWindowsTree(context)->repositories.Count() : 0;
}

// The list must not be empty: with a count of 0 the upper bound would be -1, below the lower one,
// which std::clamp does not allow. Callers deal with empty lists first.
template <class List>
auto* Pick(List& list, const TProbeContext& context) {
  // Turns the number from 1 into an index from 0 and keeps it inside the list. With 5 entries,
  // record 9 gives index 4, record 0 gives index 0, and no record gives index 0 too.
  const int index = std::clamp(context.record.value_or(1) - 1, 0, list.Count() - 1);
  return list.GetItem(index);
}

// Shows a dialog without waiting for its result, so that it can be returned for grabbing. The
// caller passes in a newly made dialog and does not delete it: Qt does so on close.
QWidget* ShowDialog(QDialog* dialog) {
  dialog->setModal(false);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->show();
  return dialog;
}

const TProbeWindowRegistration sourcesWindow({"TSourcesForm", [](const TProbeContext&) { return 0; },
                                              [](TProbeContext& context) -> QWidget* {
                                                if (!context.mainForm) return nullptr;
                                                return Windows().Open(TSingleWindow::SourcesWindow);
                                              }});

const TProbeWindowRegistration sourceEditor({"TEditSourceForm", SourceCount, [](TProbeContext& context) -> QWidget* {
                                               TFamTree* tree = SourceWindowsTree(context);
                                               if (!tree) return nullptr;
                                               // An empty list must not reach Pick, so a tree
                                               // without sources gets the editor for a new one.
                                               if (tree->sources.Count() == 0) return OpenNewSourceEditor();
                                               return OpenSourceEditor(Pick(tree->sources, context), nullptr);
                                             }});

const TProbeWindowRegistration repositoryEditor(
    {"TEditRepositoryForm", RepositoryCount, [](TProbeContext& context) -> QWidget* {
       TFamTree* tree = SourceWindowsTree(context);
       if (!tree) return nullptr;
       // Pick reads the tree's own list, so this branch relies on NewRepository having entered the
       // new record there. Unlike the source-event dialog below, this changes the open tree.
       if (tree->repositories.Count() == 0) {
         TRepository* repository = NewRepository();
         repository->name = "Stadtarchiv";
       }
       return OpenRepositoryEditor(Pick(tree->repositories, context));
     }});

const TProbeWindowRegistration sourcePicker({"TSourceNewOrSelectForm", [](const TProbeContext&) { return 0; },
                                             [](TProbeContext& context) -> QWidget* {
                                               return ShowDialog(new TSourceNewOrSelectForm(context.mainForm));
                                             }});

const TProbeWindowRegistration repositoryPicker({"TRepoNewOrSelectForm", [](const TProbeContext&) { return 0; },
                                                 [](TProbeContext& context) -> QWidget* {
                                                   return ShowDialog(new TRepoNewOrSelectForm(context.mainForm));
                                                 }});

// The pickers' shared dialog itself: record 1 (default) for sources, 2 for repositories.
class TProbeNewOrSelectForm final : public TNewOrSelectForm {
 public:
  // Adds nothing to the shared dialog but a public constructor that passes both arguments on.
  TProbeNewOrSelectForm(QWidget* parent, bool repositories) : TNewOrSelectForm(parent, repositories) {}
};

// The count of 2 stands for the two kinds, not for records of the file. Only record 2 selects
// repositories; another number, such as 3, shows the sources kind.
const TProbeWindowRegistration sharedPicker({"TNewOrSelectForm", [](const TProbeContext&) { return 2; },
                                             [](TProbeContext& context) -> QWidget* {
                                               const bool repositories = context.record.value_or(1) == 2;
                                               return ShowDialog(new TProbeNewOrSelectForm(context.mainForm, repositories));
                                             }});

const TProbeWindowRegistration callNumberDialog(
    {"TEditCallNumberForm", [](const TProbeContext&) { return 0; }, [](TProbeContext& context) -> QWidget* {
       auto* dialog = new TEditCallNumberForm(context.mainForm);
       TFamTree* tree = SourceWindowsTree(context);
       if (tree) {
         // Takes the first source that has a call number, which need not be the first of the list:
         // if source 1 has none and source 2 has two, the first of source 2 is shown. When none
         // has one, the dialog stays as constructed.
         for (TSource* source : tree->sources) {
           if (source->callNumbers.Count() == 0) continue;
           const TSourceCallNumber* number = source->callNumbers.GetItem(0);
           dialog->Title->setText(AnsiToQString(number->callNumber));
           dialog->SelectMediaType(number->mediaType);
           break;
         }
       }
       return ShowDialog(dialog);
     }});

const TProbeWindowRegistration sourceEventDialog(
    {"TEditSourceEventForm", [](const TProbeContext&) { return 0; }, [](TProbeContext& context) -> QWidget* {
       // The dialog edits a copy: the probe changes nothing.
       static TSourceEvent entry;
       // The entry is static because the dialog keeps working on it through a pointer after this
       // function returns. It therefore still holds the values of an earlier opening and is reset
       // here.
       entry = TSourceEvent();
       // Holds only when no recorded event is found; otherwise the whole period, this flag
       // included, is replaced by the one copied below.
       entry.period.noModify = true;
       if (TFamTree* tree = SourceWindowsTree(context)) {
         for (TSource* source : tree->sources) {
           if (source->recordedEvents.Count() == 0) continue;
           const TSourceEvent* first = source->recordedEvents.GetItem(0);
           // Only kind, period and place are taken over; whatever else the entry has keeps its
           // fresh value.
           entry.kind = first->kind;
           entry.period = first->period;
           entry.place = first->place;
           break;
         }
       }
       return ShowDialog(new TEditSourceEventForm(&entry, context.mainForm));
     }});

}  // namespace
