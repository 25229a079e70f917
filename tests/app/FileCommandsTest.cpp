// The File commands with scripted questions and file dialogs on small family files in a
// temporary folder.
#include "app/CmdParam.h"
#include "app/FileDialogs.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "gedcom/GEDCOMfile.h"
#include "gedcom/GEDCOMwrite.h"
#include "gedcom/PluginLib.h"
#include "model/GEDCOMclasses.h"
#include "tests/app/AppTestSupport.h"

#include <QAction>
#include <QProgressBar>
#include <QUrl>

namespace {

// Written by this program: a clean import log.
const char* const CleanFile =
    "0 HEAD\r\n1 SOUR ZELM\r\n1 GEDC\r\n2 VERS 5.5.1\r\n1 CHAR UTF-8\r\n"
    "0 @I1@ INDI\r\n1 NAME John /Smith/\r\n1 SEX M\r\n"
    "0 @I2@ INDI\r\n1 NAME Mary /Jones/\r\n1 SEX F\r\n0 TRLR\r\n";
// An individual with a line the reader does not know: the import log holds a warning.
const char* const WarningFile =
    "0 HEAD\r\n1 SOUR ZELM\r\n1 CHAR UTF-8\r\n"
    "0 @I1@ INDI\r\n1 NAME Ann /Brown/\r\n1 QQQQ strange\r\n2 QQQR stranger\r\n0 TRLR\r\n";
const char* const OtherFile =
    "0 HEAD\r\n1 SOUR TEST\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Paul /Green/\r\n1 SEX M\r\n0 TRLR\r\n";
const char* const EmptyFile = "0 HEAD\r\n1 CHAR UTF-8\r\n0 TRLR\r\n";

class FileCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    SetQuestions(&questions_);
    SetFileDialogs(&dialogs_);
    CommandLine() = TCommandLineValues();
    folder_ = settings_.root / "data";
    std::filesystem::create_directories(folder_);
    setup_ = std::make_unique<TSetupForm>();
    main_ = std::make_unique<TMainForm>();
    main_->show();
    ASSERT_TRUE(main_->StartUp());
  }
  void TearDown() override {
    main_.reset();
    setup_.reset();
    Windows().Clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnlockGEDCOMFile();
    SetFileDialogs(nullptr);
    SetQuestions(nullptr);
    CommandLine() = TCommandLineValues();
  }

  std::filesystem::path Fixture(const std::string& name, const char* text) {
    const std::filesystem::path path = folder_ / name;
    TTemporarySettings::Write(path, text);
    return path;
  }
  void Answer(const std::filesystem::path& file, int filterIndex = 1) {
    dialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString(file.string()), filterIndex});
  }
  void Open(const std::filesystem::path& file, int filterIndex = 1) {
    Answer(file, filterIndex);
    main_->Action("FileOpen")->trigger();
  }
  static bool LockedByUs(const std::filesystem::path& file) { return TGedcomFileLock::TryLock(file) == nullptr; }
  bool Asked(const QString& text) const {
    for (const QString& asked : questions_.MessageTexts()) {
      if (asked.contains(text)) return true;
    }
    return false;
  }

  TTemporarySettings settings_;
  TScriptedQuestions questions_;
  TScriptedFileDialogs dialogs_;
  std::filesystem::path folder_;
  std::unique_ptr<TSetupForm> setup_;
  std::unique_ptr<TMainForm> main_;
};

}  // namespace

TEST_F(FileCommandsTest, OpenShowsTheNameKeepsTheLockAndSetsTheErrorReport) {
  const auto clean = Fixture("clean.ged", CleanFile);
  const auto warning = Fixture("warning.ged", WarningFile);

  Open(clean);
  EXPECT_EQ(main_->CurrentFileName, clean);
  EXPECT_EQ(main_->windowTitle(), "clean - Zelm!");
  EXPECT_TRUE(LockedByUs(clean));
  EXPECT_EQ(main_->Tree()->individuals.Count(), 2);
  EXPECT_FALSE(main_->Action("FileErrorReport")->isEnabled());
  EXPECT_TRUE(main_->isEnabled());
  EXPECT_TRUE(main_->ProgressBar->isHidden());

  Open(warning);
  EXPECT_EQ(main_->CurrentFileName, warning);
  EXPECT_FALSE(LockedByUs(clean));
  EXPECT_TRUE(LockedByUs(warning));
  EXPECT_TRUE(ImportLog().HasWarnings());
  EXPECT_TRUE(main_->Action("FileErrorReport")->isEnabled());

  // An unreadable file: the error box, and no file open.
  Open(folder_ / "missing.ged");
  EXPECT_TRUE(Asked("File open error."));
  EXPECT_TRUE(main_->CurrentFileName.empty());
  EXPECT_FALSE(main_->Action("FileErrorReport")->isEnabled());
  EXPECT_FALSE(main_->Action("FileSave")->isEnabled());
  EXPECT_TRUE(main_->isEnabled());
}

TEST_F(FileCommandsTest, ABackupOpensUnnamedButAFolderNamedBackupDoesNot) {
  const auto backup = Fixture("family.ged.backup", CleanFile);
  Open(backup, 3);
  EXPECT_EQ(main_->CurrentFileName, UnnamedFileName);
  EXPECT_EQ(main_->windowTitle(), MainTitle(UnnamedFileName, false));
  // Save never writes over a backup: it asks for a name.
  main_->Action("FileSave")->trigger();
  ASSERT_EQ(dialogs_.requestWasSave.size(), 2u);
  EXPECT_TRUE(dialogs_.requestWasSave[1]);
  EXPECT_EQ(main_->CurrentFileName, UnnamedFileName);

  const auto inOld = folder_ / "old.backup" / "clean.ged";
  TTemporarySettings::Write(inOld, CleanFile);
  Open(inOld);
  EXPECT_EQ(main_->CurrentFileName, inOld);
  EXPECT_TRUE(LockedByUs(inOld));
}

TEST_F(FileCommandsTest, AReadOnlyFileOpensUnlockedAndIsSavedUnderANewName) {
  const auto readOnly = Fixture("readonly.ged", CleanFile);
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  Open(readOnly);
  EXPECT_EQ(main_->CurrentFileName, readOnly);
  EXPECT_FALSE(IsGEDCOMFileLocked());
  EXPECT_TRUE(Asked("read-only"));
  MarkTreeModified();
  main_->Action("FileSave")->trigger();
  EXPECT_TRUE(dialogs_.requestWasSave.back());
  EXPECT_EQ(TTemporarySettings::Read(readOnly), CleanFile);
}

TEST_F(FileCommandsTest, SaveWritesInPlaceKeepsTheBackupAndTheLock) {
  const auto clean = Fixture("clean.ged", CleanFile);
  Open(clean);
  MarkTreeModified();
  main_->Action("FileSave")->trigger();
  // The writer gives every person a GUID; the file read back holds the tree as it is now.
  const std::string before = DumpFamTree(*main_->Tree());
  EXPECT_TRUE(dialogs_.requestWasSave.size() == 1u);  // only the open dialog
  EXPECT_EQ(TTemporarySettings::Read(clean.string() + ".backup"), CleanFile);
  EXPECT_FALSE(main_->Tree()->Modified());
  EXPECT_TRUE(LockedByUs(clean));
  EXPECT_EQ(main_->windowTitle(), "clean - Zelm!");

  TFamTree reread;
  {
    TCurrentTreeScope scope(&reread);
    TGedcomReader reader(reread);
    ASSERT_TRUE(reader.ReadFile(clean));
  }
  EXPECT_EQ(DumpFamTree(reread), before);
}

TEST_F(FileCommandsTest, AFailingSaveOrSaveAsKeepsEverything) {
  const auto clean = Fixture("clean.ged", CleanFile);
  Open(clean);
  MarkTreeModified();
  TFailingFileSystem failing;
  main_->saveFileSystem = &failing;

  main_->Action("FileSave")->trigger();
  ASSERT_FALSE(questions_.asked.empty());
  EXPECT_EQ(questions_.asked.back().caption, "Error");
  EXPECT_TRUE(questions_.asked.back().text.contains(QString::fromStdString(clean.string())));
  EXPECT_TRUE(questions_.asked.back().text.contains("No space left on device"));
  EXPECT_TRUE(main_->Tree()->Modified());
  EXPECT_EQ(main_->CurrentFileName, clean);
  EXPECT_TRUE(LockedByUs(clean));
  EXPECT_EQ(TTemporarySettings::Read(clean), CleanFile);
  EXPECT_FALSE(std::filesystem::exists(clean.string() + ".backup"));

  // Save As, to a new name and over an existing other file.
  const auto existing = Fixture("other.ged", OtherFile);
  for (const auto& target : {folder_ / "new.ged", existing}) {
    Answer(target);
    main_->Action("FileSaveAs")->trigger();
    EXPECT_EQ(main_->CurrentFileName, clean) << target;
    EXPECT_TRUE(main_->Tree()->Modified());
    EXPECT_TRUE(LockedByUs(clean)) << target;
    EXPECT_FALSE(LockedByUs(existing)) << target;
    EXPECT_EQ(main_->windowTitle(), "clean* - Zelm!");
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "new.ged"));
  EXPECT_EQ(TTemporarySettings::Read(existing), OtherFile);
  main_->saveFileSystem = nullptr;
}

TEST_F(FileCommandsTest, SaveAsTakesTheNewNameOnlyAfterTheWrite) {
  const auto clean = Fixture("clean.ged", CleanFile);
  Open(clean);
  MarkTreeModified();
  const auto renamed = folder_ / "renamed.ged";
  Answer(renamed);
  main_->Action("FileSaveAs")->trigger();
  EXPECT_EQ(dialogs_.requests.back().filters.size(), GedcomFilter().size());
  EXPECT_EQ(main_->CurrentFileName, renamed);
  EXPECT_EQ(main_->windowTitle(), "renamed - Zelm!");
  EXPECT_TRUE(LockedByUs(renamed));
  EXPECT_FALSE(LockedByUs(clean));
  EXPECT_FALSE(main_->Tree()->Modified());

  // GEDCOM 6 XML is an export: written, and the family file stays the open one, locked, with
  // its unsaved changes; the next Save writes it without asking for a name.
  MarkTreeModified();
  const auto xml = folder_ / "tree.xml";
  Answer(xml);
  main_->Action("FileSaveAs")->trigger();
  EXPECT_NE(TTemporarySettings::Read(xml).find("<?xml"), std::string::npos);
  EXPECT_EQ(main_->CurrentFileName, renamed);
  EXPECT_EQ(main_->windowTitle(), "renamed* - Zelm!");
  EXPECT_TRUE(main_->Tree()->Modified());
  EXPECT_TRUE(LockedByUs(renamed));
  EXPECT_FALSE(LockedByUs(xml));
  EXPECT_TRUE(questions_.asked.empty());
  const std::size_t dialogsBefore = dialogs_.requests.size();
  main_->Action("FileSave")->trigger();
  EXPECT_EQ(dialogs_.requests.size(), dialogsBefore);
  EXPECT_FALSE(main_->Tree()->Modified());
  EXPECT_TRUE(LockedByUs(renamed));
}

TEST_F(FileCommandsTest, TheFirstSaveOverAFileThatLostCharactersAsksOnce) {
  // "Łukasz Wałęsa": three characters outside Windows-1252 become "?" when read.
  const auto polish = Fixture("polish.ged",
                              "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME \xC5\x81ukasz /Wa\xC5\x82\xC4\x99sa/\r\n0 TRLR\r\n");
  const std::string original = TTemporarySettings::Read(polish);
  Open(polish);
  // Opening says so at once, with the number and the first of them.
  ASSERT_FALSE(questions_.asked.empty());
  EXPECT_EQ(questions_.asked.back().buttons, TMessageButtons::Ok);
  EXPECT_TRUE(questions_.asked.back().text.contains("3 characters"));
  EXPECT_TRUE(questions_.asked.back().text.contains("U+0141"));
  EXPECT_TRUE(questions_.asked.back().text.contains("Windows-1252"));
  const auto countAsked = [this] {
    int n = 0;
    for (const auto& asked : questions_.asked) n += asked.buttons == TMessageButtons::SaveSaveAsCancel;
    return n;
  };

  // Cancel: nothing is written, and the next Save asks again.
  MarkTreeModified();
  questions_.messageAnswers.push_back(TMessageAnswer::Cancel);
  main_->Action("FileSave")->trigger();
  ASSERT_EQ(countAsked(), 1);
  EXPECT_TRUE(questions_.asked.back().text.contains("3"));
  EXPECT_TRUE(questions_.asked.back().text.contains("U+0141"));
  EXPECT_EQ(TTemporarySettings::Read(polish), original);
  EXPECT_FALSE(std::filesystem::exists(polish.string() + ".backup"));
  EXPECT_TRUE(main_->Tree()->Modified());

  // Save: written over the file, the original kept as the backup; no question after that.
  questions_.messageAnswers.push_back(TMessageAnswer::Save);
  main_->Action("FileSave")->trigger();
  EXPECT_EQ(countAsked(), 2);
  EXPECT_FALSE(main_->Tree()->Modified());
  EXPECT_EQ(TTemporarySettings::Read(polish.string() + ".backup"), original);
  MarkTreeModified();
  main_->Action("FileSave")->trigger();
  EXPECT_EQ(countAsked(), 2);
  EXPECT_FALSE(main_->Tree()->Modified());

  // Opened again (the file now holds "?"): it lost nothing this time, so nothing is asked.
  Open(polish);
  MarkTreeModified();
  main_->Action("FileSave")->trigger();
  EXPECT_EQ(countAsked(), 2);

  // Save As from the question: the file dialog comes, and the opened file stays as it was.
  const auto again = Fixture("again.ged", original.c_str());
  Open(again);
  MarkTreeModified();
  questions_.messageAnswers.push_back(TMessageAnswer::SaveAs);
  const auto copy = folder_ / "copy.ged";
  Answer(copy);
  main_->Action("FileSave")->trigger();
  EXPECT_EQ(countAsked(), 3);
  EXPECT_EQ(main_->CurrentFileName, copy);
  EXPECT_EQ(TTemporarySettings::Read(again), original);
  EXPECT_TRUE(std::filesystem::exists(copy));
}

TEST_F(FileCommandsTest, TheSaveQuestionBeforeOpen) {
  const auto clean = Fixture("clean.ged", CleanFile);
  const auto other = Fixture("other.ged", OtherFile);
  Open(clean);
  MarkTreeModified();

  // Cancel keeps everything; the dialog is not shown.
  questions_.messageAnswers = {TMessageAnswer::Cancel};
  Open(other);
  EXPECT_EQ(main_->CurrentFileName, clean);
  EXPECT_TRUE(main_->Tree()->Modified());
  EXPECT_TRUE(LockedByUs(clean));
  dialogs_.answers.clear();

  // No, then the dialog cancelled: the file stays open, unlocked, and Save asks for a name.
  questions_.messageAnswers = {TMessageAnswer::No};
  main_->Action("FileOpen")->trigger();
  EXPECT_EQ(main_->CurrentFileName, clean);
  EXPECT_FALSE(LockedByUs(clean));
  const std::size_t dialogsBefore = dialogs_.requests.size();
  main_->Action("FileSave")->trigger();
  ASSERT_EQ(dialogs_.requests.size(), dialogsBefore + 1);
  EXPECT_TRUE(dialogs_.requestWasSave.back());
  EXPECT_EQ(TTemporarySettings::Read(clean), CleanFile);

  // No, and another file opens: the changes are gone.
  questions_.messageAnswers = {TMessageAnswer::No};
  Open(other);
  EXPECT_EQ(main_->CurrentFileName, other);
  EXPECT_EQ(main_->Tree()->individuals.Count(), 1);
  EXPECT_EQ(TTemporarySettings::Read(clean), CleanFile);
}

TEST_F(FileCommandsTest, NewMakesAnEmptyUnnamedTree) {
  const auto clean = Fixture("clean.ged", CleanFile);
  Open(clean);
  main_->Action("FileNew")->trigger();
  EXPECT_EQ(main_->CurrentFileName, UnnamedFileName);
  EXPECT_TRUE(main_->Tree()->individuals.Empty());
  EXPECT_FALSE(LockedByUs(clean));
  EXPECT_TRUE(main_->Action("EditIndiNew")->isEnabled());
}

TEST_F(FileCommandsTest, MergeAddsTheRecordsWithASourceAndMarksTheTreeModified) {
  const auto clean = Fixture("clean.ged", CleanFile);
  const auto other = Fixture("other.ged", OtherFile);
  const auto empty = Fixture("empty.ged", EmptyFile);
  Open(clean);

  Answer(other);
  main_->Action("FileMerge")->trigger();
  EXPECT_EQ(main_->Tree()->individuals.Count(), 3);
  ASSERT_EQ(main_->Tree()->sources.Count(), 1);
  const TSource* source = *main_->Tree()->sources.begin();
  ASSERT_EQ(source->title.size(), 1u);
  EXPECT_EQ(source->title[0], other.string());
  EXPECT_EQ(source->abbreviation, "other.ged");
  EXPECT_TRUE(main_->Tree()->Modified());
  EXPECT_TRUE(Asked("Operation done."));
  EXPECT_EQ(main_->CurrentFileName, clean);
  EXPECT_TRUE(LockedByUs(clean));
  EXPECT_FALSE(LockedByUs(other));

  // A file that adds nothing still marks the tree modified.
  main_->Tree()->SetModified(false);
  questions_.asked.clear();
  Answer(empty);
  main_->Action("FileMerge")->trigger();
  EXPECT_TRUE(main_->Tree()->Modified());
  EXPECT_EQ(main_->Tree()->individuals.Count(), 3);
  EXPECT_TRUE(Asked("Operation done."));

  // An unreadable file: the error box, then the end of every merge (the action states and the
  // check for shared identifiers, here "Operation done."); the open file stays as it was.
  questions_.asked.clear();
  Answer(folder_ / "missing.ged");
  main_->Action("FileMerge")->trigger();
  const std::vector<QString> told = questions_.MessageTexts();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_TRUE(told[0].contains("File open error."));
  EXPECT_TRUE(told[1].contains("Operation done."));
  EXPECT_TRUE(main_->Action("FileSave")->isEnabled());
  EXPECT_EQ(main_->CurrentFileName, clean);
  EXPECT_EQ(main_->Tree()->individuals.Count(), 3);
  EXPECT_TRUE(LockedByUs(clean));
}

TEST_F(FileCommandsTest, DroppedFiles) {
  const auto clean = Fixture("clean.ged", CleanFile);
  const auto other = Fixture("other.ged", OtherFile);
  Open(clean);
  auto url = [](const std::filesystem::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); };
  std::vector<std::filesystem::path> pictures;
  for (const char* name : {"a.jpg", "b.png", "c.gif", "d.jpg"}) pictures.push_back(Fixture(name, "picture"));

  // A single picture waits for the medium viewer; a web address is ignored.
  main_->DropFiles({url(pictures[0]), QUrl(QStringLiteral("https://example.org/x.jpg"))});
  EXPECT_TRUE(main_->Tree()->media.Empty());

  main_->DropFiles({url(pictures[0]), url(pictures[1]), url(pictures[2])});
  ASSERT_EQ(main_->Tree()->media.Count(), 3);
  for (const TMultimedia* medium : main_->Tree()->media) EXPECT_EQ(medium->identifier, "@ADDED@");
  EXPECT_EQ((*main_->Tree()->media.begin())->title, "a");

  // Pictures before a family file join the open tree, the save question follows, cancelled
  // here: the tree stays and the file after the family file is ignored.
  questions_.messageAnswers = {TMessageAnswer::Cancel};
  main_->DropFiles({url(pictures[0]), url(pictures[1]), url(other), url(pictures[3])});
  EXPECT_EQ(main_->Tree()->media.Count(), 5);
  EXPECT_TRUE(Asked("Save changes to current family tree?"));
  EXPECT_EQ(main_->CurrentFileName, clean);

  // Answered No: the family file replaces the tree.
  questions_.messageAnswers = {TMessageAnswer::No};
  main_->DropFiles({url(other), url(pictures[3])});
  EXPECT_EQ(main_->CurrentFileName, other);
  EXPECT_TRUE(main_->Tree()->media.Empty());
  EXPECT_TRUE(LockedByUs(other));
}

TEST_F(FileCommandsTest, AnImportPluginOpensAnUnnamedTreeThroughAPrivateFolder) {
  const std::filesystem::path temporary = settings_.root / "tmp";
  std::filesystem::create_directories(temporary);
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string savedTmp = oldTmp ? oldTmp : "";
  setenv("TMPDIR", temporary.c_str(), 1);
  const auto tff = Fixture("people.tff", "Ann Smith\nBob Jones\n");
  const std::filesystem::path plugins = ZELM_TEST_PLUGIN_DIR;

  ASSERT_TRUE(PlugIns().LoadPlugin(plugins / "import_plugin.so"));
  Open(tff, 4);
  EXPECT_EQ(main_->CurrentFileName, UnnamedFileName);
  ASSERT_NE(main_->Tree(), nullptr);
  EXPECT_EQ(main_->Tree()->individuals.Count(), 2);
  EXPECT_FALSE(IsGEDCOMFileLocked());
  EXPECT_TRUE(main_->isEnabled());
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
  PlugIns().UnloadAll();

  // A plug-in that leaves no file: no file is open and the window is usable.
  ASSERT_TRUE(PlugIns().LoadPlugin(plugins / "no_file_import_plugin.so"));
  Open(tff, 4);
  EXPECT_TRUE(main_->CurrentFileName.empty());
  EXPECT_TRUE(main_->isEnabled());
  EXPECT_FALSE(main_->Action("FileSave")->isEnabled());
  EXPECT_FALSE(Asked("File open error."));
  EXPECT_TRUE(std::filesystem::is_empty(temporary));

  // That plug-in claims every file: a ".GED" file chosen through the program's own filters
  // never reaches it, one chosen through the all-files filter does.
  const auto upper = Fixture("CAPS.GED", CleanFile);
  Open(upper, 1);
  EXPECT_EQ(main_->CurrentFileName, upper);
  EXPECT_EQ(main_->Tree()->individuals.Count(), 2);
  Open(upper, 5);
  EXPECT_TRUE(main_->CurrentFileName.empty());
  EXPECT_FALSE(LockedByUs(upper));
  PlugIns().UnloadAll();

  if (savedTmp.empty()) {
    unsetenv("TMPDIR");
  } else {
    setenv("TMPDIR", savedTmp.c_str(), 1);
  }
}
