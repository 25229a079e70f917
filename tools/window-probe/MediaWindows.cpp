// The media window, opened as the Media command opens it.
#include "ProbeWindows.h"

#include "app/Main.h"
#include "app/WindowRegistry.h"
#include "records/Media.h"

#include <QWidget>

namespace {

const TProbeWindowRegistration mediaWindow(
    {"TMediaForm", [](const TProbeContext&) { return 0; },
     [](TProbeContext& context) -> QWidget* {
       if (!context.mainForm) return nullptr;
       return Windows().Open(TSingleWindow::MediaWindow);
     }});

}  // namespace
