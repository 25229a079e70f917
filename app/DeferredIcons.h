#pragma once
// Icons made on their first use.
//
// Qt's standard icons are read from image files whose format Qt finds out by asking every image
// format plug-in it has: the first one made loads all of those plug-ins with their libraries
// (webp, tiff, mng, jpeg, svg ...). The menu bar and the toolbars ask for the icons of their
// extension buttons when they are built, buttons that show only where the bar has too little
// room; made then, the icons cost the start tens of milliseconds before its first paint. The
// program's style therefore hands out each standard icon as a stand-in that asks the style it
// wraps once the icon is first drawn, measured or changed, and then answers as that icon does.
#include <QIcon>
#include <QIconEngine>
#include <QProxyStyle>

#include <functional>
#include <optional>

// An icon engine that makes its icon on the first call and passes every call on to it.
class TDeferredIconEngine final : public QIconEngine {
 public:
  explicit TDeferredIconEngine(std::function<QIcon()> make);

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override;
  void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QString key() const override;
  QIconEngine* clone() const override;
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
  QString iconName() override;
  bool isNull() override;

  // Whether the icon has been made (for tests).
  bool Made() const { return made_.has_value(); }

 private:
  QIcon& Icon();

  std::function<QIcon()> make_;
  std::optional<QIcon> made_;
};

// The icon that `make` gives, made on its first use.
QIcon DeferredIcon(std::function<QIcon()> make);

// Whether icons may be deferred: not where the screen's pixels are scaled (a device pixel ratio
// above one), as the scaled sizes would pass through the stand-in twice.
bool IconsMayWait();

// The application's style around the one Qt chose: the standard icons are deferred where icons
// may wait; everything else is the wrapped style's.
class TDeferredIconStyle final : public QProxyStyle {
 public:
  explicit TDeferredIconStyle(QStyle* base);
  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

// Puts TDeferredIconStyle around the application's style (once; the application object must exist).
void InstallDeferredIconStyle();
