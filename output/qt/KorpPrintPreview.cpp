/*
 * Shows the pages of a print document in a scroll area and lets the mouse pan them, move margins
 * and choose the current page. geometry_ holds the zoom, scroll positions, tiling and current
 * page; the setters change it, bring the Qt scroll bars into line through UpdateScrollBars and ask
 * for a repaint. Painting refreshes the sizes again and then draws in layers from the page
 * backgrounds up to the sheet numbers. Mouse presses, moves and releases all pass through
 * HandleMove, which keeps the drag state. Sizes have to be refreshed before geometry_ is asked for
 * a zoom or a position.
 */
#include "output/qt/KorpPrintPreview.h"

#include "model/Numbers.h"
#include "output/qt/QPainterCanvas.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

int Round(double value) { return static_cast<int>(RoundHalfEvenToInt(value)); }

constexpr CanvasColor kMarginColor{255, 0, 0};

}  // namespace

TKorpPrintPreview::TKorpPrintPreview(QWidget* parent) : QAbstractScrollArea(parent) {
  // Without a frame, nothing but the scroll bars takes space from the width() and height() that
  // UpdateSizes hands to the geometry.
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  // Qt never decides by itself whether a bar is shown: UpdateScrollBars switches the policies
  // between off and on as the geometry says.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  horizontalScrollBar()->setSingleStep(50);
  verticalScrollBar()->setSingleStep(50);
  // Qt does not clear the viewport before a paint, so paintEvent must fill all of it.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves without a pressed button are needed too, as HandleMove sets the cursor while the mouse
  // only hovers.
  viewport()->setMouseTracking(true);
  background_ = palette().color(QPalette::Window);
  // Dots per inch to pixels per millimetre: 96 / 25.4 is about 3.78.
  const double ppmm = (screen() ? screen()->logicalDotsPerInch() : 96) / 25.4;
  geometry_.pixelsPerMMX = ppmm;
  geometry_.pixelsPerMMY = ppmm;
  UpdateSizes();
}

TKorpPrintPreview::~TKorpPrintPreview() = default;

// update() only schedules a paint, so several calls in a row cost a single one.
void TKorpPrintPreview::Repaint() { viewport()->update(); }

// `field` refers to a member of this object or of geometry_ and is changed in place. The scroll
// bars are worked out again for each switch, since tiling and full pages change the total size.
void TKorpPrintPreview::SetSwitch(bool& field, bool on) {
  if (field == on) return;
  field = on;
  UpdateScrollBars();
  Repaint();
}

// The same document may be set again to have the sizes worked out anew. The pointer is used in
// each paint, so null has to be set here before the document is destroyed.
void TKorpPrintPreview::SetDocument(TKorpPrintDocument* document) {
  document_ = document;
  geometry_.document = document;
  if (!document) geometry_.currentPage = 0;
  UpdateScrollBars();
  Repaint();
}

void TKorpPrintPreview::SetTileHorizontal(bool on) { SetSwitch(geometry_.tileHorizontal, on); }
void TKorpPrintPreview::SetTileVertical(bool on) { SetSwitch(geometry_.tileVertical, on); }
void TKorpPrintPreview::SetShowFullPages(bool on) { SetSwitch(geometry_.showFullPages, on); }
void TKorpPrintPreview::SetShowMargins(bool on) { SetSwitch(showMargins_, on); }
void TKorpPrintPreview::SetShowMarginArrows(bool on) { SetSwitch(showMarginArrows_, on); }
void TKorpPrintPreview::SetShowBottomPageNumbers(bool on) { SetSwitch(showBottomPageNumbers_, on); }
void TKorpPrintPreview::SetShowBackgroundPageNumbers(bool on) { SetSwitch(showBackgroundPageNumbers_, on); }
void TKorpPrintPreview::SetShowCurrentPageBorder(bool on) { SetSwitch(showCurrentPageBorder_, on); }
void TKorpPrintPreview::SetShowShadow(bool on) { SetSwitch(showShadow_, on); }

void TKorpPrintPreview::SetShowBottomPageNumberPrefix(const QString& prefix) {
  if (prefix == bottomPageNumberPrefix_) return;
  bottomPageNumberPrefix_ = prefix;
  Repaint();
}

void TKorpPrintPreview::SetMarginArrowsLR(const QPixmap& picture) {
  arrowsLR_ = picture.copy();
  Repaint();
}

void TKorpPrintPreview::SetMarginArrowsTB(const QPixmap& picture) {
  arrowsTB_ = picture.copy();
  Repaint();
}

void TKorpPrintPreview::SetBackgroundColor(const QColor& color) {
  if (color == background_) return;
  background_ = color;
  Repaint();
}

// From here on paintEvent no longer reads the screen's resolution; nothing in this class turns
// that back on.
void TKorpPrintPreview::SetPixelsPerMM(double x, double y) {
  fixedScale_ = true;
  geometry_.pixelsPerMMX = x;
  geometry_.pixelsPerMMY = y;
  UpdateScrollBars();
  Repaint();
}

// Takes the size of the whole control, not of the viewport. The viewport shrinks when a bar
// appears, so its size would depend on the very decision that the geometry has to make.
void TKorpPrintPreview::UpdateSizes() {
  geometry_.controlWidth = width();
  geometry_.controlHeight = height();
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  geometry_.verticalBarWidth = extent;
  geometry_.horizontalBarHeight = extent;
}

// Works in one direction, from the geometry to the Qt bars: first sizes, then columns, then bar
// visibility and positions, each step using the ones before. It emits no ScrollEvent.
void TKorpPrintPreview::UpdateScrollBars() {
  UpdateSizes();
  geometry_.UpdateColumns();
  geometry_.UpdateScrollBars();
  // setRange and setValue can call scrollContentsBy while only one bar is up to date. Without this
  // flag the old value of the other bar would be copied back into the geometry.
  settingBars_ = true;
  const Qt::ScrollBarPolicy horizontal = geometry_.horizontalBarVisible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  const Qt::ScrollBarPolicy vertical = geometry_.verticalBarVisible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  // Setting a policy lays the scroll area out again, and this method runs in every paint, so only
  // a real change is passed on.
  if (horizontalScrollBarPolicy() != horizontal) setHorizontalScrollBarPolicy(horizontal);
  if (verticalScrollBarPolicy() != vertical) setVerticalScrollBarPolicy(vertical);
  // Qt's range ends at total - visible extent, where the position may go at most.
  QScrollBar* h = horizontalScrollBar();
  // With a total of 1000 pixels and 600 visible the range is 0 to 400; a picture smaller than the
  // view gives 0 to 0.
  h->setRange(0, std::max(0, geometry_.TotalPixelWidth() - geometry_.VisibleWidth()));
  h->setPageStep(std::max(1, geometry_.VisibleWidth()));
  h->setValue(geometry_.scrollH);
  QScrollBar* v = verticalScrollBar();
  v->setRange(0, std::max(0, geometry_.TotalPixelHeight() - geometry_.VisibleHeight()));
  v->setPageStep(std::max(1, geometry_.VisibleHeight()));
  v->setValue(geometry_.scrollV);
  settingBars_ = false;
}

// Works in the other direction, from the bars to the geometry. The distances passed in are ignored
// and the bars' absolute values are read, so nothing can add up wrongly.
void TKorpPrintPreview::scrollContentsBy(int, int) {
  if (settingBars_) return;
  // The user moved a bar: both positions follow the bars.
  const int h = horizontalScrollBar()->value();
  const int v = verticalScrollBar()->value();
  if (h == geometry_.scrollH && v == geometry_.scrollV) return;
  geometry_.scrollH = h;
  geometry_.scrollV = v;
  Repaint();
  emit ScrollEvent();
}

// Limits the value first and compares afterwards, so a request beyond the end emits nothing when
// the view is already there. The flag around setValue leaves the repaint and the single
// ScrollEvent to this method.
void TKorpPrintPreview::SetScrollHPosition(int value) {
  UpdateSizes();
  value = geometry_.ClampScrollH(value);
  if (value == geometry_.scrollH) return;
  geometry_.scrollH = value;
  settingBars_ = true;
  horizontalScrollBar()->setValue(value);
  settingBars_ = false;
  Repaint();
  emit ScrollEvent();
}

void TKorpPrintPreview::SetScrollVPosition(int value) {
  UpdateSizes();
  value = geometry_.ClampScrollV(value);
  if (value == geometry_.scrollV) return;
  geometry_.scrollV = value;
  settingBars_ = true;
  verticalScrollBar()->setValue(value);
  settingBars_ = false;
  Repaint();
  emit ScrollEvent();
}

// The new scroll positions must be computed while geometry_ still holds the old zoom; ApplyZoom
// then overwrites it.
void TKorpPrintPreview::SetZoom(double zoom) {
  if (zoom == geometry_.zoom) return;
  UpdateSizes();
  ApplyZoom(zoom, geometry_.ScrollForZoom(zoom));
}

void TKorpPrintPreview::SetZoom(double zoom, QPoint anchor) {
  if (zoom == geometry_.zoom) return;
  UpdateSizes();
  ApplyZoom(zoom, geometry_.ScrollForZoom(zoom, anchor.x(), anchor.y()));
}

// The zoom and the bar ranges come first, because the two setters limit their values by the new
// picture size. Each setter may emit its own ScrollEvent. The last Repaint is needed when neither
// position changes, as both setters then return early.
void TKorpPrintPreview::ApplyZoom(double zoom, PreviewGeometry::ScrollPositions to) {
  geometry_.zoom = zoom;
  UpdateScrollBars();
  SetScrollVPosition(to.v);
  SetScrollHPosition(to.h);
  Repaint();
}

// Pages count from 1 here, and 0 means none. The view is not scrolled to the page;
// ScrollPageIntoView does that.
void TKorpPrintPreview::SetCurrentPage(int page) {
  page = geometry_.ClampCurrentPage(page);
  if (page == geometry_.currentPage) return;
  geometry_.currentPage = page;
  Repaint();
  emit PageChange();
}

// The three fit methods only compute a zoom and do not apply it. They refresh the control size
// first, so the answer holds for the current window.
double TKorpPrintPreview::GetFitHeightZoom(int rows) {
  UpdateSizes();
  return geometry_.FitHeightZoom(rows);
}

double TKorpPrintPreview::GetFitWidthZoom(int columns) {
  UpdateSizes();
  return geometry_.FitWidthZoom(columns);
}

double TKorpPrintPreview::GetFitZoom(int rows, int columns) {
  UpdateSizes();
  return geometry_.FitZoom(rows, columns);
}

// Both targets are computed before either is set, so moving one axis cannot influence the other.
void TKorpPrintPreview::CenterOn(double xmm, double ymm) {
  UpdateSizes();
  const PreviewGeometry::ScrollPositions to = geometry_.CenterOn(xmm, ymm);
  SetScrollHPosition(to.h);
  SetScrollVPosition(to.v);
}

// Page 0, the value for no current page, is ignored. The full update is needed here, not just
// UpdateSizes, because the position of a page depends on the columns.
void TKorpPrintPreview::ScrollPageIntoView(int page) {
  if (page == 0) return;
  UpdateScrollBars();
  const PreviewGeometry::ScrollPositions to = geometry_.ScrollPageIntoView(page);
  SetScrollHPosition(to.h);
  SetScrollVPosition(to.v);
}

void TKorpPrintPreview::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TKorpPrintPreview::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  Repaint();
}

void TKorpPrintPreview::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  Repaint();
}

void TKorpPrintPreview::wheelEvent(QWheelEvent* event) {
  // The owner decides between zooming and scrolling.
  event->ignore();
}

// ---- painting ----

void TKorpPrintPreview::paintEvent(QPaintEvent*) {
  // Read at each paint, so that a move to a screen with another resolution takes effect.
  if (!fixedScale_) {
    const double ppmm = (screen() ? screen()->logicalDotsPerInch() : 96) / 25.4;
    geometry_.pixelsPerMMX = ppmm;
    geometry_.pixelsPerMMY = ppmm;
  }
  // The document may have changed since the last paint without telling the preview; this fits bars
  // and layout to it before anything is drawn.
  UpdateScrollBars();
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), background_);
  // Nothing is drawn, and the range 0 to -1 tells callers that no page is visible.
  if (!document_ || geometry_.zoom == 0) {
    firstVisible_ = 0;
    lastVisible_ = -1;
    return;
  }
  const int first = geometry_.FirstVisiblePage();
  const int last = geometry_.LastVisiblePage();
  firstVisible_ = first;
  lastVisible_ = last;
  const int from = std::max(0, first);

  // The order is the stacking order: shadows and paper, labels and border, the page contents, and
  // on top the margins and sheet numbers.
  DrawPageBackgrounds(painter, from, last);
  if (showBottomPageNumbers_) DrawBottomPageNumbers(painter, from, last);
  // currentPage counts from 1 and the page index from 0: page 3 is index 2. With no current page
  // the index is -1 and fails the first test.
  if (showCurrentPageBorder_ && geometry_.currentPage - 1 >= from && geometry_.currentPage - 1 <= last) {
    DrawCurrentPageBorder(painter);
  }
  for (int i = from; i <= last; ++i) {
    // Each page starts with the same painter state, whatever the render handler changed for the
    // page before.
    painter.save();
    // Back from pixels per millimetre to dots per inch, without the zoom, which RenderPage gets
    // separately.
    QPainterCanvas canvas(painter, geometry_.pixelsPerMMX * 25.4, geometry_.pixelsPerMMY * 25.4);
    canvas.SetPen({CanvasColor::Black(), 1, PenStyle::Solid});
    document_->RenderPage(this, canvas, i + 1, geometry_.PageOrigin(i), geometry_.pixelsPerMMX,
                          geometry_.pixelsPerMMY, geometry_.zoom);
    painter.restore();
  }
  DrawMargins(painter, from, last);
  // Sheet numbers also appear during a margin drag, even when they are switched off.
  if (showBackgroundPageNumbers_ || IsDraggingMargin()) DrawBackgroundPageNumbers(painter, from, last);
}

void TKorpPrintPreview::DrawPageBackgrounds(QPainter& painter, int first, int last) {
  QPainterCanvas canvas(painter);
  const int w = geometry_.PictureWidthPixels();
  const int h = geometry_.PictureHeightPixels();
  const int shift = Round(20 * geometry_.zoom);
  canvas.SetPen({CanvasColor::Black(), 1, PenStyle::Clear});
  canvas.SetBrush({CanvasColor::Rgb(128, 128, 128), BrushStyle::Solid});
  // All shadows are drawn before the first page, so none can cover a neighbouring page. The offset
  // grows with the zoom: 10 pixels at 0.5, and none at 0.02, where 0.4 rounds to 0.
  if (shift >= 1) {
    for (int i = first; i <= last; ++i) {
      const CanvasPoint o = geometry_.PageOrigin(i);
      canvas.FillRect({o.x + shift, o.y + shift, o.x + shift + w, o.y + shift + h});
    }
  }
  const bool sheets = geometry_.showFullPages && (document_->Width() != document_->PaperWidth() ||
                                                  document_->Height() != document_->PaperHeight());
  const int documentWidth = Round(document_->Width() * geometry_.pixelsPerMMX * geometry_.zoom);
  const int documentHeight = Round(document_->Height() * geometry_.pixelsPerMMY * geometry_.zoom);
  for (int i = first; i <= last; ++i) {
    const CanvasPoint o = geometry_.PageOrigin(i);
    if (sheets) {
      // The whole picture is filled grey and the document's area then white from the same corner,
      // so grey remains where the paper is larger than the document.
      canvas.SetPen({CanvasColor::Black(), 1, PenStyle::Solid});
      canvas.SetBrush({CanvasColor::Rgb(224, 224, 224), BrushStyle::Solid});
      canvas.Rectangle({o.x, o.y, o.x + w, o.y + h});
      canvas.SetBrush({CanvasColor::White(), BrushStyle::Solid});
      canvas.FillRect({o.x, o.y, o.x + documentWidth, o.y + documentHeight});
    } else {
      canvas.SetPen({CanvasColor::Black(), 1, PenStyle::Solid});
      canvas.SetBrush({CanvasColor::White(), BrushStyle::Solid});
      canvas.Rectangle({o.x, o.y, o.x + documentWidth, o.y + documentHeight});
    }
  }
}

// Measures the text at the wanted size and scales by the tighter side: 200 wide in a box of 100
// gives 0.5, 20 high in 15 gives 0.75, so 12 points become 6.
void TKorpPrintPreview::DrawFittedText(QPainter& painter, const QRect& box, const QString& text, double points) {
  // A font sized in pixels reports -1 points and is turned away here as well.
  if (box.width() <= 0 || box.height() <= 0 || points <= 0) return;
  QFont f = font();
  f.setPointSizeF(points);
  const QFontMetricsF metrics(f, viewport());
  const double width = metrics.horizontalAdvance(text);
  const double height = metrics.height();
  double factor = 1;
  if (width > box.width()) factor = std::min(factor, box.width() / width);
  if (height > box.height()) factor = std::min(factor, box.height() / height);
  const double size = points * factor;
  if (!(size > 2)) return;
  // Cutting to whole points keeps the text within the box; 6.9 becomes 6.
  f.setPointSize(static_cast<int>(size));
  painter.setFont(f);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void TKorpPrintPreview::DrawBottomPageNumbers(QPainter& painter, int first, int last) {
  const double points = font().pointSizeF();
  if (!geometry_.ShowsTexts(points)) return;
  const int w = geometry_.PictureWidthPixels();
  const int h = geometry_.PictureHeightPixels();
  const int halfGap = Round(PreviewGeometry::kGapDown / 2 * geometry_.pixelsPerMMY * geometry_.zoom);
  // Widened before multiplying, so large page counts do not overflow an int.
  const long long perPage =
      static_cast<long long>(document_->GetPagesAcross()) * static_cast<long long>(document_->GetPagesDown());
  for (int i = first; i <= last; ++i) {
    const CanvasPoint o = geometry_.PageOrigin(i);
    // A document page on one sheet is labelled with a single number, one on several with the first
    // and last: sheets 7 to 12 with the prefix "p" give "p7-12".
    QString label = bottomPageNumberPrefix_ + QString::number(geometry_.FirstSheetOf(i));
    if (perPage != 1) label += QStringLiteral("-") + QString::number(geometry_.LastSheetOf(i));
    DrawFittedText(painter, QRect(o.x, o.y + h, w, halfGap), label, Round(points * geometry_.zoom));
  }
}

// Needs a current page of at least 1, which paintEvent checks. The clear brush leaves the paper
// visible inside the frame, which lies one pixel outside the picture.
void TKorpPrintPreview::DrawCurrentPageBorder(QPainter& painter) {
  const CanvasPoint o = geometry_.PageOrigin(geometry_.currentPage - 1);
  QPainterCanvas canvas(painter);
  canvas.SetPen({CanvasColor::Rgb(0, 0, 255), 3, PenStyle::Solid});
  canvas.SetBrush({CanvasColor::White(), BrushStyle::Clear});
  canvas.Rectangle({o.x - 1, o.y - 1, o.x + geometry_.PictureWidthPixels() + 1, o.y + geometry_.PictureHeightPixels() + 1});
}

void TKorpPrintPreview::DrawMargins(QPainter& painter, int first, int last) {
  if (!showMargins_ && !showMarginArrows_) return;
  // With only the arrows switched on, the lines still show while a margin is dragged.
  const bool lines = showMargins_ || IsDraggingMargin();
  QPainterCanvas canvas(painter);
  canvas.SetPen({kMarginColor, 1, PenStyle::Dot});
  canvas.SetBrush({CanvasColor::White(), BrushStyle::Clear});
  const int w = geometry_.PictureWidthPixels();
  const int h = geometry_.PictureHeightPixels();
  for (int i = first; i <= last; ++i) {
    const CanvasPoint o = geometry_.PageOrigin(i);
    const PreviewGeometry::MarginLines m = geometry_.MarginLinesOf(i);
    for (const std::vector<int>* xs : {&m.left, &m.right}) {
      for (int x : *xs) {
        // The arrow is centred on the line and ends 3 pixels above the picture: 8 pixels wide at x
        // = 100, it starts at 96.
        if (showMarginArrows_ && !arrowsLR_.isNull()) {
          painter.drawPixmap(x - Round(arrowsLR_.width() / 2.0), o.y - 3 - arrowsLR_.height(), arrowsLR_);
        }
        if (lines) canvas.Line(x, o.y, x, o.y + h);
      }
    }
    for (const std::vector<int>* ys : {&m.top, &m.bottom}) {
      for (int y : *ys) {
        if (showMarginArrows_ && !arrowsTB_.isNull()) {
          painter.drawPixmap(o.x - 3 - arrowsTB_.width(), y - Round(arrowsTB_.height() / 2.0), arrowsTB_);
        }
        if (lines) canvas.Line(o.x, y, o.x + w, y);
      }
    }
  }
}

void TKorpPrintPreview::DrawBackgroundPageNumbers(QPainter& painter, int first, int last) {
  const double points = font().pointSizeF();
  if (!geometry_.ShowsTexts(points)) return;
  for (int i = first; i <= last; ++i) {
    for (const PreviewGeometry::SheetBox& box : geometry_.SheetBoxesOf(i)) {
      const QRect rect(box.rect.left, box.rect.top, box.rect.Width(), box.rect.Height());
      DrawFittedText(painter, rect, QString::number(box.number), Round(points * geometry_.zoom));
    }
  }
}

// ---- mouse ----

void TKorpPrintPreview::SetCursorFor(PreviewDragState state) {
  // Opposite corners share a cursor, since they move along the same diagonal. Other states leave
  // the cursor unchanged.
  switch (state) {
    case PreviewDragState::Left:
    case PreviewDragState::Right: viewport()->setCursor(Qt::SizeHorCursor); return;
    case PreviewDragState::Top:
    case PreviewDragState::Bottom: viewport()->setCursor(Qt::SizeVerCursor); return;
    case PreviewDragState::TopLeft:
    case PreviewDragState::BottomRight: viewport()->setCursor(Qt::SizeFDiagCursor); return;
    case PreviewDragState::TopRight:
    case PreviewDragState::BottomLeft: viewport()->setCursor(Qt::SizeBDiagCursor); return;
    default: break;
  }
}

// With no drag running, this sets the cursor for what lies under the mouse and starts a drag if
// the left button is down. With a drag running, it ends it once the button is up, or else pans or
// moves the margin.
void TKorpPrintPreview::HandleMove(QPoint position, bool leftDown) {
  const int x = position.x();
  const int y = position.y();
  if (dragState_ == PreviewDragState::None) {
    if ((showMargins_ || showMarginArrows_) && trackMargins_) {
      // Margins are tested before panning, so a margin line wins over the page under it.
      const PreviewDragState hit = geometry_.MarginHitAt(x, y, showMargins_);
      if (hit != PreviewDragState::None) {
        SetCursorFor(hit);
        if (leftDown) dragState_ = hit;
        return;
      }
    }
    if (trackGrab_) {
      const QCursor& cursor = leftDown ? grabCursor2_ : grabCursor1_;
      if (cursor.shape() == Qt::ArrowCursor) {
        viewport()->unsetCursor();
      } else {
        viewport()->setCursor(cursor);
      }
      if (leftDown) dragState_ = PreviewDragState::Panning;
    } else {
      viewport()->unsetCursor();
    }
    return;
  }
  if (!leftDown) {
    // Has to be read before the state is reset. The repaint removes the lines and numbers that
    // were shown only for the drag.
    const bool wasMargin = IsDraggingMargin();
    dragState_ = PreviewDragState::None;
    if (wasMargin) Repaint();
    return;
  }
  if (dragState_ == PreviewDragState::Panning) {
    // The movement is subtracted so that the picture follows the mouse: 10 pixels to the right
    // lower the horizontal position by 10.
    const QPoint moved = position - lastPoint_;
    lastPoint_ = position;
    SetScrollHPosition(geometry_.scrollH - moved.x());
    SetScrollVPosition(geometry_.scrollV - moved.y());
    return;
  }
  if (document_) {
    // This changes the document's own margins, so the layout and bars are worked out again.
    geometry_.ApplyMarginDrag(dragState_, x, y, *document_);
    UpdateScrollBars();
    Repaint();
  }
}

void TKorpPrintPreview::mousePressEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  // Both points must be set before HandleMove may start panning, because the first movement is
  // measured from lastPoint_.
  pressPoint_ = position;
  lastPoint_ = position;
  HandleMove(position, (event->buttons() & Qt::LeftButton) != 0);
  emit MousePressed(event);
}

void TKorpPrintPreview::mouseMoveEvent(QMouseEvent* event) {
  HandleMove(event->position().toPoint(), (event->buttons() & Qt::LeftButton) != 0);
  emit MouseMoved(event);
}

void TKorpPrintPreview::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  // buttons() no longer contains the button just released, so letting go of the left one ends the
  // drag here.
  HandleMove(position, (event->buttons() & Qt::LeftButton) != 0);
  // A release less than 4 pixels from the press on both axes counts as a click and selects the
  // page: 3 pixels still do, 4 do not.
  if (std::abs(position.x() - pressPoint_.x()) < 4 && std::abs(position.y() - pressPoint_.y()) < 4) {
    SetCurrentPage(geometry_.PageIndexAt(position.x(), position.y()) + 1);
  }
  Repaint();
  emit MouseReleased(event);
}

// Qt sends this in place of the second press, and it is not passed on to mousePressEvent, so
// pressPoint_ stays that of the first click.
void TKorpPrintPreview::mouseDoubleClickEvent(QMouseEvent* event) { emit MouseDoubleClicked(event); }
