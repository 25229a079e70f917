#pragma once
// The program's own splitter: a bar between two panes that the user drags to resize the pane
// it is aligned against. The panes sit in a TKorpSplitterPanes (a QSplitter, so window places
// keep their sizes), whose handles are TKorpSplitters, each with its own minimum, snapping,
// resize style and events.
//
// The neighbour of a handle is the pane before it for a top or left alignment (the default),
// the one after it for bottom or right; the pane that gives way is the last pane for top and
// left handles and the first for bottom and right ones. A pane of at most MinSize snaps to 0
// with AutoSnap. While dragging, the line and pattern styles show the bar where it would go,
// and Escape ends the drag without a change.
#include "app/controls/ControlGeometry.h"

#include <QPointer>
#include <QSplitter>
#include <QSplitterHandle>

#include <functional>

class TKorpSplitter : public QSplitterHandle {
  Q_OBJECT
 public:
  TKorpSplitter(Qt::Orientation orientation, QSplitter* parent);
  ~TKorpSplitter() override;

  // Left and right stand for top and bottom in a vertical splitter, and the other way round.
  void SetAlign(TSplitterSide side) { align_ = side; }
  TSplitterSide Align() const { return align_; }
  void SetAutoSnap(bool snap) { autoSnap_ = snap; }
  bool AutoSnap() const { return autoSnap_; }
  void SetBeveled(bool beveled);
  bool Beveled() const { return beveled_; }
  void SetMinSize(int size) { minSize_ = size; }
  int MinSize() const { return minSize_; }
  void SetResizeStyle(TKorpResizeStyle style) { resizeStyle_ = style; }
  TKorpResizeStyle ResizeStyle() const { return resizeStyle_; }
  // The minimum at once and the maximum of a running drag (the next press computes it anew).
  void SetSizeLimits(int minimum, int maximum);

  // Asked before each accepted move: may change the new size; false refuses the move.
  std::function<bool(TKorpSplitter*, int& newSize)> OnCanResize;
  // Called last when the bar paints.
  std::function<void(TKorpSplitter*, QPainter&)> OnPaint;

  bool Dragging() const { return drag_.Dragging(); }
  // The pane this handle resizes, or -1 when it has none (hidden or disabled).
  int NeighbourPane() const;
  // The pane that gives way while the neighbour grows, or -1.
  int GivingPane() const;
  // The bar shown while dragging with the line or pattern style (none otherwise).
  QWidget* DragBar() const { return bar_; }

 Q_SIGNALS:
  void Moved();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TSplitterSide Side() const;
  int Position(const QPointF& point) const;
  int PaneSize(int pane) const;
  void ApplySizes();
  void ReportMoves();
  void ShowBar();
  void RemoveBar();
  void EndDrag();

  TSplitterSide align_;
  bool autoSnap_ = true;
  bool beveled_ = false;
  int minSize_ = 30;
  TKorpResizeStyle resizeStyle_ = krsPattern;

  TSplitterDrag drag_;
  int neighbour_ = -1;
  int giver_ = -1;
  int reportedMoves_ = 0;
  QPointer<QWidget> bar_;
};

class TKorpSplitterPanes : public QSplitter {
  Q_OBJECT
 public:
  explicit TKorpSplitterPanes(Qt::Orientation orientation, QWidget* parent = nullptr);
  // The handle before pane `index` (1 to count - 1), or null.
  TKorpSplitter* Splitter(int index) const;
  // The panes on both sides of handle `index` keep at least `minimum` pixels instead of
  // snapping shut.
  void KeepPanesOpen(int index, int minimum);

 protected:
  QSplitterHandle* createHandle() override;
};
