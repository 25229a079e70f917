#pragma once
// The chart window's calls of a chart output in their order, played without a window: for
// tests, chart-probe and the benchmarks.
//
//   Throw, Build; the layout geometry; ThrowDisplayLists; pages prepared 0 and page count -1;
//   PreparePage 1 (and the current page); then one page more per idle round until the page
//   count is known; the drawing context; Render.
#include "chart/GraphOutput.h"

#include <cstdint>
#include <vector>

class Canvas;

struct TChartWindowRun {
  Canvas* canvas = nullptr;  // measures and draws; its pixels per inch give the scales
  std::int32_t currentPage = 1;
  bool render = true;
  RenderFlags renderFlags;
  double zoom = 1.0;
  // Idle rounds are stopped after this many (a list that never ends its pagination).
  std::int32_t maximumIdleRounds = 100000;
};

// Before a layout pass: the canvas, its scales, the layout's paper and printable sizes and
// its page margins.
void SetLayoutPassGeometry(TGraphOutput& output, Canvas* canvas);
// Build and lay out (steps 1 to 3); answers the number of idle rounds used.
std::int32_t BuildAndPaginate(TGraphOutput& output, const TChartWindowRun& run);
// Lay out again after a change of layout or page set-up (steps 2 and 3).
std::int32_t Paginate(TGraphOutput& output, const TChartWindowRun& run);
// The whole sequence: build, lay out, draw the current page.
void PlayChartWindowCalls(TGraphOutput& output, const TChartWindowRun& run);

// ---- What the chart window asks of the output it shows

// The output that holds a page: for a book the section of that page (nullptr for a page of
// no section), with the page inside it; any other output itself with the same page.
struct TPageSection {
  TGraphOutput* output = nullptr;
  std::int32_t page = -1;
};
TPageSection PageSection(TGraphOutput& output, std::int32_t page);

// The reps the navigate tool offers as buttons on a page: for a tree every person rep of
// every generation from the lowest up, then every jump connector of the same generations;
// for a list the person reps of that page, in reading order. For a book those of the page's
// section.
std::vector<TRep*> NavigableReps(TGraphOutput& output, std::int32_t page);
