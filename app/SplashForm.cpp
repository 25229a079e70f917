/*
 * Draws the splash window and keeps its picture current while the start-up runs long steps without
 * returning to the event loop. ShowLoadStatus and ShowLoadProgress change the label or the bar and
 * then call PaintShownWindows, which runs pending events until the windows are exposed and
 * repaints the splash. They find the window through one weak pointer that its constructor sets, so
 * without a splash they paint nothing. As widgets are touched and events run, all this belongs on
 * the GUI thread.
 */
#include "app/SplashForm.h"

#include "app/Fonts.h"
#include "app/StartSteps.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

#include <string>

namespace {
// Becomes null by itself when the window is destroyed, so SplashForm() never returns a dangling
// pointer.
QPointer<TSplashForm> currentSplash;
// Kept as a dynamic property on the window itself, so the mark lasts from one PaintShownWindows
// call to the next and goes with the window.
constexpr const char* WaitedForProperty = "zelmWaitedForExpose";

bool OnScreen(const QWidget* window) {
  // isVisible() is true as soon as show() was called; only isExposed() tells that the window
  // system has put the window on the screen. The handle is null until the native window is
  // created.
  return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

// The start's steps for measuring it (StartSteps.h): a step counts once it is on the screen.
void ReportSplashStep(const char* step, const QString& detail = {}) {
  if (!StartStepsReported() || !OnScreen(SplashForm())) return;
  ReportStartStep(detail.isEmpty() ? std::string(step) : std::string(step) + " " + detail.toStdString());
}
}  // namespace

TSplashForm::TSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("SplashForm"));
  setFixedSize(420, 240);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 16);
  auto* title = new QLabel(QStringLiteral("Zelm!"), this);
  title->setObjectName(QStringLiteral("LabelTitle"));
  QFont titleFont = InterfaceHeadingFont();
  titleFont.setPointSize(28);
  titleFont.setBold(true);
  title->setFont(titleFont);
  title->setAlignment(Qt::AlignCenter);
  auto* version = new QLabel(QStringLiteral("1.53"), this);
  version->setObjectName(QStringLiteral("LabelVersion"));
  version->setAlignment(Qt::AlignCenter);
  LabelLoadStatus = new QLabel(this);
  LabelLoadStatus->setObjectName(QStringLiteral("LabelLoadStatus"));
  LabelLoadStatus->setAlignment(Qt::AlignCenter);
  LabelLoadStatus->hide();
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setRange(0, 100);
  ProgressBar->setTextVisible(false);
  ProgressBar->hide();
  layout->addStretch(1);
  layout->addWidget(title);
  layout->addWidget(version);
  layout->addStretch(1);
  layout->addWidget(LabelLoadStatus);
  layout->addWidget(ProgressBar);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // Centres the window by its fixed size: on a free area of 1920 x 1080 at the origin the
    // centres are (959, 539) and (209, 119), which puts the top left corner at (750, 420).
    move(screen->availableGeometry().center() - rect().center());
  }
  currentSplash = this;
}

TSplashForm::~TSplashForm() = default;

void TSplashForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
  gradient.setColorAt(0, QColor(0xF4, 0xF0, 0xE0));
  gradient.setColorAt(1, QColor(0xC8, 0xDC, 0xB4));
  painter.fillRect(rect(), gradient);
  painter.setPen(QColor(0x40, 0x60, 0x30));
  // A one-pixel outline is drawn one pixel beyond the rectangle's width and height; without the -1
  // its right and bottom lines would fall outside the window.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TSplashForm* SplashForm() { return currentSplash.data(); }

std::vector<QString>& LoadStatusLog() {
  static std::vector<QString> log;
  return log;
}

void ShowLoadStatus(const QString& text) {
  // Logged before the splash is looked for, so the record is complete even when no window shows
  // the text.
  LoadStatusLog().push_back(text);
  if (TSplashForm* splash = SplashForm()) {
    splash->LabelLoadStatus->setText(text);
    splash->LabelLoadStatus->show();
    // Painted now because the caller goes on with its next step, and a normal update would wait
    // for the event loop.
    PaintShownWindows({splash});
    ReportSplashStep("status painted", text);
  }
}

void ShowLoadProgress(int percent) {
  if (TSplashForm* splash = SplashForm()) {
    splash->ProgressBar->show();
    splash->ProgressBar->setValue(percent);
    PaintShownWindows({splash});
    ReportSplashStep("progress painted", QString::number(percent));
  }
}

void PaintShownWindows(std::initializer_list<QWidget*> windows, int limitMs) {
  const auto exposed = [](QWidget* window) {
    return window->windowHandle() && window->windowHandle()->isExposed();
  };
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    // Input stays queued for later, but timers and other handlers do run in here, so callers must
    // be ready for their effects.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Each window is waited for once: one that is not shown on the screen later (minimised,
    // covered) costs no further time.
    bool waiting = false;
    for (QWidget* window : windows) {
      if (window && window->isVisible() && !exposed(window) && !window->property(WaitedForProperty).toBool()) {
        waiting = true;
      }
    }
    // The limit is tested after the events have run, so even a limit of 0 gives them one round.
    if (!waiting || clock.elapsed() >= limitMs) break;
    QThread::msleep(5);
  }
  // The mark is set whether the window was exposed or the time ran out: one that never appears
  // costs the 2000 ms once, not at every status text. Windows not yet shown stay unmarked and
  // still get their wait in a later call.
  for (QWidget* window : windows) {
    if (window && window->isVisible()) window->setProperty(WaitedForProperty, true);
  }
  // The events run above painted what the steps before changed (and a window when it came on
  // the screen). The splash is painted once more, straight to the screen, so that its status
  // text is there before the next step begins; the other windows (the main window's whole area)
  // would only be painted again as they are.
  bool splashPainted = false;
  for (QWidget* window : windows) {
    if (window && window == SplashForm() && window->isVisible() && exposed(window)) {
      window->repaint();
      splashPainted = true;
    }
  }
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // Keeps this line to one per process, although each status or progress change comes through
  // here.
  static bool splashReported = false;
  if (splashPainted && !splashReported && StartStepsReported()) {
    splashReported = true;
    ReportStartStep("splash painted");
  }
}

TSplashHider::TSplashHider() {
  TSplashForm* splash = SplashForm();
  // Only a splash that is visible is remembered. A second hider inside the first finds it hidden
  // already and leaves showing it again to the outer one.
  if (splash && splash->isVisible()) {
    splash->hide();
    hidden_ = splash;
  }
}

TSplashHider::~TSplashHider() {
  // The pointer is null if the splash was destroyed in the meantime; then nothing is shown.
  if (hidden_) hidden_->show();
}
