// The journeys a user makes through the real program: its wiring, its start-up on a copy of a
// family file, and its own windows reached through the main window's commands and the windows'
// buttons and menus. Only the true edges are scripted: the questions and the file dialogs.
#include "tests/program/ProgramJourney.h"

#include "app/controls/KorpListBox.h"
#include "chart/RepDump.h"
#include "app/controls/KorpSmartEdit.h"
#include "persons/EditName.h"
#include "persons/Indi.h"
#include "persons/merge.h"
#include "records/EditEvent.h"
#include "records/EditEvent_Witness.h"
#include "records/Media.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

using ProgramJourneyTest = TProgramJourney;

// The child that the person window's children list shows in the row.
TIndividual* ChildInRow(TIndiForm& window, int row) {
  return reinterpret_cast<TIndividual*>(window.Children->item(row)->data(Qt::UserRole).value<quintptr>());
}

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
  // Two charts on her, each drawn with her box as the data was.
  std::vector<std::pair<TGraphForm*, std::string>> charts;
  for (const char* kind : {"GraphAncestors", "GraphDescendants"}) {
    TGraphForm* chart = OpenChart(kind, "Victoria", "Hanover", victoria);
    ASSERT_NE(chart, nullptr) << kind;
    TIndiRep* box = BoxOf(*chart, victoria);
    ASSERT_NE(box, nullptr) << kind;
    charts.emplace_back(chart, DumpRep(*box));
  }

  ASSERT_TRUE(Activate(window));
  QLineEdit* birth = window->EventRows[0].date;
  birth->setFocus();
  birth->selectAll();
  QTest::keyClicks(birth, QStringLiteral("25 MAY 1819"));
  ASSERT_TRUE(Activate(main_.get()));
  Settle();
  // Every open chart is built again from the stored change: her box shows the new date.
  for (const auto& [chart, before] : charts) {
    TIndiRep* box = BoxOf(*chart, victoria);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(DumpRep(*box), before) << chart->windowTitle().toStdString();
  }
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
  TIndividual* keep = ChildInRow(*window, 0);
  TIndividual* merge = ChildInRow(*window, 1);
  const int keepEvents = keep->events.Count();
  const int persons = main_->Tree()->individuals.Count();

  ASSERT_TRUE(Choose(ContextMenuOnRow(*window->Children, 0), QStringLiteral("mark12")));
  TMergeForm* form = MergeForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->KeepPerson(), keep);
  EXPECT_EQ(form->MergePerson(), nullptr);
  ASSERT_TRUE(Choose(ContextMenuOnRow(*window->Children, 1), QStringLiteral("mark22")));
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

// The same marks from a chart's box and from the event editor's witness pop-up: each opens the
// merge window with the person on its side.
TEST_F(ProgramJourneyTest, MergeMarksFromAChartAndFromTheWitnessPopUpOpenTheMergeWindow) {
  StartOn("royal92.ged");
  TIndividual* victoria = Person("Victoria", "Hanover");
  ASSERT_NE(victoria, nullptr);
  main_->OpenPersonWindow(victoria);
  TIndiForm* window = PersonWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_GE(window->Children->count(), 2);
  TIndividual* first = ChildInRow(*window, 0);
  TIndividual* second = ChildInRow(*window, 1);

  TGraphForm* chart = OpenChart("GraphDescendants", "Victoria", "Hanover", victoria);
  ASSERT_NE(chart, nullptr);
  TIndiRep* firstBox = BoxOf(*chart, first);
  TIndiRep* secondBox = BoxOf(*chart, second);
  ASSERT_NE(firstBox, nullptr);
  ASSERT_NE(secondBox, nullptr);
  ASSERT_TRUE(Choose(ContextMenuOnBox(*chart, *firstBox), QStringLiteral("mark11")));
  TMergeForm* form = MergeForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->KeepPerson(), first);
  ASSERT_TRUE(Choose(ContextMenuOnBox(*chart, *secondBox), QStringLiteral("mark21")));
  EXPECT_EQ(form->KeepPerson(), first);
  EXPECT_EQ(form->MergePerson(), second);
  form->close();
  Settle();

  // A witness of Victoria's birth, added in the event editor that the birth row's button opens.
  window->EventRows[0].detail->click();
  Settle();
  TEditEventForm* editor = EventEditor();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->isVisible());
  editor->PageControl->setCurrentWidget(editor->SheetWitnesses);
  const std::string firstNames = AnsiToQString(second->FirstNames()).toStdString();
  const std::string lastName = AnsiToQString(second->LastName()).toStdString();
  bool selectionAsked = false;
  AnswerPersonSelection(firstNames.c_str(), lastName.c_str(), second, &selectionAsked);
  bool roleAsked = false;
  AnswerModal<TEditWitnessForm>([&](TEditWitnessForm* dialog) {
    roleAsked = true;
    dialog->ButtonOK->click();
  });
  editor->WitnessButtons[0]->click();
  Settle();
  EXPECT_TRUE(selectionAsked);
  EXPECT_TRUE(roleAsked);
  ASSERT_EQ(editor->Witnesses->count(), 1);
  ASSERT_TRUE(Choose(ContextMenuOnRow(*editor->Witnesses, 0), AnsiToQString(LangText(3400))));
  form = MergeForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->KeepPerson(), second);
  form->close();
  Settle();
  ASSERT_TRUE(Choose(ContextMenuOnRow(*editor->Witnesses, 0), AnsiToQString(LangText(3401))));
  form = MergeForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->MergePerson(), second);
}

// A descendant chart from the Charts menu, written as PDF through the chart window's "To Disk"
// with the save dialog answered: a sound PDF file.
TEST_F(ProgramJourneyTest, ADescendantChartExportedAsPdf) {
  StartOn("royal92.ged");
  TIndividual* victoria = Person("Victoria", "Hanover");
  ASSERT_NE(victoria, nullptr);
  TGraphForm* chart = OpenChart("GraphDescendants", "Victoria", "Hanover", victoria);
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->isVisible());
  ASSERT_NE(BoxOf(*chart, victoria), nullptr);

  const fs::path pdf = ProgramFamilyFile().parent_path() / "descendants.pdf";
  programDialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString(pdf.string()), 1});
  // A chart of all her descendants is wider than some viewers take: the user goes on.
  programQuestions_.messageAnswers.push_back(TMessageAnswer::Yes);
  ASSERT_TRUE(chart->SaveToDisk->isEnabled());
  chart->SaveToDisk->trigger();
  Settle();
  ASSERT_EQ(programDialogs_.requests.size(), 1u);
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_GT(fs::file_size(pdf), 1000u);
  EXPECT_LE(programQuestions_.MessageTexts().size(), 1u);
  const std::string command = "qpdf --check '" + pdf.string() + "' > /dev/null 2>&1";
  if (std::system("qpdf --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no qpdf";
  EXPECT_EQ(std::system(command.c_str()), 0) << pdf;
}

// Two pictures dropped on the main window: two media, and the media window lists them.
TEST_F(ProgramJourneyTest, TwoPicturesDroppedOnTheMainWindow) {
  StartOn("royal92.ged");
  const int media = main_->Tree()->media.Count();
  const fs::path folder = ProgramFamilyFile().parent_path();
  std::vector<fs::path> files;
  for (const char* name : {"kew-palace.png", "balmoral.png"}) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const fs::path file = folder / name;
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    files.push_back(file);
  }
  EXPECT_TRUE(DropFilesOnTheMainWindow(files));

  ASSERT_EQ(main_->Tree()->media.Count(), media + 2);
  TMediaForm* window = MediaWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  QStringList listed;
  for (int row = 0; row < window->MediaList->count(); ++row) listed << window->MediaList->item(row)->text();
  for (const char* title : {"kew-palace", "balmoral"})
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const QString& entry) { return entry.contains(QLatin1String(title)); }))
        << title << " not in " << listed.join(QLatin1String(", ")).toStdString();
}

// Minimising the main window hides the person window and the chart window; restoring shows both;
// the chart window is a tool window of the main window, which keeps it above the main window.
TEST_F(ProgramJourneyTest, MinimisingAndRestoringTheMainWindowTakesItsWindowsAlong) {
  StartOn("royal92.ged");
  TIndividual* victoria = Person("Victoria", "Hanover");
  ASSERT_NE(victoria, nullptr);
  FindPerson("Victoria", "Hanover", victoria);
  TIndiForm* window = PersonWindow();
  ASSERT_NE(window, nullptr);
  TGraphForm* chart = OpenChart("GraphAncestors", "Victoria", "Hanover", victoria);
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(window->isVisible());
  ASSERT_TRUE(chart->isVisible());

  main_->showMinimized();
  Settle();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(chart->isVisible());
  main_->showNormal();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }));
  EXPECT_TRUE(chart->isVisible());

  ASSERT_TRUE(Activate(main_.get()));
  Settle();
  EXPECT_TRUE(chart->isVisible());
  // What keeps it above: a tool window whose transient parent is the main window, as the
  // person window is (the stacking itself is the window manager's).
  for (QWidget* above : {static_cast<QWidget*>(chart), static_cast<QWidget*>(window)}) {
    EXPECT_EQ(above->windowType(), Qt::Tool) << above->metaObject()->className();
    ASSERT_NE(above->windowHandle(), nullptr);
    EXPECT_EQ(above->windowHandle()->transientParent(), main_->windowHandle()) << above->metaObject()->className();
  }
}

// Closing the main window with unsaved changes asks first: Cancel keeps the program with the
// change, No closes it and leaves the file on disk as it was.
TEST_F(ProgramJourneyTest, ClosingWithUnsavedChangesAsksFirst) {
  StartOn("royal92.ged");
  const std::string original = ReadFile(ProgramFamilyFile());
  TIndividual* victoria = Person("Victoria", "Hanover");
  ASSERT_NE(victoria, nullptr);
  FindPerson("Victoria", "Hanover", victoria);
  TIndiForm* window = PersonWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(Activate(window));
  QLineEdit* birth = window->EventRows[0].date;
  birth->setFocus();
  birth->selectAll();
  QTest::keyClicks(birth, QStringLiteral("25 MAY 1819"));
  ASSERT_TRUE(Activate(main_.get()));

  const std::size_t asked = programQuestions_.asked.size();
  programQuestions_.messageAnswers.push_back(TMessageAnswer::Cancel);
  EXPECT_FALSE(main_->close());
  Settle();
  ASSERT_EQ(programQuestions_.asked.size(), asked + 1);
  EXPECT_EQ(programQuestions_.asked.back().text, AnsiToQString(LangText(8520)));
  EXPECT_TRUE(main_->isVisible());
  ASSERT_NE(main_->Tree(), nullptr);
  EXPECT_TRUE(main_->Tree()->Modified());
  EXPECT_NE(victoria->events.Count(), 0);

  programQuestions_.messageAnswers.push_back(TMessageAnswer::No);
  EXPECT_TRUE(main_->close());
  Settle();
  EXPECT_EQ(programQuestions_.asked.size(), asked + 2);
  EXPECT_FALSE(main_->isVisible());
  EXPECT_EQ(ReadFile(ProgramFamilyFile()), original);
  EXPECT_FALSE(fs::exists(fs::path(ProgramFamilyFile().string() + ".backup")));
}

}  // namespace
