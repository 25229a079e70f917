/*
 * Tests the plug-in host against real shared libraries built for the purpose. The fixture copies
 * them into a private folder under the temporary directory with fixed modes, and the tests load
 * that folder, look plug-ins and actions up by name and run them. Calls from a plug-in come back
 * through a fake callback object, which counts them and can pass a reload on to the plug-in list.
 * A log file, named by an environment variable, shows when a library was freed. The last test does
 * without the fixture, its folder and its callbacks.
 */
#include "gedcom/PluginLib.h"

#include "model/FileIO.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

const fs::path BuiltPlugins = ZELM_TEST_PLUGIN_DIR;

class FakeCallbacks final : public IPluginCallbacks {
 public:
  fs::path CurrentGEDCOMfile() override { return file; }
  bool RequestSave() override {
    ++saves;
    return true;
  }
  void ReloadActions() override {
    ++reloads;
    // This runs inside the Execute of the action that asked for it, so the list rereads its
    // actions while one of them is still on the call stack. The pointer is null until the fixture
    // sets it.
    if (plugins) plugins->RereadActions();
  }

  fs::path file = "/data/family.ged";
  int saves = 0;
  int reloads = 0;
  TPlugIns* plugins = nullptr;
};

// A plug-in folder with the test plug-ins, modes set here whatever the umask.
class PluginHost : public ::testing::Test {
 protected:
  // The process id keeps test processes that run at the same time apart. A folder left by an
  // earlier process with the same id is cleared first.
  PluginHost() : root_(fs::temp_directory_path() / ("zelm-plugins-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    // Sets folder_ within the argument; creating it creates root_ above it as well.
    fs::create_directories(folder_ = root_ / "plugins");
    ::chmod(folder_.c_str(), 0755);
    for (const char* name : {"import_plugin", "action_plugin", "plain_action_plugin", "no_info_plugin",
                             "no_interface_plugin"}) {
      Install(std::string(name) + ".so", std::string(name) + ".so", 0644);
    }
    Install("import_plugin.so", "writable_import.so", 0664);  // the group may write it
    WriteFileAtomically(folder_ / "notes.txt", "not a library");
    ::setenv("ZELM_TEST_PLUGIN_LOG", (root_ / "log.txt").c_str(), 1);
    callbacks_.plugins = &plugins_;
    plugins_.SetCallbacks(&callbacks_);
  }
  ~PluginHost() override {
    // Unloading comes first, while the library files still exist and the log variable is still
    // set, since freeing a plug-in can write to the log.
    plugins_.UnloadAll();
    ::unsetenv("ZELM_TEST_PLUGIN_LOG");
    fs::remove_all(root_);
  }

  // Copies a built plug-in into the folder through a new file and a rename, as a download does.
  void Install(const std::string& built, const std::string& name, mode_t mode) {
    const fs::path temporary = folder_ / (name + ".new");
    fs::copy_file(BuiltPlugins / built, temporary, fs::copy_options::overwrite_existing);
    ::chmod(temporary.c_str(), mode);
    // The rename gives the name a new file and leaves the old one intact for a process that has it
    // mapped. Writing over the old file would change the code of a library that is still loaded.
    // The temporary lies in the same folder, so the rename stays within one file system.
    fs::rename(temporary, folder_ / name);
  }
  // The log exists only once a plug-in has written to it; until then it reads as empty.
  std::string Log() const { return fs::exists(root_ / "log.txt") ? ReadFileBytes(root_ / "log.txt") : ""; }
  std::vector<std::string> LoadedNames() const {
    std::vector<std::string> names;
    for (const auto& plugin : plugins_.Plugins()) names.push_back(plugin->FileName().filename().string());
    return names;
  }

  fs::path root_;
  fs::path folder_;
  FakeCallbacks callbacks_;
  // Declared after callbacks_, so it is destroyed before the object it holds a pointer to.
  TPlugIns plugins_;
};

}  // namespace

TEST_F(PluginHost, LoadsTheGoodPluginsInNameOrderAndSkipsTheOthers) {
  plugins_.LoadFromFolder(folder_);
  // The folder holds six libraries and a text file. Two libraries lack what a plug-in needs and
  // one is writable by the group, which leaves three.
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"action_plugin.so", "import_plugin.so", "plain_action_plugin.so"}));
  // The lookup ignores case.
  TZelmPlugin* import = plugins_.FindByFileName("IMPORT_PLUGIN.SO");
  ASSERT_NE(import, nullptr);
  EXPECT_NE(dynamic_cast<TZelmImportPlugin*>(import), nullptr);
  EXPECT_EQ(import->major, 1);
  EXPECT_EQ(import->minor, 2);
  EXPECT_EQ(import->release, 3);
  EXPECT_EQ(import->build, 4);
  EXPECT_EQ(import->companyName, "Korp Test");
  EXPECT_EQ(import->fileDescription, "Test import");  // the callbacks came first
  EXPECT_EQ(plugins_.FindByFileName("no_info_plugin.so"), nullptr);
  EXPECT_EQ(plugins_.FindByFileName("writable_import.so"), nullptr);

  // A folder that others may write is skipped as a whole.
  plugins_.UnloadAll();
  ::chmod(folder_.c_str(), 0775);
  // The list was emptied before this call, so an empty list afterwards shows that nothing was
  // loaded from the folder.
  plugins_.LoadFromFolder(folder_);
  EXPECT_TRUE(plugins_.Plugins().empty());
  ::chmod(folder_.c_str(), 0755);
  // The folder is back at 0755, so the reason can only come from the file's own mode.
  EXPECT_TRUE(UnsafePluginReason(folder_ / "writable_import.so").has_value());
  EXPECT_FALSE(UnsafePluginReason(folder_ / "import_plugin.so").has_value());
}

TEST_F(PluginHost, LinksAndEveryFolderUpToTheRootAreCheckedAndRefusalsAreKept) {
  // A link in the safe folder to a library in a folder that others may write.
  const fs::path open = root_ / "open";
  fs::create_directories(open);
  ::chmod(open.c_str(), 0777);
  fs::copy_file(BuiltPlugins / "import_plugin.so", open / "import_plugin.so");
  ::chmod((open / "import_plugin.so").c_str(), 0644);
  fs::create_symlink(open / "import_plugin.so", folder_ / "linked_import.so");
  std::optional<std::string> reason = UnsafePluginReason(folder_ / "linked_import.so");
  ASSERT_TRUE(reason);
  // The reason names the folder the link leads to, not the one it lies in. The path is made
  // canonical because the temporary directory may itself be reached through a link.
  EXPECT_NE(reason->find(fs::canonical(open).string()), std::string::npos) << *reason;
  EXPECT_NE(reason->find("mode 0777"), std::string::npos) << *reason;
  // With the sticky bit and owned by root, as /tmp is, the folder is safe; owned by the user
  // only when that is root.
  ::chmod(open.c_str(), 01777);
  EXPECT_EQ(UnsafePluginReason(folder_ / "linked_import.so").has_value(), ::geteuid() != 0);
  ::chmod(open.c_str(), 0755);
  EXPECT_FALSE(UnsafePluginReason(folder_ / "linked_import.so").has_value());
  fs::remove(folder_ / "linked_import.so");

  // A folder above the plug-in folder that the group may write.
  ::chmod(root_.c_str(), 0775);
  reason = UnsafePluginReason(folder_ / "import_plugin.so");
  ASSERT_TRUE(reason);
  EXPECT_NE(reason->find("mode 0775"), std::string::npos) << *reason;
  plugins_.LoadFromFolder(folder_);
  EXPECT_TRUE(plugins_.Plugins().empty());
  ASSERT_FALSE(plugins_.Refused().empty());
  // Refusals are listed in name order too, so the action plug-in comes first.
  EXPECT_EQ(plugins_.Refused().front().library, folder_ / "action_plugin.so");
  EXPECT_NE(plugins_.Refused().front().reason.find(fs::canonical(root_).string()), std::string::npos);
  ::chmod(root_.c_str(), 0755);
  plugins_.Reload();
  // Reload goes back to the folder loaded last and starts the refusals afresh; otherwise those
  // from the load before would still count here.
  EXPECT_EQ(plugins_.Refused().size(), 1u);  // the one the group may write
  EXPECT_EQ(plugins_.Refused().front().library, folder_ / "writable_import.so");
  EXPECT_NE(plugins_.Refused().front().reason.find("mode 0664"), std::string::npos);
}

TEST_F(PluginHost, TheImportPluginConvertsAFile) {
  plugins_.LoadFromFolder(folder_);
  const fs::path source = root_ / "family.tff";
  WriteFileAtomically(source, "Anna Meier\nJohann Georg Schmidt\n");
  TZelmImportPlugin* import = plugins_.FindImportPlugin(source);
  ASSERT_NE(import, nullptr);
  EXPECT_EQ(plugins_.FindImportPlugin(root_ / "family.ged"), nullptr);
  EXPECT_EQ(import->GetFilter(), "Test family files (*.tff)|*.tff");
  EXPECT_EQ(import->GetFilterMask(), "*.tff");
  const fs::path target = root_ / "converted.ged";
  ASSERT_TRUE(import->Import(source, target, 0));
  // The last word of each line becomes the surname between slashes and the words before it the
  // given names, so "Johann Georg Schmidt" gives "Johann Georg /Schmidt/".
  EXPECT_EQ(ReadFileBytes(target),
            "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Anna /Meier/\r\n"
            "0 @I2@ INDI\r\n1 NAME Johann Georg /Schmidt/\r\n0 TRLR\r\n");
  // A missing source is reported by the result, not by an exception.
  EXPECT_FALSE(import->Import(root_ / "missing.tff", root_ / "none.ged", 0));

  // The open dialog offers the plug-in's files.
  const TFileFilters filters = OpenFileFilter(plugins_);
  ASSERT_EQ(filters.size(), 5u);
  // The first entry joins the program's own mask with those of the import plug-ins.
  EXPECT_EQ(filters[0].masks, (std::vector<AnsiString>{"*.ged", "*.tff"}));
  // The description already ends in the mask, which must not appear a second time.
  EXPECT_EQ(QtFilterEntry(filters[3]), "Test family files (*.tff)");
}

TEST_F(PluginHost, ActionsWithTheirStatesAndPictures) {
  plugins_.LoadFromFolder(folder_);
  TZelmAction* hello = plugins_.FindAction("testHELLO");
  ASSERT_NE(hello, nullptr);
  EXPECT_EQ(hello->Name(), "TestHello");
  // The caption stays in a single-byte character set: E4 is "ä" in Windows-1252.
  EXPECT_EQ(hello->Caption(), "Hello \xE4");
  EXPECT_EQ(hello->MenuPath(), "Tools|Test|Hello");
  ASSERT_TRUE(hello->bitmap16 && hello->bitmap24);
  EXPECT_EQ(hello->bitmap16->Pixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(hello->bitmap16->Pixel(15, 15), 0xFFFF0000u);
  // Without a large picture the small one sits at 4,4 of it.
  EXPECT_EQ(hello->bitmap24->width, 24);
  // The margin is (24 - 16) / 2 = 4, so the small picture covers 4 to 19 both ways, and 0 and 20
  // lie just outside it.
  EXPECT_EQ(hello->bitmap24->Pixel(4, 4), 0xFF00FF00u);
  EXPECT_EQ(hello->bitmap24->Pixel(19, 19), 0xFFFF0000u);
  EXPECT_EQ(hello->bitmap24->Pixel(0, 0), 0u);
  EXPECT_EQ(hello->bitmap24->Pixel(20, 20), 0u);

  TZelmAction* both = plugins_.FindAction("TestBoth");
  ASSERT_TRUE(both && both->bitmap16 && both->bitmap24);
  EXPECT_EQ(both->bitmap16->Pixel(3, 3), 0xFF0000FFu);
  // Row 23 starts at pixel 23 * 26 = 598; taking the width of 24 as the row length would start it
  // at 552 and read the wrong pixels.
  EXPECT_EQ(both->bitmap24->Pixel(23, 23), 0xFF123456u);  // rows 26 pixels apart
  EXPECT_EQ(both->bitmap24->Pixel(0, 23), 0xFF00FF00u);
  TZelmAction* reload = plugins_.FindAction("TestReload");
  ASSERT_NE(reload, nullptr);
  EXPECT_FALSE(reload->bitmap16 || reload->bitmap24);
  EXPECT_EQ(plugins_.FindAction("TestLong")->Caption(), std::string(255, 'x'));  // cut at the buffer

  // GetStatus sets what it knows; the rest keeps the command's state.
  EXPECT_FALSE(hello->GetEnabled());
  EXPECT_TRUE(hello->GetVisible());
  EXPECT_TRUE(both->GetEnabled());
  EXPECT_TRUE(both->GetVisible());
  TZelmAction* plain = plugins_.FindAction("PlainAction");
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->GetEnabled());  // no GetStatus at all
  EXPECT_TRUE(plain->GetVisible());

  // The callbacks arrive at the program.
  EXPECT_EQ(hello->Execute(0, 0), 16 * 10 + 1);
  EXPECT_EQ(callbacks_.saves, 1);
  EXPECT_EQ(plain->Execute(0, 0), 1);
  // A command that has the commands read again while it runs.
  EXPECT_EQ(reload->Execute(0, 0), 7);
  EXPECT_EQ(callbacks_.reloads, 1);
  // Looked up again by name, because the reread may have replaced the object that reload points
  // to.
  EXPECT_NE(plugins_.FindAction("TestReload"), nullptr);
  EXPECT_EQ(plugins_.FindActionPlugin("testreload"), plugins_.FindByFileName("action_plugin.so"));
}

TEST_F(PluginHost, UnloadFreesAndAReloadRunsTheReplacedLibrary) {
  plugins_.LoadFromFolder(folder_);
  plugins_.Unload(plugins_.FindByFileName("action_plugin.so"));
  EXPECT_EQ(Log(), "free\n");
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"import_plugin.so", "plain_action_plugin.so"}));
  EXPECT_EQ(plugins_.FindAction("TestHello"), nullptr);
  EXPECT_EQ(plugins_.FindAction("PlainAction")->Caption(), "Plain v1");

  // A newer version replaces the file; the reload unloads the old one and loads the new code.
  Install("plain_action_plugin_v2.so", "plain_action_plugin.so", 0644);
  plugins_.Reload();
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"action_plugin.so", "import_plugin.so", "plain_action_plugin.so"}));
  TZelmAction* plain = plugins_.FindAction("PlainAction");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Caption(), "Plain v2");
  EXPECT_EQ(plain->Execute(0, 0), 2);
  EXPECT_EQ(plugins_.FindByFileName("plain_action_plugin.so")->major, 2);
  plugins_.UnloadAll();
  // Only the action plug-in logs its release: once for the Unload above and once here, after
  // Reload had loaded it again. Unloading the other two adds no line.
  EXPECT_EQ(Log(), "free\nfree\n");
  EXPECT_TRUE(plugins_.Plugins().empty());
}

TEST(PluginHostAlone, LibrariesThatAreNoPlugins) {
  TPlugIns plugins;
  const fs::path folder = fs::temp_directory_path() / ("zelm-noplugins-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
  for (const char* name : {"no_info_plugin.so", "no_interface_plugin.so"}) {
    fs::copy_file(BuiltPlugins / name, folder / name);
    ::chmod((folder / name).c_str(), 0644);
    EXPECT_FALSE(plugins.LoadPlugin(folder / name)) << name;
  }
  EXPECT_FALSE(plugins.LoadPlugin(folder / "missing.so"));
  // A folder that does not exist leaves the list empty and does not throw.
  plugins.LoadFromFolder(folder / "missing");
  EXPECT_TRUE(plugins.Plugins().empty());
  // A plug-in outside any list still loads; its callbacks answer "nothing".
  fs::copy_file(BuiltPlugins / "import_plugin.so", folder / "import_plugin.so");
  ::chmod((folder / "import_plugin.so").c_str(), 0644);
  TZelmImportPlugin alone(folder / "import_plugin.so");
  ASSERT_TRUE(alone.Load());
  EXPECT_TRUE(alone.CanHandleFile("a.tff"));
  alone.Unload();
  // Once unloaded, the object answers for itself and must not call into the closed library.
  EXPECT_FALSE(alone.CanHandleFile("a.tff"));
  fs::remove_all(folder);
}
