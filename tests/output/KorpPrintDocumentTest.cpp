/*
 * Checks how a print document splits a page over sheets of paper, limits its margins and hands
 * drawing to a handler. Paper size, margins and overlap together decide the sheet count, and the
 * margins depend on the paper, so the paper has to be set first.
 */
#include "output/KorpPrintDocument.h"
#include "output/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace {

// The paper is square, left also serves as top and right as bottom, so one expected count covers
// both directions. Paper goes first: margins set before it would be cut to 0.
TKorpPrintDocument Document(double paper, double left, double right, double overlap) {
  TKorpPrintDocument d;
  d.SetPaperWidth(paper);
  d.SetPaperHeight(paper);
  d.SetLeftMargin(left);
  d.SetRightMargin(right);
  d.SetTopMargin(left);
  d.SetBottomMargin(right);
  d.SetPageOverlap(overlap);
  return d;
}

}  // namespace

TEST(KorpPrintDocument, SheetCounts) {
  struct Case {
    double paper, left, right, overlap, size;
    int sheets;
  } cases[] = {
      {210, 10, 10, 10, 210, 1},    // equal to the paper
      {210, 10, 10, 10, 100, 1},    // smaller
      {210, 10, 10, 10, 400, 3},    // step 180: Trunc(190 / 180) + 2
      {210, 10, 10, 10, 390, 3},
      {210, 10, 10, 10, 570, 4},
      {200, 10, 10, 0, 200, 1},
      {200, 10, 10, 0, 200.1, 2},
      {200, 10, 10, 0, 380, 3},     // a whole number of steps gives one sheet more
      {210, 10, 10, 190, 215, 7},   // step 0 counts as 1 mm
      {210, 10, 10, 250, 215, 7},   // a negative step too
      {210, 10, 10, 0, 1e300, kMaxSheetsPerDirection},
  };
  // Two sheets are the least once the size exceeds the paper. At 570 the excess of 360 is two
  // steps of 180, which gives 2 + 2 = 4.
  for (const Case& c : cases) {
    TKorpPrintDocument d = Document(c.paper, c.left, c.right, c.overlap);
    d.SetWidth(c.size);
    d.SetHeight(c.size);
    EXPECT_EQ(d.GetPagesAcross(), c.sheets) << c.size << " overlap " << c.overlap;
    EXPECT_EQ(d.GetPagesDown(), c.sheets) << c.size << " overlap " << c.overlap;
  }
}

TEST(KorpPrintDocument, MarginsAreClampedAndReported) {
  TKorpPrintDocument d;
  int changes = 0;
  d.onMarginChange = [&] { ++changes; };
  d.SetPaperWidth(210);
  d.SetPaperHeight(297);

  d.SetLeftMargin(-5);  // equal to the current 0 after limiting, but not as given: fires
  EXPECT_EQ(d.LeftMargin(), 0);
  EXPECT_EQ(changes, 1);
  d.SetRightMargin(20);
  // The opposite margin and 1 mm of printable width are kept: 210 - 20 - 1 = 189.
  d.SetLeftMargin(500);
  EXPECT_EQ(d.LeftMargin(), 189);
  EXPECT_EQ(changes, 3);
  d.SetLeftMargin(189);  // unchanged: nothing fires
  EXPECT_EQ(changes, 3);
  d.SetBottomMargin(400);
  EXPECT_EQ(d.BottomMargin(), 296);
  d.SetTopMargin(10);
  EXPECT_EQ(d.TopMargin(), 0);  // 297 - 296 - 1
  // The top margin stays at 0, yet this call counts, because the value asked for differed from the
  // current one.
  EXPECT_EQ(changes, 5);

  // Before the paper is known no margin goes negative.
  TKorpPrintDocument empty;
  empty.SetLeftMargin(10);
  empty.SetBottomMargin(10);
  EXPECT_EQ(empty.LeftMargin(), 0);
  EXPECT_EQ(empty.BottomMargin(), 0);
}

TEST(KorpPrintDocument, RenderPageCallsTheHandler) {
  TKorpPrintDocument d;
  RecordingCanvas canvas;
  d.RenderPage(nullptr, canvas, 1, {0, 0}, 4, 4, 1);  // no handler: nothing happens
  // Only the address matters; it shows that the sender is passed on unchanged.
  int sender = 0;
  int calls = 0;
  d.onRender = [&](const void* from, Canvas& target, int page, CanvasPoint offset, double h, double v, double zoom) {
    ++calls;
    EXPECT_EQ(from, &sender);
    EXPECT_EQ(&target, &canvas);
    EXPECT_EQ(page, 3);
    EXPECT_EQ(offset, (CanvasPoint{25, 30}));
    EXPECT_EQ(h, 4.5);
    EXPECT_EQ(v, 5.5);
    EXPECT_EQ(zoom, 0.5);
  };
  d.RenderPage(&sender, canvas, 3, {25, 30}, 4.5, 5.5, 0.5);
  // Without this count the checks inside the handler would pass unnoticed if it were never called.
  EXPECT_EQ(calls, 1);
}
