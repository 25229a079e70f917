#include "app/WindowRegistry.h"

#include "app/Main.h"
#include "app/LongRun.h"
#include "app/WindowBase.h"

IProgramWindow* TWindowRegistry::Window(TSingleWindow kind) const { return dynamic_cast<IProgramWindow*>(Get(kind)); }

QWidget* TWindowRegistry::Open(TSingleWindow kind) {
  QWidget* window = Get(kind);
  if (!window) {
    const TWindowMaker& maker = makers_[Index(kind)];
    if (!maker) return nullptr;
    window = maker();
    if (!window) return nullptr;
    // A maker that did not register its window leaves it to the registry.
    if (!Get(kind)) Set(kind, window);
  }
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

void TWindowRegistry::Clear() {
  for (QPointer<QWidget>& window : singles_) CloseAndFree(window);
  for (auto* list : {&MediumViewers, &RepositoryEditors, &TaskAdvisors, &NoteEditors}) {
    for (QPointer<QWidget>& window : *list) CloseAndFree(window);
    list->clear();
  }
}

void TWindowRegistry::CloseAndFreeSlot(QPointer<QWidget>& window) { CloseAndFree(window); }

TWindowRegistry& Windows() {
  static TWindowRegistry registry;
  return registry;
}

void PrepareToolWindow(QWidget* window) {
  window->setParent(MainForm(), Qt::Tool);
}

void CloseAndFree(QWidget* window) {
  if (!window) return;
  // A window that a run works in goes once the run has ended.
  if (PostponeCloseWhileRunning(window, false, [held = QPointer<QWidget>(window)] { CloseAndFree(held.data()); })) return;
  window->close();
  // Freed once the event that led here has been handled: the window may be on the call stack.
  window->hide();
  window->deleteLater();
}

void CloseAndFree(QPointer<QWidget>& window) {
  QWidget* target = window.data();
  window = nullptr;
  CloseAndFree(target);
}
