#include "app/controls/FittedText.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace {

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
