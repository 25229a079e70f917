#pragma once
// The arithmetic of the print preview, free of widgets: where each page's picture lies at a zoom
// and scroll position, which page is under a point, the scroll ranges, the fit zooms, the
// margin lines and their hot zones, and the sheet number boxes. The preview widget keeps one
// and fills in its sizes; tests set them directly.
//
// Pictures are pages in millimetres (the document size, or all its sheets with full pages),
// 20 mm apart across and 80 mm apart down, inside a border of 25 pixels. A millimetre is
// pixelsPerMMX * zoom pixels across and pixelsPerMMY * zoom down; the caller supplies the
// pixels per millimetre. Page indices count from 0, page numbers from 1.
#include "output/CanvasTypes.h"
#include "output/KorpPrintDocument.h"

#include <vector>

// What a press over the preview starts: nothing, panning, or dragging a margin or a corner.
enum class PreviewDragState {
  None = 0,
  Panning = 1,
  Left = 2,
  Right = 3,
  Top = 4,
  Bottom = 5,
  TopLeft = 6,
  TopRight = 7,
  BottomLeft = 8,
  BottomRight = 9,
};

inline bool IsMarginDrag(PreviewDragState state) {
  return static_cast<int>(state) >= 2 && static_cast<int>(state) <= 9;
}

class PreviewGeometry {
 public:
  static constexpr int kBorder = 25;           // pixels round the arrangement
  static constexpr double kGapAcross = 20;     // mm between pictures side by side
  static constexpr double kGapDown = 80;       // mm between pictures one below the other

  const TKorpPrintDocument* document = nullptr;
  double zoom = 1;
  double pixelsPerMMX = 96 / 25.4;
  double pixelsPerMMY = 96 / 25.4;
  int scrollH = 0;
  int scrollV = 0;
  bool tileHorizontal = false;
  bool tileVertical = false;
  bool showFullPages = false;
  int currentPage = 0;
  // The whole control, scroll bars included, and the thickness of its bars.
  int controlWidth = 0;
  int controlHeight = 0;
  int verticalBarWidth = 16;
  int horizontalBarHeight = 16;
  // Set by UpdateScrollBars.
  bool horizontalBarVisible = false;
  bool verticalBarVisible = false;
  // Grid columns, set by UpdateColumns (0 unless both tilings are on).
  int columns = 0;

  // Picture size in mm and in pixels (rounded).
  double SheetsWidth() const;
  double SheetsHeight() const;
  double PictureWidth() const;
  double PictureHeight() const;
  int PictureWidthPixels() const;
  int PictureHeightPixels() const;
  // Where sheet column c and row r (from 1) begin their printable part on a page, in mm.
  double SheetLeft(int column) const;
  double SheetTop(int row) const;

  void UpdateColumns();
  void UpdateScrollBars();
  int TotalPixelWidth() const;
  int TotalPixelHeight() const;
  // The control's extent less the visible scroll bars.
  int VisibleWidth() const;
  int VisibleHeight() const;
  // Scroll positions limited to the scrollable range (at most total - visible, at least 0).
  int ClampScrollH(int value) const;
  int ClampScrollV(int value) const;

  // Top-left corner of a page's picture in client pixels.
  CanvasPoint PageOrigin(int pageIndex) const;
  // The page index under a client point; not limited to the page count. Without tiling the
  // current page's index (so -1 while no page is current); 0 without a document or scale.
  int PageIndexAt(int x, int y) const;
  // The first and last page index that the control shows (the last limited to the page count).
  int FirstVisiblePage() const;
  int LastVisiblePage() const;

  struct PagePoint {
    int page = 0;          // from 1
    bool outside = false;  // right of or below the picture
    double x = 0;          // mm on the page
    double y = 0;
  };
  PagePoint PointToPage(int x, int y) const;

  double FitHeightZoom(int rows) const;
  double FitWidthZoom(int columnCount) const;
  double FitZoom(int rows, int columnCount) const;

  struct ScrollPositions {
    int h = 0;
    int v = 0;
  };
  // Positions that keep the middle of the control in place when the zoom becomes newZoom
  // (not yet limited). From a zoom of 0 the positions stay.
  ScrollPositions ScrollForZoom(double newZoom) const;
  // The same keeping the point at (anchorX, anchorY) of the control in place (the pointer's
  // point, for a zoom with the wheel).
  ScrollPositions ScrollForZoom(double newZoom, double anchorX, double anchorY) const;
  // Positions that centre a point of the page in mm (not yet limited).
  ScrollPositions CenterOn(double xmm, double ymm) const;
  // Positions that bring a page (from 1) into view by the preview's rules.
  ScrollPositions ScrollPageIntoView(int page) const;
  bool IsPageVisible(int page) const;
  // A page number within 0 and the page count (0 without a document).
  int ClampCurrentPage(int page) const;

  // The margin lines of a page's picture, in client pixels; only the sheets that can reach the
  // visible area are listed. A right or bottom line beyond the picture is left out.
  struct MarginLines {
    std::vector<int> left;
    std::vector<int> right;
    std::vector<int> top;
    std::vector<int> bottom;
  };
  MarginLines MarginLinesOf(int pageIndex) const;

  struct SheetBox {
    long long number = 0;
    CanvasRect rect;  // printable part, cut at the picture's right and bottom edges
  };
  std::vector<SheetBox> SheetBoxesOf(int pageIndex) const;
  // Sheet numbers of a page's label: the first and the last (equal with one sheet per page).
  long long FirstSheetOf(int pageIndex) const;
  long long LastSheetOf(int pageIndex) const;

  // Page labels and sheet numbers are drawn only when the font, zoomed, is above 2 points.
  bool ShowsTexts(double fontPoints) const { return fontPoints * zoom > 2; }

  // The margin or corner near a client point, by the first sheet's lines of the picture under
  // it (nearer than 5 pixels). Vertical lines count only with visible margin lines or above
  // the picture, horizontal ones only with visible lines or left of it.
  PreviewDragState MarginHitAt(int x, int y, bool showMargins) const;
  // Sets the document's margins of a drag state from the pointer, through its setters.
  void ApplyMarginDrag(PreviewDragState state, int x, int y, TKorpPrintDocument& target) const;

 private:
  bool HasScale() const;
  int PagesAcross() const;
  int PagesDown() const;
};
