#pragma once
// The program's own check list box: a list of items with check boxes, header items drawn bold
// in the header colours without a check box, items enabled one by one, an optional painter of
// the owner for the items, and a grey explanatory text while the list is empty.
#include <QColor>
#include <QListWidget>

#include <functional>

class QStyledItemDelegate;

class TKorpCheckListBox : public QListWidget {
  Q_OBJECT
 public:
  // The item data role that marks header items.
  static constexpr int HeaderRole = Qt::UserRole + 0x4B4C;

  explicit TKorpCheckListBox(QWidget* parent = nullptr);

  // Appends an item with an unticked check box; returns its row.
  int AddItem(const QString& text);
  // Appends a header item; returns its row.
  int AddHeader(const QString& text);

  void SetHeader(int row, bool header);
  bool Header(int row) const;
  void SetItemEnabled(int row, bool enabled);
  bool ItemEnabled(int row) const;
  void SetChecked(int row, bool checked);
  bool Checked(int row) const;
  void SetState(int row, Qt::CheckState state);
  Qt::CheckState State(int row) const;
  // A third, greyed state of the check boxes, reachable by clicking.
  void SetAllowGrayed(bool allow) { allowGrayed_ = allow; }
  bool AllowGrayed() const { return allowGrayed_; }

  void SetNoItemsText(const QString& text);
  const QString& NoItemsText() const { return noItemsText_; }
  void SetHeaderColor(const QColor& colour);
  QColor HeaderColor() const { return headerColor_; }
  void SetHeaderBackgroundColor(const QColor& colour);
  QColor HeaderBackgroundColor() const { return headerBackgroundColor_; }
  // Draws the item (text part: the rectangle right of the check box); the painter's pen and
  // font are already those of the item's state.
  using TItemPainter = std::function<void(QPainter&, const QRect&, int row)>;
  void SetOnDrawItem(TItemPainter painter);
  const TItemPainter& OnDrawItem() const { return onDrawItem_; }

  // The width of the check box column.
  int CheckWidth() const;
  // Toggles an enabled, checkable item (unchecked, checked, greyed when allowed).
  void Toggle(int row);

 Q_SIGNALS:
  void clickCheck(int row);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString noItemsText_;
  QColor headerColor_;
  QColor headerBackgroundColor_;
  bool allowGrayed_ = false;
  TItemPainter onDrawItem_;
};
