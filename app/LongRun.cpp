/*
 * Keeps one list of the runs in progress and one of the window closes refused meanwhile. A
 * TLongRun is in the first list from its constructor to its destructor. PostponeCloseWhileRunning
 * flags the matching runs and queues the close; the destructor that empties the run list hands the
 * queued closes to the event loop. Neither list has a lock, so both belong to the GUI thread.
 */
#include "app/LongRun.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::vector<TLongRun*>& Runs() {
  static std::vector<TLongRun*> runs;
  return runs;
}

struct TPostponedClose {
  QPointer<QWidget> window;
  std::function<void()> closeAgain;
};

std::vector<TPostponedClose>& PostponedCloses() {
  static std::vector<TPostponedClose> closes;
  return closes;
}

}  // namespace

TLongRun::TLongRun(QWidget* window) : window_(window) { Runs().push_back(this); }

TLongRun::~TLongRun() {
  std::vector<TLongRun*>& runs = Runs();
  runs.erase(std::remove(runs.begin(), runs.end(), this), runs.end());
  if (!runs.empty() || PostponedCloses().empty()) return;
  // The closes come again from the event loop, once the run's caller has let go of the window.
  std::vector<TPostponedClose> closes = std::move(PostponedCloses());
  PostponedCloses().clear();
  for (TPostponedClose& close : closes) {
    if (!close.window) continue;
    // The window is the timer's context: if it is destroyed before the timer fires, closeAgain is
    // not called.
    QTimer::singleShot(0, close.window.data(), std::move(close.closeAgain));
  }
}

bool LongRunActive() { return !Runs().empty(); }

bool PostponeCloseWhileRunning(QWidget* window, bool anyRun, std::function<void()> closeAgain) {
  bool running = false;
  for (TLongRun* run : Runs()) {
    if (anyRun || (window && run->Window() == window)) {
      run->RequestStop();
      running = true;
    }
  }
  if (!running) return false;
  std::vector<TPostponedClose>& closes = PostponedCloses();
  // Repeated closes of one window are queued once, and the first closeAgain is kept.
  const bool queued = std::any_of(closes.begin(), closes.end(), [window](const TPostponedClose& close) {
    return close.window == window;
  });
  if (!queued) closes.push_back({window, std::move(closeAgain)});
  return true;
}
