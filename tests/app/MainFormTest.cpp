/*
 * Runs the main window in process on a copied sample family file and checks start-up, saving,
 * closing, broadcasts, idle work, actions, menus and language changes. Questions and file dialogs
 * are replaced by scripted objects: a test queues answers first and afterwards reads what was
 * asked. Fake tool windows go into the registry and fake charts into the main window, where they
 * count or log the calls that reach them. Tests built on the fixture call Start themselves, after
 * preparing the files and command line values that start-up should find. No event loop runs
 * between steps, so posted events and deferred deletions are delivered by hand.
 */
#include "app/Actions.h"
#include "app/CmdParam.h"
#include "app/ConfirmForm.h"
#include "app/FileDialogs.h"
#include "app/Main.h"
#include "app/ProgressForm.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/SplashForm.h"
#include "app/WindowRegistry.h"
#include "gedcom/GEDCOMfile.h"
#include "gedcom/GEDCOMwrite.h"
#include "model/FileIO.h"
#include "model/GEDCOMclasses.h"
#include "model/qt/TranslateForm.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramTest.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// The program started in process on a family file named on the command line.
class MainFormTest : public TProgramTest {
 protected:
  // Prepares everything but does not start the program, so that a test can still change the family
  // file, the settings or the command line. TestApplication comes first because Qt widgets need an
  // application object.
  void SetUp() override {
    TestApplication();
    SetQuestions(&questions_);
    SetFileDialogs(&dialogs_);
    CommandLine() = TCommandLineValues();
    // The log is shared by the whole process; without clearing it, the exact comparison of loading
    // steps would also see those of earlier tests.
    LoadStatusLog().clear();
    fixture_ = settings_.root / "data" / "sample.ged";
    std::filesystem::create_directories(fixture_.parent_path());
    // Without options copy_file throws if the target exists, so this relies on an unused settings
    // folder for each test.
    std::filesystem::copy_file(SampleFile(), fixture_);
  }
  // The windows go first and the scripted questions and dialogs are detached after them, because
  // both are members of the fixture and must not stay installed once it is destroyed.
  void TearDown() override {
    main_.reset();
    setup_.reset();
    Windows().Clear();
    // Fake charts write to log_ in their destructors, so pending deletions have to run here, while
    // the fixture still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnlockGEDCOMFile();
    SetFileDialogs(nullptr);
    SetQuestions(nullptr);
    CommandLine() = TCommandLineValues();
  }

  // Selects actions by the dynamic property that holds their category, compared as an exact
  // string. It reads main_, so Start must have run.
  std::vector<QAction*> ActionsOfCategory(const char* category) const {
    std::vector<QAction*> actions;
    for (QAction* action : main_->ActionList) {
      if (action->property(ActionCategoryProperty).toString() == category) actions.push_back(action);
    }
    return actions;
  }
  // Checks each action of both categories on its own and names the one that differs, so a single
  // wrong action can be found from the failure text.
  void ExpectListsAndGraphEnabled(bool enabled) const {
    for (const char* category : {"Lists", "Graph"}) {
      for (QAction* action : ActionsOfCategory(category)) EXPECT_EQ(action->isEnabled(), enabled) << action->objectName().toStdString();
    }
  }
  // Probes by trying to take the lock: null means that it could not be had. The result does not
  // tell who holds it.
  bool FileIsLockedByUs(const std::filesystem::path& file) const { return TGedcomFileLock::TryLock(file) == nullptr; }

  TTemporarySettings settings_;
  TScriptedQuestions questions_;
  TScriptedFileDialogs dialogs_;
  // The copy under the temporary root, which tests may overwrite, make read-only or save to
  // without touching the sample itself.
  std::filesystem::path fixture_;
  // What the fake chart windows did; it outlives the windows freed after the test.
  std::vector<std::string> log_;
};

// A window of the registry that counts what it was asked to do.
class TFakeWindow final : public QWidget, public IProgramWindow {
 public:
  // The record is what ShownRecord reports, by which the main window finds the window to close
  // when that record is deleted. Null stands for a window tied to no record. The widget has no
  // parent, so no other widget frees it.
  explicit TFakeWindow(const void* record = nullptr) : QWidget(nullptr, Qt::Tool), record_(record) {}
  void RefreshNotes() override { ++notes; }
  void RefreshMedia() override { ++media; }
  void RefreshSources() override { ++sources; }
  void RefreshAll() override { ++all; }
  void StorePendingEdits() override { ++stores; }
  void IndividualDeleted(TIndividual* individual) override { deleted.push_back(individual); }
  void RecordDeleted(TRecord* record) override { records.push_back(record); }
  const void* ShownRecord() const override { return record_; }
  std::function<void()> onRefreshAll;
  int notes = 0, media = 0, sources = 0, all = 0, stores = 0;
  // These pointers are kept only to compare addresses; the records may be about to be freed and
  // are not read through here.
  std::vector<TIndividual*> deleted;
  std::vector<TRecord*> records;

 private:
  const void* record_;
};

// A chart window with a page count still to find.
class TFakeChart final : public QWidget, public IChartWindow {
 public:
  // The log is borrowed and must outlive the chart, since the destructor still writes to it. The
  // page count is the number of IdlePaginate calls that will find work.
  TFakeChart(std::vector<std::string>* log, std::string name, int pages)
      : QWidget(nullptr, Qt::Tool), log_(log), name_(std::move(name)), pagesLeft_(pages) {}
  ~TFakeChart() override { log_->push_back("free " + name_); }
  // Does one page per call and returns true only when a call finds nothing left. With two pages
  // the results are false, false, true, and the third call logs nothing.
  bool IdlePaginate() override {
    if (pagesLeft_ == 0) return true;
    --pagesLeft_;
    log_->push_back("page " + name_);
    return false;
  }
  // Logs before running the hook, so anything the hook frees appears after this chart's own update
  // entry.
  void UpdateChart() override {
    log_->push_back("update " + name_);
    if (onUpdate) onUpdate();
  }
  std::function<void()> onUpdate;

 private:
  std::vector<std::string>* log_;
  std::string name_;
  int pagesLeft_;
};

}  // namespace

TEST_F(MainFormTest, StartUpOnAFamilyFile) {
  Start(fixture_);
  // The whole list is compared, so a step that is added, dropped or moved fails the test. The
  // family file is loaded last.
  const std::vector<QString> steps = {"Loading Settings", "Loading Images", "Loading Cursors", "Loading Dimensions",
                                      "Loading Frames", "Loading Action Plugins", "Loading Image Handlers",
                                      "Loading Toolbar", "Loading File"};
  EXPECT_EQ(LoadStatusLog(), steps);
  EXPECT_EQ(main_->windowTitle(), "sample - Zelm!");
  EXPECT_EQ(main_->CurrentFileName, fixture_);
  ASSERT_NE(main_->Tree(), nullptr);
  EXPECT_EQ(FamTree, main_->Tree());
  EXPECT_TRUE(FileIsLockedByUs(fixture_));
  ExpectListsAndGraphEnabled(true);
  EXPECT_TRUE(main_->Action("FileSave")->isEnabled());
  EXPECT_FALSE(main_->welcomeWindowRequested);
  EXPECT_TRUE(questions_.asked.empty());
  // The cast yields the address of the interface part of the main window, which is what
  // CurrentShell refers to.
  EXPECT_EQ(&CurrentShell(), static_cast<IApplicationShell*>(main_.get()));
  EXPECT_EQ(CurrentShell().FamilyFileName(), fixture_);

  // Marking the tree does not touch the caption. The star appears only once ActionListUpdate has
  // looked at the tree again, hence the same title is expected before that call.
  MarkTreeModified();
  EXPECT_EQ(main_->windowTitle(), "sample - Zelm!");
  main_->ActionListUpdate();
  EXPECT_EQ(main_->windowTitle(), "sample* - Zelm!");
  EXPECT_EQ(main_->ApplicationTitle(), "sample* - Zelm!");
}

// An empty path starts the program with no tree. Commands that need one are off, while FileOpen
// stays available as a way to get one.
TEST_F(MainFormTest, WithoutAFileTheCommandsOfTheTreeAreOff) {
  Start({});
  EXPECT_TRUE(main_->CurrentFileName.empty());
  ExpectListsAndGraphEnabled(false);
  EXPECT_FALSE(main_->Action("FileSave")->isEnabled());
  EXPECT_TRUE(main_->Action("FileOpen")->isEnabled());
  EXPECT_TRUE(main_->welcomeWindowRequested);
  // Every item of Lists and Charts is disabled, so are those menus.
  for (QAction* menu : main_->menuBar()->actions()) {
    // Each entry of the menu bar has to carry a menu, otherwise this dereferences null.
    const QString name = menu->menu()->objectName();
    if (name == "MenuLists" || name == "MenuCharts") {
      EXPECT_FALSE(menu->isEnabled()) << name.toStdString();
    }
    if (name == "MenuFile") {
      EXPECT_TRUE(menu->isEnabled());
    }
  }
}

// A header and trailer alone form a valid file: it stays open under its name, but lists and charts
// are off as there is no person to show. A new person can be added, yet none can be edited.
TEST_F(MainFormTest, ATreeWithoutPersons) {
  TTemporarySettings::Write(fixture_, "0 HEAD\r\n1 CHAR ANSI\r\n0 TRLR\r\n");
  Start(fixture_);
  EXPECT_EQ(main_->CurrentFileName, fixture_);
  ExpectListsAndGraphEnabled(false);
  EXPECT_TRUE(main_->Action("EditIndiNew")->isEnabled());
  EXPECT_FALSE(main_->Action("EditIndiEdit")->isEnabled());
}

TEST_F(MainFormTest, AReadOnlyFileAndAFileInUseAreWarnedAbout) {
  // Removing write permission has to happen before Start, which is when the warning is given.
  std::filesystem::permissions(fixture_, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  Start(fixture_);
  ASSERT_EQ(questions_.MessageTexts().size(), 1u);
  EXPECT_TRUE(questions_.MessageTexts()[0].startsWith("This file is read-only."));
  EXPECT_EQ(questions_.asked[0].caption, "Zelm!");
  EXPECT_EQ(main_->CurrentFileName, fixture_);
  // A read-only file is opened without taking the lock.
  EXPECT_FALSE(IsGEDCOMFileLocked());
  // The first main window is destroyed and write permission restored before the second half, which
  // needs a file that can be locked.
  main_.reset();
  std::filesystem::permissions(fixture_, std::filesystem::perms::owner_all);

  questions_.asked.clear();
  // The test takes the lock itself, so the following Start meets a file already in use. It is
  // still opened, as the title at the end shows.
  auto otherProgram = TGedcomFileLock::TryLock(fixture_);
  ASSERT_TRUE(otherProgram);
  Start(fixture_);
  ASSERT_EQ(questions_.MessageTexts().size(), 1u);
  EXPECT_TRUE(questions_.MessageTexts()[0].startsWith("This file is in use.")) << questions_.MessageTexts()[0].toStdString();
  // Wrapped at 60 characters.
  for (const QString& line : questions_.MessageTexts()[0].split('\n')) EXPECT_LE(line.size(), 60);
  EXPECT_EQ(main_->windowTitle(), "sample - Zelm!");
}

// A missing file leaves the program in the same state as a start without one: no name, no lock and
// no message.
TEST_F(MainFormTest, AFileThatCannotBeReadIsDroppedSilently) {
  Start(settings_.root / "missing.ged");
  EXPECT_TRUE(main_->CurrentFileName.empty());
  EXPECT_FALSE(IsGEDCOMFileLocked());
  EXPECT_TRUE(questions_.asked.empty());
  ExpectListsAndGraphEnabled(false);
}

// Takes one modified tree through three closes: cancelled, failed while saving, and discarded. The
// order matters, because each refused close must leave the tree, the file and the lock as they
// were for the next one.
TEST_F(MainFormTest, ShutdownWithAModifiedTree) {
  Start(fixture_);
  const std::string original = TTemporarySettings::Read(fixture_);
  MarkTreeModified();

  // Cancel: the close is refused and the program stays open.
  questions_.messageAnswers = {TMessageAnswer::Cancel};
  EXPECT_FALSE(main_->close());
  EXPECT_TRUE(main_->isVisible());
  EXPECT_TRUE(FileIsLockedByUs(fixture_));
  ASSERT_EQ(questions_.asked.size(), 1u);
  EXPECT_EQ(questions_.asked[0].text, "Save changes to current family tree?");
  EXPECT_EQ(questions_.asked[0].caption, "Korp Zelm!");

  // Yes, and the write fails: the error names the file, nothing changes, the program stays.
  questions_.asked.clear();
  TFailingFileSystem failing;
  // Makes the save fail without a full disk, by handing the main window a file system that reports
  // the error.
  main_->saveFileSystem = &failing;
  // Two answers are queued because two messages follow: Yes to the save question, then Ok to the
  // error.
  questions_.messageAnswers = {TMessageAnswer::Yes, TMessageAnswer::Ok};
  EXPECT_FALSE(main_->close());
  EXPECT_TRUE(main_->isVisible());
  ASSERT_EQ(questions_.asked.size(), 2u);
  EXPECT_EQ(questions_.asked[1].caption, "Error");
  EXPECT_TRUE(questions_.asked[1].text.contains(QString::fromStdString(fixture_.string())));
  EXPECT_TRUE(questions_.asked[1].text.contains("No space left on device"));
  EXPECT_TRUE(main_->Tree()->Modified());
  EXPECT_EQ(main_->CurrentFileName, fixture_);
  EXPECT_EQ(TTemporarySettings::Read(fixture_), original);
  EXPECT_TRUE(FileIsLockedByUs(fixture_));
  EXPECT_EQ(main_->windowTitle(), "sample* - Zelm!");
  // The failing file system is a local object, while the main window lives on until TearDown, so
  // the pointer must not be left behind.
  main_->saveFileSystem = nullptr;

  // No: the lock is released, the tree freed and the window closes.
  auto* tool = new TFakeWindow;
  // A registered, visible tool window shows that closing the main window also empties the
  // registry.
  Windows().Set(TSingleWindow::NotesWindow, tool);
  tool->show();
  questions_.messageAnswers = {TMessageAnswer::No};
  EXPECT_TRUE(main_->close());
  EXPECT_FALSE(main_->isVisible());
  EXPECT_FALSE(Windows().Exists(TSingleWindow::NotesWindow));
  EXPECT_FALSE(FileIsLockedByUs(fixture_));
  EXPECT_EQ(FamTree, nullptr);
  EXPECT_EQ(TTemporarySettings::Read(fixture_), original);
}

TEST_F(MainFormTest, SaveWithYesWritesTheFileAndKeepsItLocked) {
  Start(fixture_);
  MarkTreeModified();
  questions_.messageAnswers = {TMessageAnswer::Yes};
  // Called directly instead of through close, so the program stays open and its state after the
  // save can be examined.
  EXPECT_TRUE(main_->QuerySave());
  EXPECT_FALSE(main_->Tree()->Modified());
  // The suffix is added to the full name, giving sample.ged.backup beside sample.ged.
  EXPECT_TRUE(std::filesystem::exists(fixture_.string() + ".backup"));
  // A positive answer releases the lock: the caller replaces or closes the file.
  EXPECT_FALSE(FileIsLockedByUs(fixture_));
  // The tree already has a file name, so saving must not ask for one.
  EXPECT_TRUE(dialogs_.requests.empty());
}

TEST_F(MainFormTest, HandsOffModeWritesNothingAtExit) {
  // Written before Start so that it is loaded as the user's settings. The second half expects
  // LastGedcomFile to be replaced and ShowIconCaptions=0 to survive the rewrite.
  TTemporarySettings::Write(settings_.UserFile(), "[Zelm]\r\nShowIconCaptions=0\r\nLastGedcomFile=/x.ged\r\n");
  const std::string before = TTemporarySettings::Read(settings_.UserFile());
  CommandLine().handsOffMode = true;
  Start(fixture_);
  // Set again so that the value seen at close does not depend on what Start did with the command
  // line.
  CommandLine().handsOffMode = true;
  EXPECT_TRUE(main_->close());
  EXPECT_EQ(TTemporarySettings::Read(settings_.UserFile()), before);

  // Without hands-off mode the settings are written, the file name first.
  CommandLine().handsOffMode = false;
  // The first program has to be gone before another Start, in the same order as in TearDown: main
  // window, then setup form.
  main_.reset();
  setup_.reset();
  Start(fixture_);
  EXPECT_TRUE(main_->close());
  const std::string after = TTemporarySettings::Read(settings_.UserFile());
  EXPECT_NE(after.find("LastGedcomFile=" + fixture_.string()), std::string::npos) << after;
  EXPECT_NE(after.find("ShowIconCaptions=0"), std::string::npos);
}

// Checks which windows each change reaches. The person window, tied to the individual, takes part
// in every refresh and must store its edits and close when that individual is deleted.
TEST_F(MainFormTest, Broadcasts) {
  Start(fixture_);
  TIndividual* shown = main_->Tree()->individuals.GetItem(0);
  auto* notes = new TFakeWindow;
  auto* media = new TFakeWindow;
  auto* person = new TFakeWindow(shown);
  auto* sources = new TFakeWindow;
  Windows().Set(TSingleWindow::NotesWindow, notes);
  Windows().Set(TSingleWindow::MediaWindow, media);
  Windows().Set(TSingleWindow::PersonWindow, person);
  Windows().Set(TSingleWindow::SourcesWindow, sources);
  for (TFakeWindow* window : {notes, media, person}) window->show();  // the sources window stays hidden

  // A null note refreshes nothing, whereas a null media record further down still refreshes the
  // windows.
  main_->NotesChanged(nullptr);
  EXPECT_EQ(notes->notes + person->notes, 0);
  // Only a non-null address is needed. It is no TNote, so this works only as long as the handler
  // does not read through it.
  main_->NotesChanged(reinterpret_cast<TNote*>(notes));  // any note
  EXPECT_EQ(notes->notes, 1);
  EXPECT_EQ(person->notes, 1);

  main_->MediaChanged(nullptr);
  EXPECT_EQ(media->media, 1);
  EXPECT_EQ(person->media, 1);

  // The sources tree refreshes even while hidden.
  main_->SourcesChanged(reinterpret_cast<const TRecord*>(shown));
  EXPECT_EQ(sources->sources, 1);
  EXPECT_EQ(person->sources, 1);

  std::vector<std::string>& log = log_;
  for (const char* name : {"A", "B", "C"}) {
    auto* chart = new TFakeChart(&log, name, 0);
    main_->AddChartWindow(chart);
    chart->show();
  }
  // The person window stores its edits and closes, and the charts leave the list at once. The
  // other windows are told, including the hidden sources window.
  main_->IndividualDeleted(shown);
  EXPECT_EQ(person->stores, 1);
  EXPECT_FALSE(Windows().Exists(TSingleWindow::PersonWindow));
  // Reading the window after it was closed is valid only because its deletion is deferred.
  EXPECT_FALSE(person->isVisible());
  EXPECT_TRUE(main_->ChartWindowList.isEmpty());
  EXPECT_EQ(notes->deleted, std::vector<TIndividual*>{shown});
  EXPECT_EQ(sources->deleted, std::vector<TIndividual*>{shown});
  // Frees the closed charts now. Their destructors log C, B, A, which shows that they are closed
  // from the newest to the oldest.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(log, (std::vector<std::string>{"free C", "free B", "free A"}));
}

// A record about to be freed reaches every open window, hidden ones and charts too; the event
// editor on that record closes, storing, while an event editor on another record stays.
TEST_F(MainFormTest, RecordDeletedReachesEveryOpenWindow) {
  Start(fixture_);
  // The sample needs at least two families, one shown in the editor and one that is not.
  TFamily* family = main_->Tree()->families.GetItem(0);
  TFamily* other = main_->Tree()->families.GetItem(1);
  auto* notes = new TFakeWindow;
  auto* editor = new TFakeWindow(family);
  Windows().Set(TSingleWindow::NotesWindow, notes);
  Windows().Set(TSingleWindow::EventEditor, editor);
  editor->show();
  std::vector<std::string>& log = log_;
  auto* chart = new TFakeChart(&log, "A", 0);
  main_->AddChartWindow(chart);

  // The editor shows another family, so it is told of the deletion but stays open.
  main_->RecordDeleted(other);
  EXPECT_TRUE(Windows().Exists(TSingleWindow::EventEditor));
  EXPECT_EQ(notes->records, std::vector<TRecord*>{other});
  EXPECT_EQ(editor->records, std::vector<TRecord*>{other});

  main_->RecordDeleted(family);
  EXPECT_FALSE(Windows().Exists(TSingleWindow::EventEditor));
  EXPECT_EQ(notes->records, (std::vector<TRecord*>{other, family}));
  // Null is ignored: the notes window still has the two records from before.
  main_->RecordDeleted(nullptr);
  EXPECT_EQ(notes->records.size(), 2U);
  // Unlike the deletion of an individual, this leaves the chart in the list.
  EXPECT_EQ(main_->ChartWindowList.size(), 1);
}

// A window's update may free another window that the same broadcast has yet to reach, and the main
// window must then skip the freed one. Charts are updated from the last to the first, so B runs
// first, deletes A, and no update of A may follow.
TEST_F(MainFormTest, ABroadcastWhoseTargetClosesAnotherWindow) {
  Start(fixture_);
  std::vector<std::string>& log = log_;
  auto* first = new TFakeChart(&log, "A", 0);
  auto* second = new TFakeChart(&log, "B", 0);
  main_->AddChartWindow(first);
  main_->AddChartWindow(second);
  auto* places = new TFakeWindow;
  Windows().Set(TSingleWindow::PlacesWindow, places);
  // The last chart, refreshed first, frees the first one.
  QPointer<TFakeChart> firstPointer(first);
  // The QPointer becomes null once A is freed. When RebuildAllCharts updates B again, the hook
  // deletes null, which does nothing.
  second->onUpdate = [firstPointer] { delete firstPointer.data(); };
  main_->RefreshAllWindows();
  EXPECT_EQ(places->all, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"update B", "free A"}));
  main_->RebuildAllCharts();
  EXPECT_EQ(log.back(), "update B");
}

TEST_F(MainFormTest, IdleWorkCountsOnePageAtATimeInOpeningOrder) {
  Start({});
  std::vector<std::string>& log = log_;
  main_->AddChartWindow(new TFakeChart(&log, "A", 2));
  main_->AddChartWindow(new TFakeChart(&log, "B", 2));
  main_->RequestIdleWork();
  EXPECT_TRUE(main_->IdleWorkRunning());
  // With two charts of two pages, turns one and two go to A and three and four to B. The fifth
  // call finds no work, returns false and ends the loop, so the count is 4.
  int turns = 0;
  while (main_->RunIdleTurn()) ++turns;
  EXPECT_EQ(turns, 4);
  EXPECT_EQ(log, (std::vector<std::string>{"page A", "page A", "page B", "page B"}));
  EXPECT_FALSE(main_->IdleWorkRunning());
  // The charts have no parent and were not closed, so the test deletes them itself.
  for (const QPointer<QWidget>& chart : main_->ChartWindowList) delete chart.data();
}

TEST_F(MainFormTest, Message2001RunsAfterTheSendersHandler) {
  Start({});
  std::vector<std::string> log;
  main_->SetActionHandler("FileOpen", [&] { log.push_back("open"); });
  // 1002 is the tag of FileOpen. The message is only queued here, so the line logged next must
  // come before the handler's own entry.
  main_->PostRunActionByTag(1002);
  log.push_back("handler returned");
  main_->PostRunActionByTag(4242);  // no action has this tag
  // Delivers both queued messages. The one with the unknown tag has to pass without effect.
  QCoreApplication::sendPostedEvents(main_.get());
  EXPECT_EQ(log, (std::vector<std::string>{"handler returned", "open"}));
}

// An exception must not travel through Qt's signal dispatch, so trigger has to return normally,
// with the exception's text shown as a message and the program still open.
TEST_F(MainFormTest, AnExceptionInAHandlerBecomesAWarning) {
  Start({});
  main_->SetActionHandler("FileNew", [] { throw EInOutError("The disk is full."); });
  main_->Action("FileNew")->trigger();
  ASSERT_EQ(questions_.asked.size(), 1u);
  EXPECT_EQ(questions_.asked[0].caption, "Zelm!");
  EXPECT_EQ(questions_.asked[0].text, "The disk is full.");
  EXPECT_TRUE(main_->isVisible());
}

// Restoring must bring back just the windows that were visible when the program was minimised. The
// media window was never shown and must stay hidden, as must the setup form.
TEST_F(MainFormTest, MinimisingHidesTheToolWindowsAndRestoringShowsThemAgain) {
  Start({});
  auto* tool = new TFakeWindow;
  auto* hiddenTool = new TFakeWindow;
  Windows().Set(TSingleWindow::NotesWindow, tool);
  Windows().Set(TSingleWindow::MediaWindow, hiddenTool);
  std::vector<std::string>& log = log_;
  auto* chart = new TFakeChart(&log, "A", 0);
  main_->AddChartWindow(chart);
  tool->show();
  chart->show();
  main_->FormMinimize();
  EXPECT_FALSE(tool->isVisible());
  EXPECT_FALSE(chart->isVisible());
  main_->FormRestore();
  EXPECT_TRUE(tool->isVisible());
  EXPECT_TRUE(chart->isVisible());
  EXPECT_FALSE(hiddenTool->isVisible());
  EXPECT_FALSE(setup_->isVisible());
  main_->CloseAllToolWindows();
}

TEST_F(MainFormTest, TheActionsAndMenus) {
  Start({});
  // Each entry of the specification table must have produced one action.
  EXPECT_EQ(main_->ActionList.size(), static_cast<qsizetype>(MainActionSpecs().size()));
  struct TCase {
    const char* name;
    int tag;
    const char* shortcut;
  };
  const TCase cases[] = {{"FileOpen", 1002, "Ctrl+O"},  {"FileSaveAs", 1004, "F12"},        {"FileExit", 1099, "Alt+F4"},
                         {"EditIndiFind", 0, "Ctrl+F"}, {"ListAncestors", 1310, "Ctrl+F2"}, {"GraphFullFamily", 1415, "Shift+F6"},
                         {"HelpContents", 1820, "F1"}};
  for (const TCase& c : cases) {
    QAction* action = main_->Action(c.name);
    ASSERT_NE(action, nullptr) << c.name;
    EXPECT_EQ(TextTag(action), c.tag) << c.name;
    EXPECT_EQ(action->shortcut(), QKeySequence(c.shortcut)) << c.name;
    // With this context a shortcut also works while another window of the program, such as a tool
    // window, has the focus.
    EXPECT_EQ(action->shortcutContext(), Qt::ApplicationShortcut);
  }
  QStringList titles;
  for (QAction* menu : main_->menuBar()->actions()) titles << menu->text();
  EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Lists", "&Charts", "&Window", "?"}));
  // The File menu with its separators.
  QStringList file;
  for (QAction* item : main_->menuBar()->actions()[0]->menu()->actions()) {
    // Object names are compared instead of captions, so the check does not depend on the language.
    file << (item->isSeparator() ? QString("-") : item->objectName());
  }
  EXPECT_EQ(file, (QStringList{"FileNew", "FileOpen", "FileSave", "FileSaveAs", "-", "FileMerge", "FileExportWizard",
                               "FileErrorReport", "FileStatus", "-", "FileExit"}));
  // Install to this Computer only in portable mode.
  EXPECT_FALSE(main_->Action("HelpInstallToThisComputer")->isVisible());
  EXPECT_FALSE(main_->MobilePanel->isVisible());

  // File Exit closes the window.
  main_->Action("FileExit")->trigger();
  EXPECT_FALSE(main_->isVisible());
}

// A menu is shown if at least one item is visible, and enabled if at least one visible item is
// enabled.
TEST(MenuVisibilityTest, MenusFollowTheirItemsFromTheBottomUp) {
  TestApplication();
  struct TCase {
    bool aVisible, aEnabled, bVisible, bEnabled;
    bool menuVisible, menuEnabled;
  };
  // Each row gives a visible, a enabled, b visible, b enabled, then the expected menu state. In
  // the fourth row a is disabled but b is enabled, which is enough to enable the menu.
  const TCase cases[] = {
      // A hidden QAction also reports itself disabled, so a menu of hidden items is both.
      {true, true, true, true, true, true},       {false, true, false, true, false, false},
      {true, false, true, false, true, false},    {true, false, true, true, true, true},
      {false, false, true, false, true, false},
  };
  for (const TCase& c : cases) {
    QMenu top;
    QMenu* sub = top.addMenu("sub");
    QAction* a = sub->addAction("a");
    // The separator stays visible throughout, yet the second row expects a hidden menu, so
    // separators must not count as items.
    sub->addSeparator();
    QAction* b = sub->addAction("b");
    a->setVisible(c.aVisible);
    a->setEnabled(c.aEnabled);
    b->setVisible(c.bVisible);
    b->setEnabled(c.bEnabled);
    // The outer menu holds only the sub-menu: it follows it.
    QMenu bar;
    QMenu* outer = bar.addMenu("outer");
    // The sub-menu is still owned by top; adding it here only shares its action.
    outer->addMenu(sub);
    // The inner menu has to be settled before the outer one, whose state is taken from the inner
    // menu's action.
    UpdateMenuVisibility(bar.actions());
    EXPECT_EQ(sub->menuAction()->isVisible(), c.menuVisible);
    EXPECT_EQ(sub->menuAction()->isEnabled(), c.menuEnabled);
    EXPECT_EQ(outer->menuAction()->isVisible(), c.menuVisible);
    EXPECT_EQ(outer->menuAction()->isEnabled(), c.menuEnabled);
  }
}

TEST(CaptionTest, DisplayNames) {
  TestApplication();
  // The folder and a .ged ending in any letter case are removed, also when .backup follows. Other
  // endings stay, and only the last part goes: a.b.Ged becomes a.b.
  EXPECT_EQ(FamilyDisplayName("/home/u/Meier.GED"), "Meier");
  EXPECT_EQ(FamilyDisplayName("/home/u/meier.ged.backup"), "meier");
  EXPECT_EQ(FamilyDisplayName("/home/u/a.b.Ged"), "a.b");
  EXPECT_EQ(FamilyDisplayName("/home/u/tree.xml"), "tree.xml");
  EXPECT_EQ(FamilyDisplayName(UnnamedFileName), "new family tree");
  EXPECT_EQ(MainTitle("/x/sample.ged", true), "sample* - Zelm!");
}

TEST_F(MainFormTest, TheSeamsAfterStartUp) {
  // The reader's own question shows the real confirmation window.
  TQtQuestions qtQuestions;
  SetQuestions(&qtQuestions);
  TTemporarySettings::Write(fixture_, "0 HEAD\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME A /B/\r\n1 _ZELMUNKNOWN x\r\n0 TRLR\r\n");
  int questionText = 0;
  // Has to be set up before Start, because the question appears while the file is being read.
  // Afterwards 0 would mean that no form came up, and -1 that it asked something else.
  AnswerNextConfirmForm([&](TConfirmForm* form) {
    questionText = form->Label1->text().startsWith("There are unrecognized elements") ? 8530 : -1;
    QTest::mouseClick(form->Button2, Qt::LeftButton);
  });
  Start(fixture_);
  EXPECT_EQ(questionText, 8530);
  // The real questions object is local to this test, so the scripted one, which TearDown expects,
  // is put back.
  SetQuestions(&questions_);

  // A progress position of the lower layers moves the shown progress window's bar.
  EXPECT_EQ(CurrentShell().ProgressWindow(), nullptr);
  TProgressForm progress;
  progress.show();
  // The call does not name the form: the shell finds the progress window that is being shown.
  SetProgressPosition(40);
  EXPECT_EQ(progress.ProgressBar->value(), 40);
  // Without its Cancel button Escape hides it; with it, Cancel and Escape only ask to stop.
  EXPECT_FALSE(progress.CancelButton->isVisible());
  progress.reject();
  EXPECT_FALSE(progress.isVisible());
  progress.SetCancelable(true);
  progress.show();
  EXPECT_FALSE(progress.Cancelled());
  progress.CancelButton->click();
  EXPECT_TRUE(progress.Cancelled());
  progress.reject();
  EXPECT_TRUE(progress.isVisible());
  progress.hide();
  // The form still exists but is hidden, and a hidden progress window is not reported.
  EXPECT_EQ(CurrentShell().ProgressWindow(), nullptr);

  // The layouts folder: the user's value.
  setup_->Settings.LayoutDir = "/home/me/layouts";
  EXPECT_EQ(GetLayoutDir(), "/home/me/layouts");
}

TEST_F(MainFormTest, PortableModeShowsItsPanelAndTheInstallCommand) {
  // Must exist before Start; it is what sets this run apart from the ordinary one, where the panel
  // and the install command are hidden.
  TTemporarySettings::Write(settings_.PortableFile(), "");
  Start(fixture_);
  EXPECT_TRUE(main_->MobilePanel->isVisible());
  EXPECT_TRUE(main_->Action("HelpInstallToThisComputer")->isVisible());
  EXPECT_EQ(main_->LabelMobile2->text(), "You can install Zelm! to this computer now");
  int installs = 0;
  // Replacing the handler lets the click on the label be counted without installing anything.
  main_->SetActionHandler("HelpInstallToThisComputer", [&] { ++installs; });
  QTest::mouseClick(main_->LabelMobile2, Qt::LeftButton);
  EXPECT_EQ(installs, 1);
}

TEST_F(MainFormTest, ALanguageChangeStoresEditsFirstAndTranslatesEveryWindow) {
  Start(fixture_);
  // This window is neither shown nor entered in the registry, and still has to receive both calls.
  struct TEditingWindow final : QWidget, IProgramWindow {
    TEditingWindow() : QWidget(nullptr, Qt::Tool) {}
    void PreLanguageChange() override { log.push_back("store"); }
    void PostLanguageChange() override { log.push_back("show"); }
    std::vector<std::string> log;
  } person;
  // Edits are stored by this separate call, which must come before ApplyLanguage. The log holds a
  // single "store", so ApplyLanguage does not send it again.
  setup_->SendPreLanguageChange();
  ASSERT_TRUE(setup_->ApplyLanguage(LanguageGerman));
  EXPECT_EQ(person.log, (std::vector<std::string>{"store", "show"}));
  EXPECT_EQ(main_->menuBar()->actions()[0]->text(), "&Datei");
  EXPECT_EQ(main_->Action("FileOpen")->text(), QString::fromUtf8("\u00d6&ffnen..."));
  // Checks the way back, and leaves the program in English, which other tests expect when they
  // compare captions.
  ASSERT_TRUE(setup_->ApplyLanguage(LanguageEnglish));
  EXPECT_EQ(main_->menuBar()->actions()[0]->text(), "&File");
}
