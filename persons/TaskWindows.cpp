#include "persons/TaskWindows.h"

#include "model/TaskAdvisor.h"
#include "persons/EditTask.h"
#include "persons/Indi.h"
#include "persons/TaskAdvisorPopup.h"
#include "persons/Tasks.h"

#include "app/EntryPoints.h"
#include "app/Main.h"
#include "app/WindowRegistry.h"

namespace {

// After a file is opened: the whole-tree check and the task window.
class TTaskStartUpServices final : public IStartUpServices {
 public:
  bool CheckWholeTree() override { return ::CheckWholeTree(); }
  void ShowTaskWindow() override { ::ShowTaskWindow(); }
};

}  // namespace

void ConnectTaskWindows() {
  static TTaskStartUpServices startUpServices;
  SetStartUpServices(&startUpServices);
  Windows().SetMaker(TSingleWindow::TaskWindow, [] { return static_cast<QWidget*>(new TTaskForm(MainForm())); });
  RecordEditorEntryPoints().ShowTaskEditor = [](TTask* task) { ShowTaskEditor(task); };
  TTaskAdvisorHooks& hooks = TaskAdvisorHooks();
  hooks.CheckRecord = [](TRecordWithGUID* record, bool onlyNew) { return ::CheckRecord(record, onlyNew); };
  hooks.IsTaskAdvisorOpen = [] { return IsTaskAdvisorOpen(); };
  hooks.ShowTaskAdvisorFor = [](TTask* task, QWidget* window) { ShowTaskAdvisorFor(task, window); };
}
