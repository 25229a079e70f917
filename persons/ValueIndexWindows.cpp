// The makers of the value index, merge and duplicate windows and the shell's entries that
// reach them.
#include "persons/Names.h"
#include "persons/merge.h"
#include "persons/MergeAuto.h"

#include "app/EntryPoints.h"

#include "app/WindowRegistry.h"

void ConnectValueIndexWindows() {
  for (int mode = 1; mode <= ValueIndexModeCount; ++mode) {
    const auto kind = static_cast<TSingleWindow>(static_cast<int>(TSingleWindow::LastNamesIndex) + mode - 1);
    Windows().SetMaker(kind, [mode]() -> QWidget* {
      TNamesForm* form = ObtainNamesForm(mode);
      form->ShowList(mode);
      return form;
    });
  }
  Windows().SetMaker(TSingleWindow::MergeWindow, []() -> QWidget* { return ObtainMergeForm(); });
  Windows().SetMaker(TSingleWindow::AutoMergeWindow, []() -> QWidget* { return ObtainMergeAutoForm(); });
  DuplicateEntryPoints().ShowSharedIdDuplicates = [] { return ShowSharedIdDuplicates(); };

  TEditorEntryPoints& entries = EditorEntryPoints();
  // The mode of the value index the user sees (the first shown one); 0 when none is shown.
  entries.ValueIndexMode = [] {
    for (TNamesForm* form : NamesForms())
      if (form->isVisible()) return form->Mode();
    return 0;
  };
  entries.RefillNamesList = [] { FillAllNamesForms(); };
  // A mark puts the person on its side of the merge window and brings the window to the front.
  auto mark = [](TIndividual* person, bool left) {
    if (!person) return;
    TMergeForm* form = ObtainMergeForm();
    if (left)
      form->SetKeepPerson(person);
    else
      form->SetMergePerson(person);
    Windows().Open(TSingleWindow::MergeWindow);
  };
  entries.SetMergeLeftPerson = [mark](TIndividual* person) { mark(person, true); };
  entries.SetMergeRightPerson = [mark](TIndividual* person) { mark(person, false); };
  entries.RefreshMergeWindow = [] {
    if (TMergeForm* form = MergeForm()) form->UpdatePlan();
  };
}
