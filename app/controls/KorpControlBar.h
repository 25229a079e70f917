#pragma once
// A container laying its tool bars out in a row (horizontal) or a column (vertical) over a
// tiled background picture; with AutoBackground the picture is a shading made from the
// palette: lighter towards the first edge, darker towards the last.
#include <QColor>
#include <QPixmap>
#include <QWidget>

class QBoxLayout;

class TKorpControlBar : public QWidget {
  Q_OBJECT
 public:
  explicit TKorpControlBar(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

  // Adds a tool bar (or any widget) behind the others; its own background is left out so that
  // the bar's shows through.
  void AddBar(QWidget* bar);
  void SetOrientation(Qt::Orientation orientation);
  Qt::Orientation Orientation() const { return orientation_; }
  void SetAutoBackground(bool automatic);
  bool AutoBackground() const { return autoBackground_; }
  // The tiled background; setting one by hand makes sense with AutoBackground off.
  void SetPicture(const QPixmap& picture);
  const QPixmap& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void UpdateBackground();

  Qt::Orientation orientation_;
  QBoxLayout* layout_;
  bool autoBackground_ = true;
  QPixmap picture_;
  QColor madeFace_;
  QSize madeSize_;
};
