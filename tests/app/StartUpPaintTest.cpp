// The start-up on a large family file under a real X server without a window manager (the CTest
// entry runs it under xvfb-run with the xcb platform; offscreen it is skipped): while the file is
// read, the screen shows the splash window above the main window with its status text and a bar
// above 0, and a painted main window; and the zelm program itself, started as a user starts it,
// has its splash painted with its texts on the screen before it begins to read the file.
#include "app/CmdParam.h"
#include "app/Main.h"
#include "app/Program.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/SplashForm.h"
#include "app/WindowRegistry.h"
#include "gedcom/GEDCOMfile.h"
#include "tests/app/AppTestSupport.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include <signal.h>

namespace {

// How many pixels of the rectangle (in screen coordinates) are not black.
int LitPixels(const QImage& screen, const QRect& rect) {
  int lit = 0;
  const QRect inside = rect.intersected(screen.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if ((screen.pixel(x, y) & 0xFFFFFF) != 0) ++lit;
    }
  }
  return lit;
}

// How many pixels of the rectangle are dark (text on a light face).
int DarkPixels(const QImage& screen, const QRect& rect) {
  int dark = 0;
  const QRect inside = rect.intersected(screen.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (qGray(screen.pixel(x, y)) < 96) ++dark;
    }
  }
  return dark;
}

// The number of different colours in the rectangle.
int Colours(const QImage& screen, const QRect& rect) {
  QList<QRgb> seen;
  const QRect inside = rect.intersected(screen.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QRgb pixel = screen.pixel(x, y);
      if (!seen.contains(pixel)) seen.push_back(pixel);
      if (seen.size() > 8) return int(seen.size());
    }
  }
  return int(seen.size());
}

QRect OnScreen(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

// The project's generator of family files, beside the checkout or beside the folder of work
// trees; empty where there is none.
std::string Generator() {
  for (const char* shared : {"/../shared", "/../../shared"}) {
    const std::string candidate = std::string(ZELM_SOURCE_DIR) + shared + "/tools/gen_gedcom.py";
    if (std::filesystem::exists(candidate)) return candidate;
  }
  return {};
}

}  // namespace

TEST(StartUpPaint, TheScreenShowsTheSplashAndThePaintedMainWindowDuringTheRead) {
  TestApplication();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
  TTemporarySettings settings;
  const std::string generator = Generator();
  if (generator.empty()) GTEST_SKIP() << "no generator of family files";
  const std::filesystem::path file = settings.root / "large.ged";
  const std::string command = "python3 '" + generator + "' 100000 > '" + file.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  TScriptedQuestions questions;
  SetQuestions(&questions);
  CommandLine() = TCommandLineValues();
  CommandLine().handsOffMode = true;
  CommandLine().commandLineFile = file;
  QImage grab;
  QString status;
  int bar = 0;
  QRect splashRect, labelRect, barRect, mainRect;
  {
    TMainForm mainForm;
    std::unique_ptr<TSetupForm> setupForm;
    // Fires only where the read lets paint and timer events run.
    QTimer grabber;
    grabber.setInterval(20);
    QObject::connect(&grabber, &QTimer::timeout, [&] {
      TSplashForm* splash = SplashForm();
      if (!grab.isNull() || !splash || splash->ProgressBar->value() <= 0 || splash->ProgressBar->value() >= 90) return;
      status = splash->LabelLoadStatus->text();
      bar = splash->ProgressBar->value();
      splashRect = OnScreen(splash);
      labelRect = OnScreen(splash->LabelLoadStatus);
      barRect = OnScreen(splash->ProgressBar);
      mainRect = OnScreen(mainForm.centralWidget());
      grab = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    });
    grabber.start();
    ASSERT_TRUE(StartProgramWindows(mainForm, setupForm));  // the program's own start
    grabber.stop();
    mainForm.close();
  }
  Windows().Clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  UnlockGEDCOMFile();
  SetQuestions(nullptr);
  CommandLine() = TCommandLineValues();

  ASSERT_FALSE(grab.isNull()) << "no paint or timer event ran while the file was read";
  EXPECT_FALSE(status.isEmpty());
  EXPECT_GT(bar, 0);
  // The splash's face above the main window shown after it (painted, black only in its title;
  // its own colour at its top left, where no window manager keeps it on top), its status text
  // (more than the background's colours) and its bar.
  EXPECT_GE(LitPixels(grab, splashRect), splashRect.width() * splashRect.height() * 9 / 10);
  const QColor face = grab.pixelColor(splashRect.topLeft() + QPoint(3, 3));
  EXPECT_LE(std::abs(face.red() - 0xF4) + std::abs(face.green() - 0xF0) + std::abs(face.blue() - 0xE0), 12)
      << face.name().toStdString();
  EXPECT_GE(Colours(grab, labelRect), 2);
  EXPECT_GT(Colours(grab, barRect), 2);
  // The main window's client area, away from the splash, is painted.
  QRect corner(mainRect.topLeft(), QSize(40, 40));
  if (corner.intersects(splashRect)) corner.moveTopLeft(mainRect.bottomLeft() - QPoint(0, 40));
  EXPECT_EQ(LitPixels(grab, corner), corner.width() * corner.height());
}

// The program reports its start's steps on standard error when asked to (ZELM_START_STEPS): it
// is stopped where it says that the read begins, and the screen then shows the splash with its
// title, version and status text (a window that was never painted is black on this server).
TEST(StartUpPaint, TheProgramPaintsItsSplashBeforeItBeginsToRead) {
  TestApplication();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
  TTemporarySettings settings;  // HOME and the settings folder of the program too
  const std::string generator = Generator();
  if (generator.empty()) GTEST_SKIP() << "no generator of family files";
  const std::filesystem::path file = settings.root / "family.ged";
  const std::string command = "python3 '" + generator + "' 50000 > '" + file.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("ZELM_START_STEPS"), QStringLiteral("1"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::SeparateChannels);
  program.start(QStringLiteral(ZELM_PROGRAM), {QString::fromStdString(file.string())});
  ASSERT_TRUE(program.waitForStarted(10000));
  QStringList steps;
  QByteArray pending;
  QElapsedTimer clock;
  clock.start();
  bool readBegins = false;
  while (!readBegins && clock.elapsed() < 60000 && program.state() == QProcess::Running) {
    program.waitForReadyRead(100);
    pending += program.readAllStandardError();
    for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
      const QString line = QString::fromUtf8(pending.left(end));
      if (!line.startsWith(QLatin1String("zelm-start "))) continue;
      steps.push_back(line.section(QLatin1Char(' '), 2));
      if (steps.back() == QLatin1String("file read begins")) {
        kill(static_cast<pid_t>(program.processId()), SIGSTOP);
        readBegins = true;
        break;
      }
    }
  }
  ASSERT_TRUE(readBegins) << "the program never said that the read begins: " << steps.join(QLatin1String("; ")).toStdString();
  const QImage grab = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  kill(static_cast<pid_t>(program.processId()), SIGCONT);
  program.kill();
  program.waitForFinished(10000);

  // The steps before the read: the splash painted, its status texts, the last "Loading File".
  ASSERT_GE(steps.size(), 3) << steps.join(QLatin1String("; ")).toStdString();
  EXPECT_EQ(steps.front(), QLatin1String("splash painted")) << steps.join(QLatin1String("; ")).toStdString();
  EXPECT_EQ(steps[steps.size() - 2], QLatin1String("status painted Loading File"))
      << steps.join(QLatin1String("; ")).toStdString();
  // The splash is centred on the screen: its face, its title and version, its status text.
  const QRect splash(QGuiApplication::primaryScreen()->availableGeometry().center() - QPoint(209, 119), QSize(420, 240));
  EXPECT_GE(LitPixels(grab, splash), splash.width() * splash.height() * 9 / 10);
  const QColor face = grab.pixelColor(splash.topLeft() + QPoint(3, 3));
  EXPECT_LE(std::abs(face.red() - 0xF4) + std::abs(face.green() - 0xF0) + std::abs(face.blue() - 0xE0), 12)
      << face.name().toStdString();
  // Dark text on the light face: the title and version in the upper part, the status text
  // "Loading File" at the bottom (the bar is not shown before the read).
  EXPECT_GT(DarkPixels(grab, QRect(splash.topLeft() + QPoint(20, 30), QSize(380, 120))), 200) << "no title";
  EXPECT_GT(DarkPixels(grab, QRect(splash.topLeft() + QPoint(20, 170), QSize(380, 66))), 50) << "no status text";
}
