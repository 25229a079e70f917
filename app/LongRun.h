#pragma once
// Work that lets window events through while it runs: a read with its progress bar, a PDF
// export between its pages, a merge or a search with its progress window. A window that such a
// run works in must not go away under it, nor may the program end under any run. A close of
// that window while the run lasts (or of the main window, while any run lasts) waits: the run
// is asked to stop, and once the last run has ended the close is done again.
#include <QPointer>
#include <QWidget>

#include <functional>

class TLongRun {
 public:
  // `window`: the window the run works in, whose close waits for it; nullptr: only the
  // program's end waits.
  explicit TLongRun(QWidget* window = nullptr);
  ~TLongRun();
  TLongRun(const TLongRun&) = delete;
  TLongRun& operator=(const TLongRun&) = delete;

  // A close asked the run to stop: a run that can stop ends early and removes what it was
  // writing; one that cannot finishes first.
  bool StopRequested() const { return stopRequested_; }
  QWidget* Window() const { return window_.data(); }
  void RequestStop() { stopRequested_ = true; }

 private:
  QPointer<QWidget> window_;
  bool stopRequested_ = false;
};

// Thrown by a run that stopped because a close asked it to: nothing to report to the user.
struct TLongRunStopped {};

// True while any run lasts.
bool LongRunActive();

// For a close of `window`: when a run works in it (anyRun: when any run lasts), the runs are
// asked to stop, `closeAgain` is kept to run once the last run has ended, and the answer is
// true: the caller refuses the close for now. False: nothing runs, the close goes on.
bool PostponeCloseWhileRunning(QWidget* window, bool anyRun, std::function<void()> closeAgain);
