// The chart window's print set-up and the resolution dialog of its picture exports, each over
// a chart window of the family file (--record N picks the chart type, as for TGraphForm).
#include "ProbeWindows.h"

#include "chart/ChartTypes.h"
#include "chart/GraphOutput.h"
#include "chartwindow/Graph.h"
#include "chartwindow/GraphExport.h"
#include "chartwindow/PrintLayout.h"

#include <QWidget>

namespace {

TGraphForm* PrintExportWindowsOpenChart(TProbeContext& context) {
  for (const TProbeWindow& window : ProbeWindows())
    if (window.name == QStringLiteral("TGraphForm")) return qobject_cast<TGraphForm*>(window.open(context));
  return nullptr;
}

const TProbeWindowRegistration printLayout(
    {"TPrintLayoutForm", [](const TProbeContext&) { return ChartTypeCount; }, [](TProbeContext& context) -> QWidget* {
       TGraphForm* form = PrintExportWindowsOpenChart(context);
       if (!form) return nullptr;
       auto* dialog = new TPrintLayoutForm(form, form);
       dialog->setAttribute(Qt::WA_DeleteOnClose);
       dialog->show();
       return dialog;
     }});

const TProbeWindowRegistration graphExport(
    {"TGraphExportForm", [](const TProbeContext&) { return ChartTypeCount; }, [](TProbeContext& context) -> QWidget* {
       TGraphForm* form = PrintExportWindowsOpenChart(context);
       if (!form || !form->Output()) return nullptr;
       auto* dialog = new TGraphExportForm(form, form->Output()->chartWidth, form->Output()->chartHeight,
                                           form->PersonalFolder() / "chart.bmp", 96);
       dialog->setAttribute(Qt::WA_DeleteOnClose);
       dialog->show();
       return dialog;
     }});

}  // namespace
