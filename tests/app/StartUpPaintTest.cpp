// The start-up on a large family file under a real X server (the CTest entry runs it under
// xvfb-run with the xcb platform; offscreen it is skipped): while the file is read, the screen
// shows the splash window above the main window with its status text and a bar above 0, and a
// painted main window.
#include "app/CmdParam.h"
#include "app/Main.h"
#include "app/Program.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/SplashForm.h"
#include "app/WindowRegistry.h"
#include "gedcom/GEDCOMfile.h"
#include "tests/app/AppTestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <string>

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

}  // namespace

TEST(StartUpPaint, TheScreenShowsTheSplashAndThePaintedMainWindowDuringTheRead) {
  TestApplication();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
  TTemporarySettings settings;
  // The shared folder lies beside the checkout (or beside the folder of work trees).
  std::string generator;
  for (const char* shared : {"/../shared", "/../../shared"}) {
    const std::string candidate = std::string(ZELM_SOURCE_DIR) + shared + "/tools/gen_gedcom.py";
    if (generator.empty() && std::filesystem::exists(candidate)) generator = candidate;
  }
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
