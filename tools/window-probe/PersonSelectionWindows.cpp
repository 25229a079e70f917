// The person selection windows: the selection window in its five modes (record N is mode
// N - 1; by default mode 3 with the search row open) and the search options.
#include "ProbeWindows.h"

#include "app/Main.h"
#include "model/GEDCOMclasses.h"
#include "persons/IndiNewOrSelect.h"
#include "persons/SearchOptions.h"

namespace {

const TProbeWindowRegistration selectionWindow(
    {"TIndiNewOrSelectForm", [](const TProbeContext&) { return 5; },
     [](TProbeContext& context) -> QWidget* {
       TPersonSelectRequest request;
       request.mode = context.record ? *context.record - 1 : 3;
       request.openSearchRow = !context.record;
       if (FamTree && FamTree->individuals.Count() > 0) request.preselected = {FamTree->individuals.GetItem(0)};
       auto* form = new TIndiNewOrSelectForm(context.mainForm);
       form->setAttribute(Qt::WA_DeleteOnClose);
       form->Prepare(request);
       form->show();
       if (form->PreselectionPending()) form->ApplyPreselection();
       return form;
     }});

const TProbeWindowRegistration searchOptionsWindow({"TSearchOptionsForm", [](const TProbeContext&) { return 0; },
                                                    [](TProbeContext& context) -> QWidget* {
                                                      auto* form = new TSearchOptionsForm(context.mainForm);
                                                      form->setAttribute(Qt::WA_DeleteOnClose);
                                                      form->show();
                                                      return form;
                                                    }});

}  // namespace
