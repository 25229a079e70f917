// The content editor over the persons of a chart (--record N picks the chart type) and the
// symbol dialog it opens for a user-defined prefix.
#include "ProbeCharts.h"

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
  if (!main || !main->Tree() || main->Tree()->individuals.Count() == 0) return nullptr;
  return OpenProbeChart(context, main->Tree()->individuals.GetItem(0));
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
