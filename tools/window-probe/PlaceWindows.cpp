// The places window, the place editor and the world map, opened as their commands open them.
#include "ProbeWindows.h"

#include "app/Main.h"
#include "app/WindowRegistry.h"
#include "model/GEDCOMclasses.h"
#include "records/Locations.h"
#include "records/Locations_Editor.h"
#include "records/Map.h"

#include <QTabWidget>
#include <QWidget>

namespace {

int PlaceCount(const TProbeContext& context) {
  return context.mainForm && context.mainForm->Tree() ? context.mainForm->Tree()->places.Count() : 0;
}

const TProbeWindowRegistration placesWindow(
    {"TLocationsForm", [](const TProbeContext&) { return 0; },
     [](TProbeContext& context) -> QWidget* {
       if (!context.mainForm) return nullptr;
       return Windows().Open(TSingleWindow::PlacesWindow);
     }});

// The place editor on a place record (the first with coordinates when none is named; a new one
// for the first event place when the file has no place records).
const TProbeWindowRegistration placeEditor(
    {"TEditLocationForm", PlaceCount,
     [](TProbeContext& context) -> QWidget* {
       TFamTree* tree = context.mainForm ? context.mainForm->Tree() : nullptr;
       if (!tree) return nullptr;
       TLocation* place = nullptr;
       if (context.record && *context.record >= 1 && *context.record <= tree->places.Count()) {
         place = tree->places.GetItem(*context.record - 1);
       } else {
         for (TLocation* candidate : tree->places)
           if (candidate->latitude != NoCoordinate && candidate->longitude != NoCoordinate) {
             place = candidate;
             break;
           }
         if (!place && tree->places.Count() > 0) place = tree->places.GetItem(0);
       }
       if (!place) {
         for (TIndividual* person : tree->individuals) {
           for (TEvent* event : person->events)
             if (!event->place.empty()) {
               place = tree->places.FindOrAdd(event->place);
               break;
             }
           if (place) break;
         }
       }
       if (!place) return nullptr;
       context.mainForm->EditRecord(place);
       // Its coordinates page, which holds the most controls.
       if (TEditLocationForm* editor = PlaceEditor()) editor->PageControl->setCurrentIndex(1);
       return PlaceEditor();
     }});

const TProbeWindowRegistration mapWindow(
    {"TMapForm", [](const TProbeContext&) { return 0; },
     [](TProbeContext& context) -> QWidget* {
       if (!context.mainForm) return nullptr;
       QWidget* map = Windows().Open(TSingleWindow::MapWindow);
       // The zoom's animation runs to its end at once.
       if (auto* form = qobject_cast<TMapForm*>(map)) {
         while (form->AnimationStep() < MapAnimationSteps) form->Timer1Timer();
       }
       return map;
     }});

}  // namespace
