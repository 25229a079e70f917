#pragma once
// Chart windows for the probe's chart views, opened as the main window's chart commands open
// them: --record N picks the chart type (1 to 28), --person N the start person, --layout NAME
// the layout (by default the standard one).
#include "ProbeWindows.h"

class TFamTree;
class TGraphForm;
class TIndividual;

// The individual with the longest line of fathers (up to 8), so that the trees show a few
// generations; the first one of the file when none has a father.
TIndividual* ProbeStartPerson(TFamTree* tree);

// The chart window on the chart of that person (none: the chart starts without one), or of the
// person --person names; the events list takes every event type. Null when the build has no
// chart window or the chart cannot be made (with the reason in the context's error for a
// person that does not exist or a layout that cannot be read). The window's title goes to
// standard error.
TGraphForm* OpenProbeChart(TProbeContext& context, TIndividual* start);
