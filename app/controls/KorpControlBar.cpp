/*
 * Lines up child bars over a tiled picture. Unless automatic shading is off, UpdateBackground
 * makes that picture from the palette; it is called after construction, resizing, a palette change
 * or a turn of the bar, and skips the work when colour and thickness are unchanged. Painting
 * merely tiles whatever picture is held.
 */
#include "app/controls/KorpControlBar.h"

#include "app/controls/ControlGeometry.h"
#include "app/controls/ControlPainting.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QToolBar>

TKorpControlBar::TKorpControlBar(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
  layout_ = new QBoxLayout(
      orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
  layout_->setContentsMargins(2, 2, 2, 2);
  layout_->setSpacing(2);
  // This stretch stays the last layout item and takes up spare room, which packs the bars at the
  // start.
  layout_->addStretch(1);
  UpdateBackground();
}

void TKorpControlBar::AddBar(QWidget* bar) {
  if (auto* toolBar = qobject_cast<QToolBar*>(bar)) {
    toolBar->setOrientation(orientation_);
    toolBar->setMovable(false);
    toolBar->setStyleSheet(QStringLiteral("QToolBar { background: transparent; border: none; }"));
  }
  bar->setAutoFillBackground(false);
  // Inserts before the closing stretch: with two bars present the count is 3 and the new one goes
  // to index 2. Appending would put it behind the stretch, at the far end.
  layout_->insertWidget(layout_->count() - 1, bar);
}

void TKorpControlBar::SetOrientation(Qt::Orientation orientation) {
  if (orientation == orientation_) return;
  orientation_ = orientation;
  layout_->setDirection(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight
                                                      : QBoxLayout::TopToBottom);
  // The layout made the added bars direct children, so tool bars nested deeper inside them keep
  // their own orientation.
  for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
    bar->setOrientation(orientation);
  UpdateBackground();
}

// Switching off keeps the last shading as the picture until SetPicture replaces it.
void TKorpControlBar::SetAutoBackground(bool automatic) {
  if (automatic == autoBackground_) return;
  autoBackground_ = automatic;
  UpdateBackground();
}

void TKorpControlBar::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void TKorpControlBar::UpdateBackground() {
  if (!autoBackground_) return;
  const bool horizontal = orientation_ == Qt::Horizontal;
  // The tile is 100 pixels along the bar and as thick as the bar itself. A horizontal bar 30 high
  // needs 100 x 30 whether it is 800 or 900 wide, so a change of length alone rebuilds nothing.
  // The minimum of 1 keeps the image valid at zero thickness.
  const QSize size =
      horizontal ? QSize(100, std::max(1, height())) : QSize(std::max(1, width()), 100);
  const QColor face = palette().color(QPalette::Button);
  if (face == madeFace_ && size == madeSize_ && picture_.height() > 1) return;
  const int extent = horizontal ? height() : width();
  const std::vector<std::uint32_t> lines = ControlBarShades(
      extent, ToWindowsColor(face), ToWindowsColor(palette().color(QPalette::Light)),
      ToWindowsColor(palette().color(QPalette::Dark)));
  QImage image(size, QImage::Format_RGB32);
  image.fill(face);
  const int count = horizontal ? size.height() : size.width();
  // Stops at the shorter of image and shade list; lines without a shade keep the face colour
  // filled in above.
  for (int i = 0; i < count && i < static_cast<int>(lines.size()); ++i) {
    const QRgb colour = FromWindowsColor(lines[static_cast<std::size_t>(i)]).rgb();
    if (horizontal)
      for (int x = 0; x < size.width(); ++x) image.setPixel(x, i, colour);
    else
      for (int y = 0; y < size.height(); ++y) image.setPixel(i, y, colour);
  }
  picture_ = QPixmap::fromImage(image);
  madeFace_ = face;
  madeSize_ = size;
  update();
  // The bars let this background show through, so they are repainted with it.
  for (QWidget* child : findChildren<QWidget*>()) child->update();
}

void TKorpControlBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (picture_.isNull())
    painter.fillRect(rect(), palette().color(QPalette::Button));
  else
    painter.drawTiledPixmap(rect(), picture_);
}

void TKorpControlBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateBackground();
}

void TKorpControlBar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) UpdateBackground();
}
