// The toolbar editor of the preferences: the lists, Add, Delete, the drops, renaming and Reset,
// each acting on the main toolbar at once.
#include "app/CmdParam.h"
#include "app/FileDialogs.h"
#include "app/Main.h"
#include "app/Main_Toolbar.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/SetupForm_Toolbars.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpSpeedButton.h"
#include "model/qt/AnsiQString.h"
#include "tests/app/AppTestSupport.h"

#include <QAction>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QUrl>

namespace {

// Runs the real main window beside the preferences, with scripted answers in place of dialogs. A
// test may call Start and Stop repeatedly: settings_ outlives the windows, so a second Start reads
// what the first Stop stored.
class ToolbarEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    SetQuestions(&questions_);
    SetFileDialogs(&dialogs_);
    CommandLine() = TCommandLineValues();
  }
  // The windows go first, while the scripted questions and dialogs are still installed for
  // anything closing them may ask. Stop checks its pointers, so a test that has already stopped
  // the program can come through here again.
  void TearDown() override {
    Stop();
    SetFileDialogs(nullptr);
    SetQuestions(nullptr);
    CommandLine() = TCommandLineValues();
  }
  void Start() {
    setup_ = std::make_unique<TSetupForm>();
    main_ = std::make_unique<TMainForm>();
    main_->show();
    ASSERT_TRUE(main_->StartUp());
    // Not modal, so that the preferences do not block the main window, which the tests use at the
    // same time.
    setup_->setModal(false);
    setup_->show();
    setup_->ShowPage(TSetupForm::PageToolbars);
    editor_ = setup_->ToolbarEditor;
    ASSERT_NE(editor_, nullptr);
  }
  // Ends the program as the user does: the toolbar is stored.
  void Stop() {
    if (setup_) setup_->hide();
    if (main_) main_->close();
    main_.reset();
    setup_.reset();
    // The editor belongs to the preferences form just destroyed, so the plain pointer must not
    // outlive it.
    editor_ = nullptr;
    Windows().Clear();
    // No event loop runs here to carry out deleteLater, so the waiting deletions are done now and
    // nothing of this run is left for the next Start.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Read from the toolbar at each call, because adding, moving and resetting change the buttons;
  // an index is only good until the next change.
  QList<TToolbarButton*> Buttons() const { return ToolbarButtons(main_->ToolBar2); }
  // The buttons' action names ("" for a separator).
  QStringList Names() const {
    QStringList names;
    for (TToolbarButton* button : Buttons()) names << (button->Action() ? button->Action()->objectName() : QString());
    return names;
  }
  int AvailableRow(const char* name) const {
    // Separator entries have no action and are passed over. The result is -1 when the command is
    // not offered.
    for (int row = 0; row < editor_->AvailableActions->count(); ++row) {
      if (QAction* action = editor_->EntryAction(row); action && action->objectName() == QLatin1String(name)) return row;
    }
    return -1;
  }
  // Drops data of that type carrying `row` on the toolbar list's entry `onto`.
  void Drop(const QString& type, int row, int onto) {
    QMimeData data;
    // The row travels as decimal text, so row 2 is sent as the single character "2".
    data.setData(type, QByteArray::number(row));
    Drop(&data, onto);
  }
  void Drop(QMimeData* data, int onto) {
    TToolbarEditorList* list = editor_->ToolbarActions;
    // The rectangle of an entry is in viewport coordinates, which is why the events below go to
    // the viewport and not to the list itself.
    const QPoint at = list->visualItemRect(list->item(onto)).center();
    // Enter and move come before the drop as in a real drag, so the list can accept or refuse the
    // data at each stage.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
  }

  TTemporarySettings settings_;
  TScriptedQuestions questions_;
  TScriptedFileDialogs dialogs_;
  std::unique_ptr<TSetupForm> setup_;
  std::unique_ptr<TMainForm> main_;
  TToolbarEditor* editor_ = nullptr;
};

TEST_F(ToolbarEditorTest, ListsMirrorTheCommandsAndTheToolbar) {
  Start();
  // Hidden commands are not offered; each category change brings a separator entry.
  EXPECT_EQ(AvailableRow("EditIndiFind"), -1);
  // Proves that the command is offered at first, so that the -1 after hiding it cannot come from a
  // misspelt name.
  ASSERT_GE(AvailableRow("FileNew"), 0);
  main_->Action(QStringLiteral("FileNew"))->setVisible(false);
  // The tests refill the list by hand after a change of visibility, before they look at it again.
  editor_->FillToolbarActions();
  EXPECT_EQ(AvailableRow("FileNew"), -1);
  main_->Action(QStringLiteral("FileNew"))->setVisible(true);
  editor_->FillToolbarActions();
  int separators = 0;
  QString previous;
  for (int row = 0; row < editor_->AvailableActions->count(); ++row) {
    QAction* action = editor_->EntryAction(row);
    if (!action) {
      ++separators;
      // A separator stands between two categories, so it can never be the first entry.
      EXPECT_GT(row, 0);
      EXPECT_TRUE(editor_->AvailableActions->item(row)->text().isEmpty());
      continue;
    }
    EXPECT_TRUE(action->isVisible());
    EXPECT_FALSE(editor_->AvailableActions->item(row)->text().contains(QLatin1Char('&')));
  }
  EXPECT_GE(separators, 3);
  // Separators count as entries here: the list has one row for each item of the toolbar, and row
  // and toolbar position are the same number.
  ASSERT_EQ(editor_->ToolbarActions->count(), 15);
  for (int row = 0; row < 15; ++row) EXPECT_EQ(editor_->EntryButton(row), Buttons()[row]);
  // Separator entries cannot be renamed, buttons can.
  EXPECT_FALSE(editor_->ToolbarActions->item(3)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(editor_->ToolbarActions->item(0)->flags() & Qt::ItemIsEditable);
}

TEST_F(ToolbarEditorTest, AddDoubleClickAndDelete) {
  Start();
  // Nothing is selected yet in either list, so neither button has anything to act on.
  EXPECT_FALSE(editor_->AddToolbarIcon->isEnabled());
  EXPECT_FALSE(editor_->DeleteToolbarIcon->isEnabled());
  editor_->AvailableActions->setCurrentRow(AvailableRow("EditIndiDelete"));
  ASSERT_TRUE(editor_->AddToolbarIcon->isEnabled());
  editor_->AddToolbarIcon->click();
  // The 15 default entries and the new one, which is put at the end.
  EXPECT_EQ(Names().size(), 16);
  EXPECT_EQ(Names().last(), QStringLiteral("EditIndiDelete"));
  EXPECT_EQ(editor_->ToolbarActions->count(), 16);
  // A double click adds the entry under the pointer.
  QListWidgetItem* item = editor_->AvailableActions->item(AvailableRow("FileOpen"));
  editor_->AvailableActions->setCurrentItem(item);
  // The signal is sent directly, without mouse events; the entry is made current first, as a real
  // double click would do.
  Q_EMIT editor_->AvailableActions->itemDoubleClicked(item);
  EXPECT_EQ(Names().last(), QStringLiteral("FileOpen"));
  // Delete removes the selected button.
  editor_->ToolbarActions->setCurrentRow(0);
  ASSERT_TRUE(editor_->DeleteToolbarIcon->isEnabled());
  editor_->DeleteToolbarIcon->click();
  // 15 defaults plus two added make 17, and one deleted leaves 16. FileOpen was second and now
  // moves up to the front.
  EXPECT_EQ(Names().size(), 16);
  EXPECT_EQ(Names().first(), QStringLiteral("FileOpen"));
  EXPECT_EQ(editor_->ToolbarActions->count(), 16);
}

TEST_F(ToolbarEditorTest, Drops) {
  Start();
  const QStringList defaults = Names();
  const QString available = QString::fromLatin1(AvailableCommandMimeType);
  const QString moved = QString::fromLatin1(ToolbarButtonMimeType);
  // A command dropped on the first entry becomes the first button.
  Drop(available, AvailableRow("EditIndiDelete"), 0);
  // A drop from the list of commands adds a button, so 15 become 16 and the defaults follow
  // unchanged from index 1.
  ASSERT_EQ(Names().size(), 16);
  EXPECT_EQ(Names().first(), QStringLiteral("EditIndiDelete"));
  EXPECT_EQ(Names().mid(1), defaults);
  // The third button with a caption of its own, dropped on the fourth entry or on itself,
  // stays as it is.
  editor_->ToolbarActions->item(2)->setText(QStringLiteral("Mine"));
  // The pointer is kept to show that the very same button stays, not a new one with the same
  // action.
  TToolbarButton* third = Buttons()[2];
  EXPECT_EQ(third->text(), QStringLiteral("Mine"));
  // Dropping means inserting before the entry: row 2 put before row 3 lands where it already is,
  // just as when it is dropped on itself.
  for (int onto : {3, 2}) {
    Drop(moved, 2, onto);
    EXPECT_EQ(Buttons()[2], third);
    EXPECT_EQ(third->text(), QStringLiteral("Mine"));
  }
  // On the first entry it becomes the first button, with its action's caption again.
  const QString name = Names()[2];
  // A real move, from index 2 to 0: the count stays at 16, but the caption "Mine" is lost.
  Drop(moved, 2, 0);
  EXPECT_EQ(Names().first(), name);
  EXPECT_EQ(Names().size(), 16);
  EXPECT_EQ(Buttons().first()->text(), ToolbarCaption(Buttons().first()->Action()->text()));
  EXPECT_EQ(editor_->ToolbarActions->item(0)->text(), Buttons().first()->text());
  // Moved past the last entry: to the end.
  editor_->ToolbarActionsDragDrop(moved, 0, editor_->ToolbarActions->count());
  EXPECT_EQ(Names().last(), name);
  // Anything else is refused: a dropped file changes nothing.
  const QStringList before = Names();
  QMimeData file;
  file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.ged"))});
  // A list of URLs has neither of the two types the editor's own drags use.
  Drop(&file, 0);
  EXPECT_EQ(Names(), before);
}

TEST_F(ToolbarEditorTest, RenamedButtonKeepsItsTextOverARestart) {
  Start();
  editor_->ToolbarActions->item(1)->setText(QStringLiteral("Open it"));
  EXPECT_EQ(Buttons()[1]->text(), QStringLiteral("Open it"));
  EXPECT_EQ(TextTag(Buttons()[1]), -1);
  // Stopping stores the toolbar and starting builds new windows, so the caption checked below can
  // only come from the settings.
  Stop();
  Start();
  EXPECT_EQ(Buttons()[1]->text(), QStringLiteral("Open it"));
  EXPECT_EQ(editor_->ToolbarActions->item(1)->text(), QStringLiteral("Open it"));
}

TEST_F(ToolbarEditorTest, ResetInPortableModeStoresTheDefaults) {
  const std::string stored = "[Toolbars\\Main]\r\n00.action=FileOpen\r\n01.action=\r\n02.action=EditIndiEdit\r\n";
  // Both files begin with the same three entries, the middle one a separator with an empty action.
  // Whichever differs at the end is the one that was written.
  TTemporarySettings::Write(settings_.UserFile(), stored);
  TTemporarySettings::Write(settings_.PortableFile(), stored);
  Start();
  // Three and not 15 shows that the stored toolbar was loaded, so the reset has something to
  // change.
  ASSERT_EQ(Names().size(), 3);
  editor_->SpeedButton3->click();
  EXPECT_EQ(Names().size(), 15);
  EXPECT_EQ(editor_->ToolbarActions->count(), 15);
  Stop();
  std::optional<TIniFile> ini = settings_.backend->Load(TSettingsFile::Portable);
  ASSERT_TRUE(ini);
  const auto values = ini->SectionValues("Toolbars\\Main");
  std::vector<AnsiString> actions;
  for (const auto& [key, value] : values) {
    // In "00.action" the first two characters are the position and the rest, from index 2, is
    // ".action". The length test comes first because substr throws when the start lies past the
    // end of a short key.
    if (key.size() > 7 && key.substr(2) == ".action") actions.push_back(value);
  }
  std::vector<AnsiString> expected;
  for (const TBuiltInToolbutton& entry : DefaultMainToolbar()) expected.push_back(QStringToAnsi(entry.action));
  // Compared as whole lists, so a missing entry or a changed order fails too.
  EXPECT_EQ(actions, expected);
  // The per-user file is left alone.
  EXPECT_EQ(TTemporarySettings::Read(settings_.UserFile()), stored);
}

TEST_F(ToolbarEditorTest, ResetInHandsOffModeWritesNothing) {
  const std::string stored = "[Toolbars\\Main]\r\n00.action=FileOpen\r\n01.action=\r\n02.action=EditIndiEdit\r\n";
  TTemporarySettings::Write(settings_.UserFile(), stored);
  // Set after SetUp, which clears the command line, and before Start, so that the whole run is in
  // this mode.
  CommandLine().handsOffMode = true;
  Start();
  ASSERT_EQ(Names().size(), 3);
  editor_->SpeedButton3->click();
  EXPECT_EQ(Names().size(), 15);
  Stop();
  // The reset did change the toolbar on the screen, to 15 entries, yet the file is still the same
  // text.
  EXPECT_EQ(TTemporarySettings::Read(settings_.UserFile()), stored);
}

}  // namespace
