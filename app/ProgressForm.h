#pragma once
// The small progress window that long tasks show (automatic merge, printing, export): caption
// and label text 5910, a bar from 0 to 100. While it is shown, the main window answers it as the
// shell's progress window, so SetProgressPosition of the lower layers moves its bar.
#include "app/LongRun.h"
#include "app/WindowBase.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

class TProgressForm final : public QDialog, public IProgramWindow, public IProgressWindow {
  Q_OBJECT
 public:
  explicit TProgressForm(QWidget* parent = nullptr);
  ~TProgressForm() override;

  void SetPosition(int percent) override;
  // Shows a Cancel button (text 3001); pressing it sets Cancelled().
  void SetCancelable(bool cancelable);
  bool Cancelled() const { return cancelled_; }
  // Escape and the close box: a request to stop while the Cancel button shows, else a close.
  void reject() override;

  QLabel* LabelProgress = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool cancelled_ = false;
};

// The progress window that is shown, else nullptr.
TProgressForm* ShownProgressForm();

// A command's long work in this window, application modal, with its Cancel button; it shows
// once the work has taken ShowDelay milliseconds, so that short work passes without a window.
// Step moves the bar and lets window events through (when the percentage changes, and at least
// every 50 ms; clicks and keys only once the window shows, and only to it); it throws
// TLongRunStopped once Cancel or Escape was pressed or a close of the program asked the run to
// stop, so that the work ends where it stands and its caller puts back what was there before.
// The window goes when this ends.
class TCancelableProgress {
 public:
  explicit TCancelableProgress(QWidget* parent);
  ~TCancelableProgress();
  TCancelableProgress(const TCancelableProgress&) = delete;
  TCancelableProgress& operator=(const TCancelableProgress&) = delete;

  void Step(int percent);
  TProgressForm& Form() { return form_; }

  // 300 ms; tests of the window set 0.
  static int& ShowDelay();

 private:
  TLongRun run_;
  TProgressForm form_;
  QElapsedTimer sinceStart_;
  QElapsedTimer sinceEvents_;
  int shown_ = -1;
};
