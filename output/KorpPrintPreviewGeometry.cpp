/*
 * Converts between millimetres on pages and pixels in the control, in both directions, from the
 * sizes, zoom and scroll position the owner has filled in. PageOrigin places a picture and
 * PageIndexAt finds the one under a point; hit tests, margin lines, sheet boxes and scroll targets
 * build on these two. In a grid, UpdateColumns has to run before UpdateScrollBars, because the
 * total size depends on the column count, and the scroll limits in turn read the bar flags. The
 * remaining methods change nothing in the object; they return values, and a margin drag writes to
 * the document passed in.
 */
#include "output/KorpPrintPreviewGeometry.h"

#include "model/Numbers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Round to a pixel, saturating at the int range.
int Round(double value) {
  if (std::isnan(value)) return 0;
  const std::int64_t r = RoundHalfEvenToInt(value);
  // Half the int range leaves headroom: the sum of two such results still fits an int.
  return static_cast<int>(std::clamp<std::int64_t>(r, INT_MIN / 2, INT_MAX / 2));
}

// The limits are applied while the value is still a double, because converting one outside the int
// range is undefined.
int Trunc(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(std::trunc(value), static_cast<double>(INT_MIN / 2), static_cast<double>(INT_MAX / 2)));
}

// Sheet columns (or rows) 1..count whose span [start + (c - 1) * step, + length] in mm, placed at
// origin pixels with scale pixels per mm, can reach the pixels 0..extent.
void VisibleSheets(int origin, double startMM, double stepMM, double lengthMM, double scale, int extent, int count,
                   int& first, int& last) {
  first = 1;
  last = count;
  // Without a usable scale or step the positions can't be inverted, so the full range 1..count
  // stands.
  if (!(scale > 0) || !(stepMM > 0)) return;
  // Solves the span's pixel position for c - 1. With origin -1000, scale 1, start 10, length 190,
  // step 180 and extent 400, fromMM is 800 and toMM 1390, so the result is sheets 5 to 9. Only 6
  // to 8 really show: floor and ceil can admit one sheet more at each end, so rounding never drops
  // a visible one.
  const double fromMM = -origin / scale - startMM - lengthMM;
  const double toMM = (extent - origin) / scale - startMM;
  // The clamp comes before the cast to keep it within int. When no sheet can be reached, first
  // ends up above last and the callers' loops do not run.
  first = std::max(1, static_cast<int>(std::clamp(std::floor(fromMM / stepMM), -1.0, static_cast<double>(count))) + 1);
  last = std::min(count, static_cast<int>(std::clamp(std::ceil(toMM / stepMM), -1.0, static_cast<double>(count))) + 1);
}

}  // namespace

// Guards the divisions by zoom and pixels per millimetre.
bool PreviewGeometry::HasScale() const { return zoom != 0 && pixelsPerMMX != 0 && pixelsPerMMY != 0; }

int PreviewGeometry::PagesAcross() const { return document ? document->GetPagesAcross() : 1; }
int PreviewGeometry::PagesDown() const { return document ? document->GetPagesDown() : 1; }

// The last sheet counts with its whole paper, the others with one step each: 3 sheets with step
// 180 and paper 210 span 2 * 180 + 210 = 570 mm.
double PreviewGeometry::SheetsWidth() const {
  if (!document) return 0;
  return (PagesAcross() - 1) * document->SheetStepX() + document->PaperWidth();
}

double PreviewGeometry::SheetsHeight() const {
  if (!document) return 0;
  return (PagesDown() - 1) * document->SheetStepY() + document->PaperHeight();
}

// With full pages the picture grows to the paper of all sheets, otherwise it ends where the
// drawing ends, which may be inside the last sheet.
double PreviewGeometry::PictureWidth() const {
  if (!document) return 0;
  return showFullPages ? SheetsWidth() : document->Width();
}

double PreviewGeometry::PictureHeight() const {
  if (!document) return 0;
  return showFullPages ? SheetsHeight() : document->Height();
}

int PreviewGeometry::PictureWidthPixels() const { return Round(PictureWidth() * pixelsPerMMX * zoom); }
int PreviewGeometry::PictureHeightPixels() const { return Round(PictureHeight() * pixelsPerMMY * zoom); }

double PreviewGeometry::SheetLeft(int column) const {
  if (!document) return 0;
  const int across = PagesAcross();
  if (across <= 1) return document->LeftMargin();
  // The remainder wraps columns past the last one: with 3 across, column 4 is column 1 again. With
  // step 180 and margin 10, column 3 begins at 370.
  return ((column - 1) % across) * document->SheetStepX() + document->LeftMargin();
}

double PreviewGeometry::SheetTop(int row) const {
  if (!document) return 0;
  const int down = PagesDown();
  if (down <= 1) return document->TopMargin();
  return ((row - 1) % down) * document->SheetStepY() + document->TopMargin();
}

// Has to run again after a change of zoom, control width, tiling or picture size, since the stored
// count is used by the totals and the page lookup alike.
void PreviewGeometry::UpdateColumns() {
  if (!(tileHorizontal && tileVertical)) {
    columns = 0;
    return;
  }
  // Each column is counted with its gap, and the vertical bar's width is reserved whether or not
  // it shows. At 1 pixel per mm, a 1000 pixel control leaves 934, and 210 mm pictures with their
  // 20 mm gaps give 934 / 230 = 4 columns.
  const double divisor = (PictureWidth() + kGapAcross) * pixelsPerMMX * zoom;
  columns = divisor > 0 ? std::max(1, Trunc((controlWidth - verticalBarWidth - 2 * kBorder) / divisor)) : 1;
}

int PreviewGeometry::TotalPixelWidth() const {
  if (!document) return 1;
  const double w = PictureWidth() * pixelsPerMMX;
  const double gap = pixelsPerMMX * kGapAcross;
  const int n = document->NumPages();
  if (tileHorizontal && tileVertical) {
    const int c = std::max(1, columns);
    // The border is added after scaling, because it keeps its pixel size at every zoom.
    return Round(zoom * (w * c + gap * (c - 1))) + 2 * kBorder;
  }
  if (tileHorizontal) return Round(zoom * (w * n + gap * (n - 1))) + 2 * kBorder;
  return Round(zoom * w) + 2 * kBorder;
}

int PreviewGeometry::TotalPixelHeight() const {
  if (!document) return 1;
  const double h = PictureHeight() * pixelsPerMMY;
  const double gap = pixelsPerMMY * kGapDown;
  const int n = document->NumPages();
  if (tileHorizontal && tileVertical) {
    const int c = std::max(1, columns);
    // The index of the last row, which is also the number of gaps: 7 pages in 3 columns give 6 / 3
    // = 2, so 3 rows. No pages still count as one row.
    const int r = n > 0 ? (n - 1) / c : 0;
    return Round(zoom * (h * (r + 1) + gap * r)) + 2 * kBorder;
  }
  if (tileVertical) return Round(zoom * (h * n + gap * (n - 1))) + 2 * kBorder;
  return Round(zoom * h) + 2 * kBorder;
}

// Both tests reserve the other bar's thickness even if that bar is hidden, so neither result
// depends on the other and one pass is enough.
void PreviewGeometry::UpdateScrollBars() {
  horizontalBarVisible = TotalPixelWidth() > controlWidth - verticalBarWidth;
  verticalBarVisible = TotalPixelHeight() > controlHeight - horizontalBarHeight;
}

int PreviewGeometry::VisibleWidth() const { return controlWidth - (verticalBarVisible ? verticalBarWidth : 0); }
int PreviewGeometry::VisibleHeight() const { return controlHeight - (horizontalBarVisible ? horizontalBarHeight : 0); }

// The outer max wins when the content is smaller than the control and the upper limit turns
// negative. It relies on the bar flags being current.
int PreviewGeometry::ClampScrollH(int value) const {
  return std::max(0, std::min(value, TotalPixelWidth() - VisibleWidth()));
}

int PreviewGeometry::ClampScrollV(int value) const {
  return std::max(0, std::min(value, TotalPixelHeight() - VisibleHeight()));
}

// Each origin is rounded from the full product instead of adding rounded steps, so errors do not
// build up over many pages. Without tiling every index shares one origin.
CanvasPoint PreviewGeometry::PageOrigin(int i) const {
  const double stepX = (PictureWidth() + kGapAcross) * pixelsPerMMX * zoom;
  const double stepY = (PictureHeight() + kGapDown) * pixelsPerMMY * zoom;
  if (tileHorizontal && tileVertical) {
    const int n = std::max(1, columns);
    // Keeps the column within 0 to n - 1 for a negative index too: with 3 columns, -1 gives column
    // 2 and row -1, while 7 gives column 1 and row 2.
    const int column = ((i % n) + n) % n;
    const int row = (i - column) / n;
    return {Round(stepX * column) - scrollH + kBorder, Round(stepY * row) - scrollV + kBorder};
  }
  if (tileHorizontal) return {Round(i * stepX) - scrollH + kBorder, kBorder - scrollV};
  if (tileVertical) return {kBorder - scrollH, Round(stepY * i) - scrollV + kBorder};
  return {kBorder - scrollH, kBorder - scrollV};
}

int PreviewGeometry::PageIndexAt(int x, int y) const {
  if (!document || !HasScale()) return 0;
  if (!tileHorizontal && !tileVertical) return currentPage - 1;
  const double stepX = (PictureWidth() + kGapAcross) * pixelsPerMMX * zoom;
  const double stepY = (PictureHeight() + kGapDown) * pixelsPerMMY * zoom;
  // A step includes the gap, so a point in the gap belongs to the picture before it. Truncation
  // towards zero puts the border ahead of the first picture at index 0.
  const int across = stepX != 0 ? Trunc((x + scrollH - kBorder) / stepX) : 0;
  const int down = stepY != 0 ? Trunc((y + scrollV - kBorder) / stepY) : 0;
  if (tileHorizontal && tileVertical) {
    const int n = std::max(1, columns);
    // The limit stops a point right of the last column from being counted into the next row: with
    // 3 columns, row 2 and column 5 give 2 * 3 + 2 = 8.
    return down * n + std::min(across, n - 1);
  }
  return tileHorizontal ? across : down;
}

int PreviewGeometry::FirstVisiblePage() const { return PageIndexAt(0, 0); }

int PreviewGeometry::LastVisiblePage() const {
  // Uses the whole control, including the area under the bars. With an empty document the result
  // is below 0.
  const int last = PageIndexAt(controlWidth, controlHeight);
  return document ? std::min(last, document->NumPages() - 1) : last;
}

// The page may lie beyond the page count, as the lookup does not limit it. Left of or above the
// picture the millimetres turn negative while outside stays false.
PreviewGeometry::PagePoint PreviewGeometry::PointToPage(int x, int y) const {
  PagePoint result;
  const int i = PageIndexAt(x, y);
  const CanvasPoint o = PageOrigin(i);
  result.outside = x > o.x + PictureWidthPixels() || y > o.y + PictureHeightPixels();
  if (HasScale()) {
    result.x = (x - o.x) / zoom / pixelsPerMMX;
    result.y = (y - o.y) / zoom / pixelsPerMMY;
  }
  result.page = i + 1;
  return result;
}

double PreviewGeometry::FitHeightZoom(int rows) const {
  if (rows <= 0) rows = 1;
  if (pixelsPerMMY == 0) return 1;
  // The zoom at which the rows and the gaps between them fill the height left after bar and
  // border. Two 360 mm rows at 1 pixel per mm need 2 * 360 + 80 = 800, so 800 free pixels give
  // zoom 1.
  const double divisor = pixelsPerMMY * PictureHeight() * rows + pixelsPerMMY * kGapDown * (rows - 1);
  if (!(divisor > 0)) return 1;
  return (controlHeight - horizontalBarHeight - 2 * kBorder) / divisor;
}

double PreviewGeometry::FitWidthZoom(int columnCount) const {
  if (columnCount <= 0) columnCount = 1;
  // An empty width is caught here, because with several columns the gaps alone would still make
  // the divisor positive.
  if (pixelsPerMMX == 0 || PictureWidth() == 0) return 1;
  const double divisor = PictureWidth() * pixelsPerMMX * columnCount + pixelsPerMMX * kGapAcross * (columnCount - 1);
  if (!(divisor > 0)) return 1;
  return (controlWidth - verticalBarWidth - 2 * kBorder) / divisor;
}

double PreviewGeometry::FitZoom(int rows, int columnCount) const {
  // The smaller zoom is the one at which both directions fit.
  return std::min(FitHeightZoom(rows), FitWidthZoom(columnCount));
}

PreviewGeometry::ScrollPositions PreviewGeometry::ScrollForZoom(double newZoom) const {
  if (zoom == 0) return {scrollH, scrollV};
  const double factor = newZoom / zoom;
  // With scroll 100, width 400 and the zoom doubled this gives 200 + 200 = 400.
  return {Round(newZoom * scrollH / zoom + (factor - 1) * controlWidth / 2.0),
          Round(newZoom * scrollV / zoom + (factor - 1) * controlHeight / 2.0)};
}

PreviewGeometry::ScrollPositions PreviewGeometry::ScrollForZoom(double newZoom, double anchorX, double anchorY) const {
  if (zoom == 0) return {scrollH, scrollV};
  // The pictures start at the border, which does not grow with the zoom.
  const double factor = newZoom / zoom;
  // Scroll 100 and anchor 225 put the point 300 pixels into the pictures; at double zoom it is at
  // 600, and 400 + 225 - 25 matches that.
  return {Round(factor * scrollH + (factor - 1) * (anchorX - kBorder)),
          Round(factor * scrollV + (factor - 1) * (anchorY - kBorder))};
}

// Near the start of a page the result can be negative, such as 100 - 300 = -200, so it has to go
// through the scroll limits.
PreviewGeometry::ScrollPositions PreviewGeometry::CenterOn(double xmm, double ymm) const {
  return {Round(xmm * pixelsPerMMX * zoom - controlWidth / 2.0), Round(ymm * pixelsPerMMY * zoom - controlHeight / 2.0)};
}

PreviewGeometry::ScrollPositions PreviewGeometry::ScrollPageIntoView(int page) const {
  ScrollPositions to{scrollH, scrollV};
  if (page == 0) return to;
  // The origin already has the scroll position subtracted, so adding scrollH or scrollV back below
  // gives a place in the whole arrangement.
  const CanvasPoint o = PageOrigin(page - 1);
  const int w = PictureWidthPixels();
  const int h = PictureHeightPixels();
  const int right = o.x + w;
  const int bottom = o.y + h;
  const int visibleWidth = VisibleWidth();
  const int visibleHeight = VisibleHeight();
  if (o.x < 0) {
    to.h = scrollH + o.x - 10;
  } else if (right > visibleWidth) {
    // A picture that does not fit with 10 pixels on each side is aligned by its left edge.
    // Otherwise its right edge lands 10 pixels inside: right 900 in a visible 800 scrolls by 900 -
    // 790 = 110.
    to.h = w + 20 > visibleWidth ? scrollH + o.x - 10 : scrollH + right - (visibleWidth - 10);
  }
  if (o.y >= 0 && bottom <= visibleHeight) {
    // already in view
  } else if (o.y >= 0 && h + 20 <= visibleHeight) {
    to.v = scrollV + bottom - (visibleHeight - 10);
  } else {
    // Reached when the top is cut off or the picture is too tall to fit with its spacing; either
    // way the top goes 10 pixels below the control's edge.
    to.v = scrollV + o.y - 10;
  }
  return to;
}

// Touching an edge counts as visible. The number is not checked against the page count.
bool PreviewGeometry::IsPageVisible(int page) const {
  if (page == 0) return false;
  const CanvasPoint o = PageOrigin(page - 1);
  return o.x + PictureWidthPixels() >= 0 && o.x <= VisibleWidth() && o.y + PictureHeightPixels() >= 0 &&
         o.y <= VisibleHeight();
}

int PreviewGeometry::ClampCurrentPage(int page) const {
  // 0 is kept as a valid result, meaning no current page.
  if (page < 0 || !document) return 0;
  return std::min(page, document->NumPages());
}

PreviewGeometry::MarginLines PreviewGeometry::MarginLinesOf(int pageIndex) const {
  MarginLines lines;
  if (!document) return lines;
  const CanvasPoint o = PageOrigin(pageIndex);
  const int w = PictureWidthPixels();
  const int h = PictureHeightPixels();
  const double sx = pixelsPerMMX * zoom;
  const double sy = pixelsPerMMY * zoom;
  const double pw = document->PrintableWidth();
  const double ph = document->PrintableHeight();
  int first = 1;
  int last = 1;
  // Restricting the loop matters for large posters, where a page can have up to
  // kMaxSheetsPerDirection columns and each would add lines.
  VisibleSheets(o.x, document->LeftMargin(), document->SheetStepX(), pw, sx, controlWidth, PagesAcross(), first, last);
  for (int c = first; c <= last; ++c) {
    lines.left.push_back(o.x + Round(SheetLeft(c) * sx));
    const int r = o.x + Round((pw + SheetLeft(c)) * sx);
    // A picture cut to the drawing's size can end inside the last sheet, whose right line would
    // then fall outside it.
    if (r <= o.x + w) lines.right.push_back(r);
  }
  VisibleSheets(o.y, document->TopMargin(), document->SheetStepY(), ph, sy, controlHeight, PagesDown(), first, last);
  for (int row = first - 1; row <= last - 1; ++row) {
    lines.top.push_back(o.y + Round((document->SheetStepY() * row + document->TopMargin()) * sy));
    // Paper height less the bottom margin equals the top margin plus the printable height, so this
    // matches the lower edge of the sheet boxes.
    const int b = o.y + Round((document->SheetStepY() * row + document->PaperHeight() - document->BottomMargin()) * sy);
    if (b <= o.y + h) lines.bottom.push_back(b);
  }
  return lines;
}

long long PreviewGeometry::FirstSheetOf(int pageIndex) const {
  // Widened before multiplying: 100000 by 100000 sheets exceed an int. With 3 by 2 sheets, page
  // index 2 has sheets 13 to 18.
  const long long perPage = static_cast<long long>(PagesAcross()) * PagesDown();
  return pageIndex * perPage + 1;
}

long long PreviewGeometry::LastSheetOf(int pageIndex) const {
  const long long perPage = static_cast<long long>(PagesAcross()) * PagesDown();
  return (pageIndex + 1) * perPage;
}

std::vector<PreviewGeometry::SheetBox> PreviewGeometry::SheetBoxesOf(int pageIndex) const {
  std::vector<SheetBox> boxes;
  if (!document) return boxes;
  const CanvasPoint o = PageOrigin(pageIndex);
  const int pictureRight = o.x + PictureWidthPixels();
  const int pictureBottom = o.y + PictureHeightPixels();
  const double sx = pixelsPerMMX * zoom;
  const double sy = pixelsPerMMY * zoom;
  const double pw = document->PrintableWidth();
  const double ph = document->PrintableHeight();
  const long long across = PagesAcross();
  const long long down = PagesDown();
  int firstColumn = 1;
  int lastColumn = 1;
  int firstRow = 1;
  int lastRow = 1;
  VisibleSheets(o.x, document->LeftMargin(), document->SheetStepX(), pw, sx, controlWidth, PagesAcross(), firstColumn,
                lastColumn);
  VisibleSheets(o.y, document->TopMargin(), document->SheetStepY(), ph, sy, controlHeight, PagesDown(), firstRow, lastRow);
  // Boxes are listed column by column, although their numbers run row by row.
  for (int c = firstColumn - 1; c <= lastColumn - 1; ++c) {
    for (int r = firstRow - 1; r <= lastRow - 1; ++r) {
      SheetBox box;
      // For 3 across, 2 down, page index 1, r = 1 and c = 2 this is 6 + 3 + 2 + 1 = 12.
      box.number = across * down * pageIndex + across * r + c + 1;
      const double left = SheetLeft(c + 1);
      const double top = SheetTop(r + 1);
      box.rect = {o.x + Round(left * sx), o.y + Round(top * sy), std::min(o.x + Round((left + pw) * sx), pictureRight),
                  std::min(o.y + Round((top + ph) * sy), pictureBottom)};
      boxes.push_back(box);
    }
  }
  return boxes;
}

PreviewDragState PreviewGeometry::MarginHitAt(int x, int y, bool showMargins) const {
  if (!document) return PreviewDragState::None;
  const CanvasPoint o = PageOrigin(PageIndexAt(x, y));
  const double sx = pixelsPerMMX * zoom;
  const double sy = pixelsPerMMY * zoom;
  const int left = o.x + Round(document->LeftMargin() * sx);
  const int right = o.x + Round((document->LeftMargin() + document->PrintableWidth()) * sx);
  const int top = o.y + Round(document->TopMargin() * sy);
  const int bottom = o.y + Round((document->TopMargin() + document->PrintableHeight()) * sy);
  const bool verticalHot = showMargins || y < o.y;
  const bool horizontalHot = showMargins || x < o.x;
  const bool nearLeft = verticalHot && std::abs(x - left) < 5;
  // The left line takes precedence when both are within reach, so left and right are never
  // reported together; top and bottom work the same way.
  const bool nearRight = verticalHot && !nearLeft && std::abs(x - right) < 5;
  const bool nearTop = horizontalHot && std::abs(y - top) < 5;
  const bool nearBottom = horizontalHot && !nearTop && std::abs(y - bottom) < 5;
  // Corners are tested before sides, since a point near a corner also satisfies both single-side
  // tests.
  if (nearTop && nearLeft) return PreviewDragState::TopLeft;
  if (nearTop && nearRight) return PreviewDragState::TopRight;
  if (nearBottom && nearLeft) return PreviewDragState::BottomLeft;
  if (nearBottom && nearRight) return PreviewDragState::BottomRight;
  if (nearLeft) return PreviewDragState::Left;
  if (nearRight) return PreviewDragState::Right;
  if (nearTop) return PreviewDragState::Top;
  if (nearBottom) return PreviewDragState::Bottom;
  return PreviewDragState::None;
}

void PreviewGeometry::ApplyMarginDrag(PreviewDragState state, int x, int y, TKorpPrintDocument& target) const {
  if (!HasScale() || !IsMarginDrag(state)) return;
  const CanvasPoint o = PageOrigin(PageIndexAt(x, y));
  // Both coordinates are fixed before any setter runs, because a setter can call the margin-change
  // handler, and a corner drag calls two setters.
  const double xmm = (x - o.x) / zoom / pixelsPerMMX;
  const double ymm = (y - o.y) / zoom / pixelsPerMMY;
  const bool left = state == PreviewDragState::Left || state == PreviewDragState::TopLeft ||
                    state == PreviewDragState::BottomLeft;
  const bool right = state == PreviewDragState::Right || state == PreviewDragState::TopRight ||
                     state == PreviewDragState::BottomRight;
  const bool top = state == PreviewDragState::Top || state == PreviewDragState::TopLeft ||
                   state == PreviewDragState::TopRight;
  const bool bottom = state == PreviewDragState::Bottom || state == PreviewDragState::BottomLeft ||
                      state == PreviewDragState::BottomRight;
  if (left) target.SetLeftMargin(xmm);
  // The right margin is measured from the paper's far edge: a pointer at 195 mm on 210 mm paper
  // gives 15. The setter then limits it against the left margin.
  if (right) target.SetRightMargin(target.PaperWidth() - xmm);
  if (top) target.SetTopMargin(ymm);
  if (bottom) target.SetBottomMargin(target.PaperHeight() - ymm);
}
