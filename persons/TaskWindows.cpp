#include "persons/TaskWindows.h"

#include "model/ResearchTasks.h"
#include "model/TaskAdvisor.h"
#include "persons/EditTask.h"
#include "persons/Indi.h"
#include "persons/TaskAdvisorPopup.h"
#include "persons/Tasks.h"

#include "app/EntryPoints.h"
#include "app/Main.h"
#include "app/ShellOpen.h"
#include "app/WindowRegistry.h"
#include "app/controls/HelpPanel.h"

namespace {

// After a file is opened: the whole-tree check and the task window.
class TTaskStartUpServices final : public IStartUpServices {
 public:
  bool CheckWholeTree(const TProgressCallback& progress) override { return ::CheckWholeTree(progress); }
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
  // Tasks freed with their person or family reach the windows that hold them (the notes
  // window's users, a note editor's owner, the task editor) before they are freed.
  SetTaskFreeingNotice([](TTask* task) { AnnounceRecordDeleted(task); });
  // Help texts open their web and mail links in the desktop's programs; any other address
  // is asked about first.
  SetHelpPanelAddressOpener([](const QString& address) { return OpenAddress(address); });
}
