#include "app/controls/FittedText.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace {

constexpr char WholeTextProperty[] = "zelmWholeText";

// Fits a label's text to its width: set once on the label, it fits the text on every resize.
class TLabelFitter final : public QObject {
 public:
  explicit TLabelFitter(QLabel* label) : QObject(label) { label->installEventFilter(this); }

  static void Fit(QLabel* label) {
    const QString whole = label->property(WholeTextProperty).toString();
    const QString shown = label->fontMetrics().elidedText(whole, Qt::ElideRight, label->contentsRect().width());
    if (label->text() != shown) label->setText(shown);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() == QEvent::Resize || event->type() == QEvent::FontChange) && watched == parent())
      Fit(static_cast<QLabel*>(watched));
    return false;
  }
};

class TWidthWatcher final : public QObject {
 public:
  TWidthWatcher(QAbstractItemView* list, std::function<void()> refill)
      : QObject(list), list_(list), refill_(std::move(refill)) {
    list->viewport()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && list_ && watched == list_->viewport() && !pending_ &&
        list_->viewport()->width() != fittedWidth_) {
      pending_ = true;
      QTimer::singleShot(0, this, [this] { Refill(); });
    }
    return false;
  }

 private:
  void Refill() {
    pending_ = false;
    if (!list_) return;
    const int width = list_->viewport()->width();
    if (width == fittedWidth_) return;
    fittedWidth_ = width;
    const QModelIndex current = list_->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    refill_();
    if (row >= 0 && list_->model() && row < list_->model()->rowCount()) {
      list_->setCurrentIndex(list_->model()->index(row, 0));
    }
  }

  QPointer<QAbstractItemView> list_;
  std::function<void()> refill_;
  int fittedWidth_ = -1;  // none yet: the first resize refills
  bool pending_ = false;
};

// The width a field has for its text: its contents without the frame and the text margins.
QRect FieldTextRect(const QLineEdit* field) {
  QStyleOptionFrame option;
  option.initFrom(field);
  option.rect = field->rect();
  option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
  QRect rect = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
  const QMargins margins = field->textMargins();
  // QLineEdit keeps two pixels on either side of its text.
  return rect.marginsRemoved(margins).adjusted(2, 0, -2, 0);
}

// Paints a field without the focus whose text is cut as its start and "...", and gives its hint
// the whole text.
class TFieldElider final : public QObject {
 public:
  explicit TFieldElider(QLineEdit* field) : QObject(field), field_(field) { field->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != field_) return false;
    if (event->type() == QEvent::Paint && IsCut()) {
      Paint();
      return true;
    }
    if (event->type() == QEvent::ToolTip && IsCut()) {
      auto* help = static_cast<QHelpEvent*>(event);
      QToolTip::showText(help->globalPos(), field_->text(), field_);
      return true;
    }
    return false;
  }

 private:
  bool IsCut() const {
    if (field_->hasFocus() || field_->text().isEmpty()) return false;
    return field_->fontMetrics().horizontalAdvance(field_->text()) > FieldTextRect(field_).width();
  }

  void Paint() {
    QPainter painter(field_);
    QStyleOptionFrame option;
    option.initFrom(field_);
    option.rect = field_->rect();
    option.lineWidth = field_->hasFrame() ? field_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field_) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (field_->isReadOnly()) option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    field_->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, field_);
    const QRect rect = FieldTextRect(field_);
    painter.setPen(field_->palette().color(field_->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.setFont(field_->font());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ElidedFieldText(field_, field_->text(), rect.width()));
  }

  QLineEdit* field_;
};

// Widens the window for its tabs after each showing, resizing and change of the tabs (a
// changed tab bar asks its tab widget for a new layout), once the event loop has laid it out.
class TTabsKeeper final : public QObject {
 public:
  explicit TTabsKeeper(QTabWidget* tabs) : QObject(tabs), tabs_(tabs) { tabs->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == tabs_ && !pending_ &&
        (type == QEvent::Show || type == QEvent::Resize || type == QEvent::LayoutRequest)) {
      pending_ = true;
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        WidenForTabs(tabs_);
      });
    }
    return false;
  }

 private:
  QTabWidget* tabs_;
  bool pending_ = false;
};

}  // namespace

void RefillOnWidthChange(QAbstractItemView* list, std::function<void()> refill) {
  if (list && refill) new TWidthWatcher(list, std::move(refill));
}

void ShowFieldStart(QLineEdit* field) {
  if (field && !field->hasFocus()) field->setCursorPosition(0);
}

void ElideWhenCut(QLineEdit* field) {
  if (field) new TFieldElider(field);
}

QString ElidedFieldText(const QLineEdit* field, const QString& text, int width) {
  const QFontMetrics metrics = field->fontMetrics();
  if (metrics.horizontalAdvance(text) <= width) return text;
  const QString dots = QStringLiteral("...");
  // The longest start that fits, found by halving (the widths grow with the length).
  int low = 0, high = static_cast<int>(text.size());
  while (low < high) {
    const int middle = (low + high + 1) / 2;
    if (metrics.horizontalAdvance(text.left(middle) + dots) <= width) low = middle;
    else high = middle - 1;
  }
  QString start = text.left(low);
  while (start.endsWith(QLatin1Char(' '))) start.chop(1);
  return start + dots;
}

void ShowFieldStarts(QWidget* window) {
  if (!window) return;
  for (QLineEdit* field : window->findChildren<QLineEdit*>()) ShowFieldStart(field);
}

void WidenForTabs(QTabWidget* tabs) {
  if (!tabs) return;
  QWidget* window = tabs->window();
  if (!window->isVisible()) return;
  // The tab widget may get only a share of what the window widens by: measured again until the
  // tabs fit (a few steps for a share of a half or more).
  for (int step = 0; step < 12; ++step) {
    if (window->layout()) window->layout()->activate();
    // The tab bar's wish is the sum of its laid-out tabs, as wide as they want to be.
    const int shortBy = tabs->tabBar()->sizeHint().width() - tabs->width();
    if (shortBy <= 0) return;
    const int before = window->width();
    const int wanted = before + shortBy;
    window->setMinimumWidth(std::max(window->minimumWidth(), std::min(wanted, window->maximumWidth())));
    window->resize(wanted, window->height());
    if (window->width() <= before) return;  // at its greatest width
  }
}

void KeepTabsWhole(QTabWidget* tabs) {
  if (tabs) new TTabsKeeper(tabs);
}

void SetElidedLabelText(QLabel* label, const QString& text) {
  if (!label) return;
  if (!label->property(WholeTextProperty).isValid()) new TLabelFitter(label);
  label->setProperty(WholeTextProperty, text);
  TLabelFitter::Fit(label);
}

QString WholeLabelText(const QLabel* label) {
  if (!label) return {};
  const QVariant whole = label->property(WholeTextProperty);
  return whole.isValid() ? whole.toString() : label->text();
}

void PadButtonCaption(QPushButton* button) {
  if (!button) return;
  QString caption = button->text();
  caption.remove(QLatin1Char('&'));
  QStyleOptionButton option;
  option.initFrom(button);
  const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
  int wanted = button->fontMetrics().horizontalAdvance(caption) + 2 * 12 + 2 * frame;
  if (!button->icon().isNull()) wanted += button->iconSize().width() + 4;
  button->setMinimumWidth(wanted);
}
