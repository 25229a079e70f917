/*
 * Draws and operates a list whose rows are either tickable items or bold headers. Whether a row is
 * a header, whether it is enabled and how it is ticked are all kept in data roles of the list
 * item, so the box holds no row table of its own. A delegate paints rows from those roles and
 * turns clicks in the check column and the space key into Toggle, which changes the state and then
 * emits clickCheck. Setters called by the program write the same roles without emitting it.
 */
#include "app/controls/KorpCheckListBox.h"

#include "app/controls/ListItems.h"
#include "app/controls/NoItemsText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Must differ from HeaderRole, since both values sit on the same item. The item's Qt flags stay as
// they are when this role changes, so the view still treats such a row as enabled; the painting
// and Toggle make the difference.
constexpr int ItemEnabledRole = TKorpCheckListBox::HeaderRole + 1;

// Takes over drawing and input completely: paint and editorEvent do not call the base class, so
// Qt's own check box handling does not run beside Toggle.
class TCheckListDelegate : public QStyledItemDelegate {
 public:
  explicit TCheckListDelegate(TKorpCheckListBox* box) : QStyledItemDelegate(box), box_(box) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const int indicator = box_->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, box_);
    // The largest of three needs wins: a base height of 17, a 13-pixel indicator and a 16-pixel
    // font give max(17, 15, 18) = 18.
    size.setHeight(std::max({size.height(), indicator + 2, option.fontMetrics.height() + 2}));
    return size;
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const int row = index.row();
    if (row < 0 || row >= box_->count()) return;
    const bool enabled = box_->isEnabled() && box_->ItemEnabled(row);
    const bool selected = option.state & QStyle::State_Selected;
    const bool rightToLeft = option.direction == Qt::RightToLeft;
    QRect rect = option.rect;
    const QPalette& palette = box_->palette();
    // The view uses one painter for many rows, so font and pen must be restored at the end or they
    // would leak into the next row.
    painter->save();
    QFont font = option.font;
    QColor textColour = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    QColor fill = palette.color(selected ? QPalette::Highlight : QPalette::Base);
    if (box_->Header(row)) {
      textColour = box_->HeaderColor();
      font.setBold(true);
      fill = box_->HeaderBackgroundColor();
    } else {
      // Splits the row into check column and text part. QRect's right() is the last pixel inside,
      // hence the ones added and subtracted: a row from x 0 to 199 with a 21-pixel column gives 0
      // to 20 and 21 to 199, or right-to-left 179 to 199 and 0 to 178.
      const int column = box_->CheckWidth();
      QRect checkColumn = rect;
      if (rightToLeft) {
        checkColumn.setLeft(rect.right() - column + 1);
        rect.setRight(checkColumn.left() - 1);
      } else {
        checkColumn.setWidth(column);
        rect.setLeft(checkColumn.right() + 1);
      }
      // The check column keeps the plain background even in a selected row; the highlight covers
      // the text part alone.
      painter->fillRect(checkColumn, palette.color(QPalette::Base));
      QStyleOptionViewItem check;
      check.initFrom(box_);
      const int w = box_->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box_);
      const int h = box_->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, box_);
      check.rect = QRect(checkColumn.left() + (checkColumn.width() - w) / 2,
                         checkColumn.top() + (checkColumn.height() - h) / 2, w, h);
      check.state = QStyle::State_None;
      if (enabled) check.state |= QStyle::State_Enabled;
      switch (box_->State(row)) {
        case Qt::Checked:
          check.state |= QStyle::State_On;
          break;
        case Qt::PartiallyChecked:
          // Qt styles draw the partially checked look for State_NoChange.
          check.state |= QStyle::State_NoChange;
          break;
        default:
          check.state |= QStyle::State_Off;
          break;
      }
      box_->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, box_);
      // Replaces the highlighted text colour chosen above, so a disabled row looks disabled even
      // while selected.
      if (!enabled) textColour = palette.color(QPalette::Disabled, QPalette::Text);
    }
    painter->setFont(font);
    painter->setPen(textColour);
    painter->fillRect(rect, fill);
    // Font, pen and background are already in place when the owner's painter runs. Headers bypass
    // it and show their own text.
    if (box_->OnDrawItem() && !box_->Header(row)) {
      box_->OnDrawItem()(*painter, rect, row);
    } else {
      const QRect textRect = rightToLeft ? rect.adjusted(0, 0, -2, 0) : rect.adjusted(2, 0, 0, 0);
      const int flags =
          Qt::AlignVCenter | Qt::TextSingleLine | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
      painter->drawText(textRect, flags, index.data(Qt::DisplayRole).toString());
    }
    if ((option.state & QStyle::State_HasFocus) && box_->hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(box_);
      focus.rect = rect;
      focus.backgroundColor = fill;
      box_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, box_);
    }
    painter->restore();
  }

  // Returning true consumes the event, false leaves it to the view. A mouse press is left to the
  // view, so it can still select the row; the toggle waits for the release.
  bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    const int row = index.row();
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      const int column = box_->CheckWidth();
      const int x = mouse->position().toPoint().x();
      // Covers the same pixels that paint gives to the column: with x 0 to 199 and a width of 21,
      // right-to-left hits start at 179, because 199 - 21 = 178 is excluded.
      const bool inColumn = option.direction == Qt::RightToLeft ? x > option.rect.right() - column
                                                                : x < option.rect.left() + column;
      if (!inColumn) return false;
      box_->Toggle(row);
      return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      return mouse->position().toPoint().x() < option.rect.left() + box_->CheckWidth();
    }
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
      // Toggle itself refuses headers and disabled rows, so the key is consumed even when nothing
      // changes.
      box_->Toggle(row);
      return true;
    }
    return false;
  }

 private:
  TKorpCheckListBox* box_;
};

}  // namespace

// The header colours are read from the palette once, here; later palette changes do not reach
// them. The delegate gets the box as its parent because setItemDelegate does not take ownership.
TKorpCheckListBox::TKorpCheckListBox(QWidget* parent)
    : QListWidget(parent),
      headerColor_(palette().color(QPalette::ToolTipText)),
      headerBackgroundColor_(palette().color(QPalette::ToolTipBase)) {
  setItemDelegate(new TCheckListDelegate(this));
  setUniformItemSizes(false);
}

int TKorpCheckListBox::AddItem(const QString& text) {
  auto* item = AddListItem(this, text);
  // ItemIsUserCheckable is left out on purpose of the design here: ticks change through Toggle or
  // the setters.
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  item->setData(Qt::CheckStateRole, Qt::Unchecked);
  return count() - 1;
}

int TKorpCheckListBox::AddHeader(const QString& text) {
  const int row = AddItem(text);
  SetHeader(row, true);
  return row;
}

// A header loses its selectable flag and its check state. Turning it back into an item therefore
// starts at unchecked, whatever it was before, while calling this with false on an ordinary item
// keeps its tick.
void TKorpCheckListBox::SetHeader(int row, bool header) {
  QListWidgetItem* entry = item(row);
  if (!entry) return;
  entry->setData(HeaderRole, header);
  entry->setFlags(header ? Qt::ItemIsEnabled : (Qt::ItemIsSelectable | Qt::ItemIsEnabled));
  if (header)
    entry->setData(Qt::CheckStateRole, QVariant());
  else if (!entry->data(Qt::CheckStateRole).isValid())
    entry->setData(Qt::CheckStateRole, Qt::Unchecked);
}

bool TKorpCheckListBox::Header(int row) const {
  const QListWidgetItem* entry = item(row);
  return entry && entry->data(HeaderRole).toBool();
}

void TKorpCheckListBox::SetItemEnabled(int row, bool enabled) {
  if (QListWidgetItem* entry = item(row)) entry->setData(ItemEnabledRole, enabled);
}

// A row that was never given a value counts as enabled; a row that does not exist counts as
// disabled.
bool TKorpCheckListBox::ItemEnabled(int row) const {
  const QListWidgetItem* entry = item(row);
  if (!entry) return false;
  const QVariant value = entry->data(ItemEnabledRole);
  return !value.isValid() || value.toBool();
}

void TKorpCheckListBox::SetChecked(int row, bool checked) {
  SetState(row, checked ? Qt::Checked : Qt::Unchecked);
}

bool TKorpCheckListBox::Checked(int row) const { return State(row) == Qt::Checked; }

// Ignores headers, so they never regain a check state this way, and rows that do not exist.
void TKorpCheckListBox::SetState(int row, Qt::CheckState state) {
  QListWidgetItem* entry = item(row);
  if (!entry || Header(row)) return;
  entry->setData(Qt::CheckStateRole, state);
}

Qt::CheckState TKorpCheckListBox::State(int row) const {
  const QListWidgetItem* entry = item(row);
  if (!entry || Header(row)) return Qt::Unchecked;
  return static_cast<Qt::CheckState>(entry->data(Qt::CheckStateRole).toInt());
}

void TKorpCheckListBox::SetNoItemsText(const QString& text) {
  noItemsText_ = text;
  viewport()->update();
}

void TKorpCheckListBox::SetHeaderColor(const QColor& colour) {
  headerColor_ = colour;
  viewport()->update();
}

void TKorpCheckListBox::SetHeaderBackgroundColor(const QColor& colour) {
  headerBackgroundColor_ = colour;
  viewport()->update();
}

void TKorpCheckListBox::SetOnDrawItem(TItemPainter painter) {
  onDrawItem_ = std::move(painter);
  viewport()->update();
}

// A 13-pixel indicator gives 21, which leaves 4 pixels on each side once paint has centred the
// box.
int TKorpCheckListBox::CheckWidth() const {
  // Room on both sides of the check box: it does not touch the list's edge or the text.
  return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 8;
}

// Steps unchecked, greyed, checked, unchecked; without allowGrayed_ the greyed step is skipped. A
// row already greyed by SetState still moves on to checked.
void TKorpCheckListBox::Toggle(int row) {
  if (row < 0 || row >= count() || Header(row) || !ItemEnabled(row) || !isEnabled()) return;
  Qt::CheckState next = Qt::Unchecked;
  switch (State(row)) {
    case Qt::Unchecked:
      next = allowGrayed_ ? Qt::PartiallyChecked : Qt::Checked;
      break;
    case Qt::PartiallyChecked:
      next = Qt::Checked;
      break;
    case Qt::Checked:
      next = Qt::Unchecked;
      break;
  }
  // The state is stored before the signal, so a handler that asks State(row) gets the new value.
  SetState(row, next);
  Q_EMIT clickCheck(row);
}

// The base class paints first and has finished with the viewport before a second painter is opened
// on it.
void TKorpCheckListBox::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  if (count() == 0 && !noItemsText_.isEmpty()) {
    QPainter painter(viewport());
    PaintNoItemsText(painter, *viewport(), font(), noItemsText_);
  }
}
