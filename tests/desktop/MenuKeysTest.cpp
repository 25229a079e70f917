// Letters typed into the main window after one of its menus was closed with Escape open no menu
// and run no command; with Alt they still open the menu.
#include "tests/desktop/DesktopTest.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

class MenuKeysTest : public TDesktopTest {
 protected:
  ::testing::AssertionResult MenuOpen() {
    return WaitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, "a menu open");
  }
  ::testing::AssertionResult MenuClosed() {
    return WaitUntil([] { return QApplication::activePopupWidget() == nullptr; }, "no menu open");
  }
};

TEST_F(MenuKeysTest, LettersAfterAMenuClosedWithEscapeOpenNoMenu) {
  ASSERT_NO_FATAL_FAILURE(StartOnDesktop(SampleFile()));
  ASSERT_TRUE(WaitForActiveWindow(main_.get()));
  QMenuBar* bar = main_->menuBar();
  QAction* file = bar->actions().value(0);
  ASSERT_NE(file, nullptr);
  for (const bool byMouse : {true, false}) {
    SCOPED_TRACE(byMouse ? "opened with the mouse" : "opened with Alt");
    if (byMouse) {
      ASSERT_TRUE(ClickAt(bar, bar->actionGeometry(file).center()));
    } else {
      ASSERT_TRUE(PressKeys("alt+f"));
    }
    ASSERT_TRUE(MenuOpen());
    ASSERT_TRUE(PressKeys("Escape"));
    ASSERT_TRUE(MenuClosed());
    // "e" is the Edit menu's letter, "l" the Lists menu's, "c" the Charts menu's.
    ASSERT_TRUE(TypeText("elc"));
    Settle(300);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Whatever did open is closed for the next round.
    for (int i = 0; i < 3 && (QApplication::activePopupWidget() || QApplication::activeModalWidget()); ++i)
      ASSERT_TRUE(PressKeys("Escape"));
    ASSERT_TRUE(MenuClosed());
  }
  // With Alt the letter opens its menu.
  ASSERT_TRUE(PressKeys("alt+e"));
  ASSERT_TRUE(MenuOpen());
  EXPECT_EQ(bar->activeAction(), bar->actions().value(1));
  ASSERT_TRUE(PressKeys({"Escape", "Escape"}));
  EXPECT_TRUE(MenuClosed());
}
