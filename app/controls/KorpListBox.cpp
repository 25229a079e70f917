/*
 * Adds three things to a plain list: hotkeys reported through callbacks, a grey text while the
 * list is empty, and a tool tip for rows too wide to read. The painting and tool tip parts are
 * free functions that work on a given view, with the row being hinted held by the caller and -1
 * meaning none. Mouse moves, leaving and tool tip events all lead to UpdateListBoxHint, which
 * alone decides that row.
 */
#include "app/controls/KorpListBox.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

TKorpListBox::TKorpListBox(QWidget* parent) : QListWidget(parent) {
  // Without tracking, move events would arrive only while a button is held and the hint could not
  // follow the pointer.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
}

void TKorpListBox::SetNoItemsText(const QString& text) {
  if (noItemsText_ == text) return;
  noItemsText_ = text;
  viewport()->update();
}

// Returns 1 for add, 2 for delete, 3 for edit and 0 for no hotkey. A plus typed with Shift gives
// 0, while the keypad's plus gives 1.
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
  // A held key sends repeated releases; skipping them makes one press count once. For edit, Ctrl
  // must still be down when Enter is released.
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
  // setTop keeps the bottom edge, so the height must be set after it. In a box 100 high a text of
  // 32 starts at 34; a text taller than the box starts at 0 and runs over the bottom.
  target.setTop(std::max(0, (area.height() - needed.height()) / 2));
  target.setHeight(needed.height());
  painter.drawText(target, flags, text);
}

void TKorpListBox::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  if (count() > 0 || noItemsText_.isEmpty()) return;
  PaintListBoxNoItemsText(viewport(), font(), noItemsText_);
}

void UpdateListBoxHint(QAbstractItemView& list, const QPoint& position, int& hintRow,
                       const std::function<QString(int)>& textOf) {
  const QModelIndex under = list.indexAt(position);
  int wanted = -1;
  QString text;
  if (under.isValid()) {
    text = textOf(under.row());
    const int textWidth = list.fontMetrics().horizontalAdvance(text) + 4;
    // In a viewport 100 wide a text of 92 gets no hint (96 is not above 96), one of 93 does.
    if (textWidth > list.viewport()->width() - 4) wanted = under.row();
  }
  // Moves within the same row end here, so the tool tip is not set again at each step.
  if (wanted == hintRow) return;
  hintRow = wanted;
  if (wanted < 0) {
    QToolTip::hideText();
    list.viewport()->setToolTip(QString());
  } else {
    list.viewport()->setToolTip(text);
  }
}

// A Leave event clears the hint but returns false, so the view still handles it. A ToolTip event
// is always consumed; the row is worked out anew from its position first.
bool ListBoxHintEvent(QAbstractItemView& list, QEvent* event, int& hintRow, const std::function<QString(int)>& textOf) {
  if (event->type() == QEvent::Leave) UpdateListBoxHint(list, QPoint(-1, -1), hintRow, textOf);
  if (event->type() != QEvent::ToolTip) return false;
  auto* help = static_cast<QHelpEvent*>(event);
  UpdateListBoxHint(list, help->pos(), hintRow, textOf);
  if (hintRow < 0)
    QToolTip::hideText();
  else
    QToolTip::showText(help->globalPos(), textOf(hintRow), list.viewport());
  return true;
}

void TKorpListBox::UpdateHint(const QPoint& position) {
  // item(row) is not tested for null: the row passed in has just been found by indexAt.
  UpdateListBoxHint(*this, position, hintItem_, [this](int row) { return item(row)->text(); });
}

void TKorpListBox::mouseMoveEvent(QMouseEvent* event) {
  QListWidget::mouseMoveEvent(event);
  UpdateHint(event->position().toPoint());
}

void TKorpListBox::leaveEvent(QEvent* event) {
  QListWidget::leaveEvent(event);
  // The point lies outside the viewport, so no row is found and the hint is dropped.
  UpdateHint(QPoint(-1, -1));
}

bool TKorpListBox::viewportEvent(QEvent* event) {
  if (ListBoxHintEvent(*this, event, hintItem_, [this](int row) { return item(row)->text(); })) return true;
  return QListWidget::viewportEvent(event);
}
