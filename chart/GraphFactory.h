#pragma once
// The one place that turns a chart type (1 to 28) into a chart output of the right class.
// The output gets a new layout, start Kekule number 1, start numbering "1" and its chart
// type; loading a layout (LoadLayout) is the caller's next step.
#include "chart/GraphListKinds.h"
#include "chart/GraphOutput.h"
#include "chart/LayoutContext.h"

#include <memory>
#include <vector>

// The start person is the first of `individuals` (none when it is empty). Types 1 to 5 are
// the trees, 6 to 28 the list and page charts; 0 and every number above 28 give none. The
// event types (one bit per row of the event table) serve the events list (type 15) only; the
// referred output is the earlier book section a register list (15, 22, 23, 25) points into.
std::shared_ptr<TGraphOutput> CreateGraphOutput(int chartType, const std::vector<TIndividual*>& individuals,
                                                const TEventTypeSet& eventTypes = {},
                                                std::weak_ptr<TGraphOutput> referredOutput = {},
                                                const TLayoutContext* layoutContext = nullptr);
