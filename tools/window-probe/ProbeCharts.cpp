/*
 * Chooses whom a chart starts from and builds the chart window around that person. The person
 * number and the layout name are settled first, then a chart output is made and given its layout,
 * and only then is a window created to take the output and be handed to the main window. A refused
 * person or layout therefore returns null before any window exists.
 */
#include "ProbeCharts.h"

#include "app/EntryPoints.h"
#include "app/Main.h"
#include "chart/GraphFactory.h"
#include "chart/GraphListKinds.h"
#include "chart/RenderSettings.h"
#include "chartwindow/Graph.h"
#include "model/GEDCOMclasses.h"
#include "model/Windows1252.h"

#include <cstdio>
#include <filesystem>
#include <string>

TIndividual* ProbeStartPerson(TFamTree* tree) {
  if (!tree || tree->individuals.Count() == 0) return nullptr;
  TIndividual* best = tree->individuals.GetItem(0);
  int bestDepth = 0;
  for (int i = 0; i < tree->individuals.Count(); ++i) {
    TIndividual* person = tree->individuals.GetItem(i);
    int depth = 0;
    // The limit of 8 also ends the walk when father links run in a circle. A person whose father
    // and grandfather are known, but nobody further back, gets depth 2.
    for (TIndividual* father = person->GetFather(); father && depth < 8; father = father->GetFather()) ++depth;
    // Only a greater depth wins, so among equals the person nearest the front of the list stays.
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
  if (context.person) {
    TFamTree* tree = main->Tree();
    // Without a tree the count is 0, so a request for person 1 is refused here and the tree is not
    // read below.
    const int count = tree ? tree->individuals.Count() : 0;
    if (*context.person > count) {
      context.error = "no person " + std::to_string(*context.person) + " (the file has " + std::to_string(count) + ")";
      return nullptr;
    }
    start = tree->individuals.GetItem(*context.person - 1);
  }
  const AnsiString layout = Windows1252::FromUtf8(context.layout.value_or("Standard"));
  if (!IsValidLayoutName(layout)) {
    context.error = "the layout name is not a file name: " + *context.layout;
    return nullptr;
  }
  std::vector<TIndividual*> persons;
  if (start) persons.push_back(start);
  TEventTypeSet eventTypes;
  eventTypes.set();
  std::shared_ptr<TGraphOutput> output =
      CreateGraphOutput(context.record.value_or(1), persons, eventTypes, {}, &main->LayoutContext());
  if (!output) return nullptr;
  // A layout that is not built in is a file of the layouts folder (the chart would fall back to
  // another layout without it).
  std::error_code error;
  // The error_code form makes a path that cannot be examined count as no file instead of throwing.
  if (!IsBuiltInLayoutName(layout) &&
      !std::filesystem::is_regular_file(main->LayoutContext().LayoutsFolder() / (*context.layout + ".layout"), error)) {
    context.error = "no layout " + *context.layout + " in " + main->LayoutContext().LayoutsFolder().string();
    return nullptr;
  }
  if (!output->LoadLayout(layout)) {
    context.error = "the layout " + context.layout.value_or("Standard") + " could not be read";
    return nullptr;
  }
  IOpenedChartWindow* window = ChartEntryPoints().CreateChartWindow();
  if (!window) return nullptr;
  window->SetOutput(output, false);
  window->InitChart();
  main->AddChartWindow(window->Widget());
  window->Widget()->show();
  window->SetBusy(false);
  std::fprintf(stderr, "window-probe: chart window \"%s\"\n", window->Widget()->windowTitle().toUtf8().constData());
  return qobject_cast<TGraphForm*>(window->Widget());
}
