// The export wizard on a small tree: the file way, the refused family file and the mail way,
// with a scripted person selection, file dialog and mail program.
#include "app/EntryPoints.h"
#include "app/ExportWizard.h"
#include "app/controls/GlyphButton.h"
#include "app/FileDialogs.h"
#include "app/ProgressForm.h"
#include "app/Questions.h"
#include "app/controls/KorpWizardLink.h"
#include "gedcom/GEDCOMfile.h"
#include "model/GEDCOMclasses_Event.h"
#include "tests/app/AppTestSupport.h"

#include "../model/RecordsTestSupport.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Drives the real export wizard from its first page to the written file. The fixture replaces the
// questions, the file dialogs and the choice of a person with scripted ones, and builds a small
// tree of a couple, their living daughter and an unrelated man. WizardOnOptions clicks through to
// the options page; the tests then queue a file name where one is needed, press Next, and look at
// the file, the questions asked and the page shown. Scripted answers must be queued before the
// click, since the wizard fetches them while the click is handled. NamesIn and ReadFile check what
// reached the disk.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ExportWizardTest : public RecordsTest {
 protected:
  void SetUp() override {
    TestApplication();
    SetQuestions(&questions_);
    SetFileDialogs(&dialogs_);
    // The entry point is shared by the whole process. The replacement captures this fixture, so
    // TearDown must put the old function back before the fixture is gone.
    savedSelection_ = PersonEntryPoints().SelectOrCreateIndividuals;
    PersonEntryPoints().SelectOrCreateIndividuals = [this](const TPersonSelectRequest&) {
      // chosen_ is read when the wizard asks, not when the function is installed, so it may be set
      // further down.
      return std::vector<TIndividual*>{chosen_};
    };
    father_ = Person("Karl", "Berg", SexMale);
    AddEvent(father_->events, EventBirth, "1800");
    mother_ = Person("Anna", "Roth", SexFemale);
    AddEvent(mother_->events, EventBirth, "1805");
    child_ = Person("Eva", "Berg", SexFemale);
    AddEvent(child_->events, EventBirth, "2000");  // living
    // Otto belongs to no family, so an export of Karl's descendants must leave him out.
    stranger_ = Person("Otto", "Fremd", SexMale);
    AddEvent(stranger_->events, EventBirth, "1750");
    AddChild(Couple(father_, mother_), child_);
    chosen_ = father_;
  }
  void TearDown() override {
    PersonEntryPoints().SelectOrCreateIndividuals = savedSelection_;
    SetFileDialogs(nullptr);
    SetQuestions(nullptr);
  }

  // The wizard on the options page for the descendants of the chosen person.
  std::unique_ptr<TExportWizardForm> WizardOnOptions(TExportWizardForm::TExportWay way) {
    // familyFile_ is empty unless the test has set it before this call.
    auto wizard = std::make_unique<TExportWizardForm>(nullptr, tree_, familyFile_);
    wizard->show();
    (way == TExportWizardForm::WayFile ? wizard->GEDCOMexport : wizard->EMailExport)->Click();
    // The scripted selection answers at once, so this click marks the people and leads straight to
    // the options page.
    wizard->SelectIndisDescendents->Click();
    EXPECT_EQ(wizard->Pages->currentWidget(), wizard->PanelOptions);
    return wizard;
  }

  // The names of the persons of a written file, read back into a tree of its own.
  static std::vector<std::string> NamesIn(const fs::path& file) {
    TFamTree back;
    // Reading fills the current tree, so the scope makes the private one current for the time of
    // the read and tree_ stays untouched.
    TCurrentTreeScope scope(&back);
    EXPECT_TRUE(ReadGEDCOM(file));
    std::vector<std::string> names;
    for (TIndividual* individual : back.individuals) names.push_back(individual->GetFullName());
    return names;
  }

  TTemporarySettings settings_;
  TScriptedQuestions questions_;
  TScriptedFileDialogs dialogs_;
  QTemporaryDir folder_;
  fs::path familyFile_;
  std::function<std::vector<TIndividual*>(const TPersonSelectRequest&)> savedSelection_;
  TIndividual *father_ = nullptr, *mother_ = nullptr, *child_ = nullptr, *stranger_ = nullptr, *chosen_ = nullptr;
};

}  // namespace

TEST_F(ExportWizardTest, FileWayWritesTheChosenPeopleUnderTheOptions) {
  familyFile_ = fs::path(folder_.path().toStdString()) / "family.ged";
  std::ofstream(familyFile_) << "0 HEAD\n0 TRLR\n";
  auto wizard = WizardOnOptions(TExportWizardForm::WayFile);
  // The copying of media belongs to the portable copy alone.
  EXPECT_FALSE(wizard->OptionButton(4, 0)->isEnabled());
  EXPECT_TRUE(wizard->OptionButton(4, 1)->isChecked());
  // Back to the people and forward again starts without marks.
  EXPECT_EQ(tree_.individuals.GetMarkedCount(), 3);
  emit wizard->LinkBack->clicked();
  EXPECT_EQ(wizard->Pages->currentWidget(), wizard->PanelPeople);
  EXPECT_EQ(tree_.individuals.GetMarkedCount(), 0);
  wizard->SelectindisExtended->Click();
  EXPECT_EQ(wizard->IndiList->count(), 0);
  EXPECT_FALSE(wizard->Next->isEnabled());
  emit wizard->LinkBack->clicked();
  // Going back has cleared the marks, so the descendants have to be chosen again before anything
  // can be exported.
  wizard->SelectIndisDescendents->Click();

  wizard->OptionButton(0, 3)->click();  // living persons are not exported
  EXPECT_EQ(wizard->Choices().living, LivingNotExported);
  const fs::path target = fs::path(folder_.path().toStdString()) / "part of it.ged";
  // The number after the path is the index of the chosen file filter.
  dialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString(target.string()), 1});
  wizard->Next->click();
  ASSERT_EQ(dialogs_.requests.size(), 1u);
  EXPECT_TRUE(dialogs_.requestWasSave[0]);
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
  // Three persons were marked, but Eva, born in 2000, counts as living and is dropped by the
  // option. Anna stays because she was born in 1805.
  EXPECT_EQ(NamesIn(target), (std::vector<std::string>{"Karl Berg", "Anna Roth"}));
  EXPECT_TRUE(questions_.asked.empty());
}

TEST_F(ExportWizardTest, TheOpenFamilyFileIsNeverReplaced) {
  familyFile_ = fs::path(folder_.path().toStdString()) / "family.ged";
  // The file holds a person who is not in tree_, so even a partial overwrite would show in the
  // comparison of the bytes below.
  std::ofstream(familyFile_, std::ios::binary) << "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Only /One/\r\n0 TRLR\r\n";
  const std::string before = ReadFile(familyFile_);
  auto wizard = WizardOnOptions(TExportWizardForm::WayFile);
  // Named another way, it is still the same file.
  dialogs_.answers.push_back(TFileDialogAnswer{folder_.path() + QStringLiteral("/./family.ged"), 1});
  wizard->Next->click();
  ASSERT_EQ(questions_.asked.size(), 1u);
  EXPECT_TRUE(questions_.asked[0].text.contains(QStringLiteral("family.ged")));
  EXPECT_EQ(ReadFile(familyFile_), before);
  // The refusal does not end the wizard: it stays on the options page, where another name can be
  // given.
  EXPECT_NE(wizard->result(), QDialog::Accepted);
  EXPECT_EQ(wizard->Pages->currentWidget(), wizard->PanelOptions);
}

// The export shows its progress; Escape on it while the file is written stops the export: no
// file is left, and the wizard stays on its options page for another try.
TEST_F(ExportWizardTest, AnExportCancelledOnItsProgressWindowLeavesNoFile) {
  // The thirty children are also descendants of Karl, so they are exported too and give the writer
  // more to do while the timer runs.
  TFamily* second = Couple(father_, Person("Clara", "Roth", SexFemale));
  for (int i = 0; i < 30; ++i) AddChild(second, Person("Kind", "Berg", SexMale));
  const int showDelay = TCancelableProgress::ShowDelay();
  // Without a delay the progress window appears even for an export as short as this one. The value
  // is shared by the process, so it is put back below.
  TCancelableProgress::ShowDelay() = 0;
  bool escaped = false;
  QTimer escape;
  // A timer with interval 0 fires whenever events are processed, so it gets its turn inside the
  // export that the click on Next starts.
  escape.setInterval(0);
  QObject::connect(&escape, &QTimer::timeout, [&] {
    TProgressForm* form = ShownProgressForm();
    if (!form || escaped) return;
    // Set before the key press, so that a timer event arriving during it cannot press Escape a
    // second time.
    escaped = true;
    QTest::keyClick(form, Qt::Key_Escape);
  });
  escape.start();
  auto wizard = WizardOnOptions(TExportWizardForm::WayFile);
  const fs::path target = fs::path(folder_.path().toStdString()) / "part of it.ged";
  dialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString(target.string()), 1});
  wizard->Next->click();
  escape.stop();
  TCancelableProgress::ShowDelay() = showDelay;
  // Without this check the test would also pass if Next had done nothing at all.
  EXPECT_TRUE(escaped);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_NE(wizard->result(), QDialog::Accepted);
  EXPECT_EQ(wizard->Pages->currentWidget(), wizard->PanelOptions);
  EXPECT_TRUE(questions_.asked.empty());
}

// The wizard minimised minimises the window it belongs to; restored, it restores that window.
TEST_F(ExportWizardTest, MinimisingAndRestoringTheWizardTakeTheProgramAlong) {
  QWidget main;
  main.show();
  // Declared after its parent, the wizard is destroyed first. The other way round, the parent
  // would try to delete a child that lives on the stack.
  TExportWizardForm wizard(&main, tree_, familyFile_);
  wizard.show();
  wizard.showMinimized();
  EXPECT_TRUE(main.isMinimized());
  wizard.showNormal();
  EXPECT_FALSE(main.isMinimized());
}

TEST_F(ExportWizardTest, MailWayHandsAPrivateExportToTheMailProgram) {
  const int residenceKind = EventTagIndex("RESI");
  TEvent* residence = child_->events.AddNew(residenceKind);
  residence->SetAddress(std::make_unique<TAddress>());
  residence->Address()->email = "eva@example.org";

  // A stand-in for xdg-email, first on the path, that records its arguments.
  const fs::path tools = fs::path(folder_.path().toStdString()) / "bin";
  fs::create_directories(tools);
  const fs::path record = fs::path(folder_.path().toStdString()) / "arguments";
  {
    std::ofstream script(tools / "xdg-email");
    // The script writes each argument on its own line and ends with the status found in
    // MAIL_STATUS at that moment, so one script serves both rounds. The block around it closes the
    // file before it is run.
    script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record.string() << "'\nexit $MAIL_STATUS\n";
  }
  fs::permissions(tools / "xdg-email", fs::perms::owner_all);
  // The value is copied because the setenv that follows may invalidate the pointer from getenv. A
  // missing PATH counts as empty, since a string must not be built from null.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (tools.string() + ":" + oldPath).c_str(), 1);

  for (const char* status : {"0", "3"}) {
    SCOPED_TRACE(status);
    setenv("MAIL_STATUS", status, 1);
    // The second round must not take the question or the recorded arguments of the first for its
    // own.
    questions_.asked.clear();
    fs::remove(record);
    auto wizard = WizardOnOptions(TExportWizardForm::WayMail);
    // The first Next leads from the options to the list of addresses; the second one writes the
    // file and starts the mail program.
    wizard->Next->click();
    ASSERT_EQ(wizard->Pages->currentWidget(), wizard->PanelEMail);
    ASSERT_EQ(wizard->EMailList->count(), 1);
    EXPECT_EQ(wizard->EMailList->item(0)->text(), QStringLiteral("Eva Berg (eva@example.org)"));
    wizard->Next->click();

    std::istringstream arguments(ReadFile(record));
    std::string option, file;
    std::getline(arguments, option);
    std::getline(arguments, file);
    EXPECT_EQ(option, "--attach");
    ASSERT_EQ(fs::path(file).filename(), "send.ged");
    struct stat info {};
    ASSERT_EQ(::stat(fs::path(file).parent_path().c_str(), &info), 0);
    // The mask drops the file type bits. What remains must be 0700: the export holds data about
    // living persons, and no other user may enter its folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(NamesIn(file), (std::vector<std::string>{"Karl Berg", "Anna Roth", "Eva Berg"}));
    EXPECT_TRUE(wizard->Done->isVisibleTo(wizard.get()));
    if (std::string(status) == "0") {
      EXPECT_TRUE(questions_.asked.empty());
    } else {
      // With status 3 the mail program has failed. The message names the file, which still exists,
      // so it can be attached by hand.
      ASSERT_EQ(questions_.asked.size(), 1u);
      EXPECT_TRUE(questions_.asked[0].text.contains(QString::fromStdString(file)));
    }
    // The wizard leaves the file in place after the mail program returns, so the test removes the
    // folder itself.
    fs::remove_all(fs::path(file).parent_path());
  }
  setenv("PATH", oldPath.c_str(), 1);
  unsetenv("MAIL_STATUS");
}
