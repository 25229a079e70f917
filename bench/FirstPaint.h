#pragma once
// The moment the main window first paints itself with a read family file behind no splash: what
// a user sees as the program's first shown main window. Work the start-up does after that paint
// (the whole-tree check) runs under the wait cursor on a window already shown.
#include "app/Main.h"
#include "app/SplashForm.h"
#include "model/GEDCOMclasses.h"

#include <QEvent>
#include <QObject>

#include <chrono>
#include <optional>

class TFirstPaintClock : public QObject {
 public:
  explicit TFirstPaintClock(TMainForm& mainForm) : mainForm_(mainForm) { mainForm_.installEventFilter(this); }
  ~TFirstPaintClock() override { mainForm_.removeEventFilter(this); }

  // When the first such paint began; empty while none came.
  const std::optional<std::chrono::steady_clock::time_point>& Painted() const { return painted_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!painted_ && watched == &mainForm_ && event->type() == QEvent::Paint && !(SplashForm() && SplashForm()->isVisible()) &&
        mainForm_.Tree() && mainForm_.Tree()->individuals.Count() > 0)
      painted_ = std::chrono::steady_clock::now();
    return false;
  }

 private:
  TMainForm& mainForm_;
  std::optional<std::chrono::steady_clock::time_point> painted_;
};
