#include "ProbeCharts.h"

#include "app/EntryPoints.h"
#include "app/Main.h"
#include "chart/GraphFactory.h"
#include "chartwindow/Graph.h"
#include "model/GEDCOMclasses.h"

TIndividual* ProbeStartPerson(TFamTree* tree) {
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

TGraphForm* OpenProbeChart(TProbeContext& context, TIndividual* start) {
  TMainForm* main = context.mainForm;
  if (!main || !ChartEntryPoints().CreateChartWindow) return nullptr;
  std::vector<TIndividual*> persons;
  if (start) persons.push_back(start);
  std::shared_ptr<TGraphOutput> output =
      CreateGraphOutput(context.record.value_or(1), persons, {}, {}, &main->LayoutContext());
  if (!output) return nullptr;
  output->LoadLayout("Standard");
  IOpenedChartWindow* window = ChartEntryPoints().CreateChartWindow();
  if (!window) return nullptr;
  window->SetOutput(output, false);
  window->InitChart();
  main->AddChartWindow(window->Widget());
  window->Widget()->show();
  window->SetBusy(false);
  return qobject_cast<TGraphForm*>(window->Widget());
}
