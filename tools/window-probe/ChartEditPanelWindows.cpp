// The chart window with the persons' boxes selected, so that its edit panel shows (--record N
// picks the chart type), and the frames block's style menu dropped down from its button.
#include "ProbeCharts.h"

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

TGraphForm* OpenWithPersonsSelected(TProbeContext& context) {
  TGraphForm* form = OpenProbeChart(context, ProbeStartPerson(context.mainForm ? context.mainForm->Tree() : nullptr));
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
