// The export wizard, shown on its start page or on its options page with every person marked.
#include "ProbeWindows.h"

#include "app/ExportWizard.h"
#include "app/Main.h"
#include "app/controls/KorpWizardLink.h"

namespace {

int ExportWindowsNoRecords(const TProbeContext&) { return 0; }

TExportWizardForm* OpenWizard(TProbeContext& context) {
  if (!context.mainForm || !context.mainForm->Tree()) return nullptr;
  // Shown without waiting, so that it can be grabbed.
  auto* form = new TExportWizardForm(context.mainForm, *context.mainForm->Tree(), context.mainForm->CurrentFileName);
  form->setAttribute(Qt::WA_DeleteOnClose, true);
  form->setModal(false);
  form->show();
  return form;
}

const TProbeWindowRegistration exportWizard({"TExportWizardForm", ExportWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
                                               return OpenWizard(context);
                                             }});

const TProbeWindowRegistration exportWizardOptions(
    {"TExportWizardForm.Options", ExportWindowsNoRecords, [](TProbeContext& context) -> QWidget* {
       TExportWizardForm* form = OpenWizard(context);
       if (!form) return nullptr;
       form->GEDCOMexport->Click();
       form->SelectIndisAll->Click();
       form->ToggleGroup(0);
       form->FinishMorph();
       return form;
     }});

}  // namespace
