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

// Starts the main form on a small family file in a temporary settings directory, once with the
// check on opening switched on and once with it off, and then looks at the tasks, the task window
// and the modified flag of the tree. SetUp installs the scripted services and writes the file and
// the settings before it builds the forms, since StartUp works from them. TearDown puts back what
// is process-wide, because it would outlast the fixture.
class TaskShellTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    TestApplication();
    SetQuestions(&questions_);
    SetFileDialogs(&dialogs_);
    CommandLine() = TCommandLineValues();
    fixture_ = settings_.root / "data" / "late.ged";
    std::filesystem::create_directories(fixture_.parent_path());
    // The death in 1890 lies before the birth in 1900, which gives the check its one failure.
    std::ofstream(fixture_) << "0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME Eva /Late/\n1 BIRT\n2 DATE 1900\n1 DEAT\n2 DATE 1890\n0 TRLR\n";
    ConnectTaskWindows();
    CommandLine().commandLineFile = fixture_;
    WriteSettingInt("", "TasksCheckOnOpen", GetParam() ? 1 : 0);
    WriteSettingInt("", "TasksShowOnOpen", 1);
    setup_ = std::make_unique<TSetupForm>();
    main_ = std::make_unique<TMainForm>();
    main_->show();
    // A fatal failure in SetUp skips the test body, so the bodies may use Tree() without testing
    // it for null.
    ASSERT_TRUE(main_->StartUp());
    ASSERT_NE(main_->Tree(), nullptr);
  }
  void TearDown() override {
    // The windows go before the main form, and their deferred deletions are delivered by hand, as
    // no event loop runs here.
    Windows().Clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main_.reset();
    setup_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnlockGEDCOMFile();
    SetStartUpServices(nullptr);
    TaskAdvisorHooks() = {};
    RecordEditorEntryPoints().ShowTaskEditor = nullptr;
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

TEST_P(TaskShellTest, AnOpenedFileCountsAsChangedOnlyWhenTheCheckMadeTasks) {
  // The fixture's failure is a new task: the file is changed and the save question is right.
  EXPECT_EQ(main_->Tree()->Modified(), GetParam());

  // Here the birth in 1850 precedes the death in 1890, so no task is made with either parameter.
  const std::filesystem::path clean = settings_.root / "data" / "clean.ged";
  std::ofstream(clean) << "0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME Eva /Early/\n1 BIRT\n2 DATE 1850\n1 DEAT\n"
                          "2 DATE 1890\n0 @I2@ INDI\n1 NAME Otto /Early/\n1 FAMC @F1@\n0 @F1@ FAM\n1 WIFE @I1@\n"
                          "1 CHIL @I2@\n0 TRLR\n";
  ASSERT_TRUE(main_->OpenFamilyFile(clean, 0, false));
  EXPECT_EQ(main_->Tree()->tasks.Count(), 0);
  EXPECT_FALSE(main_->Tree()->Modified());

  const std::filesystem::path royal = std::filesystem::path(ZELM_CORPUS_DIR) / "gedcom" / "royal92.ged";
  // Without the corpus file the test ends here, with the checks above already done.
  if (!std::filesystem::exists(royal)) return;
  // The copy in the temporary directory is opened, so the corpus file itself stays untouched.
  const std::filesystem::path copy = settings_.root / "data" / "royal92.ged";
  std::filesystem::copy_file(royal, copy);
  ASSERT_TRUE(main_->OpenFamilyFile(copy, 0, false));
  EXPECT_GT(main_->Tree()->individuals.Count(), 1000);
  EXPECT_EQ(main_->Tree()->tasks.Count() > 0, GetParam());  // royal92 holds failures of the checks
  EXPECT_EQ(main_->Tree()->Modified(), main_->Tree()->tasks.Count() > 0);
  if (!GetParam()) {
    EXPECT_FALSE(main_->Tree()->Modified());
  }
}

// Bool() yields false and true, so each test above runs twice.
INSTANTIATE_TEST_SUITE_P(CheckOnOpen, TaskShellTest, ::testing::Bool());

}  // namespace
