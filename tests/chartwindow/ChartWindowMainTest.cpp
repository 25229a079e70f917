// Chart windows under the real main window: its chart-window list, the idle counting of the
// windows in list order, and the broadcasts that reach them.
#include "app/CmdParam.h"
#include "app/FileDialogs.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "chart/OutputDump.h"
#include "chartwindow/Graph.h"
#include "gedcom/GEDCOMfile.h"
#include "tests/app/AppTestSupport.h"
#include "tests/chartwindow/ChartWindowTestSupport.h"

#include <QMenu>
#include <QTest>

namespace {

class ChartWindowMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    SetQuestions(&questions_);
    SetFileDialogs(&dialogs_);
    CommandLine() = TCommandLineValues();
    ConnectChartWindow();
    SetPrinterService(&noPrinter_);
    const std::filesystem::path fixture = settings_.root / "data" / "family.ged";
    std::filesystem::create_directories(fixture.parent_path());
    std::filesystem::copy_file(std::filesystem::path(ZELM_SOURCE_DIR) / "tests/chartwindow/data/family.ged", fixture);
    CommandLine().commandLineFile = fixture;
    setup_ = std::make_unique<TSetupForm>();
    main_ = std::make_unique<TMainForm>();
    main_->show();
    ASSERT_TRUE(main_->StartUp());
    ASSERT_TRUE(main_->Tree());
  }
  void TearDown() override {
    main_.reset();
    setup_.reset();
    Windows().Clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnlockGEDCOMFile();
    SetPrinterService(nullptr);
    SetFileDialogs(nullptr);
    SetQuestions(nullptr);
    CommandLine() = TCommandLineValues();
  }
  // As the main window's chart commands open a window.
  TGraphForm* OpenChart(std::shared_ptr<TGraphOutput> output) {
    IOpenedChartWindow* window = ChartEntryPoints().CreateChartWindow();
    EXPECT_TRUE(window);
    window->SetOutput(std::move(output), false);
    window->InitChart();
    main_->AddChartWindow(window->Widget());
    window->Widget()->show();
    window->SetBusy(false);
    return dynamic_cast<TGraphForm*>(window->Widget());
  }
  std::shared_ptr<TGraphOutput> Chart(int type, int person) {
    auto output = CreateGraphOutput(type, {main_->Tree()->individuals.GetItem(person - 1)}, {}, {},
                                    &main_->LayoutContext());
    output->LoadLayout("Standard");
    return output;
  }

  TTemporarySettings settings_;
  TScriptedQuestions questions_;
  TScriptedFileDialogs dialogs_;
  TFakePrinterService noPrinter_;
  std::unique_ptr<TSetupForm> setup_;
  std::unique_ptr<TMainForm> main_;
};

TEST_F(ChartWindowMainTest, WindowJoinsAndLeavesTheChartWindowList) {
  TGraphForm* form = OpenChart(Chart(1, 1));
  ASSERT_TRUE(form);
  EXPECT_EQ(main_->ChartWindowList.size(), 1);
  EXPECT_TRUE(form->isWindow());
  EXPECT_EQ(form->parentWidget(), main_.get());
  EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  emit main_->WindowMenu->aboutToShow();
  bool listed = false;
  for (QAction* action : main_->WindowMenu->actions()) listed = listed || action->text() == form->windowTitle();
  EXPECT_TRUE(listed);
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(main_->ChartWindowList.isEmpty());
  emit main_->WindowMenu->aboutToShow();
  for (QAction* action : main_->WindowMenu->actions()) EXPECT_NE(action->text(), "Ancestors of Anna Roth (Standard)");
}

TEST_F(ChartWindowMainTest, IdleTurnsCountTheWindowsOneAfterTheOther) {
  auto first = std::make_shared<TRecordingOutput>(3);
  auto second = std::make_shared<TRecordingOutput>(3);
  OpenChart(first);
  TGraphForm* later = OpenChart(second);
  EXPECT_TRUE(main_->IdleWorkRunning());
  std::vector<std::pair<int, int>> steps;
  while (main_->RunIdleTurn()) steps.emplace_back(first->pagesPrepared, second->pagesPrepared);
  EXPECT_EQ(first->pageCount, 3);
  EXPECT_EQ(second->pageCount, 3);
  // One page per window and turn; the second window starts in the turn the first one ends.
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{2, 1}, {3, 2}}));
  // A busy window is passed over and counted on once it is free again.
  auto third = std::make_shared<TRecordingOutput>(2);
  later->SetOutput(third, false);
  later->InitChart();
  later->SetBusy(true);
  main_->RunIdleTurn();
  EXPECT_EQ(third->pagesPrepared, 1);
  later->SetBusy(false);
  EXPECT_TRUE(main_->IdleWorkRunning());
  main_->RunIdleTurn();
  EXPECT_EQ(third->pageCount, 2);
}

TEST_F(ChartWindowMainTest, BroadcastsReachTheChartWindows) {
  TGraphForm* form = OpenChart(Chart(1, 1));
  TIndividual* father = main_->Tree()->individuals.GetItem(1);
  form->SelectIndividual(father);
  EXPECT_EQ(form->Output()->SelectedIndividual(), father);
  // A rebuild of all charts builds anew (the reps are new).
  const std::string before = DumpGraphOutputPage(*form->Output(), 1);
  main_->RebuildAllCharts();
  EXPECT_EQ(DumpGraphOutputPage(*form->Output(), 1), before);
  // Deleting a person closes every chart window.
  OpenChart(Chart(7, 1));
  EXPECT_EQ(main_->ChartWindowList.size(), 2);
  main_->IndividualDeleted(father);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(main_->ChartWindowList.isEmpty());
}

TEST_F(ChartWindowMainTest, ClosingAsksAboutAModifiedLayoutOnly) {
  const std::size_t asked = questions_.asked.size();  // the start-up's
  TGraphForm* form = OpenChart(Chart(1, 1));
  int saved = 0;
  form->onSaveLayout = [&] { ++saved; };
  form->close();
  EXPECT_EQ(questions_.asked.size(), asked);
  TGraphForm* modified = OpenChart(Chart(1, 1));
  modified->onSaveLayout = [&] { ++saved; };
  modified->Output()->layoutModified = true;
  questions_.confirmAnswers.push_back({true, false});
  modified->close();
  ASSERT_EQ(questions_.asked.size(), asked + 1);
  EXPECT_EQ(questions_.asked.back().textNumber, 8527);
  EXPECT_EQ(saved, 1);
}

TEST_F(ChartWindowMainTest, ClosedWindowLetsGoOfItsChartBeforeTheTreeIsFreed) {
  std::shared_ptr<TGraphOutput> output = Chart(1, 1);
  std::weak_ptr<TGraphOutput> watched = output;
  TGraphForm* form = OpenChart(std::move(output));
  form->close();
  EXPECT_TRUE(watched.expired());
  // The window itself is freed later, after the tree: nothing of it reaches the records.
  main_->FreeTree();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(main_->ChartWindowList.isEmpty());
}

}  // namespace
