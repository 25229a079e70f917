// The content editor over the persons of a chart (--record N picks the chart type) and the
// symbol dialog it opens for a user-defined prefix.
#include "ProbeWindows.h"

#include "app/EntryPoints.h"
#include "app/Main.h"
#include "chart/ChartTypes.h"
#include "chart/GraphFactory.h"
#include "chartwindow/Graph.h"
#include "chartwindow/GraphContent.h"
#include "chartwindow/GraphContent_Symbol.h"
#include "model/GEDCOMclasses.h"

#include <QTreeWidget>

namespace {

TGraphForm* OpenChart(TProbeContext& context) {
  TMainForm* main = context.mainForm;
  if (!main || !ChartEntryPoints().CreateChartWindow || !main->Tree() || main->Tree()->individuals.Count() == 0)
    return nullptr;
  std::vector<TIndividual*> start{main->Tree()->individuals.GetItem(0)};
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
  return qobject_cast<TGraphForm*>(window->Widget());
}

const TProbeWindowRegistration contentForm(
    {"TGraphContentForm", [](const TProbeContext&) { return ChartTypeCount; }, [](TProbeContext& context) -> QWidget* {
       TGraphForm* chart = OpenChart(context);
       if (!chart) return nullptr;
       chart->SelectFramesByKind("indi", false);
       auto* form = new TGraphContentForm(chart);
       form->setAttribute(Qt::WA_DeleteOnClose);
       // Charts without person boxes edit their sort keys.
       if (!chart->PrepareContentForm(*form, 1) && !chart->PrepareContentForm(*form, 2)) {
         delete form;
         return nullptr;
       }
       form->show();
       // A few groups open, as a user looking for a field has them.
       for (int i = 0; i < form->ContentTree->topLevelItemCount(); ++i) {
         QTreeWidgetItem* item = form->ContentTree->topLevelItem(i);
         if (item->childCount() > 0 && i % 3 == 0) item->setExpanded(true);
       }
       return form;
     }});

const TProbeWindowRegistration symbolForm({"TGraphSymbolForm", [](const TProbeContext&) { return 0; }, [](TProbeContext&) -> QWidget* {
                                             auto* form = new TGraphSymbolForm;
                                             form->setAttribute(Qt::WA_DeleteOnClose);
                                             form->text = QStringLiteral("*");
                                             form->face = QStringLiteral("Wingdings");
                                             form->show();
                                             return form;
                                           }});

}  // namespace
