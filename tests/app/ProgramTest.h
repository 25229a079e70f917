#pragma once
// Tests of the program started in process, as the user starts it: the hidden settings window
// and the main window, on the family file named on the command line or on none.
//
// StartProgram goes further and starts it the way its entry point does: settings in a
// temporary HOME and XDG_CONFIG_HOME, the program's seams (clock, locale, canvas factory,
// language configuration), a copy of a family file on the command line, and the entry point's
// start of the windows (StartProgramWindows: the splash, the preferences and main windows). Only the true edges of
// the program are scripted: the questions (ProgramQuestions) and the file dialogs
// (ProgramFileDialogs). The program's own windows are the real ones, reached through the
// commands and buttons a user would take; a test above the window libraries runs the program's
// wiring first (program/Wiring.h).
#include "app/CmdParam.h"
#include "app/FileDialogs.h"
#include "app/Main.h"
#include "app/Program.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "gedcom/GEDCOMfile.h"
#include "model/GEDCOMclasses.h"
#include "tests/app/AppTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TProgramTest : public ::testing::Test {
 protected:
  void Start(const std::filesystem::path& file = {}) {
    CommandLine().commandLineFile = file;
    setup_ = std::make_unique<TSetupForm>();
    main_ = std::make_unique<TMainForm>();
    main_->show();
    ASSERT_TRUE(main_->StartUp());
  }
  // Ends it as the user does (the settings are stored).
  void Stop() {
    if (main_) main_->close();
    main_.reset();
    setup_.reset();
    Windows().Clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The program as its entry point starts it, on a copy of `original` (none: an empty path);
  // the copy is ProgramFamilyFile().
  void StartProgram(const std::filesystem::path& original = {}) { ASSERT_TRUE(StartProgramWith(original, {})); }
  // The same with those switches on the command line ("/uninstall"); false when the start-up
  // ended the program.
  bool StartProgramWith(const std::filesystem::path& original, const std::vector<std::string>& switches) {
    TestApplication();
    programSettings_ = std::make_unique<TTemporarySettings>();
    programSeams_ = std::make_unique<TProgramSeams>();
    SetQuestions(&programQuestions_);
    SetFileDialogs(&programDialogs_);
    programFile_.clear();
    if (!original.empty()) {
      programFile_ = programSettings_->root / "data" / original.filename();
      std::filesystem::create_directories(programFile_.parent_path());
      std::filesystem::copy_file(original, programFile_);
      std::filesystem::permissions(programFile_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add);
    }
    std::vector<std::string> arguments = switches;
    if (!programFile_.empty()) arguments.push_back(programFile_.string());
    CommandLine() = ParseCommandLine(arguments, programSettings_->root, TCommandLineOperations{});
    // The entry point's own steps: the splash, the preferences window, the main window's start.
    main_ = std::make_unique<TMainForm>();
    return StartProgramWindows(*main_, setup_);
  }
  // Ends the program as the user quits it (the settings are stored; changes to the family file
  // are not saved) and starts it again as the next start finds the settings, on the same copy of
  // the family file; false when the start-up ended the program.
  bool RestartProgram() {
    if (FamTree) FamTree->SetModified(false);
    Stop();
    UnlockGEDCOMFile();
    programSeams_.reset();
    programSeams_ = std::make_unique<TProgramSeams>();
    SetQuestions(&programQuestions_);
    SetFileDialogs(&programDialogs_);
    std::vector<std::string> arguments;
    if (!programFile_.empty()) arguments.push_back(programFile_.string());
    CommandLine() = ParseCommandLine(arguments, programSettings_->root, TCommandLineOperations{});
    main_ = std::make_unique<TMainForm>();
    return StartProgramWindows(*main_, setup_);
  }
  // Ends what StartProgram started; nothing is saved (the main window closes without the
  // question about unsaved changes, which a test answers itself when it is the point).
  void StopProgram() {
    if (FamTree) FamTree->SetModified(false);
    Stop();
    UnlockGEDCOMFile();
    SetFileDialogs(nullptr);
    SetQuestions(nullptr);
    programSeams_.reset();
    CommandLine() = TCommandLineValues();
    programSettings_.reset();
  }
  const std::filesystem::path& ProgramFamilyFile() const { return programFile_; }

  // Lets the event loop run for that long (timers, posted events, idle work).
  static void Settle(int milliseconds = 20) {
    QElapsedTimer clock;
    clock.start();
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (clock.elapsed() < milliseconds);
  }
  // Runs `answer` on the first modal window of type T once it is shown (polled every 10 ms);
  // the window's own buttons answer it.
  template <class T>
  static void AnswerModal(std::function<void(T*)> answer) {
    auto* timer = new QTimer(&PendingAnswers());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
      auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!window) return;
      timer->stop();
      timer->deleteLater();
      answer(window);
    });
    timer->start();
  }

  // Drops the answers whose windows never came.
  static void CancelPendingAnswers() {
    for (QTimer* timer : PendingAnswers().findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) delete timer;
  }

  std::unique_ptr<TSetupForm> setup_;
  std::unique_ptr<TMainForm> main_;
  TScriptedQuestions programQuestions_;
  TScriptedFileDialogs programDialogs_;

 private:
  static QObject& PendingAnswers() {
    static QObject holder;
    return holder;
  }
  std::unique_ptr<TTemporarySettings> programSettings_;
  std::unique_ptr<TProgramSeams> programSeams_;
  std::filesystem::path programFile_;
};
