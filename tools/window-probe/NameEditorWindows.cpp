// The person window's small windows: the name editor on the first further name of the
// individual at list position N (its main name when it has none), and the co-selection chooser
// offering the first individuals of the file with their life dates as a check list, as the
// person window offers children to a partnership.
#include "ProbeWindows.h"

#include "app/Main.h"
#include "model/GEDCOMclasses.h"
#include "model/qt/AnsiQString.h"
#include "persons/CoSelect.h"
#include "persons/EditName.h"

namespace {

int IndividualCount(const TProbeContext& context) {
  TFamTree* tree = context.mainForm ? context.mainForm->Tree() : nullptr;
  return tree ? tree->individuals.Count() : 0;
}

const TProbeWindowRegistration nameEditor({"TEditNameForm", IndividualCount, [](TProbeContext& context) -> QWidget* {
                                             TFamTree* tree = context.mainForm->Tree();
                                             if (!tree || tree->individuals.Count() == 0) return nullptr;
                                             TIndividual* person = tree->individuals.GetItem(context.record.value_or(1) - 1);
                                             if (person->GetMoreNameCount() > 0)
                                               return EditMoreName(person, person->GetMoreName(0));
                                             return EditMainName(person);
                                           }});

const TProbeWindowRegistration coSelect({"TCoSelectForm", [](const TProbeContext&) { return 0; }, [](TProbeContext& context) -> QWidget* {
                                           TCoSelectRequest request;
                                           request.caption = QStringLiteral("Zelm");
                                           request.questionText = 5094;
                                           request.checkList = true;
                                           if (TFamTree* tree = context.mainForm ? context.mainForm->Tree() : nullptr)
                                             for (int i = 0; i < tree->individuals.Count() && i < 9; ++i)
                                               request.entries.push_back(
                                                   AnsiToQString(tree->individuals.GetItem(i)->GetListNameWithDates()));
                                           auto* form = new TCoSelectForm(context.mainForm);
                                           form->Prepare(request);
                                           form->setModal(false);
                                           form->show();
                                           return form;
                                         }});

}  // namespace
