// The chart window with the persons' boxes selected, so that its edit panel shows (--record N
// picks the chart type), and the frames block's style menu dropped down from its button.
#include "ProbeWindows.h"

#include "app/EntryPoints.h"
#include "app/Main.h"
#include "app/controls/HintMenu.h"
#include "chart/ChartTypes.h"
#include "chart/GraphFactory.h"
#include "chartwindow/Graph.h"
#include "model/GEDCOMclasses.h"

#include <QApplication>
#include <QListWidget>
#include <QToolButton>

namespace {

// The individual with the most fathers above him (up to 8), so that trees show a few
// generations.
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

TGraphForm* OpenWithPersonsSelected(TProbeContext& context) {
  TMainForm* main = context.mainForm;
  if (!main || !ChartEntryPoints().CreateChartWindow) return nullptr;
  std::vector<TIndividual*> start;
  if (TIndividual* person = StartPerson(main->Tree())) start.push_back(person);
  std::shared_ptr<TGraphOutput> output = CreateGraphOutput(context.record.value_or(1), start, {}, {}, &main->LayoutContext());
  if (!output) return nullptr;
  output->LoadLayout("Standard");
  IOpenedChartWindow* window = ChartEntryPoints().CreateChartWindow();
  if (!window) return nullptr;
  window->SetOutput(output, false);
  window->InitChart();
  main->AddChartWindow(window->Widget());
  window->Widget()->show();
  window->SetBusy(false);
  auto* form = qobject_cast<TGraphForm*>(window->Widget());
  if (!form) return nullptr;
  // The persons' boxes, else the first kind the chart shows.
  form->SelectFramesByKind("indi", false);
  for (const char* key : {"partnership", "location", "source", "event", "header"})
    if (form->Selection().SelectedFrames.empty()) form->SelectFramesByKind(key, false);
  if (form->ContentList && form->ContentList->count() > 0) form->ContentList->item(0)->setSelected(true);
  return form;
}

const TProbeWindowRegistration editPanel({"TGraphForm.PanelEdit", [](const TProbeContext&) { return ChartTypeCount; },
                                          [](TProbeContext& context) -> QWidget* { return OpenWithPersonsSelected(context); }});

const TProbeWindowRegistration frameStyleMenu(
    {"TGraphForm.FrameStyleMenu", [](const TProbeContext&) { return ChartTypeCount; },
     [](TProbeContext& context) -> QWidget* {
       TGraphForm* form = OpenWithPersonsSelected(context);
       if (!form) return nullptr;
       form->FrameFillStyleClick();
       return form->FrameStyleMenu;
     }});

const TProbeWindowRegistration decorativeFrames(
    {"TGraphForm.Schmuckrahmen2", [](const TProbeContext&) { return ChartTypeCount; },
     [](TProbeContext& context) -> QWidget* {
       TGraphForm* form = OpenWithPersonsSelected(context);
       if (!form) return nullptr;
       form->Schmuckrahmen1Click();
       form->Schmuckrahmen2->popup(form->mapToGlobal(QPoint(0, 0)));
       return form->Schmuckrahmen2;
     }});

}  // namespace
