#pragma once
// The preview control of a print document: each page as a scaled picture on a coloured
// background, one at a time or tiled in a column, a row or a grid, optionally as the full set of
// paper sheets with margins, sheet numbers and page labels; scrolling, zooming, panning by
// dragging and margins dragged with the mouse. The pages themselves are drawn by the document's
// render handler on a QPainter canvas. The arithmetic lives in PreviewGeometry.
//
// Wheel events are left to the owner (it decides between zooming and scrolling).
#include "output/KorpPrintDocument.h"
#include "output/KorpPrintPreviewGeometry.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QCursor>
#include <QPixmap>
#include <QPoint>
#include <QString>

class QPainter;

class TKorpPrintPreview : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TKorpPrintPreview(QWidget* parent = nullptr);
  ~TKorpPrintPreview() override;

  // The document shown; the preview never owns it.
  TKorpPrintDocument* Document() const { return document_; }
  void SetDocument(TKorpPrintDocument* document);

  double Zoom() const { return geometry_.zoom; }
  // Keeps the point in the middle of the control in place; from a zoom of 0 the scroll
  // positions stay.
  void SetZoom(double zoom);
  // Keeps the point at `anchor` (viewport pixels) in place.
  void SetZoom(double zoom, QPoint anchor);
  int CurrentPage() const { return geometry_.currentPage; }
  // Limited to 0..page count (0 without a document); a change repaints and emits PageChange.
  void SetCurrentPage(int page);
  int ScrollHPosition() const { return geometry_.scrollH; }
  void SetScrollHPosition(int value);
  int ScrollVPosition() const { return geometry_.scrollV; }
  void SetScrollVPosition(int value);

  bool TileHorizontal() const { return geometry_.tileHorizontal; }
  void SetTileHorizontal(bool on);
  bool TileVertical() const { return geometry_.tileVertical; }
  void SetTileVertical(bool on);
  bool ShowFullPages() const { return geometry_.showFullPages; }
  void SetShowFullPages(bool on);
  bool ShowMargins() const { return showMargins_; }
  void SetShowMargins(bool on);
  bool ShowMarginArrows() const { return showMarginArrows_; }
  void SetShowMarginArrows(bool on);
  bool ShowBottomPageNumbers() const { return showBottomPageNumbers_; }
  void SetShowBottomPageNumbers(bool on);
  QString ShowBottomPageNumberPrefix() const { return bottomPageNumberPrefix_; }
  void SetShowBottomPageNumberPrefix(const QString& prefix);
  bool ShowBackgroundPageNumbers() const { return showBackgroundPageNumbers_; }
  void SetShowBackgroundPageNumbers(bool on);
  bool ShowCurrentPageBorder() const { return showCurrentPageBorder_; }
  void SetShowCurrentPageBorder(bool on);
  // Kept for the owner; the shadow is drawn whatever its value.
  bool ShowShadow() const { return showShadow_; }
  void SetShowShadow(bool on);
  bool TrackMargins() const { return trackMargins_; }
  void SetTrackMargins(bool on) { trackMargins_ = on; }
  bool TrackGrab() const { return trackGrab_; }
  void SetTrackGrab(bool on) { trackGrab_ = on; }

  // The arrow pictures at the margin lines (copies are kept); empty pictures draw nothing.
  void SetMarginArrowsLR(const QPixmap& picture);
  void SetMarginArrowsTB(const QPixmap& picture);
  // The cursor over the pictures and the one while panning; the arrow cursor means the
  // control's own.
  void SetGrabCursor1(const QCursor& cursor) { grabCursor1_ = cursor; }
  void SetGrabCursor2(const QCursor& cursor) { grabCursor2_ = cursor; }

  QColor BackgroundColor() const { return background_; }
  void SetBackgroundColor(const QColor& color);

  // Pixels per millimetre; by default the screen's logical resolution, read at every paint,
  // until the owner fixes them here.
  void SetPixelsPerMM(double x, double y);

  int TotalPixelWidth() const { return geometry_.TotalPixelWidth(); }
  int TotalPixelHeight() const { return geometry_.TotalPixelHeight(); }
  double GetFitHeightZoom(int rows);
  double GetFitWidthZoom(int columns);
  double GetFitZoom(int rows, int columns);
  PreviewGeometry::PagePoint PointToPage(int x, int y) const { return geometry_.PointToPage(x, y); }
  void CenterOn(double xmm, double ymm);
  void ScrollPageIntoView(int page);
  bool IsPageVisible(int page) const { return geometry_.IsPageVisible(page); }
  bool IsDragging() const { return dragState_ != PreviewDragState::None; }
  bool IsDraggingMargin() const { return IsMarginDrag(dragState_); }
  // The first and last page index (from 0) that the last paint showed.
  int FirstVisiblePage() const { return firstVisible_; }
  int LastVisiblePage() const { return lastVisible_; }

  const PreviewGeometry& Geometry() const { return geometry_; }

 signals:
  void PageChange();
  void ScrollEvent();
  // The mouse events of the pictures, after the preview's own handling, in client pixels.
  void MousePressed(QMouseEvent* event);
  void MouseMoved(QMouseEvent* event);
  void MouseReleased(QMouseEvent* event);
  void MouseDoubleClicked(QMouseEvent* event);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void Repaint();
  void ApplyZoom(double zoom, PreviewGeometry::ScrollPositions to);
  void SetSwitch(bool& field, bool on);
  void UpdateSizes();
  void UpdateScrollBars();
  void HandleMove(QPoint position, bool leftDown);
  void SetCursorFor(PreviewDragState state);
  void DrawPageBackgrounds(QPainter& painter, int first, int last);
  void DrawBottomPageNumbers(QPainter& painter, int first, int last);
  void DrawCurrentPageBorder(QPainter& painter);
  void DrawMargins(QPainter& painter, int first, int last);
  void DrawBackgroundPageNumbers(QPainter& painter, int first, int last);
  // Draws text centred in a rectangle, shrunk (never enlarged) to fit it, when it stays above
  // 2 points.
  void DrawFittedText(QPainter& painter, const QRect& box, const QString& text, double points);

  TKorpPrintDocument* document_ = nullptr;
  PreviewGeometry geometry_;
  bool fixedScale_ = false;
  bool showMargins_ = false;
  bool showMarginArrows_ = false;
  bool showBottomPageNumbers_ = false;
  QString bottomPageNumberPrefix_;
  bool showBackgroundPageNumbers_ = false;
  bool showCurrentPageBorder_ = false;
  bool showShadow_ = false;
  bool trackMargins_ = false;
  bool trackGrab_ = true;
  QPixmap arrowsLR_;
  QPixmap arrowsTB_;
  QCursor grabCursor1_{Qt::ArrowCursor};
  QCursor grabCursor2_{Qt::SizeAllCursor};
  QColor background_;
  PreviewDragState dragState_ = PreviewDragState::None;
  QPoint pressPoint_;
  QPoint lastPoint_;
  int firstVisible_ = 0;
  int lastVisible_ = -1;
  bool settingBars_ = false;
};
