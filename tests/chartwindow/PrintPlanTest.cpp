// The print plan: sheet origins of a poster, the order of pages and copies, the range cut to
// the chart, and the offsets and clip rectangles in printer pixels.
#include "chartwindow/PrintPlan.h"

#include "output/KorpPrintDocument.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 210 x 297 mm paper, margins of 10 mm, 5 mm overlap; a drawing of 500 x 400 mm needs 3 by 2
// sheets (steps of 185 and 272 mm).
TKorpPrintDocument Poster(double width = 500, double height = 400) {
  TKorpPrintDocument document;
  document.SetPaperWidth(210);
  document.SetPaperHeight(297);
  document.SetLeftMargin(10);
  document.SetRightMargin(10);
  document.SetTopMargin(10);
  document.SetBottomMargin(10);
  document.SetPageOverlap(5);
  document.SetWidth(width);
  document.SetHeight(height);
  return document;
}

TPrintRun MakeRun(bool poster, std::int32_t pageCount) {
  TPrintRun run;
  run.poster = poster;
  run.pageCount = pageCount;
  run.marginLeft = run.marginTop = 10;
  run.printableWidth = 190;
  run.printableHeight = 277;
  return run;
}

std::vector<std::int32_t> Pages(const TPrintPlan& plan) {
  std::vector<std::int32_t> pages;
  for (const TPrintSheet& sheet : plan.Sheets()) pages.push_back(sheet.page);
  return pages;
}

}  // namespace

TEST(PrintPlan, SheetOriginsOfAPosterRowByRow) {
  const TKorpPrintDocument document = Poster();
  ASSERT_EQ(document.GetPagesAcross(), 3);
  ASSERT_EQ(document.GetPagesDown(), 2);
  struct Case {
    int sheet;
    double x, y;
  };
  for (const Case& c : std::vector<Case>{{1, 10, 10}, {2, 195, 10}, {3, 380, 10},
                                         {4, 10, 282}, {5, 195, 282}, {6, 380, 282}}) {
    SCOPED_TRACE(c.sheet);
    EXPECT_DOUBLE_EQ(SheetOriginX(document, true, c.sheet), c.x);
    EXPECT_DOUBLE_EQ(SheetOriginY(document, true, c.sheet), c.y);
    // Not a poster: every page at the margins.
    EXPECT_DOUBLE_EQ(SheetOriginX(document, false, c.sheet), 10);
    EXPECT_DOUBLE_EQ(SheetOriginY(document, false, c.sheet), 10);
  }
}

TEST(PrintPlan, PagesRangesAndCopiesInTheirOrder) {
  const TKorpPrintDocument document = Poster();
  // All sheets of a poster, each drawing page 1 of the chart.
  {
    const TPrintPlan plan(document, MakeRun(true, 1));
    EXPECT_EQ(plan.LastPageOfChart(), 6);
    const std::vector<TPrintSheet> sheets = plan.Sheets();
    ASSERT_EQ(sheets.size(), 6u);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      EXPECT_EQ(sheets[i].page, static_cast<std::int32_t>(i + 1));
      EXPECT_EQ(sheets[i].renderPage, 1);
      EXPECT_EQ(sheets[i].newSheet, i > 0);
    }
    EXPECT_DOUBLE_EQ(sheets[4].originX, 195);
    EXPECT_DOUBLE_EQ(sheets[4].originY, 282);
    EXPECT_DOUBLE_EQ(sheets[4].visible.left, 195);
    EXPECT_DOUBLE_EQ(sheets[4].visible.right, 405);
    EXPECT_DOUBLE_EQ(sheets[4].visible.bottom, 579);
  }
  struct Case {
    const char* name;
    bool poster, all;
    std::int32_t pageCount, from, to, copies;
    bool collate;
    std::vector<std::int32_t> pages;
  };
  const std::vector<Case> cases = {
      {"three collated copies", false, false, 5, 1, 2, 3, true, {1, 2, 1, 2, 1, 2}},
      {"three uncollated copies", false, false, 5, 1, 2, 3, false, {1, 1, 1, 2, 2, 2}},
      {"a list's pages", false, true, 3, 1, 1, 1, false, {1, 2, 3}},
      {"a range past the last page", false, false, 3, 2, 9, 1, false, {2, 3}},
      {"a poster's range past its sheets", true, false, 1, 5, 8, 1, false, {5, 6}},
      {"a range beyond the last page", false, false, 3, 4, 9, 2, true, {}},
      {"a range that ends before it starts", false, false, 5, 3, 2, 1, false, {}},
      {"no copies", false, true, 3, 1, 1, 0, false, {}},
      {"a first page below 1", false, false, 3, -2, 1, 1, false, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPrintRun run = MakeRun(c.poster, c.pageCount);
    run.allPages = c.all;
    run.fromPage = c.from;
    run.toPage = c.to;
    run.copies = c.copies;
    run.collate = c.collate;
    const TPrintPlan plan(document, run);
    EXPECT_EQ(Pages(plan), c.pages);
    EXPECT_EQ(plan.IsEmpty(), c.pages.empty());
  }
  // A list's pages are drawn as themselves, each at the layout's margins with no offset.
  const TPrintPlan list(document, MakeRun(false, 3));
  for (const TPrintSheet& sheet : list.Sheets()) {
    EXPECT_EQ(sheet.renderPage, sheet.page);
    EXPECT_DOUBLE_EQ(sheet.originX, 10);
    EXPECT_DOUBLE_EQ(sheet.originY, 10);
    EXPECT_EQ(sheet.offset, (CanvasPoint{0, 0}));
  }
}

TEST(PrintPlan, OffsetsAndClipsInPrinterPixels) {
  const TKorpPrintDocument document = Poster();
  struct Case {
    double pixelsPerMm;
    int physicalX, physicalY;
    std::vector<CanvasPoint> offsets;  // sheets 1 to 6
    CanvasRect clip;
  };
  const std::vector<Case> cases = {
      // 300 dpi: 185 mm are 2185.035 pixels, 272 mm 3212.592, 287 mm 3389.757.
      {11.811, 0, 0, {{0, 0}, {-2185, 0}, {-4370, 0}, {0, -3213}, {-2185, -3213}, {-4370, -3213}},
       {118, 118, 2362, 3390}},
      // Halves go to the even neighbour: 92.5 to 92, 277.5 to 278, 143.5 to 144.
      {0.5, 0, 0, {{0, 0}, {-92, 0}, {-185, 0}, {0, -136}, {-92, -136}, {-185, -136}}, {5, 5, 100, 144}},
      // A physical offset moves both back.
      {0.5, 3, 4, {{-3, -4}, {-95, -4}, {-188, -4}, {-3, -140}, {-95, -140}, {-188, -140}}, {2, 1, 97, 140}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixelsPerMm);
    TPrintRun run = MakeRun(true, 1);
    run.pixelsPerMmX = run.pixelsPerMmY = c.pixelsPerMm;
    run.physicalOffsetX = c.physicalX;
    run.physicalOffsetY = c.physicalY;
    const std::vector<TPrintSheet> sheets = TPrintPlan(document, run).Sheets();
    ASSERT_EQ(sheets.size(), 6u);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(sheets[i].offset, c.offsets[i]);
      EXPECT_EQ(sheets[i].clip, c.clip);
    }
  }
}
