// The tool windows on a desktop: each opened by its command comes to the front, active, above
// the tool windows opened before it.
#include "tests/desktop/DesktopTest.h"

#include <QPointer>

#include <vector>

class ToolWindowsTest : public TDesktopTest {
 protected:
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
