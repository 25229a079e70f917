// The value index windows (record N: mode N, 1 to 11; by default surnames), the merge window
// and the duplicate window.
#include "ProbeWindows.h"

#include "app/Main.h"
#include "app/WindowRegistry.h"
#include "model/GEDCOMclasses.h"
#include "model/ValueIndex.h"
#include "persons/Names.h"

namespace {

const TProbeWindowRegistration namesWindow({"TNamesForm", [](const TProbeContext&) { return ValueIndexModeCount; },
                                            [](TProbeContext& context) -> QWidget* {
                                              const int mode = context.record.value_or(1);
                                              const auto kind = static_cast<TSingleWindow>(
                                                  static_cast<int>(TSingleWindow::LastNamesIndex) + mode - 1);
                                              return Windows().Open(kind);
                                            }});

}  // namespace
