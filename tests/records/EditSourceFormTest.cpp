// The source and citation editor offscreen on trees built here.
#include "RecordsTestSupport.h"
#include "records/EditSource.h"
#include "app/DragPayload.h"
#include "records/Media.h"

#include "app/EntryPoints.h"
#include "app/Questions.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpListBox.h"
#include "model/DateFormat.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QApplication>
#include <QDropEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Adds to the record helpers what the editor window needs: an application object before the first
// widget, and a clean-up of everything the window shares with later tests.
class EditSourceFormTest : public RecordsTest {
 protected:
  EditSourceFormTest() { TestApplication(); }
  // Runs before the base class is torn down, so the editor closes, and may still store its fields,
  // while the tree exists. The entry points are reset because a test may install a lambda holding
  // a pointer into its own tree.
  ~EditSourceFormTest() override {
    if (TEditSourceForm* editor = SourceEditor()) editor->close();
    Windows().Clear();
    EditorEntryPoints() = {};
    QApplication::processEvents();
  }
  // Sorted by number, because the box's own order depends on the displayed texts and would make
  // the comparisons vary with the language.
  static std::vector<int> Codes(const QComboBox* box) {
    std::vector<int> codes;
    for (int i = 0; i < box->count(); ++i) codes.push_back(box->itemData(i).toInt());
    std::sort(codes.begin(), codes.end());
    return codes;
  }
  static void Record(TSource* source, int code) {
    auto entry = std::make_unique<TSourceEvent>();
    entry->kind = static_cast<std::uint8_t>(code);
    source->recordedEvents.Add(std::move(entry));
  }
};

TEST_F(EditSourceFormTest, RecordedEventCodesFollowTheSourcesEntries) {
  TSource* open = Source("Open");
  TSource* recording = Source("Recording");
  Record(recording, EventBirth);
  Record(recording, EventDeath);
  TIndividual* person = Person("P");
  Cite(person, open);
  TSourceCit* own = Cite(person, recording);
  // The source does not record baptisms, so this value can be offered only because the citation
  // already holds it.
  own->recordedEvent = EventBaptism;

  TEditSourceForm* editor = OpenSourceEditor(open, nullptr);
  std::vector<int> all{0};
  for (int code = 1; code <= 45; ++code) all.push_back(code);
  EXPECT_EQ(Codes(editor->CitEventCode), all);
  // The editor pointer is taken afresh from each open call. Now the source has entries, and the
  // choice narrows from 46 codes to its two events, the empty one and the citation's own.
  editor = OpenSourceEditor(recording, own);
  std::vector<int> offered{0, EventBirth, EventDeath, EventBaptism};
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(Codes(editor->CitEventCode), offered);
  EXPECT_EQ(editor->CitEventCode->currentData().toInt(), EventBaptism);
}

TEST_F(EditSourceFormTest, ARoleTextShowsOtherFunctionWithItsField) {
  TSource* source = Source("Church");
  TSourceCit* citation = Cite(Person("P"), source);
  citation->recordedEvent = EventBaptism;
  citation->roleCode = RoleText;
  citation->roleText = "Godfather";
  TEditSourceForm* editor = OpenSourceEditor(source, citation);
  EXPECT_EQ(editor->CitEventRole->currentText(), AnsiToQString(LangText(9200)));
  EXPECT_FALSE(editor->CitEventRoleString->isHidden());
  EXPECT_EQ(editor->CitEventRoleString->text(), QStringLiteral("Godfather"));
  // A role from the list hides the text field and is stored at once.
  Saved();
  // Looking the row up by role code keeps the test independent of the list's order. The change
  // must reach the citation through the box's signal, as GetData is not called here.
  editor->CitEventRole->setCurrentIndex(editor->CitEventRole->findData(RoleMother));
  EXPECT_EQ(citation->roleCode, RoleMother);
  EXPECT_TRUE(editor->CitEventRoleString->isHidden());
  EXPECT_TRUE(Modified());
}

TEST_F(EditSourceFormTest, DeletingACitationOnAnEventLeavesNoCurrentCitation) {
  TSource* source = Source("Register");
  TIndividual* person = Person("P");
  TEvent* birth = person->events.AddNew(EventBirth);
  TSourceCit* citation = Cite(birth, source, "12");
  TEditSourceForm* editor = OpenSourceEditor(source, citation);
  ASSERT_EQ(editor->ListSourceCits->count(), 1);
  TScriptedQuestions questions;
  // The scripted answer takes the place of the confirmation dialog, which would otherwise wait for
  // a user. The question asked is recorded and checked below by its text number.
  questions.confirmAnswers = {{true, false}};
  ScopedQuestions scope(questions);
  editor->ListSourceCits->setCurrentRow(0);
  editor->DeleteSourceCitClick();
  // The citation hangs on the event, not directly on the person, so deleting has to find its way
  // to the event. From here on the citation pointer must not be used.
  EXPECT_EQ(birth->CitationCount(), 0);
  EXPECT_EQ(editor->Citation(), nullptr);
  EXPECT_EQ(editor->ListSourceCits->count(), 0);
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0].textNumber, 8514);
  // Storing afterwards reaches no freed citation.
  editor->GetData();
}

TEST_F(EditSourceFormTest, ChangingTheSourceMovesTheCitationOutOfTheList) {
  TSource* source = Source("Old");
  TSource* other = Source("New");
  TIndividual* person = Person("P");
  TSourceCit* moved = Cite(person, source, "1");
  Cite(person->events.AddNew(EventBirth), source, "2");
  // Replaces the selection window with one that returns the second source at once. The fixture's
  // destructor removes it again.
  EditorEntryPoints().SelectOrCreateSource = [other](QWidget*) { return other; };
  TEditSourceForm* editor = OpenSourceEditor(source, moved);
  ASSERT_EQ(editor->ListSourceCits->count(), 2);
  editor->ChangeSourceButtonClick();
  EXPECT_EQ(moved->source, other);
  // The list shows citations of the source being edited, so the moved one leaves it and the
  // birth's citation remains. The editor must also stop editing the moved one, or its fields would
  // describe a citation of another source.
  EXPECT_EQ(editor->ListSourceCits->count(), 1);
  EXPECT_NE(editor->Citation(), moved);
}

TEST_F(EditSourceFormTest, RemovingTheRepositoryKeepsTheCallNumbersAndMarksTheTree) {
  TRepository* archive = Repository("Archive");
  TSource* source = Source("Held", archive);
  source->callNumbers.Add(std::make_unique<TSourceCallNumber>(TSourceCallNumber{"K 12", 2}));
  TEditSourceForm* editor = OpenSourceEditor(source, nullptr);
  EXPECT_EQ(editor->LabelRepository->text(), QStringLiteral("Archive"));
  EXPECT_EQ(editor->CallNumbers->count(), 1);
  Saved();
  editor->DeleteRepositoryClick();
  EXPECT_EQ(source->repository, nullptr);
  // Only the link to the repository goes; the call number stays with the source. The label then
  // shows the text for "none" instead of an empty line.
  EXPECT_EQ(source->callNumbers.Count(), 1);
  EXPECT_TRUE(Modified());
  EXPECT_EQ(editor->LabelRepository->text(), AnsiToQString(LangText(5132)));
}

TEST_F(EditSourceFormTest, AnUntouchedStoreKeepsWhatTheFieldsCannotShow) {
  TSource* source = Source("Parish");
  TSourceCit* citation = Cite(Person("P"), source, "7");
  // The quality and the Julian date are values a plain rewrite from the fields could change.
  // Storing must leave them alone as long as the user has not touched the fields.
  citation->quality = 7;
  citation->recordedDate.noModify = true;
  ASSERT_TRUE(ParseGedcomDate(citation->recordedDate, "@#DJULIAN@ 11 FEB 1731"));
  citation->recordedDate.noModify = false;
  const AnsiString before = FormatGedcomDate(citation->recordedDate);
  // Clears the modified flag set by the preparation, so that the final check speaks for the editor
  // alone. Both ways of storing are tried, GetData and closing.
  Saved();
  TEditSourceForm* editor = OpenSourceEditor(source, citation);
  editor->GetData();
  editor->close();
  EXPECT_EQ(citation->quality, 7);
  EXPECT_EQ(FormatGedcomDate(citation->recordedDate), before);
  EXPECT_EQ(citation->page, "7");
  EXPECT_FALSE(Modified());
}

TEST_F(EditSourceFormTest, ChosenQualityAndPageAreStored) {
  TSource* source = Source("Parish");
  TSourceCit* citation = Cite(Person("P"), source);
  TEditSourceForm* editor = OpenSourceEditor(source, citation);
  editor->EditPage->setText(QStringLiteral("p. 3"));
  // The button's index is the stored quality, so checking QUAY[3] must give 3.
  editor->QUAY[3]->setChecked(true);
  editor->GetData();
  EXPECT_EQ(citation->page, "p. 3");
  EXPECT_EQ(citation->quality, 3);
  EXPECT_TRUE(editor->Changed());
}

TEST_F(EditSourceFormTest, ANewSourceIsMadeOnlyWhenSomethingWasTyped) {
  // Closing an untouched new editor must not leave an empty source in the tree. The record is
  // created only when there is something to store.
  OpenNewSourceEditor()->close();
  EXPECT_EQ(tree_.sources.Count(), 0);
  TEditSourceForm* editor = OpenNewSourceEditor();
  editor->EditTitle->setPlainText(QStringLiteral("Ortsfamilienbuch"));
  editor->EditAbbr->setText(QStringLiteral("OFB"));
  // Closing by the frame stores the typed text.
  editor->close();
  ASSERT_EQ(tree_.sources.Count(), 1);
  EXPECT_EQ(tree_.sources.GetItem(0)->abbreviation, "OFB");
  // The title is kept as a list of lines, so a single line typed gives one element.
  EXPECT_EQ(tree_.sources.GetItem(0)->title, std::vector<AnsiString>{"Ortsfamilienbuch"});
}

TEST_F(EditSourceFormTest, ADroppedNoteIsLinkedOnceAndMarksTheTree) {
  TSource* source = Source("Register");
  TSourceCit* citation = Cite(Person("P"), source);
  TNote* note = Note("found in the attic");
  TEditSourceForm* editor = OpenSourceEditor(source, citation);
  Saved();
  // The second argument picks the target: false links the note to the source, true to the
  // citation. The two links are independent, so the same note can be dropped once on each.
  EXPECT_TRUE(editor->DropRecord(note, false));
  EXPECT_TRUE(source->HasNote(note));
  EXPECT_EQ(editor->SourceNotes->count(), 1);
  EXPECT_TRUE(Modified());
  Saved();
  // A repeated drop is refused and must not mark the tree, which is why the flag was cleared just
  // before.
  EXPECT_FALSE(editor->DropRecord(note, false));
  EXPECT_FALSE(Modified());
  EXPECT_TRUE(editor->DropRecord(note, true));
  EXPECT_TRUE(citation->HasNote(note));
  EXPECT_EQ(editor->CitNotes->count(), 1);
}

TEST_F(EditSourceFormTest, AMediumLeftUnusedIsFreedAndASharedOneOnlyUnlinked) {
  TSource* source = Source("Register");
  TIndividual* person = Person("P");
  TSourceCit* citation = Cite(person, source);
  TMultimedia* own = NewMultimedia("@M1@");
  own->title = "own";
  TMultimedia* shared = NewMultimedia("@M2@");
  shared->title = "shared";
  citation->AddMedium(own);
  citation->AddMedium(shared);
  // This second link is what keeps the shared medium alive once the citation lets go of it.
  person->AddMedium(shared);
  TEditSourceForm* editor = OpenSourceEditor(source, citation);
  ASSERT_EQ(editor->CitMedia->count(), 2);
  for (TMultimedia* medium : {own, shared}) {
    // The row is searched by medium because removing an entry shifts the rows after it. After the
    // first pass the medium named own has been freed, so its pointer must not be followed again.
    for (int i = 0; i < editor->CitMedia->count(); ++i)
      if (ItemMedium(editor->CitMedia->item(i)) == medium) editor->CitMedia->setCurrentRow(i);
    editor->DeleteMediumClick(true);
  }
  EXPECT_EQ(citation->MediaCount(), 0);
  // Only the shared medium is left in the tree; the other lost its last link and was removed with
  // it.
  EXPECT_EQ(tree_.media.Count(), 1);
  EXPECT_TRUE(tree_.media.Contains(shared));
  EXPECT_TRUE(person->HasMedium(shared));
  EXPECT_EQ(editor->CitMedia->count(), 0);
}

TEST_F(EditSourceFormTest, AMediumDraggedWithinItsListMovesToTheTargetPlace) {
  TSource* source = Source("Register");
  std::vector<TMultimedia*> media;
  for (const char* identifier : {"@A@", "@B@", "@C@"}) {
    media.push_back(NewMultimedia(identifier));
    source->AddMedium(media.back());
  }
  TEditSourceForm* editor = OpenSourceEditor(source, nullptr);
  Saved();
  // Moving row 0 to -1 turns A, B, C into B, C, A. The second move takes row 2 back to 0 and
  // restores A, B, C.
  editor->MoveMediumTo(false, 0, -1);  // onto no item: to the end
  EXPECT_EQ(source->GetMedium(0), media[1]);
  EXPECT_EQ(source->GetMedium(1), media[2]);
  EXPECT_EQ(source->GetMedium(2), media[0]);
  EXPECT_TRUE(Modified());
  editor->MoveMediumTo(false, 2, 0);
  EXPECT_EQ(source->GetMedium(0), media[0]);
  EXPECT_EQ(source->GetMedium(1), media[1]);
  // The selection follows the moved medium instead of staying at its old row.
  EXPECT_EQ(ItemMedium(editor->SourceMedia->currentItem()), media[0]);
}

TEST_F(EditSourceFormTest, ACitationHandedOffAsDeletedIsLetGo) {
  TSource* source = Source("Register");
  TIndividual* person = Person("P");
  TSourceCit* first = Cite(person, source, "1");
  Cite(person->events.AddNew(EventBirth), source, "2");
  TEditSourceForm* editor = OpenSourceEditor(source, first);
  editor->EditPage->setText(QStringLiteral("typed"));
  // The editor is told before the citation is freed. It has to write pending input first and then
  // drop its pointer, and it takes the entry off the list although the person still owns the
  // citation.
  editor->RecordDeleted(first);
  // The typed page went into the citation before it was let go.
  EXPECT_EQ(first->page, "typed");
  EXPECT_EQ(editor->Citation(), nullptr);
  EXPECT_EQ(editor->ListSourceCits->count(), 1);
  // Now the citation is really freed. The GetData after it would write into freed memory if the
  // editor had kept the pointer.
  person->RemoveCitation(first);
  editor->GetData();
}

TEST_F(EditSourceFormTest, AMediumDroppedOnTheWindowIsLinkedFromItsPayload) {
  TSource* source = Source("Register");
  TSourceCit* citation = Cite(Person("P"), source);
  TMultimedia* medium = NewMultimedia("@O1@");
  TEditSourceForm* editor = OpenSourceEditor(source, citation);
  Saved();
  auto* payload = new TDragPayload(3, nullptr);
  payload->medium = medium;
  // The event does not take ownership of the payload, so the test deletes it at the end. The
  // handler is called through QObject, where event is public, while QWidget declares it protected.
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, payload, Qt::LeftButton, Qt::NoModifier);
  // Straight to the window's handler: the application hands a drop only to a running drag.
  static_cast<QObject*>(editor)->event(&drop);
  EXPECT_TRUE(drop.isAccepted());
  // The place of the drop decides between source and citation, and the window's layout is not
  // fixed here, so either is accepted. The two calls below derive from it which target is linked
  // already and which is still free.
  EXPECT_TRUE(source->HasMedium(medium) || citation->HasMedium(medium));
  EXPECT_TRUE(Modified());
  EXPECT_FALSE(editor->DropMedium(medium, citation->HasMedium(medium)));  // linked already
  EXPECT_TRUE(editor->DropMedium(medium, !citation->HasMedium(medium)));
  EXPECT_TRUE(source->HasMedium(medium) && citation->HasMedium(medium));
  delete payload;
}

}  // namespace
