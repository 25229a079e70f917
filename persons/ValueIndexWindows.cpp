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
}
