// The sources window, the repository editor and the pickers offscreen on trees built here.
#include "RecordsTestSupport.h"
#include "records/EditSource.h"
#include "records/Sources.h"

#include "app/DragPayload.h"
#include "app/EntryPoints.h"
#include "app/Questions.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpListBox.h"
#include "model/DateFormat.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class SourcesFormTest : public RecordsTest {
 protected:
  // Qt widgets need an application object, so it is set up before a test body creates its first
  // form.
  SourcesFormTest() { TestApplication(); }
  ~SourcesFormTest() override {
    // This body runs before the members of the base class are destroyed, so windows still
    // registered go while their tree exists. The entry points are global and would otherwise carry
    // a test's picker into the next test.
    Windows().Clear();
    PersonEntryPoints() = {};
    QApplication::processEvents();
  }

  // The node texts in display order, children indented by two blanks.
  static QStringList Nodes(const TSourcesForm& form) {
    QStringList texts;
    for (const QModelIndex& index : form.TreeModel->AllIndexes())
      texts << (index.parent().isValid() ? QStringLiteral("  ") : QString()) + index.data().toString();
    return texts;
  }
  static void SelectRecords(TSourcesForm& form, const std::vector<TRecord*>& records) {
    // The Select flag adds to the selection instead of replacing it, hence the clearing first.
    // setCurrentIndex also moves the focus, so the last record given ends up as the focused one.
    QItemSelectionModel* selection = form.TreeView->selectionModel();
    selection->clearSelection();
    for (TRecord* record : records)
      selection->setCurrentIndex(form.TreeModel->IndexOf(record), QItemSelectionModel::Select);
  }
  void ChoosePersons(std::vector<TIndividual*> persons) {
    // The list is captured by value, because the function is called later, after the parameter is
    // gone.
    PersonEntryPoints().SelectOrCreateIndividuals = [persons](const TPersonSelectRequest&) { return persons; };
  }
};

TEST_F(SourcesFormTest, RepositoriesAreRootsWithTheirSourcesAndButtonsFollowTheSelection) {
  TRepository* archive = Repository("Zoll");
  Repository("");
  TSource* church = Source("Kirchenbuch", archive);
  Source("Adressbuch", archive);
  Source("");
  TSource* loose = Source("\xC4rzte");
  Saved();
  TSourcesForm form;
  form.show();
  // Repositories first, by name (the empty one first), then the root sources; "Ä" sorts
  // after "Z" as a Windows-1252 byte.
  EXPECT_EQ(Nodes(form), (QStringList{AnsiToQString(LangText(5133)), "Zoll", "  Adressbuch", "  Kirchenbuch",
                                      AnsiToQString(LangText(8110)), QStringLiteral("\u00C4rzte")}));
  // Editing needs one selected record and adding people needs one source, while deleting also
  // works on several. The three selections below go through one source, two sources and one
  // repository.
  SelectRecords(form, {church});
  EXPECT_TRUE(form.ButtonEditSource->isEnabled());
  EXPECT_TRUE(form.ButtonDeleteSource->isEnabled());
  EXPECT_TRUE(form.ButtonAddPeople->isEnabled());
  SelectRecords(form, {church, loose});
  EXPECT_FALSE(form.ButtonEditSource->isEnabled());
  EXPECT_TRUE(form.ButtonDeleteSource->isEnabled());
  EXPECT_FALSE(form.ButtonAddPeople->isEnabled());
  SelectRecords(form, {archive});
  EXPECT_TRUE(form.ButtonEditSource->isEnabled());
  EXPECT_FALSE(form.ButtonAddPeople->isEnabled());
  // Typing the first letters selects the first node that starts with them.
  form.TreeView->clearSelection();
  // The lower-case "kir" finds "Kirchenbuch" although that node is a child of "Zoll", so the
  // search ignores case and goes below the roots.
  form.TreeView->keyboardSearch(QStringLiteral("kir"));
  EXPECT_EQ(form.FocusedRecord(), church);
  // Showing, selecting and searching are reading steps and must leave the tree unmarked.
  EXPECT_FALSE(Modified());
  form.close();
}

TEST_F(SourcesFormTest, TheRepositoryListsEveryPersonCitingOneOfItsSources) {
  TRepository* archive = Repository("Archive");
  TSource* first = Source("First", archive);
  TSource* second = Source("Second", archive);
  TIndividual* anna = Person("Anna");
  Cite(anna, first);
  // Bert cites the second source only through his birth, which is enough to be listed. Carl cites
  // nothing, so the count below is two.
  Cite(Person("Bert")->events.AddNew(EventBirth), second);
  Person("Carl");
  TSourcesForm form;
  form.show();
  SelectRecords(form, {archive});
  ASSERT_EQ(form.People->count(), 2);
  EXPECT_EQ(form.People->item(0)->text(), AnsiToQString(anna->GetListName()));
  EXPECT_TRUE(form.ButtonGotoPerson->isEnabled());
  // Only a focused source removes people.
  EXPECT_FALSE(form.ButtonDeletePeople->isEnabled());
  form.close();
}

TEST_F(SourcesFormTest, ADropRegroupsOntoAnotherRepositoryOnlyAndTheEditorShowsIt) {
  TRepository* old = Repository("Old");
  TRepository* other = Repository("Other");
  TSource* source = Source("Moved", old);
  TSourcesForm form;
  form.show();
  // The editor is opened before the move, so the label check further down shows that an open
  // editor follows a change made in the tree.
  TEditSourceForm* editor = OpenSourceEditor(source, nullptr);
  ASSERT_NE(editor, nullptr);
  // Clears the mark after the setup, so that the checks below see only what the drops do.
  Saved();
  SelectRecords(form, {source});
  // A drop onto the repository the source already has is no change, and a source is no target at
  // all. Both return false and leave the tree unmarked.
  EXPECT_FALSE(form.DropOnRepository(old));
  EXPECT_FALSE(form.DropOnRepository(source));
  EXPECT_FALSE(Modified());
  EXPECT_TRUE(form.DropOnRepository(other));
  EXPECT_EQ(source->repository, other);
  EXPECT_TRUE(Modified());
  EXPECT_EQ(Nodes(form), (QStringList{"Old", "Other", "  Moved"}));
  EXPECT_EQ(editor->LabelRepository->text(), QStringLiteral("Other"));
  // A dragged repository goes nowhere.
  SelectRecords(form, {old});
  EXPECT_FALSE(form.DropOnRepository(other));
  editor->close();

  // The view's own drop: a payload of the tree onto the node under the mouse.
  SelectRecords(form, {source});
  // The layout is forced because visualRect needs it to give the real place of a node that was
  // never painted.
  form.TreeView->doItemsLayout();
  // The second argument names the view the drag started from, which is how the tree tells its own
  // payload from a foreign one.
  auto* payload = new TDragPayload(4, form.TreeView);
  payload->record = source;
  const QPoint at = form.TreeView->visualRect(form.TreeModel->IndexOf(old)).center();
  QDragEnterEvent enter(at, Qt::MoveAction, payload, Qt::LeftButton, Qt::NoModifier);
  // Item views receive drag events through their viewport, and the positions are viewport
  // coordinates too. Enter, move and drop are sent in the order a real drag produces them.
  QApplication::sendEvent(form.TreeView->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDragMoveEvent move(at, Qt::MoveAction, payload, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.TreeView->viewport(), &move);
  EXPECT_TRUE(move.isAccepted());
  QDropEvent drop(at, Qt::MoveAction, payload, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.TreeView->viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  // The source was moved to "Other" above, so finding it at "Old" again proves that the drop event
  // did the regrouping.
  EXPECT_EQ(source->repository, old);
  // Another window's payload is refused.
  auto* foreign = new TDragPayload(4, nullptr);
  foreign->record = source;
  const QPoint onOther = form.TreeView->visualRect(form.TreeModel->IndexOf(other)).center();
  // The same source over a valid target, so the payload's missing origin is the one thing that can
  // make the drop fail.
  QDropEvent refused(onOther, Qt::MoveAction, foreign, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.TreeView->viewport(), &refused);
  EXPECT_EQ(source->repository, old);
  // No QDrag took over the payloads and drop events do not own their data, so the test frees both
  // itself.
  delete payload;
  delete foreign;
  form.close();
}

TEST_F(SourcesFormTest, AddAndRemovePeopleChangeOnlyTheFocusedSourcesCitations) {
  TSource* source = Source("Census");
  TSource* kept = Source("Kept");
  TIndividual* citing = Person("Already");
  Cite(citing, source);
  TIndividual* fresh = Person("Fresh");
  TSourcesForm form;
  form.show();
  SelectRecords(form, {source});
  // One person who already cites the source and one who does not. The first must keep a single
  // citation and the second must gain one.
  ChoosePersons({citing, fresh});
  form.ButtonAddPeopleClick();
  EXPECT_EQ(citing->CitationCount(), 1);
  ASSERT_EQ(fresh->CitationCount(), 1);
  EXPECT_EQ(fresh->GetCitation(0)->source, source);

  // Removing a person takes the citations of the source from it, its events, names and
  // families; other sources' citations stay.
  TIndividual* person = Person("Many");
  // The further name has to exist before a citation can be put on it at index 0 below.
  person->AddMoreName(NameAlias, "A /B/");
  Cite(person, source);
  Cite(person, kept);
  person->AddNameCitation(0, Citation(source));
  TEvent* birth = person->events.AddNew(EventBirth);
  Cite(birth, source);
  TFamily* family = Family(person, Person("Wife"));
  Cite(family, source);
  Cite(family->events.AddNew(EventMarriage), source);
  // The citations were added directly to the records, without telling the form. Rebuilding and
  // selecting again makes the people list show the new citer.
  form.FillSourceTree();
  SelectRecords(form, {source});
  // The row is looked up by its text, so the test does not depend on where the name sorts among
  // the others.
  for (int i = 0; i < form.People->count(); ++i)
    if (form.People->item(i)->text() == AnsiToQString(person->GetListName())) form.People->setCurrentRow(i);
  // Adding people changed the tree, so the mark is cleared to tie the final check to the removal
  // alone.
  Saved();
  form.ButtonDeletePeopleClick();
  // Seven citations existed: one each from Already and Fresh, and five from Many on the person,
  // the further name, the birth, the family and the marriage. Those five go.
  EXPECT_EQ(tree_.CountCitationsOf(source), 2);  // Already and Fresh
  EXPECT_EQ(person->CitationCount(), 1);
  EXPECT_EQ(person->GetCitation(0)->source, kept);
  EXPECT_EQ(birth->CitationCount(), 0);
  EXPECT_EQ(family->CitationCount(), 0);
  EXPECT_TRUE(Modified());
  form.close();
}

TEST_F(SourcesFormTest, MergeKeepsTheNodeShownFirst) {
  TSource* later = Source("Zeitung");
  TSource* first = Source("Amtsblatt");
  TIndividual* person = Person("P");
  // The pointer is kept to show that merging repoints the existing citation instead of replacing
  // it with a new one.
  TSourceCit* moved = Cite(person, later);
  Cite(person->events.AddNew(EventBirth), later);
  TSourcesForm form;
  form.show();
  // "Zeitung" was created first and is selected first, but "Amtsblatt" stands above it in the
  // tree. The order shown decides which one survives, not the order of creation or selection.
  SelectRecords(form, {later, first});
  form.MergeSourcesClick();
  ASSERT_EQ(tree_.sources.Count(), 1);
  EXPECT_EQ(tree_.sources.GetItem(0), first);
  EXPECT_EQ(moved->source, first);
  // Both citations pointed at the merged source, one on the person and one on the birth, and none
  // may be lost.
  EXPECT_EQ(tree_.CountCitationsOf(first), 2);
  EXPECT_EQ(Nodes(form), QStringList{"Amtsblatt"});
  form.close();
}

TEST_F(SourcesFormTest, DeletingAsksOncePerKindAndNoEndsTheVisit) {
  TRepository* archive = Repository("Archive");
  TSource* a = Source("A", archive);
  TSource* b = Source("B");
  TSource* c = Source("C");
  a->callNumbers.Add(std::make_unique<TSourceCallNumber>(TSourceCallNumber{"K 1", 2}));
  TTask* task = Task("Visit");
  task->repository = archive;
  TSourcesForm form;
  form.show();
  {
    TScriptedQuestions questions;
    // A single "no" is scripted for three selected sources, because the first refusal has to end
    // the whole visit.
    questions.confirmAnswers = {{false, false}};
    ScopedQuestions scope(questions);
    SelectRecords(form, {a, b, c});
    form.ButtonDeleteSourceClick();
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].textNumber, 8513);
    EXPECT_EQ(tree_.sources.Count(), 3);
    // One repository and three sources, so a refused deletion leaves all four nodes in place.
    EXPECT_EQ(Nodes(form).size(), 4);
  }
  {
    TScriptedQuestions questions;
    // One answer for each kind of record: the repository is met first in the selection, then the
    // source.
    questions.confirmAnswers = {{true, false}, {true, false}};
    ScopedQuestions scope(questions);
    SelectRecords(form, {archive, b});
    form.ButtonDeleteSourceClick();
    ASSERT_EQ(questions.asked.size(), 2u);
    EXPECT_EQ(questions.asked[0].textNumber, 8515);
    EXPECT_EQ(questions.asked[1].textNumber, 8513);
  }
  EXPECT_EQ(tree_.repositories.Count(), 0);
  EXPECT_EQ(tree_.sources.Count(), 2);
  // Deleting a repository does not delete its sources. "A" keeps its call number and merely loses
  // the link, as the task does, and moves up to the root level.
  EXPECT_EQ(a->repository, nullptr);
  EXPECT_EQ(a->callNumbers.Count(), 1);
  EXPECT_EQ(task->repository, nullptr);
  EXPECT_EQ(Nodes(form), (QStringList{"A", "C"}));
  form.close();
}

TEST_F(SourcesFormTest, ASourceHandedOffAsDeletedStaysOutOfTheTree) {
  TSource* going = Source("Going");
  TSource* staying = Source("Staying");
  Cite(Person("P"), going);
  TSourcesForm form;
  form.show();
  TEditSourceForm* editor = OpenSourceEditor(going, nullptr);
  // Text not yet stored when the source goes. Neither "Going" nor "Gone" may show up in the tree
  // afterwards.
  editor->EditAbbr->setText(QStringLiteral("Gone"));
  SelectRecords(form, {going});
  ASSERT_EQ(form.People->count(), 1);
  // The deletion's order: the hand-off, then the rebuild while the source is still listed.
  TRecordNotices notices;
  notices.recordDeleted = [&](TRecord* record) {
    // The form has to hear of the deletion first, so that it can leave the source out when
    // sourcesChanged rebuilds the tree a moment later.
    form.RecordDeleted(record);
    // The editor is looked up at the time of the notice, since it may be closed already. It closes
    // itself here, which the null check below relies on.
    if (TEditSourceForm* open = SourceEditor()) open->RecordDeleted(record);
  };
  notices.sourcesChanged = [&](TSource*) { form.FillSourceTree(); };
  DeleteSource(going, notices);
  EXPECT_EQ(Nodes(form), QStringList{"Staying"});
  EXPECT_EQ(SourceEditor(), nullptr);
  // A second rebuild, now that the source has really left the tree, must give the same result as
  // the one during the deletion.
  form.FillSourceTree();
  EXPECT_EQ(Nodes(form), QStringList{"Staying"});
  EXPECT_EQ(form.FocusedRecord(), staying);
  form.close();
}

// ---------------------------------------------------------------------------------------
// The repository editor

TEST_F(SourcesFormTest, ARepositoryEditorOpensOnceAndStoresOnlyWhatChanged) {
  TRepository* archive = Repository("Archive");
  TSource* source = Source("Held", archive);
  (void)source;
  TSourcesForm sources;
  sources.show();
  Saved();
  TEditRepositoryForm* editor = OpenRepositoryEditor(archive);
  // Asking again for the same repository returns the open editor, so two windows never hold
  // differing texts of one record here.
  EXPECT_EQ(OpenRepositoryEditor(archive), editor);
  EXPECT_EQ(Windows().RepositoryEditors.size(), 1);
  // Storing untouched fields compares equal and must not mark the tree, nor create an address for
  // the repository.
  editor->StoreRepository();
  EXPECT_FALSE(Modified());
  EXPECT_EQ(archive->address, nullptr);  // no address for an empty memo
  editor->EditName->setText(QStringLiteral("Landesarchiv"));
  editor->StoreRepository();
  EXPECT_EQ(archive->name, "Landesarchiv");
  EXPECT_TRUE(Modified());
  // The sources window was open all along and shows the new name without a call to rebuild it.
  EXPECT_EQ(Nodes(sources).front(), QStringLiteral("Landesarchiv"));

  // The only link of a note removed, and "no": the note stays in the tree, unlinked.
  TNote* note = Note("opening hours");
  archive->AddNote(note);
  // The note was linked directly on the record, so the editor has to read the record again before
  // row 0 of its note list exists.
  editor->ShowRepository();
  TScriptedQuestions questions;
  questions.confirmAnswers = {{false, false}};
  ScopedQuestions scope(questions);
  editor->Notes->setCurrentRow(0);
  editor->ButtonDeleteNoteClick();
  EXPECT_EQ(archive->NoteCount(), 0);
  EXPECT_TRUE(tree_.notes.Contains(note));
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0].textNumber, 8506);

  // A note dropped from the notes window is linked once, marking the tree.
  Saved();
  EXPECT_TRUE(editor->DropNote(note));
  EXPECT_TRUE(archive->HasNote(note));
  EXPECT_TRUE(Modified());
  Saved();
  // The note is linked already, so the second drop is refused and leaves the mark cleared just
  // above.
  EXPECT_FALSE(editor->DropNote(note));
  EXPECT_FALSE(Modified());
  editor->close();
  sources.close();
}

// ---------------------------------------------------------------------------------------
// The pickers

TEST_F(SourcesFormTest, TheSourcePickerOnAnEmptyTreeCreatesFromTheTitle) {
  TSourceNewOrSelectForm picker;
  picker.show();
  // Lets pending events run after show, so that the initial focus has settled before it is
  // checked.
  QApplication::processEvents();
  // With no source to choose from, the picker starts in the title field.
  EXPECT_EQ(picker.focusWidget(), picker.EditTitle);
  picker.EditTitle->setText(QStringLiteral("Taufregister"));
  picker.CreateButtonClick();
  ASSERT_NE(picker.Source(), nullptr);
  // The one typed text fills both the abbreviation and the first title line of the new source.
  EXPECT_EQ(picker.Source()->abbreviation, "Taufregister");
  EXPECT_EQ(picker.Source()->title, std::vector<AnsiString>{"Taufregister"});
  EXPECT_EQ(picker.result(), 1);
}

TEST_F(SourcesFormTest, ThePickersStartAsTheirKindsSayAndTheCloseBoxGivesNothing) {
  TSource* first = Source("Zweites");
  Source("Erstes");
  Repository("Archiv");
  {
    TSourceNewOrSelectForm picker;
    picker.show();
    ASSERT_NE(picker.ListBox->currentItem(), nullptr);
    // The list is sorted, so "Erstes" stands in row 0, yet the current item is "Zweites". The
    // start selection is therefore not simply the top row.
    EXPECT_EQ(picker.ListBox->currentItem()->text(), QStringLiteral("Zweites"));
    EXPECT_EQ(picker.ListBox->item(0)->text(), QStringLiteral("Erstes"));
    EXPECT_TRUE(picker.SelectButton->isDefault());
    picker.SelectButtonClick();
    EXPECT_EQ(picker.Source(), first);
  }
  {
    TRepoNewOrSelectForm picker;
    picker.show();
    // Unlike the source picker, this one preselects nothing although a repository exists. Creating
    // is the default, and selecting stays disabled until a row is chosen.
    EXPECT_EQ(picker.ListBox->currentItem(), nullptr);
    EXPECT_TRUE(picker.CreateButton->isDefault());
    EXPECT_FALSE(picker.SelectButton->isEnabled());
    // A row is current when the dialog is rejected, so the null result shows that cancelling
    // outweighs the selection.
    picker.ListBox->setCurrentRow(0);
    picker.reject();
    EXPECT_EQ(picker.Repository(), nullptr);
    EXPECT_EQ(picker.result(), 0);
  }
  // Neither picker created a repository on the way.
  EXPECT_EQ(tree_.repositories.Count(), 1);
}

TEST_F(SourcesFormTest, ARecordedEventPeriodIsStoredAsAPeriod) {
  // A qualifier typed for a single date turns into the matching period: "before 1850" is stored as
  // a period up to 1850, "after 1800" as one from 1800, and "between" as from-to. "About" has no
  // period form here and becomes exact.
  struct Case {
    const char* name;
    TDateQualifier typed;
    int qualifier;
    int year;
  };
  const Case cases[] = {{"BEF", DateBefore, DateTo, 1850}, {"AFT", DateAfter, DateFrom, 1800},
                        {"ABT", DateAbout, DateExact, 1790}, {"BET", DateBetween, DateFromTo, 1700}};
  for (const Case& c : cases) {
    TSourceEvent entry;
    entry.period.noModify = true;
    TDate typed = TDate::Temporary();
    typed.qualifier = c.typed;
    typed.year = static_cast<std::uint16_t>(c.year);
    // Only "between" has a second year, for example 1700 to 1710.
    if (c.typed == DateBetween) typed.year2 = static_cast<std::uint16_t>(c.year + 10);
    TEditSourceEventForm dialog(&entry);
    dialog.Date->setText(AnsiToQString(FormatDisplayDate(typed)));
    // Called by hand because no real focus change leaves the field. It has to come before
    // Button1Click, so that the typed text has been taken over when the entry is stored.
    dialog.DateExit();
    // The row is found by its data value, not its position, and the same value 2 is expected in
    // the stored kind.
    dialog.EventCode->setCurrentIndex(dialog.EventCode->findData(2));
    dialog.Button1Click();
    EXPECT_EQ(entry.period.qualifier, c.qualifier) << c.name;
    EXPECT_EQ(entry.period.year, c.year) << c.name;
    EXPECT_EQ(entry.kind, 2) << c.name;
  }
}

}  // namespace
