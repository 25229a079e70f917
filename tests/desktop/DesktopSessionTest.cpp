// The desktop the group runs on: a window manager that manages the program's windows, a task
// bar's request that brings a minimised window back, and typed keys that reach the focused field.
#include "tests/desktop/DesktopTest.h"

#include <QLineEdit>

class DesktopSessionTest : public TDesktopTest {};

TEST_F(DesktopSessionTest, TypedKeysReachTheFocusedField) {
  QLineEdit field;
  field.show();
  ASSERT_TRUE(WaitForWmState(&field, TWmState::Normal));
  ASSERT_TRUE(WaitForActiveWindow(&field));
  ASSERT_TRUE(WaitUntil([&] { return field.hasFocus(); }, "the focus in the field"));
  ASSERT_TRUE(TypeText(QString::fromUtf8("Zelm Ahre")));
  EXPECT_TRUE(WaitUntil([&] { return field.text() == QString::fromUtf8("Zelm Ahre"); }, "the typed text in the field"))
      << field.text().toStdString();
  ASSERT_TRUE(PressKeys({"BackSpace", "BackSpace"}));
  EXPECT_TRUE(WaitUntil([&] { return field.text() == QString::fromUtf8("Zelm Ah"); }, "two letters taken back"))
      << field.text().toStdString();
}

TEST_F(DesktopSessionTest, TheMainWindowIsManagedMinimisedAndRestored) {
  ASSERT_NO_FATAL_FAILURE(StartOnDesktop(SampleFile()));
  EXPECT_TRUE(Viewable(main_.get()));
  EXPECT_TRUE(WaitForActiveWindow(main_.get()));
  ASSERT_TRUE(Minimise(main_.get()));
  EXPECT_FALSE(Viewable(main_.get()));
  ASSERT_TRUE(RestoreFromTaskBar(main_.get()));
  EXPECT_TRUE(Viewable(main_.get()));
  EXPECT_TRUE(WaitForActiveWindow(main_.get()));
  // The window manager's own word: the toolkit's minimised flag may follow it later.
  EXPECT_TRUE(WaitForWmState(main_.get(), TWmState::Normal));
}

// The main window opens maximised, and the place it is given back when the user restores it is
// the one it had when the program last ended without being maximised.
TEST_F(DesktopSessionTest, TheMainWindowOpensMaximisedOverItsStoredPlace) {
  ASSERT_NO_FATAL_FAILURE(StartOnDesktop(SampleFile()));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const auto fillsTheScreen = [&] {
    return main_->isMaximized() && XFrameGeometry(main_.get()).width() >= screen.width() - 2;
  };
  ASSERT_TRUE(WaitUntil(fillsTheScreen, "the main window maximised"));
  main_->showNormal();
  ASSERT_TRUE(WaitUntil([&] { return !main_->isMaximized(); }, "the main window restored"));
  main_->resize(640, 480);
  ASSERT_TRUE(WaitUntil([&] { return main_->size() == QSize(640, 480); }, "the main window at 640 x 480"));

  ASSERT_TRUE(RestartProgram());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get(), 10000));
  EXPECT_TRUE(WaitUntil(fillsTheScreen, "the main window maximised at the next start"));
  main_->showNormal();
  EXPECT_TRUE(WaitUntil([&] { return !main_->isMaximized() && main_->size() == QSize(640, 480); },
                        "the stored 640 x 480 after the next start"))
      << main_->width() << " x " << main_->height();
}
