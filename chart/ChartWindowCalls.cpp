/*
 * Takes a chart output through building, pagination and drawing in a fixed order, and finds the
 * reps that can be navigated to on one page. PlayChartWindowCalls contains BuildAndPaginate, which
 * contains Paginate, so each pagination starts with new geometry and no display lists.
 * NavigableReps first has PageSection turn a book page into a section and its inner page, and then
 * works on that one tree or list.
 */
#include "chart/ChartWindowCalls.h"

#include "chart/GraphBook.h"
#include "chart/GraphConnector.h"
#include "chart/GraphTree.h"
#include "output/Canvas.h"

void SetLayoutPassGeometry(TGraphOutput& output, Canvas* canvas) {
  TLayoutGeometry geometry;
  geometry.canvas = canvas;
  geometry.xScale = canvas ? canvas->PixelsPerInchX() / 25.4 : 0;
  geometry.yScale = canvas ? canvas->PixelsPerInchY() / 25.4 : 0;
  if (canvas) geometry.pixelsPerInch = canvas->PixelsPerInchX();
  if (const TRenderSettings* layout = output.Layout()) {
    geometry.paperWidth = layout->paperWidth;
    geometry.paperHeight = layout->paperHeight;
    geometry.printableWidth = layout->printableWidth;
    geometry.printableHeight = layout->printableHeight;
    geometry.marginLeft = layout->pageMarginLeft;
    geometry.marginTop = layout->pageMarginTop;
    geometry.marginRight = layout->pageMarginRight;
    geometry.marginBottom = layout->pageMarginBottom;
  }
  output.SetLayoutGeometry(geometry);
}

std::int32_t Paginate(TGraphOutput& output, const TChartWindowRun& run) {
  SetLayoutPassGeometry(output, run.canvas);
  output.ThrowDisplayLists();
  output.pagesPrepared = 0;
  // -1 stands for a count not known yet. The idle loop below runs on this value, so it is reset
  // before page 1 is prepared.
  output.pageCount = -1;
  output.PreparePage(1);
  if (output.pagesPrepared < run.currentPage) output.PreparePage(run.currentPage);
  std::int32_t rounds = 0;
  while (output.pageCount == -1 && rounds < run.maximumIdleRounds) {
    const std::int32_t before = output.pagesPrepared;
    output.PreparePage(output.pagesPrepared + 1);
    ++rounds;
    if (output.pagesPrepared == before && output.pageCount == -1) break;  // nothing more comes
  }
  return rounds;
}

std::int32_t BuildAndPaginate(TGraphOutput& output, const TChartWindowRun& run) {
  output.SetContentCaptionFlags();
  output.Throw();
  output.Build();
  return Paginate(output, run);
}

void PlayChartWindowCalls(TGraphOutput& output, const TChartWindowRun& run) {
  BuildAndPaginate(output, run);
  if (!run.render) return;
  TDrawContext context;
  context.canvas = run.canvas;
  context.xScale = output.xScale;
  context.yScale = output.yScale;
  context.clip = {0, 0, output.chartWidth, output.chartHeight};
  context.page = run.currentPage;
  output.SetDrawContext(context);
  output.Render(run.renderFlags, run.zoom);
}

TPageSection PageSection(TGraphOutput& output, std::int32_t page) {
  auto* book = dynamic_cast<TGraphBook*>(&output);
  if (!book) return {&output, page};
  std::int32_t index = -1, inner = -1;
  book->PageToSection(page, index, inner);
  TGraphOutput* section = book->sections.GetItem(index);
  if (!section) return {};
  return {section, inner};
}

std::vector<TRep*> NavigableReps(TGraphOutput& output, std::int32_t page) {
  std::vector<TRep*> reps;
  const TPageSection section = PageSection(output, page);
  if (!section.output) return reps;
  if (auto* tree = dynamic_cast<TGraphTree*>(section.output)) {
    for (std::int32_t g = tree->LowestGeneration(); g <= tree->HighestGeneration(); ++g)
      for (TRep* rep : tree->PersonRow(g))
        if (dynamic_cast<TIndiRep*>(rep)) reps.push_back(rep);
    for (std::int32_t g = tree->LowestGeneration(); g <= tree->HighestGeneration(); ++g)
      for (TRep* rep : tree->ConnectorRow(g))
        if (auto* connector = dynamic_cast<TConnectorRep*>(rep); connector && connector->jump) reps.push_back(rep);
  } else if (const TRepList* list = section.output->ListReps()) {
    // A list keeps the reps of its pages together, so they are picked by page. In a book this is
    // the page inside the section, not the page of the book.
    for (TRep* rep : *list)
      if (rep->page == section.page && dynamic_cast<TIndiRep*>(rep)) reps.push_back(rep);
  }
  return reps;
}
