// The name editor, the co-selection chooser form and the person window's note, source, media
// and further-name lists, offscreen on a small hand-made family with scripted questions and
// recording editors.
#include "tests/persons/PersonsTestSupport.h"

#include "app/Questions.h"
#include "app/SetupForm.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpCheckListBox.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/RichEditLine.h"
#include "model/Language.h"
#include "model/WindowDimensions.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/UnderlineMarkedText.h"
#include "persons/CoSelect.h"
#include "persons/EditName.h"
#include "persons/Indi.h"
#include "persons/Indi_Lists.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QScrollBar>
#include <QScreen>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <string>

namespace {

// Turns the model's text into a std::string, so that comparisons with literals work and failures
// print readable text.
std::string S(AnsiView text) { return std::string(text); }

// Holds one person window on a family of two. Anna has two further names, nick_ at index 0 and
// called_ at index 1, and the tests rely on these positions for list rows and name citations. Otto
// is there to share notes and media with her.
class ListsTest : public PersonsTest {
 protected:
  // The application has to exist before the first widget is made, and the language is loaded
  // before the forms. Saved() stands last so that building the family does not count as a change;
  // tests that expect Modified() depend on that.
  ListsTest() {
    TestApplication();
    LoadLanguageFile(LanguageEnglish, {});
    setup_ = std::make_unique<TSetupForm>();
    WindowDimensions().Clear();
    SetQuestions(&questions_);
    form_ = new TIndiForm;
    form_->PixelsPerInchOverride = 96;
    form_->resize(760, 640);
    anna_ = Woman("Anna _Maria_");
    anna_->SetLastName("Berg");
    nick_ = anna_->AddMoreName(NameNickname, "Anni /Berg/");
    called_ = anna_->AddMoreName(NameVariation, "Johanna _Lene_ /Bergen/");
    other_ = Man("Otto");
    Saved();
  }
  // Some tests end with the name editor still open, so it is deleted here, while the family it
  // edits still exists. The entry points are emptied because the tests store lambdas in them that
  // refer to their own local variables. The questions object is a member and must be unhooked
  // before it is destroyed.
  ~ListsTest() override {
    if (TEditNameForm* editor = NameEditor()) delete editor;
    delete form_;
    EditorEntryPoints() = {};
    RecordEditorEntryPoints() = {};
    SetQuestions(nullptr);
    setup_.reset();
    WindowDimensions().Clear();
  }

  // Runs the waiting events first, so the answer reflects a close that has only been queued. A
  // null result means that no name editor is open. Pointers to a closed editor should not be used
  // after this call.
  TEditNameForm* Editor() {
    QApplication::processEvents();
    return NameEditor();
  }

  TScriptedQuestions questions_;
  std::unique_ptr<TSetupForm> setup_;
  TIndiForm* form_ = nullptr;
  TIndividual* anna_ = nullptr;
  TIndividual* other_ = nullptr;
  TName* nick_ = nullptr;
  TName* called_ = nullptr;
};

// ---------------------------------------------------------------------------------------
// The name editor

TEST_F(ListsTest, MarriedNameDisablesFirstNamesAndStoresNone) {
  form_->ShowIndividual(anna_);
  TEditNameForm* editor = EditMoreName(anna_, nick_);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->Firstname->isEnabled());
  // The index in the kind box is the value of the kind itself, so the constants can be used as
  // rows and compared with the stored kind directly.
  editor->ComboBox1->setCurrentIndex(NameMarried);
  EXPECT_FALSE(editor->Firstname->isEnabled());
  editor->OKbutton->click();
  EXPECT_EQ(nick_->kind, NameMarried);
  // The name began as "Anni /Berg/". Choosing the married kind drops the first name on OK, while
  // the last name stays.
  EXPECT_EQ(S(nick_->firstNames), "");
  EXPECT_EQ(S(nick_->lastName), "Berg");
  EXPECT_TRUE(Modified());
  EXPECT_EQ(Editor(), nullptr);
}

// Either part alone is enough for OK, and clearing the only one locks it again. The editor is left
// open at the end, and the fixture's destructor removes it.
TEST_F(ListsTest, OkFollowsWhetherAnyNamePartIsTyped) {
  TEditNameForm* editor = AddMoreName(anna_);
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->OKbutton->isEnabled());
  editor->Lastname->setText(QStringLiteral("X"));
  EXPECT_TRUE(editor->OKbutton->isEnabled());
  editor->Lastname->clear();
  EXPECT_FALSE(editor->OKbutton->isEnabled());
  editor->Firstname->setPlainText(QStringLiteral("Y"));
  EXPECT_TRUE(editor->OKbutton->isEnabled());
}

TEST_F(ListsTest, CallNameKeepsItsUnderlineAndPartsAreNormalised) {
  TEditNameForm* editor = EditMoreName(anna_, called_);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->ComboBox1->currentIndex(), NameVariation);
  // Slashes enclose the last name in the one-line form of a name, as in "Johanna _Lene_ /Bergen/",
  // so one inside the last name becomes a space. The outer blanks go as well: " von/Berg " is
  // stored as "von Berg".
  editor->Lastname->setText(QStringLiteral(" von/Berg "));
  editor->OKbutton->click();
  // The first names were not touched, yet they pass through the editor's rich text and back. The
  // underscores that mark the call name must survive this round trip.
  EXPECT_EQ(S(called_->firstNames), "Johanna _Lene_");
  EXPECT_EQ(S(called_->lastName), "von Berg");
  EXPECT_EQ(called_->kind, NameVariation);
}

TEST_F(ListsTest, AddedNameStaysWhenClosedWithoutOk) {
  // The new name is appended, so the old count, 2 here, is also the index at which it is found
  // later.
  const int before = anna_->GetMoreNameCount();
  TEditNameForm* editor = AddMoreName(anna_);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(anna_->GetMoreNameCount(), before + 1);
  // The kind box shows the first kind, the name itself is a variation until OK.
  EXPECT_EQ(editor->ComboBox1->currentIndex(), 0);
  // The typed text must not reach the name, because closing without OK stores nothing. The empty
  // name itself was added when the editor opened and is not taken back.
  editor->Lastname->setText(QStringLiteral("Dropped"));
  editor->close();
  EXPECT_EQ(Editor(), nullptr);
  ASSERT_EQ(anna_->GetMoreNameCount(), before + 1);
  TName* added = anna_->GetMoreName(before);
  EXPECT_EQ(added->kind, NameVariation);
  EXPECT_EQ(S(added->lastName), "");
  EXPECT_EQ(S(added->firstNames), "");
}

// After the deletion called_ moves from index 1 to index 0, the place the edited name had. An
// editor that remembered its name by index would now write "Overwritten" into called_, which the
// last two checks would catch.
TEST_F(ListsTest, NameDeletedMeanwhileIsNotStoredAndOthersStayUnchanged) {
  form_->ShowIndividual(anna_);
  TEditNameForm* editor = EditMoreName(anna_, nick_);
  ASSERT_NE(editor, nullptr);
  editor->Lastname->setText(QStringLiteral("Overwritten"));
  // The person window deletes the edited name (the first entry).
  form_->Names->setCurrentRow(0);
  form_->DeleteNameButtonClick();
  ASSERT_EQ(anna_->GetMoreNameCount(), 1);
  ASSERT_EQ(anna_->GetMoreName(0), called_);
  editor->OKbutton->click();
  EXPECT_EQ(S(called_->lastName), "Bergen");
  EXPECT_EQ(S(called_->firstNames), "Johanna _Lene_");
}

TEST_F(ListsTest, ReorderMeanwhileStoresIntoTheEditedName) {
  form_->ShowIndividual(anna_);
  TEditNameForm* editor = EditMoreName(anna_, nick_);
  ASSERT_NE(editor, nullptr);
  editor->Lastname->setText(QStringLiteral("Moved"));
  // This moves the first name behind the second, so nick_ goes from index 0 to 1. OK must follow
  // the name and not the position, otherwise "Moved" would land in called_.
  ASSERT_TRUE(form_->NamesReorder(0, -1));
  ASSERT_EQ(anna_->GetMoreName(1), nick_);
  editor->OKbutton->click();
  EXPECT_EQ(S(nick_->lastName), "Moved");
  EXPECT_EQ(S(called_->lastName), "Bergen");
}

TEST_F(ListsTest, OpeningAnotherEditorCommitsTheOpenOne) {
  TEditNameForm* first = EditMoreName(anna_, nick_);
  ASSERT_NE(first, nullptr);
  first->Lastname->setText(QStringLiteral("Committed"));
  // No OK is clicked on the first editor: opening the second one stores its text. From here on
  // first must not be used, since only one editor is open at a time.
  TEditNameForm* second = EditMainName(anna_);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(S(nick_->lastName), "Committed");
  EXPECT_EQ(Editor(), second);
  EXPECT_TRUE(second->EditsMainName());
  // The kind box belongs to further names only; the main name is edited without it.
  EXPECT_FALSE(second->ComboBox1->isVisible());
  second->Lastname->setText(QStringLiteral("Neu/berg"));
  second->OKbutton->click();
  EXPECT_EQ(S(anna_->LastName()), "Neu berg");
}

TEST_F(ListsTest, DeletingThePersonClosesTheEditor) {
  TEditNameForm* editor = EditMoreName(anna_, nick_);
  ASSERT_NE(editor, nullptr);
  // The notice is sent by hand and nobody is really deleted, so anna_ stays valid. A notice about
  // somebody else must leave the editor open.
  editor->IndividualDeleted(other_);
  EXPECT_EQ(Editor(), editor);
  editor->IndividualDeleted(anna_);
  // The editor is asked before Editor() runs the waiting events, after which the pointer may no
  // longer be valid. It lets go of the person at once, so nothing can be stored into her while it
  // closes.
  EXPECT_EQ(editor->Individual(), nullptr);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_FALSE(tree_.Modified());
}

TEST_F(ListsTest, NameCitationsAreAddedAndDeletedOnce) {
  TSource* source = NewSource();
  std::vector<std::pair<TSource*, TSourceCit*>> opened;
  // The picker is replaced by one that answers at once with a ready source, and the source editor
  // by a recorder, so no further window opens and the arguments can be checked.
  EditorEntryPoints().SelectOrCreateSource = [source](QWidget*) { return source; };
  RecordEditorEntryPoints().OpenSourceEditor = [&opened](TSource* s, TSourceCit* c) { opened.emplace_back(s, c); };
  TEditNameForm* editor = EditMoreName(anna_, called_);
  ASSERT_NE(editor, nullptr);
  editor->NameAddSourceClick();
  // Name citations are counted by the index of the further name, and called_ is at 1.
  ASSERT_EQ(anna_->GetNameCitationCount(1), 1);
  TSourceCit* citation = anna_->GetNameCitation(1, 0);
  EXPECT_EQ(citation->source, source);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].second, citation);
  EXPECT_EQ(editor->NameSources->count(), 1);
  EXPECT_TRUE(Modified());
  // Resets the change mark, so that the check at the end proves that deleting marks the tree by
  // itself and does not just see the mark left by adding.
  Saved();
  editor->NameSources->setCurrentRow(0);
  editor->NameDeleteSourceClick();
  EXPECT_EQ(anna_->GetNameCitationCount(1), 0);
  EXPECT_EQ(editor->NameSources->count(), 0);
  EXPECT_TRUE(Modified());
}

// ---------------------------------------------------------------------------------------
// The chooser form

TEST_F(ListsTest, ChooserOkWaitsForASelectionOrACheck) {
  TCoSelectForm form;
  TCoSelectRequest request;
  request.caption = QStringLiteral("Caption");
  request.questionText = 5099;
  request.entries = {QStringLiteral("A"), QStringLiteral("B")};
  // Prepare is called twice on the same form. The second call has to undo the choice made in the
  // first, which is why OK is expected to be disabled again after it.
  form.Prepare(request);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Caption"));
  EXPECT_FALSE(form.Button2->isEnabled());
  EXPECT_FALSE(form.KorpListBox1->isHidden());
  EXPECT_TRUE(form.KorpCheckListBox1->isHidden());
  EXPECT_TRUE(form.Chosen().empty());
  form.KorpListBox1->setCurrentRow(1);
  EXPECT_TRUE(form.Button2->isEnabled());
  // In the plain list the current row is the choice, so the answer holds one index at most.
  EXPECT_EQ(form.Chosen(), std::vector<int>{1});

  request.checkList = true;
  request.entries.push_back(QStringLiteral("C"));
  form.Prepare(request);
  EXPECT_FALSE(form.Button2->isEnabled());
  EXPECT_TRUE(form.KorpListBox1->isHidden());
  // In the check list the current row does not count; only a check makes an answer and enables OK.
  form.KorpCheckListBox1->setCurrentRow(0);
  EXPECT_FALSE(form.Button2->isEnabled());
  form.KorpCheckListBox1->SetChecked(2, true);
  form.KorpCheckListBox1->SetChecked(0, true);
  EXPECT_TRUE(form.Button2->isEnabled());
  // The answer follows the order of the rows and not that of the clicks: row 2 was checked before
  // row 0.
  EXPECT_EQ(form.Chosen(), (std::vector<int>{0, 2}));
  form.KorpCheckListBox1->SetChecked(0, false);
  form.KorpCheckListBox1->SetChecked(2, false);
  EXPECT_FALSE(form.Button2->isEnabled());
}

// The chooser is as wide as its longest entry, names with dates whole beside the scroll bar, and
// no wider than the screen.
TEST_F(ListsTest, ChooserFitsItsLongestEntryWithinTheScreen) {
  const QString entry = QStringLiteral("Saxe-Coburg-Gotha, Albert Augustus Charles Emmanuel (26 Aug 1819-14 Dec 1861)");
  for (const bool checkList : {false, true}) {
    SCOPED_TRACE(checkList ? "check list" : "list");
    TCoSelectForm form;
    TCoSelectRequest request;
    request.caption = QStringLiteral("Zelm");
    request.questionText = 5094;
    request.checkList = checkList;
    request.entries = {QStringLiteral("Albert"), entry};
    form.Prepare(request);
    form.show();
    QApplication::processEvents();
    QListWidget* list = checkList ? static_cast<QListWidget*>(form.KorpCheckListBox1) : form.KorpListBox1;
    const int checkColumn = checkList ? form.KorpCheckListBox1->CheckWidth() : 0;
    // The scroll bar's width is taken off even if the bar is not showing, so the entry would fit
    // beside it as well. The check list also needs room for its column of boxes.
    EXPECT_GE(list->viewport()->width() - list->verticalScrollBar()->sizeHint().width(),
              list->fontMetrics().horizontalAdvance(entry) + checkColumn);
    // Eight times 77 characters make 616 in one entry, far more than the list should grow to, so
    // now the limit set by the screen has to hold.
    request.entries = {entry.repeated(8)};
    form.hide();
    form.Prepare(request);
    form.show();
    QApplication::processEvents();
    EXPECT_LE(form.frameGeometry().width(), form.screen()->availableGeometry().width());
  }
}

TEST_F(ListsTest, ChooserNoAndOkAnswer) {
  TCoSelectRequest request;
  request.caption = QStringLiteral("Zelm");
  request.questionText = 5094;
  request.checkList = true;
  request.entries = {QStringLiteral("A"), QStringLiteral("B")};
  for (const bool confirm : {false, true}) {
    // Choose does not return until the form is closed, so the click must be queued beforehand. The
    // timer fires inside the form's own event loop, where the form is the active modal widget.
    QTimer::singleShot(0, [confirm] {
      auto* form = qobject_cast<TCoSelectForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      form->KorpCheckListBox1->SetChecked(1, true);
      (confirm ? form->Button2 : form->Button1)->click();
    });
    TCoSelectFormChooser chooser;
    const std::vector<int> chosen = chooser.Choose(request);
    // Row 1 is checked in both rounds, so the empty answer comes from the refusing button and not
    // from an empty selection.
    EXPECT_EQ(chosen, confirm ? std::vector<int>{1} : std::vector<int>{});
  }
}

// ---------------------------------------------------------------------------------------
// The person window's lists

TEST_F(ListsTest, DeletingANoteLinkAsksOnlyForTheLastLink) {
  TNote* shared = NewNote();
  TNote* own = NewNote();
  anna_->AddNote(shared);
  other_->AddNote(shared);
  anna_->AddNote(own);
  int refills = 0;
  EditorEntryPoints().RefillNotesWindow = [&refills] { ++refills; };
  form_->ShowIndividual(anna_);
  Saved();
  ASSERT_EQ(form_->IndiNotes->count(), 2);
  // Row 0 is the shared note, which was linked first. Otto still holds it, so removing Anna's link
  // loses nothing and no question is asked.
  form_->IndiNotes->setCurrentRow(0);
  form_->IndiDeleteNoteClick();
  EXPECT_TRUE(questions_.asked.empty());
  EXPECT_FALSE(anna_->HasNote(shared));
  EXPECT_TRUE(other_->HasNote(shared));
  EXPECT_TRUE(Modified());
  EXPECT_EQ(refills, 1);

  // The last link asks; a refusal keeps everything.
  ASSERT_EQ(form_->IndiNotes->count(), 1);
  form_->IndiNotes->setCurrentRow(0);
  // The first value of the scripted answer is the reply, here a refusal. Answers are queued before
  // the click, because the question is asked during it.
  questions_.confirmAnswers.push_back({false, false});
  form_->IndiDeleteNoteClick();
  ASSERT_EQ(questions_.asked.size(), 1u);
  EXPECT_EQ(questions_.asked[0].textNumber, 8506);
  EXPECT_TRUE(anna_->HasNote(own));
  form_->IndiNotes->setCurrentRow(0);
  questions_.confirmAnswers.push_back({true, false});
  form_->IndiDeleteNoteClick();
  EXPECT_FALSE(anna_->HasNote(own));
  // The last link takes the note itself out of the tree. From here on own serves only as an
  // address to search for and must not be dereferenced.
  EXPECT_EQ(tree_.notes.IndexOf(own), -1);
  EXPECT_EQ(form_->IndiNotes->count(), 0);
}

TEST_F(ListsTest, DroppedNoteAndMediumAreLinkedOnce) {
  TNote* note = NewNote();
  TMultimedia* medium = NewMultimedia();
  form_->ShowIndividual(anna_);
  form_->IndiNoteDragDrop(note);
  // The second drop of the same note must find the existing link and add nothing; the same goes
  // for the medium below.
  form_->IndiNoteDragDrop(note);
  EXPECT_EQ(form_->IndiNotes->count(), 1);
  form_->IndiDocumentsDragDrop(medium);
  form_->IndiDocumentsDragDrop(medium);
  EXPECT_EQ(anna_->MediaCount(), 1);
  EXPECT_EQ(form_->IndiDocuments->count(), 1);
  EXPECT_TRUE(Modified());
}

TEST_F(ListsTest, AddingASourceAddsACitationAndOpensTheEditor) {
  TSource* source = NewSource();
  std::vector<std::pair<TSource*, TSourceCit*>> opened;
  EditorEntryPoints().SelectOrCreateSource = [source](QWidget*) { return source; };
  RecordEditorEntryPoints().OpenSourceEditor = [&opened](TSource* s, TSourceCit* c) { opened.emplace_back(s, c); };
  form_->ShowIndividual(anna_);
  form_->IndiAddSourceClick();
  ASSERT_EQ(anna_->Citations().Count(), 1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, source);
  // The editor receives the very citation the person holds and not a copy, so what is edited there
  // belongs to her.
  EXPECT_EQ(opened[0].second, anna_->Citations().GetItem(0));
  EXPECT_EQ(form_->IndiSources->count(), 1);
  EXPECT_TRUE(Modified());

  // A cancelled picker changes nothing.
  EditorEntryPoints().SelectOrCreateSource = [](QWidget*) { return static_cast<TSource*>(nullptr); };
  form_->IndiAddSourceClick();
  EXPECT_EQ(anna_->Citations().Count(), 1);
}

TEST_F(ListsTest, DeletingANameCitationFreesItOnce) {
  TSource* source = NewSource();
  auto citation = std::make_unique<TSourceCit>();
  citation->source = source;
  // Ownership passes to the person, and the citation hangs on her further name at index 0, not in
  // her own Citations(). The window's source list shows it all the same, so deleting the row has
  // to reach the list of that name.
  anna_->AddNameCitation(0, std::move(citation));
  form_->ShowIndividual(anna_);
  Saved();
  ASSERT_EQ(form_->IndiSources->count(), 1);
  form_->IndiSources->setCurrentRow(0);
  form_->IndiDeleteSourceClick();
  EXPECT_EQ(anna_->GetNameCitationCount(0), 0);
  EXPECT_EQ(form_->IndiSources->count(), 0);
  EXPECT_TRUE(Modified());
}

TEST_F(ListsTest, DeletingAnUnsharedMediumFreesIt) {
  TMultimedia* shared = NewMultimedia();
  TMultimedia* own = NewMultimedia();
  anna_->AddMedium(shared);
  other_->AddMedium(shared);
  anna_->AddMedium(own);
  int refills = 0;
  EditorEntryPoints().RefillMediaWindow = [&refills] { ++refills; };
  form_->ShowIndividual(anna_);
  ASSERT_EQ(form_->IndiDocuments->count(), 2);
  // The medium in the last row goes first, so the shared one keeps row 0 for the second deletion.
  form_->IndiDocuments->setCurrentRow(1);
  form_->IndiDeleteMultimediaClick();
  // The pointer is only searched for, never followed, since the medium has been removed from the
  // tree by now.
  EXPECT_EQ(tree_.media.IndexOf(own), -1);
  EXPECT_EQ(refills, 1);
  form_->IndiDocuments->setCurrentRow(0);
  form_->IndiDeleteMultimediaClick();
  EXPECT_NE(tree_.media.IndexOf(shared), -1);
  EXPECT_TRUE(other_->HasMedium(shared));
  // Unlike the last link of a note, the last link of a medium is removed without a question.
  EXPECT_TRUE(questions_.asked.empty());
}

TEST_F(ListsTest, MediaMenuMovesOnlyOwnMedia) {
  std::vector<TMultimedia*> media{NewMultimedia(), NewMultimedia(), NewMultimedia()};
  for (TMultimedia* medium : {media[0], media[1]}) anna_->AddMedium(medium);
  // The third medium hangs on the birth event. It appears in the same list, behind the person's
  // own two, but has no place in her order.
  anna_->events.AddNew(EventBirth)->AddMedium(media[2]);
  form_->ShowIndividual(anna_);
  Saved();
  ASSERT_EQ(form_->IndiDocuments->count(), 3);
  form_->SetMediaMenuList(form_->IndiDocuments);
  struct Case {
    int row;
    bool up, down;
  };
  // Row 1 may not move down although row 2 follows it, because that row belongs to the event. Row
  // 2 can move neither way.
  for (const Case& c : {Case{0, false, true}, Case{1, true, false}, Case{2, false, false}}) {
    form_->IndiDocuments->setCurrentRow(c.row);
    // The popup handler sets the two actions from the current row, so it has to run again after
    // each change of row.
    form_->MenuIndiMediaPopup();
    EXPECT_EQ(form_->MenuIndiMoveUpMedium->isEnabled(), c.up) << c.row;
    EXPECT_EQ(form_->MenuIndiMoveDownMedium->isEnabled(), c.down) << c.row;
  }
  EXPECT_FALSE(Modified());
  form_->IndiDocuments->setCurrentRow(0);
  form_->MenuIndiMoveDownMediumClick();
  EXPECT_EQ(anna_->GetMedium(0), media[1]);
  // The selection goes along with the moved medium from row 0 to row 1, so a repeated command
  // would act on the same one.
  EXPECT_EQ(form_->IndiDocuments->currentRow(), 1);
  EXPECT_TRUE(Modified());
}

TEST_F(ListsTest, FurtherNamesListAndItsButtons) {
  TIndividual* plain = Woman("Eva");
  form_->ShowIndividual(plain);
  // Without further names the window shows only a button, and a click on it puts the panel with
  // the list in its place.
  EXPECT_FALSE(form_->MoreNames->isHidden());
  form_->MoreNames->click();
  EXPECT_TRUE(form_->MoreNames->isHidden());
  EXPECT_FALSE(form_->NamesPanel->isHidden());
  form_->AddNameButton->click();
  ASSERT_EQ(plain->GetMoreNameCount(), 1);
  TEditNameForm* editor = Editor();
  ASSERT_NE(editor, nullptr);
  editor->Lastname->setText(QStringLiteral("Evchen"));
  editor->OKbutton->click();
  EXPECT_EQ(S(plain->GetMoreName(0)->lastName), "Evchen");
  // The kind was never chosen: OK stores what the box shows, and its first entry is the nickname.
  // Before OK a new name is a variation.
  EXPECT_EQ(plain->GetMoreName(0)->kind, NameNickname);
  EXPECT_EQ(form_->Names->count(), 1);
}

// The caret inside a word underlines the word, an underlined selection loses it.
TEST_F(ListsTest, UnderlineButtonMarksTheCallName) {
  form_->ShowIndividual(other_);
  form_->FirstName->setPlainText(QStringLiteral("Otto Karl"));
  QTextCursor caret = form_->FirstName->textCursor();
  // Position 7 lies between "Ka" and "rl", as "Karl" begins at 5. Nothing is selected, so the
  // button has to find the bounds of the word itself.
  caret.setPosition(7);
  form_->FirstName->setTextCursor(caret);
  form_->ButtonUnderlineName->click();
  EXPECT_EQ(S(GetUnderlineMarkedText(form_->FirstName)), "Otto _Karl_");
  EXPECT_TRUE(form_->FirstNamesChanged);
  // Neither caret nor selection is set between the clicks. The second one works on what the first
  // left behind and must take away exactly the same underline.
  form_->ButtonUnderlineName->click();
  EXPECT_EQ(S(GetUnderlineMarkedText(form_->FirstName)), "Otto Karl");
}

}  // namespace
