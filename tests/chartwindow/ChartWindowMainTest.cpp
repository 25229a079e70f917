// Chart windows under the real main window: its chart-window list, the idle counting of the
// windows in list order, and the broadcasts that reach them.
#include "app/CmdParam.h"
#include "app/FileDialogs.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "chart/ChartWindowCalls.h"
#include "chart/GraphRep.h"
#include "chart/OutputDump.h"
#include "chartwindow/Graph.h"
#include "gedcom/GEDCOMfile.h"
#include "tests/app/AppTestSupport.h"
#include "tests/chartwindow/ChartWindowTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include "model/GEDCOMclasses_Event.h"
#include "output/qt/KorpPrintPreview.h"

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
  // A tool window of the main window, as the tool windows are: kept above the main window.
  EXPECT_EQ(form->windowType(), Qt::Tool);
  ASSERT_TRUE(form->windowHandle());
  EXPECT_EQ(form->windowHandle()->transientParent(), main_->windowHandle());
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

// Minimising the main window hides the open chart windows with the tool windows; restoring
// shows exactly those again: not a window that was hidden before, not the preferences window.
TEST_F(ChartWindowMainTest, MinimisingHidesTheChartWindowsAndRestoringShowsExactlyThoseAgain) {
  TGraphForm* shown = OpenChart(Chart(1, 1));
  TGraphForm* hidden = OpenChart(Chart(7, 1));
  hidden->hide();
  main_->Action(QStringLiteral("CharacterTable"))->trigger();
  QWidget* table = Windows().Get(TSingleWindow::CharacterTable);
  ASSERT_TRUE(table);
  ASSERT_TRUE(table->isVisible());
  main_->showMinimized();
  EXPECT_FALSE(shown->isVisible());
  EXPECT_FALSE(table->isVisible());
  main_->showNormal();
  // They come back once the main window has stayed restored a moment.
  EXPECT_TRUE(QTest::qWaitFor([&] { return shown->isVisible(); }));
  EXPECT_TRUE(table->isVisible());
  EXPECT_FALSE(hidden->isVisible());
  EXPECT_FALSE(setup_->isVisible());
  // Again, with the chart window closed while the main window was minimised.
  main_->showMinimized();
  shown->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  main_->showNormal();
  EXPECT_TRUE(QTest::qWaitFor([&] { return table->isVisible(); }));
  EXPECT_EQ(main_->ChartWindowList.size(), 1);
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

// The window's main road as a user walks it: a chart opened by its command on the file the
// program started with, zoomed, a box selected and the selection dropped, the navigate tool
// opening a person, a changed date shown after the rebuild; a list paged through; both closed.
TEST_F(ChartWindowMainTest, MainRoadThroughTheChartWindow) {
  TIndividual* anna = main_->Tree()->individuals.GetItem(0);
  const auto previousSelect = PersonEntryPoints().SelectOrCreateIndividuals;
  PersonEntryPoints().SelectOrCreateIndividuals = [&](const TPersonSelectRequest&) {
    return std::vector<TIndividual*>{anna};
  };
  const auto previousEdit = TGraphForm::EditRecordHandler();
  std::vector<TRecord*> edited;
  TGraphForm::EditRecordHandler() = [&](TRecord* record) { edited.push_back(record); };
  main_->Action(QStringLiteral("GraphAncestors"))->trigger();
  PersonEntryPoints().SelectOrCreateIndividuals = previousSelect;

  ASSERT_EQ(main_->ChartWindowList.size(), 1);
  auto* chart = qobject_cast<TGraphForm*>(main_->ChartWindowList[0].data());
  ASSERT_TRUE(chart);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chart));
  EXPECT_EQ(chart->windowTitle(), "Ancestors of Anna Roth (Standard)");
  EXPECT_TRUE(chart->SpansSheets());
  EXPECT_FALSE(chart->Busy());
  const std::string first = DumpGraphOutputPage(*chart->Output(), 1);
  for (const char* name : {"Anna", "Paul", "Maria", "Karl"}) EXPECT_NE(first.find(name), std::string::npos) << name;

  // Zoom by the actions and by the wheel, then fit again.
  chart->KorpPrintPreview1->SetPixelsPerMM(96 / 25.4, 96 / 25.4);
  chart->PreviewZoomFit->trigger();
  const double fit = chart->Zoom();
  chart->PreviewZoomIn->trigger();
  EXPECT_GT(chart->Zoom(), fit);
  chart->PreviewZoomOut->trigger();
  chart->PreviewZoomOut->trigger();
  EXPECT_LT(chart->Zoom(), fit);
  const double beforeWheel = chart->Zoom();
  const QPoint middle = chart->rect().center();
  QWheelEvent wheel(QPointF(middle), QPointF(chart->mapToGlobal(middle)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(chart, &wheel);
  EXPECT_NEAR(chart->Zoom(), beforeWheel * 1.12, 1e-9);
  chart->PreviewZoomFit->trigger();
  EXPECT_DOUBLE_EQ(chart->Zoom(), fit);

  // A click on Anna's box in the change tool selects the persons' frame: the edit panel shows.
  TIndiRep* annaBox = nullptr;
  for (TRep* rep : NavigableReps(*chart->Output(), 1))
    if (auto* person = dynamic_cast<TIndiRep*>(rep); person && person->Individual() == anna) annaBox = person;
  ASSERT_TRUE(annaBox);
  auto centre = [&](const TRep* rep) {
    const CanvasPoint origin = chart->KorpPrintPreview1->Geometry().PageOrigin(0);
    const double scale = chart->KorpPrintPreview1->Geometry().pixelsPerMMX * chart->Zoom();
    return QPoint(origin.x + int(std::lround(scale * (rep->left + rep->width / 2))),
                  origin.y + int(std::lround(scale * (rep->top + rep->height / 2))));
  };
  QWidget* view = chart->KorpPrintPreview1->viewport();
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre(annaBox));
  EXPECT_FALSE(chart->Selection().SelectedFrames.empty());
  EXPECT_TRUE(chart->PanelEdit->isVisible());
  EXPECT_FALSE(chart->PanelSelect->isVisible());
  QTest::mouseClick(chart->FrameSelectNone, Qt::LeftButton);
  EXPECT_TRUE(chart->Selection().SelectedFrames.empty());
  EXPECT_TRUE(chart->PanelSelect->isVisible());

  // The navigate tool: the right panel goes, a short click on the box opens the person.
  chart->PreviewToolHand->trigger();
  EXPECT_TRUE(chart->HandTool());
  EXPECT_FALSE(chart->RightPanel->isVisible());
  annaBox = nullptr;
  for (TRep* rep : NavigableReps(*chart->Output(), 1))
    if (auto* person = dynamic_cast<TIndiRep*>(rep); person && person->Individual() == anna) annaBox = person;
  ASSERT_TRUE(annaBox);
  QTest::mouseMove(view, centre(annaBox));
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre(annaBox));
  ASSERT_EQ(edited.size(), 1u);
  EXPECT_EQ(edited[0], anna);
  chart->PreviewToolArrow->trigger();
  EXPECT_TRUE(chart->RightPanel->isVisible());

  // The current individual changing selects it in the chart; a changed date shows after the
  // rebuild that the main window runs.
  TIndividual* paul = main_->Tree()->individuals.GetItem(1);
  chart->SelectIndividual(paul);
  EXPECT_EQ(chart->Output()->SelectedIndividual(), paul);
  anna->events.SetDateText(EventBirth, "14 APR 1991");
  main_->RebuildAllCharts();
  const std::string rebuilt = DumpGraphOutputPage(*chart->Output(), 1);
  EXPECT_NE(rebuilt.find("1991"), std::string::npos);
  EXPECT_EQ(first.find("1991"), std::string::npos);

  // A list of all persons, counted in idle turns and paged through with the page controls.
  main_->Action(QStringLiteral("ListIndividuals"))->trigger();
  ASSERT_EQ(main_->ChartWindowList.size(), 2);
  auto* list = qobject_cast<TGraphForm*>(main_->ChartWindowList[1].data());
  ASSERT_TRUE(list);
  EXPECT_FALSE(list->SpansSheets());
  // A deep top margin leaves room for a few lines on each page: the twelve persons take pages.
  list->Output()->Layout()->pageMarginTop = 240;
  list->RebuildChart();
  while (main_->RunIdleTurn()) {
  }
  const std::int32_t pages = list->Output()->pageCount;
  ASSERT_GE(pages, 2);
  EXPECT_EQ(list->CurrentPage(), 1);
  QTest::mouseClick(list->SpeedButtons[2], Qt::LeftButton);
  EXPECT_EQ(list->CurrentPage(), 2);
  QTest::mouseClick(list->SpeedButtons[3], Qt::LeftButton);
  EXPECT_EQ(list->CurrentPage(), pages);
  QTest::mouseClick(list->SpeedButtons[0], Qt::LeftButton);
  EXPECT_EQ(list->CurrentPage(), 1);
  list->EditPage->setText(QStringLiteral("2"));
  QTest::keyClick(list->EditPage, Qt::Key_Return);
  EXPECT_EQ(list->CurrentPage(), 2);
  list->EditPage->setText(QStringLiteral("x"));
  QTest::keyClick(list->EditPage, Qt::Key_Return);
  EXPECT_EQ(list->CurrentPage(), 2);

  // Closing the windows takes them off the list.
  list->close();
  chart->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(main_->ChartWindowList.isEmpty());
  TGraphForm::EditRecordHandler() = previousEdit;
}

}  // namespace
