// Where windows without a stored place open: the arithmetic, and the program's own windows
// after its start-up.
#include "app/CharacterSet.h"
#include "app/CmdParam.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/Status.h"
#include "app/Welcome.h"
#include "app/WindowPlacement.h"
#include "app/WindowRegistry.h"
#include "gedcom/GEDCOMfile.h"
#include "model/qt/WindowPlaces.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramTest.h"

#include <QAction>
#include <QDialog>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

namespace {

TEST(WindowPlacementArithmetic, CentredAndTopRightPlacesStayOnTheScreen) {
  const QRect screen(0, 0, 1600, 1000);
  const struct {
    const char* name;
    QSize size;
    QRect area;
    QRect centred, topRight;
  } cases[] = {
      {"inside", {200, 100}, {100, 80, 1000, 800}, {500, 430, 200, 100}, {900, 80, 200, 100}},
      {"odd sizes round down", {201, 101}, {0, 0, 400, 300}, {99, 99, 201, 101}, {199, 0, 201, 101}},
      {"larger than the area", {600, 400}, {0, 50, 400, 300}, {0, 0, 600, 400}, {0, 50, 600, 400}},
      {"area off the right edge", {300, 200}, {1500, 900, 400, 300}, {1300, 800, 300, 200}, {1300, 800, 300, 200}},
      {"larger than the screen", {2000, 1200}, {0, 0, 1600, 1000}, {0, 0, 1600, 1000}, {0, 0, 1600, 1000}},
  };
  // For "inside", the centred left edge is 100 + (1000 - 200) / 2 = 500 and the top right one 100
  // + 1000 - 200 = 900. Places off the screen are pushed back: 1500 + (400 - 300) / 2 = 1550
  // becomes 1600 - 300 = 1300. A window larger than the screen keeps its top left corner at the
  // screen's.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CentredOver(c.size, c.area, screen), c.centred);
    EXPECT_EQ(AtTopRightOf(c.size, c.area, screen), c.topRight);
  }
  // Without a screen nothing is kept.
  EXPECT_EQ(CentredOver({600, 400}, {0, 0, 400, 300}, QRect()), QRect(-100, -50, 600, 400));
}

class WindowPlacementTest : public TProgramTest {
 protected:
  void SetUp() override {
    TestApplication();
    SetQuestions(&questions_);
    CommandLine() = TCommandLineValues();
    file_ = settings_.root / "clean.ged";
    TTemporarySettings::Write(file_, "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME John /Smith/\r\n0 TRLR\r\n");
  }
  void TearDown() override {
    Stop();
    // The lock on the family file is released after the windows are gone, so the next test starts
    // without it.
    UnlockGEDCOMFile();
    SetQuestions(nullptr);
    CommandLine() = TCommandLineValues();
  }
  // In screen coordinates, like the frame of a top-level window, so that the two can be compared
  // directly.
  QRect Client() const {
    return QRect(main_->centralWidget()->mapToGlobal(QPoint(0, 0)), main_->centralWidget()->size());
  }
  QRect MenuBar() const { return QRect(main_->menuBar()->mapToGlobal(QPoint(0, 0)), main_->menuBar()->size()); }

  TTemporarySettings settings_;
  TScriptedQuestions questions_;
  std::filesystem::path file_;
};

TEST_F(WindowPlacementTest, StatusAndCharacterTableOpenAtTheClientAreasRightEdgeBelowTheToolbar) {
  Start(file_);
  // Lets pending layout and resize events take effect before the client area is measured.
  QCoreApplication::processEvents();
  const QRect client = Client();
  ASSERT_FALSE(client.isEmpty());
  // The order matters: the character table is closed again in its turn, while the status window
  // comes last and stays open for the check after the loop.
  for (const char* command : {"CharacterTable", "FileStatus"}) {
    SCOPED_TRACE(command);
    main_->Action(command)->trigger();
    QCoreApplication::processEvents();
    QWidget* window = Windows().Get(std::string(command) == "FileStatus" ? TSingleWindow::StatusWindow
                                                                          : TSingleWindow::CharacterTable);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(client.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_FALSE(frame.intersects(MenuBar()));
    EXPECT_EQ(frame.top(), client.top());
    EXPECT_EQ(frame.right(), client.right());
    if (std::string(command) == "CharacterTable") {
      // Closed, and its place forgotten, so that it opens again without a stored place.
      Windows().Close(TSingleWindow::CharacterTable);
      // The closed window is really deleted before the places are cleared, so nothing it stores on
      // its way out survives and the next trigger opens a new one.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      WindowDimensions().Clear();
    }
  }
  // With the status window there, the character table opens below it.
  main_->Action("CharacterTable")->trigger();
  QCoreApplication::processEvents();
  QWidget* status = Windows().Get(TSingleWindow::StatusWindow);
  QWidget* table = Windows().Get(TSingleWindow::CharacterTable);
  ASSERT_TRUE(status && table && table->isVisible());
  // QRect's bottom is the last row inside the rectangle, so + 1 means that the windows touch
  // without overlapping.
  EXPECT_EQ(table->frameGeometry().top(), status->frameGeometry().bottom() + 1);
  EXPECT_EQ(table->frameGeometry().right(), client.right());
}

TEST_F(WindowPlacementTest, CharacterTableKeepsItsStoredPlace) {
  Start(file_);
  // Written after the start, which could load places of its own, and before the window is opened.
  // The reference leads into the registry itself, so no further call is needed to store the
  // values.
  TWindowDimension& stored = WindowDimensions().Obtain("CharSet");
  stored.left = 30;
  stored.top = 200;
  stored.width = 420;
  stored.height = 340;
  main_->Action("CharacterTable")->trigger();
  QWidget* table = Windows().Get(TSingleWindow::CharacterTable);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->geometry(), QRect(30, 200, 420, 340));
}

TEST_F(WindowPlacementTest, WelcomeWindowIsCentredOnTheFinalClientArea) {
  Start();
  auto* welcome = qobject_cast<TWelcomeForm*>(Windows().Get(TSingleWindow::WelcomeWindow));
  ASSERT_NE(welcome, nullptr);
  QCoreApplication::processEvents();
  // The main window changes its place and size afterwards, as a window manager does it.
  main_->showNormal();
  // The window is taken out of a maximised state first, since the size set here is meant for a
  // normal window.
  main_->setGeometry(120, 90, 1000, 700);
  QCoreApplication::processEvents();
  const QRect client = Client();
  const QRect frame = welcome->frameGeometry();
  // Centres are whole pixels and round differently for odd and even sizes, hence the small
  // tolerance.
  EXPECT_LE(std::abs(frame.center().x() - client.center().x()), 2);
  EXPECT_LE(std::abs(frame.center().y() - client.center().y()), 2);
}

TEST_F(WindowPlacementTest, ToolWindowsAreCentredOverTheClientAreaAndDialogsOverTheirOpener) {
  Start(file_);
  QCoreApplication::processEvents();
  const QRect client = Client();
  auto* tool = new QWidget;
  PrepareToolWindow(tool);
  tool->resize(300, 200);
  tool->show();
  EXPECT_EQ(tool->frameGeometry().center(), client.center());

  auto* dialog = new QDialog(tool);
  dialog->resize(100, 60);
  // Moved away from the middle, so that a dialog centred over its opener can be told from one
  // centred over the client area.
  tool->move(client.topLeft() + QPoint(10, 10));
  dialog->show();
  EXPECT_EQ(dialog->frameGeometry().center(), tool->geometry().center());

  // A window placed before it is shown keeps its place.
  auto* placed = new QWidget;
  PrepareToolWindow(placed);
  // Placed after the preparation but before show, the moment at which an unplaced window would be
  // centred.
  placed->setGeometry(client.left() + 5, client.top() + 7, 150, 100);
  placed->show();
  EXPECT_EQ(placed->geometry().topLeft(), client.topLeft() + QPoint(5, 7));
  delete placed;
  // The dialog is a child of this window and is deleted with it.
  delete tool;
}

}  // namespace
