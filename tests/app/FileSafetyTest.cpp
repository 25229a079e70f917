// The family file on disk, through the File commands with scripted questions and file
// dialogs: a second program on one file, a file replaced or changed behind the program's back,
// the copy an unfinished save left, a cut-off file, and the start on a file that is missing or
// no regular file.
#include "app/CmdParam.h"
#include "app/FileDialogs.h"
#include "app/Main.h"
#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "gedcom/GEDCOMfile.h"
#include "gedcom/GEDCOMwrite.h"
#include "model/GEDCOMclasses.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "tests/app/AppTestSupport.h"

#include <QAction>
#include <QStatusBar>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const FirstFile =
    "0 HEAD\r\n1 SOUR ZELM\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME John /Smith/\r\n1 SEX M\r\n0 TRLR\r\n";
const char* const OtherVersion =
    "0 HEAD\r\n1 SOUR TEST\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Paul /Green/\r\n1 SEX M\r\n"
    "0 @I2@ INDI\r\n1 NAME Rita /Green/\r\n0 TRLR\r\n";
const char* const NewerCopy =
    "0 HEAD\r\n1 SOUR ZELM\r\n1 CHAR ANSI\r\n0 @I1@ INDI\r\n1 NAME John /Smith/\r\n1 SEX M\r\n"
    "0 @I2@ INDI\r\n1 NAME Jane /Smith/\r\n1 SEX F\r\n0 TRLR\r\n";

QString Text(int number) { return AnsiToQString(LangText(number)); }
// The text up to its first "%s".
QString TextStart(int number) { return Text(number).section(QStringLiteral("%s"), 0, 0); }

class FileSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    SetQuestions(&questions_);
    SetFileDialogs(&dialogs_);
    CommandLine() = TCommandLineValues();
    folder_ = settings_.root / "data";
    fs::create_directories(folder_);
    file_ = folder_ / "family.ged";
    backup_ = folder_ / "family.ged.backup";
  }
  void Start(const fs::path& file = {}) {
    CommandLine().commandLineFile = file;
    setup_ = std::make_unique<TSetupForm>();
    main_ = std::make_unique<TMainForm>();
    main_->show();
    ASSERT_TRUE(main_->StartUp());
  }
  void TearDown() override {
    if (FamTree) FamTree->SetModified(false);
    main_.reset();
    setup_.reset();
    Windows().Clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    UnlockGEDCOMFile();
    SetFileDialogs(nullptr);
    SetQuestions(nullptr);
    CommandLine() = TCommandLineValues();
  }

  // An hour old, as a file saved before is.
  static void Put(const fs::path& path, const std::string& text) {
    TTemporarySettings::Write(path, text);
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  // Another file put in the place of `path`, as a sync tool or another program saving does.
  static void ReplaceOnDisk(const fs::path& path, const std::string& text) {
    const fs::path other = path.string() + ".other";
    TTemporarySettings::Write(other, text);
    fs::rename(other, path);
  }
  void Answer(const fs::path& file) { dialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString(file.string()), 1}); }
  void Open(const fs::path& file) {
    Answer(file);
    main_->Action("FileOpen")->trigger();
  }
  void Modify() {
    TCurrentTreeScope scope(main_->Tree());
    NewIndividual()->SetLastName("Added");
    main_->Tree()->SetModified(true);
  }
  bool Asked(const QString& text) const {
    for (const QString& asked : questions_.MessageTexts())
      if (asked.contains(text)) return true;
    return false;
  }
  static std::string Read(const fs::path& path) { return TTemporarySettings::Read(path); }

  TTemporarySettings settings_;
  TScriptedQuestions questions_;
  TScriptedFileDialogs dialogs_;
  std::unique_ptr<TSetupForm> setup_;
  std::unique_ptr<TMainForm> main_;
  fs::path folder_, file_, backup_;
};

TEST_F(FileSafetyTest, AProgramOnAFileInUseElsewhereCannotReplaceIt) {
  Put(file_, FirstFile);
  // The first program holds the file.
  std::unique_ptr<TGedcomFileLock> first = TGedcomFileLock::TryLock(file_);
  ASSERT_TRUE(first);
  Start();
  Open(file_);
  EXPECT_TRUE(Asked(TextStart(5780).left(20)));
  Modify();

  // Save goes through Save As, offering another name; the same name is refused.
  Answer(file_);
  Answer(folder_ / "mine.ged");
  main_->Action("FileSave")->trigger();
  ASSERT_GE(dialogs_.requests.size(), 2u);
  EXPECT_EQ(dialogs_.requests[1].fileName.toStdString(), (folder_ / "family (2).ged").string());
  EXPECT_TRUE(Asked(TextStart(31203)));
  EXPECT_EQ(Read(file_), FirstFile);
  EXPECT_FALSE(fs::exists(backup_));
  EXPECT_TRUE(main_->Tree()->Modified());

  // Another name is saved, and held from then on.
  main_->Action("FileSave")->trigger();
  EXPECT_EQ(main_->CurrentFileName, folder_ / "mine.ged");
  EXPECT_FALSE(main_->Tree()->Modified());
  EXPECT_EQ(Read(file_), FirstFile);
  EXPECT_TRUE(IsGEDCOMFileLocked());
  EXPECT_EQ(TGedcomFileLock::TryLock(folder_ / "mine.ged"), nullptr);
}

TEST_F(FileSafetyTest, AFileChangedBehindTheProgramsBackIsNotOverwrittenWithoutAQuestion) {
  struct Change {
    const char* name;
    void (*make)(const fs::path&, const std::string&);
  } changes[] = {
      {"replaced", [](const fs::path& path, const std::string& text) { ReplaceOnDisk(path, text); }},
      // Written in place, as cp does: the same file, another size and time.
      {"written in place", [](const fs::path& path, const std::string& text) { TTemporarySettings::Write(path, text); }},
  };
  const std::string thirdVersion = std::string(OtherVersion).replace(std::string(OtherVersion).find("Rita"), 4, "Ruth Anne");
  Start();
  for (const Change& change : changes) {
    fs::remove(backup_);
    Put(file_, FirstFile);
    Open(file_);
    ASSERT_EQ(main_->CurrentFileName, file_);
    Modify();
    change.make(file_, OtherVersion);

    // Cancel leaves the other version alone.
    questions_.asked.clear();
    questions_.messageAnswers = {TMessageAnswer::Cancel};
    main_->Action("FileSave")->trigger();
    ASSERT_TRUE(Asked(TextStart(31206))) << change.name;
    EXPECT_EQ(questions_.asked.back().buttons, TMessageButtons::SaveAsOverwriteCancel);
    EXPECT_TRUE(questions_.asked.back().text.contains(QString::fromStdString(backup_.string()))) << change.name;
    EXPECT_EQ(Read(file_), OtherVersion) << change.name;
    EXPECT_FALSE(fs::exists(backup_)) << change.name;
    EXPECT_TRUE(main_->Tree()->Modified());

    // Save As saves under another name and leaves it too.
    const fs::path other = folder_ / (std::string(change.name) + ".ged");
    questions_.messageAnswers = {TMessageAnswer::SaveAs};
    Answer(other);
    main_->Action("FileSave")->trigger();
    EXPECT_EQ(main_->CurrentFileName, other) << change.name;
    EXPECT_EQ(Read(file_), OtherVersion) << change.name;
    EXPECT_NE(Read(other).find("Added"), std::string::npos) << change.name;

    // Overwrite makes the other version the backup.
    Open(file_);
    Modify();
    change.make(file_, thirdVersion);
    questions_.messageAnswers = {TMessageAnswer::Overwrite};
    main_->Action("FileSave")->trigger();
    EXPECT_EQ(main_->CurrentFileName, file_) << change.name;
    EXPECT_EQ(Read(backup_), thirdVersion) << change.name;
    EXPECT_NE(Read(file_).find("Added"), std::string::npos) << change.name;
    EXPECT_FALSE(main_->Tree()->Modified());

    // Unchanged since, the next save asks nothing.
    questions_.asked.clear();
    Modify();
    main_->Action("FileSave")->trigger();
    EXPECT_FALSE(Asked(TextStart(31206))) << change.name;
    EXPECT_FALSE(main_->Tree()->Modified());
  }
}

TEST_F(FileSafetyTest, AFileReplacedByAnotherProgramThatHoldsItGoesThroughSaveAs) {
  Put(file_, FirstFile);
  Start();
  Open(file_);
  Modify();
  // The other program saved its own tree under the name and holds that file.
  ReplaceOnDisk(file_, OtherVersion);
  std::unique_ptr<TGedcomFileLock> other = TGedcomFileLock::TryLock(file_);
  ASSERT_TRUE(other);
  Answer(folder_ / "mine.ged");
  main_->Action("FileSave")->trigger();
  EXPECT_TRUE(Asked(TextStart(31204)));
  EXPECT_EQ(Read(file_), OtherVersion);
  EXPECT_EQ(main_->CurrentFileName, folder_ / "mine.ged");
  EXPECT_FALSE(main_->Tree()->Modified());
}

TEST_F(FileSafetyTest, TheCopyOfAnUnfinishedSaveIsOfferedAtOpening) {
  // The process of the save is gone for certain.
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const fs::path copy = folder_ / ("family.ged.tmp-" + std::to_string(gone) + "-0");
  Start();
  for (TMessageAnswer answer : {TMessageAnswer::No, TMessageAnswer::Yes}) {
    Put(file_, FirstFile);
    TTemporarySettings::Write(copy, NewerCopy);
    questions_.asked.clear();
    questions_.messageAnswers = {answer};
    Open(file_);
    EXPECT_TRUE(Asked(Text(31200)));
    ASSERT_NE(main_->Tree(), nullptr);
    if (answer == TMessageAnswer::No) {
      // The file as it is; the copy stays for the next opening.
      EXPECT_EQ(main_->Tree()->individuals.Count(), 1);
      EXPECT_TRUE(fs::exists(copy));
    } else {
      EXPECT_EQ(main_->Tree()->individuals.Count(), 2);
      EXPECT_EQ(Read(file_), NewerCopy);
      EXPECT_EQ(Read(backup_), FirstFile);
      EXPECT_FALSE(fs::exists(copy));
      EXPECT_EQ(main_->CurrentFileName, file_);
    }
  }
}

TEST_F(FileSafetyTest, ACutFileSaysSoAtOpening) {
  Put(file_, "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME John /Smith/\r\n1 FAMS @F9@\r\n0 @I2@ INDI\r\n1 NAME Ja");
  Start();
  Open(file_);
  EXPECT_EQ(main_->CurrentFileName, file_);
  ASSERT_TRUE(Asked(TextStart(31207)));
  EXPECT_EQ(main_->statusBar()->currentMessage(), Text(31208));
  // The box holds the log's first lines.
  EXPECT_TRUE(Asked(AnsiToQString(ImportLog().Lines().front())));
  // A whole file clears the status bar again.
  Put(folder_ / "whole.ged", FirstFile);
  Open(folder_ / "whole.ged");
  EXPECT_TRUE(main_->statusBar()->currentMessage().isEmpty());
}

TEST_F(FileSafetyTest, TheStartOnAMissingFileOpensItsBackupAndRefusesAPipe) {
  Put(backup_, FirstFile);
  Start(file_);
  EXPECT_TRUE(Asked(TextStart(31202)));
  ASSERT_NE(main_->Tree(), nullptr);
  EXPECT_EQ(main_->Tree()->individuals.Count(), 1);
  EXPECT_EQ(main_->CurrentFileName, UnnamedFileName);
  TearDown();
  SetUp();

  const fs::path pipe = folder_ / "pipe.ged";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  Start(pipe);
  EXPECT_TRUE(Asked(TextStart(31209)));
  EXPECT_FALSE(Asked(TextStart(5780).left(20)));
  EXPECT_TRUE(main_->CurrentFileName.empty());
}

}  // namespace
