/*
 * Keeps a square grip in its parent's corner and chooses its look by the parent's colour. The
 * constructor sizes the grip before placing it, since MoveToCorner works from its width and
 * height; later moves come through the event filter on the parent.
 */
#include "app/controls/SizeGrip.h"

#include "app/controls/ControlGeometry.h"
#include "app/controls/ControlPainting.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

TSizeGrip::TSizeGrip(QWidget* parent) : QSizeGrip(parent) {
  resize(sizeHint());
  // A child gets no event of its own when its parent is resized, so the parent's events are
  // watched.
  if (parent) parent->installEventFilter(this);
  MoveToCorner();
}

QSize TSizeGrip::sizeHint() const {
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return {extent, extent};
}

void TSizeGrip::MoveToCorner() {
  if (QWidget* parent = parentWidget()) {
    move(parent->width() - width(), parent->height() - height());
    // Keeps sibling widgets from covering the grip.
    raise();
  }
}

bool TSizeGrip::HitTest(const QPoint& globalPoint) const {
  const QPoint local = mapFromGlobal(globalPoint);
  // Points past the right or bottom edge count as hits too.
  return local.x() >= 0 && local.y() >= 0;
}

bool TSizeGrip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) MoveToCorner();
  return QSizeGrip::eventFilter(watched, event);
}

void TSizeGrip::paintEvent(QPaintEvent* event) {
  const QWidget* parent = parentWidget();
  const QColor face = palette().color(QPalette::Button);
  const QColor colour = parent ? parent->palette().color(parent->backgroundRole()) : face;
  if (colour.rgb() == face.rgb()) {
    QSizeGrip::paintEvent(event);
    return;
  }
  // Only the ridges: the parent shows between them.
  QPainter painter(this);
  const QColor shadow = FromWindowsColor(SizeGripShadowColor(ToWindowsColor(colour)));
  const std::vector<TGripLine> lines = SizeGripDiagonals(width(), height());
  const int right = width();
  const int bottom = height();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int k = static_cast<int>(i);
    // Index k is the distance from the corner. Below 2 no points remain between the ends; in a 16
    // x 16 grip k = 3 runs from (14, 15) to (15, 14).
    if (lines[i] == TGripLine::None || k < 2) continue;
    // The line from (right - k, bottom) to (right, bottom - k), without its end points.
    painter.setPen(lines[i] == TGripLine::Highlight ? QColor(Qt::white) : shadow);
    painter.drawLine(right - k + 1, bottom - 1, right - 1, bottom - k + 1);
  }
}
