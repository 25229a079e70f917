// Minimising the program through the window manager and bringing it back with the request a task
// bar sends: the main window comes back, and so does every window that went away with it.
#include "tests/desktop/DesktopTest.h"

#include "app/ExportWizard.h"
#include "persons/Indi.h"

#include <QPointer>

#include <vector>

class MinimiseTest : public TDesktopTest {
 protected:
  // The program minimised and restored twice (the user works in the last of the windows
  // before each); the main window and each of the windows are on the screen again.
  void MinimiseAndRestore(const std::vector<QPointer<QWidget>>& windows) {
    ASSERT_FALSE(windows.empty());
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(testing::Message() << "round " << round);
      for (const QPointer<QWidget>& window : windows) {
        ASSERT_TRUE(window);
        ASSERT_TRUE(WaitForWmState(window, TWmState::Normal));
      }
      windows.back()->activateWindow();
      ASSERT_TRUE(WaitForActiveWindow(windows.back()));
      ASSERT_TRUE(Minimise(main_.get()));
      for (const QPointer<QWidget>& window : windows)
        EXPECT_TRUE(WaitUntil([&] { return !Viewable(window); }, std::string(window->metaObject()->className()) +
                                                                      " off the screen with the main window"));
      Settle(300);
      ASSERT_TRUE(RestoreFromTaskBar(main_.get()));
      // Nothing iconifies it again once the windows that went with it are back.
      Settle(500);
      EXPECT_EQ(WmState(main_.get()), TWmState::Normal);
      EXPECT_TRUE(Viewable(main_.get()));
      for (const QPointer<QWidget>& window : windows) {
        ASSERT_TRUE(window);
        EXPECT_TRUE(WaitForWmState(window, TWmState::Normal));
        EXPECT_TRUE(Viewable(window)) << window->metaObject()->className();
      }
    }
  }
};

TEST_F(MinimiseTest, TheTasksWindowOfAFileComesBackWithTheProgram) {
  ASSERT_NO_FATAL_FAILURE(StartOnDesktop(std::filesystem::path(ZELM_SOURCE_DIR) / "tests" / "data" / "royal92.ged"));
  QWidget* tasks = Windows().Get(TSingleWindow::TaskWindow);
  ASSERT_NE(tasks, nullptr) << "the file's tasks open the Tasks window at start";
  MinimiseAndRestore({tasks});
}

TEST_F(MinimiseTest, TheNotesWindowAndThePersonWindowComeBackWithTheProgram) {
  ASSERT_NO_FATAL_FAILURE(StartOnDesktop(SampleFile()));
  Trigger("EditNotes");
  QWidget* notes = Windows().Get(TSingleWindow::NotesWindow);
  ASSERT_NE(notes, nullptr);
  {
    SCOPED_TRACE("the notes window");
    MinimiseAndRestore({notes});
  }
  TIndividual* karl = Person("Karl", "Brenner");
  ASSERT_NE(karl, nullptr);
  main_->OpenPersonWindow(karl);
  ASSERT_NE(PersonWindow(), nullptr);
  SCOPED_TRACE("the notes window and the person window");
  MinimiseAndRestore({notes, PersonWindow()});
}

TEST_F(MinimiseTest, AChartWindowAndAToolWindowComeBackWithTheProgram) {
  ASSERT_NO_FATAL_FAILURE(StartOnDesktop(SampleFile()));
  TIndividual* karl = Person("Karl", "Brenner");
  ASSERT_NE(karl, nullptr);
  TGraphForm* chart = OpenChart("GraphAncestors", "Karl", "Brenner", karl);
  ASSERT_NE(chart, nullptr);
  {
    SCOPED_TRACE("the chart window alone");
    MinimiseAndRestore({chart});
  }
  Trigger("EditNotes");
  QWidget* notes = Windows().Get(TSingleWindow::NotesWindow);
  ASSERT_NE(notes, nullptr);
  SCOPED_TRACE("the chart window and the notes window");
  MinimiseAndRestore({chart, notes});
}

// The export wizard minimised through the window manager takes the program along; restored
// with the task bar's request, it brings back the main window and the notes window with it.
TEST_F(MinimiseTest, TheExportWizardMinimisedAndRestoredTakesTheProgramAlong) {
  ASSERT_NO_FATAL_FAILURE(StartOnDesktop(SampleFile()));
  Trigger("EditNotes");
  const QPointer<QWidget> notes = Windows().Get(TSingleWindow::NotesWindow);
  ASSERT_TRUE(notes);
  ASSERT_TRUE(WaitForWmState(notes, TWmState::Normal));
  bool answered = false;
  AnswerModal<TExportWizardForm>([&](TExportWizardForm* wizard) {
    answered = true;
    // The wizard is closed whatever the checks find, so that the program goes on.
    struct TCloseWizard {
      TExportWizardForm* wizard;
      ~TCloseWizard() { wizard->reject(); }
    } close{wizard};
    ASSERT_TRUE(WaitForWmState(wizard, TWmState::Normal));
    Settle(200);
    ASSERT_TRUE(Minimise(wizard));
    EXPECT_TRUE(WaitForWmState(main_.get(), TWmState::Iconic));
    EXPECT_TRUE(WaitUntil([&] { return !Viewable(notes); }, "the notes window off the screen"));
    Settle(300);
    ASSERT_TRUE(RestoreFromTaskBar(wizard));
    EXPECT_TRUE(WaitForWmState(main_.get(), TWmState::Normal));
    ASSERT_TRUE(notes);
    EXPECT_TRUE(WaitForWmState(notes, TWmState::Normal));
    EXPECT_TRUE(WaitUntil([&] { return Viewable(main_.get()) && Viewable(notes); }, "the main and notes windows mapped"));
    EXPECT_TRUE(WaitForActiveWindow(wizard));
  });
  Trigger("FileExportWizard");
  EXPECT_TRUE(answered);
  EXPECT_TRUE(WaitForWmState(main_.get(), TWmState::Normal));
}
