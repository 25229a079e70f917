#include "app/CmdParam.h"

#include "tests/app/AppTestSupport.h"

#include <set>

namespace {

// What one parse produced: the values it returned and a record of the operations it called.
struct TCommandLineRun {
  TCommandLineValues values;
  int portableCreations = 0;
  int waits = 0;
  std::vector<TCommandLineValues> installs;
};

// Parses with "/work/here" as the current folder. Only paths listed in `existing` count as
// present, so results do not depend on the machine's disk.
TCommandLineRun ParseArguments(const std::vector<std::string>& arguments, const std::set<std::string>& existing = {}) {
  TCommandLineRun run;
  TCommandLineOperations operations;
  operations.exists = [&](const std::filesystem::path& path) { return existing.count(path.string()) > 0; };
  operations.createPortableSettings = [&] {
    ++run.portableCreations;
    return true;
  };
  // Returns at once, so a test of the instance wait does not really wait.
  operations.waitForOtherInstance = [&] { ++run.waits; };
  operations.installFiles = [&](const TCommandLineValues& values) { run.installs.push_back(values); };
  run.values = ParseCommandLine(arguments, "/work/here", operations);
  return run;
}

}  // namespace

TEST(CommandLineTest, SwitchesAndFileArguments) {
  struct TCase {
    std::vector<std::string> arguments;
    std::set<std::string> existing;
    bool handsOff;
    std::string file;
  };
  // Switches are matched without regard to case and start with "-" or "/". Since a slash also
  // begins an absolute path, "/home/user/family.ged" has to come out as a file and "/unknown" as
  // an ignored switch. Relative names are joined to the current folder and normalized:
  // "sub/../family.ged" becomes "/work/here/family.ged".
  const TCase cases[] = {
      {{"-handsoff"}, {}, true, ""},
      {{"/HANDSOFF"}, {}, true, ""},
      {{"/handsoff"}, {}, true, ""},
      {{"-HandsOff"}, {}, true, ""},
      {{"/home/user/family.ged"}, {}, false, "/home/user/family.ged"},
      {{"family.ged"}, {}, false, "/work/here/family.ged"},
      {{"sub/../family.ged", "-handsoff"}, {}, true, "/work/here/family.ged"},
      {{"-handsoff", "/home/user/family.ged"}, {}, true, "/home/user/family.ged"},
      {{"/home/user/family.ged", "/handsoff"}, {}, true, "/home/user/family.ged"},
      // A file or folder of the switch's name is the file argument.
      {{"/handsoff"}, {"/handsoff"}, false, "/handsoff"},
      // Of several file arguments the last counts; unknown switches and empty ones are ignored.
      {{"a.ged", "-whatever", "", "/unknown", "b.ged"}, {}, false, "/work/here/b.ged"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const TCommandLineRun run = ParseArguments(c.arguments, c.existing);
    EXPECT_EQ(run.values.handsOffMode, c.handsOff);
    EXPECT_EQ(run.values.commandLineFile.string(), c.file);
    EXPECT_FALSE(run.values.endProgram);
  }
}

TEST(CommandLineTest, InstallAndUninstall) {
  // With nothing after it, the switch only records a request and no files are installed.
  TCommandLineRun alone = ParseArguments({"-install"});
  EXPECT_TRUE(alone.values.installRequested);
  EXPECT_FALSE(alone.values.silentInstallDone);
  EXPECT_TRUE(alone.installs.empty());

  // Type, language and folder after the switch make the installation run at once, exactly one
  // time. These arguments are used up by the switch, so the folder does not become the file to
  // open.
  TCommandLineRun silent = ParseArguments({"/INSTALL", "Standard", "english", "/opt/zelm"});
  EXPECT_FALSE(silent.values.installRequested);
  EXPECT_TRUE(silent.values.silentInstallDone);
  ASSERT_EQ(silent.installs.size(), 1u);
  EXPECT_EQ(silent.installs[0].installType, "Standard");
  EXPECT_EQ(silent.installs[0].installLanguage, "english");
  EXPECT_EQ(silent.installs[0].installFolder, "/opt/zelm");
  EXPECT_TRUE(silent.values.commandLineFile.empty());

  // The type alone is enough for a silent installation; language and folder may be left out.
  TCommandLineRun network = ParseArguments({"-install", "network"});
  EXPECT_TRUE(network.values.silentInstallDone);
  EXPECT_EQ(network.values.installType, "network");

  // A following switch is not an install type: an install request plus hands-off mode.
  TCommandLineRun handsOff = ParseArguments({"-install", "-handsoff"});
  EXPECT_TRUE(handsOff.values.installRequested);
  EXPECT_TRUE(handsOff.values.handsOffMode);
  EXPECT_FALSE(handsOff.values.silentInstallDone);
  EXPECT_TRUE(handsOff.installs.empty());

  EXPECT_TRUE(ParseArguments({"-uninstall"}).values.uninstallRequested);
}

TEST(CommandLineTest, InstanceWaitEndsAfterTheWait) {
  // The file after the switch is not taken over, because the program is to end once the wait is
  // over.
  TCommandLineRun run = ParseArguments({"-instancewait", "family.ged"});
  EXPECT_EQ(run.waits, 1);
  EXPECT_TRUE(run.values.endProgram);
  EXPECT_TRUE(run.values.commandLineFile.empty());
}

TEST(CommandLineTest, MobileCreatesThePortableFileOnlyWhenMissing) {
  // Here only the call is counted; the checks below use the real function.
  EXPECT_EQ(ParseArguments({"-mobile"}).portableCreations, 1);

  TTemporarySettings settings;
  EXPECT_TRUE(CreatePortableSettingsFile());
  ASSERT_TRUE(std::filesystem::exists(settings.PortableFile()));
  EXPECT_EQ(settings.PortableFile().filename(), "Zelm.MobileSettings");
  EXPECT_TRUE(IsPortableSettings());

  // A file with its own content must survive a second call, which still reports success. Reading
  // and writing are binary, so the comparison covers the line ends too.
  TTemporarySettings::Write(settings.PortableFile(), "[Zelm]\r\nTaskAdvisor=0\r\n");
  EXPECT_TRUE(CreatePortableSettingsFile());
  EXPECT_EQ(TTemporarySettings::Read(settings.PortableFile()), "[Zelm]\r\nTaskAdvisor=0\r\n");
}

TEST(CommandLineTest, MobileInAReadOnlyProgramFolderGoesOnWithTheOrdinaryStore) {
  TTemporarySettings settings;
  // Permission bits do not hold root back, so creating the file would succeed there and the test
  // would prove nothing.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  std::filesystem::permissions(settings.root / "program", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_FALSE(CreatePortableSettingsFile());
  EXPECT_FALSE(IsPortableSettings());
  // Gives write access back before the destructor of `settings` removes the folder tree.
  std::filesystem::permissions(settings.root / "program", std::filesystem::perms::owner_all);
}
