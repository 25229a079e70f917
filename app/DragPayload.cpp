/*
 * Starts drags from list widgets and recognises their payload on the receiving side. StartListDrag
 * remembers the press and, once the pointer has moved far enough, asks `make` for the payload and
 * runs the drag.
 */
#include "app/DragPayload.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>

TDragPayload::TDragPayload(int tag, QWidget* source) : tag(tag), source(source) { setData(Format(), QByteArray()); }

QString TDragPayload::Format() { return QStringLiteral("application/x-zelm-drag"); }

// Goes by the object's type, not by the format name, which other data could carry too.
const TDragPayload* TDragPayload::From(const QMimeData* data) { return qobject_cast<const TDragPayload*>(data); }

bool StartListDrag(QWidget* list, QEvent* event, QPoint& pressPosition, const std::function<TDragPayload*()>& make,
                   Qt::DropActions actions) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) pressPosition = mouse->position().toPoint();
    return false;
  }
  if (event->type() != QEvent::MouseMove) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  // With a start distance of 10, a press at (5,5) and a move to (9,10) give 4+5=9: no drag yet.
  if (!(mouse->buttons() & Qt::LeftButton) ||
      (mouse->position().toPoint() - pressPosition).manhattanLength() < QApplication::startDragDistance()) {
    return false;
  }
  TDragPayload* payload = make();
  if (!payload) return false;
  auto* drag = new QDrag(list);
  drag->setMimeData(payload);
  // Returns only after the drop or cancel; the QDrag owns the payload.
  drag->exec(actions);
  return true;
}
