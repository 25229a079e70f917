#pragma once
// The splash window of the start-up: the program's title and version, the status of the
// current start-up step and the progress of the start-up file's read. It lives from the
// program's start until the end of the main window's StartUp; questions hide it while they are
// shown (TSplashHider).
#include <QPointer>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <vector>

class QLabel;
class QProgressBar;

class TSplashForm final : public QWidget {
  Q_OBJECT
 public:
  explicit TSplashForm(QWidget* parent = nullptr);
  ~TSplashForm() override;

  QLabel* LabelLoadStatus = nullptr;
  QProgressBar* ProgressBar = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The splash window while it exists.
TSplashForm* SplashForm();

// Sets the splash window's status label to the text, shows it and repaints the splash window at
// once (paint events of the other windows run too; input waits). Every text is also kept in
// LoadStatusLog() (the start-up's record of its steps).
void ShowLoadStatus(const QString& text);
std::vector<QString>& LoadStatusLog();
// Moves the splash window's bar (shown from then on) and repaints as ShowLoadStatus does;
// nothing when there is no splash window.
void ShowLoadProgress(int percent);

// Runs the window system's expose and paint events (not input) until each of the shown windows
// is on the screen, at most `limitMs` milliseconds, and with them the paints of what changed
// (a window is painted when it comes on the screen), then paints the splash among them once
// more: a window shown just before a long step would otherwise stay black until the step ends.
void PaintShownWindows(std::initializer_list<QWidget*> windows, int limitMs = 2000);

// Hides the splash window while it lives when the window is visible, and shows it again after.
class TSplashHider {
 public:
  TSplashHider();
  ~TSplashHider();
  TSplashHider(const TSplashHider&) = delete;
  TSplashHider& operator=(const TSplashHider&) = delete;

 private:
  QPointer<TSplashForm> hidden_;
};
