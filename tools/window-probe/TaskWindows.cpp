// The research-task windows: the task list, the task editor on task N (default the first) and
// the task advisor's pop-up for task N. A file without tasks is checked first (the automatic
// tasks of its failed checks); when it still has none, the editor and the pop-up show a new
// task.
#include "ProbeWindows.h"

#include "app/Main.h"
#include "app/WindowRegistry.h"
#include "model/GEDCOMclasses.h"
#include "model/TaskAdvisor.h"
#include "persons/EditTask.h"
#include "persons/TaskAdvisorPopup.h"
#include "persons/Tasks.h"

namespace {

int TaskWindowsNoRecords(const TProbeContext&) { return 0; }

int TaskCount(const TProbeContext& context) {
  TFamTree* tree = context.mainForm ? context.mainForm->Tree() : nullptr;
  if (!tree) return 0;
  if (tree->tasks.Count() == 0) CheckWholeTree();
  return std::max(1, tree->tasks.Count());
}

TTask* ProbeTask(TProbeContext& context) {
  TFamTree* tree = context.mainForm->Tree();
  if (!tree) return nullptr;
  if (tree->tasks.Count() == 0) CheckWholeTree();
  if (tree->tasks.Count() == 0) tree->AddTask(NewTask());
  const int index = std::clamp(context.record.value_or(1) - 1, 0, tree->tasks.Count() - 1);
  return tree->tasks.GetItem(index);
}

const TProbeWindowRegistration taskWindow({"TTaskForm", TaskWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
                                             if (context.mainForm->Tree() && context.mainForm->Tree()->tasks.Count() == 0)
                                               CheckWholeTree();
                                             return Windows().Open(TSingleWindow::TaskWindow);
                                           }});

const TProbeWindowRegistration taskEditor({"TEditTaskForm", TaskCount, [](TProbeContext& context) -> QWidget* {
                                             TTask* task = ProbeTask(context);
                                             return task ? ShowTaskEditor(task) : nullptr;
                                           }});

const TProbeWindowRegistration taskAdvisor({"TTaskAdvisorForm", TaskCount, [](TProbeContext& context) -> QWidget* {
                                              TTask* task = ProbeTask(context);
                                              if (!task) return nullptr;
                                              TTaskAdvisorForm* form = ShowTaskAdvisor(*task, 40, 40);
                                              while (form->Blending()) form->Timer1Timer();
                                              form->Timer()->stop();
                                              return form;
                                            }});

}  // namespace
