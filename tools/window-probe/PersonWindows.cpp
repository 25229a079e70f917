// The person windows: the person window on the individual at list position N (default the
// first).
#include "ProbeWindows.h"

#include "app/EntryPoints.h"
#include "app/Main.h"
#include "model/GEDCOMclasses.h"
#include "persons/Indi.h"

namespace {

// Counts the individuals, which gives the range of record numbers for the person window; 0 when
// there is no main form or no tree.
int PersonWindowsIndividualCount(const TProbeContext& context) {
  TFamTree* tree = context.mainForm ? context.mainForm->Tree() : nullptr;
  return tree ? tree->individuals.Count() : 0;
}

const TProbeWindowRegistration personWindow({"TIndiForm", PersonWindowsIndividualCount, [](TProbeContext& context) -> QWidget* {
                                               TFamTree* tree = context.mainForm->Tree();
                                               if (!tree || tree->individuals.Count() == 0) return nullptr;
                                               // Record 1, also the default, is list position 0.
                                               const int index = context.record.value_or(1) - 1;
                                               // The window is opened through the program's entry
                                               // point, and its result is not used here.
                                               // PersonWindow() then supplies the widget to return,
                                               // so it must be called after the opening.
                                               PersonEntryPoints().OpenPersonWindow(tree->individuals.GetItem(index));
                                               return PersonWindow();
                                             }});

}  // namespace
