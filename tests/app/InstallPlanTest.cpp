// The installation's plans and record, without the installer's window.
#include "app/Install_Plan.h"
#include "gedcom/PluginLib.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Creates the parent folders first, since an output stream makes no folders, and writes a single
// byte so that the file exists as a regular, non-empty one.
void InstallPlanTestTouch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << "x";
}

// Builds a small home and program tree inside a temporary folder for each test, so that plans can
// be made and run on real files. Only the desktop folder is made in advance; the applications and
// icons folders exist just as paths until a test puts a file there.
class InstallPlanTest : public ::testing::Test {
 protected:
  InstallPlanTest() : root_(temporary_.path().toStdString()) {
    folders_.applications = root_ / "home/.local/share/applications";
    folders_.icons = root_ / "home/.local/share/icons/hicolor";
    folders_.desktop = root_ / "home/Desktop";
    fs::create_directories(folders_.desktop);
    program_ = root_ / "program/zelm";
    // Companions mixed with near misses: the language files differ in the case of their extension,
    // while other.so, readme.pdf and libzelm-x.so must stay out of the plan.
    for (const char* name : {"zelm", "deutsch.lng", "FRANCAIS.LNG", "zelm-manual.pdf", "zelm-test.so", "other.so",
                             "readme.pdf", "libzelm-x.so"})
      InstallPlanTestTouch(root_ / "program" / name);
    // A folder with the extension of a language file; the plan may list regular files only.
    fs::create_directories(root_ / "program/sub.lng");
    // The libraries the program loads on first use, as the build lays them out.
    InstallPlanTestTouch(root_ / "lib/zelm/libzelm-media.so");
    InstallPlanTestTouch(root_ / "lib/zelm/libzelm-scanner.so");
  }

  // Must stay declared before root_, which is initialised from its path. Its destructor deletes
  // the tree.
  QTemporaryDir temporary_;
  fs::path root_;
  TDesktopFolders folders_;
  fs::path program_;
};

}  // namespace

TEST_F(InstallPlanTest, StandardCopiesTheProgramAndItsCompanions) {
  const fs::path target = root_ / "home/.local/lib/Zelm with blank";
  const TInstallPlan plan = MakeInstallPlan(TInstallType::Standard, target, program_, folders_, root_ / "home");
  std::vector<std::string> names;
  for (const auto& copy : plan.copies) {
    EXPECT_EQ(copy.target, target / copy.source.filename());
    names.push_back(copy.source.filename().string());
  }
  // The comparison fixes the order too: the program, the language files with upper case before
  // lower case, the manual, the plugin, then the libraries from lib/zelm. Those lose their
  // subfolder and land directly in the target.
  EXPECT_EQ(names, (std::vector<std::string>{"zelm", "FRANCAIS.LNG", "deutsch.lng", "zelm-manual.pdf", "zelm-test.so",
                                             "libzelm-media.so", "libzelm-scanner.so"}));
  EXPECT_EQ(plan.program, target / "zelm");
  // The installed program finds them beside itself.
  EXPECT_EQ(ProgramLibraryFolders(target).back(), target);
  EXPECT_EQ(plan.menuEntry, folders_.applications / "korp-zelm.desktop");
  EXPECT_EQ(plan.launcher, folders_.desktop / "korp-zelm.desktop");
  ASSERT_EQ(plan.icons.size(), 6u);
  EXPECT_EQ(plan.icons.front(), folders_.icons / "16x16/apps/korp-zelm.png");
  EXPECT_EQ(plan.icons.back(), folders_.icons / "scalable/apps/korp-zelm.svg");

  // Into its own folder nothing is copied; Network copies nothing and starts the running program.
  EXPECT_TRUE(MakeInstallPlan(TInstallType::Standard, root_ / "program", program_, folders_, root_ / "home").copies.empty());
  // The target is passed but has no effect here: folder and program both come from the running
  // program's path.
  const TInstallPlan network = MakeInstallPlan(TInstallType::Network, target, program_, folders_, root_ / "home");
  EXPECT_TRUE(network.copies.empty());
  EXPECT_EQ(network.folder, root_ / "program");
  EXPECT_EQ(network.program, program_);

  // No launcher without a desktop folder, or when the desktop folder is the home folder.
  TDesktopFolders noDesktop = folders_;
  // This folder is never created, so the plan has to check the disk and not just whether a path is
  // set.
  noDesktop.desktop = root_ / "home/missing";
  EXPECT_TRUE(MakeInstallPlan(TInstallType::Network, target, program_, noDesktop, root_ / "home").launcher.empty());
  noDesktop.desktop = folders_.desktop;
  EXPECT_TRUE(MakeInstallPlan(TInstallType::Network, target, program_, noDesktop, folders_.desktop).launcher.empty());
}

TEST_F(InstallPlanTest, TheRecordReadsBackAsWritten) {
  TInstallationRecord record;
  record.installDir = root_ / "Zelm with blank";
  record.type = TInstallType::Standard;
  record.language = "deutsch";
  record.created = {record.installDir, record.installDir / "zelm", folders_.applications / "korp-zelm.desktop"};
  const fs::path path = root_ / "config/Korp/ZelmInstallation.conf";
  // The config folder does not exist yet, so writing has to create it before the record can be
  // read back.
  WriteInstallationRecord(path, record);
  const auto read = ReadInstallationRecord(path);
  ASSERT_TRUE(read);
  // The test sets no version in the record; it is there without the caller's help.
  EXPECT_EQ(read->version, "1.53");
  EXPECT_EQ(read->installDir, record.installDir);
  EXPECT_EQ(read->type, TInstallType::Standard);
  EXPECT_EQ(read->language, "deutsch");
  EXPECT_EQ(read->created, record.created);
  // Opened in binary so that the CR LF line ends are compared as they are on disk.
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("[Zelm]\r\nVersion=1.53\r\n"), std::string::npos);
  EXPECT_NE(text.find("InstallType=Standard\r\nLanguage=deutsch\r\n"), std::string::npos);

  EXPECT_FALSE(ReadInstallationRecord(root_ / "missing.conf"));
  EXPECT_EQ(InstallTypeOfWord("network"), TInstallType::Network);
  // An unknown word falls back to Network, the type whose record leads to no removal of files.
  EXPECT_EQ(InstallTypeOfWord("whatever"), TInstallType::Network);
}

TEST_F(InstallPlanTest, UninstallRemovesOnlyWhatTheInstallationMadeInItsFolders) {
  const fs::path dir = root_ / "home/.local/lib/Zelm";
  TInstallationRecord record;
  record.installDir = dir;
  record.type = TInstallType::Standard;
  // The parent comes first because the folders are recorded in the order they are made; removal
  // needs the reverse.
  for (const fs::path& folder : {root_ / "home/.local/lib", dir}) {
    fs::create_directories(folder);
    record.created.push_back(folder);
  }
  for (const fs::path& file : {dir / "zelm", dir / "deutsch.lng", folders_.applications / "korp-zelm.desktop",
                               folders_.desktop / "korp-zelm.desktop", folders_.icons / "16x16/apps/korp-zelm.png"}) {
    InstallPlanTestTouch(file);
    record.created.push_back(file);
  }
  record.created.push_back(folders_.icons / "16x16/apps");
  record.created.push_back(folders_.icons / "16x16");
  // Outside every folder of the installation, or relative: never removed.
  InstallPlanTestTouch(root_ / "home/Family.ged");
  record.created.push_back(root_ / "home/Family.ged");
  record.created.push_back("relative.txt");
  // Lies inside the install folder but was never created, so it must not count among the files to
  // remove.
  record.created.push_back(dir / "gone-already");

  const TUninstallPlan plan = MakeUninstallPlan(record, folders_);
  // Twelve paths are recorded: five existing files, four folders, and three that are dropped,
  // namely Family.ged, the relative path and the missing file.
  EXPECT_EQ(plan.files.size(), 5u);
  EXPECT_EQ(std::count(plan.files.begin(), plan.files.end(), root_ / "home/Family.ged"), 0);
  // The four include home/.local/lib, which is the parent of the install folder and not inside it.
  ASSERT_EQ(plan.foldersIfEmpty.size(), 4u);
  EXPECT_EQ(plan.foldersIfEmpty.front(), folders_.icons / "16x16/apps");  // deepest first

  // A file of the user's in the install folder keeps the folder and the file.
  InstallPlanTestTouch(dir / "my notes.txt");
  // The result stays empty although the install folder could not go: a folder kept because it
  // still has content is not reported as a failure.
  EXPECT_TRUE(RunUninstallPlan(plan).empty());
  EXPECT_TRUE(fs::exists(dir / "my notes.txt"));
  EXPECT_FALSE(fs::exists(dir / "zelm"));
  EXPECT_FALSE(fs::exists(folders_.desktop / "korp-zelm.desktop"));
  EXPECT_FALSE(fs::exists(folders_.icons / "16x16"));
  EXPECT_TRUE(fs::exists(root_ / "home/Family.ged"));

  // Without it, the folders the installation made go.
  fs::remove(dir / "my notes.txt");
  // The same record serves a second time. Its files are gone by now, so just the folders matter:
  // Zelm has to go before lib, which is empty only afterwards.
  RunUninstallPlan(MakeUninstallPlan(record, folders_));
  EXPECT_FALSE(fs::exists(root_ / "home/.local/lib"));

  // A network installation's record never removes from the program's folder.
  TInstallationRecord network;
  network.type = TInstallType::Network;
  network.installDir = root_ / "program";
  // The path is an existing file inside the record's own install folder, so it is the type alone
  // that keeps it out of the plan.
  network.created = {root_ / "program/zelm"};
  EXPECT_TRUE(MakeUninstallPlan(network, folders_).files.empty());
}

TEST(InstallShorteningTest, FolderTextOfFortyCharacters) {
  const std::string sixty = "/home/user/some/deeply/nested/folders/of/the/program/Zelm153";
  ASSERT_EQ(sixty.size(), 60u);
  const AnsiString shortened = ShortenedFolderText(sixty);
  EXPECT_EQ(shortened.size(), 40u);
  // The last folder is kept whole: 29 characters of the start, 3 dots and the 8 of "/Zelm153" make
  // 40.
  EXPECT_EQ(shortened, "/home/user/some/deeply/nested.../Zelm153");
  EXPECT_EQ(ShortenedFolderText("/opt/zelm"), "/opt/zelm");
  // Here the last name alone exceeds the limit, so nothing of the start remains: 3 dots and the
  // final 37 characters make 40.
  const std::string longLast = "/a/" + std::string(50, 'x');
  EXPECT_EQ(ShortenedFolderText(longLast), "..." + std::string(37, 'x'));
}
