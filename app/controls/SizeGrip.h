#pragma once
// The sizing grip in the bottom-right corner of the resizable tool windows. It resizes the
// window as QSizeGrip does, keeps to its parent's corner, and paints the style's grip on the
// button-face colour and ridges of its own on any other colour.
#include <QSizeGrip>

class TSizeGrip : public QSizeGrip {
  Q_OBJECT
 public:
  explicit TSizeGrip(QWidget* parent);

  // Moves the grip to its parent's bottom-right corner (also done on every resize of the
  // parent).
  void MoveToCorner();
  // Whether a point (global coordinates) lies on the grip: right of and below its top-left
  // corner.
  bool HitTest(const QPoint& globalPoint) const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
