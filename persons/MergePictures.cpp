// The pictures of the merge and duplicate windows.
#include "persons/MergePictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

// Draws small pictures with QPainter on transparent pixmaps, so the window behind shows through
// wherever nothing is painted. One function paints a fixed arrow; the other paints two equal
// figures through a shared helper and then adds a mark chosen by the kind of couple. The
// coordinates are pixels of the picture itself, so a new picture size needs new coordinates too.
QPixmap MergeArrowPicture() {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPolygonF arrow({{3, 16}, {15, 5}, {15, 11}, {29, 11}, {29, 21}, {15, 21}, {15, 27}});
  painter.setPen(QPen(QColor(0x20, 0x50, 0x20), 1.2));
  painter.setBrush(QColor(0x40, 0xA0, 0x40));
  painter.drawPolygon(arrow);
  return picture;
}

namespace {

// The point is the middle of the head's top edge, not the centre of the figure: the head spans x-3
// to x+3, the body x-5 to x+5 down to y+15. At (7, 6) the figure covers x 2 to 12 and y 6 to 21,
// which leaves the rows above it for a mark.
void DrawPerson(QPainter& painter, QPointF at, const QColor& colour) {
  painter.setPen(QPen(colour.darker(160), 1));
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(at.x() - 3, at.y(), 6, 6));
  QPainterPath body;
  body.moveTo(at.x() - 5, at.y() + 15);
  body.quadTo(at.x() - 5, at.y() + 7, at.x(), at.y() + 7);
  body.quadTo(at.x() + 5, at.y() + 7, at.x() + 5, at.y() + 15);
  body.closeSubpath();
  painter.drawPath(body);
}

}  // namespace

QPixmap CouplePicture(TCouplePicture kind) {
  QPixmap picture(24, 24);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour = kind == TCouplePicture::GuidPair ? QColor(0x30, 0x70, 0xB0) : QColor(0x40, 0x90, 0x40);
  DrawPerson(painter, {7, 6}, colour);
  DrawPerson(painter, {17, 6}, colour);
  switch (kind) {
    case TCouplePicture::GuidPair:
      // A key over the two: the same record identifier.
      painter.setPen(QPen(QColor(0xB0, 0x80, 0x10), 1.6));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(QRectF(2, 1, 4, 4));
      painter.drawLine(QPointF(6, 3), QPointF(20, 3));
      painter.drawLine(QPointF(17, 3), QPointF(17, 5));
      painter.drawLine(QPointF(20, 3), QPointF(20, 5));
      break;
    case TCouplePicture::ScoredPair:
      painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1.4));
      painter.drawLine(QPointF(10, 23), QPointF(14, 23));
      break;
    case TCouplePicture::ScoredSiblings:
      // The parents' bar over both: children of one family.
      painter.setPen(QPen(QColor(0x90, 0x50, 0x70), 1.6));
      painter.drawLine(QPointF(7, 2), QPointF(17, 2));
      painter.drawLine(QPointF(7, 2), QPointF(7, 5));
      painter.drawLine(QPointF(17, 2), QPointF(17, 5));
      painter.drawLine(QPointF(12, 0), QPointF(12, 2));
      break;
  }
  return picture;
}
