// The check after opening a family file: with TasksCheckOnOpen and TasksShowOnOpen on, the
// start-up makes the automatic tasks and opens the task window; with the check off, nothing.
#include "app/CmdParam.h"
#include "app/FileDialogs.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "gedcom/GEDCOMfile.h"
#include "model/GEDCOMclasses.h"
#include "model/RegistryFuncs.h"
#include "app/EntryPoints.h"
#include "persons/Indi.h"
#include "persons/Tasks.h"
#include "persons/TaskWindows.h"
#include "tests/app/AppTestSupport.h"

#include <fstream>

namespace {

class TaskShellTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    TestApplication();
    SetQuestions(&questions_);
    SetFileDialogs(&dialogs_);
    CommandLine() = TCommandLineValues();
    fixture_ = settings_.root / "data" / "late.ged";
    std::filesystem::create_directories(fixture_.parent_path());
    std::ofstream(fixture_) << "0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME Eva /Late/\n1 BIRT\n2 DATE 1900\n1 DEAT\n2 DATE 1890\n0 TRLR\n";
    ConnectTaskWindows();
    CommandLine().commandLineFile = fixture_;
    WriteSettingInt("", "TasksCheckOnOpen", GetParam() ? 1 : 0);
    WriteSettingInt("", "TasksShowOnOpen", 1);
    setup_ = std::make_unique<TSetupForm>();
    main_ = std::make_unique<TMainForm>();
    main_->show();
    ASSERT_TRUE(main_->StartUp());
    ASSERT_NE(main_->Tree(), nullptr);
  }
  void TearDown() override {
    Windows().Clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main_.reset();
    setup_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnlockGEDCOMFile();
    SetStartUpServices(nullptr);
    TaskAdvisorHooks() = {};
    RecordEditorEntryPoints().ShowTaskEditor = {};
    Windows().SetMaker(TSingleWindow::TaskWindow, {});
    SetFileDialogs(nullptr);
    SetQuestions(nullptr);
    CommandLine() = TCommandLineValues();
  }
  TTemporarySettings settings_;
  TScriptedQuestions questions_;
  TScriptedFileDialogs dialogs_;
  std::filesystem::path fixture_;
  std::unique_ptr<TSetupForm> setup_;
  std::unique_ptr<TMainForm> main_;
};

TEST_P(TaskShellTest, OpeningChecksTheTreeAndShowsTheTasks) {
  if (GetParam()) {
    ASSERT_EQ(main_->Tree()->tasks.Count(), 1);
    EXPECT_TRUE(main_->Tree()->tasks.GetItem(0)->automatic);
    ASSERT_NE(TaskWindow(), nullptr);
    EXPECT_TRUE(TaskWindow()->isVisible());
    EXPECT_EQ(TaskWindow()->Rows().size(), 1u);
  } else {
    EXPECT_EQ(main_->Tree()->tasks.Count(), 0);
    EXPECT_EQ(TaskWindow(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(CheckOnOpen, TaskShellTest, ::testing::Bool());

}  // namespace
