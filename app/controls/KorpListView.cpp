/*
 * Feeds a flat list view from a row count and a text-making function instead of stored entries.
 * The view hands row changes to its model, which announces them to Qt, and texts are made when
 * painting or the hint asks for them. Hint, empty text and hot keys go through the functions of
 * TKorpListBox's header, so both lists answer alike.
 */
#include "app/controls/KorpListView.h"

#include "app/controls/KorpListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

void TRowTextModel::SetRows(int count, std::function<QString(int)> textOf) {
  beginResetModel();
  // Without a text maker the count is held at 0, so data() and Text() never call an empty
  // function; a negative count becomes 0 too.
  count_ = textOf ? std::max(0, count) : 0;
  textOf_ = std::move(textOf);
  endResetModel();
}

void TRowTextModel::RemoveRow(int row) {
  if (row < 0 || row >= count_) return;
  beginRemoveRows(QModelIndex(), row, row);
  // The text maker stays as it is: after row 2 of 5 is taken out, it is asked for rows 0 to 3, and
  // must give the former row 3 as row 2.
  --count_;
  endRemoveRows();
}

int TRowTextModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

QVariant TRowTextModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  if (!index.isValid() || index.row() >= count_) return {};
  return textOf_(index.row());
}

Qt::ItemFlags TRowTextModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QString TRowTextModel::Text(int row) const { return row >= 0 && row < count_ ? textOf_(row) : QString(); }

TKorpListView::TKorpListView(QWidget* parent) : QListView(parent), rows_(new TRowTextModel(this)) {
  // Qt then measures one row for all; otherwise the layout would ask for the text of every row.
  setUniformItemSizes(true);
  setModel(rows_);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  // setModel creates this selection model, so the connection has to come after it.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) emit rowDoubleClicked(index.row());
  });
}

void TKorpListView::SetRows(int count, std::function<QString(int)> textOf) {
  hintItem_ = -1;
  rows_->SetRows(count, std::move(textOf));
}

void TKorpListView::RemoveRow(int row) {
  hintItem_ = -1;
  rows_->RemoveRow(row);
}

int TKorpListView::currentRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TKorpListView::setCurrentRow(int row) {
  // For -1 the model gives an invalid index, which clears both the selection and the current row.
  selectionModel()->setCurrentIndex(rows_->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

void TKorpListView::SetNoItemsText(const QString& text) {
  if (noItemsText_ == text) return;
  noItemsText_ = text;
  viewport()->update();
}

void TKorpListView::keyReleaseEvent(QKeyEvent* event) {
  QListView::keyReleaseEvent(event);
  // A held key sends repeated releases; skipping them runs the handler once.
  if (event->isAutoRepeat()) return;
  const std::function<void()>* handler = nullptr;
  switch (TKorpListBox::HotkeyOf(event->key(), event->modifiers())) {
    case 1: handler = &OnHotkeyAdd; break;
    case 2: handler = &OnHotkeyDelete; break;
    case 3: handler = &OnHotkeyEdit; break;
    default: break;
  }
  if (handler && *handler) (*handler)();
}

void TKorpListView::paintEvent(QPaintEvent* event) {
  QListView::paintEvent(event);
  if (count() > 0 || noItemsText_.isEmpty()) return;
  PaintListBoxNoItemsText(viewport(), font(), noItemsText_);
}

void TKorpListView::UpdateHint(const QPoint& position) {
  UpdateListBoxHint(*this, position, hintItem_, [this](int row) { return rows_->Text(row); });
}

void TKorpListView::mouseMoveEvent(QMouseEvent* event) {
  QListView::mouseMoveEvent(event);
  UpdateHint(event->position().toPoint());
}

void TKorpListView::leaveEvent(QEvent* event) {
  QListView::leaveEvent(event);
  // A point outside the viewport lies on no row, so the hint goes.
  UpdateHint(QPoint(-1, -1));
}

bool TKorpListView::viewportEvent(QEvent* event) {
  if (ListBoxHintEvent(*this, event, hintItem_, [this](int row) { return rows_->Text(row); })) return true;
  return QListView::viewportEvent(event);
}
