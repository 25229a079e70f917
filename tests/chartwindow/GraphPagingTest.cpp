/*
 * Drives a chart pager against a recording output and checks which calls it makes there and what
 * it leaves in the print document. A test passes a fake chart to Use, which connects it to the
 * pager, and then calls Build, which throws, builds and paginates; IdlePaginate and ShowPage go on
 * to prepare later pages. Paper sizes and margins travel from the installed printer service into
 * the layout and the document, so the tests compare these three. A printer service must therefore
 * be in scope, and special layout values set, between Use and Build.
 */
#include "chartwindow/GraphPaging.h"

#include "chart/ChartWindowCalls.h"
#include "output/RecordingCanvas.h"
#include "tests/chartwindow/ChartWindowTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A printer whose paper does not turn with its orientation (a driver that ignores it): the
// orientation check keeps asking for a turn.
class TStubbornPrinter final : public IPrinterService {
 public:
  bool HasPrinter() const override { return true; }
  double PaperWidth() const override { return 210; }
  double PaperHeight() const override { return 297; }
  TPrinterMargins UnprintableMargins() const override { return {}; }
  double PixelsPerMMX() const override { return 10; }
  double PixelsPerMMY() const override { return 10; }
  TPrinterOrientation Orientation() const override { return orientation; }
  // Counts every call, while PaperWidth and PaperHeight go on answering 210 by 297. A turn thus
  // never improves the sheet count, and just a limit in the caller can end the turning.
  void SetOrientation(TPrinterOrientation value) override {
    orientation = value;
    ++changes;
  }
  TPrinterOrientation orientation = TPrinterOrientation::Portrait;
  int changes = 0;
};

class PagerTest : public ::testing::Test {
 protected:
  // The fixture and the pager share one object, so the assertions see what the pager did. Margins
  // are written here, so a test that wants others has to set them after this call.
  void Use(std::shared_ptr<TRecordingOutput> fake) {
    output = fake;
    pager.output = fake;
    TRenderSettings& layout = *fake->Layout();
    layout.pageMarginLeft = layout.pageMarginRight = layout.pageMarginTop = layout.pageMarginBottom = 10;
  }
  // Throw and Build go to the output directly, so they are the first two recorded calls; what
  // follows in the record comes from the pager.
  void Build() {
    output->Throw();
    output->Build();
    pager.PaginateChart(false);
  }

  // Declared before the pager, which is constructed with it and writes page counts and paper sizes
  // into it.
  TKorpPrintDocument document;
  TGraphPager pager{document};
  std::shared_ptr<TRecordingOutput> output;
};

TEST_F(PagerTest, LayoutPassPlaysTheCallsOfTheLandedOrder) {
  pager.SetPixelsPerInch(96);
  Use(std::make_shared<TRecordingOutput>(3));
  // Set before Build, so the layout pass has to go on to page 2 instead of stopping after the
  // first.
  pager.currentPage = 2;
  Build();
  auto landed = std::make_shared<TRecordingOutput>(3);
  RecordingCanvas canvas(96);
  TChartWindowRun run;
  run.canvas = &canvas;
  run.currentPage = 2;
  // Without rendering and idle rounds the reference run stops after the layout pass, which makes
  // its calls comparable with the pager's.
  run.render = false;
  run.maximumIdleRounds = 0;
  BuildAndPaginate(*landed, run);
  EXPECT_EQ(output->PassCalls(), landed->PassCalls());
  EXPECT_EQ(output->PassCalls(), (std::vector<std::string>{"Throw", "Build", "Geometry 1 3779", "ThrowDisplayLists",
                                                           "PreparePage 1", "PreparePage 2"}));
  EXPECT_EQ(document.NumPages(), 2);
  // The total stays at -1 until counting has reached the end: two of the three pages are prepared
  // here, and the third is still to come.
  EXPECT_EQ(output->pageCount, -1);
  EXPECT_EQ(output->hints, &pager.hints);
}

TEST_F(PagerTest, IdleCountingIsOnePagePerTurnAndWaitsWhileBusy) {
  Use(std::make_shared<TRecordingOutput>(4));
  Build();
  EXPECT_EQ(output->pagesPrepared, 1);
  EXPECT_TRUE(pager.IdlePaginate(true));  // busy: nothing done now
  EXPECT_EQ(output->pagesPrepared, 1);
  // False means that counting goes on. The turns prepare pages 2 and 3 with false, and the one
  // that prepares page 4 returns true and fixes the page count at 4.
  EXPECT_FALSE(pager.IdlePaginate(false));
  EXPECT_EQ(output->pagesPrepared, 2);
  EXPECT_EQ(document.NumPages(), 2);
  EXPECT_FALSE(pager.IdlePaginate(false));
  EXPECT_TRUE(pager.IdlePaginate(false));
  EXPECT_EQ(output->pageCount, 4);
  // A turn after the end adds no call, so the last one recorded is still that of page 4.
  EXPECT_TRUE(pager.IdlePaginate(false));
  EXPECT_EQ(output->calls.back(), "PreparePage 4");
}

TEST_F(PagerTest, CaptionWithLayoutNameAndModifiedMark) {
  Use(std::make_shared<TRecordingOutput>(1));
  Build();
  EXPECT_EQ(pager.PageCaption(), "Title (Layout)");
  output->layoutModified = true;
  EXPECT_EQ(pager.PageCaption(), "Title (Layout*)");
}

TEST_F(PagerTest, ShowPageClampsAndPreparesAPagePastThePreparedOnes) {
  Use(std::make_shared<TRecordingOutput>(5));
  Build();
  // One page is prepared after Build, so showing page 3 has to prepare pages 2 and 3 first.
  pager.currentPage = 3;
  TPageState state = pager.ShowPage();
  EXPECT_EQ(pager.currentPage, 3);
  EXPECT_EQ(output->pagesPrepared, 3);
  EXPECT_EQ(document.NumPages(), 3);
  EXPECT_TRUE(state.nextEnabled);
  EXPECT_TRUE(state.previousEnabled);
  pager.currentPage = 9;
  state = pager.ShowPage();
  EXPECT_EQ(pager.currentPage, 5);
  EXPECT_EQ(state.lastPage, 5);
  EXPECT_FALSE(state.nextEnabled);
  EXPECT_FALSE(state.lastEnabled);
  pager.currentPage = 0;
  pager.ShowPage();
  EXPECT_EQ(pager.currentPage, 1);
}

TEST_F(PagerTest, PosterSizeAndAlwaysPageOne) {
  // The half in 500.5 tells the rounding rules apart: rounding halves up would give 501.
  Use(std::make_shared<TRecordingOutput>(1, 500.5, 123.4));
  Build();
  EXPECT_TRUE(pager.SpansSheets());
  EXPECT_EQ(pager.PosterSizeText(), "500 x 123 mm");  // half to even
  const TPageState state = pager.ShowPage();
  EXPECT_TRUE(state.poster);
  // For a poster the last page counts the sheets of paper, although the chart itself has a single
  // page.
  EXPECT_EQ(state.lastPage, document.GetPagesAcross() * document.GetPagesDown());
  RecordingCanvas canvas(96);
  // The factor 2.0 and 4 pixels per mm make 8 pixels per mm. So -80 and -40 become a left of 10
  // and a top of 5, and 800 and 400 become 100 and 50.
  pager.RenderOutput(canvas, 3, {}, 2.0, 4, 4, -80, -40, 800, 400);
  EXPECT_EQ(output->renderedPage, 1);
  // The clip without slack: the output widens it itself by 5 mm.
  EXPECT_DOUBLE_EQ(output->renderedClip.left, 10.0 - 5);
  EXPECT_DOUBLE_EQ(output->renderedClip.top, 5.0 - 5);
  EXPECT_DOUBLE_EQ(output->renderedClip.right, 100.0 + 5);
  EXPECT_DOUBLE_EQ(output->renderedClip.bottom, 50.0 + 5);
  // A paged chart renders the page asked for.
  Use(std::make_shared<TRecordingOutput>(4));
  Build();
  EXPECT_FALSE(pager.SpansSheets());
  EXPECT_EQ(pager.PosterSizeText(), "");
  pager.RenderOutput(canvas, 3, {}, 1.0, 4, 4, 0, 0, 800, 400);
  EXPECT_EQ(output->renderedPage, 3);
}

TEST_F(PagerTest, OrientationOfAPosterWithAPrinter) {
  TFakePrinterService printer(210, 297, {4, 5, 6, 7});
  ScopedPrinterService scope(printer);
  // Wide: fewer sheets on landscape paper, so the printer is turned once.
  Use(std::make_shared<TRecordingOutput>(1, 580, 200));
  output->Layout()->automaticOrientation = true;
  Build();
  EXPECT_EQ(printer.orientationChanges, 1);
  EXPECT_EQ(printer.Orientation(), TPrinterOrientation::Landscape);
  EXPECT_DOUBLE_EQ(output->Layout()->paperWidth, 297);
  EXPECT_DOUBLE_EQ(document.PaperWidth(), 297);
  // Tall: as many or more sheets turned, so it is left as it is.
  TFakePrinterService second(210, 297, {});
  ScopedPrinterService secondScope(second);
  // By bare paper size, 800 mm of height take three sheets upright and four turned, so turning
  // would cost paper.
  Use(std::make_shared<TRecordingOutput>(1, 190, 800));
  output->Layout()->automaticOrientation = true;
  Build();
  EXPECT_EQ(second.orientationChanges, 0);
  EXPECT_DOUBLE_EQ(document.PaperWidth(), 210);
  // Without automatic orientation nothing is turned.
  Use(std::make_shared<TRecordingOutput>(1, 580, 200));
  Build();
  EXPECT_EQ(second.orientationChanges, 0);
}

TEST_F(PagerTest, PrinterIsTurnedAtMostTwice) {
  TStubbornPrinter printer;
  ScopedPrinterService scope(printer);
  Use(std::make_shared<TRecordingOutput>(1, 580, 200));
  output->Layout()->automaticOrientation = true;
  Build();
  EXPECT_EQ(printer.changes, 2);
}

TEST_F(PagerTest, PrinterMarginsAndPaper) {
  TFakePrinterService printer(216, 279, {4, 5, 6, 7});
  ScopedPrinterService scope(printer);
  Use(std::make_shared<TRecordingOutput>(1));
  TRenderSettings& layout = *output->Layout();
  // The left margin of 2 lies below the printer's 4 and must rise, while the top margin of 20 lies
  // above its 5 and must stay. The printable width then is 216 - 4 - 10 = 202.
  layout.pageMarginLeft = 2;
  layout.pageMarginTop = 20;
  pager.CheckPrintSettings();
  EXPECT_DOUBLE_EQ(layout.paperWidth, 216);
  EXPECT_DOUBLE_EQ(layout.paperHeight, 279);
  EXPECT_DOUBLE_EQ(layout.pageMarginLeft, 4);   // raised to the unprintable margin
  EXPECT_DOUBLE_EQ(layout.pageMarginTop, 20);   // kept
  EXPECT_DOUBLE_EQ(layout.printableWidth, 216 - 4 - 10);  // inside the page margins
  EXPECT_DOUBLE_EQ(layout.printableHeight, 279 - 20 - 10);
  // Automatic margins are the printer's.
  layout.automaticMargins = true;
  Build();
  EXPECT_DOUBLE_EQ(layout.pageMarginTop, 5);
  EXPECT_DOUBLE_EQ(document.TopMargin(), 5);
}

TEST_F(PagerTest, NoPrinterLaysOutOnA4AndKeepsTheMargins) {
  TFakePrinterService none;  // knows no printer
  ScopedPrinterService scope(none);
  Use(std::make_shared<TRecordingOutput>(1, 580, 200));
  TRenderSettings& layout = *output->Layout();
  // The same wide chart gets a real printer turned, so an unturned A4 sheet here is due to the
  // missing printer.
  layout.automaticOrientation = true;
  layout.pageMarginLeft = 3;
  layout.pageMarginTop = 17;
  Build();
  EXPECT_DOUBLE_EQ(layout.paperWidth, 210);
  EXPECT_DOUBLE_EQ(layout.paperHeight, 297);
  EXPECT_DOUBLE_EQ(layout.printableWidth, 210 - 3 - 10);
  EXPECT_DOUBLE_EQ(layout.pageMarginLeft, 3);
  EXPECT_DOUBLE_EQ(layout.pageMarginTop, 17);
  EXPECT_DOUBLE_EQ(document.PaperWidth(), 210);  // not turned
  EXPECT_EQ(none.orientationChanges, 0);
}

TEST_F(PagerTest, DraggedMarginSnapsToTheUnprintableMargin) {
  TFakePrinterService printer(210, 297, {6, 6, 6, 6});
  ScopedPrinterService scope(printer);
  Use(std::make_shared<TRecordingOutput>(1));
  Build();
  int changes = 0;
  document.onMarginChange = [&] {
    ++changes;
    pager.MarginChange();
  };
  document.SetLeftMargin(2);
  EXPECT_DOUBLE_EQ(document.LeftMargin(), 6);
  EXPECT_DOUBLE_EQ(output->Layout()->pageMarginLeft, 6);  // the layout takes the snapped margin
  document.SetTopMargin(25);
  EXPECT_DOUBLE_EQ(output->Layout()->pageMarginTop, 25);
  EXPECT_FALSE(output->layoutModified);
  // Each of the two setters reports at least once. The count is left open above, because putting
  // the snapped margin back into the document may report again.
  EXPECT_GE(changes, 2);
}

}  // namespace
