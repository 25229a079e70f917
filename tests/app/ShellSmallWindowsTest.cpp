// The welcome, status, error report and manual windows, and the commands that open them.
#include "app/CmdParam.h"
#include "app/ErrorReport.h"
#include "app/FileDialogs.h"
#include "app/HelpSelectFile.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/ShellOpen.h"
#include "app/Status.h"
#include "app/Welcome.h"
#include "app/WindowRegistry.h"
#include "gedcom/GEDCOMfile.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/qt/TranslateForm.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ProgramTest.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// A header with its program, corporation and address, and lines the reader warns about (one
// with a value outside ASCII).
const char* const ShellSmallWindowsTestWarningFile =
    "0 HEAD\r\n1 SOUR OTHERPROG\r\n2 CORP Family Software Ltd\r\n3 ADDR 1 High Street\r\n4 CONT Springfield\r\n"
    "1 CHAR UTF-8\r\n"
    "0 @I1@ INDI\r\n1 NAME Ann /Brown/\r\n1 QQQQ M\xC3\xBCller\r\n0 @I2@ INDI\r\n1 NAME Bob /Brown/\r\n0 TRLR\r\n";
// One individual and nothing to warn about, for tests that only need an open tree. Starting with a
// file also keeps the welcome window away.
const char* const ShellSmallWindowsTestCleanFile =
    "0 HEAD\r\n1 SOUR ZELM\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME John /Smith/\r\n0 TRLR\r\n";

// Runs the program with scripted answers to questions and file dialogs, so that no test waits for
// a user. The data home is moved into the temporary folder, which keeps the manuals of the real
// account out of the tests.
class ShellSmallWindowsTest : public TProgramTest {
 protected:
  void SetUp() override {
    TestApplication();
    SetQuestions(&questions_);
    SetFileDialogs(&dialogs_);
    // The command line values are global. Without the reset, a file named by an earlier test could
    // still be there at the next start.
    CommandLine() = TCommandLineValues();
    folder_ = settings_.root / "data";
    std::filesystem::create_directories(folder_);
    dataHome_ = settings_.root / "data-home";
    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied before setenv runs, since the pointer from getenv may not survive that
    // call. An unset variable is kept as an empty string.
    oldDataHome_ = old ? old : "";
    setenv("XDG_DATA_HOME", dataHome_.c_str(), 1);
  }
  void TearDown() override {
    // The program stops first, while the scripted questions and dialogs are still installed, so
    // that anything it asks on its way out still reaches them. Only then are the pointers to these
    // members withdrawn.
    Stop();
    UnlockGEDCOMFile();
    SetFileDialogs(nullptr);
    SetQuestions(nullptr);
    CommandLine() = TCommandLineValues();
    // An empty copy means the variable was unset or empty before; both cases end with it unset.
    if (oldDataHome_.empty()) {
      unsetenv("XDG_DATA_HOME");
    } else {
      setenv("XDG_DATA_HOME", oldDataHome_.c_str(), 1);
    }
  }

  // Writes the text under the data folder and returns its path, ready to be passed to Start. The
  // text is a C string and so ends at its first zero byte.
  std::filesystem::path Fixture(const std::string& name, const char* text) {
    const std::filesystem::path path = folder_ / name;
    TTemporarySettings::Write(path, text);
    return path;
  }
  static void Touch(const std::filesystem::path& file) { TTemporarySettings::Write(file, ""); }
  // qobject_cast passes null through, so a null result here means that the registry holds no such
  // window. The tests use that as their check for closed.
  TWelcomeForm* Welcome() const { return qobject_cast<TWelcomeForm*>(Windows().Get(TSingleWindow::WelcomeWindow)); }
  TStatusForm* Status() const { return qobject_cast<TStatusForm*>(Windows().Get(TSingleWindow::StatusWindow)); }
  // Searches all questions asked since the test began, not just the last one, so a number
  // confirmed earlier in the same test still counts.
  bool Confirmed(int textNumber) const {
    for (const auto& asked : questions_.asked) {
      if (asked.kind == TScriptedQuestions::TAsked::Confirm && asked.textNumber == textNumber) return true;
    }
    return false;
  }

  TTemporarySettings settings_;
  TScriptedQuestions questions_;
  TScriptedFileDialogs dialogs_;
  std::filesystem::path folder_, dataHome_;
  std::string oldDataHome_;
};

// ---- The welcome window

TEST_F(ShellSmallWindowsTest, WelcomeWindowShowsAtStartUnlessAFileCameOnTheCommandLine) {
  Start(Fixture("clean.ged", ShellSmallWindowsTestCleanFile));
  EXPECT_EQ(Welcome(), nullptr);
  Stop();
  Start();
  TWelcomeForm* welcome = Welcome();
  ASSERT_NE(welcome, nullptr);
  EXPECT_TRUE(welcome->isVisible());
  EXPECT_EQ(welcome->windowTitle(), QStringLiteral("Welcome to Zelm!"));
  // Over the client area below the toolbar, centred across it.
  QWidget* client = main_->centralWidget();
  // The main window's position is in screen coordinates and the client's is relative to it, so
  // their sum places the client area on the screen, where it can be compared with the welcome
  // window.
  const QRect area(main_->geometry().topLeft() + client->pos(), client->size());
  EXPECT_GE(welcome->frameGeometry().top(), area.top());
  // Two pixels of tolerance allow for the rounding when widths are halved.
  EXPECT_NEAR(welcome->frameGeometry().center().x(), area.center().x(), 2);
  // Help > Welcome Screen brings the one window to the front instead of making a second.
  main_->Action("HelpWelcomeForm")->trigger();
  EXPECT_EQ(Welcome(), welcome);
}

TEST_F(ShellSmallWindowsTest, TickedCheckBoxKeepsTheWelcomeWindowAwayAtTheNextStart) {
  Start();
  ASSERT_NE(Welcome(), nullptr);
  EXPECT_FALSE(Welcome()->CheckBox1->isChecked());
  Welcome()->CheckBox1->click();
  // The click reaches the setting at once. The restart that follows shows that it also outlives
  // the run.
  EXPECT_TRUE(setup_->Settings.DontShowWelcomeForm);
  Stop();
  Start();
  EXPECT_EQ(Welcome(), nullptr);
  EXPECT_TRUE(setup_->Settings.DontShowWelcomeForm);
  // Opened by its command, it shows the box ticked; unticking lets it come back.
  main_->Action("HelpWelcomeForm")->trigger();
  ASSERT_NE(Welcome(), nullptr);
  EXPECT_TRUE(Welcome()->CheckBox1->isChecked());
  Welcome()->CheckBox1->click();
  Stop();
  Start();
  EXPECT_NE(Welcome(), nullptr);
}

TEST_F(ShellSmallWindowsTest, WelcomeButtonsRunTheirCommandsAfterTheClickHandlerReturned) {
  Start();
  ASSERT_NE(Welcome(), nullptr);
  Welcome()->ButtonFileOpen->click();
  // Posted: nothing has run yet.
  EXPECT_TRUE(dialogs_.requests.empty());
  // No event loop runs here, so the posted command waits until it is delivered by hand. This round
  // has no scripted answer: the request is recorded, and the welcome window stays for the second
  // click.
  QCoreApplication::sendPostedEvents(main_.get());
  ASSERT_EQ(dialogs_.requests.size(), 1u);
  EXPECT_FALSE(dialogs_.requestWasSave[0]);

  // Open with a file chosen closes the welcome window.
  dialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString(Fixture("clean.ged", ShellSmallWindowsTestCleanFile).string()), 1});
  Welcome()->ButtonFileOpen->click();
  QCoreApplication::sendPostedEvents(main_.get());
  // A widget given to deleteLater goes only when its DeferredDelete event is delivered. Asking for
  // that event type by name does this without an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Welcome(), nullptr);
  EXPECT_EQ(main_->CurrentFileName.filename(), "clean.ged");

  // Every button carries the tag of a main window action.
  ShowWelcomeForm();
  ASSERT_NE(Welcome(), nullptr);
  for (QToolButton* button : {Welcome()->ButtonFileNew, Welcome()->ButtonFileOpen, Welcome()->ButtonHelpDownload,
                              Welcome()->ButtonHelpHomepage, Welcome()->ButtonHelpContents}) {
    bool found = false;
    // Button and action are matched by equal tags alone, so changing a tag on one side means
    // changing it on the other.
    for (QAction* action : main_->ActionList) found = found || TextTag(action) == TextTag(button);
    EXPECT_TRUE(found) << button->objectName().toStdString();
    EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
  }
}

TEST_F(ShellSmallWindowsTest, HomepageFollowsTheInterfaceLanguage) {
  Start(Fixture("clean.ged", ShellSmallWindowsTestCleanFile));
  TRecordingShellOpener opener;
  // The opener records addresses instead of starting a browser. The scope is declared after it and
  // so is destroyed first, which means the opener is still alive when the scope ends.
  ScopedShellOpener scope(opener);
  main_->Action("HelpHomepage")->trigger();
  // The language changes while the program runs, with no restart between the two triggers, so the
  // address has to be picked at each click.
  LoadLanguageFile(LanguageGerman, {});
  main_->Action("HelpHomepage")->trigger();
  ASSERT_EQ(opener.opened.size(), 2u);
  EXPECT_EQ(opener.opened[0].toString(), HomePageAddress(false));
  EXPECT_EQ(opener.opened[1].toString(), HomePageAddress(true));
  // Without this check the two comparisons above would also pass if both languages shared one
  // address.
  EXPECT_NE(HomePageAddress(false), HomePageAddress(true));
}

// ---- The status window

TEST_F(ShellSmallWindowsTest, StatusShowsTheCountsAndFollowsChangesWithinASecond) {
  Start(Fixture("warnings.ged", ShellSmallWindowsTestWarningFile));
  QAction* status = main_->Action("FileStatus");
  ASSERT_TRUE(status->isEnabled());
  status->trigger();
  TStatusForm* form = Status();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(status->isChecked());
  // The file has two INDI records and no family, which gives the starting counts 2 and 0.
  EXPECT_EQ(form->IndiCount->text(), QStringLiteral("2"));
  EXPECT_EQ(form->FamilyCount->text(), QStringLiteral("0"));
  EXPECT_EQ(form->TaskCount->text(), QStringLiteral("0"));

  // These calls change the model without telling the window, so it has to notice by itself. The
  // wait below ends as soon as the count is 3 and allows 1.5 seconds, a margin over the one second
  // promised.
  NewIndividual();
  NewFamily();
  NewNote();
  QTRY_COMPARE_WITH_TIMEOUT(form->IndiCount->text(), QStringLiteral("3"), 1500);
  // There is no further wait here: one refresh has to bring all the counts up to date together.
  EXPECT_EQ(form->FamilyCount->text(), QStringLiteral("1"));
  EXPECT_EQ(form->NotesCount->text(), QStringLiteral("1"));
  // The person window's broadcast refreshes at once.
  NewIndividual();
  main_->CurrentIndividualChanged();
  // Compared directly after the broadcast, with no event handling in between, so the 4 cannot come
  // from a timed refresh.
  EXPECT_EQ(form->IndiCount->text(), QStringLiteral("4"));
}

TEST_F(ShellSmallWindowsTest, StatusClosedByItsFrameOpensAnewAndTheCommandToggles) {
  Start(Fixture("clean.ged", ShellSmallWindowsTestCleanFile));
  QAction* status = main_->Action("FileStatus");
  status->trigger();
  // A QPointer turns null when its object is destroyed, which lets the test tell a window that is
  // closed from one that is deleted.
  QPointer<TStatusForm> first = Status();
  ASSERT_TRUE(first);
  first->close();
  // Closing by the frame bypasses the command, yet the action must lose its tick and the registry
  // its entry, or the next trigger would not open a new window.
  EXPECT_FALSE(status->isChecked());
  EXPECT_EQ(Status(), nullptr);
  status->trigger();
  ASSERT_NE(Status(), nullptr);
  EXPECT_NE(Status(), first.data());
  EXPECT_TRUE(Status()->isVisible());
  EXPECT_TRUE(status->isChecked());
  // Status again closes it.
  status->trigger();
  EXPECT_EQ(Status(), nullptr);
  EXPECT_FALSE(status->isChecked());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Once the deferred deletions have been delivered, the null pointer proves that the closed
  // window was destroyed and not just hidden.
  EXPECT_FALSE(first);
}

TEST_F(ShellSmallWindowsTest, StatusWithoutATreeSaysSo) {
  Start();
  auto* form = new TStatusForm;
  form->show();
  EXPECT_EQ(form->IndiCount->text(), QStringLiteral("<no tree>"));
  EXPECT_EQ(form->FamilyCount->text(), QStringLiteral("<no tree>"));
  // Individuals and families say in words that there is no tree, while the notes count shows a
  // plain 0.
  EXPECT_EQ(form->NotesCount->text(), QStringLiteral("0"));
}

// ---- The error report window

TEST_F(ShellSmallWindowsTest, ErrorReportListsTheImportLogAndTheHeaderAndSavesItAsUtf8) {
  Start(Fixture("warnings.ged", ShellSmallWindowsTestWarningFile));
  // Reading the file during Start fills the global import log, and the window takes its lines from
  // there.
  ASSERT_TRUE(ImportLog().HasWarnings());
  ASSERT_TRUE(main_->Action("FileErrorReport")->isEnabled());

  TErrorReportForm form(main_.get());
  // Shown without a modal loop, so the test can go on to inspect and click. The form lives on the
  // stack and is gone before TearDown stops the program and its main window.
  form.setModal(false);
  form.show();
  const std::vector<AnsiString>& lines = ImportLog().Lines();
  ASSERT_FALSE(lines.empty());
  // One row for each log line. The assertion ends the test early if they differ, because the saved
  // file is compared with these rows later.
  ASSERT_EQ(form.ListBox1->count(), static_cast<int>(lines.size()));
  bool umlaut = false;
  for (int i = 0; i < form.ListBox1->count(); ++i) umlaut = umlaut || form.ListBox1->item(i)->text().contains(QStringLiteral("Müller"));
  EXPECT_TRUE(umlaut);
  EXPECT_EQ(form.LabelSourceSystem->text(), QStringLiteral("OTHERPROG"));
  EXPECT_EQ(form.LabelCorp->text(), QStringLiteral("Family Software Ltd"));
  EXPECT_TRUE(form.ListBox2->isVisible());
  // The ADDR line and its CONT line make two rows, so row 1 is the continuation.
  ASSERT_EQ(form.ListBox2->count(), 2);
  EXPECT_EQ(form.ListBox2->item(1)->text(), QStringLiteral("Springfield"));
  // The address box shows its two lines whole.
  EXPECT_GE(form.ListBox2->viewport()->height(), form.ListBox2->visualItemRect(form.ListBox2->item(1)).bottom() + 1);

  const std::filesystem::path report = folder_ / "report.txt";
  // The answer has to be queued before the click, because the save dialog asks for it while the
  // click is being handled.
  dialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString(report.string()), 1});
  form.Button1->click();
  ASSERT_EQ(dialogs_.requests.size(), 1u);
  EXPECT_EQ(dialogs_.requests[0].defaultSuffix, QStringLiteral("txt"));
  std::string expected;
  // The saved file must equal the rows shown, each ended by a single line feed. The comparison is
  // exact, so a byte order mark or a carriage return would fail it.
  for (int i = 0; i < form.ListBox1->count(); ++i) expected += form.ListBox1->item(i)->text().toStdString() + "\n";
  EXPECT_EQ(TTemporarySettings::Read(report), expected);
  EXPECT_NE(expected.find("M\xC3\xBCller"), std::string::npos);

  // A file that cannot be written is reported with its name.
  dialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString((folder_ / "missing" / "r.txt").string()), 1});
  form.Button1->click();
  // The folder "missing" does not exist, so the write fails. The assertion also guards back(),
  // which must not be called on an empty list.
  ASSERT_FALSE(questions_.MessageTexts().empty());
  EXPECT_TRUE(questions_.MessageTexts().back().contains(QStringLiteral("r.txt")));
}

TEST_F(ShellSmallWindowsTest, ErrorReportCommandShowsTheWindowModallyWithoutAddressBox) {
  Start(Fixture("clean.ged", ShellSmallWindowsTestCleanFile));
  // Both start with the value that fails the checks, so the test passes only if the handler really
  // found the window.
  bool shown = false, addressVisible = true;
  // The command below blocks while its window is open, so the handler is queued first and runs
  // inside that modal loop. It has to click Close, or the command would not return.
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TErrorReportForm*>(QApplication::activeModalWidget());
    if (!form) return;
    shown = true;
    addressVisible = form->ListBox2->isVisible();
    form->CloseButton->click();
  });
  main_->FileErrorReportExecute();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(addressVisible);
}

// A log line and a header value of ten megabytes: the window shows at once, each row cut.
TEST_F(ShellSmallWindowsTest, ErrorReportShowsTenMegabyteLinesCutAndAtOnce) {
  // 10 << 20 is 10,485,760 characters. The text goes into both the header and a log line, because
  // the label and the list each have to cut it.
  const std::string huge(10 << 20, 'x');
  const std::string text = "0 HEAD\r\n1 SOUR " + huge + "\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Ann /Long/\r\n1 _LONG " +
                           huge + "\r\n0 TRLR\r\n";
  Start(Fixture("long.ged", text.c_str()));
  ASSERT_TRUE(ImportLog().HasWarnings());
  qsizetype longest = 0;
  bool shown = false;
  QElapsedTimer timer;
  // Started after the file has been read, so only the opening, painting and closing of the window
  // are measured.
  timer.start();
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<TErrorReportForm*>(QApplication::activeModalWidget());
    if (!form) return;
    shown = true;
    // Grabbing renders the form into a pixmap, which forces the layout and painting that overlong
    // text would slow down.
    form->grab();
    for (int i = 0; i < form->ListBox1->count(); ++i) longest = std::max(longest, form->ListBox1->item(i)->text().size());
    longest = std::max(longest, form->LabelSourceSystem->text().size());
    form->CloseButton->click();
  });
  main_->FileErrorReportExecute();
  EXPECT_TRUE(shown);
  // Generous: a hang took more than half a minute.
  EXPECT_LT(timer.elapsed(), 20000);
  // The lower bound makes sure a long text is cut and not dropped; the upper one holds for every
  // row and for the source label.
  EXPECT_GT(longest, 200);
  EXPECT_LE(longest, 1203);
}

// ---- Manuals

class ManualFoldersTest : public ShellSmallWindowsTest {
 protected:
  // The base class must go first: it redirects the data home, from which the user's folder is
  // derived. In the other order the folders would be created in the real account.
  void SetUp() override {
    ShellSmallWindowsTest::SetUp();
    folders_ = DefaultManualFolders();
    std::filesystem::create_directories(folders_.user);
    std::filesystem::create_directories(folders_.program);
  }
  TManualFolders folders_;
};

TEST_F(ManualFoldersTest, FoldersAreTheUsersDataFolderAndTheProgramsFolder) {
  EXPECT_EQ(folders_.user, dataHome_ / "Korp" / "Zelm");
  EXPECT_EQ(folders_.program, settings_.root / "program");
}

TEST_F(ManualFoldersTest, ManualsOfBothFoldersSortedWithTheUsersCopyWinning) {
  Touch(folders_.program / "zelm-german-1-53.pdf");
  Touch(folders_.program / "zelm-english-1-53.pdf");
  Touch(folders_.user / "zelm-english-1-53.pdf");
  Touch(folders_.user / "zelm-french-1-52.PDF");
  Touch(folders_.program / "zelm-notes.txt");
  Touch(folders_.program / "manual.pdf");
  std::filesystem::create_directories(folders_.program / "zelm-folder.pdf");
  // Seven entries were made and three count. The English manual exists twice and the user's copy
  // wins; the text file, the name without the zelm- prefix and the directory are left out. The
  // extension may be in capitals.
  const std::vector<std::filesystem::path> manuals = FindManuals(folders_);
  ASSERT_EQ(manuals.size(), 3u);
  EXPECT_EQ(manuals[0], folders_.user / "zelm-english-1-53.pdf");
  EXPECT_EQ(manuals[1], folders_.user / "zelm-french-1-52.PDF");
  EXPECT_EQ(manuals[2], folders_.program / "zelm-german-1-53.pdf");
  EXPECT_EQ(ManualDisplayName(manuals[0]), QStringLiteral("english-1-53"));
  // A folder that does not exist and an empty path both give an empty list instead of an
  // exception.
  EXPECT_TRUE(FindManuals({settings_.root / "none", {}}).empty());
}

TEST_F(ManualFoldersTest, ChoiceByLanguageCountAndFolder) {
  // The language's manual has to match by full name, so two 1-52 manuals lead to the chooser even
  // for English, which asks for zelm-english-1-53.pdf. A single manual opens whatever its
  // language, and none at all leads to the download.
  const struct {
    const char* language;
    std::vector<std::string> programFiles, userFiles;
    TManualChoice::Kind kind;
    std::string opened;  // "p/NAME" or "u/NAME"
  } cases[] = {
      {"english", {"zelm-english-1-53.pdf", "zelm-german-1-53.pdf"}, {}, TManualChoice::Open, "p/zelm-english-1-53.pdf"},
      {"german", {"zelm-english-1-53.pdf", "zelm-german-1-53.pdf"}, {}, TManualChoice::Open, "p/zelm-german-1-53.pdf"},
      {"klingon", {"zelm-english-1-53.pdf", "zelm-german-1-53.pdf"}, {}, TManualChoice::Choose, ""},
      {"english", {"zelm-german-1-53.pdf"}, {}, TManualChoice::Open, "p/zelm-german-1-53.pdf"},
      {"english", {"zelm-english-1-53.pdf"}, {"zelm-english-1-53.pdf"}, TManualChoice::Open, "u/zelm-english-1-53.pdf"},
      {"english", {}, {"zelm-english-1-52.pdf", "zelm-german-1-52.pdf"}, TManualChoice::Choose, ""},
      {"english", {}, {}, TManualChoice::Download, ""},
      // A language name that would reach into another folder names no manual of its own.
      {"../../english", {"zelm-english-1-53.pdf", "zelm-german-1-53.pdf"}, {}, TManualChoice::Choose, ""},
  };
  for (const auto& c : cases) {
    for (const auto& folder : {folders_.program, folders_.user}) {
      // Both folders are emptied for each case, since files left by the previous one would change
      // the number of manuals and with it the choice.
      std::filesystem::remove_all(folder);
      std::filesystem::create_directories(folder);
    }
    for (const std::string& name : c.programFiles) Touch(folders_.program / name);
    for (const std::string& name : c.userFiles) Touch(folders_.user / name);
    const TManualChoice choice = ChooseManual(c.language, folders_);
    EXPECT_EQ(choice.kind, c.kind) << c.language << " " << c.programFiles.size() << "/" << c.userFiles.size();
    if (!c.opened.empty()) {
      // The first letter picks the folder and substr(2) drops the prefix:
      // "u/zelm-english-1-53.pdf" becomes that file name in the user's folder.
      const auto expected = (c.opened[0] == 'u' ? folders_.user : folders_.program) / c.opened.substr(2);
      EXPECT_EQ(choice.manual, expected);
    }
  }
  EXPECT_EQ(ManualFileName("english"), "zelm-english-1-53.pdf");
  EXPECT_TRUE(ManualFileName("").empty());
  // A language with a slash gets no file name, like an empty one, so the name cannot lead out of
  // the manual folders.
  EXPECT_TRUE(ManualFileName("a/b").empty());
}

TEST_F(ManualFoldersTest, ManualCommandOpensChoosesOrOffersTheDownload) {
  Start(Fixture("clean.ged", ShellSmallWindowsTestCleanFile));
  TRecordingShellOpener opener;
  ScopedShellOpener scope(opener);
  Touch(folders_.program / "zelm-english-1-53.pdf");
  Touch(folders_.program / "zelm-german-1-53.pdf");

  main_->Action("HelpContents")->trigger();
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(QString::fromStdString((folders_.program / "zelm-english-1-53.pdf").string())));

  // A language file whose language has no manual: the chooser lists both; the second is chosen.
  const std::filesystem::path languageFile = folders_.program / "klingon.lng";
  TTemporarySettings::Write(languageFile, "[Customizer]\r\n2=klingon\r\n");
  ASSERT_TRUE(LoadLanguageFile(LanguageFromFile, languageFile));
  QStringList listed;
  // The chooser is modal, so its handler is queued before the command runs. If it does not appear,
  // the list stays empty and the comparison below fails.
  QTimer::singleShot(0, [&] {
    auto* chooser = qobject_cast<THelpSelectFileForm*>(QApplication::activeModalWidget());
    if (!chooser) return;
    for (int i = 0; i < chooser->FileList->count(); ++i) listed << chooser->FileList->item(i)->text();
    chooser->FileList->setCurrentRow(1);
    chooser->Button1->click();
  });
  main_->Action("HelpContents")->trigger();
  EXPECT_EQ(listed, (QStringList{QStringLiteral("english-1-53"), QStringLiteral("german-1-53")}));
  ASSERT_EQ(opener.opened.size(), 2u);
  EXPECT_EQ(opener.opened[1], QUrl::fromLocalFile(QString::fromStdString((folders_.program / "zelm-german-1-53.pdf").string())));

  // Cancelled: nothing opens.
  QTimer::singleShot(0, [] {
    if (auto* chooser = qobject_cast<THelpSelectFileForm*>(QApplication::activeModalWidget())) chooser->Button2->click();
  });
  main_->Action("HelpContents")->trigger();
  EXPECT_EQ(opener.opened.size(), 2u);

  // No manual: the download question.
  std::filesystem::remove_all(folders_.program);
  // The user's folder is still empty from SetUp, so emptying the program's folder leaves no manual
  // at all and the command has to ask about the download.
  std::filesystem::create_directories(folders_.program);
  main_->Action("HelpContents")->trigger();
  EXPECT_TRUE(Confirmed(8540));
  EXPECT_EQ(opener.opened.size(), 2u);
}

TEST_F(ManualFoldersTest, ChooserDeletesManualsUntilTheListIsEmpty) {
  Touch(folders_.user / "zelm-german-1-53.pdf");
  Touch(folders_.user / "zelm-english-1-53.pdf");
  THelpSelectFileForm chooser(nullptr, folders_);
  ASSERT_EQ(chooser.FileList->count(), 2);
  EXPECT_EQ(chooser.FileList->currentRow(), 0);
  // The first manual is selected from the start, and FileName already follows that row without a
  // click.
  EXPECT_EQ(chooser.FileName, folders_.user / "zelm-english-1-53.pdf");
  EXPECT_TRUE(chooser.Button1->isEnabled());
  EXPECT_TRUE(chooser.AddHelp->isEnabled());  // it opens the download

  // Answered No: the manual stays.
  questions_.defaultConfirm = false;
  chooser.DeleteHelp->click();
  EXPECT_TRUE(Confirmed(8541));
  EXPECT_EQ(chooser.FileList->count(), 2);

  questions_.defaultConfirm = true;
  chooser.DeleteHelp->click();
  EXPECT_FALSE(std::filesystem::exists(folders_.user / "zelm-english-1-53.pdf"));
  ASSERT_EQ(chooser.FileList->count(), 1);
  EXPECT_EQ(chooser.FileList->item(0)->text(), QStringLiteral("german-1-53"));
  // No row is chosen between the two deletions, so the selection must have moved on to the
  // remaining manual by itself.
  chooser.DeleteHelp->click();
  EXPECT_EQ(chooser.FileList->count(), 0);
  // With no manual left there is nothing to open, so the button is off and FileName is cleared
  // instead of naming a deleted file.
  EXPECT_FALSE(chooser.Button1->isEnabled());
  EXPECT_TRUE(chooser.FileName.empty());
}

}  // namespace
