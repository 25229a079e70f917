#include "app/DeferredIcons.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

#include <utility>

TDeferredIconEngine::TDeferredIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}

QIcon& TDeferredIconEngine::Icon() {
  if (!made_) {
    made_ = make_ ? make_() : QIcon();
    make_ = nullptr;
  }
  return *made_;
}

// At a device pixel ratio of one, QIcon passes sizes to its engine as they are, so going through
// the made icon's QIcon calls gives what its own engine gives. A paint draws as Qt's engines
// paint theirs: the picture for the rectangle's device pixels, drawn into the rectangle (a
// QIcon::paint would fit the rectangle once more, and a picture's fitted size need not fit as it is).
void TDeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
  const QPaintDevice* device = painter->device();
  const qreal ratio = device ? device->devicePixelRatio() : qGuiApp->devicePixelRatio();
  painter->drawPixmap(rect, Icon().pixmap(rect.size() * ratio, 1.0, mode, state));
}

QSize TDeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  return Icon().actualSize(size, mode, state);
}

QPixmap TDeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  return Icon().pixmap(size, 1.0, mode, state);
}

void TDeferredIconEngine::addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) {
  Icon().addPixmap(pixmap, mode, state);
}

void TDeferredIconEngine::addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) {
  Icon().addFile(fileName, size, mode, state);
}

QString TDeferredIconEngine::key() const { return QStringLiteral("TDeferredIconEngine"); }

QIconEngine* TDeferredIconEngine::clone() const {
  // A copy that is changed (QIcon detaches before addPixmap) keeps the made icon's pictures.
  if (made_) {
    QIcon copy = *made_;
    return new TDeferredIconEngine([copy] { return copy; });
  }
  return new TDeferredIconEngine(make_);
}

QList<QSize> TDeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
  return Icon().availableSizes(mode, state);
}

QString TDeferredIconEngine::iconName() { return Icon().name(); }

bool TDeferredIconEngine::isNull() { return Icon().isNull(); }

QIcon DeferredIcon(std::function<QIcon()> make) { return QIcon(new TDeferredIconEngine(std::move(make))); }

bool IconsMayWait() {
  const QGuiApplication* application = qGuiApp;
  return application && application->devicePixelRatio() <= 1.0;
}

TDeferredIconStyle::TDeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon TDeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                       const QWidget* widget) const {
  // A plain option (the extension buttons give their direction and palette so) is kept as a
  // copy; an option of a kind of its own lives only for the call: that icon is made at once.
  if ((option && option->type != QStyleOption::SO_Default) || !IconsMayWait())
    return QProxyStyle::standardIcon(standardIcon, option, widget);
  std::optional<QStyleOption> kept;
  if (option) {
    kept.emplace(*option);
    kept->styleObject = nullptr;
  }
  QPointer<QStyle> base = baseStyle();
  QPointer<const QWidget> asking = widget;
  return DeferredIcon([base, asking, standardIcon, kept]() -> QIcon {
    return base ? base->standardIcon(standardIcon, kept ? &*kept : nullptr, asking.data()) : QIcon();
  });
}

void InstallDeferredIconStyle() {
  QStyle* current = QApplication::style();
  if (!current || dynamic_cast<TDeferredIconStyle*>(current)) return;
  QApplication::setStyle(new TDeferredIconStyle(current));
}
