#include "output/KorpPrintPreviewGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A document of pages 100 mm wide and high on paper of the same size, 4 pixels per mm.
struct GeometryFixture : ::testing::Test {
  TKorpPrintDocument document;
  PreviewGeometry g;

  void SetUp() override {
    document.SetWidth(100);
    document.SetHeight(100);
    document.SetPaperWidth(100);
    document.SetPaperHeight(100);
    document.SetNumPages(3);
    g.document = &document;
    g.pixelsPerMMX = 4;
    g.pixelsPerMMY = 4;
    g.controlWidth = 400;
    g.controlHeight = 300;
    g.verticalBarWidth = 16;
    g.horizontalBarHeight = 16;
  }

  void SetAllMargins(double value) {
    document.SetLeftMargin(value);
    document.SetRightMargin(value);
    document.SetTopMargin(value);
    document.SetBottomMargin(value);
  }
};

}  // namespace

TEST_F(GeometryFixture, OriginsAndTotals) {
  g.tileVertical = true;
  EXPECT_EQ(g.PageOrigin(0), (CanvasPoint{25, 25}));
  EXPECT_EQ(g.PageOrigin(2), (CanvasPoint{25, 25 + 2 * 720}));
  EXPECT_EQ(g.TotalPixelHeight(), 1890);  // Round(400 * 3 + 320 * 2) + 50
  EXPECT_EQ(g.TotalPixelWidth(), 450);
  g.scrollV = 100;
  EXPECT_EQ(g.PageOrigin(1), (CanvasPoint{25, 645}));

  g.tileVertical = false;
  g.tileHorizontal = true;
  EXPECT_EQ(g.TotalPixelWidth(), 1410);
  EXPECT_EQ(g.PageOrigin(1), (CanvasPoint{505, -75}));

  // A grid: columns from the control width.
  g.tileVertical = true;
  g.scrollV = 0;
  g.controlWidth = 1100;
  g.UpdateColumns();
  EXPECT_EQ(g.columns, 2);  // Trunc((1100 - 16 - 50) / 480)
  EXPECT_EQ(g.PageOrigin(3), (CanvasPoint{505, 745}));
  EXPECT_EQ(g.TotalPixelHeight(), 400 * 2 + 320 + 50);
  document.SetNumPages(5);
  EXPECT_EQ(g.PageIndexAt(600, 800), 3);
  EXPECT_EQ(g.PageIndexAt(5000, 800), 3);  // the column is limited, not the index

  // No document: a 1 by 1 area and page 0.
  g.document = nullptr;
  EXPECT_EQ(g.TotalPixelWidth(), 1);
  EXPECT_EQ(g.TotalPixelHeight(), 1);
  EXPECT_EQ(g.PageIndexAt(100, 100), 0);
}

TEST_F(GeometryFixture, PageUnderAPoint) {
  // Without tiling the current page answers, -1 while none is current.
  EXPECT_EQ(g.PageIndexAt(100, 100), -1);
  g.currentPage = 2;
  EXPECT_EQ(g.PageIndexAt(100, 100), 1);

  g.tileVertical = true;
  PreviewGeometry::PagePoint p = g.PointToPage(25 + 40, 25 + 720 + 80);
  EXPECT_EQ(p.page, 2);
  EXPECT_FALSE(p.outside);
  EXPECT_DOUBLE_EQ(p.x, 10);
  EXPECT_DOUBLE_EQ(p.y, 20);
  EXPECT_TRUE(g.PointToPage(25 + 401, 100).outside);
  EXPECT_EQ(g.PointToPage(100, 25 + 400 + 100).page, 1);  // in the gap below page 1
  EXPECT_TRUE(g.PointToPage(100, 25 + 400 + 100).outside);

  g.zoom = 0;  // no scale: page 0 (index 0) and no position
  EXPECT_EQ(g.PageIndexAt(100, 1000), 0);
  EXPECT_EQ(g.PointToPage(100, 1000).x, 0);
}

TEST_F(GeometryFixture, FitZooms) {
  EXPECT_DOUBLE_EQ(g.FitWidthZoom(1), (400 - 16 - 50) / 400.0);
  EXPECT_DOUBLE_EQ(g.FitWidthZoom(0), g.FitWidthZoom(1));
  EXPECT_DOUBLE_EQ(g.FitWidthZoom(2), (400 - 16 - 50) / (800.0 + 80));
  EXPECT_DOUBLE_EQ(g.FitHeightZoom(1), (300 - 16 - 50) / 400.0);
  EXPECT_DOUBLE_EQ(g.FitHeightZoom(2), (300 - 16 - 50) / (800.0 + 320));
  EXPECT_DOUBLE_EQ(g.FitZoom(1, 1), g.FitHeightZoom(1));
  document.SetHeight(0);
  document.SetWidth(0);
  EXPECT_EQ(g.FitHeightZoom(1), 1);
  EXPECT_EQ(g.FitWidthZoom(1), 1);
  g.pixelsPerMMY = 0;
  EXPECT_EQ(g.FitHeightZoom(3), 1);
}

TEST_F(GeometryFixture, ScrollingAndZoom) {
  g.UpdateScrollBars();
  EXPECT_TRUE(g.horizontalBarVisible);  // 450 > 400 - 16
  EXPECT_TRUE(g.verticalBarVisible);    // 450 > 300 - 16
  EXPECT_EQ(g.ClampScrollH(1000), 450 - 384);
  EXPECT_EQ(g.ClampScrollV(1000), 450 - 284);
  EXPECT_EQ(g.ClampScrollH(-5), 0);

  PreviewGeometry::ScrollPositions to = g.ScrollForZoom(2);
  EXPECT_EQ(to.h, 200);
  EXPECT_EQ(to.v, 150);
  g.zoom = 2;
  g.UpdateScrollBars();
  EXPECT_EQ(g.ClampScrollH(to.h), 200);  // total 850: room enough
  g.scrollH = 200;
  g.scrollV = 150;
  to = g.ScrollForZoom(1);  // and back
  EXPECT_EQ(to.h, 0);
  EXPECT_EQ(to.v, 0);

  g.zoom = 0;  // from zoom 0 the positions stay
  to = g.ScrollForZoom(1);
  EXPECT_EQ(to.h, 200);
  EXPECT_EQ(to.v, 150);

  g.zoom = 1;
  to = g.CenterOn(50, 50);
  EXPECT_EQ(to.h, 0);  // Round(200 - 200)
  EXPECT_EQ(to.v, 50);
}

// The wheel's zoom: the point of the page under the pointer stays under it, in to and out.
TEST_F(GeometryFixture, ZoomAboutAPointKeepsThatPointOfThePage) {
  g.tileVertical = true;
  g.zoom = 1;
  g.scrollH = 30;
  g.scrollV = 400;
  const struct {
    int x, y;
    double zoom;
  } cases[] = {{60, 50, 2}, {350, 250, 2}, {200, 10, 0.5}, {25, 25, 3.7}, {399, 299, 0.3}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.zoom);
    PreviewGeometry zoomed = g;
    const PreviewGeometry::PagePoint before = g.PointToPage(test.x, test.y);
    const PreviewGeometry::ScrollPositions to = g.ScrollForZoom(test.zoom, test.x, test.y);
    zoomed.zoom = test.zoom;
    zoomed.scrollH = to.h;
    zoomed.scrollV = to.v;
    const PreviewGeometry::PagePoint after = zoomed.PointToPage(test.x, test.y);
    EXPECT_EQ(after.page, before.page);
    // Within what rounding the scroll positions and the page origins costs, in mm.
    const double pixel = 1.5 / (4 * std::min(1.0, test.zoom));
    EXPECT_NEAR(after.x, before.x, pixel);
    EXPECT_NEAR(after.y, before.y, pixel);
  }
}

TEST_F(GeometryFixture, CurrentPageAndVisibility) {
  document.SetNumPages(5);
  EXPECT_EQ(g.ClampCurrentPage(7), 5);
  EXPECT_EQ(g.ClampCurrentPage(-1), 0);
  EXPECT_EQ(g.ClampCurrentPage(3), 3);

  g.tileVertical = true;
  g.UpdateScrollBars();
  EXPECT_FALSE(g.IsPageVisible(0));
  EXPECT_TRUE(g.IsPageVisible(1));
  EXPECT_FALSE(g.IsPageVisible(3));
  PreviewGeometry::ScrollPositions to = g.ScrollPageIntoView(0);
  EXPECT_EQ(to.h, 0);
  EXPECT_EQ(to.v, 0);
  // Page 3 is higher than the view: its top goes 10 pixels below the top.
  to = g.ScrollPageIntoView(3);
  EXPECT_EQ(to.v, 25 + 1440 - 10);
  EXPECT_EQ(to.h, 25 - 10);  // wider than the view as well: its left edge 10 pixels in

  // At half size a page fits: its bottom goes 10 pixels above the bottom.
  g.zoom = 0.5;
  g.UpdateScrollBars();
  EXPECT_FALSE(g.horizontalBarVisible);
  to = g.ScrollPageIntoView(3);
  EXPECT_EQ(to.v, 25 + 720 + 200 - (300 - 10));
  EXPECT_EQ(g.FirstVisiblePage(), 0);
  EXPECT_EQ(g.LastVisiblePage(), 0);  // Trunc((300 - 25) / 360)
  g.scrollV = 400;
  EXPECT_EQ(g.FirstVisiblePage(), 1);
  EXPECT_EQ(g.LastVisiblePage(), 1);
  g.scrollV = 100000;
  EXPECT_EQ(g.LastVisiblePage(), 4);  // limited to the page count

  // Text is drawn only above 2 points.
  EXPECT_FALSE(g.ShowsTexts(8 * 0.5 / 2.5));
  g.zoom = 0.2;
  EXPECT_FALSE(g.ShowsTexts(8));
  g.zoom = 0.26;
  EXPECT_TRUE(g.ShowsTexts(8));
}

TEST_F(GeometryFixture, MarginHotZonesAndDragging) {
  SetAllMargins(10);
  g.tileVertical = true;
  g.showFullPages = true;
  // Lines of the first sheet: left and top at 25 + 40, right and bottom at 25 + 360.
  struct Case {
    int x, y;
    bool showMargins;
    PreviewDragState state;
  } cases[] = {
      {66, 200, true, PreviewDragState::Left},
      {383, 200, true, PreviewDragState::Right},
      {200, 64, true, PreviewDragState::Top},
      {200, 389, true, PreviewDragState::Bottom},
      {66, 66, true, PreviewDragState::TopLeft},
      {384, 62, true, PreviewDragState::TopRight},
      {62, 384, true, PreviewDragState::BottomLeft},
      {384, 386, true, PreviewDragState::BottomRight},
      {70, 200, true, PreviewDragState::None},  // 5 pixels away is not near
      // With arrows only: vertical lines above the picture, horizontal ones left of it.
      {66, 200, false, PreviewDragState::None},
      {66, 10, false, PreviewDragState::Left},
      {10, 66, false, PreviewDragState::Top},
      {200, 66, false, PreviewDragState::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(g.MarginHitAt(c.x, c.y, c.showMargins), c.state) << c.x << "," << c.y << " " << c.showMargins;
  }

  int changes = 0;
  document.onMarginChange = [&] { ++changes; };
  g.ApplyMarginDrag(PreviewDragState::Left, 25 + 5 * 4, 200, document);
  EXPECT_DOUBLE_EQ(document.LeftMargin(), 5);
  EXPECT_EQ(changes, 1);
  g.ApplyMarginDrag(PreviewDragState::BottomRight, 25 + 70 * 4, 25 + 60 * 4, document);
  EXPECT_DOUBLE_EQ(document.RightMargin(), 30);
  EXPECT_DOUBLE_EQ(document.BottomMargin(), 40);
  g.ApplyMarginDrag(PreviewDragState::Left, 2000, 200, document);  // kept within the paper
  EXPECT_DOUBLE_EQ(document.LeftMargin(), 100 - 30 - 1);
  g.ApplyMarginDrag(PreviewDragState::Top, 200, 0, document);
  EXPECT_DOUBLE_EQ(document.TopMargin(), 0);
}

TEST_F(GeometryFixture, SheetsOfAPoster) {
  // Pages 180 x 100 mm on 100 mm paper with margins of 10 and an overlap of 5: step 75,
  // three sheets across, pictures 250 x 100 mm.
  document.SetWidth(180);
  SetAllMargins(10);
  document.SetPageOverlap(5);
  g.tileVertical = true;
  g.showFullPages = true;
  g.controlWidth = 1100;
  g.controlHeight = 1000;
  EXPECT_EQ(g.PictureWidthPixels(), 1000);
  EXPECT_EQ(g.PictureHeightPixels(), 400);
  PreviewGeometry::MarginLines lines = g.MarginLinesOf(0);
  EXPECT_EQ(lines.left, (std::vector<int>{65, 365, 665}));
  EXPECT_EQ(lines.right, (std::vector<int>{385, 685, 985}));
  EXPECT_EQ(lines.top, (std::vector<int>{65}));
  EXPECT_EQ(lines.bottom, (std::vector<int>{385}));
  std::vector<PreviewGeometry::SheetBox> boxes = g.SheetBoxesOf(1);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[2].number, 6);
  EXPECT_EQ(boxes[2].rect, (CanvasRect{665, 65 + 720, 985, 385 + 720}));
  EXPECT_EQ(g.FirstSheetOf(1), 4);
  EXPECT_EQ(g.LastSheetOf(1), 6);

  // A drawing of a hundred thousand 1-mm sheets lists only the lines it can show.
  document.SetWidth(100000);
  document.SetPageOverlap(79);
  EXPECT_GT(document.GetPagesAcross(), 99000);
  lines = g.MarginLinesOf(0);
  EXPECT_GT(lines.left.size(), 200u);
  EXPECT_LT(lines.left.size(), 300u);
  EXPECT_LT(g.SheetBoxesOf(0).size(), 300u);
}
