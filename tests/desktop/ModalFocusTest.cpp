// Modal windows that an editor opens, on a desktop: after a picker, a question or the character
// table, the editor that opened it is the active window again, with the focus in the field the
// user typed in, and the next keys go there.
#include "tests/desktop/DesktopTest.h"

#include "app/CharacterSet.h"
#include "app/ConfirmForm.h"
#include "app/Questions.h"
#include "persons/Indi.h"
#include "persons/IndiNewOrSelect.h"
#include "records/EditSource.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class ModalFocusTest : public TDesktopTest {
 protected:
  // Karl with his birth, whose citation of the church book gives page 12.
  void StartOnKarl() {
    ASSERT_TRUE(folder_.isValid());
    const std::filesystem::path file = std::filesystem::path(folder_.path().toStdString()) / "karl.ged";
    std::ofstream(file, std::ios::binary)
        << "0 HEAD\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR ANSI\r\n"
           "0 @I1@ INDI\r\n1 NAME Karl /Meier/\r\n1 SEX M\r\n1 BIRT\r\n2 DATE 1 JAN 1800\r\n"
           "2 SOUR @S1@\r\n3 PAGE 12\r\n0 @S1@ SOUR\r\n1 TITL Kirchenbuch\r\n0 TRLR\r\n";
    ASSERT_NO_FATAL_FAILURE(StartOnDesktop(file));
    karl_ = Person("Karl", "Meier");
    ASSERT_NE(karl_, nullptr);
  }
  // The person window on Karl, active, with the focus in the birth's place after a click there
  // and "Ulm" typed into it.
  TIndiForm* PersonWindowTypingThePlace() {
    main_->OpenPersonWindow(karl_);
    auto* person = qobject_cast<TIndiForm*>(Windows().Get(TSingleWindow::PersonWindow));
    if (!person) {
      ADD_FAILURE() << "no person window";
      return nullptr;
    }
    EXPECT_TRUE(WaitForActiveWindow(person));
    Settle(200);
    QLineEdit* place = person->EventRows[0].place;
    EXPECT_TRUE(ClickAt(place, place->rect().center()));
    EXPECT_TRUE(WaitUntil([&] { return place->hasFocus(); }, "the focus in the birth's place"));
    EXPECT_TRUE(TypeText(QStringLiteral("Ulm")));
    EXPECT_TRUE(WaitUntil([&] { return place->text() == QStringLiteral("Ulm"); }, "the typed place"));
    return person;
  }
  // The window is active on the X server, the focus is in the field, and keys typed now land
  // at the end of its text.
  void ExpectTheFocusBackIn(QWidget* window, QLineEdit* field) {
    EXPECT_TRUE(WaitForActiveWindow(window));
    EXPECT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == field; }, "the focus back in the field"));
    field->end(false);
    const QString before = field->text();
    ASSERT_TRUE(TypeText(QStringLiteral("x")));
    EXPECT_TRUE(WaitUntil([&] { return field->text() == before + QLatin1Char('x'); }, "the next key in the field"))
        << field->text().toStdString();
  }
  // A real click on the button of a modal window once the window manager shows it.
  void ClickWhenShown(QWidget* dialog, QAbstractButton* button) {
    EXPECT_TRUE(WaitForWmState(dialog, TWmState::Normal));
    Settle(200);
    EXPECT_TRUE(ClickAt(button, button->rect().center()));
  }

  QTemporaryDir folder_;
  TIndividual* karl_ = nullptr;
};

// The father's picker of the person window, cancelled.
TEST_F(ModalFocusTest, ThePersonPickerOfThePersonWindowGivesTheFocusBackToItsField) {
  ASSERT_NO_FATAL_FAILURE(StartOnKarl());
  TIndiForm* person = PersonWindowTypingThePlace();
  ASSERT_NE(person, nullptr);
  bool answered = false;
  AnswerModal<TIndiNewOrSelectForm>([&](TIndiNewOrSelectForm* picker) {
    ClickWhenShown(picker, picker->CancelButton);
    answered = true;
  });
  ASSERT_TRUE(ClickAt(person->ButtonSelectFather, person->ButtonSelectFather->rect().center()));
  ASSERT_TRUE(WaitUntil([&] { return answered; }, "the person picker"));
  EXPECT_TRUE(WaitUntil([] { return !QApplication::activeModalWidget(); }, "the picker closed"));
  ExpectTheFocusBackIn(person, person->EventRows[0].place);
}

// The question of the source editor before it removes a citation, answered No.
TEST_F(ModalFocusTest, AQuestionOfTheSourceEditorGivesTheFocusBackToItsField) {
  ASSERT_NO_FATAL_FAILURE(StartOnKarl());
  ASSERT_FALSE(karl_->events.Count() == 0);
  TEvent* birth = karl_->events.GetItem(0);
  TSourceCit* citation = birth->GetCitation(0);
  ASSERT_NE(citation, nullptr);
  TEditSourceForm* editor = OpenSourceEditor(citation->source, citation);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(WaitForActiveWindow(editor));
  Settle(200);
  ASSERT_TRUE(ClickAt(editor->EditPage, editor->EditPage->rect().center()));
  ASSERT_TRUE(WaitUntil([&] { return editor->EditPage->hasFocus(); }, "the focus in the page"));
  // The question is the program's own window here, not the tests' script.
  TQtQuestions realQuestions;
  ScopedQuestions asked(realQuestions);
  bool answered = false;
  AnswerModal<TConfirmForm>([&](TConfirmForm* question) {
    ClickWhenShown(question, question->Button2);
    answered = true;
  });
  ASSERT_TRUE(ClickAt(editor->DeleteSourceCit, editor->DeleteSourceCit->rect().center()));
  ASSERT_TRUE(WaitUntil([&] { return answered; }, "the question"));
  EXPECT_TRUE(WaitUntil([] { return !QApplication::activeModalWidget(); }, "the question closed"));
  EXPECT_EQ(birth->CitationCount(), 1) << "No keeps the citation";
  ExpectTheFocusBackIn(editor, editor->EditPage);
}

// A character chosen in the character table lands in the field the user typed in, and that
// window is active afterwards.
TEST_F(ModalFocusTest, TheCharacterTableTypesIntoTheFieldOfTheWindowBeforeIt) {
  ASSERT_NO_FATAL_FAILURE(StartOnKarl());
  TIndiForm* person = PersonWindowTypingThePlace();
  ASSERT_NE(person, nullptr);
  QLineEdit* place = person->EventRows[0].place;
  Trigger("CharacterTable");
  auto* table = qobject_cast<TCharacterSetForm*>(Windows().Get(TSingleWindow::CharacterTable));
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(WaitForActiveWindow(table));
  Settle(200);
  // The cell of "ü" (code 252), chosen with a double click.
  const int code = 252;
  QTableWidget* grid = table->StringGrid1;
  const QRect cell = grid->visualRect(grid->model()->index((code - 32) / 16, (code - 32) % 16));
  ASSERT_FALSE(cell.isEmpty());
  ASSERT_TRUE(DoubleClickAt(grid->viewport(), cell.center()));
  EXPECT_TRUE(WaitUntil([&] { return place->text() == QStringLiteral("Ulm") + QChar(0xFC); }, "the chosen character"))
      << place->text().toStdString();
  ExpectTheFocusBackIn(person, place);
}

}  // namespace
