// Commands whose window lies above the window that gives them, tried in the real program: each
// reaches its window through the program's wiring, as the user reaches it. Drags come as the
// program's own drag payload (what the window system would carry), the rest through the
// windows' buttons, menus and keys.
#include "tests/program/ProgramJourney.h"

#include "app/DragPayload.h"
#include "app/ShellOpen.h"
#include "app/controls/KorpListBox.h"
#include "model/Language.h"
#include "model/qt/TranslateForm.h"
#include "persons/EditName.h"
#include "persons/Indi.h"
#include "persons/Names.h"
#include "persons/merge.h"
#include "records/EditEvent.h"
#include "records/Media.h"
#include "records/Media_AddWizard.h"
#include "records/Sources.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

namespace fs = std::filesystem;

namespace {

class ProgramCommandsTest : public TProgramJourney {
 protected:
  TIndiForm* VictoriasWindow() {
    victoria_ = Person("Victoria", "Hanover");
    if (!victoria_) return nullptr;
    main_->OpenPersonWindow(victoria_);
    TIndiForm* window = PersonWindow();
    if (window) Activate(window);
    return window;
  }
  // A drag of the program's own payload dropped on the widget (entered, moved over, dropped);
  // whether the widget took it.
  static bool DropPayload(QWidget* target, TDragPayload* payload) {
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, payload, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, payload, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, payload, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    Settle();
    return drop.isAccepted();
  }
  // Two pictures dropped on the main window: two media in the media window.
  std::vector<TMultimedia*> DropTwoPictures() {
    const int before = main_->Tree()->media.Count();
    std::vector<fs::path> files;
    for (const char* name : {"windsor.png", "sandringham.png"}) {
      QImage picture(32, 24, QImage::Format_RGB32);
      picture.fill(Qt::darkRed);
      const fs::path file = ProgramFamilyFile().parent_path() / name;
      picture.save(QString::fromStdString(file.string()));
      files.push_back(file);
    }
    DropFilesOnTheMainWindow(files);
    std::vector<TMultimedia*> media;
    for (int i = before; i < main_->Tree()->media.Count(); ++i) media.push_back(main_->Tree()->media.GetItem(i));
    return media;
  }
  static QStringList Texts(const QListWidget& list) {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row) texts << list.item(row)->text();
    return texts;
  }
  static std::string Joined(const QStringList& texts) { return texts.join(QLatin1String(" | ")).toStdString(); }

  TIndividual* victoria_ = nullptr;
};

// The partnership's Sources page "+": the source picker, and the citation on the family.
TEST_F(ProgramCommandsTest, APartnershipsSourcesPlusAddsACitation) {
  StartOn("royal92.ged");
  TIndiForm* window = VictoriasWindow();
  ASSERT_NE(window, nullptr);
  TFamily* family = window->GetSelectedFamily();
  ASSERT_NE(family, nullptr);
  const int before = family->Citations().Count();
  AnswerSourcePicker("Marriage register");
  window->MarriagePageControl->setCurrentWidget(window->SheetMSources);
  window->MarrAddSource->click();
  Settle();
  EXPECT_EQ(family->Citations().Count(), before + 1);
  EXPECT_TRUE(Windows().Visible(TSingleWindow::SourceEditor));
}

// A source dragged from the sources window and dropped on the further-name editor: a citation
// of the further name.
TEST_F(ProgramCommandsTest, ASourceDroppedOnTheNameEditorIsCitedByTheName) {
  StartOn("royal92.ged");
  TIndiForm* window = VictoriasWindow();
  ASSERT_NE(window, nullptr);
  AnswerSourcePicker("Court circular");
  window->IndiPageControl->setCurrentWidget(window->SheetSources);
  window->IndiAddSource->click();
  Settle();
  ASSERT_EQ(victoria_->Citations().Count(), 1);
  TSource* source = victoria_->Citations().GetItem(0)->source;
  ASSERT_NE(source, nullptr);

  Trigger("EditSources");
  QWidget* sources = Windows().Get(TSingleWindow::SourcesWindow);
  ASSERT_NE(sources, nullptr);
  window->AddNameButton->click();
  Settle();
  TEditNameForm* editor = NameEditor();
  ASSERT_NE(editor, nullptr);
  editor->Lastname->setText(QStringLiteral("Kent"));
  auto* payload = new TDragPayload(4, sources);
  payload->record = source;
  EXPECT_TRUE(DropPayload(editor, payload));
  delete payload;
  ASSERT_EQ(victoria_->GetMoreNameCount(), 1);
  EXPECT_EQ(victoria_->GetNameCitationCount(0), 1);
}

// The media window follows the person window: a medium dropped on the person window lists her
// among its users, and deleting it there takes her out again.
TEST_F(ProgramCommandsTest, TheMediaWindowFollowsTheMediaOfThePersonWindow) {
  StartOn("royal92.ged");
  const std::vector<TMultimedia*> media = DropTwoPictures();
  ASSERT_EQ(media.size(), 2u);
  TMediaForm* mediaWindow = MediaWindow();
  ASSERT_NE(mediaWindow, nullptr);
  ASSERT_TRUE(mediaWindow->isVisible());
  mediaWindow->MediaList->setCurrentRow(0);
  Settle();
  TMultimedia* medium = mediaWindow->SelectedMedium();
  ASSERT_NE(medium, nullptr);
  EXPECT_EQ(mediaWindow->People->count(), 0);

  TIndiForm* window = VictoriasWindow();
  ASSERT_NE(window, nullptr);
  auto* payload = new TDragPayload(3, mediaWindow->MediaList);
  payload->medium = medium;
  EXPECT_TRUE(DropPayload(window->Panel2, payload));
  delete payload;
  ASSERT_EQ(window->IndiDocuments->count(), 1);
  // The users of each medium, as the media window lists them.
  auto users = [&] {
    QStringList all;
    for (int row = 0; row < mediaWindow->MediaList->count(); ++row) {
      mediaWindow->MediaList->setCurrentRow(row);
      Settle(5);
      all << Texts(*mediaWindow->People);
    }
    return all;
  };
  const QStringList linked = users();
  ASSERT_EQ(linked.size(), 1) << Joined(linked);
  EXPECT_TRUE(linked[0].contains(QStringLiteral("Victoria"))) << Joined(linked);

  window->IndiPageControl->setCurrentWidget(window->SheetMedia);
  window->IndiDocuments->setCurrentRow(0);
  programQuestions_.defaultConfirm = true;
  window->IndiDeleteMultimedia->click();
  Settle();
  EXPECT_EQ(window->IndiDocuments->count(), 0);
  EXPECT_TRUE(users().isEmpty()) << Joined(users());
}

// An occupation dragged from its value index onto the person window: the person has it, and
// the index lists the new value at once.
TEST_F(ProgramCommandsTest, AValueDroppedOnThePersonWindowRefillsTheValueIndex) {
  StartOn("royal92.ged");
  Trigger("EditOccupations");
  auto* index = qobject_cast<TNamesForm*>(Windows().Get(TSingleWindow::OccupationsIndex));
  ASSERT_NE(index, nullptr);
  ASSERT_TRUE(index->isVisible());
  const QString value = QStringLiteral("Lighthouse keeper");
  EXPECT_FALSE(Texts(*index->Listbox).join(QLatin1Char('\n')).contains(value));

  TIndiForm* window = VictoriasWindow();
  ASSERT_NE(window, nullptr);
  auto* payload = new TDragPayload(7, index->Listbox);
  payload->text = value;
  payload->valueMode = index->Mode();
  EXPECT_TRUE(DropPayload(window->Panel2, payload));
  delete payload;
  EXPECT_TRUE(Texts(*index->Listbox).join(QLatin1Char('\n')).contains(value)) << Joined(Texts(*index->Listbox));
}

// A double click on the father's name shows the father; on the mother's, the mother.
TEST_F(ProgramCommandsTest, ADoubleClickOnAParentsNameShowsThatParent) {
  StartOn("royal92.ged");
  TIndiForm* window = VictoriasWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(victoria_->parentFamilies.Count(), 1);
  TFamily* parents = victoria_->parentFamilies.GetItem(0);
  QTest::mouseDClick(window->Father, Qt::LeftButton);
  Settle();
  EXPECT_EQ(window->Shown(), parents->husband);
  main_->OpenPersonWindow(victoria_);
  QTest::mouseDClick(window->Mother, Qt::LeftButton);
  Settle();
  EXPECT_EQ(window->Shown(), parents->wife);
}

// Deleting a child stores what was typed in the window first.
TEST_F(ProgramCommandsTest, DeletingAChildKeepsTheTypedName) {
  StartOn("royal92.ged");
  TIndiForm* window = VictoriasWindow();
  ASSERT_NE(window, nullptr);
  const int children = window->Children->count();
  ASSERT_GT(children, 0);
  window->Lastname->setFocus();
  window->Lastname->selectAll();
  QTest::keyClicks(window->Lastname, QStringLiteral("Saxe-Coburg"));
  window->Children->setCurrentRow(0);
  programQuestions_.defaultConfirm = true;
  programQuestions_.defaultAnswer = TMessageAnswer::Yes;
  window->ButtonDeleteChild->click();
  Settle();
  EXPECT_EQ(window->Children->count(), children - 1);
  EXPECT_EQ(victoria_->LastName(), "Saxe-Coburg");
}

// The event editor's media pop-up: Add runs the add wizard for the event.
TEST_F(ProgramCommandsTest, TheEventEditorsMediaPopUpAddsThroughTheWizard) {
  StartOn("royal92.ged");
  TIndiForm* window = VictoriasWindow();
  ASSERT_NE(window, nullptr);
  window->EventRows[0].detail->click();
  Settle();
  TEditEventForm* editor = EventEditor();
  ASSERT_NE(editor, nullptr);
  editor->PageControl->setCurrentWidget(editor->SheetMedia);
  Settle();
  bool wizardShown = false;
  AnswerModal<TMediaAddWizardForm>([&](TMediaAddWizardForm* wizard) {
    wizardShown = true;
    wizard->reject();
  });
  ASSERT_TRUE(Choose(ContextMenuOn(*editor->Documents), QStringLiteral("MenuAddMedium")));
  Settle();
  EXPECT_TRUE(wizardShown);
}

// File New ends with New Person: the first person is asked for and shown.
TEST_F(ProgramCommandsTest, FileNewAsksForTheFirstPersonAndShowsIt) {
  StartOn("royal92.ged");
  // The file as read is not saved (a read of this file repairs some of it).
  main_->Tree()->SetModified(false);
  bool asked = false;
  AnswerModal<TIndiNewOrSelectForm>([&](TIndiNewOrSelectForm* form) {
    asked = true;
    EXPECT_TRUE(form->CreateButton->isVisible());
    form->Lastname->setText(QStringLiteral("Neumann"));
    form->Firstname->setText(QStringLiteral("Ida"));
    form->SetSex('F');
    form->CreateButton->click();
  });
  Trigger("FileNew");
  EXPECT_TRUE(asked);
  ASSERT_NE(main_->Tree(), nullptr);
  ASSERT_EQ(main_->Tree()->individuals.Count(), 1);
  TIndividual* made = main_->Tree()->individuals.GetItem(0);
  EXPECT_EQ(made->LastName(), "Neumann");
  TIndiForm* window = PersonWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->Shown(), made);
}

// A person and her child marked in a chart: the merge window refuses them and says why.
TEST_F(ProgramCommandsTest, TheMergeWindowSaysWhyItRefusesAPersonAndHerChild) {
  StartOn("royal92.ged");
  TIndividual* victoria = Person("Victoria", "Hanover");
  ASSERT_NE(victoria, nullptr);
  TGraphForm* chart = OpenChart("GraphDescendants", "Victoria", "Hanover", victoria);
  ASSERT_NE(chart, nullptr);
  TIndividual* child = victoria->GetFamily(0)->children.GetChild(0);
  ASSERT_NE(child, nullptr);
  ASSERT_TRUE(Choose(ContextMenuOnBox(*chart, *BoxOf(*chart, victoria)), QStringLiteral("mark11")));
  ASSERT_TRUE(Choose(ContextMenuOnBox(*chart, *BoxOf(*chart, child)), QStringLiteral("mark21")));
  TMergeForm* form = MergeForm();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->ButtonMerge->isEnabled());
  EXPECT_TRUE(form->LabelRefusal->isVisible());
  EXPECT_EQ(form->LabelRefusal->text(), TranslatedText(30100));
}

// A date the reader does not understand in full keeps the typed words: the date dialog opens on
// them, and cancelled, they are saved as the date's phrase.
TEST_F(ProgramCommandsTest, ATypedDateWithWordsIsSavedWithThem) {
  StartOn("royal92.ged");
  TIndiForm* window = VictoriasWindow();
  ASSERT_NE(window, nullptr);
  QString dialog;
  AnswerModal<QDialog>([&dialog](QDialog* shown) {
    dialog = QString::fromLatin1(shown->metaObject()->className());
    shown->reject();
  });
  QLineEdit* birth = window->EventRows[0].date;
  birth->setFocus();
  birth->selectAll();
  QTest::keyClicks(birth, QStringLiteral("Easter 1819"));
  main_->activateWindow();
  Settle(300);
  EXPECT_EQ(dialog, QStringLiteral("TEditDateForm"));
  ASSERT_TRUE(Activate(main_.get()));
  Trigger("FileSave");
  const std::string saved = RecordOf(ReadFile(ProgramFamilyFile()), "0 @I1@ INDI");
  EXPECT_NE(saved.find("2 DATE INT 1819 (Easter 1819)"), std::string::npos) << saved;
}

// Enter in the search field opens the person the typed names find, at once.
TEST_F(ProgramCommandsTest, EnterInThePersonSearchTakesThePersonTyped) {
  StartOn("royal92.ged");
  TIndividual* helena = Person("Helena Augusta", "");
  ASSERT_NE(helena, nullptr);
  AnswerModal<TIndiNewOrSelectForm>([](TIndiNewOrSelectForm* form) {
    // The search row may hold the names of the last search: the user clears them.
    form->EditSearchLastName->clear();
    form->EditSearchFirstName->clear();
    form->EditSearchFirstName->setFocus();
    QTest::keyClicks(form->EditSearchFirstName, QStringLiteral("Helena Augusta"));
    QTest::keyClick(form->EditSearchFirstName, Qt::Key_Return);
    // A list that took nothing leaves the window open: the test ends it.
    QPointer<TIndiNewOrSelectForm> open(form);
    QTimer::singleShot(3000, [open] {
      if (open && open->isVisible()) open->CancelButton->click();
    });
  });
  Trigger("EditIndiFind");
  TIndiForm* window = PersonWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Shown(), helena);
}

// "-> PDF" where no program opens PDF files: the file is written and a message names it.
TEST_F(ProgramCommandsTest, AQuickPdfExportThatNoViewerOpensSaysWhereTheFileIs) {
  StartOn("royal92.ged");
  TRecordingShellOpener opener;
  opener.answer = false;
  ScopedShellOpener scope(opener);
  TIndividual* victoria = Person("Victoria", "Hanover");
  ASSERT_NE(victoria, nullptr);
  TGraphForm* chart = OpenChart("GraphAncestors", "Victoria", "Hanover", victoria);
  ASSERT_NE(chart, nullptr);
  chart->SaveToPDF->trigger();
  Settle();
  ASSERT_EQ(opener.opened.size(), 1u);
  const fs::path file = opener.opened[0].toLocalFile().toStdString();
  EXPECT_TRUE(fs::exists(file)) << file;
  const std::vector<QString> messages = programQuestions_.MessageTexts();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].contains(QString::fromStdString(file.string()))) << messages[0].toStdString();
}

// A File Merge whose read fails says so, and still ends as every merge does: the tree counts as
// changed, the actions follow the read, and the shared-GUID check ends with "Operation done.".
TEST_F(ProgramCommandsTest, AFileMergeWhoseReadFailsStillEndsTheMerge) {
  StartOn("royal92.ged");
  main_->Tree()->SetModified(false);
  main_->UpdateActionStates();
  const fs::path missing = ProgramFamilyFile().parent_path() / "no such file.ged";
  programDialogs_.answers.push_back(TFileDialogAnswer{QString::fromStdString(missing.string()), 1});
  const std::size_t before = programQuestions_.MessageTexts().size();
  Trigger("FileMerge");
  const std::vector<QString> messages = programQuestions_.MessageTexts();
  ASSERT_EQ(messages.size(), before + 2);
  EXPECT_EQ(messages[before], TranslatedText(30431));
  EXPECT_EQ(messages[before + 1], TranslatedText(8521));
  EXPECT_TRUE(main_->Tree()->Modified());
  // The failed read leaves no import log to report.
  EXPECT_FALSE(main_->Action(QStringLiteral("FileErrorReport"))->isEnabled());
}

}  // namespace
