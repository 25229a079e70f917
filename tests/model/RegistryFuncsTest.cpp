#include "model/FileIO.h"
#include "model/RegistryFuncs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A temporary XDG_CONFIG_HOME and XDG_CONFIG_DIRS, and a program folder on a "stick" whose
// mount point the test names.
class SettingsStore : public ::testing::Test {
 protected:
  SettingsStore()
      : root_(fs::temp_directory_path() / ("zelm-settings-" + std::to_string(::getpid()))),
        configHome_("XDG_CONFIG_HOME", (root_ / "config").c_str()),
        configDirs_("XDG_CONFIG_DIRS", (root_.string() + "/etc:/elsewhere").c_str()) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "stick" / "Zelm");
    UseBackend(root_ / "stick");
  }
  ~SettingsStore() override {
    scope_.reset();
    fs::remove_all(root_);
  }

  void UseBackend(const fs::path& mountPoint) {
    scope_.reset();
    TSettingsLocations locations = TSettingsLocations::FromEnvironment(root_ / "stick" / "Zelm" / "zelm");
    locations.programMountPoint = mountPoint;
    backend_ = std::make_unique<TFileSettingsBackend>(locations);
    scope_ = std::make_unique<ScopedSettingsBackend>(*backend_);
  }
  fs::path UserFile() const { return root_ / "config" / "Korp" / "Zelm.conf"; }
  fs::path EarlierUserFile() const { return root_ / "config" / "Korp" / "Pellimorant.conf"; }
  fs::path PortableFile() const { return root_ / "stick" / "Zelm" / "Zelm.MobileSettings"; }
  void Put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    WriteFileAtomically(file, text);
  }

  fs::path root_;
  ScopedEnvironment configHome_;
  ScopedEnvironment configDirs_;
  std::unique_ptr<TFileSettingsBackend> backend_;
  std::unique_ptr<ScopedSettingsBackend> scope_;
};

}  // namespace

TEST_F(SettingsStore, LocationsFollowTheEnvironment) {
  EXPECT_EQ(backend_->PathOf(TSettingsFile::User), UserFile());
  EXPECT_EQ(backend_->PathOf(TSettingsFile::Machine), root_ / "etc" / "Korp" / "Zelm.conf");
  EXPECT_EQ(backend_->PathOf(TSettingsFile::EarlierMachine), root_ / "etc" / "Korp" / "Pellimorant.conf");
  EXPECT_EQ(backend_->PathOf(TSettingsFile::Portable), PortableFile());
  ScopedEnvironment home("HOME", "/home/someone");
  ScopedEnvironment noConfigHome("XDG_CONFIG_HOME", nullptr);
  ScopedEnvironment noConfigDirs("XDG_CONFIG_DIRS", nullptr);
  TSettingsLocations defaults = TSettingsLocations::FromEnvironment("/opt/zelm/zelm");
  EXPECT_EQ(defaults.userFolder, fs::path("/home/someone/.config"));
  EXPECT_EQ(defaults.machineFolder, fs::path("/etc/xdg"));
  EXPECT_EQ(MountPointOf("/"), fs::path("/"));
}

TEST_F(SettingsStore, NothingStoredReadsTheDefaults) {
  EXPECT_EQ(ReadSettingString("", "LastGedcomFile", "none"), "none");
  EXPECT_EQ(ReadSettingInt("TaskCheck", "Count", 65535), 65535);
  EXPECT_EQ(ReadSettingPath("", "LayoutDir", "/fallback"), fs::path("/fallback"));
  EXPECT_TRUE(ReadSettingSectionValues("Windows").empty());
  EXPECT_FALSE(IsPortableSettings());
  EXPECT_FALSE(fs::exists(UserFile()));  // reading creates nothing
}

TEST_F(SettingsStore, WritesAndReadsThePerUserFile) {
  WriteSettingString("", "LastGedcomFile", "/home/a/family.ged");
  WriteSettingInt("TaskCheck", "Count", 3);
  WriteSettingString("Windows", "Main", "10,20,800,600,0,0,0");
  AnsiString longValue(1000, 'x');
  WriteSettingString("", "Long", longValue);
  EXPECT_EQ(ReadSettingString("ZELM", "lastgedcomfile", ""), "/home/a/family.ged");
  EXPECT_EQ(ReadSettingString("", "LASTGEDCOMFILE", ""), "/home/a/family.ged");
  EXPECT_EQ(ReadSettingInt("taskcheck", "COUNT", 65535), 3);
  EXPECT_EQ(ReadSettingString("", "Long", ""), longValue);  // no 255-character limit
  WriteSettingString("", "Bad", "12x");
  EXPECT_EQ(ReadSettingInt("", "Bad", 7), 7);
  EXPECT_EQ(ReadSettingSectionValues("windows"),
            (std::vector<std::pair<AnsiString, AnsiString>>{{"Main", "10,20,800,600,0,0,0"}}));
  std::string bytes = ReadFileBytes(UserFile());
  EXPECT_EQ(bytes.substr(0, 40), "[Zelm]\r\nLastGedcomFile=/home/a/family.ge");
  // Only the file: every write went through a temporary file and a rename.
  EXPECT_EQ(std::distance(fs::directory_iterator(UserFile().parent_path()), fs::directory_iterator()), 1);
  // The per-user file stores paths as they are, also on the program's volume.
  WriteSettingPath("", "PersonalDir", root_ / "stick" / "Family");
  EXPECT_EQ(ReadSettingString("", "PersonalDir", ""), PathToAnsi(root_ / "stick" / "Family"));
}

TEST_F(SettingsStore, EarlierProductIsReadOnlyWhileTheProductsKeyIsMissing) {
  Put(EarlierUserFile(),
      "[Pellimorant]\r\nLanguage=deutsch\r\n[Windows]\r\nMain=1,2,3,4,0,0,0\r\n[TaskCheck]\r\nCount=2\r\n");
  EXPECT_EQ(ReadSettingString("", "Language", ""), "deutsch");
  EXPECT_EQ(ReadSettingString("Windows", "Main", ""), "1,2,3,4,0,0,0");
  EXPECT_EQ(ReadSettingInt("TaskCheck", "Count", 65535), 2);
  EXPECT_EQ(ReadSettingString("Windows", "Indi", "d"), "d");

  WriteSettingString("Windows", "Indi", "5,6,7,8,0,0,0");
  // The product's section exists now: a value missing there is the default, not the earlier one.
  EXPECT_EQ(ReadSettingString("Windows", "Main", "d"), "d");
  EXPECT_EQ(ReadSettingString("", "Language", "d"), "d");
  // Sections that the product does not have yet are still read from the earlier product.
  EXPECT_EQ(ReadSettingInt("TaskCheck", "Count", 65535), 2);
  // Nothing is ever written to the earlier product's file.
  EXPECT_EQ(ReadFileBytes(EarlierUserFile()),
            "[Pellimorant]\r\nLanguage=deutsch\r\n[Windows]\r\nMain=1,2,3,4,0,0,0\r\n[TaskCheck]\r\nCount=2\r\n");
}

TEST_F(SettingsStore, PortableFileSwitchesTheWholeStore) {
  WriteSettingString("", "Language", "english");
  WriteSettingString("Toolbars\\Main", "00.action", "FileOpen");
  WriteSettingString("Toolbars\\Main\\Deeper", "x", "1");
  WriteSettingString("Toolbars\\Mainly", "x", "1");
  Put(PortableFile(), "");
  EXPECT_TRUE(IsPortableSettings());
  EXPECT_EQ(ReadSettingString("", "Language", "none"), "none");  // the per-user file is not read
  WriteSettingString("", "Language", "deutsch");
  WriteSettingInt("Windows", "Count", 1);
  EXPECT_EQ(ReadSettingString("", "Language", ""), "deutsch");
  EXPECT_EQ(ReadFileBytes(PortableFile()), "[Zelm]\r\nLanguage=deutsch\r\n\r\n[Windows]\r\nCount=1\r\n");

  // Deleting a sub-key acts on the per-user file only, with the sections below it.
  DeleteSettingsKey("", "Toolbars\\Main");
  EXPECT_EQ(ReadFileBytes(PortableFile()), "[Zelm]\r\nLanguage=deutsch\r\n\r\n[Windows]\r\nCount=1\r\n");
  TIniFile user = TIniFile::Load(UserFile());
  EXPECT_EQ(user.ReadString("Zelm", "Language", ""), "english");
  EXPECT_FALSE(user.SectionExists("Toolbars\\Main"));
  EXPECT_FALSE(user.SectionExists("Toolbars\\Main\\Deeper"));
  EXPECT_TRUE(user.SectionExists("Toolbars\\Mainly"));

  fs::remove(PortableFile());
  EXPECT_EQ(ReadSettingString("", "Language", ""), "english");
}

TEST_F(SettingsStore, DeletingASectionActsOnTheStoreInUse) {
  const std::string text =
      "[Toolbars\\Main]\r\n00.action=FileOpen\r\n[Toolbars\\Main\\Deeper]\r\nx=1\r\n[Toolbars\\Mainly]\r\nx=1\r\n";
  auto expectRemoved = [](const fs::path& file) {
    TIniFile ini = TIniFile::Load(file);
    EXPECT_FALSE(ini.SectionExists("Toolbars\\Main"));
    EXPECT_FALSE(ini.SectionExists("Toolbars\\Main\\Deeper"));
    EXPECT_TRUE(ini.SectionExists("Toolbars\\Mainly"));
  };
  Put(UserFile(), text);
  DeleteSettingsSection("Toolbars\\Main");
  expectRemoved(UserFile());

  // With the portable file, only its sections go (names compared without regard to case).
  Put(UserFile(), text);
  Put(PortableFile(), text);
  DeleteSettingsSection("toolbars\\main");
  expectRemoved(PortableFile());
  EXPECT_EQ(ReadFileBytes(UserFile()), text);
}

TEST_F(SettingsStore, PathsOnTheProgramsVolumeAreStoredWithStar) {
  Put(PortableFile(), "[Zelm]\r\nOld=*:\\ZelmToGo\\family.ged\r\n");
  WriteSettingPath("", "LastGedcomFile", root_ / "stick" / "Family" / "a.ged");
  WriteSettingPath("", "Other", root_ / "stickier" / "a.ged");
  WriteSettingPath("", "Relative", "Family/a.ged");
  WriteSettingPath("", "Network", "//server/share/a.ged");
  WriteSettingPath("", "Mount", root_ / "stick");
  TIniFile file = TIniFile::Load(PortableFile());
  EXPECT_EQ(file.ReadString("Zelm", "LastGedcomFile", ""), "*:/Family/a.ged");
  EXPECT_EQ(file.ReadString("Zelm", "Other", ""), PathToAnsi(root_ / "stickier" / "a.ged"));
  EXPECT_EQ(file.ReadString("Zelm", "Relative", ""), "Family/a.ged");
  EXPECT_EQ(file.ReadString("Zelm", "Network", ""), "//server/share/a.ged");
  EXPECT_EQ(file.ReadString("Zelm", "Mount", ""), "*:/");

  // Mounted elsewhere the next time: the paths follow the volume.
  UseBackend(root_ / "moved");
  EXPECT_EQ(ReadSettingPath("", "LastGedcomFile", ""), root_ / "moved" / "Family" / "a.ged");
  EXPECT_EQ(ReadSettingPath("", "Old", ""), root_ / "moved" / "ZelmToGo" / "family.ged");
  EXPECT_EQ(ReadSettingPath("", "Relative", ""), fs::path("Family/a.ged"));
  EXPECT_EQ(ReadSettingPath("", "Mount", ""), root_ / "moved");

  // A program on the root file system stores no "*:".
  UseBackend("/");
  WriteSettingPath("", "Root", root_ / "stick" / "a.ged");
  EXPECT_EQ(ReadSettingString("", "Root", ""), PathToAnsi(root_ / "stick" / "a.ged"));
}

TEST_F(SettingsStore, MachineFilesAreReadOnly) {
  Put(root_ / "etc" / "Korp" / "Zelm.conf", "[Zelm]\r\nLayoutDir=/usr/share/zelm/layouts\r\nVersion=1.53\r\n");
  EXPECT_TRUE(SettingsFileExists(TSettingsFile::Machine));
  EXPECT_FALSE(SettingsFileExists(TSettingsFile::EarlierMachine));
  EXPECT_EQ(ReadSettingFrom(TSettingsFile::Machine, "", "layoutdir"), "/usr/share/zelm/layouts");
  EXPECT_EQ(ReadSettingFrom(TSettingsFile::Machine, "", "Language"), std::nullopt);
  EXPECT_EQ(ReadSettingFrom(TSettingsFile::EarlierMachine, "", "Version"), std::nullopt);
  // The six operations never read the machine-wide file.
  EXPECT_EQ(ReadSettingString("", "Version", "none"), "none");
  EXPECT_THROW(backend_->Save(TSettingsFile::Machine, TIniFile()), EInOutError);
}

TEST_F(SettingsStore, FailedWritesAreLoggedNotThrown) {
  // The configuration folder is a file: nothing can be written below it.
  Put(root_ / "config", "not a folder");
  testing::internal::CaptureStderr();
  WriteSettingString("", "Language", "english");
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("settings"), std::string::npos) << log;
  EXPECT_EQ(ReadSettingString("", "Language", "none"), "none");
}

TEST_F(SettingsStore, WholeSectionsReadAsSingleValuesDo) {
  using Values = std::vector<std::pair<AnsiString, AnsiString>>;
  EXPECT_TRUE(ReadSettingSection("TaskCheck").empty());
  Put(EarlierUserFile(), "[TaskCheck]\r\nCount=1\r\n00.ID=7\r\n");
  EXPECT_EQ(ReadSettingSection("taskcheck"), (Values{{"Count", "1"}, {"00.ID", "7"}}));

  WriteSettingValues("TaskCheck", {{"Count", "2"}, {"01.ID", "8"}});
  EXPECT_EQ(ReadSettingSection("TaskCheck"), (Values{{"Count", "2"}, {"01.ID", "8"}}));
  EXPECT_EQ(ReadSettingInt("TaskCheck", "01.ID", 0), 8);
  EXPECT_EQ(ReadSettingSection("Windows"), Values{});

  Put(PortableFile(), "[TaskCheck]\r\nCount=0\r\n");
  EXPECT_EQ(ReadSettingSection("TaskCheck"), (Values{{"Count", "0"}}));
  WriteSettingValues("TaskCheck", {{"Count", "3"}});
  EXPECT_EQ(ReadSettingInt("TaskCheck", "Count", -1), 3);
}

TEST_F(SettingsStore, TheInstallationRecordStandsForAMissingMachineFile) {
  const fs::path record = root_ / "config" / "Korp" / "ZelmInstallation.conf";
  EXPECT_EQ(InstallationRecordPath(), record);
  EXPECT_FALSE(SettingsFileExists(TSettingsFile::Machine));
  EXPECT_FALSE(backend_->MachineKeyIsInstallationRecord());

  Put(record, "[Zelm]\r\nVersion=1.53\r\nInstallType=Standard\r\n");
  EXPECT_TRUE(SettingsFileExists(TSettingsFile::Machine));
  EXPECT_TRUE(backend_->MachineKeyIsInstallationRecord());
  EXPECT_EQ(ReadSettingFrom(TSettingsFile::Machine, "", "Version"), "1.53");
  EXPECT_EQ(ReadSettingFrom(TSettingsFile::InstallationRecord, "", "InstallType"), "Standard");
  // The store's own operations do not read it, nor write it.
  EXPECT_EQ(ReadSettingString("", "Version", "none"), "none");
  EXPECT_THROW(backend_->Save(TSettingsFile::InstallationRecord, TIniFile()), EInOutError);

  // A machine-wide file, written by a system-wide installation, wins.
  Put(root_ / "etc" / "Korp" / "Zelm.conf", "[Zelm]\r\nVersion=1.60\r\n");
  EXPECT_FALSE(backend_->MachineKeyIsInstallationRecord());
  EXPECT_EQ(ReadSettingFrom(TSettingsFile::Machine, "", "Version"), "1.60");
}

// The store keeps its parsed copy only while the file on disk is unchanged: a file written in
// place by another program, with the same size in the same second, or with an old time put
// back, is read again; the store's own writes are seen at once.
TEST_F(SettingsStore, ChangesOnDiskAreSeen) {
  auto overwriteInPlace = [&](const std::string& text) {
    std::ofstream out(UserFile(), std::ios::binary | std::ios::trunc);
    out << text;
  };
  auto age = [&] { fs::last_write_time(UserFile(), fs::file_time_type::clock::now() - std::chrono::hours(1)); };
  Put(UserFile(), "[Zelm]\r\nA=1\r\n");
  EXPECT_EQ(ReadSettingString("", "A", ""), "1");
  overwriteInPlace("[Zelm]\r\nA=2\r\n");  // same size, same file, likely the same time
  EXPECT_EQ(ReadSettingString("", "A", ""), "2");
  age();
  EXPECT_EQ(ReadSettingString("", "A", ""), "2");
  EXPECT_EQ(ReadSettingString("", "A", ""), "2");  // from the kept copy
  overwriteInPlace("[Zelm]\r\nA=33\r\n");
  age();  // the old time put back: the size and the change time still tell
  EXPECT_EQ(ReadSettingString("", "A", ""), "33");

  WriteSettingString("", "B", "x");
  EXPECT_EQ(ReadSettingString("", "B", ""), "x");
  EXPECT_EQ(ReadSettingString("", "A", ""), "33");
  EXPECT_EQ(ReadFileBytes(UserFile()), "[Zelm]\r\nA=33\r\nB=x\r\n");
  Put(UserFile(), "[Zelm]\r\nA=4\r\n");  // replaced by a rename, as a second copy writes
  EXPECT_EQ(ReadSettingString("", "A", ""), "4");
  EXPECT_EQ(ReadSettingString("", "B", "gone"), "gone");
  fs::remove(UserFile());
  EXPECT_EQ(ReadSettingString("", "A", "none"), "none");
  WriteSettingString("", "C", "y");  // into a new file, not the copy of the removed one
  EXPECT_EQ(ReadFileBytes(UserFile()), "[Zelm]\r\nC=y\r\n");
}
