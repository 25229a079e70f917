/*
 * Drives the dragging of a splitter handle from its own drag state; QSplitterHandle's mouse
 * handlers are not called. A press picks the pane to resize and the pane that pays for it, and
 * hands the limits to drag_. Moves and the release feed pointer positions to drag_ and copy the
 * size it answers into the splitter, while a filter on the application lets Escape end the drag.
 * neighbour_ and giver_ hold pane indices only during a drag, so sizes have to be applied before
 * EndDrag clears them.
 */
#include "app/controls/KorpSplitter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The bar shown while dragging: a dark line or a half-tone pattern.
class TSplitterBar : public QWidget {
 public:
  TSplitterBar(QWidget* parent, bool pattern, Qt::WindowFlags flags)
      : QWidget(parent, flags), pattern_(pattern) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The dense pattern leaves gaps unpainted; with no system background, what lies beneath can
    // show through them.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (pattern_)
      painter.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
    else
      painter.fillRect(rect(), palette().color(QPalette::Shadow));
  }

 private:
  bool pattern_;
};

}  // namespace

TKorpSplitter::TKorpSplitter(Qt::Orientation orientation, QSplitter* parent)
    : QSplitterHandle(orientation, parent),
      align_(orientation == Qt::Horizontal ? TSplitterSide::Left : TSplitterSide::Top) {}

TKorpSplitter::~TKorpSplitter() {
  qApp->removeEventFilter(this);
  // The bar is a child of a widget around the splitter, or of none, so it would not go away with
  // this handle. The QPointer is null if the host has already destroyed it.
  delete bar_.data();
}

void TKorpSplitter::SetBeveled(bool beveled) {
  beveled_ = beveled;
  update();
}

void TKorpSplitter::SetSizeLimits(int minimum, int maximum) {
  minSize_ = minimum;
  if (drag_.Dragging()) drag_.SetSizeLimits(minimum, maximum);
}

TSplitterSide TKorpSplitter::Side() const {
  // Only near or far counts in align_: Top in a horizontal splitter acts as Left, and Bottom as
  // Right.
  const bool far = align_ == TSplitterSide::Right || align_ == TSplitterSide::Bottom;
  if (orientation() == Qt::Horizontal) return far ? TSplitterSide::Right : TSplitterSide::Left;
  return far ? TSplitterSide::Bottom : TSplitterSide::Top;
}

int TKorpSplitter::Position(const QPointF& point) const {
  // Live notices leave the panes to the owner, who may move this handle while it is dragged:
  // the sizes then follow the pointer in the panes' coordinates, where the press was taken.
  const QPointF place =
      resizeStyle_ == krsUpdateManual ? mapTo(splitter(), point) : point;
  return orientation() == Qt::Horizontal ? qRound(place.x()) : qRound(place.y());
}

int TKorpSplitter::NeighbourPane() const {
  const QSplitter* panes = splitter();
  // QSplitter::indexOf finds handles as well as panes. Handle i lies just before pane i, and
  // handle 0 has no pane before it, so it resizes nothing.
  const int handle = panes->indexOf(const_cast<TKorpSplitter*>(this));
  if (handle <= 0) return -1;
  const bool far = Side() == TSplitterSide::Right || Side() == TSplitterSide::Bottom;
  // With handle 1 between panes 0 and 1, a left alignment resizes pane 0 and a right alignment
  // pane 1.
  const int pane = far ? handle : handle - 1;
  const QWidget* widget = panes->widget(pane);
  if (!widget || widget->isHidden() || !widget->isEnabled()) return -1;
  return pane;
}

int TKorpSplitter::GivingPane() const {
  const QSplitter* panes = splitter();
  const int handle = panes->indexOf(const_cast<TKorpSplitter*>(this));
  if (handle <= 0) return -1;
  const bool far = Side() == TSplitterSide::Right || Side() == TSplitterSide::Bottom;
  // The search starts at the outer end opposite the neighbour and stops at the handle, so hidden
  // panes are passed over and the neighbour itself is never chosen. For handle 1 of three visible
  // panes, left alignment gives pane 2 and right alignment pane 0.
  if (far) {
    for (int pane = 0; pane < handle; ++pane)
      if (!panes->widget(pane)->isHidden()) return pane;
  } else {
    for (int pane = panes->count() - 1; pane >= handle; --pane)
      if (!panes->widget(pane)->isHidden()) return pane;
  }
  return -1;
}

int TKorpSplitter::PaneSize(int pane) const {
  const QList<int> sizes = splitter()->sizes();
  return pane >= 0 && pane < sizes.size() ? sizes[pane] : 0;
}

void TKorpSplitter::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || drag_.Dragging()) return;
  neighbour_ = NeighbourPane();
  giver_ = GivingPane();
  if (neighbour_ < 0 || giver_ < 0) {
    neighbour_ = giver_ = -1;
    return;
  }
  QSplitter* panes = splitter();
  const QRect contents = panes->contentsRect();
  const int extent = orientation() == Qt::Horizontal ? contents.width() : contents.height();
  int others = 0;
  const QList<int> sizes = panes->sizes();
  for (int pane = 0; pane < panes->count(); ++pane) {
    // Space that the drag cannot hand out: the uninvolved panes and the visible handles. Panes of
    // 100, 200 and 300 with two 3-pixel handles, dragged at handle 1 with left alignment, give 200
    // + 3 + 3 = 206.
    if (pane != neighbour_ && pane != giver_) others += sizes[pane];
    if (pane > 0 && !panes->handle(pane)->isHidden()) others += panes->handleWidth();
  }
  // The drag works on copies, so a new minimum size or snapping set through the plain setters
  // waits for the next press; SetSizeLimits also reaches a running drag.
  drag_.side = Side();
  drag_.minSize = minSize_;
  drag_.autoSnap = autoSnap_;
  drag_.resizeStyle = resizeStyle_;
  // The lambda captures nothing and gets the handle back through the context pointer. Without an
  // OnCanResize handler each size is accepted.
  drag_.canResize = [](int& size, void* context) {
    auto* self = static_cast<TKorpSplitter*>(context);
    return !self->OnCanResize || self->OnCanResize(self, size);
  };
  drag_.canResizeContext = this;
  const int neighbourSize = sizes[neighbour_];
  const int maximum = SplitterMaxSize(extent, minSize_, others + neighbourSize, neighbourSize);
  // The counter in drag_ is taken as the starting point, so moves of earlier drags are not
  // reported again.
  reportedMoves_ = drag_.MovedCount();
  drag_.Press(Position(event->position()), neighbourSize, maximum);
  // The filter sits on the application because the keyboard focus is usually elsewhere during a
  // drag, and Escape must still be seen.
  qApp->installEventFilter(this);
  if (resizeStyle_ == krsLine || resizeStyle_ == krsPattern) ShowBar();
}

void TKorpSplitter::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_.Dragging() || !(event->buttons() & Qt::LeftButton)) return;
  drag_.Move(Position(event->position()));
  ApplySizes();
  ShowBar();
  ReportMoves();
}

void TKorpSplitter::mouseReleaseEvent(QMouseEvent* event) {
  if (!drag_.Dragging() || event->button() != Qt::LeftButton) return;
  RemoveBar();
  drag_.Release();
  // This has to come before EndDrag, which resets the pane indices and would turn ApplySizes into
  // a no-op.
  ApplySizes();
  EndDrag();
}

void TKorpSplitter::EndDrag() {
  RemoveBar();
  qApp->removeEventFilter(this);
  neighbour_ = giver_ = -1;
  ReportMoves();
}

void TKorpSplitter::ApplySizes() {
  if (neighbour_ < 0 || giver_ < 0 || resizeStyle_ == krsUpdateManual) return;
  QSplitter* panes = splitter();
  QList<int> sizes = panes->sizes();
  if (neighbour_ >= sizes.size() || giver_ >= sizes.size()) return;
  const int wanted = drag_.NeighbourSize();
  if (sizes[neighbour_] == wanted) return;
  // What the neighbour gains the giver loses, so the sum stays the same: with 100 and 300, a
  // wanted 150 leaves the giver 250. The floor of 0 keeps a negative size out of setSizes.
  sizes[giver_] = std::max(0, sizes[giver_] + sizes[neighbour_] - wanted);
  sizes[neighbour_] = wanted;
  panes->setSizes(sizes);
  // QSplitter may correct the sizes, for instance to a pane's minimum, so the drag is told the
  // size really reached.
  const int actual = panes->sizes()[neighbour_];
  if (actual != wanted) drag_.NeighbourResized(actual);
}

void TKorpSplitter::ReportMoves() {
  while (reportedMoves_ < drag_.MovedCount()) {
    // Counting before emitting keeps a nested call from a slot from reporting the same move twice.
    ++reportedMoves_;
    Q_EMIT Moved();
  }
}

void TKorpSplitter::ShowBar() {
  if (!drag_.Dragging() || (resizeStyle_ != krsLine && resizeStyle_ != krsPattern)) return;
  QRect place = geometry();  // in the splitter's coordinates
  if (orientation() == Qt::Horizontal)
    place.translate(drag_.Split(), 0);
  else
    place.translate(0, drag_.Split());
  if (!bar_) {
    // A child of the splitter would become one of its panes: the bar lives in the nearest
    // widget around it that is no splitter, or in a window of its own.
    QWidget* host = splitter()->parentWidget();
    while (host && qobject_cast<QSplitter*>(host)) host = host->parentWidget();
    if (host)
      bar_ = new TSplitterBar(host, resizeStyle_ == krsPattern, {});
    else
      bar_ =
          new TSplitterBar(nullptr, resizeStyle_ == krsPattern,
                           Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
  }
  // A window is placed in global coordinates, a child in those of its host. mapTo needs an
  // ancestor of the splitter, which the host is, as it was found by walking up the parents.
  if (bar_->isWindow())
    bar_->setGeometry(QRect(splitter()->mapToGlobal(place.topLeft()), place.size()));
  else
    bar_->setGeometry(
        QRect(splitter()->mapTo(bar_->parentWidget(), place.topLeft()), place.size()));
  bar_->show();
  bar_->raise();
}

// Deleting clears the QPointer, so a second call, as on each release, deletes null and does
// nothing.
void TKorpSplitter::RemoveBar() { delete bar_.data(); }

bool TKorpSplitter::eventFilter(QObject* watched, QEvent* event) {
  if (drag_.Dragging() &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      // Accepting the override keeps Escape from triggering a shortcut, such as one that closes
      // the dialog; Qt then delivers it as the key press that ends the drag below.
      if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
      }
      drag_.Escape();
      EndDrag();
      return true;
    }
  }
  return QSplitterHandle::eventFilter(watched, event);
}

void TKorpSplitter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  if (beveled_) {
    // The frame is stretched by 2 pixels past both ends of the bar, so its short sides are clipped
    // and only lines along the bar remain. On a 3-pixel wide bar the light line falls at x = 2 and
    // the dark one at x = 0.
    QRect frame = rect();
    if (orientation() == Qt::Horizontal)
      frame.adjust(1, -2, -1, 2);
    else
      frame.adjust(-2, 1, 2, -1);
    frame.translate(1, 1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    frame.translate(-2, -2);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
  }
  if (OnPaint) OnPaint(this, painter);
}

TKorpSplitterPanes::TKorpSplitterPanes(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent) {
  setHandleWidth(3);
  // A pane can be set to 0 only if it is collapsible; otherwise QSplitter raises it to its minimum
  // size and snapping shut would fail.
  setChildrenCollapsible(true);
}

TKorpSplitter* TKorpSplitterPanes::Splitter(int index) const {
  return qobject_cast<TKorpSplitter*>(handle(index));
}

void TKorpSplitterPanes::KeepPanesOpen(int index, int minimum) {
  // An index without a handle gives null and is ignored.
  if (TKorpSplitter* bar = Splitter(index)) {
    bar->SetAutoSnap(false);
    bar->SetMinSize(minimum);
  }
}

QSplitterHandle* TKorpSplitterPanes::createHandle() {
  // QSplitter calls this for each pane added and owns the handle as its child; Splitter() relies
  // on this type for its cast.
  return new TKorpSplitter(orientation(), this);
}
