#include "app/WindowPlacement.h"

#include "app/Main.h"
#include "model/qt/WindowCascade.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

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

// The frame the window manager gives the window around its client area; none before it is
// first shown.
QMargins FrameMarginsOf(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                  frame.bottom() - client.bottom());
}

bool OnTheScreen(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle && handle->isVisible();
}

// The frame the window will have: its own once it is on the screen, else that of another of
// the program's windows (a tool window, else the main window); none without a window manager.
QMargins ExpectedFrameMargins(const QWidget* window) {
  if (OnTheScreen(window)) return FrameMarginsOf(window);
  QMargins expected;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible() || !OnTheScreen(other)) continue;
    const QMargins frame = FrameMarginsOf(other);
    if (frame.top() <= 0) continue;
    if (other->windowType() == window->windowType()) return frame;
    if (other == MainForm() || expected.top() <= 0) expected = frame;
  }
  return expected;
}

// The window's size with the frame it has or will have.
QSize FramedSize(const QWidget* window) { return window->size().grownBy(ExpectedFrameMargins(window)); }

// Moves the window so that its frame stands at `place`. A window whose platform window exists
// but that has no frame yet (as in its first show event, before it is on the screen) is moved
// by its client area: it asks the window manager to keep the client area where it is and to
// put the frame around it (static gravity on X; a later resize of the window keeps asking so),
// so the client area goes where the frame's corner is to be plus the frame's border and title.
void MoveFrameTo(QWidget* window, const QRect& place) {
  QPoint at = place.topLeft();
  if (window->windowHandle() && FrameMarginsOf(window).isNull()) {
    const QMargins frame = ExpectedFrameMargins(window);
    at += QPoint(frame.left(), frame.top());
  }
  window->move(at);
}

bool PlacedByProgram(const QWidget* widget) {
  if (!widget->isWindow() || widget->testAttribute(Qt::WA_Moved)) return false;
  if (widget == MainForm() || qobject_cast<const QDockWidget*>(widget)) return false;
  const Qt::WindowType type = widget->windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

bool IsToolWindow(const QWidget* widget) {
  return widget->isWindow() && widget->windowType() == Qt::Tool && widget != MainForm() &&
         !qobject_cast<const QDockWidget*>(widget);
}

class TWindowPlacer final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The show event comes before the window is put on the screen (its platform window exists
    // but is not mapped yet), so the window manager opens it where it is moved to here; the
    // window's own show handler may still put it elsewhere.
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* window = static_cast<QWidget*>(watched);
    const bool tool = IsToolWindow(window);
    if (tool) Forget(window);
    if (PlacedByProgram(window)) Place(window);
    if (tool) opened_.emplace_back(window);
    return false;
  }

 private:
  void Place(QWidget* window) {
    const TMainForm* main = MainForm();
    if (!main || !main->isVisible()) return;
    QRect over;
    if (window->windowType() == Qt::Dialog) {
      const QWidget* opener = window->parentWidget() ? window->parentWidget()->window() : nullptr;
      if (!opener || !opener->isVisible()) opener = QApplication::activeWindow();
      if (opener && opener != window && opener->isVisible()) over = opener->geometry();
    }
    if (over.isEmpty()) over = MainClientArea();
    if (over.isEmpty()) return;
    if (window->windowType() == Qt::Tool) {
      MoveFrameTo(window, Cascaded(window, over));
      return;
    }
    MoveFrameTo(window, CentredOver(FramedSize(window), over, ScreenAround(over)));
  }

  // A tool window opens a step down and right from the last open one of its kind (chart windows
  // and other tool windows cascade each on their own), so that it covers none of the open tool
  // windows wholly; the first of its kind is centred over the main window's client area.
  QRect Cascaded(const QWidget* window, const QRect& clientArea) const {
    const bool chart = IsChartWindow(window);
    TCascadeRequest request;
    for (const QPointer<QWidget>& other : opened_) {
      if (!other || other == window || !other->isVisible() || other->isMinimized()) continue;
      request.open.push_back(other->frameGeometry());
      if (IsChartWindow(other) == chart) request.anchor = other->frameGeometry();
    }
    const QMargins margins = ExpectedFrameMargins(window);
    request.size = window->size().grownBy(margins);
    request.screen = ScreenAround(clientArea);
    request.home = CentredOver(request.size, clientArea, request.screen);
    // A step of about the title bar's height, so that the title bars of the windows below show.
    request.step = margins.top() > 0 ? margins.top() : std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight), 20);
    return CascadedPlace(request);
  }

  static bool IsChartWindow(const QWidget* window) {
    const TMainForm* main = MainForm();
    return main && std::any_of(main->ChartWindowList.begin(), main->ChartWindowList.end(),
                               [window](const QPointer<QWidget>& chart) { return chart.data() == window; });
  }

  void Forget(const QWidget* window) {
    opened_.erase(std::remove_if(opened_.begin(), opened_.end(),
                                 [window](const QPointer<QWidget>& other) { return !other || other == window; }),
                  opened_.end());
  }

  // The tool windows in the order they were last shown.
  std::vector<QPointer<QWidget>> opened_;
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

void PlaceAtClientAreaRightEdge(QWidget* window, const QWidget* clearOf) {
  const QRect client = MainClientArea();
  if (client.isEmpty()) return;
  const QRect screen = ScreenAround(client);
  QRect place = AtTopRightOf(FramedSize(window), client, screen);
  if (clearOf && clearOf != window && clearOf->isVisible() && !clearOf->isMinimized())
    place = PlaceClearOf(place, {clearOf->frameGeometry()}, screen);
  MoveFrameTo(window, place);
}

void InstallWindowPlacer() {
  static QPointer<TWindowPlacer> placer;
  if (placer || !qApp) return;
  placer = new TWindowPlacer(qApp);
  qApp->installEventFilter(placer);
}
