// The chart window: --record N picks the chart type (1 to 28), on the first individual of the
// family file with the standard layout, opened as the main window's chart commands open it.
#include "ProbeCharts.h"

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

// Opens a chart for the probe's start person and, on top of it, the layout menu, the layout
// dialogs or a settings dialog. Every registration reports ChartTypeCount as its record count, and
// every opener goes through OpenChartWindow, so the chart is open before anything is shown over
// it. Null is passed up when no chart form results, and the two layout dialogs also need a layout
// target.
QWidget* OpenChartWindow(TProbeContext& context) {
  return OpenProbeChart(context, ProbeStartPerson(context.mainForm ? context.mainForm->Tree() : nullptr));
}

// The cast gives null both for a null widget and for one that is not a TGraphForm, so callers need
// only one check.
TGraphForm* OpenGraphForm(TProbeContext& context) { return qobject_cast<TGraphForm*>(OpenChartWindow(context)); }

const TProbeWindowRegistration chartWindow({"TGraphForm", [](const TProbeContext&) { return ChartTypeCount; },
                                            OpenChartWindow});

// The layout menu of the chart window, dropped down from the layout button.
const TProbeWindowRegistration layoutMenu({"TKorpHintMenu", [](const TProbeContext&) { return ChartTypeCount; },
                                           [](TProbeContext& context) -> QWidget* {
                                             TGraphForm* form = OpenGraphForm(context);
                                             if (!form) return nullptr;
                                             // The click handler has to run first, as the widget
                                             // handed back is the form's menu and not the form.
                                             form->ToolButton1Click();
                                             return form->LayoutMenu;
                                           }});

const TProbeWindowRegistration saveLayout(
    {"TSaveLayoutForm", [](const TProbeContext&) { return ChartTypeCount; }, [](TProbeContext& context) -> QWidget* {
       TGraphForm* form = OpenGraphForm(context);
       // The target is dereferenced below for its chart type and layout, so a chart without one
       // ends here.
       if (!form || !form->LayoutTarget()) return nullptr;
       TGraphOutput* target = form->LayoutTarget();
       auto* dialog = new TSaveLayoutForm(form, target->chartType, *target->Layout(), form->LayoutsFolder());
       // The dialog is shown without blocking and outlives this function, so it has to delete
       // itself when closed.
       dialog->setAttribute(Qt::WA_DeleteOnClose);
       dialog->show();
       return dialog;
     }});

const TProbeWindowRegistration layouts(
    {"TLayoutsForm", [](const TProbeContext&) { return ChartTypeCount; }, [](TProbeContext& context) -> QWidget* {
       TGraphForm* form = OpenGraphForm(context);
       if (!form || !form->LayoutTarget()) return nullptr;
       TGraphOutput* target = form->LayoutTarget();
       // The family comes from the table row of the target's own chart type, and the target's
       // current layout name is passed along with it.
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
  // Dialog must be a widget that can be built from a TGraphForm reference and has a Fill method.
  // The result is returned as QWidget*, which lets the registering lambdas below do without a
  // written return type.
  TGraphForm* form = OpenGraphForm(context);
  if (!form) return nullptr;
  // Selecting comes before the dialog is built and filled, so that the selection is already in
  // place when Fill runs.
  if (selectPersons) form->SelectFramesByKind("indi", false);
  auto* dialog = new Dialog(*form);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Filled before it is shown, so the dialog does not first appear without its values.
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
// With false the selection stays as the newly opened chart has it; the same holds for the lines
// and generation limits dialogs below.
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
