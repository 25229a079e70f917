// The value index windows (record N: mode N, 1 to 11; by default surnames), the merge window
// and the duplicate window.
#include "ProbeWindows.h"

#include "app/Main.h"
#include "app/WindowRegistry.h"
#include "model/GEDCOMclasses.h"
#include "model/ValueIndex.h"
#include "persons/Names.h"
#include "persons/merge.h"
#include "persons/MergeAuto.h"

#include <QApplication>

namespace {

// The count callback guards the open callback: ProbeOneWindow refuses a record above the count
// before opening, and main refuses one below 1, so the mode needs no range check here.
const TProbeWindowRegistration namesWindow({"TNamesForm", [](const TProbeContext&) { return ValueIndexModeCount; },
                                            [](TProbeContext& context) -> QWidget* {
                                              const int mode = context.record.value_or(1);
                                              // Relies on the index windows being consecutive in
                                              // TSingleWindow, in mode order: mode 1 gives
                                              // LastNamesIndex itself, mode 3 the value two after
                                              // it.
                                              const auto kind = static_cast<TSingleWindow>(
                                                  static_cast<int>(TSingleWindow::LastNamesIndex) + mode - 1);
                                              return Windows().Open(kind);
                                            }});

// The merge window keeping the first person of the tree and merging the person at position N
// (default the third).
const TProbeWindowRegistration mergeWindow({"TMergeForm",
                                            [](const TProbeContext& context) {
                                              // Without a main form or tree the count is 0, so an
                                              // explicit record number is refused before the
                                              // window opens.
                                              TFamTree* tree = context.mainForm ? context.mainForm->Tree() : nullptr;
                                              return tree ? tree->individuals.Count() : 0;
                                            },
                                            [](TProbeContext& context) -> QWidget* {
                                              TFamTree* tree = context.mainForm->Tree();
                                              auto* form = static_cast<TMergeForm*>(Windows().Open(TSingleWindow::MergeWindow));
                                              // Records count from 1 and the list from 0, so the
                                              // default 3 becomes index 2.
                                              const int merge = context.record.value_or(3) - 1;
                                              // The default skips the caller's record check, so
                                              // the bound is tested here: with two persons, 2 < 2
                                              // fails and the window opens without SetPersons.
                                              if (form && tree && merge < tree->individuals.Count())
                                                form->SetPersons(tree->individuals.GetItem(0), tree->individuals.GetItem(merge));
                                              // A null form makes ProbeOneWindow report that the
                                              // window could not be opened.
                                              return form;
                                            }});

// The duplicate window after its search.
const TProbeWindowRegistration duplicateWindow({"TMergeAutoForm", [](const TProbeContext&) { return 0; },
                                                [](TProbeContext&) -> QWidget* {
                                                  auto* form = static_cast<TMergeAutoForm*>(
                                                      Windows().Open(TSingleWindow::AutoMergeWindow));
                                                  // Handles events already pending after the opening;
                                                  // the caller then runs the event loop for another
                                                  // 150 ms before the grab.
                                                  QApplication::processEvents();
                                                  return form;
                                                }});

}  // namespace
