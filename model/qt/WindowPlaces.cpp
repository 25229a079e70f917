/*
 * Saves and restores a window's geometry and the pane sizes of its splitters in a
 * TWindowDimensions list. Restoring first fits the stored rectangle to the present screens, then
 * deals the stored sizes out to the splitters; a splitter not yet visible gets them from an event
 * filter on its first showing. Storing and restoring count slots in the same order over the same
 * splitter list, and that shared order is all that ties a stored size to its pane.
 */
#include "model/qt/WindowPlaces.h"

#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QSplitter>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

// The slots are shared by all splitters of a window, not given to each one.
constexpr int SlotCount = 3;

bool WindowPlacesIsWindowOfItsOwn(const QWidget* widget) {
  if (!widget->isWindow()) return false;
  const Qt::WindowType type = widget->windowType();
  if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) return false;
  return qobject_cast<const QDockWidget*>(widget) == nullptr;
}

// Lists a splitter before those nested in it, and siblings in child order. Changing that order in
// a window makes sizes already stored land on other panes.
void CollectSplitters(const QObject* parent, std::vector<QSplitter*>& splitters) {
  for (QObject* child : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || WindowPlacesIsWindowOfItsOwn(widget)) continue;
    if (auto* splitter = qobject_cast<QSplitter*>(widget)) splitters.push_back(splitter);
    CollectSplitters(widget, splitters);
  }
}

// Sets the size of the pane before handle `handle` (1 .. count - 1); the pane after it gives
// or takes the difference, so the other panes keep theirs.
void SetPaneSize(QSplitter* splitter, int handle, int size) {
  QList<int> sizes = splitter->sizes();
  if (handle < 1 || handle >= sizes.size()) return;
  const int pane = handle - 1;
  const int both = sizes[pane] + sizes[handle];
  // With panes of 200, 300 and 100, handle 1 and size 350 give 350, 150 and 100. A size of 600 is
  // cut to the 500 both panes share, leaving the second at 0.
  const int wanted = std::clamp(size, 0, both);
  sizes[pane] = wanted;
  sizes[handle] = both - wanted;
  splitter->setSizes(sizes);
}

// Pane sizes waiting for their splitter's first showing: before that a splitter holds only
// proportions, not sizes.
class PendingPaneSizes final : public QObject {
 public:
  // The splitter becomes the parent, so it deletes this object if it is destroyed without ever
  // being shown.
  PendingPaneSizes(QSplitter* splitter, std::vector<std::pair<int, int>> sizes)
      : QObject(splitter), splitter_(splitter), sizes_(std::move(sizes)) {
    splitter->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == splitter_ && event->type() == QEvent::Show) {
      // Removed before the sizes are applied, so they are set once and a later hide and show keeps
      // what the user has dragged.
      splitter_->removeEventFilter(this);
      for (const auto& [handle, size] : sizes_) SetPaneSize(splitter_, handle, size);
      // Not a plain delete: this object's own eventFilter is still running.
      deleteLater();
    }
    // False lets the splitter handle its show event as usual.
    return false;
  }

 private:
  QSplitter* splitter_;
  std::vector<std::pair<int, int>> sizes_;
};

void SetPaneSizes(QSplitter* splitter, std::vector<std::pair<int, int>> sizes) {
  if (sizes.empty()) return;
  // A newer restore replaces one still waiting.
  const QObjectList children = splitter->children();
  // Runs over a copy, because deleting a child changes the splitter's own list.
  for (QObject* child : children) {
    // The class has no Q_OBJECT macro, so qobject_cast could not tell it from other children.
    if (auto* pending = dynamic_cast<PendingPaneSizes*>(child)) {
      splitter->removeEventFilter(pending);
      delete pending;
    }
  }
  if (splitter->isVisible()) {
    for (const auto& [handle, size] : sizes) SetPaneSize(splitter, handle, size);
  } else {
    new PendingPaneSizes(splitter, std::move(sizes));
  }
}

// In 64 bits, as are the squared distances: a distance of 50000 squared is 2.5 billion, beyond a
// 32-bit int.
std::int64_t Area(const QRect& rect) {
  return rect.isEmpty() ? 0 : std::int64_t(rect.width()) * rect.height();
}

// Measures to the nearest edge on each axis, and is 0 for a point inside the rectangle.
std::int64_t DistanceSquared(const QPoint& point, const QRect& rect) {
  const std::int64_t dx = point.x() < rect.left() ? rect.left() - point.x()
                          : point.x() > rect.right() ? point.x() - rect.right() : 0;
  const std::int64_t dy = point.y() < rect.top() ? rect.top() - point.y()
                          : point.y() > rect.bottom() ? point.y() - rect.bottom() : 0;
  return dx * dx + dy * dy;
}

std::vector<QRect> AvailableScreenAreas() {
  std::vector<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) areas.push_back(screen->availableGeometry());
  return areas;
}

}  // namespace

bool WindowsCanPlaceThemselves() {
  // Wayland gives a client neither control over its position on the screen nor knowledge of it.
  // The prefix also matches platform names such as "wayland-egl".
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QRect KeepOnScreens(const QRect& place, const std::vector<QRect>& screens) {
  if (screens.empty()) return place;
  QRegion visible;
  for (const QRect& screen : screens) visible += screen;
  // Compared with the union of the screens, so a window that lies across two adjoining screens
  // stays where it is.
  if (!place.isEmpty() && visible.intersected(place) == QRegion(place)) return place;
  // The screen that shows most of it, else the one nearest to its middle.
  const QRect* nearest = nullptr;
  std::int64_t bestArea = 0;
  for (const QRect& screen : screens) {
    const std::int64_t area = Area(screen.intersected(place));
    // Starting from 0, a screen that shows nothing of the place is not chosen here; the choice
    // then goes by distance.
    if (area > bestArea) {
      bestArea = area;
      nearest = &screen;
    }
  }
  if (!nearest) {
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (const QRect& screen : screens) {
      const std::int64_t distance = DistanceSquared(place.center(), screen);
      if (distance < bestDistance) {
        bestDistance = distance;
        nearest = &screen;
      }
    }
  }
  const QRect& area = *nearest;
  // The size is limited first, which keeps the bounds for left and top in order. On an area 1920
  // wide starting at 0, a window at 1800 with width 400 keeps its width and moves to 1520.
  const int width = std::clamp(place.width(), 1, area.width());
  const int height = std::clamp(place.height(), 1, area.height());
  const int left = std::clamp(place.left(), area.left(), area.left() + area.width() - width);
  const int top = std::clamp(place.top(), area.top(), area.top() + area.height() - height);
  return QRect(left, top, width, height);
}

std::vector<QSplitter*> WindowSplitters(const QWidget* form) {
  std::vector<QSplitter*> splitters;
  CollectSplitters(form, splitters);
  return splitters;
}

bool RestoreWindowDimension(AnsiView formName, QWidget* form, TWindowDimensions& list) {
  const TWindowDimension* entry = list.Find(formName);
  if (!entry) return false;
  // A copy, because changing the geometry can run the form's handlers, and these could change the
  // list.
  const TWindowDimension place = *entry;
  if (WindowsCanPlaceThemselves()) {
    form->setGeometry(KeepOnScreens(QRect(place.left, place.top, place.width, place.height), AvailableScreenAreas()));
  } else {
    // Only the size is used here, so the position passed in is a plain 0, 0.
    const QRect fitted = KeepOnScreens(QRect(0, 0, place.width, place.height), AvailableScreenAreas());
    form->resize(fitted.size());
  }
  int slot = 0;
  for (QSplitter* splitter : WindowSplitters(form)) {
    if (slot >= SlotCount) break;
    std::vector<std::pair<int, int>> sizes;
    // A splitter with three panes uses two slots, one per handle; its last pane gets what remains.
    // A second splitter then starts at the third slot.
    for (int handle = 1; handle < splitter->count() && slot < SlotCount; ++handle, ++slot) {
      const int size = place.paneSizes[static_cast<std::size_t>(slot)];
      // A slot of 0 restores nothing but is still counted, so the sizes after it keep their
      // places.
      if (size > 0) sizes.emplace_back(handle, size);
    }
    SetPaneSizes(splitter, std::move(sizes));
  }
  return true;
}

void StoreWindowDimension(AnsiView formName, const QWidget* form, TWindowDimensions& list) {
  TWindowDimension& entry = list.Obtain(formName);
  const QRect geometry = form->geometry();
  // Otherwise the entry keeps the position it had, which may come from a session on another
  // platform.
  if (WindowsCanPlaceThemselves()) {
    entry.left = geometry.left();
    entry.top = geometry.top();
  }
  entry.width = geometry.width();
  entry.height = geometry.height();
  int slot = 0;
  for (QSplitter* splitter : WindowSplitters(form)) {
    if (slot >= SlotCount) break;
    const QList<int> sizes = splitter->sizes();
    for (int handle = 1; handle < splitter->count() && slot < SlotCount; ++handle, ++slot) {
      const QWidget* pane = splitter->widget(handle - 1);
      // QSplitter reports 0 for a hidden pane, so the size stored earlier is kept, and the slot
      // still counts. Because isVisible also depends on the parents, the window must be showing
      // for its pane sizes to be recorded.
      if (!splitter->isVisible() || !pane || pane->isHidden()) continue;
      entry.paneSizes[static_cast<std::size_t>(slot)] = sizes[handle - 1];
    }
  }
}
