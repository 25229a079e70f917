// The event editor's witnesses, notes, citations and media offscreen on trees built here, with
// the scripted person selection, questions and witness dialog.
#include "RecordsTestSupport.h"
#include "records/EditEvent.h"
#include "records/EditEvent_Witness.h"
#include "records/Notes.h"

#include "app/DragPayload.h"
#include "app/EntryPoints.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpListBox.h"
#include "model/ShellServices.h"
#include "model/qt/AnsiQString.h"
#include "records/Media.h"
#include "records/Media_AddWizard.h"
#include "model/qt/TranslateForm.h"
#include "persons/Indi_Lists.h"
#include "gedcom/GEDCOMfile.h"
#include "gedcom/GEDCOMwrite.h"
#include "tests/gedcom/ReaderTestSupport.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Opens real event editor windows on records of the test's tree, while person selection, questions
// and the witness dialog are replaced by hooks. Tests call the editor's handlers directly and then
// check three things: the model, the editor's lists and the modified mark. The hooks are global,
// so whatever a test installs must be taken out again.
class EditEventLinksTest : public RecordsTest {
 protected:
  EditEventLinksTest() {
    TestApplication();
    ConnectEventEditor();
  }
  // Editors hold pointers into the tree, so they must be gone before the base class is torn down.
  // Closing only posts the deletion; sending the DeferredDelete events carries it out now, as no
  // event loop runs here. The selection hook is cleared because it holds a person of this test.
  ~EditEventLinksTest() override {
    for (TEditNoteForm* editor : NoteEditors()) editor->close();
    Windows().Clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PersonEntryPoints().SelectOrCreateIndividuals = nullptr;
  }
  TEditEventForm* Open(TEvent* event, TRecordWithGUID* owner) {
    TEventEditorRequest request;
    request.event = event;
    request.owner = owner;
    request.ownerCaption = "Test";
    return OpenEventEditorWindow(std::move(request));
  }
  // The new event belongs to the request, not to the owner's list, until something makes it join.
  // The unique_ptr makes the request move-only, hence the std::move.
  TEditEventForm* OpenNew(int kind, TRecordWithGUID* owner) {
    TEventEditorRequest request;
    request.newEvent = std::make_unique<TEvent>(kind);
    request.owner = owner;
    request.ownerCaption = "Test";
    return OpenEventEditorWindow(std::move(request));
  }
  // The answer stays in force for each later selection until the next Choose or the end of the
  // test.
  void Choose(TIndividual* person) {
    PersonEntryPoints().SelectOrCreateIndividuals = [person](const TPersonSelectRequest&) {
      return std::vector<TIndividual*>{person};
    };
  }
  // Deletes the window at once instead of at the next event loop, so the pointer must not be used
  // after this call.
  static void Close(TEditEventForm* editor) {
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// The dialog as the editor shows it, confirmed untouched.
int ConfirmUntouched(TWitnessRecord& record, int code) {
  TEditWitnessForm dialog;
  dialog.PrepareWitness(record, code, Qt::gray, QStringLiteral("Test"));
  dialog.StoreWitness(record);
  return 1;
}

TEST_F(EditEventLinksTest, TheWitnessDialogDefaultsTheRoleByTheEventCode) {
  TIndividual* godmother = Person("Maria", "Roe", SexFemale);
  struct Case {
    int code;
    int roleKind;
    const char* shown;
    bool textVisible;
  } cases[] = {{EventBaptism, 0, "Godmother", false},
               {EventMarriage, 0, "Marriage Witness", false},
               {EventDeath, 0, "other Function", true},
               // A godparent on a code without godparents keeps its role.
               {EventBirth, WitnessGodparent, "Godmother", false},
               {EventBaptism, WitnessRoleText, "other Function", true}};
  // A role kind of 0 means none chosen yet, so storing must fill in the default for the code. Any
  // other kind must come back unchanged, even where the code would suggest another: a baptism with
  // WitnessRoleText stays a text role.
  for (const Case& c : cases) {
    TWitnessRecord record;
    record.witness = godmother;
    record.roleKind = static_cast<std::uint8_t>(c.roleKind);
    TEditWitnessForm dialog;
    dialog.PrepareWitness(record, c.code, Qt::gray, QStringLiteral("Test"));
    // A child widget reports itself visible only while its window is shown, so the check on
    // EditType needs this.
    dialog.show();
    EXPECT_EQ(dialog.EditFunc->currentText(), QString::fromLatin1(c.shown)) << c.code;
    EXPECT_EQ(dialog.EditType->isVisible(), c.textVisible) << c.code;
    dialog.StoreWitness(record);
    EXPECT_EQ(record.roleKind, c.roleKind == 0 ? (c.code == EventMarriage ? WitnessOfMarriage
                                                  : c.code == EventBaptism ? WitnessGodparent
                                                                           : WitnessRoleText)
                                               : c.roleKind)
        << c.code;
    dialog.close();
  }
}

TEST_F(EditEventLinksTest, AddingAWitnessMirrorsTheEventAndDeletingRemovesBoth) {
  TIndividual* child = Person("Karl");
  TIndividual* godmother = Person("Maria", "Roe", SexFemale);
  TEvent* baptism = child->events.AddNew(EventBaptism);
  TEditEventForm* editor = Open(baptism, child);
  editor->WitnessDialog = ConfirmUntouched;

  // Cancelled: no record, no mirror.
  Choose(godmother);
  editor->WitnessDialog = [](TWitnessRecord&, int) { return 2; };
  editor->ButtonAddWitnessClick();
  // The witness list may be missing altogether on an event without witnesses, so it is tested
  // before it is counted.
  EXPECT_FALSE(baptism->Witnesses() && baptism->Witnesses()->Count() > 0);
  EXPECT_EQ(godmother->events.Count(), 0);

  // Clears the modified mark, so that the check below can only be met by the adding itself.
  Saved();
  editor->WitnessDialog = ConfirmUntouched;
  editor->ButtonAddWitnessClick();
  ASSERT_TRUE(baptism->Witnesses());
  ASSERT_EQ(baptism->Witnesses()->Count(), 1);
  TWitnessRecord* record = baptism->Witnesses()->GetItem(0);
  EXPECT_EQ(record->roleKind, WitnessGodparent);
  EXPECT_EQ(record->owner, child);
  ASSERT_EQ(godmother->events.Count(), 1);
  // A witness is stored twice: as a record on the event, and as a link event on the witness that
  // points back to it. Both must be added and removed together, or one person would show a tie the
  // other lacks.
  EXPECT_EQ(godmother->events.GetItem(0)->kind, EventWitnessLink);
  EXPECT_EQ(godmother->events.GetItem(0)->LinkedEvent(), baptism);
  EXPECT_TRUE(Modified());
  ASSERT_EQ(editor->Witnesses->count(), 1);
  EXPECT_EQ(editor->Witnesses->item(0)->text(), QStringLiteral("Godmother: ") + AnsiToQString(godmother->GetListName()));

  // "go to person" shows the witness.
  std::vector<TIndividual*> shown;
  PersonEntryPoints().OpenPersonWindow = [&shown](TIndividual* person) { shown.push_back(person); };
  editor->Witnesses->setCurrentRow(0);
  editor->gotoperson1Click();
  EXPECT_EQ(shown, std::vector<TIndividual*>{godmother});
  // The hook refers to the local vector and must not outlive it.
  PersonEntryPoints().OpenPersonWindow = nullptr;

  // Ctrl+Enter edits, Delete removes the witness and its mirror.
  int edits = 0;
  editor->WitnessDialog = [&edits](TWitnessRecord&, int) {
    ++edits;
    return 1;
  };
  // The keys are handled by the list, and row 0 is still selected from above.
  editor->Witnesses->setFocus();
  QTest::keyClick(editor->Witnesses, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(edits, 1);
  QTest::keyClick(editor->Witnesses, Qt::Key_Delete);
  EXPECT_EQ(baptism->Witnesses()->Count(), 0);
  EXPECT_EQ(godmother->events.Count(), 0);
  EXPECT_EQ(editor->Witnesses->count(), 0);
  Close(editor);
}

TEST_F(EditEventLinksTest, AWitnessDeletedWhileTheEditorIsOpenLeavesNoEntry) {
  TIndividual* couple = Person("Hans");
  TIndividual* witness = Person("Otto");
  TEvent* marriage = couple->events.AddNew(EventMarriage);
  TEditEventForm* editor = Open(marriage, couple);
  editor->WitnessDialog = ConfirmUntouched;
  Choose(witness);
  editor->ButtonAddWitnessClick();
  ASSERT_EQ(editor->Witnesses->count(), 1);
  EXPECT_EQ(marriage->Witnesses()->GetItem(0)->roleKind, WitnessOfMarriage);
  // The hand-off before the person is freed; its mirror event takes the record with it.
  editor->IndividualDeleted(witness);
  tree_.DeleteIndividual(witness);
  EXPECT_EQ(editor->Witnesses->count(), 0);
  EXPECT_EQ(marriage->Witnesses()->Count(), 0);
  editor->ButtonDeleteWitnessClick();  // nothing selected: nothing happens
  editor->FillWitnesses();
  EXPECT_EQ(editor->Witnesses->count(), 0);
  Close(editor);
}

TEST_F(EditEventLinksTest, NoteDropsAndTheDeleteQuestion) {
  TIndividual* anna = Person("Anna");
  TEvent* birth = anna->events.AddNew(EventBirth);
  TNote* note = Note("a note");
  TEditEventForm* editor = Open(birth, anna);
  // The number tells what is dragged: here 2 goes with a note and 4 with a source, both in the
  // record field, while 3 goes with a medium in a field of its own.
  TDragPayload payload(2, nullptr);
  payload.record = note;
  Saved();
  editor->DoDragDrop(payload);
  EXPECT_TRUE(birth->HasNote(note));
  EXPECT_TRUE(Modified());
  ASSERT_EQ(editor->Notes->count(), 1);
  // Reset again, so the second drop has to prove that it leaves the tree unmarked.
  Saved();
  editor->DoDragDrop(payload);  // linked already: nothing changes
  EXPECT_EQ(birth->NoteCount(), 1);
  EXPECT_FALSE(Modified());

  // The last link asks; "no" keeps the note linked, "yes" frees it.
  TFixedQuestionService no(false);
  {
    ScopedQuestionService scope(no);
    editor->Notes->setCurrentRow(0);
    editor->ButtonDeleteNoteClick();
  }
  // Exactly one question was asked, the one with text number 8506.
  EXPECT_EQ(no.asked, std::vector<int>{8506});
  EXPECT_TRUE(birth->HasNote(note));
  // A shared note is only unlinked, without a question.
  anna->AddNote(note);
  TFixedQuestionService unused(false);
  {
    ScopedQuestionService scope(unused);
    editor->Notes->setCurrentRow(0);
    editor->ButtonDeleteNoteClick();
  }
  EXPECT_TRUE(unused.asked.empty());
  EXPECT_FALSE(birth->HasNote(note));
  EXPECT_EQ(tree_.notes.Count(), 1);
  // Swaps the links so that the event alone holds the note. This goes past the editor, so its list
  // must be refilled before a row can be selected.
  birth->AddNote(note);
  anna->RemoveNote(note);
  editor->FillNotes();
  TFixedQuestionService yes(true);
  {
    ScopedQuestionService scope(yes);
    editor->Notes->setCurrentRow(0);
    editor->ButtonDeleteNoteClick();
  }
  EXPECT_EQ(tree_.notes.Count(), 0);
  EXPECT_EQ(editor->Notes->count(), 0);

  // A note of a freed tree record is refused.
  TDragPayload stale(2, nullptr);
  stale.record = note;  // freed above
  // The pointer refers to freed memory, so the check must compare it with the tree's records and
  // never read through it.
  EXPECT_FALSE(editor->DoDragOver(stale));
  Close(editor);
}

TEST_F(EditEventLinksTest, ANoteOnANewEventMakesItJoinAndCancellingLeavesNoEmptyEvent) {
  TIndividual* anna = Person("Anna");
  TEditEventForm* editor = OpenNew(EventBirth, anna);
  // A note needs an event in the tree to hang on, so the new event joins the person's list now,
  // before the note is confirmed. The editor goes on with that same event.
  editor->ButtonAddNoteClick();
  ASSERT_EQ(anna->events.Count(), 1);
  TEvent* birth = anna->events.GetItem(0);
  EXPECT_EQ(editor->Event(), birth);
  ASSERT_EQ(NoteEditors().size(), 1u);
  NoteEditors().front()->CancelClick();
  // Cancelling takes back the note only. The event stays in the list until the editor closes, and
  // is then dropped because it holds nothing.
  EXPECT_EQ(tree_.notes.Count(), 0);
  Close(editor);
  EXPECT_EQ(anna->events.Count(), 0);

  // Confirmed, the note keeps the new event.
  editor = OpenNew(EventBirth, anna);
  editor->ButtonAddNoteClick();
  NoteEditors().front()->Memo->setPlainText(QStringLiteral("born at home"));
  NoteEditors().front()->OKClick();
  Close(editor);
  ASSERT_EQ(anna->events.Count(), 1);
  EXPECT_EQ(anna->events.GetItem(0)->NoteCount(), 1);
}

TEST_F(EditEventLinksTest, SourcesAndMedia) {
  TIndividual* anna = Person("Anna");
  TEvent* birth = anna->events.AddNew(EventBirth);
  TSource* source = Source("Parish book");
  TEditEventForm* editor = Open(birth, anna);
  // A source dropped gets a citation without an editor opening.
  std::vector<TSourceCit*> opened;
  // Records the citations instead of opening a window. The hook refers to a local vector and is
  // cleared further down.
  RecordEditorEntryPoints().OpenSourceEditor = [&opened](TSource*, TSourceCit* citation) { opened.push_back(citation); };
  TDragPayload payload(4, nullptr);
  payload.record = source;
  editor->DoDragDrop(payload);
  ASSERT_EQ(birth->Citations().Count(), 1);
  EXPECT_TRUE(opened.empty());
  // The add button runs the picker and opens the editor on the new citation.
  EditorEntryPoints().SelectOrCreateSource = [source](QWidget*) { return source; };
  editor->FillSourceCits();
  editor->AddSourceClick();
  ASSERT_EQ(birth->Citations().Count(), 2);
  // The picked source is already cited once; it still gets a second citation of its own, and that
  // one is opened.
  EXPECT_EQ(opened, std::vector<TSourceCit*>{birth->Citations().GetItem(1)});
  editor->SourceCits->setCurrentRow(0);
  editor->DeleteSourceClick();
  EXPECT_EQ(birth->Citations().Count(), 1);
  EditorEntryPoints().SelectOrCreateSource = nullptr;
  RecordEditorEntryPoints().OpenSourceEditor = nullptr;

  // The media moves swap and mark; a medium used only here is freed when deleted.
  TMultimedia* first = NewMultimedia("@O1@");
  first->title = "first";
  TMultimedia* second = NewMultimedia("@O2@");
  second->title = "second";
  birth->AddMedium(first);
  birth->AddMedium(second);
  // This second link decides the deletions at the end: removing "second" from the event leaves it
  // in the tree, removing "first" frees it.
  anna->AddMedium(second);
  editor->FillMedia();
  editor->Documents->setCurrentRow(0);
  Saved();
  // With false the selected medium moves down, so first, second becomes second, first.
  editor->MoveMediumClick(false);
  EXPECT_EQ(birth->Media().GetItem(0), second);
  EXPECT_TRUE(Modified());
  // Dragged onto itself below the last entry, a medium goes to the end.
  editor->Documents->setCurrentRow(0);
  // Position -1 means the end of the list, which gives first, second again. The move to position 0
  // below then puts second back in front.
  editor->MoveMediumTo(editor->SelectedMedium(), -1);
  EXPECT_EQ(birth->Media().GetItem(1), second);
  editor->Documents->setCurrentRow(1);
  editor->MoveMediumTo(editor->SelectedMedium(), 0);
  EXPECT_EQ(birth->Media().GetItem(0), second);
  editor->Documents->setCurrentRow(0);  // second, shared: only unlinked
  editor->ButtonDeleteMediumClick();
  EXPECT_EQ(tree_.media.Count(), 2);
  editor->Documents->setCurrentRow(0);  // first, used only here: freed
  editor->ButtonDeleteMediumClick();
  EXPECT_EQ(tree_.media.Count(), 1);
  EXPECT_EQ(birth->Media().Count(), 0);
  Close(editor);
}

// The media pop-up's first item adds a medium through the program's add wizard; it is enabled
// without a selection too.
TEST_F(EditEventLinksTest, TheMediaPopUpAddsAMediumThroughTheAddWizard) {
  // The media windows' wiring for this test only.
  struct MediaWiring {
    // The member initializers run before the constructor body, so both copies hold the state
    // before ConnectMediaWindows changes it. The destructor puts them back even when an ASSERT
    // leaves the test early.
    TEditorEntryPoints editors = EditorEntryPoints();
    TMediaWindowHooks hooks = MediaWindowHooks();
    MediaWiring() { ConnectMediaWindows(); }
    ~MediaWiring() {
      EditorEntryPoints() = editors;
      MediaWindowHooks() = hooks;
      Windows().SetMaker(TSingleWindow::MediaWindow, {});
    }
  } wiring;
  TIndividual* anna = Person("Anna");
  TEvent* birth = anna->events.AddNew(EventBirth);
  TMultimedia* photo = NewMultimedia("@O1@");
  photo->title = "Photo";
  TEditEventForm* editor = Open(birth, anna);
  editor->MenuMediaPopup();
  ASSERT_FALSE(editor->MenuMedia->actions().isEmpty());
  QAction* add = editor->MenuMedia->actions().front();
  EXPECT_EQ(add->objectName(), QStringLiteral("MenuAddMedium"));
  EXPECT_EQ(add->text(), TranslatedText(4280));
  EXPECT_TRUE(add->isEnabled());
  bool wizardShown = false;
  // Queued before the trigger, which blocks until the wizard is closed.
  QTimer::singleShot(0, [&wizardShown] {
    auto* wizard = qobject_cast<TMediaAddWizardForm*>(QApplication::activeModalWidget());
    // Without a wizard the flag stays false and the check after the trigger reports it.
    if (!wizard) return;
    wizardShown = true;
    // Takes the path that links an existing medium. The photo is the only one in the tree, so it
    // is the one that must arrive at the event.
    wizard->StartLinkOnlyClick();
    wizard->LinkDoneClick();
  });
  add->trigger();
  EXPECT_TRUE(wizardShown);
  ASSERT_EQ(birth->Media().Count(), 1);
  EXPECT_EQ(birth->Media().GetItem(0), photo);
  EXPECT_EQ(editor->Documents->count(), 1);
  Close(editor);
}

TEST_F(EditEventLinksTest, TheEditsSurviveSavingAndReading) {
  TIndividual* child = Person("Karl", "Roe", SexMale);
  TIndividual* godmother = Person("Maria", "Roe", SexFemale);
  TIndividual* friendly = Person("Otto", "Roe", SexMale);
  TEvent* baptism = child->events.AddNew(EventBaptism);
  baptism->date.SetText("1 MAR 1900");
  TEvent* death = child->events.AddNew(EventDeath);
  TEditEventForm* editor = Open(baptism, child);
  editor->WitnessDialog = ConfirmUntouched;
  Choose(godmother);
  editor->ButtonAddWitnessClick();
  Close(editor);
  editor = Open(death, child);
  // Fills the record as a user would who picks a free role and types its name. The text has to
  // survive the file as well as the role kind.
  editor->WitnessDialog = [](TWitnessRecord& record, int) {
    record.roleKind = WitnessRoleText;
    record.roleText = "Doctor";
    return 1;
  };
  Choose(friendly);
  editor->ButtonAddWitnessClick();
  editor->ButtonAddNoteClick();
  // The line break matters: GEDCOM values are single lines, so the writer must split the note and
  // the reader must join it again.
  NoteEditors().back()->Memo->setPlainText(QStringLiteral("secret\nsecond line"));
  NoteEditors().back()->Confidential->setChecked(true);
  NoteEditors().back()->OKClick();
  Close(editor);
  TEditSubmitterForm submitter;
  // No submitter record is passed in; what is stored is expected to come back as the header's
  // submitter.
  submitter.ShowSubmitter(nullptr);
  submitter.Name->setText(QStringLiteral("Erika Roe"));
  submitter.Phone[0]->setText(QStringLiteral("0123"));
  submitter.StoreSubmitter(nullptr);

  const AnsiString saved = WriteGEDCOMToString(tree_, "links.ged", TGedcomWriteOptions{});
  const TReadResult again = ReadGedcomText(saved);
  ASSERT_TRUE(again.ok);
  // Compares full dumps of both trees, so any loss shows up, not just the fields checked by name
  // below. Each differing line becomes a failure of its own.
  const TDumpComparison comparison = CompareRoundTripDumps(DumpFamTree(tree_), again.Dump());
  for (const std::string& line : comparison.differences) ADD_FAILURE() << line;
  EXPECT_NE(saved.find("Doctor"), AnsiString::npos);
  ASSERT_EQ(again.tree->notes.Count(), 1);
  // The Confidential box is kept as restriction 1 on the note.
  EXPECT_EQ(again.tree->notes.GetItem(0)->restriction, 1);
  ASSERT_NE(again.tree->headerSubmitter, nullptr);
  EXPECT_EQ(again.tree->headerSubmitter->name, "Erika Roe");
}

TEST_F(EditEventLinksTest, ADroppedMediumComesWithItsPayloadAndIsLinkedOnce) {
  TIndividual* anna = Person("Anna");
  TEvent* birth = anna->events.AddNew(EventBirth);
  TMultimedia* medium = NewMultimedia("@O1@");
  medium->title = "certificate";
  TEditEventForm* editor = Open(birth, anna);
  TDragPayload payload(3, nullptr);
  payload.medium = medium;
  ASSERT_TRUE(editor->DoDragOver(payload));
  Saved();
  editor->DoDragDrop(payload);
  EXPECT_TRUE(birth->HasMedium(medium));
  EXPECT_TRUE(Modified());
  // The second drop must find the existing link and add no other, so the count stays at 1.
  editor->DoDragDrop(payload);  // linked already
  EXPECT_EQ(birth->MediaCount(), 1);
  // A medium the tree no longer holds is refused.
  TDragPayload gone(3, nullptr);
  // The address belongs to the payload itself and to no medium. It can only be refused by looking
  // it up among the tree's media, since reading a medium through it would be invalid.
  gone.medium = reinterpret_cast<TMultimedia*>(&gone);
  EXPECT_FALSE(editor->DoDragOver(gone));
  Close(editor);
}

}  // namespace
