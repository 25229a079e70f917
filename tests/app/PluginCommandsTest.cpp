// The action plug-ins' commands in the main window: their menu entries, states, pictures and
// toolbar buttons, the callbacks plug-ins call, and reloading the commands while one runs.
#include "app/Actions.h"
#include "app/CmdParam.h"
#include "app/FileDialogs.h"
#include "app/Main.h"
#include "app/Main_Plugins.h"
#include "app/Main_Toolbar.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/SetupForm_Toolbars.h"
#include "app/WindowRegistry.h"
#include "gedcom/GEDCOMfile.h"
#include "gedcom/PluginLib.h"
#include "model/GEDCOMclasses.h"
#include "model/RegistryFuncs.h"
#include "model/qt/AnsiQString.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramTest.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path LandedPlugins = ZELM_TEST_PLUGIN_DIR;
const fs::path HostPlugin = fs::path(ZELM_TEST_HOST_PLUGIN_DIR) / "host_callbacks_plugin.so";

// The item of that caption ("&" removed) in the items, nullptr when none.
QAction* Item(const QList<QAction*>& items, const QString& caption) {
  for (QAction* item : items) {
    if (!item->isSeparator() && QString(item->text()).remove(QLatin1Char('&')) == caption) return item;
  }
  return nullptr;
}

class PluginCommandsTest : public TProgramTest {
 protected:
  void SetUp() override {
    TestApplication();
    SetQuestions(&questions_);
    SetFileDialogs(&dialogs_);
    CommandLine() = TCommandLineValues();
    PlugIns().UnloadAll();
    log_ = settings_.root / "callbacks.log";
    visibleFile_ = settings_.root / "visible";
    setenv("ZELM_TEST_CALLBACK_LOG", log_.c_str(), 1);
    setenv("ZELM_TEST_VISIBLE_FILE", visibleFile_.c_str(), 1);
    family_ = settings_.root / "data" / "sample.ged";
    fs::create_directories(family_.parent_path());
    fs::copy_file(SampleFile(), family_);
  }
  void TearDown() override {
    Stop();
    PlugIns().UnloadAll();
    UnlockGEDCOMFile();
    unsetenv("ZELM_TEST_CALLBACK_LOG");
    unsetenv("ZELM_TEST_VISIBLE_FILE");
    SetFileDialogs(nullptr);
    SetQuestions(nullptr);
    CommandLine() = TCommandLineValues();
  }
  // The plug-ins beside the program (its folder is the settings' program folder).
  void Install(std::initializer_list<const char*> landed, bool host) {
    const fs::path folder = settings_.root / "program";
    for (const char* name : landed) fs::copy_file(LandedPlugins / name, folder / name, fs::copy_options::overwrite_existing);
    if (host) fs::copy_file(HostPlugin, folder / HostPlugin.filename(), fs::copy_options::overwrite_existing);
  }
  void Start(bool withFile = true) { TProgramTest::Start(withFile ? family_ : fs::path()); }
  static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  QList<QAction*> Top() const { return main_->menuBar()->actions(); }
  QMenu* Menu(const QList<QAction*>& items, const QString& caption) const {
    QAction* item = Item(items, caption);
    return item ? item->menu() : nullptr;
  }
  QStringList ButtonNames() const {
    QStringList names;
    for (TToolbarButton* button : ToolbarButtons(main_->ToolBar2)) {
      names << (button->Action() ? button->Action()->objectName() : QString());
    }
    return names;
  }
  std::string ReadLog() const { return TTemporarySettings::Read(log_); }
  // Whether another open file description can lock the family file.
  bool CanLock() const {
    const int fd = ::open(family_.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return locked;
  }

  TTemporarySettings settings_;
  TScriptedQuestions questions_;
  TScriptedFileDialogs dialogs_;
  fs::path log_, visibleFile_, family_;
};

TEST_F(PluginCommandsTest, MenuEntriesFollowTheMenuPaths) {
  Install({"action_plugin.so", "plain_action_plugin.so"}, true);
  Start();

  QList<QAction*> top = Top();
  QAction* tools = Item(top, QStringLiteral("Tools"));
  ASSERT_NE(tools, nullptr);
  const QAction* window = main_->findChild<QMenu*>(QStringLiteral("MenuWindow"))->menuAction();
  EXPECT_LT(top.indexOf(tools), top.indexOf(const_cast<QAction*>(window)));
  EXPECT_TRUE(tools->isVisible());
  QMenu* test = Menu(tools->menu()->actions(), QStringLiteral("Test"));
  ASSERT_NE(test, nullptr);
  // The entry shows the command's caption; the second command of that path gets none.
  ASSERT_EQ(test->actions().size(), 1);
  EXPECT_EQ(test->actions()[0]->objectName(), QStringLiteral("TestHello"));
  EXPECT_EQ(test->actions()[0]->text(), QString::fromUtf8("Hello \xC3\xA4"));
  EXPECT_NE(main_->Action(QStringLiteral("SecondHello")), nullptr);
  EXPECT_NE(Item(tools->menu()->actions(), QStringLiteral("Plain v1")), nullptr);
  // "File" finds "&File"; a one-part path sits in the menu bar.
  QMenu* file = main_->findChild<QMenu*>(QStringLiteral("MenuFile"));
  EXPECT_TRUE(file->actions().contains(main_->Action(QStringLiteral("ExportTest"))));
  EXPECT_EQ(Item(top, QStringLiteral("File")), file->menuAction());
  EXPECT_TRUE(top.contains(main_->Action(QStringLiteral("OnePart"))));
  EXPECT_LT(top.indexOf(main_->Action(QStringLiteral("OnePart"))), top.indexOf(const_cast<QAction*>(window)));
  // Plug-in actions are last in the action list, without category, after the built-in ones.
  const QList<QAction*> plugins = main_->PluginActions();
  ASSERT_FALSE(plugins.isEmpty());
  EXPECT_EQ(main_->ActionList.last(), plugins.last());
  EXPECT_FALSE(plugins.first()->property(ActionCategoryProperty).isValid());

  // The states: the status-disabled one within one update; the hidden one takes its menu along.
  QAction* hello = main_->Action(QStringLiteral("TestHello"));
  EXPECT_TRUE(hello->isEnabled());
  QAction* extras = Item(Top(), QStringLiteral("Extras"));
  ASSERT_NE(extras, nullptr);
  main_->ActionListUpdate();
  EXPECT_FALSE(hello->isEnabled());
  EXPECT_FALSE(test->menuAction()->isEnabled());
  EXPECT_FALSE(extras->isVisible());
  TTemporarySettings::Write(visibleFile_, "1");
  main_->ActionListUpdate();
  EXPECT_TRUE(extras->isVisible());

  // The toolbar editor offers the plug-in commands last, after a separator entry, with their
  // pictures, and follows a reload.
  setup_->setModal(false);
  setup_->show();
  setup_->ShowPage(TSetupForm::PageToolbars);
  TToolbarEditor* editor = setup_->ToolbarEditor;
  ASSERT_NE(editor, nullptr);
  auto rowOf = [&](const char* name) {
    for (int row = 0; row < editor->AvailableActions->count(); ++row) {
      if (QAction* action = editor->EntryAction(row); action && action->objectName() == QLatin1String(name)) return row;
    }
    return -1;
  };
  const int helloRow = rowOf("TestHello");
  ASSERT_GT(helloRow, 0);
  EXPECT_EQ(editor->EntryAction(helloRow - 1), nullptr);
  for (int row = helloRow; row < editor->AvailableActions->count(); ++row) {
    EXPECT_TRUE(IsPluginAction(editor->EntryAction(row))) << row;
  }
  EXPECT_FALSE(editor->AvailableActions->item(helloRow)->icon().isNull());
  main_->ReloadActions();
  Settle();
  ASSERT_GT(rowOf("TestHello"), 0);
  EXPECT_EQ(editor->EntryAction(rowOf("TestHello")), main_->Action(QStringLiteral("TestHello")));
  setup_->hide();

  // A plug-in taken away: its menu left empty goes at the next load.
  PlugIns().Unload(PlugIns().FindByFileName("action_plugin.so"));
  main_->LoadActionPlugins();
  Settle();
  tools = Item(Top(), QStringLiteral("Tools"));
  ASSERT_NE(tools, nullptr);
  // The host's command of that path now makes the entry.
  test = Menu(tools->menu()->actions(), QStringLiteral("Test"));
  ASSERT_NE(test, nullptr);
  ASSERT_EQ(test->actions().size(), 1);
  EXPECT_EQ(test->actions()[0]->objectName(), QStringLiteral("SecondHello"));
  PlugIns().Unload(PlugIns().FindByFileName("host_callbacks_plugin.so"));
  main_->LoadActionPlugins();
  Settle();
  tools = Item(Top(), QStringLiteral("Tools"));
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(Menu(tools->menu()->actions(), QStringLiteral("Test")), nullptr);
  EXPECT_EQ(Item(Top(), QStringLiteral("Extras")), nullptr);
  EXPECT_EQ(main_->Action(QStringLiteral("OnePart")), nullptr);
  EXPECT_FALSE(file->actions().contains(nullptr));
  EXPECT_EQ(Item(file->actions(), QStringLiteral("Export Test")), nullptr);
}

TEST_F(PluginCommandsTest, CallbacksAnswerFromTheMainWindow) {
  Install({}, true);
  Start();
  QAction* logCallbacks = main_->Action(QStringLiteral("LogCallbacks"));
  ASSERT_NE(logCallbacks, nullptr);
  ASSERT_TRUE(IsGEDCOMFileLocked());

  // Unchanged: no question, saved, the lock released.
  logCallbacks->trigger();
  EXPECT_EQ(ReadLog(), "file=" + family_.string() + "\nsave=1\n");
  EXPECT_TRUE(questions_.asked.empty());
  EXPECT_TRUE(CanLock());

  // Changed: Cancel keeps the lock, No releases it.
  fs::remove(log_);
  ASSERT_TRUE(main_->OpenFamilyFile(family_, 1, false));
  ASSERT_TRUE(IsGEDCOMFileLocked());
  main_->Tree()->SetModified(true);
  questions_.messageAnswers = {TMessageAnswer::Cancel};
  logCallbacks->trigger();
  EXPECT_EQ(ReadLog(), "file=" + family_.string() + "\nsave=0\n");
  EXPECT_EQ(questions_.asked.size(), 1u);
  EXPECT_TRUE(IsGEDCOMFileLocked());
  EXPECT_FALSE(CanLock());
  fs::remove(log_);
  questions_.messageAnswers = {TMessageAnswer::No};
  logCallbacks->trigger();
  EXPECT_EQ(ReadLog(), "file=" + family_.string() + "\nsave=1\n");
  EXPECT_FALSE(IsGEDCOMFileLocked());
  EXPECT_TRUE(CanLock());

  // From another thread: nothing is asked or done, and the answers are those of no program.
  fs::remove(log_);
  ASSERT_TRUE(main_->OpenFamilyFile(family_, 1, false));
  main_->Tree()->SetModified(true);
  questions_.asked.clear();
  const int actions = main_->ActionList.size();
  main_->Action(QStringLiteral("SaveFromThread"))->trigger();
  EXPECT_EQ(ReadLog(), "thread file=\nthread save=0\n");
  EXPECT_TRUE(questions_.asked.empty());
  EXPECT_TRUE(IsGEDCOMFileLocked());
  EXPECT_EQ(main_->ActionList.size(), actions);
  main_->Tree()->SetModified(false);

  // An unnamed tree and no file at all: "".
  main_->FileNewExecute();
  ASSERT_EQ(main_->CurrentFileName, UnnamedFileName);
  EXPECT_EQ(main_->CurrentGEDCOMfile(), fs::path());
  main_->Tree()->SetModified(false);
  fs::remove(log_);
  logCallbacks->trigger();
  EXPECT_EQ(ReadLog().substr(0, 6), "file=\n");
  main_->FreeTree();
  main_->CurrentFileName.clear();
  fs::remove(log_);
  logCallbacks->trigger();
  EXPECT_EQ(ReadLog(), "file=\nsave=1\n");

  // After the window is gone, a plug-in gets the answers of no program.
  Stop();
  EXPECT_EQ(PlugIns().Callbacks(), nullptr);
  const ZelmHostV1* host = PlugIns().HostTable();
  EXPECT_STREQ(host->CurrentGEDCOMfile(host->context), "");
  EXPECT_EQ(host->RequestSave(host->context), 0);
}

TEST_F(PluginCommandsTest, ReloadsKeepTheToolbarAndTheMenus) {
  Install({"action_plugin.so"}, true);
  // A stored toolbar of 20 buttons with a plug-in button at position 3 and the reload command
  // at position 5.
  std::vector<std::pair<AnsiString, AnsiString>> stored;
  const char* names[] = {"FileNew", "FileOpen", "FileSave", "TestHello", "", "ReloadFromMenu", "EditIndiNew",
                         "EditIndiEdit", "", "EditLocations", "EditSources", "EditNotes", "EditMedia",
                         "EditTasks", "EditMap", "", "HelpContents", "FileSaveAs", "FileMerge", "FileStatus"};
  for (int i = 0; i < 20; ++i) {
    char key[8];
    std::snprintf(key, sizeof key, "%02X", i);
    stored.emplace_back(AnsiString(key) + ".action", names[i]);
  }
  stored.emplace_back("06.lngid", "3100");
  stored.emplace_back("09.caption", "Places!");
  WriteSettingValues("Toolbars\\Main", stored);
  Start();
  ASSERT_EQ(ButtonNames().size(), 20);
  EXPECT_EQ(ButtonNames()[3], QStringLiteral("TestHello"));
  EXPECT_EQ(ToolbarButtons(main_->ToolBar2)[3]->text(), QString::fromUtf8("Hello \xC3\xA4"));
  EXPECT_FALSE(ToolbarButtons(main_->ToolBar2)[3]->icon().isNull());

  // Cut to 15 as the toolbar editor does.
  for (int i = 0; i < 5; ++i) RemoveToolbarButton(main_->ToolBar2, ToolbarButtons(main_->ToolBar2).last());
  Settle();
  const QStringList cut = ButtonNames();
  ASSERT_EQ(cut.size(), 15);
  const std::string settingsBefore = TTemporarySettings::Read(settings_.UserFile());
  const std::size_t images = main_->Images().MenuImages.size();
  ASSERT_EQ(images, main_->Images().ButtonImagesDeactivated.size());

  auto check = [&](const char* how) {
    SCOPED_TRACE(how);
    Settle();
    EXPECT_EQ(ButtonNames(), cut);
    const QList<TToolbarButton*> buttons = ToolbarButtons(main_->ToolBar2);
    ASSERT_EQ(buttons.size(), 15);
    EXPECT_EQ(buttons[6]->text(), QStringLiteral("Add"));
    EXPECT_EQ(buttons[9]->text(), QStringLiteral("Places!"));
    EXPECT_EQ(TextTag(buttons[9]), -1);
    QAction* tools = Item(Top(), QStringLiteral("Tools"));
    ASSERT_NE(tools, nullptr);
    QMenu* test = Menu(tools->menu()->actions(), QStringLiteral("Test"));
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->actions().size(), 1);
    for (const char* entry : {"Log callbacks", "Reload from menu", "Save from a thread"}) {
      EXPECT_NE(Item(tools->menu()->actions(), QString::fromLatin1(entry)), nullptr) << entry;
    }
    EXPECT_EQ(main_->PluginActions().size(), 4 + 7);
    EXPECT_EQ(main_->Images().MenuImages.size(), images);
    EXPECT_EQ(main_->Images().ButtonImages.size(), images);
    EXPECT_EQ(main_->Images().ButtonImagesDeactivated.size(), images);
  };
  // From its menu entry, and from its toolbar button.
  Item(Menu(Top(), QStringLiteral("Tools"))->actions(), QStringLiteral("Reload from menu"))->trigger();
  check("menu entry");
  ToolbarButtons(main_->ToolBar2)[5]->click();
  check("toolbar button");
  // The landed command that reloads while it runs (it has no menu entry).
  main_->Action(QStringLiteral("TestReload"))->trigger();
  check("reloading command");
  for (int i = 0; i < 50; ++i) main_->ReloadActions();
  check("fifty reloads");
  EXPECT_EQ(TTemporarySettings::Read(settings_.UserFile()), settingsBefore);

  // The plug-in picture has the same number in all four lists.
  const int image = main_->Action(QStringLiteral("ReloadFromMenu"))->property(ActionImageProperty).toInt();
  EXPECT_GE(image, ImageCount);
  EXPECT_FALSE(main_->Images().ButtonImages[image].isNull());
  EXPECT_EQ(main_->Action(QStringLiteral("TestReload"))->property(ActionImageProperty).toInt(), -1);

  // At exit the toolbar of 15 is stored; a plug-in gone at the next start leaves a separator
  // for its button and no empty menu.
  Stop();
  PlugIns().UnloadAll();
  fs::remove(settings_.root / "program" / "action_plugin.so");
  Start();
  QStringList expected = cut;
  expected[3] = QString();
  EXPECT_EQ(ButtonNames(), expected);
  QAction* tools = Item(Top(), QStringLiteral("Tools"));
  ASSERT_NE(tools, nullptr);
  QMenu* test = Menu(tools->menu()->actions(), QStringLiteral("Test"));
  ASSERT_NE(test, nullptr);
  EXPECT_EQ(test->actions()[0]->objectName(), QStringLiteral("SecondHello"));
}

TEST(PluginPictures, TransparencyAndMenuPaths) {
  TestApplication();
  // Opaque: the bottom-left pixel's colour is transparent.
  TPluginBitmap opaque{16, 16, std::vector<std::uint32_t>(256, 0xFFFF0000u)};
  opaque.pixels[0] = 0xFF00FF00u;
  QImage picture = PluginPicture(opaque);
  EXPECT_EQ(picture.pixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(qAlpha(picture.pixel(5, 5)), 0);
  EXPECT_EQ(qAlpha(picture.pixel(0, 15)), 0);
  // Any pixel not fully opaque: the alpha is kept.
  TPluginBitmap alpha{16, 16, std::vector<std::uint32_t>(256, 0xFFFF0000u)};
  alpha.pixels[3] = 0x80FF0000u;
  picture = PluginPicture(alpha);
  EXPECT_EQ(qAlpha(picture.pixel(0, 15)), 255);
  EXPECT_EQ(qAlpha(picture.pixel(3, 0)), 0x80);

  const std::vector<AnsiString> parts = SplitMenuPath("Tools|Test|Hello");
  EXPECT_EQ(parts, (std::vector<AnsiString>{"Tools", "Test", "Hello"}));
  EXPECT_TRUE(SplitMenuPath("").empty());
  EXPECT_EQ(SplitMenuPath("A||"), (std::vector<AnsiString>{"A", "", ""}));
  EXPECT_EQ(SplitMenuPath(AnsiString(1200, 'x'))[0].size(), 999u);
  struct Case {
    const char* caption;
    const char* part;
    bool same;
  } cases[] = {
      {"&File", "File", true}, {"&File", "file", true}, {"F&ile", "&Fi&le", true}, {"File", "Files", false},
      {"\xC3\xA4nderung", "\xC4NDERUNG", true},  // "änderung" against Windows-1252 "ÄNDERUNG"
  };
  for (const Case& c : cases) EXPECT_EQ(SameMenuCaption(QString::fromUtf8(c.caption), c.part), c.same) << c.caption;
}

}  // namespace
