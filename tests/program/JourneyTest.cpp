// The journeys a user makes through the real program: its wiring, its start-up on a copy of a
// family file, and its own windows reached through the main window's commands and the windows'
// buttons and menus. Only the true edges are scripted: the questions and the file dialogs.
#include "program/Wiring.h"

#include "app/EntryPoints.h"
#include "app/Main.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/KorpSmartEdit.h"
#include "model/GEDCOMclasses.h"
#include "model/qt/AnsiQString.h"
#include "persons/EditName.h"
#include "persons/Indi.h"
#include "persons/IndiNewOrSelect.h"
#include "persons/IndiNewOrSelect_List.h"
#include "persons/merge.h"
#include "records/EditSource.h"
#include "tests/app/ProgramTest.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The record of the file that starts with that line ("0 @I1@ INDI"), up to the next record.
std::string RecordOf(const std::string& text, const std::string& head) {
  const std::size_t start = text.find(head);
  if (start == std::string::npos) return {};
  const std::size_t end = text.find("\n0 ", start + head.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class ProgramJourneyTest : public TProgramTest {
 protected:
  void SetUp() override {
    TestApplication();
    ConnectProgram();
  }
  void TearDown() override { StopProgram(); }

  void StartOn(const char* corpusFile) {
    StartProgram(fs::path(ZELM_CORPUS_DIR) / "gedcom" / corpusFile);
    ASSERT_NE(main_->Tree(), nullptr);
  }
  void Trigger(const char* action) {
    QAction* found = main_->Action(QString::fromLatin1(action));
    ASSERT_NE(found, nullptr) << action;
    ASSERT_TRUE(found->isEnabled()) << action;
    found->trigger();
    Settle();
  }
  // The first person whose full name holds both words.
  TIndividual* Person(const char* first, const char* last) const {
    for (TIndividual* person : main_->Tree()->individuals) {
      const QString name = AnsiToQString(person->GetFullName());
      if (name.contains(QString::fromUtf8(first)) && name.contains(QString::fromUtf8(last))) return person;
    }
    return nullptr;
  }
  // Gives the widget's window the focus, as a click on it does.
  static bool Activate(QWidget* widget) {
    widget->activateWindow();
    return QTest::qWaitFor([widget] { return QGuiApplication::focusWindow() == widget->windowHandle(); });
  }
  // Finds a person through the Find Person command: the search row takes the names, the
  // search runs and the listed person is selected.
  void FindPerson(const char* first, const char* last, TIndividual* expected) {
    bool answered = false;
    AnswerModal<TIndiNewOrSelectForm>([&](TIndiNewOrSelectForm* form) {
      answered = true;
      form->EditSearchFirstName->setText(QString::fromUtf8(first));
      form->EditSearchLastName->setText(QString::fromUtf8(last));
      form->SearchButton->click();
      QTest::qWaitFor([&] {
        const auto rows = form->Rows();
        return std::find(rows.begin(), rows.end(), expected) != rows.end();
      });
      // The user looks at the list a moment: the refill the typed names asked for has run.
      QTest::qWait(700);
      const auto rows = form->Rows();
      const auto at = std::find(rows.begin(), rows.end(), expected);
      if (at == rows.end()) {
        form->CancelButton->click();
        return;
      }
      form->ListView1->selectionModel()->select(form->ListView1->model()->index(static_cast<int>(at - rows.begin()), 0),
                                                QItemSelectionModel::ClearAndSelect);
      form->SelectButton->click();
    });
    Trigger("EditIndiFind");
    EXPECT_TRUE(answered);
  }
  // Answers the source picker with a new source of that title.
  static void AnswerSourcePicker(const char* title) {
    AnswerModal<TSourceNewOrSelectForm>([title](TSourceNewOrSelectForm* picker) {
      picker->EditTitle->setText(QString::fromUtf8(title));
      picker->CreateButton->click();
    });
  }
};

// Open, find, change a date, see the change marked, save: the old file stays as the backup.
TEST_F(ProgramJourneyTest, OneRoadFromOpeningToSaving) {
  StartOn("royal92.ged");
  const std::string original = ReadFile(ProgramFamilyFile());
  TIndividual* victoria = Person("Victoria", "Hanover");
  ASSERT_NE(victoria, nullptr);
  FindPerson("Victoria", "Hanover", victoria);
  TIndiForm* window = PersonWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->isVisible());
  ASSERT_EQ(window->Shown(), victoria);

  ASSERT_TRUE(Activate(window));
  QLineEdit* birth = window->EventRows[0].date;
  birth->setFocus();
  birth->selectAll();
  QTest::keyClicks(birth, QStringLiteral("25 MAY 1819"));
  ASSERT_TRUE(Activate(main_.get()));
  main_->ActionListUpdate();
  EXPECT_TRUE(main_->Tree()->Modified());
  // The file name in the caption carries the trailing "*" of unsaved changes.
  EXPECT_EQ(main_->windowTitle(), QStringLiteral("royal92* - Zelm!"));

  Trigger("FileSave");
  const fs::path backup = fs::path(ProgramFamilyFile().string() + ".backup");
  ASSERT_TRUE(fs::exists(backup));
  EXPECT_EQ(ReadFile(backup), original);
  const std::string saved = RecordOf(ReadFile(ProgramFamilyFile()), "0 @I1@ INDI");
  EXPECT_NE(saved.find("2 DATE 25 MAY 1819"), std::string::npos) << saved;
  EXPECT_FALSE(main_->Tree()->Modified());
  main_->ActionListUpdate();
  EXPECT_EQ(main_->windowTitle(), QStringLiteral("royal92 - Zelm!"));
}

// A citation through the Sources page's "+" and one through the further-name editor's "+".
TEST_F(ProgramJourneyTest, CitationsOfAPersonAndOfAFurtherName) {
  StartOn("royal92.ged");
  TIndividual* victoria = Person("Victoria", "Hanover");
  ASSERT_NE(victoria, nullptr);
  main_->OpenPersonWindow(victoria);
  TIndiForm* window = PersonWindow();
  ASSERT_NE(window, nullptr);

  AnswerSourcePicker("Court circular");
  window->IndiPageControl->setCurrentWidget(window->SheetSources);
  window->IndiAddSource->click();
  Settle();
  ASSERT_EQ(victoria->Citations().Count(), 1);
  EXPECT_EQ(window->IndiSources->count(), 1);
  // The source editor shows the new citation.
  EXPECT_TRUE(Windows().Visible(TSingleWindow::SourceEditor));

  window->AddNameButton->click();
  Settle();
  TEditNameForm* editor = NameEditor();
  ASSERT_NE(editor, nullptr);
  editor->Lastname->setText(QStringLiteral("Saxe-Coburg"));
  AnswerSourcePicker("Letters");
  editor->NameAddSource->click();
  Settle();
  ASSERT_EQ(victoria->GetMoreNameCount(), 1);
  EXPECT_EQ(victoria->GetNameCitationCount(0), 1);
  editor->OKbutton->click();
  Settle();

  Trigger("FileSave");
  const std::string saved = RecordOf(ReadFile(ProgramFamilyFile()), "0 @I1@ INDI");
  EXPECT_NE(saved.find("\n1 SOUR @"), std::string::npos) << saved;
  const std::size_t further = saved.find("Saxe-Coburg/");
  ASSERT_NE(further, std::string::npos) << saved;
  EXPECT_NE(saved.find("\n2 SOUR @", further), std::string::npos) << saved;
}

// Two children marked from the person window's child menu, merged in the merge window.
TEST_F(ProgramJourneyTest, MergeMarksFromThePersonWindowOpenTheMergeWindow) {
  StartOn("royal92.ged");
  TIndividual* victoria = Person("Victoria", "Hanover");
  ASSERT_NE(victoria, nullptr);
  main_->OpenPersonWindow(victoria);
  TIndiForm* window = PersonWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_GE(window->Children->count(), 2);
  auto child = [&](int row) {
    return reinterpret_cast<TIndividual*>(window->Children->item(row)->data(Qt::UserRole).value<quintptr>());
  };
  TIndividual* keep = child(0);
  TIndividual* merge = child(1);
  const int keepEvents = keep->events.Count();
  const int persons = main_->Tree()->individuals.Count();

  window->Children->setCurrentRow(0);
  window->mark12Click();
  TMergeForm* form = MergeForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->KeepPerson(), keep);
  EXPECT_EQ(form->MergePerson(), nullptr);
  window->Children->setCurrentRow(1);
  window->mark22Click();
  EXPECT_EQ(MergeForm(), form);
  EXPECT_EQ(form->MergePerson(), merge);
  ASSERT_TRUE(form->ButtonMerge->isEnabled());

  programQuestions_.defaultConfirm = true;
  programQuestions_.defaultAnswer = TMessageAnswer::Yes;
  ASSERT_TRUE(form->ButtonMergeClick());
  Settle();
  EXPECT_EQ(main_->Tree()->individuals.Count(), persons - 1);
  EXPECT_TRUE(main_->Tree()->individuals.Contains(keep));
  EXPECT_FALSE(main_->Tree()->individuals.Contains(merge));
  EXPECT_GT(keep->events.Count(), keepEvents);
}

// A child added to a family from the person window, named and given a birth date, saved.
TEST_F(ProgramJourneyTest, AChildAddedFromThePersonWindowIsSavedWithItsFamily) {
  StartOn("royal92.ged");
  TIndividual* victoria = Person("Victoria", "Hanover");
  ASSERT_NE(victoria, nullptr);
  main_->OpenPersonWindow(victoria);
  TIndiForm* window = PersonWindow();
  ASSERT_NE(window, nullptr);
  TFamily* family = window->GetSelectedFamily();
  ASSERT_NE(family, nullptr);
  const int children = family->children.GetCount();

  AnswerModal<TIndiNewOrSelectForm>([](TIndiNewOrSelectForm* form) {
    form->Lastname->setText(QStringLiteral("Windsor"));
    form->Firstname->setText(QStringLiteral("Hildegard"));
    form->SetSex('F');
    form->CreateButton->click();
  });
  window->ButtonAddChild->click();
  Settle();
  ASSERT_EQ(family->children.GetCount(), children + 1);
  TIndividual* child = family->children.GetChild(children);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(window->Shown(), victoria);

  // The child in the person window, through the children list's go-to button.
  window->Children->setCurrentRow(window->Children->count() - 1);
  window->ButtonGotoChild->click();
  Settle();
  ASSERT_EQ(window->Shown(), child);
  ASSERT_TRUE(Activate(window));
  QLineEdit* birth = window->EventRows[0].date;
  birth->setFocus();
  QTest::keyClicks(birth, QStringLiteral("3 MAR 1862"));
  ASSERT_TRUE(Activate(main_.get()));

  Trigger("FileSave");
  const std::string text = ReadFile(ProgramFamilyFile());
  std::string childRecord;
  for (std::size_t at = text.find("1 NAME Hildegard /Windsor/"); at != std::string::npos;) {
    const std::size_t start = text.rfind("\n0 ", at);
    const std::size_t end = text.find("\n0 ", at);
    childRecord = text.substr(start + 1, end - start - 1);
    break;
  }
  ASSERT_FALSE(childRecord.empty()) << "the child is not in the saved file";
  EXPECT_NE(childRecord.find("2 DATE 3 MAR 1862"), std::string::npos) << childRecord;
  const std::size_t famc = childRecord.find("1 FAMC @");
  ASSERT_NE(famc, std::string::npos) << childRecord;
  const std::string familyId = childRecord.substr(famc + 7, childRecord.find('@', famc + 8) - famc - 6);
  const std::string childId = childRecord.substr(2, childRecord.find('@', 3) - 1);
  const std::string familyRecord = RecordOf(text, "0 " + familyId + " FAM");
  EXPECT_NE(familyRecord.find("1 CHIL " + childId), std::string::npos) << familyRecord << "\n" << childId;
}

}  // namespace
