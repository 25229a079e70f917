#include "app/Program.h"

#include "app/CmdParam.h"
#include "app/FileDialogs.h"
#include "app/Guard.h"
#include "app/LongRun.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/SplashForm.h"
#include "app/StartSteps.h"
#include "model/Language.h"
#include "model/Platform.h"
#include "model/qt/SystemLocale.h"
#include "output/Canvas.h"
#include "output/qt/QPainterCanvas.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <memory>

struct TProgramSeams::TImpl {
  SystemClock clock;
  TSystemLocale locale;
  QtCanvasFactory canvasFactory;
  std::unique_ptr<ScopedCanvasFactory> canvasScope;
  TQtQuestions questions;
  TQtFileDialogs fileDialogs;
};

TProgramSeams::TProgramSeams() : impl_(new TImpl) {
  SetCurrentClock(&impl_->clock);
  SetCurrentLocale(&impl_->locale);
  impl_->canvasScope = std::make_unique<ScopedCanvasFactory>(impl_->canvasFactory);
  SetQuestions(&impl_->questions);
  SetFileDialogs(&impl_->fileDialogs);
  LoadLanguageConfig();
}

TProgramSeams::~TProgramSeams() {
  SetFileDialogs(nullptr);
  SetQuestions(nullptr);
  SetCurrentLocale(nullptr);
  SetCurrentClock(nullptr);
  delete impl_;
}

int RunZelm(int argc, char** argv) {
  TGuardedApplication application(argc, argv);
  // What Qt left of the command line (it takes its own options such as -platform out of argv),
  // without the program's name; file names stay the bytes they were given as.
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::error_code error;
  const std::filesystem::path workingFolder = std::filesystem::current_path(error);
  CommandLine() = ParseCommandLine(arguments, workingFolder, TCommandLineOperations::System());
  if (CommandLine().endProgram) return 0;

  QApplication::setApplicationName(QStringLiteral("Zelm!"));
  if (CommandLine().silentInstallDone) return 0;

  TProgramSeams seams;
  int result = 0;
  {
    TMainForm mainForm;
    mainForm.SetTreeKeptAtExit(true);
    std::unique_ptr<TSetupForm> setupForm;
    if (StartProgramWindows(mainForm, setupForm)) {
      // The start-up's last step is done once the events it posted (the paints of the windows
      // it showed) have run.
      if (StartStepsReported()) QTimer::singleShot(0, [] { ReportStartStep("start-up done"); });
      result = application.exec();
    }
  }
  (void)result;
  return 0;
}

bool StartProgramWindows(TMainForm& mainForm, std::unique_ptr<TSetupForm>& setupForm) {
  QPointer<TSplashForm> splash = new TSplashForm;
  splash->show();
  splash->repaint();
  QCoreApplication::processEvents();
  setupForm = std::make_unique<TSetupForm>();
  setupForm->hide();
  mainForm.ShowForStartUp();
  // The splash stays above the main window shown after it, where no window manager keeps it there.
  splash->raise();
  // The start-up reads the family file with events let through: a close of the program
  // meanwhile comes again once the start-up is done.
  const bool started = [&mainForm] {
    TLongRun startUp;
    return mainForm.StartUp();
  }();
  // The start-up takes the splash away; a start-up that ended early leaves it.
  delete splash.data();
  return started;
}
