#pragma once
// The one place that turns a chart type (1 to 28) into a chart output of the right class.
// The output gets a new layout, start Kekule number 1, start numbering "1" and its chart
// type; loading a layout (LoadLayout) is the caller's next step.
#include "chart/GraphOutput.h"
#include "chart/LayoutContext.h"

#include <bitset>
#include <memory>
#include <vector>

// One bit per row of the event table; used by the events list only.
using TEventTypeSet = std::bitset<56>;

// The start person is the first of `individuals` (none when it is empty). Types 1 to 5 are
// the trees; every type that has no output yet, 0 and every number above 28 give none. The
// referred output is the earlier book section a register list points into.
std::shared_ptr<TGraphOutput> CreateGraphOutput(int chartType, const std::vector<TIndividual*>& individuals,
                                                const TEventTypeSet& eventTypes = {},
                                                std::weak_ptr<TGraphOutput> referredOutput = {},
                                                const TLayoutContext* layoutContext = nullptr);
