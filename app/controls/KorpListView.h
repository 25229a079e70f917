#pragma once
// The program's list box for long lists: it looks and answers as TKorpListBox (the grey text
// while empty, the hint of a row wider than the box, the add, delete and edit keys), but it
// holds no entry of its own. It is told the number of rows and how to make a row's text, and
// asks for the texts of the rows it shows only, so that a list of a million rows is filled at
// once. All rows have the height of one line.
#include <QAbstractListModel>
#include <QListView>
#include <QString>

#include <functional>

// The rows of a TKorpListView: their number and the maker of a row's text.
class TRowTextModel : public QAbstractListModel {
  Q_OBJECT
 public:
  using QAbstractListModel::QAbstractListModel;
  void SetRows(int count, std::function<QString(int)> textOf);
  void RemoveRow(int row);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QString Text(int row) const;

 private:
  int count_ = 0;
  std::function<QString(int)> textOf_;
};

class TKorpListView : public QListView {
  Q_OBJECT
 public:
  explicit TKorpListView(QWidget* parent = nullptr);

  // Shows `count` rows; `textOf` gives the text of a row from 0 to count - 1 whenever the list
  // needs it, so it must answer for as long as the rows are shown. No row is current then (as
  // after QListWidget::clear, without a signal).
  void SetRows(int count, std::function<QString(int)> textOf);
  // Removes every row.
  void clear() { SetRows(0, nullptr); }
  // Takes one row out after the caller's own list lost it; the rows below move up.
  void RemoveRow(int row);
  int count() const { return rows_->rowCount(); }
  QString RowText(int row) const { return rows_->Text(row); }
  // The current row, -1 for none; setting -1 leaves no row current.
  int currentRow() const;
  void setCurrentRow(int row);

  // Painted while the list has no rows; empty: nothing.
  QString NoItemsText() const { return noItemsText_; }
  void SetNoItemsText(const QString& text);

  std::function<void()> OnHotkeyAdd;
  std::function<void()> OnHotkeyDelete;
  std::function<void()> OnHotkeyEdit;

  // The row whose full text the hint shows now, -1 for none.
  int HintItem() const { return hintItem_; }

 signals:
  void currentRowChanged(int row);
  void rowDoubleClicked(int row);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void UpdateHint(const QPoint& position);
  TRowTextModel* rows_;
  QString noItemsText_;
  int hintItem_ = -1;
};
