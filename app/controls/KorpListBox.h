#pragma once
// The program's list box: a list that says in grey, word-wrapped and centred, what to do while
// it is empty (NoItemsText), shows an entry that is wider than the box in full as a hint under
// the pointer, and reports the add, delete and edit keys (plus or "=", Insert; minus, Delete;
// Enter with Ctrl) on their release with no other modifier held.
#include <QListWidget>
#include <QString>

#include <functional>

class QAbstractItemView;
class QEvent;
class QFont;
class QPoint;

// Paints the empty list's text in grey, word-wrapped and centred, over a list's viewport.
void PaintListBoxNoItemsText(QWidget* viewport, const QFont& font, const QString& text);

// The hint of a list of one column, whose row texts `textOf` gives: `hintRow` becomes the row
// under `position` whose text is wider than the list (-1 for none), and the viewport's tool
// tip follows it.
void UpdateListBoxHint(QAbstractItemView& list, const QPoint& position, int& hintRow,
                       const std::function<QString(int)>& textOf);
// The list's viewport events of the hint (leave, tool tip); true when the event is handled.
bool ListBoxHintEvent(QAbstractItemView& list, QEvent* event, int& hintRow, const std::function<QString(int)>& textOf);

class TKorpListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TKorpListBox(QWidget* parent = nullptr);

  // Painted while the list has no entries; empty: nothing.
  QString NoItemsText() const { return noItemsText_; }
  void SetNoItemsText(const QString& text);

  std::function<void()> OnHotkeyAdd;
  std::function<void()> OnHotkeyDelete;
  std::function<void()> OnHotkeyEdit;

  // The entry whose full text the hint shows now, -1 for none.
  int HintItem() const { return hintItem_; }

  // The hot key that a released key with those modifiers stands for: 1 add, 2 delete, 3 edit,
  // 0 none.
  static int HotkeyOf(int key, Qt::KeyboardModifiers modifiers);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void UpdateHint(const QPoint& position);
  QString noItemsText_;
  int hintItem_ = -1;
};
