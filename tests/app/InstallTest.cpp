// The installer window and the per-user installation in a temporary home with temporary XDG
// folders, through the desktop's real tools where they exist.
#include "AppTestSupport.h"

#include "app/CmdParam.h"
#include "app/Install.h"
#include "app/controls/GlyphButton.h"
#include "app/controls/KorpWizardLink.h"
#include "model/Language.h"
#include "model/ShellServices.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTextLayout>

#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// Every file and folder below `root`, with the file contents' size.
std::map<std::string, std::uintmax_t> Listing(const fs::path& root) {
  // Keys are relative to `root`, so two listings compare equal when the same names hold files of
  // the same size. A folder counts as 0, the same as an empty file.
  std::map<std::string, std::uintmax_t> listing;
  std::error_code error;
  // The error code versions keep a missing `root` from throwing: the iterator then equals `end`
  // and the map stays empty. An error on the way ends the walk with what was found so far.
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    const bool file = it->is_regular_file();
    listing[it->path().lexically_relative(root).string()] = file ? it->file_size() : 0;
  }
  return listing;
}

// Runs a tool to its end, waiting at most 30 seconds, and returns its normal and error output
// joined and trimmed, so that a one-word answer can be compared exactly. The child inherits this
// process's environment, so the XDG folders set by the fixture hold for the tool as well.
QString ToolAnswer(const QString& tool, const QStringList& arguments, int* exitCode = nullptr) {
  QProcess process;
  process.start(QStandardPaths::findExecutable(tool), arguments);
  process.waitForFinished(30000);
  if (exitCode) *exitCode = process.exitCode();
  return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

// The tests ask this before they rely on a desktop tool, since a build machine may not have it on
// its PATH.
bool HasTool(const char* tool) { return !QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(); }

// Fixture for an installation that touches nothing outside the temporary folder. The constructor
// lays out a home and a program folder, points the XDG variables there and replaces the services
// that would start programs or show messages by recording ones. The destructor puts the services,
// the command line and the environment back, because these belong to the process and outlive a
// single test.
class InstallTest : public ::testing::Test {
 protected:
  InstallTest() {
    TestApplication();
    home_ = settings_.root / "home";
    data_ = home_ / ".local/share";
    setEnv("XDG_DATA_HOME", data_.string());
    // The data folders searched after the home's own are the same temporary folder. Otherwise the
    // tools would also find the machine's installed entries, and the empty answer expected of
    // xdg-mime after an uninstall could be another program's entry.
    setEnv("XDG_DATA_DIRS", data_.string());
    setEnv("XDG_CONFIG_DIRS", (settings_.root / "machine").string());
    setEnv("XDG_CACHE_HOME", (settings_.root / "cache").string());
    // The desktop tools choose desktop-specific ways by these variables, so the answers would
    // depend on the session in which the tests run.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "APPIMAGE"}) unsetEnv(name);
    fs::create_directories(home_ / "Desktop");
    // The program's folder: the program, language files, manuals and a plug-in.
    program_ = settings_.root / "program/zelm";
    // A script that ends at once with 0 is enough here, since the tests copy it and name it in
    // entries but do not run it.
    TTemporarySettings::Write(program_, "#!/bin/sh\nexit 0\n");
    fs::permissions(program_, fs::perms(0755));
    for (const char* name : {"french.lng", "ITALIANO.LNG", "zelm-manual.pdf", "zelm-test.so", "other.txt"})
      TTemporarySettings::Write(settings_.root / "program" / name, name);
    // The plug-in gets another mode than the program's 0755, so the comparison of permissions
    // after copying covers two different modes, whatever the umask is.
    fs::permissions(settings_.root / "program/zelm-test.so", fs::perms(0644));
    // The copy must be taken before the first service is replaced; the destructor assigns it back.
    // The replacements capture `this` and would point to a dead fixture if they stayed.
    services_ = InstallServices();
    InstallServices().programPath = program_;
    // Taken as writable, so the standard and network ways are offered whatever rights the tests
    // run with. One test replaces this to see the other case.
    InstallServices().recordWritable = [] { return true; };
    InstallServices().startProgram = [this](const QString& program, const QString& folder) {
      started_.emplace_back(program, folder);
      return true;
    };
    // The text comes first and the caption second, but they are stored as "caption: text", the
    // form in which the tests compare them.
    InstallServices().report = [this](const QString& text, const QString& caption) {
      reports_.push_back(caption + QStringLiteral(": ") + text);
    };
    CommandLine() = TCommandLineValues();
  }
  ~InstallTest() override {
    InstallServices() = services_;
    CommandLine() = TCommandLineValues();
    // The list is replayed in the order of recording, so a variable should be changed once per
    // test: a second entry for the same name would hold the test's own value and win.
    for (auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

  void setEnv(const char* name, const std::string& value) {
    remember(name);
    setenv(name, value.c_str(), 1);
  }
  void unsetEnv(const char* name) {
    remember(name);
    unsetenv(name);
  }
  // Must run before the change. An empty optional stands for a variable that was not set, which
  // differs from one set to an empty text and is unset again at the end.
  void remember(const char* name) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  }

  // What the tests compare before and after: the home folder and the per-user configuration.
  std::map<std::string, std::uintmax_t> State() const {
    // The prefix "config/" keeps the settings files apart from the home's relative paths in the
    // one map. Sizes are compared, not contents, so a change that keeps the length goes unnoticed.
    auto state = Listing(home_);
    for (auto& [name, size] : Listing(settings_.root / "user")) state["config/" + name] = size;
    return state;
  }

  fs::path Entry() const { return data_ / "applications/korp-zelm.desktop"; }
  std::string EntryText() const { return TTemporarySettings::Read(Entry()); }

  // Removes an installation through the form's uninstall mode, which opens on page 10 with no way
  // back. Afterwards the program must not go on, and hands-off mode is on. The tests call this
  // after an installation and then compare `State()` or look for leftovers.
  void Uninstall() {
    TInstallForm form(nullptr, true);
    EXPECT_EQ(form.Page(), 10);
    EXPECT_FALSE(form.LinkBack->isEnabled());
    form.UninstallClick();
    EXPECT_FALSE(form.GoOn());
    EXPECT_TRUE(HandsOffMode());
    // A wizard opened later in the same test starts from plain command line values again.
    CommandLine() = TCommandLineValues();
  }

  // Declared first and so destroyed last: the temporary folder outlives the paths and services
  // that refer to it.
  TTemporarySettings settings_;
  fs::path home_, data_, program_;
  TInstallServices services_;
  // Program and working folder of each start that was asked for.
  std::vector<std::pair<QString, QString>> started_;
  std::vector<QString> reports_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(InstallTest, StandardInstallationThroughTheWizardAndItsUninstall) {
  TTemporarySettings::Write(home_ / "Desktop/mine.txt", "mine");
  // Taken after the user's own file is on the desktop, so the comparison at the end also proves
  // that the uninstall leaves that file alone.
  const auto before = State();
  // The blanks in the folder name make the quoting in the entry's Exec lines matter.
  const fs::path folder = home_ / ".local/lib/Zelm with blank";

  TInstallForm form(nullptr);
  EXPECT_EQ(form.Page(), 1);
  EXPECT_FALSE(form.LinkBack->isEnabled());
  ASSERT_GE(form.LangCombo->count(), 4);
  EXPECT_EQ(form.LangCombo->item(0)->text(), QStringLiteral("deutsch"));
  EXPECT_FALSE(form.LangCombo->item(0)->icon().isNull());
  // The language state and the button's caption change without leaving the page.
  form.ChooseLanguage(0);  // applied at once
  EXPECT_EQ(LanguageState().language, LanguageGerman);
  EXPECT_EQ(form.Continue->text(), QStringLiteral("Weiter"));
  form.ContinueClick();
  EXPECT_EQ(form.Page(), 2);
  EXPECT_TRUE(form.LinkBack->isEnabled());
  // `isHidden` asks for the label's own flag. The form is not shown in this test, so `isVisible`
  // would be false for its children in either case.
  EXPECT_TRUE(form.LabelNeedAdministratorRights->isHidden());
  form.BackClick();
  EXPECT_EQ(form.Page(), 1);
  form.ContinueClick();
  form.StandardClick();
  EXPECT_EQ(form.Page(), 3);
  EXPECT_EQ(form.EditInstallTo->text().toStdString(), (home_ / ".local/lib/Zelm").string());
  // Replaces the suggested folder before the click, so the checks below hold for what the user
  // typed and not for the default.
  form.EditInstallTo->setText(QString::fromStdString(folder.string()));
  form.InstallClick();
  EXPECT_EQ(form.Page(), 4);
  EXPECT_TRUE(reports_.empty());

  // The program and its companions with their permissions; the other file stays behind.
  for (const char* name : {"zelm", "french.lng", "ITALIANO.LNG", "zelm-manual.pdf", "zelm-test.so"}) {
    EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
    EXPECT_EQ(fs::status(folder / name).permissions(), fs::status(settings_.root / "program" / name).permissions()) << name;
  }
  EXPECT_FALSE(fs::exists(folder / "other.txt"));

  // The menu entry, the launcher and the icons.
  const std::string entry = EntryText();
  // The path stands in quotes because of its blanks, and `%f` outside them is where the desktop
  // puts the file to open.
  EXPECT_NE(entry.find("Exec=\"" + (folder / "zelm").string() + "\" %f"), std::string::npos) << entry;
  EXPECT_NE(entry.find("MimeType=application/x-gedcom;"), std::string::npos);
  EXPECT_NE(entry.find("Icon=korp-zelm"), std::string::npos);
  // The plain Comment and Name keys are English although the wizard was switched to German before
  // the installation.
  EXPECT_NE(entry.find("Comment=Zelm Family Tree Database"), std::string::npos);
  EXPECT_NE(entry.find("[Desktop Action uninstall]\nName=Uninstall\nExec=\"" + (folder / "zelm").string() + "\" \"-uninstall\""),
            std::string::npos);
  EXPECT_EQ(TTemporarySettings::Read(home_ / "Desktop/korp-zelm.desktop"), entry);
  for (const char* icon : {"16x16", "32x32", "48x48", "64x64", "128x128"}) {
    // The folder name gives the expected width: `stoi` reads "16x16" up to the x, which makes 16.
    // A missing or unreadable picture has width 0 and fails as well.
    const QImage image(QString::fromStdString((data_ / "icons/hicolor" / icon / "apps/korp-zelm.png").string()));
    EXPECT_EQ(image.width(), std::stoi(icon)) << icon;
  }
  EXPECT_TRUE(fs::is_regular_file(data_ / "icons/hicolor/scalable/apps/korp-zelm.svg"));
  if (HasTool("desktop-file-validate")) {
    int code = -1;
    const QString output =
        ToolAnswer(QStringLiteral("desktop-file-validate"), {QString::fromStdString(Entry().string())}, &code);
    EXPECT_EQ(code, 0) << output.toStdString();
  }
  if (HasTool("update-desktop-database")) {
    // This cache is written by update-desktop-database, so it is looked for just where that tool
    // exists.
    EXPECT_NE(TTemporarySettings::Read(data_ / "applications/mimeinfo.cache").find("application/x-gedcom=korp-zelm.desktop"),
              std::string::npos);
    if (HasTool("xdg-mime"))
      EXPECT_EQ(ToolAnswer(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                        QStringLiteral("application/x-gedcom")}),
                QStringLiteral("korp-zelm.desktop"));
  }

  // The record stands for the machine key.
  const std::optional<TInstallationRecord> record = ReadInstallationRecord(InstallationRecordPath());
  // An assertion that ends the test, since the lines below dereference the record.
  ASSERT_TRUE(record);
  EXPECT_EQ(record->version, "1.53");
  EXPECT_EQ(record->installDir, folder);
  EXPECT_EQ(record->type, TInstallType::Standard);
  // The language is recorded by its name in the list, not by a number.
  EXPECT_EQ(record->language, "deutsch");

  // "Run Zelm! now" starts the installed program in its folder; this copy ends without settings.
  form.RunNowClick();
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0].first.toStdString(), (folder / "zelm").string());
  EXPECT_EQ(started_[0].second.toStdString(), folder.string());
  EXPECT_FALSE(form.GoOn());

  // The next start reads the installed version and the chosen language; the layouts stay.
  LoadLanguageFile(LanguageEnglish, {});
  LoadLanguageConfig();
  EXPECT_EQ(LanguageState().installedVersion, "1.53");
  EXPECT_EQ(LanguageState().language, LanguageGerman);
  EXPECT_TRUE(LanguageState().layoutsFolder.empty());
  // A machine-wide file wins.
  const fs::path machineWide = settings_.root / "machine/Korp/Zelm.conf";
  // Another version number than the installed 1.53 shows which of the two files was read.
  TTemporarySettings::Write(machineWide, "[Zelm]\r\nVersion=1.60\r\n");
  LoadLanguageConfig();
  EXPECT_EQ(LanguageState().installedVersion, "1.60");
  fs::remove(machineWide);
  // The fixture does not put the language back, so the test does.
  LoadLanguageFile(LanguageEnglish, {});

  // The uninstall leaves the home as it was, and the per-user settings file goes.
  TTemporarySettings::Write(settings_.UserFile(), "[Zelm]\r\nLanguage=deutsch\r\n");
  Uninstall();
  EXPECT_FALSE(fs::exists(settings_.UserFile()));
  EXPECT_EQ(State(), before);
  if (HasTool("xdg-mime")) {
    EXPECT_EQ(ToolAnswer(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                      QStringLiteral("application/x-gedcom")}),
              QString());
  }
}

// Associating the file type uses the same entry file as the installation. The program path, the
// icon and the uninstall action must survive it, and the uninstall must still find and remove the
// entry.
TEST_F(InstallTest, AssociatingAfterInstallingKeepsTheInstallationsEntry) {
  if (!HasTool("xdg-mime")) GTEST_SKIP() << "xdg-mime is missing";
  const fs::path folder = home_ / "Zelm";
  InstallFiles(folder, TInstallType::Standard, "english");
  EXPECT_TRUE(TXdgDesktopIntegration().AssociateGedcom().ok);
  const std::string entry = EntryText();
  EXPECT_NE(entry.find("Exec=\"" + (folder / "zelm").string() + "\" %f"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Icon=korp-zelm"), std::string::npos);
  EXPECT_NE(entry.find("-uninstall"), std::string::npos);
  Uninstall();
  EXPECT_FALSE(fs::exists(Entry()));
}

// The network way leaves the program where it is and writes an entry pointing there, without an
// uninstall action. Hands off writes nothing at all, so the state equals the one before.
TEST_F(InstallTest, NetworkAndHandsOff) {
  const auto before = State();
  {
    TInstallForm form(nullptr);
    form.ContinueClick();
    form.NetworkClick();
    EXPECT_EQ(form.Page(), 4);
    EXPECT_FALSE(form.LinkBack->isEnabled());
    const std::string entry = EntryText();
    EXPECT_NE(entry.find("Exec=\"" + program_.string() + "\" %f"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("Uninstall"), std::string::npos);
    // Six files: the program and the five companions the fixture wrote beside it.
    EXPECT_EQ(Listing(settings_.root / "program").size(), 6u);  // nothing copied
    form.RunNowClick();
    // Here the running program is itself the installed one, so it goes on and no second copy is
    // started. In the standard installation it is the other way round.
    EXPECT_TRUE(form.GoOn());
    EXPECT_TRUE(started_.empty());
    EXPECT_FALSE(HandsOffMode());
  }
  Uninstall();
  EXPECT_EQ(State(), before);

  TInstallForm form(nullptr);
  form.ContinueClick();
  form.HandsOffClick();
  EXPECT_TRUE(form.GoOn());
  EXPECT_TRUE(HandsOffMode());
  EXPECT_EQ(State(), before);
}

TEST_F(InstallTest, OwnFolderFailedCopiesMissingRightsAndTheUsersFiles) {
  // Into the program's own folder nothing is copied, but the record and the entries are written.
  int copies = 0;
  // Counts and then copies as usual, so a copy attempted by mistake shows in the count.
  InstallServices().copyFile = [&](const fs::path& source, const fs::path& target) {
    ++copies;
    return CopyInstallFile(source, target);
  };
  InstallFiles(program_.parent_path(), TInstallType::Standard, "english");
  EXPECT_EQ(copies, 0);
  EXPECT_TRUE(fs::exists(Entry()));
  EXPECT_TRUE(fs::exists(InstallationRecordPath()));
  Uninstall();
  EXPECT_TRUE(fs::exists(program_));  // the program's own files are not the installation's

  // A copy that fails is reported and the others follow; the user's own file keeps the folder.
  const auto before = State();
  const fs::path folder = home_ / "apps/Zelm";
  InstallServices().copyFile = [](const fs::path& source, const fs::path& target) {
    // For french.lng the result is false without a copy being tried; the other files reach the
    // real copy function.
    return source.filename() != "french.lng" && CopyInstallFile(source, target);
  };
  const TInstallResult result = InstallFiles(folder, TInstallType::Standard, "english");
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].toStdString(), "Zelm! Installer: Cannot copy file " + (settings_.root / "program/french.lng").string());
  EXPECT_EQ(result.failedCopies.size(), 1u);
  EXPECT_FALSE(fs::exists(folder / "french.lng"));
  EXPECT_TRUE(fs::exists(folder / "ITALIANO.LNG"));
  EXPECT_TRUE(fs::exists(folder / "zelm"));
  // Written after the installation, so it is not among the installed files. The uninstall must
  // take those and leave this file with its folder.
  TTemporarySettings::Write(folder / "notes.txt", "mine");
  Uninstall();
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
  EXPECT_FALSE(fs::exists(folder / "zelm"));
  // The user's file kept this folder alive, so the test removes it before comparing with the
  // baseline.
  fs::remove_all(home_ / "apps");
  EXPECT_EQ(State(), before);

  // Without the right to write the record only hands off is offered.
  InstallServices().recordWritable = [] { return false; };
  TInstallForm form(nullptr);
  form.ContinueClick();
  EXPECT_FALSE(form.LabelNeedAdministratorRights->isHidden());
  EXPECT_FALSE(form.LinkStandard->isEnabled());
  EXPECT_FALSE(form.LinkNetwork->isEnabled());
  EXPECT_TRUE(form.LinkHandsoff->isEnabled());
  EXPECT_TRUE(form.RadioHandsOff->isChecked());
  // Calls the handler directly, past the disabled link: it must refuse by itself, and the page
  // stays 2.
  form.StandardClick();
  EXPECT_EQ(form.Page(), 2);
}

// The uninstall page, whose question is long, keeps the wizard's width of 480 pixels and shows the
// question whole.
TEST_F(InstallTest, TheUninstallPageKeepsTheWizardsWidth) {
  for (const bool uninstall : {false, true}) {
    TInstallForm form(nullptr, uninstall);
    form.show();
    // Lets the pending layout and resize events run, since the sizes are settled only then.
    QApplication::processEvents();
    EXPECT_EQ(form.width(), 480) << uninstall;
    // `heightForWidth` is the height the wrapped text needs at the label's real width. A smaller
    // label would cut off lines of the question.
    EXPECT_GE(form.LabelTitle->height(), form.LabelTitle->heightForWidth(form.LabelTitle->width())) << uninstall;
  }
}

// In German "Abbrechen" keeps room on both sides within its button.
TEST_F(InstallTest, TheGermanCancelButtonKeepsRoomAroundItsCaption) {
  LoadLanguageFile(LanguageGerman, {});
  {
    // The form is built after German is loaded and ends with this block, before English returns.
    TInstallForm form(nullptr);
    form.show();
    QApplication::processEvents();
    ASSERT_EQ(form.Cancel->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"));
    // With a caption 70 pixels wide the button must be at least 94 wide, which leaves 12 on each
    // side when centred.
    EXPECT_GE(form.Cancel->width(), form.Cancel->fontMetrics().horizontalAdvance(QStringLiteral("Abbrechen")) + 24);
  }
  LoadLanguageFile(LanguageEnglish, {});
}

// The hands-off description keeps its parameter "-handsoff" whole on one line at any width.
TEST_F(InstallTest, TheHandsOffParameterStaysWholeOnItsLine) {
  TInstallForm form(nullptr);
  const QString description = form.LinkHandsoff->Description();
  ASSERT_TRUE(description.contains(QStringLiteral("handsoff")));
  // Tries 91 widths, from 120 to 480 in steps of 4, so that the line break falls at many places of
  // the text.
  for (int width = 120; width <= 480; width += 4) {
    QTextLayout layout(description, form.LinkHandsoff->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    // An invalid line means the text is used up. Each line needs its width before its start and
    // length can be read.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      // Blanks at the break belong to the line and would hide a hyphen before them. A line ending
      // in a hyphen means the parameter was split after it.
      const QString text = description.mid(line.textStart(), line.textLength()).trimmed();
      EXPECT_FALSE(text.endsWith(QLatin1Char('-'))) << width << ": " << text.toStdString();
    }
    layout.endLayout();
  }
}

// Parsing the arguments carries out the installation itself, with type, language and folder given
// in that order after the switch. No form is made by the test, and no window may be visible
// afterwards.
TEST_F(InstallTest, TheSilentInstallationShowsNoWindow) {
  const fs::path folder = home_ / "silent Zelm";
  const TCommandLineValues values = ParseCommandLine(
      {"-install", "Standard", "english", folder.string()}, settings_.root, TCommandLineOperations::System());
  EXPECT_TRUE(values.silentInstallDone);
  EXPECT_TRUE(fs::is_regular_file(folder / "zelm"));
  EXPECT_TRUE(fs::is_regular_file(folder / "zelm-test.so"));
  const std::optional<TInstallationRecord> record = ReadInstallationRecord(InstallationRecordPath());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->language, "english");
  for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_FALSE(widget->isVisible());
  Uninstall();
  // Nothing foreign lies in the folder, so it goes as a whole.
  EXPECT_FALSE(fs::exists(folder));
}

TEST(InstallFolderText, TheNetworkDescriptionShortensTo40Characters) {
  const std::string folder = "/home/someone/programs/genealogy/zelm-tree/build/bin/release";
  ASSERT_EQ(folder.size(), 60u);
  const AnsiString shortened = ShortenedFolderText(folder);
  // The first 29 characters, three dots and the 8 of "/release" make 40: the last folder stays
  // whole and the cut falls inside "genealogy".
  EXPECT_EQ(shortened.size(), 40u);
  EXPECT_EQ(shortened, "/home/someone/programs/geneal.../release");
}
