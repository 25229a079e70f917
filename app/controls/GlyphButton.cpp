/*
 * Paints a widget from whichever of four stored pictures matches its current state, and turns a
 * left press and release inside it into clicked(). The setters of the state pictures store the
 * image and ask for a repaint; the mouse handlers change state_ through SetState, which repaints
 * when the state really differs. SetEnabled(false) puts state_ on gsDisabled, and the mouse
 * handlers then leave it there.
 */
#include "app/controls/GlyphButton.h"

#include "app/controls/ControlPainting.h"

#include <QMouseEvent>
#include <QPainter>

TGlyphButton::TGlyphButton(QWidget* parent) : QWidget(parent) {
  resize(150, 25);
  // Without tracking, moves arrive only while a mouse button is held, so hovering would not show
  // the mouse-over picture.
  setMouseTracking(true);
}

QSize TGlyphButton::sizeHint() const {
  return autoSize_ && !pictures_[gsNormal].isNull() ? pictures_[gsNormal].size() : QSize(150, 25);
}

void TGlyphButton::SetTransparenzfarbe(std::uint32_t colour) {
  transparenzfarbe_ = colour;
  update();
}

void TGlyphButton::SetTransparent(bool transparent) {
  transparent_ = transparent;
  update();
}

void TGlyphButton::SetBild_Button(const QImage& picture) {
  pictures_[gsNormal] = picture;
  // The normal picture alone decides the size; pictures of the other states are drawn from the top
  // left without resizing.
  if (autoSize_ && !picture.isNull()) {
    resize(picture.size());
    updateGeometry();
  }
  update();
}

void TGlyphButton::SetBild_Disabled(const QImage& picture) {
  pictures_[gsDisabled] = picture;
  update();
}

void TGlyphButton::SetBild_MouseOver(const QImage& picture) {
  pictures_[gsMouseOver] = picture;
  update();
}

void TGlyphButton::SetBild_Down(const QImage& picture) {
  pictures_[gsDown] = picture;
  update();
}

void TGlyphButton::SetBild_Clipping(const QImage& picture) { clippingPicture_ = picture; }

void TGlyphButton::SetEnabled(bool enabled) {
  enabled_ = enabled;
  state_ = enabled ? gsNormal : gsDisabled;
  update();
}

void TGlyphButton::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  if (autoSize_ && !pictures_[gsNormal].isNull()) {
    resize(pictures_[gsNormal].size());
    updateGeometry();
  }
}

void TGlyphButton::SetState(TGlyphState state) {
  if (state == state_) return;
  state_ = state;
  update();
}

bool TGlyphButton::Hot(const QPoint& point) const {
  if (!rect().contains(point)) return false;
  if (!clipping_) return true;
  // The clipping picture may be smaller than the widget; a point beyond its edge counts as
  // outside.
  if (!clippingPicture_.valid(point)) return false;
  // The mask drops the top byte: a clipping colour of 0xFF0000FF compares as 0x0000FF, which is a
  // pure red pixel.
  return ToWindowsColor(clippingPicture_.pixelColor(point)) == (clippingfarbe_ & 0xFFFFFF);
}

void TGlyphButton::paintEvent(QPaintEvent*) {
  if (!enabled_) state_ = gsDisabled;
  const QImage& picture = pictures_[state_];
  if (picture.isNull()) return;
  QPainter painter(this);
  painter.drawImage(
      0, 0, transparent_ ? TransparentIn(picture, FromWindowsColor(transparenzfarbe_)) : picture);
}

void TGlyphButton::mouseMoveEvent(QMouseEvent* event) {
  if (state_ == gsDisabled) return;
  SetState(Hot(event->position().toPoint()) ? gsMouseOver : gsNormal);
}

void TGlyphButton::mousePressEvent(QMouseEvent* event) {
  // Noted before the disabled check, so the release still emits clicked() on a disabled button.
  if (event->button() == Qt::LeftButton) pressed_ = true;
  if (state_ == gsDisabled) return;
  if (event->button() == Qt::LeftButton) SetState(gsDown);
}

void TGlyphButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool click = pressed_ && rect().contains(event->position().toPoint());
  pressed_ = false;
  // Comes before the signal, so a handler that calls SetEnabled(false) keeps its gsDisabled state.
  if (state_ != gsDisabled) SetState(gsNormal);
  // The click is not stopped by the button's own flag: owners check it themselves.
  if (click) Q_EMIT clicked();
}

void TGlyphButton::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (state_ != gsDisabled) SetState(gsNormal);
}

namespace {

QImage BackArrow(const QColor& colour) {
  QImage image(24, 24, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so the corners around the disc must be cleared first.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(1, 1, 22, 22));
  painter.setBrush(Qt::white);
  painter.drawPolygon(QPolygon({QPoint(6, 12), QPoint(13, 5), QPoint(13, 9), QPoint(18, 9), QPoint(18, 15),
                                QPoint(13, 15), QPoint(13, 19)}));
  return image;
}

}  // namespace

void SetBackArrowPictures(TGlyphButton* button) {
  button->SetBild_Button(BackArrow(QColor(0x3A, 0x6E, 0xC0)));
  button->SetBild_MouseOver(BackArrow(QColor(0x5A, 0x8E, 0xE0)));
  button->SetBild_Down(BackArrow(QColor(0x2A, 0x4E, 0x90)));
  button->SetBild_Disabled(BackArrow(QColor(0xC0, 0xC0, 0xC0)));
}
