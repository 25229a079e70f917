// The character table, opened by its command as from the Window menu.
#include "ProbeWindows.h"

#include "app/Main.h"
#include "app/WindowRegistry.h"

#include <QAction>

namespace {

const TProbeWindowRegistration characterSetWindow(
    {"TCharacterSetForm", [](const TProbeContext&) { return 0; }, [](TProbeContext& context) -> QWidget* {
       if (QAction* command = context.mainForm->Action(QStringLiteral("CharacterTable"))) command->trigger();
       return Windows().Get(TSingleWindow::CharacterTable);
     }});

}  // namespace
