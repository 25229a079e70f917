// The chart window: --record N picks the chart type (1 to 28), on the first individual of the
// family file with the standard layout, opened as the main window's chart commands open it.
#include "ProbeWindows.h"

#include "app/EntryPoints.h"
#include "app/Main.h"
#include "chart/ChartTypes.h"
#include "chart/GraphFactory.h"
#include "chartwindow/Graph.h"
#include "chartwindow/GraphBorders.h"
#include "chartwindow/GraphDistances.h"
#include "chartwindow/GraphGenerationLimits.h"
#include "chartwindow/GraphLines.h"
#include "chartwindow/GraphShadow.h"
#include "chartwindow/Layouts.h"
#include "app/controls/HintMenu.h"
#include "model/GEDCOMclasses.h"

#include <QWidget>

namespace {

// The individual with the longest line of fathers (up to 8), so that the trees show a few
// generations; the first one of the file when none has a father.
TIndividual* StartPerson(TFamTree* tree) {
  if (!tree || tree->individuals.Count() == 0) return nullptr;
  TIndividual* best = tree->individuals.GetItem(0);
  int bestDepth = 0;
  for (int i = 0; i < tree->individuals.Count(); ++i) {
    TIndividual* person = tree->individuals.GetItem(i);
    int depth = 0;
    for (TIndividual* father = person->GetFather(); father && depth < 8; father = father->GetFather()) ++depth;
    if (depth > bestDepth) {
      best = person;
      bestDepth = depth;
    }
  }
  return best;
}

QWidget* OpenChartWindow(TProbeContext& context) {
       TMainForm* main = context.mainForm;
       if (!main || !ChartEntryPoints().CreateChartWindow) return nullptr;
       std::vector<TIndividual*> start;
       if (TIndividual* person = StartPerson(main->Tree())) start.push_back(person);
       std::shared_ptr<TGraphOutput> output =
           CreateGraphOutput(context.record.value_or(1), start, {}, {}, &main->LayoutContext());
       if (!output) return nullptr;
       output->LoadLayout("Standard");
       IOpenedChartWindow* window = ChartEntryPoints().CreateChartWindow();
       if (!window) return nullptr;
       window->SetOutput(output, false);
       window->InitChart();
       main->AddChartWindow(window->Widget());
       window->Widget()->show();
       window->SetBusy(false);
       return window->Widget();
}

TGraphForm* OpenGraphForm(TProbeContext& context) { return qobject_cast<TGraphForm*>(OpenChartWindow(context)); }

const TProbeWindowRegistration chartWindow({"TGraphForm", [](const TProbeContext&) { return ChartTypeCount; },
                                            OpenChartWindow});

// The layout menu of the chart window, dropped down from the layout button.
const TProbeWindowRegistration layoutMenu({"TKorpHintMenu", [](const TProbeContext&) { return ChartTypeCount; },
                                           [](TProbeContext& context) -> QWidget* {
                                             TGraphForm* form = OpenGraphForm(context);
                                             if (!form) return nullptr;
                                             form->ToolButton1Click();
                                             return form->LayoutMenu;
                                           }});

const TProbeWindowRegistration saveLayout(
    {"TSaveLayoutForm", [](const TProbeContext&) { return ChartTypeCount; }, [](TProbeContext& context) -> QWidget* {
       TGraphForm* form = OpenGraphForm(context);
       if (!form || !form->LayoutTarget()) return nullptr;
       TGraphOutput* target = form->LayoutTarget();
       auto* dialog = new TSaveLayoutForm(form, target->chartType, *target->Layout(), form->LayoutsFolder());
       dialog->setAttribute(Qt::WA_DeleteOnClose);
       dialog->show();
       return dialog;
     }});

const TProbeWindowRegistration layouts(
    {"TLayoutsForm", [](const TProbeContext&) { return ChartTypeCount; }, [](TProbeContext& context) -> QWidget* {
       TGraphForm* form = OpenGraphForm(context);
       if (!form || !form->LayoutTarget()) return nullptr;
       TGraphOutput* target = form->LayoutTarget();
       auto* dialog = new TLayoutsForm(form, form->LayoutsFolder(), AnsiString(ChartTypeRow(target->chartType).family),
                                       target->layoutName, true);
       dialog->setAttribute(Qt::WA_DeleteOnClose);
       dialog->show();
       return dialog;
     }});

// The layout settings dialogs over a chart window; the frame dialogs with the persons' boxes
// selected.
template <class Dialog>
QWidget* OpenSettingsDialog(TProbeContext& context, bool selectPersons) {
  TGraphForm* form = OpenGraphForm(context);
  if (!form) return nullptr;
  if (selectPersons) form->SelectFramesByKind("indi", false);
  auto* dialog = new Dialog(*form);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->Fill();
  dialog->show();
  return dialog;
}

const TProbeWindowRegistration graphBorders({"TGraphBordersForm", [](const TProbeContext&) { return ChartTypeCount; },
                                             [](TProbeContext& context) {
                                               return OpenSettingsDialog<TGraphBordersForm>(context, true);
                                             }});
const TProbeWindowRegistration graphShadow({"TGraphShadowForm", [](const TProbeContext&) { return ChartTypeCount; },
                                            [](TProbeContext& context) {
                                              return OpenSettingsDialog<TGraphShadowForm>(context, true);
                                            }});
const TProbeWindowRegistration graphDistances(
    {"TGraphDistancesForm", [](const TProbeContext&) { return ChartTypeCount; },
     [](TProbeContext& context) { return OpenSettingsDialog<TGraphDistancesForm>(context, false); }});
const TProbeWindowRegistration graphLines({"TGraphLinesForm", [](const TProbeContext&) { return ChartTypeCount; },
                                           [](TProbeContext& context) {
                                             return OpenSettingsDialog<TGraphLinesForm>(context, false);
                                           }});
const TProbeWindowRegistration graphGenerationLimits(
    {"TGraphGenerationLimitsForm", [](const TProbeContext&) { return ChartTypeCount; },
     [](TProbeContext& context) { return OpenSettingsDialog<TGraphGenerationLimitsForm>(context, false); }});

}  // namespace
