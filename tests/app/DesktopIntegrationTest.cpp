// The real desktop tools on temporary XDG folders, as a generic desktop.
#include "app/DesktopIntegration.h"
#include "app/ShellOpen.h"
#include "tests/app/AppTestSupport.h"

#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>

namespace {

class DesktopIntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    // The skip leaves SetUp before anything is saved or changed. TearDown still runs then and
    // finds an empty list.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty()) GTEST_SKIP() << "no xdg-mime";
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                             "KDE_FULL_SESSION", "PATH"}) {
      const char* value = std::getenv(name);
      // The value is copied, since the pointer from getenv may not survive a later setenv. An
      // unset variable is kept apart from an empty one, so TearDown can unset it again.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("XDG_DATA_HOME", (settings_.root / "data").string().c_str(), 1);
    // An empty folder stands in for the system's data, so programs and types installed on the
    // machine cannot change the answers.
    setenv("XDG_DATA_DIRS", (settings_.root / "system").string().c_str(), 1);
    std::filesystem::create_directories(settings_.root / "system");
    // The xdg tools choose a desktop's own helper by these variables. Without them they take the
    // generic way, which works on plain files that the tests can read.
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("DESKTOP_SESSION");
    unsetenv("KDE_FULL_SESSION");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  // Error output is merged into the returned text, so a failing check can print what the tool
  // said. Waits at most 30 seconds.
  static QString Run(const QString& tool, const QStringList& arguments, int* exitCode = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    process.waitForFinished(30000);
    if (exitCode) *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAll()).trimmed();
  }
  std::filesystem::path Applications() const { return settings_.root / "data" / "applications"; }

  TTemporarySettings settings_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(DesktopIntegrationTest, AssociatingMakesTheEntryThePackageAndTheDefault) {
  // xdg-mime answers only entries whose program exists.
  const std::filesystem::path program = settings_.root / "bin" / "zelm";
  std::filesystem::create_directories(program.parent_path());
  std::filesystem::copy_file("/bin/true", program);
  TXdgDesktopIntegration desktop(program);
  EXPECT_EQ(desktop.GedcomAssociation(), TGedcomAssociation::None);
  const TDesktopResult result = desktop.AssociateGedcom();
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  EXPECT_EQ(desktop.GedcomAssociation(), TGedcomAssociation::ThisProgram);

  const std::filesystem::path entry = Applications() / ZelmDesktopEntryName;
  const std::string text = TTemporarySettings::Read(entry);
  // The path stands in quotes and %f, where the opened file goes, stays outside them.
  EXPECT_NE(text.find("Exec=\"" + program.string() + "\" %f\n"), std::string::npos) << text;
  EXPECT_NE(text.find("MimeType=application/x-gedcom;\n"), std::string::npos);
  // The validator is optional: without it on the machine this check is left out and the rest of
  // the test still counts.
  if (const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
      !validate.isEmpty()) {
    int code = -1;
    const QString output = Run(validate, {QString::fromStdString(entry.string())}, &code);
    EXPECT_EQ(code, 0) << output.toStdString();
  }
  const std::string globs = TTemporarySettings::Read(settings_.root / "data" / "mime" / "globs2");
  // A line of globs2 starts with a weight, as in "50:application/x-gedcom:*.ged", so only the part
  // after it is looked for.
  EXPECT_NE(globs.find("application/x-gedcom:*.ged"), std::string::npos) << globs;
  const std::string apps = TTemporarySettings::Read(settings_.root / "user" / "mimeapps.list");
  EXPECT_NE(apps.find("application/x-gedcom=korp-zelm.desktop"), std::string::npos) << apps;

  // Another program made the default.
  TTemporarySettings::Write(Applications() / "other.desktop",
                            "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\nMimeType=application/x-gedcom;\n");
  // The default is changed behind the back of the same desktop object, so its next answer has to
  // come from the current state and not from what it did earlier.
  Run(QStringLiteral("xdg-mime"), {"default", "other.desktop", "application/x-gedcom"});
  EXPECT_EQ(desktop.GedcomAssociation(), TGedcomAssociation::AnotherProgram);
}

TEST_F(DesktopIntegrationTest, AMissingToolIsNamedAndABadPathWritesNothing) {
  // This folder is never created, so no tool can be found by name. TearDown puts the real PATH
  // back.
  setenv("PATH", (settings_.root / "empty").string().c_str(), 1);
  TXdgDesktopIntegration desktop("/opt/zelm/zelm");
  const TDesktopResult result = desktop.AssociateGedcom();
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.message.contains(QStringLiteral("xdg-mime"))) << result.message.toStdString();
  EXPECT_EQ(desktop.GedcomAssociation(), TGedcomAssociation::None);

  // Clears whatever the first attempt may have left, so that an entry found at the end could only
  // come from the bad path.
  std::filesystem::remove_all(Applications());
  // A desktop entry is read line by line, and a line break in the path would split its Exec line
  // in two.
  TXdgDesktopIntegration badPath("/opt/zelm\n/zelm");
  EXPECT_FALSE(badPath.AssociateGedcom().ok);
  EXPECT_FALSE(std::filesystem::exists(Applications() / ZelmDesktopEntryName));
}

TEST(DesktopEntryTest, TheEntryWithActionsAndTheMimePackage) {
  TDesktopEntry entry;
  entry.program = "/usr/bin/zelm";
  entry.comment = "Family trees";
  entry.icon = "zelm";
  entry.actions.push_back({"uninstall", "Uninstall", "/usr/bin/zelm", {"-uninstall"}});
  // Name, type, terminal and category lines appear although the test sets none of them, so they
  // come from defaults. Arguments of an action are quoted one by one, after the quoted program.
  EXPECT_EQ(DesktopEntryText(entry).value(),
            "[Desktop Entry]\nType=Application\nName=Zelm\nComment=Family trees\nIcon=zelm\n"
            "Exec=\"/usr/bin/zelm\" %f\nMimeType=application/x-gedcom;\nTerminal=false\nCategories=Office;\n"
            "Actions=uninstall;\n\n[Desktop Action uninstall]\nName=Uninstall\nExec=\"/usr/bin/zelm\" \"-uninstall\"\n");
  // One unusable program in an action is enough to get no text at all, even though the main
  // program is fine.
  entry.actions[0].program = "/bad\npath";
  EXPECT_FALSE(DesktopEntryText(entry));
  EXPECT_NE(GedcomMimePackageText().find("<glob pattern=\"*.ged\"/>"), std::string::npos);
}

TEST_F(DesktopIntegrationTest, AssociatingKeepsTheInstallationsEntry) {
  // The space in the folder name makes the quotes of the Exec line matter.
  const std::filesystem::path installed = settings_.root / "opt" / "Zelm Folder" / "zelm";
  const std::filesystem::path running = settings_.root / "bin" / "zelm";
  for (const auto& program : {installed, running}) {
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file("/bin/true", program);
  }
  // The source is set for the whole process and its lambda refers to a local path, so it must be
  // taken away before this test ends.
  SetInstalledDesktopEntrySource([&]() -> std::optional<TDesktopEntry> {
    TDesktopEntry entry;
    entry.program = installed.string();
    entry.comment = "Zelm Family Tree Database";
    entry.icon = "korp-zelm";
    // Left empty, yet the written entry must name the GEDCOM type: associating adds it.
    entry.mimeTypes = {};
    entry.actions.push_back({"uninstall", "Uninstall", installed.string(), {"-uninstall"}});
    return entry;
  });
  TXdgDesktopIntegration desktop(running);
  const TDesktopResult result = desktop.AssociateGedcom();
  // Comes before the first assertion on the result, which could leave the test early with the
  // source still set.
  SetInstalledDesktopEntrySource(nullptr);
  ASSERT_TRUE(result.ok) << result.message.toStdString();
  const std::string text = TTemporarySettings::Read(Applications() / ZelmDesktopEntryName);
  EXPECT_NE(text.find("Exec=\"" + installed.string() + "\" %f\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(running.string()), std::string::npos) << text;
  for (const char* line : {"Icon=korp-zelm\n", "Comment=Zelm Family Tree Database\n", "MimeType=application/x-gedcom;\n",
                           "Actions=uninstall;\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  }
  // The entry starts the installed copy while the running one asks, and that still counts as this
  // program.
  EXPECT_EQ(desktop.GedcomAssociation(), TGedcomAssociation::ThisProgram);

  // Without an installation the entry runs the program itself again.
  ASSERT_TRUE(desktop.AssociateGedcom().ok);
  const std::string plain = TTemporarySettings::Read(Applications() / ZelmDesktopEntryName);
  EXPECT_NE(plain.find("Exec=\"" + running.string() + "\" %f\n"), std::string::npos) << plain;
  // The action of the earlier entry is gone, so the file is written anew and not merged with the
  // old one.
  EXPECT_EQ(plain.find("Actions="), std::string::npos);
}

// A written file whose type no program of the desktop opens is not handed to the desktop's
// opener (which would start its helper and report success for nothing): the quick exports then
// say where the file is.
TEST_F(DesktopIntegrationTest, ATypeThatNoProgramOpensIsToldApart) {
  const QString pdf = QStringLiteral("application/pdf");
  // With the data folders of this fixture no entry names PDF, whatever the machine has installed.
  EXPECT_FALSE(DesktopHasProgramForType(pdf));
  // A type the program cannot tell is left to the desktop's opener.
  EXPECT_TRUE(DesktopHasProgramForType(QString()));

  // With a program for PDF files it is.
  const std::filesystem::path viewer = settings_.root / "bin" / "viewer";
  std::filesystem::create_directories(viewer.parent_path());
  // The viewer has to exist as a program, as an entry whose program is missing would not be
  // answered.
  std::filesystem::copy_file("/bin/true", viewer);
  TTemporarySettings::Write(Applications() / "viewer.desktop",
                            "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + viewer.string() +
                                " %f\nMimeType=application/pdf;\n");
  // The entry is written before it is made the default, because the tool refers to it by its file
  // name.
  Run(QStringLiteral("xdg-mime"), {"default", "viewer.desktop", "application/pdf"});
  // The same type gave false above, so the answer is looked up again and not remembered.
  EXPECT_TRUE(DesktopHasProgramForType(pdf));
}
