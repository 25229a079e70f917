#include "app/controls/KorpListBox.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

TKorpListBox::TKorpListBox(QWidget* parent) : QListWidget(parent) {
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
}

void TKorpListBox::SetNoItemsText(const QString& text) {
  if (noItemsText_ == text) return;
  noItemsText_ = text;
  viewport()->update();
}

int TKorpListBox::HotkeyOf(int key, Qt::KeyboardModifiers modifiers) {
  // The keypad flag does not count as a held modifier.
  const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
  switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Insert:
      return held == Qt::NoModifier ? 1 : 0;
    case Qt::Key_Minus:
    case Qt::Key_Delete:
      return held == Qt::NoModifier ? 2 : 0;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return held == Qt::ControlModifier ? 3 : 0;
    default:
      return 0;
  }
}

void TKorpListBox::keyReleaseEvent(QKeyEvent* event) {
  QListWidget::keyReleaseEvent(event);
  if (event->isAutoRepeat()) return;
  const std::function<void()>* handler = nullptr;
  switch (HotkeyOf(event->key(), event->modifiers())) {
    case 1: handler = &OnHotkeyAdd; break;
    case 2: handler = &OnHotkeyDelete; break;
    case 3: handler = &OnHotkeyEdit; break;
    default: break;
  }
  if (handler && *handler) (*handler)();
}

void PaintListBoxNoItemsText(QWidget* viewport, const QFont& font, const QString& text) {
  QPainter painter(viewport);
  painter.setFont(font);
  painter.setPen(QColor(128, 128, 128));
  const QRect area = viewport->rect();
  // Measured word-wrapped from x = 4 to the width less 8, then centred in the box.
  const QRect bounds(4, 0, std::max(1, area.width() - 8), area.height());
  const int flags = Qt::TextWordWrap | Qt::AlignHCenter;
  const QRect needed = painter.boundingRect(bounds, flags, text);
  QRect target = bounds;
  target.setTop(std::max(0, (area.height() - needed.height()) / 2));
  target.setHeight(needed.height());
  painter.drawText(target, flags, text);
}

void TKorpListBox::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  if (count() > 0 || noItemsText_.isEmpty()) return;
  PaintListBoxNoItemsText(viewport(), font(), noItemsText_);
}

void TKorpListBox::UpdateHint(const QPoint& position) {
  QListWidgetItem* under = itemAt(position);
  int wanted = -1;
  if (under) {
    const int textWidth = fontMetrics().horizontalAdvance(under->text()) + 4;
    if (textWidth > viewport()->width() - 4) wanted = row(under);
  }
  if (wanted == hintItem_) return;
  hintItem_ = wanted;
  if (wanted < 0) {
    QToolTip::hideText();
    viewport()->setToolTip(QString());
  } else {
    viewport()->setToolTip(under->text());
  }
}

void TKorpListBox::mouseMoveEvent(QMouseEvent* event) {
  QListWidget::mouseMoveEvent(event);
  UpdateHint(event->position().toPoint());
}

void TKorpListBox::leaveEvent(QEvent* event) {
  QListWidget::leaveEvent(event);
  UpdateHint(QPoint(-1, -1));
}

bool TKorpListBox::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Leave) UpdateHint(QPoint(-1, -1));
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    UpdateHint(help->pos());
    if (hintItem_ < 0) {
      QToolTip::hideText();
      return true;
    }
    QToolTip::showText(help->globalPos(), item(hintItem_)->text(), viewport());
    return true;
  }
  return QListWidget::viewportEvent(event);
}
