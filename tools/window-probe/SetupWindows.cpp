// The preferences window, on one of its pages (--record N shows page N, the first by default).
#include "ProbeWindows.h"

#include "app/SetupForm.h"

namespace {

const TProbeWindowRegistration setupWindow(
    {"TSetupForm", [](const TProbeContext&) { return static_cast<int>(TSetupForm::PageCount); },
     [](TProbeContext& context) -> QWidget* {
       TSetupForm* setup = SetupForm();
       if (!setup) return nullptr;
       // Shown without waiting, so that it can be grabbed.
       setup->setModal(false);
       setup->show();
       setup->ShowPage(context.record ? *context.record - 1 : 0);
       return setup;
     }});

}  // namespace
