/*
 * Draws a button in layers: the style's raised or sunken panel, the fill, the focus frame and last
 * the caption. The setters for the look store a value and call update(), so paintEvent later reads
 * the whole state at once. Colours stay Windows values until ControlPainting converts them for
 * drawing.
 */
#include "app/controls/ColorButton.h"

#include "app/controls/ControlGeometry.h"
#include "app/controls/ControlPainting.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

TColorButton::TColorButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
}

void TColorButton::SetCaptionAutoColor(bool automatic) {
  captionAutoColor_ = automatic;
  update();
}

void TColorButton::SetDown(bool down) {
  down_ = down;
  update();
}

void TColorButton::SetFlat(bool flat) {
  flat_ = flat;
  update();
}

void TColorButton::SetFillColor(std::uint32_t colour) {
  fillColor_ = colour;
  update();
}

void TColorButton::SetFillGradient(bool gradient) {
  fillGradient_ = gradient;
  update();
}

void TColorButton::SetFillGradientAngle(float degrees) {
  fillGradientAngle_ = degrees;
  update();
}

void TColorButton::SetFillGradientColor(std::uint32_t colour) {
  fillGradientColor_ = colour;
  update();
}

void TColorButton::SetTabStop(bool tabStop) {
  setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
}

QSize TColorButton::sizeHint() const {
  const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
  return {std::max(75, text.width() + 16), std::max(25, text.height() + 10)};
}

void TColorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect inner = rect();
  if (!flat_) {
    QStyleOptionButton option;
    option.initFrom(this);
    // The fill painted later would cover a focus mark drawn by the style with the panel, so the
    // focus frame is drawn separately on top.
    option.state &= ~QStyle::State_HasFocus;
    option.state |= (isDown() || down_) ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
    // Keeps fill and caption two pixels inside the panel so that its edge stays visible; a flat
    // button uses its whole rectangle.
    inner.adjust(2, 2, -2, -2);
  }
  if (isEnabled()) {
    if (fillGradient_)
      PaintAngleGradient(painter, inner, fillColor_, fillGradientColor_, fillGradientAngle_);
    else
      painter.fillRect(inner, FromWindowsColor(fillColor_));
    if (hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = rect().adjusted(2, 2, -2, -2);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
  }
  const QString caption = text();
  if (caption.isEmpty()) return;
  const QFontMetrics metrics(font());
  const int x = (width() - metrics.horizontalAdvance(caption)) / 2;
  const int y = (height() - metrics.height()) / 2;
  painter.setFont(font());
  painter.setClipRect(inner);
  const QPoint baseline(x, y + metrics.ascent());
  if (!isEnabled()) {
    // A white copy one pixel down and right, beneath the disabled colour, gives the caption an
    // engraved look.
    painter.setPen(Qt::white);
    painter.drawText(baseline + QPoint(1, 1), caption);
    painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
  } else if (captionAutoColor_) {
    // The leading :: is needed because the member function of the same name hides the free one.
    painter.setPen(FromWindowsColor(::CaptionAutoColor(fillColor_)));
  } else {
    painter.setPen(palette().color(QPalette::ButtonText));
  }
  painter.drawText(baseline, caption);
}

void TColorButton::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base class handles a double click as another press, so the second click still presses the
  // button.
  QAbstractButton::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) Q_EMIT doubleClicked();
}

void TColorButton::TranslateTextTag(int tag) {
  setText(TranslatedText(tag));
  setToolTip(TranslatedHint(tag, false));
}
