// The character table: its cells, the characters it types into the last active window, its
// command and its window place.
#include "app/CharacterSet.h"
#include "app/CmdParam.h"
#include "app/FileDialogs.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpSmartEdit.h"
#include "model/qt/WindowPlaces.h"
#include "tests/app/AppTestSupport.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A cell's code is 32 + 16 * row + column: column 9, row 12 gives 32 + 192 + 9 = 233. The codes
// that type nothing are 127 and the five that Windows-1252 leaves unassigned, 0x81, 0x8D, 0x8F,
// 0x90 and 0x9D. Their neighbour 0x80 does insert.
TEST(CharacterTableCells, CodesAndTheCodesThatTypeNothing) {
  const struct {
    int column, row, code;
    bool inserts;
  } cases[] = {
      {0, 0, 32, true},   {15, 0, 47, true},  {15, 5, 127, false}, {1, 6, 0x81, false}, {13, 6, 0x8D, false},
      {15, 6, 0x8F, false}, {0, 7, 0x90, false}, {13, 7, 0x9D, false}, {0, 6, 0x80, true},  {9, 12, 233, true},
      {15, 13, 255, true},
  };
  for (const auto& cell : cases) {
    EXPECT_EQ(CharacterTableCode(cell.column, cell.row), cell.code);
    EXPECT_EQ(CharacterTableInserts(cell.code), cell.inserts) << cell.code;
  }
}

// Runs the real main form with scripted questions and file dialogs in place of the interactive
// ones. The temporary settings are a member, so they are in place before SetUp creates the forms
// and are removed only after TearDown has destroyed them.
class CharacterSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Widgets need a QApplication, so this comes before either form is created.
    TestApplication();
    SetQuestions(&questions_);
    SetFileDialogs(&dialogs_);
    CommandLine() = TCommandLineValues();
    setup_ = std::make_unique<TSetupForm>();
    main_ = std::make_unique<TMainForm>();
    main_->show();
    ASSERT_TRUE(main_->StartUp());
    // With the welcome window closed, it cannot be taken for the last active window the table
    // types into.
    Windows().Close(TSingleWindow::WelcomeWindow);
  }
  void TearDown() override {
    window_.reset();
    if (main_) main_->close();
    main_.reset();
    setup_.reset();
    Windows().Clear();
    // No event loop runs between tests, so objects waiting on deleteLater are destroyed here,
    // while the scripted dialogs are still registered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The scripted objects are members and die with the fixture, so the global pointers to them
    // are cleared first.
    SetFileDialogs(nullptr);
    SetQuestions(nullptr);
  }

  // A window of the program with a line edit, a second one that has the focus, a text edit and
  // a smart edit; it becomes the active window.
  void OpenTestWindow() {
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    first_ = new QLineEdit(window_.get());
    second_ = new QLineEdit(window_.get());
    text_ = new QTextEdit(window_.get());
    smart_ = new TKorpSmartEdit(window_.get());
    // Completion is switched on and has an item to offer, so the smart edit check runs with
    // completion active.
    smart_->AutoComplete = true;
    smart_->OnBuildItems = [](TKorpSmartEdit* edit, const QString&) { edit->Items().append(QStringLiteral("Zeta")); };
    for (QWidget* field : {static_cast<QWidget*>(first_), static_cast<QWidget*>(second_), static_cast<QWidget*>(text_),
                           static_cast<QWidget*>(smart_)}) {
      layout->addWidget(field);
    }
    window_->show();
    Activate(window_.get());
    second_->setFocus();
  }
  // A failed ASSERT only leaves this function. The calling test carries on, with the failure
  // recorded.
  static void Activate(QWidget* window) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }
  // Opens the table through its menu command, as a user would, and makes it the active window. The
  // field to type into therefore has to come from the window that was active before. Returns null
  // if no table is registered, so callers check the result.
  TCharacterSetForm* Table() {
    main_->Action(QStringLiteral("CharacterTable"))->trigger();
    auto* table = qobject_cast<TCharacterSetForm*>(Windows().Get(TSingleWindow::CharacterTable));
    if (table) Activate(table);
    return table;
  }
  // Reverses the code formula and calls the grid's handler directly, without mouse events. Code
  // 233 gives index 201, so row 201 / 16 = 12 and column 201 % 16 = 9. The handler takes the row
  // first, while CharacterTableCode takes the column first.
  static void DoubleClick(TCharacterSetForm* table, int code) {
    const int index = code - 32;
    table->StringGrid1DblClick(index / 16, index % 16);
  }

  TScriptedQuestions questions_;
  TScriptedFileDialogs dialogs_;
  TTemporarySettings settings_;
  std::unique_ptr<TSetupForm> setup_;
  std::unique_ptr<TMainForm> main_;
  std::unique_ptr<QWidget> window_;
  // The four fields belong to window_ as its children, so these pointers dangle once window_ is
  // reset.
  QLineEdit* first_ = nullptr;
  QLineEdit* second_ = nullptr;
  QTextEdit* text_ = nullptr;
  TKorpSmartEdit* smart_ = nullptr;
};

TEST_F(CharacterSetTest, CommandOpensOneToolWindowWithTheGrid) {
  TCharacterSetForm* table = Table();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->windowType(), Qt::Tool);
  EXPECT_EQ(table->windowTitle(), QStringLiteral("Character Map"));
  EXPECT_EQ(table->StringGrid1->rowCount(), 14);
  EXPECT_EQ(table->StringGrid1->columnCount(), 16);
  // Grid items are addressed by row, then column. Row 12, column 9 is code 233.
  EXPECT_EQ(table->StringGrid1->item(12, 9)->text(), QStringLiteral("\u00e9"));
  EXPECT_EQ(table->StringGrid1->item(0, 0)->text(), QStringLiteral(" "));
  // Row 6, column 0 is code 0x80, which shows the euro sign as in Windows-1252 and not the control
  // character U+0080.
  EXPECT_EQ(table->StringGrid1->item(6, 0)->text(), QStringLiteral("\u20ac"));
  // This cell is code 127 and the next one 0x81; codes that type nothing have empty cells.
  EXPECT_TRUE(table->StringGrid1->item(5, 15)->text().isEmpty());
  EXPECT_TRUE(table->StringGrid1->item(6, 1)->text().isEmpty());
  // The command brings the one table to the front.
  EXPECT_EQ(Table(), table);
}

TEST_F(CharacterSetTest, DoubleClickTypesIntoTheFocusedFieldOfTheLastActiveWindow) {
  OpenTestWindow();
  // setText leaves the cursor at the end, so the typed character is expected after "Ren".
  second_->setText(QStringLiteral("Ren"));
  TCharacterSetForm* table = Table();
  ASSERT_NE(table, nullptr);
  // The table itself is active by now, yet the target is still the window that was active before
  // it.
  EXPECT_EQ(table->Target(), window_.get());
  DoubleClick(table, 233);
  EXPECT_EQ(second_->text(), QStringLiteral("Ren\u00e9"));
  EXPECT_TRUE(first_->text().isEmpty());
  EXPECT_TRUE(table->isVisible());
  // Codes without a character type nothing.
  DoubleClick(table, 127);
  DoubleClick(table, 0x81);
  EXPECT_EQ(second_->text(), QStringLiteral("Ren\u00e9"));

  // A text edit takes it as typed; a smart edit does not complete on it.
  text_->setFocus();
  // The table's window stays active, so setFocus only changes which field the test window
  // remembers as its focus widget. That field is expected to receive the character.
  DoubleClick(table, 0xFC);
  EXPECT_EQ(text_->toPlainText(), QStringLiteral("\u00fc"));
  smart_->setFocus();
  DoubleClick(table, 0xC4);
  EXPECT_EQ(smart_->text(), QStringLiteral("\u00c4"));
}

TEST_F(CharacterSetTest, ContextMenuOfAFieldLeavesTheFieldAsTarget) {
  OpenTestWindow();
  first_->setFocus();
  // A menu opened on the field takes the focus for a while; the table still types into the field.
  QMenu menu(first_);
  QAction* command = main_->Action(QStringLiteral("CharacterTable"));
  menu.addAction(command);
  // exec blocks until the menu closes, so the key press is queued beforehand and delivered by the
  // menu's own event loop.
  QTimer::singleShot(0, &menu, [&menu, command] {
    menu.setActiveAction(command);
    QTest::keyClick(&menu, Qt::Key_Return);
  });
  menu.exec(first_->mapToGlobal(QPoint(2, 2)));
  auto* table = qobject_cast<TCharacterSetForm*>(Windows().Get(TSingleWindow::CharacterTable));
  ASSERT_NE(table, nullptr);
  Activate(table);
  DoubleClick(table, 233);
  EXPECT_EQ(first_->text(), QStringLiteral("\u00e9"));
}

TEST_F(CharacterSetTest, ClosedTargetGetsNothing) {
  OpenTestWindow();
  TCharacterSetForm* table = Table();
  ASSERT_NE(table, nullptr);
  // Destroys the window while the table still has it as target. The target has to become null, and
  // the double click after it must do nothing and leave the table open.
  window_.reset();
  EXPECT_EQ(table->Target(), nullptr);
  DoubleClick(table, 233);
  EXPECT_TRUE(table->isVisible());
}

TEST_F(CharacterSetTest, PlaceIsStoredOnCloseAndRestoredOnShow) {
  TCharacterSetForm* table = Table();
  ASSERT_NE(table, nullptr);
  table->resize(500, 420);
  table->close();
  // The closed table is deleted through a posted event. Without handling it here, the old window
  // could still be registered and the second Table() call would not prove that the place is read
  // back.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Windows().Get(TSingleWindow::CharacterTable), nullptr);
  // The window's place is kept under the key "CharSet".
  ASSERT_NE(WindowDimensions().Find("CharSet"), nullptr);
  table = Table();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->size(), QSize(500, 420));
  // The cells fill the grid.
  EXPECT_EQ(table->StringGrid1->columnWidth(0), table->StringGrid1->viewport()->width() / 16 - 1);
}

}  // namespace
