// The tool windows on a desktop: each opened by its command comes to the front, active, above
// the tool windows opened before it.
#include "tests/desktop/DesktopTest.h"

#include "model/qt/WindowPlaces.h"

#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>

#include <string>
#include <vector>

class ToolWindowsTest : public TDesktopTest {
 protected:
  // Both windows are on the screen, with their frames as the X server has them, and the one
  // above does not cover the one below wholly.
  void ExpectBothInSight(QWidget* first, QWidget* second) {
    ASSERT_TRUE(first && second);
    const bool secondAbove = StackedAbove(second, first);
    QWidget* upper = secondAbove ? second : first;
    QWidget* lower = secondAbove ? first : second;
    const QRect above = XFrameGeometry(upper);
    const QRect below = XFrameGeometry(lower);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const std::string names = std::string(upper->metaObject()->className()) + " " + Text(above) + " above " +
                              lower->metaObject()->className() + " " + Text(below);
    EXPECT_FALSE(above.isEmpty() || below.isEmpty()) << names;
    EXPECT_FALSE(above.contains(below)) << names;
    EXPECT_TRUE(screen.contains(above) && screen.contains(below)) << names << " on " << Text(screen);
  }
  static std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
  }

  // The window opened by the command: managed, active and above the windows opened before it.
  QWidget* OpenByCommand(const char* command, TSingleWindow kind) {
    Trigger(command);
    QWidget* window = Windows().Get(kind);
    if (!window) {
      ADD_FAILURE() << command << " opened no window";
      return nullptr;
    }
    EXPECT_TRUE(WaitForWmState(window, TWmState::Normal)) << command;
    EXPECT_TRUE(WaitForActiveWindow(window)) << command;
    return window;
  }
};

TEST_F(ToolWindowsTest, EachToolWindowComesToTheFrontActive) {
  ASSERT_NO_FATAL_FAILURE(StartOnDesktop(SampleFile()));
  const struct {
    const char* command;
    TSingleWindow kind;
  } commands[] = {{"EditNotes", TSingleWindow::NotesWindow},
                  {"EditMedia", TSingleWindow::MediaWindow},
                  {"EditSources", TSingleWindow::SourcesWindow},
                  {"EditLocations", TSingleWindow::PlacesWindow}};
  std::vector<QPointer<QWidget>> opened;
  for (const auto& c : commands) {
    SCOPED_TRACE(c.command);
    QWidget* window = OpenByCommand(c.command, c.kind);
    ASSERT_NE(window, nullptr);
    // One kind for all: tool windows of the main window, above it and never above other programs.
    EXPECT_EQ(window->windowType(), Qt::Tool);
    EXPECT_EQ(window->parentWidget(), main_.get());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    for (const QPointer<QWidget>& earlier : opened) {
      ASSERT_TRUE(earlier);
      EXPECT_TRUE(StackedAbove(window, earlier)) << "under " << earlier->metaObject()->className();
    }
    EXPECT_TRUE(StackedAbove(window, main_.get()));
    opened.push_back(window);
  }
  // The first one's command again, after the user worked in the others: it comes to the front.
  QWidget* notes = OpenByCommand("EditNotes", TSingleWindow::NotesWindow);
  ASSERT_EQ(notes, opened.front().data());
  for (const QPointer<QWidget>& other : opened)
    if (other != notes) EXPECT_TRUE(StackedAbove(notes, other)) << "under " << other->metaObject()->className();
}

// Tool windows opened one after the other without stored places cascade: the later one does not
// hide the earlier one, as the window manager shows them (the frames from the X server); chart
// windows cascade the same way; a window with a stored place opens there.
TEST_F(ToolWindowsTest, ToolAndChartWindowsOpenedOneAfterTheOtherCascade) {
  ASSERT_NO_FATAL_FAILURE(StartOnDesktop(SampleFile()));
  // The larger notes window after the media window, then the places window.
  QWidget* media = OpenByCommand("EditMedia", TSingleWindow::MediaWindow);
  QWidget* notes = OpenByCommand("EditNotes", TSingleWindow::NotesWindow);
  QWidget* places = OpenByCommand("EditLocations", TSingleWindow::PlacesWindow);
  Settle(200);
  {
    SCOPED_TRACE("Media, then Notes");
    ExpectBothInSight(media, notes);
  }
  {
    SCOPED_TRACE("Notes, then Places");
    ExpectBothInSight(notes, places);
    ExpectBothInSight(media, places);
  }
  TIndividual* karl = Person("Karl", "Brenner");
  ASSERT_NE(karl, nullptr);
  TGraphForm* first = OpenChart("GraphAncestors", "Karl", "Brenner", karl);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(WaitForWmState(first, TWmState::Normal));
  TGraphForm* second = OpenChart("GraphDescendants", "Karl", "Brenner", karl);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(WaitForWmState(second, TWmState::Normal));
  // The chart a command opens is the active window, above the one before it.
  EXPECT_TRUE(WaitForActiveWindow(second));
  EXPECT_TRUE(StackedAbove(second, first));
  Settle(200);
  {
    SCOPED_TRACE("two chart windows");
    ExpectBothInSight(first, second);
  }

  // The sources window has a place of its own: it opens there, cascade or not.
  const QRect stored(60, 240, 520, 460);
  TWindowDimension& place = WindowDimensions().Obtain("Sources");
  place.left = stored.left();
  place.top = stored.top();
  place.width = stored.width();
  place.height = stored.height();
  QWidget* sources = OpenByCommand("EditSources", TSingleWindow::SourcesWindow);
  ASSERT_NE(sources, nullptr);
  Settle(200);
  EXPECT_EQ(sources->geometry(), stored);
  EXPECT_TRUE(XFrameGeometry(sources).contains(stored)) << Text(XFrameGeometry(sources));
}

// The character table opened while the status window is open lies clear of it.
TEST_F(ToolWindowsTest, TheCharacterTableOpensClearOfTheStatusWindow) {
  ASSERT_NO_FATAL_FAILURE(StartOnDesktop(SampleFile()));
  // The status window shows without taking the activation.
  Trigger("FileStatus");
  QWidget* status = Windows().Get(TSingleWindow::StatusWindow);
  ASSERT_NE(status, nullptr);
  ASSERT_TRUE(WaitForWmState(status, TWmState::Normal));
  QWidget* table = OpenByCommand("CharacterTable", TSingleWindow::CharacterTable);
  ASSERT_NE(table, nullptr);
  Settle(200);
  const QRect statusFrame = XFrameGeometry(status);
  const QRect tableFrame = XFrameGeometry(table);
  EXPECT_FALSE(statusFrame.intersects(tableFrame)) << Text(statusFrame) << " and " << Text(tableFrame);
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(tableFrame)) << Text(tableFrame);
}
