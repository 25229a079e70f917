#include "app/WindowPlacement.h"

#include "app/Main.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

QRect KeptOn(QRect place, const QRect& screen) {
  if (screen.isEmpty()) return place;
  place.setSize(place.size().boundedTo(screen.size()));
  place.moveLeft(std::clamp(place.left(), screen.left(), screen.left() + screen.width() - place.width()));
  place.moveTop(std::clamp(place.top(), screen.top(), screen.top() + screen.height() - place.height()));
  return place;
}

QRect ScreenAround(const QRect& area) {
  QScreen* screen = QGuiApplication::screenAt(area.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// The window's size with its frame where the window manager has given it one already.
QSize FramedSize(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  return frame.size().expandedTo(window->size());
}

// Moves the window so that its frame stands at `place` (a window's move places its frame).
void MoveFrameTo(QWidget* window, const QRect& place) { window->move(place.topLeft()); }

bool PlacedByProgram(const QWidget* widget) {
  if (!widget->isWindow() || widget->testAttribute(Qt::WA_Moved)) return false;
  if (widget == MainForm() || qobject_cast<const QDockWidget*>(widget)) return false;
  const Qt::WindowType type = widget->windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

class TWindowPlacer final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The show event comes before the window is put on the screen, so it opens where it is
    // moved to here; the window's own show handler may still put it elsewhere.
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!PlacedByProgram(window)) return false;
    const TMainForm* main = MainForm();
    if (!main || !main->isVisible()) return false;
    QRect over;
    if (window->windowType() == Qt::Dialog) {
      const QWidget* opener = window->parentWidget() ? window->parentWidget()->window() : nullptr;
      if (!opener || !opener->isVisible()) opener = QApplication::activeWindow();
      if (opener && opener != window && opener->isVisible()) over = opener->geometry();
    }
    if (over.isEmpty()) over = MainClientArea();
    if (over.isEmpty()) return false;
    MoveFrameTo(window, CentredOver(FramedSize(window), over, ScreenAround(over)));
    return false;
  }
};

}  // namespace

QRect MainClientArea() {
  const TMainForm* main = MainForm();
  if (!main || !main->isVisible() || !main->centralWidget()) return QRect();
  const QWidget* client = main->centralWidget();
  return QRect(client->mapToGlobal(QPoint(0, 0)), client->size());
}

QRect CentredOver(const QSize& size, const QRect& over, const QRect& screen) {
  QRect place(QPoint(0, 0), size);
  place.moveTopLeft(QPoint(over.left() + (over.width() - size.width()) / 2, over.top() + (over.height() - size.height()) / 2));
  return KeptOn(place, screen);
}

QRect AtTopRightOf(const QSize& size, const QRect& area, const QRect& screen) {
  QRect place(QPoint(0, 0), size);
  place.moveTopLeft(QPoint(area.left() + area.width() - size.width(), area.top()));
  return KeptOn(place, screen);
}

void PlaceAtClientAreaRightEdge(QWidget* window) {
  const QRect client = MainClientArea();
  if (client.isEmpty()) return;
  MoveFrameTo(window, AtTopRightOf(FramedSize(window), client, ScreenAround(client)));
}

void InstallWindowPlacer() {
  static QPointer<TWindowPlacer> placer;
  if (placer || !qApp) return;
  placer = new TWindowPlacer(qApp);
  qApp->installEventFilter(placer);
}
