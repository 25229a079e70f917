#include "app/ModalFocus.h"

#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

constexpr char WatchName[] = "ModalFocusReturn";
// How long after a dialog has closed the window manager's own choice of the active window is
// corrected.
constexpr int ReturnWatchMilliseconds = 1000;

class TModalFocusReturn final : public QObject {
 public:
  explicit TModalFocusReturn(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(WatchName)); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType() || event->spontaneous())
      return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow()) return false;
    if (type == QEvent::Show) {
      if (window->windowModality() == Qt::NonModal) return false;
      // The show event comes before the window is activated: the focus is still where the
      // user was.
      QWidget* focus = QApplication::focusWidget();
      QWidget* active = focus ? focus->window() : QApplication::activeWindow();
      if (active && active != window) openers_.push_back({window, active, focus});
      return false;
    }
    for (auto at = openers_.begin(); at != openers_.end(); ++at) {
      if (at->dialog != window) continue;
      const TOpener opener = *at;
      openers_.erase(at);
      Return(opener);
      break;
    }
    // Entries of dialogs that went without a hide.
    std::erase_if(openers_, [](const TOpener& opener) { return !opener.dialog; });
    return false;
  }

 private:
  struct TOpener {
    QPointer<QWidget> dialog;
    QPointer<QWidget> window;
    QPointer<QWidget> focus;
  };

  static void Return(const TOpener& opener) {
    QWidget* window = opener.window.data();
    if (!window || !window->isVisible() || window->isMinimized()) return;
    // A modal window still open over it (the one that opened this one) keeps the activation.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != opener.dialog && modal != window) return;
    Activate(opener);
    // A window manager may hand the activation to a window of its choice once the dialog has
    // gone (after this request): the first such change soon after is answered once more.
    // A window that the dialog's answer opens (a chart, an editor) is shown after this and keeps
    // the activation: only a change to one of the windows already on the screen is corrected.
    std::vector<QPointer<QWindow>> shown;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->windowHandle()) shown.emplace_back(top->windowHandle());
    auto* watch = new QObject(window);
    QTimer::singleShot(ReturnWatchMilliseconds, watch, [watch] { watch->deleteLater(); });
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, watch, [watch, opener, shown](QWindow* now) {
      QWidget* target = opener.window.data();
      if (!target || !now || now == target->windowHandle()) return;
      watch->deleteLater();
      QObject::disconnect(qApp, &QGuiApplication::focusWindowChanged, watch, nullptr);
      if (std::find(shown.begin(), shown.end(), now) == shown.end()) return;
      if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || !target->isVisible()) return;
      Activate(opener);
    });
  }

  static void Activate(const TOpener& opener) {
    QWidget* window = opener.window.data();
    window->activateWindow();
    if (QWidget* focus = opener.focus.data(); focus && focus->window() == window && focus->isVisible())
      focus->setFocus(Qt::ActiveWindowFocusReason);
  }

  std::vector<TOpener> openers_;
};

}  // namespace

void InstallModalFocusReturn() {
  if (!qApp || qApp->findChild<TModalFocusReturn*>(QLatin1String(WatchName), Qt::FindDirectChildrenOnly)) return;
  qApp->installEventFilter(new TModalFocusReturn(qApp));
}
