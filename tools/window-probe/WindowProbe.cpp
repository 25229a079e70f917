// window-probe: shows one of the program's windows offscreen and writes a picture of it.
//
//   window-probe FILE.ged --window NAME [--record N] [--person N] [--layout NAME] [--lang en|de]
//                [--size WxH] [--strict] --out PATH.png
//   window-probe --list
//
// starts the program's real windows (offscreen unless QT_QPA_PLATFORM says otherwise) on the
// family file (or on no file with "-"), in hands-off mode with settings of its own (nothing of
// the user's settings is read or written), opens the named window the way its command opens
// it (on the record, chart type or event N; by default the first one the window needs), lets
// the event loop settle, grabs the window with a drawn title bar to a PNG and exits 0. --size
// sets the main window's size (default 1024x700). --list prints the class name of every window
// it can show. An unknown name, a record that does not exist or a bad argument exits 2 with one
// line on standard error. A window on a chart takes --person N (the start person, its position
// in the individual list from 1) and --layout NAME (a built-in layout or NAME.layout of the
// layouts folder); a person that does not exist or a layout that cannot be read exits 2, and
// the chart window's title goes to standard error. Standard error also gets the time from the start to the first shown
// main window. Questions and messages of the start-up (a file in use by another copy, ...) are
// written on standard error and answered No, so nothing waits for a click; a run that still
// takes longer than a minute ends with exit code 2.
//
// --strict (--out may then be left out) also checks the shown window with its menus built and
// prints on standard output each picture, text and hint that was asked for and missing, each
// picture-only button and menu item without a hint, each label or button whose caption is
// wider than its rectangle and each tab bar that needs scroll arrows; it exits 1 when it
// printed anything.
//
// --out may name a folder: the picture is then FOLDER/NAME.png. --window may be given several
// times, with --strict or with --out naming a folder: the windows are shown one after another in this one
// process, each on a main window started afresh with settings of its own, as separate runs
// would show them (the toolkit, its fonts and the language are started once, which is most of
// a run's time).
#include "model/ProcessHeap.h"
#include "ProbeWindows.h"
#include "StrictChecks.h"

#include "app/CmdParam.h"
#include "app/Guard.h"
#include "app/Main.h"
#include "app/Program.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "gedcom/GEDCOMfile.h"
#include "model/Language.h"
#include "model/RegistryFuncs.h"
#include "program/Wiring.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

std::vector<TProbeWindow>& ProbeWindows() {
  static std::vector<TProbeWindow> windows;
  return windows;
}

namespace {

// The program's questions without windows: each is written on standard error and answered No
// (OK for a box with only OK).
class TProbeQuestions final : public IShellQuestions {
 public:
  bool Confirm(int textNumber, bool, bool& stopAsking) override {
    std::fprintf(stderr, "window-probe: question %d answered No\n", textNumber);
    stopAsking = false;
    return false;
  }
  TMessageAnswer MessageBox(const QString& text, const QString& caption, TMessageButtons buttons, TMessageIcon) override {
    std::fprintf(stderr, "window-probe: %s: %s\n", caption.toUtf8().constData(), text.simplified().toUtf8().constData());
    switch (buttons) {
      case TMessageButtons::Ok: return TMessageAnswer::Ok;
      case TMessageButtons::YesNo: return TMessageAnswer::No;
      default: return TMessageAnswer::Cancel;
    }
  }
  bool AskText(int, QString&) override { return false; }
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "window-probe: %s\n", message.c_str());
  return 2;
}

void Settle(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// The window's picture under a title bar showing its caption.
QImage WithTitleBar(QWidget* window) {
  const QPixmap content = window->grab();
  const int barHeight = 24;
  QImage image(content.width(), content.height() + barHeight, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.fillRect(0, 0, image.width(), barHeight, QColor(0x3C, 0x5A, 0x82));
  painter.setPen(Qt::white);
  painter.drawText(QRect(8, 0, image.width() - 16, barHeight), Qt::AlignVCenter | Qt::AlignLeft, window->windowTitle());
  painter.drawPixmap(0, barHeight, content);
  return image;
}


// Starts the main window as the program does, opens the window on it, grabs it or checks it,
// and closes everything again. 0: done and clean; 1: strict findings; 2: failure.
int ProbeOneWindow(const TProbeWindow& probeWindow, const std::string& windowName, const QElapsedTimer& clock, int width,
                   int height, std::optional<int> record, std::optional<int> person, std::optional<std::string> layout,
                   const std::string& out, bool strict) {
  int result = 0;
  TMainForm mainForm;
  std::unique_ptr<TSetupForm> setupForm;  // the program's own start of its windows
  StartProgramWindows(mainForm, setupForm);
  mainForm.showNormal();
  mainForm.resize(width, height);
  Settle(50);
  std::fprintf(stderr, "window-probe: first shown main window after %lld ms\n", static_cast<long long>(clock.elapsed()));

  TProbeContext context;
  context.mainForm = &mainForm;
  context.record = record;
  context.person = person;
  context.layout = std::move(layout);
  const int records = probeWindow.recordCount(context);
  if (record && *record > records) {
    result = Fail(windowName + " has no record " + std::to_string(*record) +
                  (records ? " (it has " + std::to_string(records) + ")" : " (it takes none)"));
  } else {
    QWidget* window = nullptr;
    RunGuarded([&] { window = probeWindow.open(context); });
    if (!window) {
      result = Fail(windowName + " could not be opened" + (context.error.empty() ? "" : ": " + context.error));
    } else {
      Settle(150);
      if (!out.empty() && !WithTitleBar(window).save(QString::fromStdString(out), "PNG")) {
        result = Fail("cannot write " + out);
      }
      if (strict && result == 0) {
        std::vector<std::string> findings;
        RunGuarded([&] { findings = StrictFindings(window); });
        for (const std::string& finding : findings) std::printf("%s: %s\n", windowName.c_str(), finding.c_str());
        if (!findings.empty()) result = 1;
      }
      // The next window of the run starts on a main window of its own.
      if (window != &mainForm) window->close();
    }
  }
  mainForm.CloseAllToolWindows();
  mainForm.close();
  return result;
}
}  // namespace

int main(int argc, char** argv) {
  SetUpProcessHeap();
  ConnectProgram();
  QElapsedTimer clock;
  clock.start();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 1 && arguments[0] == "--list") {
    std::vector<QString> names;
    for (const TProbeWindow& window : ProbeWindows()) names.push_back(window.name);
    std::sort(names.begin(), names.end());
    for (const QString& name : names) std::printf("%s\n", name.toUtf8().constData());
    return 0;
  }
  std::string file, out, language = "en";
  std::vector<std::string> windowNames;
  std::optional<int> record, person;
  std::optional<std::string> layout;
  int width = 1024, height = 700;
  bool strict = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= arguments.size()) return std::nullopt;
      return arguments[++i];
    };
    if (argument == "--strict") {
      strict = true;
    } else if (argument == "--window") {
      auto v = value();
      if (!v) return Fail("--window needs a window name");
      windowNames.push_back(*v);
    } else if (argument == "--out") {
      auto v = value();
      if (!v) return Fail("--out needs a file name");
      out = *v;
    } else if (argument == "--lang") {
      auto v = value();
      if (!v || (*v != "en" && *v != "de")) return Fail("--lang is en or de");
      language = *v;
    } else if (argument == "--record") {
      auto v = value();
      if (!v) return Fail("--record needs a number");
      try {
        record = std::stoi(*v);
      } catch (...) {
        return Fail("--record needs a number");
      }
      if (*record < 1) return Fail("--record counts from 1");
    } else if (argument == "--person") {
      auto v = value();
      if (!v) return Fail("--person needs a number");
      try {
        std::size_t used = 0;
        person = std::stoi(*v, &used);
        if (used != v->size()) return Fail("--person needs a number");
      } catch (...) {
        return Fail("--person needs a number");
      }
      if (*person < 1) return Fail("--person counts from 1");
    } else if (argument == "--layout") {
      auto v = value();
      if (!v || v->empty()) return Fail("--layout needs a layout name");
      layout = *v;
    } else if (argument == "--size") {
      auto v = value();
      if (!v || std::sscanf(v->c_str(), "%dx%d", &width, &height) != 2 || width < 100 || height < 100) {
        return Fail("--size is WIDTHxHEIGHT");
      }
    } else if (!argument.empty() && argument[0] == '-' && argument != "-") {
      return Fail("unknown option " + argument);
    } else {
      file = argument;
    }
  }
  if (file.empty()) return Fail("name a family file, or - for none");
  if (windowNames.empty()) return Fail("--window NAME is missing (window-probe --list names them)");
  if (out.empty() && !strict) return Fail("--out PATH.png is missing");
  const bool outFolder = !out.empty() && std::filesystem::is_directory(out);
  if (windowNames.size() > 1 && !out.empty() && !outFolder) return Fail("with several windows --out names a folder, and " + out + " is none");
  std::vector<const TProbeWindow*> windows;
  for (const std::string& windowName : windowNames) {
    auto found = std::find_if(ProbeWindows().begin(), ProbeWindows().end(),
                              [&](const TProbeWindow& w) { return w.name == QString::fromStdString(windowName); });
    if (found == ProbeWindows().end()) return Fail("unknown window " + windowName + " (window-probe --list names them)");
    windows.push_back(&*found);
  }

  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TGuardedApplication application(argc, argv);
  CommandLine() = TCommandLineValues();
  CommandLine().handsOffMode = true;
  if (file != "-") CommandLine().commandLineFile = std::filesystem::absolute(file);

  TProgramSeams seams;
  TProbeQuestions questions;
  SetQuestions(&questions);
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    std::fprintf(stderr, "window-probe: no picture after a minute; giving up\n");
    std::_Exit(2);
  });
  int result = 0;
  std::error_code ignored;
  const std::filesystem::path programPath = std::filesystem::read_symlink("/proc/self/exe", ignored);
  for (std::size_t n = 0; n < windows.size(); ++n) {
    const TProbeWindow& window = *windows[n];
    const std::string& windowName = windowNames[n];
    // Settings of its own for each window: nothing one window stored reaches the next.
    QTemporaryDir settingsFolder;
    setenv("XDG_CONFIG_HOME", QDir(settingsFolder.path()).filePath("config").toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_DIRS", QDir(settingsFolder.path()).filePath("machine").toLocal8Bit().constData(), 1);
    SetSettingsBackend(std::make_unique<TFileSettingsBackend>(TSettingsLocations::FromEnvironment(programPath)));
    LoadLanguageFile(language == "de" ? LanguageGerman : LanguageEnglish, {});
    watchdog.start(60000);
    const std::string picture = outFolder ? (std::filesystem::path(out) / (windowName + ".png")).string() : out;
    const int windowResult = ProbeOneWindow(window, windowName, clock, width, height, record, person, layout, picture, strict);
    if (windowResult > result) result = windowResult;
    clock.restart();
    Windows().Clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnlockGEDCOMFile();
  }
  watchdog.stop();
  SetQuestions(nullptr);
  return result;
}
