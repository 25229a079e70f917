// The main window's commands beyond the File menu, with recording person selection, person
// window, chart windows and chart outputs; and the main toolbar built from stored settings.
#include "app/Actions.h"
#include "app/CmdParam.h"
#include "app/EntryPoints.h"
#include "app/FileDialogs.h"
#include "app/Main.h"
#include "app/Main_Toolbar.h"
#include "app/Questions.h"
#include "app/SetupForm.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTest>
#include <QToolBar>
#include "app/ShellOpen.h"
#include "app/WindowRegistry.h"
#include "chart/GraphFactory.h"
#include "gedcom/GEDCOMfile.h"
#include "model/GEDCOMclasses.h"
#include "model/qt/TranslateForm.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramTest.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace {

// A chart window that records what its opener asked of it.
class TRecordingChartWindow final : public QWidget, public IOpenedChartWindow, public IChartWindow {
 public:
  // The log is borrowed and must outlive the window. It belongs to the fixture, which outlives its
  // windows because `TearDown` clears them first.
  explicit TRecordingChartWindow(std::vector<std::string>* log) : QWidget(nullptr, Qt::Tool), log_(log) {}
  // One object plays both the widget and the chart, so the opener's calls through either interface
  // end up in the same log.
  QWidget* Widget() override { return this; }
  IChartWindow* Chart() override { return this; }
  // Keeps a share of the output. The tests hold weak pointers to it and can tell by them whether
  // the window has let go.
  void SetOutput(std::shared_ptr<TGraphOutput> output, bool borrowed) override {
    output_ = std::move(output);
    log_->push_back(borrowed ? "output borrowed" : "output owned");
  }
  void InitChart() override {
    // Logged before the failure below, so a refused chart still shows the attempt. The number is
    // the output's chart type, or 0 when no output was set, which would show a wrong order of
    // calls.
    log_->push_back("init " + std::to_string(output_ ? output_->chartType : 0));
    if (failInit) throw std::runtime_error("Chart too large");
  }
  bool failInit = false;
  void SetBusy(bool busy) override { log_->push_back(busy ? "busy" : "not busy"); }
  bool IdlePaginate() override { return true; }
  std::shared_ptr<TGraphOutput> output_;

 private:
  std::vector<std::string>* log_;
};

// A plain tool window.
class TPlainWindow final : public QWidget, public IProgramWindow {
 public:
  // Closing such a window schedules its deletion, so a plain pointer to it must not be used after
  // the close has been processed.
  explicit TPlainWindow(const QString& title) : QWidget(nullptr, Qt::Tool) {
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
  }
};

// Fixture that runs the main window on a copy of the sample file and answers in place of the user.
// Questions, file dialogs and the person selection are scripted, and what the commands ask for is
// recorded. A test sets `answers_` or `shown_`, triggers an action and compares the records.
class MainCommandsTest : public TProgramTest {
 protected:
  void SetUp() override {
    TestApplication();
    SetQuestions(&questions_);
    SetFileDialogs(&dialogs_);
    CommandLine() = TCommandLineValues();
    fixture_ = settings_.root / "data" / "sample.ged";
    std::filesystem::create_directories(fixture_.parent_path());
    // The tests delete persons and change families, so they work on a copy in the temporary folder
    // and not on the shared sample. Its folder must exist before the copy.
    std::filesystem::copy_file(SampleFile(), fixture_);
    PersonEntryPoints().SelectOrCreateIndividuals = [this](const TPersonSelectRequest& request) {
      requests_.push_back(request);
      // An answer is good for one selection: `exchange` hands it out and leaves the list empty. A
      // command triggered without a new answer therefore gets no person, as after a cancelled
      // choice.
      return answers_.empty() ? std::vector<TIndividual*>{} : std::exchange(answers_, {});
    };
    PersonEntryPoints().OpenPersonWindow = [this](TIndividual* individual) { opened_.push_back(individual); };
    PersonEntryPoints().ShownIndividual = [this] { return shown_; };
  }
  void TearDown() override {
    // The windows go first, while the scripted questions and entry points they may call are still
    // in place. Those hooks capture this fixture and are taken out afterwards, so none is left
    // pointing to a dead object.
    main_.reset();
    setup_.reset();
    Windows().Clear();
    // No event loop is running here, so the deletions that closed windows have scheduled are
    // carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnlockGEDCOMFile();
    PersonEntryPoints() = TPersonEntryPoints();
    ChartEntryPoints() = TChartEntryPoints();
    SetFileDialogs(nullptr);
    SetQuestions(nullptr);
    CommandLine() = TCommandLineValues();
  }

  // Hides the base class's function of the same name and always opens the copied sample.
  void Start() { TProgramTest::Start(fixture_); }
  // Looks the person up by the current position in the tree, so the same index means somebody else
  // after a deletion.
  TIndividual* Person(int index) const { return main_->Tree()->individuals.GetItem(index); }
  // Chart opening records its outputs and refuses the layouts named in `failingLayouts_`.
  void RecordCharts() {
    // Makes recording windows in place of real ones. Each takes over `failInit_` as it stands when
    // the window is made, so a test must set it before triggering the command.
    ChartEntryPoints().CreateChartWindow = [this]() -> IOpenedChartWindow* {
      auto* window = new TRecordingChartWindow(&log_);
      window->failInit = failInit_;
      windows_.push_back(window);
      return window;
    };
    // The real function is copied out before the member is replaced. The recording one calls this
    // copy; calling the member would call itself without end.
    const auto create = main_->CreateChartOutput;
    main_->CreateChartOutput = [this, create](int kind, const std::vector<TIndividual*>& startList, int eventType) {
      // Written as kind and number of start persons: "create 10 of 0" is kind 10 for the whole
      // tree, without a selection.
      log_.push_back("create " + std::to_string(kind) + " of " + std::to_string(startList.size()));
      startLists_.push_back(startList);
      auto output = create(kind, startList, eventType);
      outputs_.push_back(output);
      return output;
    };
    // No layout is read. The result says whether loading worked, so a name in `failingLayouts_`
    // sends the opener on to its next choice.
    main_->LoadChartLayout = [this](TGraphOutput&, const AnsiString& name) {
      log_.push_back("layout " + name);
      return !failingLayouts_.contains(name);
    };
  }
  // The Window menu's window entries; windows that opened together come in Qt's order, which
  // is no particular one, so they are compared sorted.
  std::vector<std::string> WindowEntries() const {
    std::vector<std::string> entries;
    for (QAction* action : main_->WindowMenu->actions()) {
      // The menu also holds commands such as Close All, so the entries for windows are picked by
      // their object name.
      if (action->objectName() == "WindowEntry") entries.push_back(action->text().toStdString());
    }
    return entries;
  }
  std::vector<std::string> SortedWindowEntries() const {
    std::vector<std::string> entries = WindowEntries();
    std::sort(entries.begin(), entries.end());
    return entries;
  }
  // Sends the signal that Qt emits before a menu pops up, so the entries are brought up to date
  // without a menu on the screen.
  void OpenWindowMenu() { Q_EMIT main_->WindowMenu->aboutToShow(); }

  TTemporarySettings settings_;
  TScriptedQuestions questions_;
  TScriptedFileDialogs dialogs_;
  std::filesystem::path fixture_;

  std::vector<TPersonSelectRequest> requests_;
  // Used up by the next selection; empty means cancelled.
  std::vector<TIndividual*> answers_;
  std::vector<TIndividual*> opened_;
  // What the person window is taken to show, null for nobody. Commands may offer this person as
  // preselected.
  TIndividual* shown_ = nullptr;

  std::vector<std::string> log_;
  std::set<AnsiString> failingLayouts_;
  bool failInit_ = false;
  std::vector<std::vector<TIndividual*>> startLists_;
  // Weak on purpose: a shared pointer here would keep the outputs alive and hide whether the
  // program released them.
  std::vector<std::weak_ptr<TGraphOutput>> outputs_;
  // These pointers become null when their window is deleted, so a test can ask about a window that
  // may be gone.
  std::vector<QPointer<TRecordingChartWindow>> windows_;
};

// Lists of individuals and of families need no start person, so the selection is not called. The
// log fixes the order for each chart: make the output, load its layout, hand it to the window,
// build the chart, end the busy state.
TEST_F(MainCommandsTest, ListsOfTheWholeTreeOpenWithoutAQuestion) {
  Start();
  RecordCharts();
  setup_->Settings.PreviewLayout = "Standard";
  for (const char* command : {"ListIndividuals", "ListFamilies"}) main_->Action(command)->trigger();
  EXPECT_TRUE(requests_.empty());
  EXPECT_EQ(log_, (std::vector<std::string>{"create 10 of 0", "layout Standard", "output owned", "init 10", "not busy",
                                            "create 11 of 0", "layout Standard", "output owned", "init 11", "not busy"}));
  ASSERT_EQ(windows_.size(), 2u);
  ASSERT_EQ(main_->ChartWindowList.size(), 2);
  for (int i = 0; i < 2; ++i) {
    // The main window's list holds the same windows in the order in which they were opened.
    EXPECT_EQ(main_->ChartWindowList[i].data(), windows_[static_cast<std::size_t>(i)].data());
    EXPECT_TRUE(windows_[static_cast<std::size_t>(i)]->isVisible());
  }
}

TEST_F(MainCommandsTest, TheLayoutFallsBackToStandardThenToTheOutputsOwn) {
  Start();
  RecordCharts();
  setup_->Settings.PreviewLayout = "Mine";
  answers_ = {Person(0)};
  // The preferred layout fails and "Standard" loads, so the log shows two tries and the chart
  // opens as usual.
  failingLayouts_ = {"Mine"};
  main_->Action("GraphAncestors")->trigger();
  EXPECT_EQ(log_, (std::vector<std::string>{"create 1 of 1", "layout Mine", "layout Standard", "output owned", "init 1",
                                            "not busy"}));

  log_.clear();
  answers_ = {Person(0)};
  // With both layouts refused the chart still opens, and its layout name stays empty.
  failingLayouts_ = {"Mine", "Standard"};
  main_->Action("ListAncestors")->trigger();
  EXPECT_EQ(log_, (std::vector<std::string>{"create 7 of 1", "layout Mine", "layout Standard", "output owned", "init 7",
                                            "not busy"}));
  ASSERT_EQ(windows_.size(), 2u);
  // The window of the first part is still in the list, so the second chart is at index 1.
  EXPECT_EQ(windows_[1]->output_->layoutName, "");  // the output's own layout
  EXPECT_EQ(main_->ChartWindowList.size(), 2);
}

TEST_F(MainCommandsTest, TheChartStartsFromTheChosenPersons) {
  Start();
  RecordCharts();

  // One person, with the person window's individual preselected; a cancelled choice opens nothing.
  shown_ = Person(2);
  main_->Action("GraphDescendants")->trigger();
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].mode, 2);
  EXPECT_EQ(requests_[0].caption, "Person");
  EXPECT_EQ(requests_[0].captionColour, QColor(0, 128, 128));
  EXPECT_EQ(requests_[0].preselected, std::vector<TIndividual*>{Person(2)});
  EXPECT_TRUE(log_.empty());
  EXPECT_TRUE(main_->ChartWindowList.isEmpty());

  answers_ = {Person(1)};
  main_->Action("GraphDescendants")->trigger();
  ASSERT_EQ(startLists_.size(), 1u);
  EXPECT_EQ(startLists_[0], std::vector<TIndividual*>{Person(1)});
  // The chosen person counts and not the preselected one, who is still `Person(2)`.
  EXPECT_EQ(windows_.at(0)->output_->StartIndividual(), Person(1));

  // Several persons: select several, the answer in its order.
  answers_ = {Person(3), Person(0)};
  shown_ = nullptr;
  main_->Action("ListPersonalRecordsheet")->trigger();
  EXPECT_EQ(requests_.back().mode, 4);
  EXPECT_TRUE(requests_.back().preselected.empty());
  EXPECT_EQ(startLists_.back(), (std::vector<TIndividual*>{Person(3), Person(0)}));

  // The events list: everyone with an event of the chosen type, in tree order.
  std::vector<TIndividual*> startList;
  int eventType = -1;
  // Without an entry point for choosing the event type the call reports failure, and no chart
  // could be opened for this kind.
  EXPECT_FALSE(main_->SelectIndividualsForKind(15, startList, eventType));  // no event selection in this build
  ChartEntryPoints().SelectEventType = [] { return int(EventDeath); };
  // Called directly, because the start list comes from searching the tree for the event type and
  // not from the person selection. The type chosen is handed back in `eventType`.
  ASSERT_TRUE(main_->SelectIndividualsForKind(15, startList, eventType));
  EXPECT_EQ(eventType, EventDeath);
  EXPECT_EQ(startList, (std::vector<TIndividual*>{Person(0), Person(1), Person(2)}));
}

TEST_F(MainCommandsTest, WithoutAChartWindowTheOutputIsMadeAndDropped) {
  Start();
  RecordCharts();
  // Set after `RecordCharts`, which installed a window maker. The output is still made and
  // recorded, but there is no window to take it.
  ChartEntryPoints().CreateChartWindow = nullptr;
  main_->Action("ListFamilies")->trigger();
  ASSERT_EQ(outputs_.size(), 1u);
  // An expired pointer shows that nobody kept the output.
  EXPECT_TRUE(outputs_[0].expired());
  EXPECT_TRUE(main_->ChartWindowList.isEmpty());
}

TEST_F(MainCommandsTest, AChartThatCannotBeBuiltLeavesNoWindow) {
  Start();
  RecordCharts();
  // The window is made and given its output before building the chart throws. The user must then
  // see the exception's text, and the window must leave neither an entry in the list nor itself
  // behind.
  failInit_ = true;
  main_->Action("ListIndividuals")->trigger();
  ASSERT_EQ(windows_.size(), 1u);
  EXPECT_TRUE(main_->ChartWindowList.isEmpty());
  EXPECT_TRUE(questions_.MessageTexts().back().contains("Chart too large"));
  // The window is deleted later and not at once, so the pending deletion is carried out before
  // looking at the pointers. Its output goes with it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(windows_[0].isNull());
  EXPECT_TRUE(outputs_[0].expired());
}

TEST_F(MainCommandsTest, PersonCommands) {
  Start();
  // New Person: create only, nothing preselected; the new person goes to the person window.
  shown_ = Person(4);
  answers_ = {Person(5)};
  main_->Action("EditIndiNew")->trigger();
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].mode, 1);
  EXPECT_TRUE(requests_[0].preselected.empty());
  EXPECT_EQ(opened_, std::vector<TIndividual*>{Person(5)});

  // Edit and Find: the person window's individual preselected; Find opens the search row.
  answers_ = {Person(6)};
  main_->Action("EditIndiEdit")->trigger();
  main_->Action("EditIndiFind")->trigger();  // cancelled
  // Three selections were asked for but two persons opened, since the last choice had no answer.
  ASSERT_EQ(requests_.size(), 3u);
  EXPECT_EQ(requests_[1].mode, 2);
  EXPECT_EQ(requests_[1].preselected, std::vector<TIndividual*>{Person(4)});
  EXPECT_FALSE(requests_[1].openSearchRow);
  EXPECT_TRUE(requests_[2].openSearchRow);
  EXPECT_EQ(opened_, (std::vector<TIndividual*>{Person(5), Person(6)}));
  // A null person is ignored and does not reach the entry point.
  main_->OpenPersonWindow(nullptr);
  EXPECT_EQ(opened_.size(), 2u);
}

// `EditRecord` chooses the editor by the record's class. A person opens in the person window and a
// family through one of its partners; places, repositories, sources and tasks go to their own
// editors, and a citation goes to the editor of its source.
TEST_F(MainCommandsTest, EditRecordOpensTheEditorOfTheRecordsClass) {
  Start();
  std::vector<std::string> editors;
  TRecordEditorEntryPoints& entries = RecordEditorEntryPoints();
  entries.OpenPlaceEditor = [&](TLocation*) { editors.push_back("place"); };
  entries.OpenRepositoryEditor = [&](TRepository*) { editors.push_back("repository"); };
  TSource* citedSource = nullptr;
  TSourceCit* shownCitation = nullptr;
  entries.OpenSourceEditor = [&](TSource* source, TSourceCit* citation) {
    editors.push_back("source");
    citedSource = source;
    shownCitation = citation;
  };
  entries.ShowTaskEditor = [&](TTask*) { editors.push_back("task"); };

  TFamTree& tree = *main_->Tree();
  TFamily* family = tree.families.GetItem(0);
  main_->EditRecord(Person(3));
  main_->EditRecord(family);
  TIndividual* husband = family->husband;
  // Without a husband the wife is opened. The pointer is put back at once, so the tree stays
  // consistent for the rest of the test.
  family->husband = nullptr;
  main_->EditRecord(family);
  family->husband = husband;
  EXPECT_EQ(opened_, (std::vector<TIndividual*>{Person(3), husband, family->wife}));

  // The functions that make records below take no tree as an argument; the scope makes this one
  // the current tree while it lives.
  TCurrentTreeScope scope(&tree);
  TSource* source = NewSource();
  TSourceCit citation;
  citation.source = source;
  main_->EditRecord(NewLocation("Here"));
  main_->EditRecord(NewRepository());
  // A citation opens its source and is passed along. The source alone, further down, comes with a
  // null citation, which must replace the one remembered here.
  main_->EditRecord(&citation);
  EXPECT_EQ(citedSource, source);
  EXPECT_EQ(shownCitation, &citation);
  main_->EditRecord(source);
  EXPECT_EQ(shownCitation, nullptr);
  main_->EditRecord(tree.AddTask(NewTask()));
  // Null opens nothing, so the list below has five entries for six calls.
  main_->EditRecord(nullptr);
  EXPECT_EQ(editors, (std::vector<std::string>{"place", "repository", "source", "source", "task"}));
  // The entry points capture variables of this test and must be emptied before these go out of
  // scope.
  entries = TRecordEditorEntryPoints();
}

// Goes through a refusal, a deletion of several persons with one chosen twice, and a deletion
// without a question. The number of persons left is checked after each step.
TEST_F(MainCommandsTest, DeletingPersons) {
  Start();
  const int count = main_->Tree()->individuals.Count();
  // Taken as pointers before anything is deleted, since positions shift with each deletion.
  TIndividual* first = Person(0);
  TIndividual* third = Person(2);
  TIndividual* fifth = Person(4);

  // Refused: nothing goes.
  answers_ = {first};
  questions_.confirmAnswers = {{false, false}};
  main_->Action("EditIndiDelete")->trigger();
  EXPECT_EQ(main_->Tree()->individuals.Count(), count);
  ASSERT_EQ(questions_.asked.size(), 1u);
  // One person is asked about with text 8507, several at once with text 8511.
  EXPECT_EQ(questions_.asked[0].textNumber, 8507);

  // Three marked persons (one of them chosen twice): one question, each deleted once.
  questions_.asked.clear();
  // Four answers name three persons, so the count must fall by 3 and not by 4.
  answers_ = {fifth, first, third, first};
  questions_.confirmAnswers = {{true, false}};
  main_->Action("EditIndiDelete")->trigger();
  ASSERT_EQ(questions_.asked.size(), 1u);
  EXPECT_EQ(questions_.asked[0].textNumber, 8511);
  EXPECT_EQ(requests_.back().mode, 4);
  EXPECT_EQ(main_->Tree()->individuals.Count(), count - 3);
  EXPECT_TRUE(main_->Tree()->Modified());

  // With the option ticked, one person goes without a question.
  questions_.asked.clear();
  setup_->ConfirmBoxes[0]->click();
  // Despite its name, a true value here means that deleting goes ahead without asking.
  EXPECT_TRUE(setup_->ConfirmOptions.ConfirmIndividualDelete);
  // Looked up anew: the person who was first has been deleted by now.
  answers_ = {Person(0)};
  main_->Action("EditIndiDelete")->trigger();
  EXPECT_TRUE(questions_.asked.empty());
  EXPECT_EQ(main_->Tree()->individuals.Count(), count - 4);
  setup_->SaveSettings();
  // The default passed is 0, so the 1 must have been stored.
  EXPECT_EQ(ReadSettingInt("", "ConfirmIndividualDelete", 0), 1);
}

TEST_F(MainCommandsTest, PreferencesOpenModallyFromTheEditMenu) {
  Start();
  bool shownModal = false;
  // Triggering the command does not return until the modal window closes. The timer must be set
  // before; it fires inside the window's own event loop, looks around and accepts. The findings go
  // into a variable and are checked afterwards.
  QTimer::singleShot(0, [&] {
    shownModal = setup_->isVisible() && QApplication::activeModalWidget() == setup_.get() &&
                 setup_->LangList->count() >= 2;
    setup_->accept();
  });
  main_->Action("EditPreferences")->trigger();
  EXPECT_TRUE(shownModal);
  EXPECT_FALSE(setup_->isVisible());

  // A double click on the toolbar opens them on the toolbar page.
  int page = -1;
  QTimer::singleShot(0, [&] {
    page = setup_->ShownPage();
    setup_->accept();
  });
  // The point is 3 pixels from the right and upper edges, so that the click meets the bar itself
  // and not one of its buttons.
  QTest::mouseDClick(main_->ToolBar2, Qt::LeftButton, {}, QPoint(main_->ToolBar2->width() - 3, 3));
  EXPECT_EQ(page, TSetupForm::PageToolbars);
}

TEST_F(MainCommandsTest, ToolWindowsOpenThroughTheirMakers) {
  Start();
  int made = 0;
  // The maker runs only while no such window exists. It registers the window itself, so the second
  // command finds that one and `made` stays 1.
  Windows().SetMaker(TSingleWindow::NotesWindow, [&] {
    ++made;
    auto* window = new TPlainWindow("Notes");
    Windows().Set(TSingleWindow::NotesWindow, window);
    return window;
  });
  main_->Action("EditNotes")->trigger();
  main_->Action("EditNotes")->trigger();
  EXPECT_EQ(made, 1);
  ASSERT_TRUE(Windows().Visible(TSingleWindow::NotesWindow));
  // No maker is set for this window, so the command must do nothing.
  main_->Action("EditMedia")->trigger();  // not in this build
  EXPECT_FALSE(Windows().Exists(TSingleWindow::MediaWindow));
  // The maker captures a local counter and must not outlive the test.
  Windows().SetMaker(TSingleWindow::NotesWindow, nullptr);
}

TEST_F(MainCommandsTest, TheWindowMenuFollowsTheOpenWindows) {
  Start();
  RecordCharts();
  // In a menu a single ampersand marks the shortcut letter, so the entry must double it to show
  // one. The title itself stays as it is.
  auto* notes = new TPlainWindow("Notes & more");
  notes->show();
  main_->Action("ListIndividuals")->trigger();
  windows_.at(0)->setWindowTitle("List of Individuals");
  // Made but not shown, so the menu must leave it out.
  auto* hidden = new TPlainWindow("Hidden");

  OpenWindowMenu();
  EXPECT_EQ(SortedWindowEntries(), (std::vector<std::string>{"List of Individuals", "Notes && more"}));
  // Renamed while the menu knows the old title: the next opening must show the new one and still
  // have one entry for the window.
  windows_[0]->setWindowTitle("List of Individuals (2)");
  OpenWindowMenu();
  EXPECT_EQ(SortedWindowEntries(), (std::vector<std::string>{"List of Individuals (2)", "Notes && more"}));
  // A window opened later comes after the entries there are.
  auto* later = new TPlainWindow("Later");
  later->show();
  OpenWindowMenu();
  // Ends the test when an entry is missing, before the third is read.
  ASSERT_EQ(WindowEntries().size(), 3u);
  EXPECT_EQ(WindowEntries()[2], "Later");
  later->close();
  notes->close();  // freed when closed
  // Closing only schedules the deletion. Without this step the closed windows would still exist
  // when the menu is opened again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  OpenWindowMenu();
  EXPECT_EQ(WindowEntries(), std::vector<std::string>{"List of Individuals (2)"});

  // A click brings the window back to the front.
  windows_[0]->hide();
  for (QAction* action : main_->WindowMenu->actions()) {
    if (action->objectName() == "WindowEntry") action->trigger();
  }
  EXPECT_TRUE(windows_[0]->isVisible());

  // Close All: every window but the main window.
  auto* other = new TPlainWindow("Other");
  other->show();
  // The window deletes itself when closed, so the plain pointer may dangle after Close All. The
  // guarded one becomes null instead, and either null or invisible counts as closed.
  QPointer<QWidget> otherGuard = other;
  QAction* closeAll = nullptr;
  for (QAction* action : main_->WindowMenu->actions()) {
    if (action->objectName() == "AlleSchlieen1") closeAll = action;
  }
  ASSERT_NE(closeAll, nullptr);
  closeAll->trigger();
  EXPECT_FALSE(windows_[0]->isVisible());
  EXPECT_TRUE(!otherGuard || !otherGuard->isVisible());
  EXPECT_TRUE(main_->isVisible());
  OpenWindowMenu();
  EXPECT_TRUE(WindowEntries().empty());
  delete hidden;
}

TEST_F(MainCommandsTest, MostCommandsCloseTheWelcomeWindowFirst) {
  Start();
  RecordCharts();
  // The flag says whether the command must close the welcome window. No person is chosen in this
  // test, so the window must go even when the choice is cancelled. The last two commands leave it
  // open.
  const std::pair<const char*, bool> commands[] = {
      {"EditIndiNew", true},    {"EditIndiEdit", true},  {"EditIndiFind", true},    {"EditIndiDelete", true},
      {"EditNotes", true},      {"CharacterTable", true}, {"ListIndividuals", true}, {"GraphAncestors", true},
      {"EditLastNames", false}, {"HelpHomepage", false},
  };
  // Records addresses in place of opening them, so the homepage command starts no browser.
  TRecordingShellOpener opener;
  ScopedShellOpener scope(opener);
  for (const auto& [command, closes] : commands) {
    SCOPED_TRACE(command);
    auto* welcome = new TPlainWindow("Welcome");
    Windows().Set(TSingleWindow::WelcomeWindow, welcome);
    welcome->show();
    main_->Action(command)->trigger();
    EXPECT_EQ(!Windows().Exists(TSingleWindow::WelcomeWindow), closes);
    // Two of the commands leave the window open; it is closed here so that each round starts with
    // a new one.
    Windows().Close(TSingleWindow::WelcomeWindow);
  }
}

TEST_F(MainCommandsTest, HomepageInTheInterfaceLanguage) {
  Start();
  TRecordingShellOpener opener;
  ScopedShellOpener scope(opener);
  main_->Action("HelpHomepage")->trigger();
  // The language changes while the program runs, so the command must choose its address when it is
  // triggered and not at the start.
  LoadLanguageFile(LanguageGerman, {});
  main_->Action("HelpHomepage")->trigger();
  ASSERT_EQ(opener.opened.size(), 2u);
  EXPECT_EQ(opener.opened[0].toString(), "https://zelm.example/en/");
  EXPECT_EQ(opener.opened[1].toString(), "https://zelm.example/de/");
}

// ---------------------------------------------------------------------------------------
// The toolbar

struct TButtonView {
  QString action;  // empty: separator
  QString caption;
  int tag;
  // Compares action, caption and tag together, which lets whole toolbars be compared as lists.
  bool operator==(const TButtonView&) const = default;
};
// Lets a failed comparison print the buttons in words and not as raw bytes.
std::ostream& operator<<(std::ostream& out, const TButtonView& view) {
  return out << "{" << view.action.toStdString() << ", " << view.caption.toStdString() << ", " << view.tag << "}";
}

// Turns a toolbar into comparable values in the order of its buttons. A button without an action
// is a separator and gets an empty action and caption.
std::vector<TButtonView> Buttons(const QToolBar* toolbar) {
  std::vector<TButtonView> views;
  for (TToolbarButton* button : ToolbarButtons(toolbar)) {
    views.push_back({button->Action() ? button->Action()->objectName() : QString(), button->Action() ? button->text() : QString(),
                     TextTag(button)});
  }
  return views;
}

TEST_F(MainCommandsTest, TheToolbarFromTheStoredList) {
  struct TCase {
    const char* stored;
    std::vector<TButtonView> buttons;
  };
  // The first case has no entry 03, which ends the list, so 04 is dropped. In the second an empty
  // action is a separator, and text number 3100 shows "Add" in place of the command's "New
  // Person". In the third an unknown command becomes a separator, and the caption "Mine" wins over
  // number 3101 and gives the tag -1. In the last "#####" ends the list before "FileNew".
  const TCase cases[] = {
      {"00.action=FileOpen\r\n01.action=FileSave\r\n02.action=EditIndiNew\r\n04.action=FileNew\r\n",
       {{"FileOpen", "Open", 1002}, {"FileSave", "Save", 1003}, {"EditIndiNew", "New Person", 1110}}},
      {"00.action=FileOpen\r\n01.action=\r\n02.action=EditIndiNew\r\n02.lngid=3100\r\n",
       {{"FileOpen", "Open", 1002}, {"", "", 0}, {"EditIndiNew", "Add", 3100}}},
      {"00.action=NoSuchCommand\r\n01.action=EditIndiEdit\r\n01.caption=Mine\r\n01.lngid=3101\r\n",
       {{"", "", 0}, {"EditIndiEdit", "Mine", -1}}},
      // A negative text number shows the command's caption.
      {"00.action=FileSaveAs\r\n00.lngid=-5\r\n01.action=#####\r\n02.action=FileNew\r\n", {{"FileSaveAs", "Save as", 1004}}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.stored);
    // Written before the start, since the toolbar is built from the settings while the program
    // starts.
    TTemporarySettings::Write(settings_.UserFile(), std::string("[Toolbars\\Main]\r\n") + test.stored);
    Start();
    EXPECT_EQ(Buttons(main_->ToolBar2), test.buttons);
    // Both windows go, so the next case starts the program anew and reads its own list.
    main_.reset();
    setup_.reset();
  }
}

TEST_F(MainCommandsTest, TheDefaultToolbar) {
  Start();
  const std::vector<TButtonView> expected = {
      {"FileNew", "New", 1001},        {"FileOpen", "Open", 1002},     {"FileSave", "Save", 1003},
      {"", "", 0},                     {"EditIndiNew", "Add", 3100},   {"EditIndiEdit", "Edit", 3101},
      {"", "", 0},                     {"EditLocations", "Locations", 3110}, {"EditSources", "Sources", 3113},
      {"EditNotes", "Notes", 3111},    {"EditMedia", "Media", 3112},   {"EditTasks", "Tasks", 3114},
      {"EditMap", "Map", 3115},        {"", "", 0},                    {"HelpContents", "Manual", 1820}};
  EXPECT_EQ(Buttons(main_->ToolBar2), expected);
  // Twelve commands and three separators.
  EXPECT_EQ(DefaultMainToolbar().size(), 15u);

  // The buttons run their commands and follow their enabled state.
  TToolbarButton* save = ToolbarButtons(main_->ToolBar2)[2];
  int saves = 0;
  main_->SetActionHandler("FileSave", [&] { ++saves; });
  save->click();
  EXPECT_EQ(saves, 1);
  main_->Action("FileSave")->setEnabled(false);
  EXPECT_FALSE(save->isEnabled());
  main_->Action("FileSave")->setEnabled(true);
  EXPECT_TRUE(save->isEnabled());
  main_->Action("FileSave")->setVisible(false);
  // Visibility is checked after the pending events have run, unlike the enabled state above, which
  // must follow at once.
  QCoreApplication::processEvents();
  EXPECT_FALSE(save->isVisible());
  main_->Action("FileSave")->setVisible(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(save->isVisible());

  // Captions show exactly when the setting asks for them (on a screen wide enough).
  EXPECT_EQ(save->toolButtonStyle(), setup_->UseIconCaptions() ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
  // Changing the bar's style must reach the buttons already on it.
  main_->ToolBar2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  EXPECT_EQ(save->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

  // Asking for the defaults ignores a stored list.
  WriteSettingString("Toolbars\\Main", "00.action", "FileOpen");
  BuildToolbar(main_->ToolBar2, main_->ActionList, "Main", true);
  EXPECT_EQ(Buttons(main_->ToolBar2).size(), 15u);
  BuildToolbar(main_->ToolBar2, main_->ActionList, "Main", false);
  EXPECT_EQ(Buttons(main_->ToolBar2).size(), 1u);
  // A name without a stored list gives an empty toolbar and not the main toolbar's defaults.
  BuildToolbar(main_->ToolBar2, main_->ActionList, "Other", false);
  EXPECT_TRUE(Buttons(main_->ToolBar2).empty());
}

TEST_F(MainCommandsTest, TheToolbarIsStoredAtExitWithoutStaleKeys) {
  // Entry 03 is missing, so three buttons are read and the two keys of entry 04 are left over.
  // Writing the list at exit must remove them.
  const std::string stored = "[Toolbars\\Main]\r\n00.action=FileOpen\r\n01.action=\r\n02.action=EditIndiEdit\r\n"
                             "02.caption=Mine\r\n04.action=FileNew\r\n04.lngid=7\r\n";
  for (bool portable : {false, true}) {
    SCOPED_TRACE(portable ? "portable" : "per user");
    TTemporarySettings::Write(settings_.UserFile(), stored);
    // The per-user file exists in this round too, with the same list, so the checks show that the
    // portable file is the one written.
    if (portable) TTemporarySettings::Write(settings_.PortableFile(), stored);
    Start();
    ASSERT_EQ(Buttons(main_->ToolBar2).size(), 3u);
    // Closing the main window stores the toolbar; the file is read after both windows are gone.
    ASSERT_TRUE(main_->close());
    main_.reset();
    setup_.reset();

    const std::filesystem::path written = portable ? settings_.PortableFile() : settings_.UserFile();
    std::optional<TIniFile> ini = settings_.backend->Load(portable ? TSettingsFile::Portable : TSettingsFile::User);
    ASSERT_TRUE(ini);
    const auto values = ini->SectionValues("Toolbars\\Main");
    // A button that shows its command's caption carries the command's text number.
    EXPECT_EQ(values, (std::vector<std::pair<AnsiString, AnsiString>>{{"00.action", "FileOpen"},
                                                                      {"00.lngid", "1002"},
                                                                      {"01.action", ""},
                                                                      {"02.action", "EditIndiEdit"},
                                                                      {"02.caption", "Mine"}}));
    if (portable) {
      // With a portable file in use the per-user file must stay the same to the byte.
      EXPECT_EQ(TTemporarySettings::Read(settings_.UserFile()), stored);
      std::filesystem::remove(settings_.PortableFile());
    }
  }
}

// In the second example the ampersands go from "A&b...c...&d", which leaves "Ab...c...d". Then the
// first three dots go and the later ones stay, which gives "Abc...d".
TEST(ToolbarCaptionTest, TheFirstEllipsisAndEveryAmpersandGo) {
  EXPECT_EQ(ToolbarCaption("&New..."), "New");
  EXPECT_EQ(ToolbarCaption("A&b...c...&d"), "Abc...d");
  EXPECT_EQ(ToolbarCaption(""), "");
}

}  // namespace
