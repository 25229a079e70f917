// The event editor on a small family file, offscreen, and its rules below the window.
#include "app/EntryPoints.h"
#include "app/Questions.h"
#include "app/ShellOpen.h"
#include "app/WindowRegistry.h"
#include "gedcom/GEDCOMwrite.h"
#include "model/DateFormat.h"
#include "model/Language.h"
#include "model/qt/AnsiQString.h"
#include "model/qt/FileDialogFilters.h"
#include "records/EditEvent.h"
#include "tests/gedcom/ReaderTestSupport.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the event editor on a small family tree parsed from this GEDCOM text and checks what the
// window shows and what reaches the event. Each EditEventTest case reads the text afresh, makes
// that tree the current one and opens editors through a request naming an event and its owner. The
// cases set widgets directly or call the editor's handlers; closing the window, or StoreEvent,
// writes the fields back. Where a case needs dialogs, a shell or a person window, a scripted
// double takes that place. The rules on layout, code lists, suggestions and addresses are also
// called directly, without a window.
const char* const FixtureBody =
    "0 @I1@ INDI\n1 NAME Anna /Test/\n1 SEX F\n"
    "1 BIRT\n2 DATE 12 MAR 1900\n2 PLAC Berlin\n"
    "1 DEAT\n2 DATE 1 JAN 1950\n2 CAUS Fever\n2 RESN locked\n"
    "1 EVEN\n2 TYPE Journey\n2 DATE @#DHEBREW@ 1 TSH 5787\n"
    "1 EVEN\n2 TYPE Journey home\n2 DATE (in the war)\n2 RESN privacy\n"
    "1 RESI\n2 ADDR Main Street 1\n2 PHON 111\n2 PHON 222\n2 PHON 333\n2 PHON 444\n2 PHON 555\n"
    "2 EMAIL a@b.example?attach=secret.txt\n2 WWW x.example\n"
    "1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Bert /Test/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1895\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n"
    "1 MARR\n2 DATE 5 MAY 1925\n2 HUSB\n3 AGE 30y\n2 WIFE\n3 AGE 25y\n"
    "1 RESI\n2 ADDR Home\n";

class EditEventTest : public ::testing::Test {
 protected:
  // The order matters: widgets need the application object, and the expected texts are the English
  // ones. A failed ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override {
    TestApplication();
    LoadLanguageFile(LanguageEnglish, {});
    // Copied before SetDateFormat changes the shared settings, so TearDown can put them back for
    // the next test.
    savedFormat_ = DateFormatSettings();
    SetDateFormat("d.M.yyyy");
    read_ = ReadGedcomText(GedcomFile("Zelm", FixtureBody));
    ASSERT_TRUE(read_.ok);
    scope_ = std::make_unique<TCurrentTreeScope>(read_.tree.get());
    // Starts from an unmodified tree, so a later Modified() reports what the editor did and not
    // the reading.
    read_.tree->SetModified(false);
    ConnectEventEditor();
  }
  // Windows go first and their deferred deletions are carried out while the tree still exists,
  // because an open editor works on events of that tree. The current tree scope ends after that.
  void TearDown() override {
    Windows().Clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    scope_.reset();
    DateFormatSettings() = savedFormat_;
  }

  TFamTree& Tree() { return *read_.tree; }
  TIndividual* Anna() { return Tree().individuals.GetItem(0); }
  TFamily* Family() { return Tree().families.GetItem(0); }
  // nth counts from 1, so the default finds the first event of the kind. The second "Journey home"
  // event of Anna would be nth 2.
  TEvent* Event(TEvents& events, int kind, int nth = 1) { return events.FindNthOfType(kind, nth); }

  // The caption is the same for a family as for Anna; it matters just where a test reads the
  // window title. The returned pointer is good until the editor is closed or another event is
  // opened.
  TEditEventForm* Open(TEvent* event, TRecordWithGUID* owner) {
    TEventEditorRequest request;
    request.event = event;
    request.owner = owner;
    request.ownerCaption = "Anna Test";
    return OpenEventEditorWindow(std::move(request));
  }
  // close() leaves the deletion to a posted event. Sending it at once destroys the editor here, so
  // the pointer passed in must not be used afterwards.
  static void Close(TEditEventForm* editor) {
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Finds the row by its code, since the list is sorted by text and positions say nothing about
  // codes. A missing code fails the test, but the ASSERT leaves this helper and not its caller.
  static void SelectCode(TEditEventForm* editor, int code) {
    const int index = editor->EventCode->findData(code);
    ASSERT_GE(index, 0);
    editor->EventCode->setCurrentIndex(index);
  }

  // Declared before scope_, so it is destroyed after it: the scope was built on a raw pointer to
  // this tree.
  TReadResult read_;
  std::unique_ptr<TCurrentTreeScope> scope_;
  TDateFormatSettings savedFormat_;
};

// A new event belongs to the request and then to the editor, not to the person. Closed untouched
// it is dropped; with a place filled in it is added to the owner and the tree counts as modified.
TEST_F(EditEventTest, NewEventJoinsItsOwnerOnlyWithContent) {
  const int before = Anna()->events.Count();
  {
    TEventEditorRequest request;
    request.newEvent = std::make_unique<TEvent>(EventOther);
    request.owner = Anna();
    // QPointer turns null when the window is destroyed, which lets the test see that Close really
    // freed it.
    QPointer<TEditEventForm> editor = OpenEventEditorWindow(std::move(request));
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->IsNewEvent());
    Close(editor);
    EXPECT_FALSE(editor);
  }
  EXPECT_EQ(Anna()->events.Count(), before);
  TEventEditorRequest request;
  request.newEvent = std::make_unique<TEvent>(EventOther);
  request.owner = Anna();
  TEditEventForm* editor = OpenEventEditorWindow(std::move(request));
  editor->Location->setText("Hamburg");
  Close(editor);
  ASSERT_EQ(Anna()->events.Count(), before + 1);
  // Items count from 0, so the old count is the index of an event appended at the end.
  EXPECT_EQ(Anna()->events.GetItem(before)->place, "Hamburg");
  EXPECT_TRUE(Tree().Modified());
}

TEST_F(EditEventTest, OpeningOnAnotherEventStoresAndClosesTheFirst) {
  TEvent* birth = Event(Anna()->events, EventBirth);
  TEvent* death = Event(Anna()->events, EventDeath);
  QPointer<TEditEventForm> first = Open(birth, Anna());
  first->Location->setText("Potsdam");
  // There is one event editor at a time: opening it on the death closes the one on the birth, and
  // its "Potsdam" is stored on the way. Nothing in the test closes the first editor itself.
  QPointer<TEditEventForm> second = Open(death, Anna());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(EventEditor(), second.data());
  EXPECT_EQ(birth->place, "Potsdam");
  // The entry point closes the editor of a given event only.
  EventEntryPoints().CloseEventEditorOn(birth);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(second);
  EventEntryPoints().CloseEventEditorOn(death);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(second);
}

TEST_F(EditEventTest, DeathChangedToBirthLosesTheCauseButKeepsTheAge) {
  TEvent* death = Event(Anna()->events, EventDeath);
  TEditEventForm* editor = Open(death, Anna());
  EXPECT_TRUE(editor->Cause->isVisibleTo(editor));
  EXPECT_EQ(editor->Cause->text(), "Fever");
  // Typed before the code changes. A birth hides the age row, yet the 49 stays in the field and is
  // stored on closing, while the cause is cleared.
  editor->AgeRows[0].fields[0]->setText("49");
  SelectCode(editor, EventBirth);
  EXPECT_FALSE(editor->Cause->isVisibleTo(editor));
  EXPECT_FALSE(editor->AgeRows[0].fields[0]->isVisibleTo(editor));
  EXPECT_TRUE(editor->windowTitle().startsWith("Birth of Anna Test"));
  Close(editor);
  EXPECT_EQ(death->kind, EventBirth);
  EXPECT_TRUE(death->Cause().empty());
  ASSERT_TRUE(death->Age());
  EXPECT_EQ(death->Age()->years, 49);
}

// The box stands for restriction code 1. An untouched box leaves the locked event's 2 alone;
// checking it replaces 2 with 1, and unchecking then gives 0, not the earlier 2.
TEST_F(EditEventTest, ConfidentialChangesOnlyItsOwnCode) {
  TEvent* death = Event(Anna()->events, EventDeath);  // locked (2)
  TEditEventForm* editor = Open(death, Anna());
  EXPECT_FALSE(editor->Confidential->isChecked());
  Close(editor);
  EXPECT_EQ(death->restriction, 2);
  editor = Open(death, Anna());
  editor->Confidential->setChecked(true);
  Close(editor);
  EXPECT_EQ(death->restriction, 1);
  editor = Open(death, Anna());
  EXPECT_TRUE(editor->Confidential->isChecked());
  editor->Confidential->setChecked(false);
  Close(editor);
  EXPECT_EQ(death->restriction, 0);
}

TEST_F(EditEventTest, ResidenceShowsPhoneAndWebSecondWithoutAgencyAndAges) {
  // 34 is the code of the RESI events, which the fixture has once for Anna and once for the
  // family.
  TEvent* personal = Event(Anna()->events, 34);
  TEvent* shared = Event(Family()->events, 34);
  // The pair type is spelled out so that the person and the family both convert to their common
  // base class.
  for (auto [event, owner] : {std::pair<TEvent*, TRecordWithGUID*>{personal, Anna()}, {shared, Family()}}) {
    TEditEventForm* editor = Open(event, owner);
    EXPECT_TRUE(editor->PageControl->isTabVisible(1));
    EXPECT_EQ(editor->PageControl->widget(1), editor->PhoneAndWeb);
    EXPECT_FALSE(editor->Agency->isVisibleTo(editor));
    EXPECT_FALSE(editor->AgeRows[0].label->isVisibleTo(editor));
    EXPECT_FALSE(editor->AgeRows[1].label->isVisibleTo(editor));
    EXPECT_TRUE(editor->Address->isVisibleTo(editor));
    Close(editor);
  }
  // Other events have no phone page.
  TEditEventForm* editor = Open(Event(Anna()->events, EventBirth), Anna());
  EXPECT_FALSE(editor->PageControl->isTabVisible(1));
  Close(editor);
}

// Row numbers passed to the click handlers count from 1, while AgeRows counts from 0: row 2 is
// AgeRows[1], the wife.
TEST_F(EditEventTest, FamilyEventShowsHusbandsAndWifesAges) {
  TEvent* marriage = Event(Family()->events, EventMarriage);
  TEditEventForm* editor = Open(marriage, Family());
  EXPECT_EQ(editor->AgeRows[0].label->text(), "Age of Husband");
  EXPECT_EQ(editor->AgeRows[1].label->text(), "Age of Wife");
  EXPECT_EQ(editor->AgeRows[0].fields[0]->text(), "30");
  EXPECT_EQ(editor->AgeRows[1].fields[0]->text(), "25");
  EXPECT_FALSE(editor->ButtonGotoPerson->isVisibleTo(editor));
  // The husband's birth counts for row 1, the wife's for row 2.
  editor->DateToAgeClick(2);
  // Anna was born on 12 March 1900 and married on 5 May 1925: 25 years to 12 March, 1 month to 12
  // April and 23 days to 5 May.
  EXPECT_EQ(editor->AgeRows[1].fields[1]->text(), "1");
  EXPECT_EQ(editor->AgeRows[1].fields[2]->text(), "23");
  // Just the wife's years change, so the husband's stored 30 must come through the same closing
  // untouched.
  editor->AgeRows[1].fields[0]->setText("26");
  Close(editor);
  ASSERT_TRUE(marriage->WifeAge());
  EXPECT_EQ(marriage->WifeAge()->years, 26);
  ASSERT_TRUE(marriage->HusbandAge());
  EXPECT_EQ(marriage->HusbandAge()->years, 30);
}

// An age given as a word replaces the numbers: the fields are disabled, the word shows in the
// label, and the age is stored as a qualifier that is written as CHILD.
TEST_F(EditEventTest, AsAChildIsStoredWithEmptyFields) {
  TEvent* death = Event(Anna()->events, EventDeath);
  TEditEventForm* editor = Open(death, Anna());
  QMenu* menu = editor->AgeKindMenu(1);
  const QList<QAction*> entries = menu->actions();
  ASSERT_EQ(entries.size(), 6);
  EXPECT_EQ(entries[3]->text(), "as a child");
  EXPECT_TRUE(entries[5]->isVisible());  // stillborn: a death
  entries[3]->trigger();
  EXPECT_EQ(editor->AgeRows[0].label->text(), "as a child");
  EXPECT_FALSE(editor->AgeRows[0].fields[0]->isEnabled());
  Close(editor);
  ASSERT_TRUE(death->Age());
  EXPECT_EQ(death->Age()->qualifier, AgeChild);
  EXPECT_EQ(FormatGedcomAge(*death->Age()), "CHILD");
}

// Covers the values an editor could easily lose on a round trip: a Hebrew date, a date phrase,
// restriction codes, and five phone numbers behind three fields.
TEST_F(EditEventTest, OpeningAndClosingChangesNothing) {
  const std::string before = read_.Dump();
  for (TEvent* event : Anna()->events) {
    TEditEventForm* editor = Open(event, Anna());
    // The language messages store the date field only when it was changed.
    editor->PreLanguageChange();
    // Both language handlers run while the date field is untouched, so the date must not be parsed
    // again from its displayed text.
    editor->PostLanguageChange();
    Close(editor);
  }
  for (TEvent* event : Family()->events) {
    TEditEventForm* editor = Open(event, Family());
    Close(editor);
  }
  EXPECT_FALSE(Tree().Modified());
  EXPECT_EQ(read_.Dump(), before);
  TEvent* residence = Event(Anna()->events, 34);
  ASSERT_TRUE(residence->Address());
  EXPECT_EQ(residence->Address()->phones.size(), 5u);
  // The saved file reads back as the tree is (saving gives the persons their GUIDs).
  const AnsiString saved = WriteGEDCOMToString(Tree(), "fixture.ged", TGedcomWriteOptions{});
  // Compared with a new dump of the tree rather than with the earlier one, because saving has
  // added GUIDs since then.
  const TReadResult again = ReadGedcomText(saved);
  ASSERT_TRUE(again.ok);
  EXPECT_EQ(again.Dump(), read_.Dump());
  // Looks into the written text itself: if the reader dropped the same value both times, the two
  // dumps would still agree.
  EXPECT_NE(saved.find("@#DHEBREW@ 1 TSH 5787"), AnsiString::npos);
  EXPECT_NE(saved.find("(in the war)"), AnsiString::npos);
  EXPECT_NE(saved.find("PHON 555"), AnsiString::npos);
}

// The fixture has 111, 222, 333, 444 and 555. The fields now hold nothing, 999 and 333; the empty
// one is left out, the others move up, and 444 and 555 follow unchanged.
TEST_F(EditEventTest, PhoneFieldsRewriteTheFirstThreeNumbersOnly) {
  TEvent* residence = Event(Anna()->events, 34);
  TEditEventForm* editor = Open(residence, Anna());
  EXPECT_EQ(editor->Phone[2]->text(), "333");
  editor->Phone[0]->setText("");
  editor->Phone[1]->setText("999");
  Close(editor);
  EXPECT_EQ(residence->Address()->phones, (std::vector<AnsiString>{"999", "333", "444", "555"}));
}

// Counts from the birth on 12 March 1900: 30 years give 12 March 1930, 2 months 12 May, and 25
// days 6 June 1930.
TEST_F(EditEventTest, AgeToDateGivesTheCalculatedDate) {
  TEvent* death = Event(Anna()->events, EventDeath);
  TEditEventForm* editor = Open(death, Anna());
  editor->AgeRows[0].fields[0]->setText("30");
  editor->AgeRows[0].fields[1]->setText("2");
  editor->AgeRows[0].fields[2]->setText("25");
  editor->AnyChange();
  EXPECT_TRUE(editor->AgeRows[0].ageToDate->isEnabled());
  editor->AgeToDateClick(1);
  TDate expected;
  expected.qualifier = DateCalculated;
  expected.day = 6;
  expected.month = 6;
  expected.year = 1930;
  EXPECT_EQ(QStringToAnsi(editor->Date->text()), FormatDisplayDate(expected));
  EXPECT_TRUE(editor->Date->text().startsWith(AnsiToQString(LangText(8061))));
  // And back: the age from the birth to that date.
  editor->Date->setText("6.6.1930");
  // The way back splits the same span: 30 years to 12 March 1930, 2 months to 12 May, 25 days to 6
  // June.
  editor->DateToAgeClick(1);
  EXPECT_EQ(editor->AgeRows[0].fields[0]->text(), "30");
  EXPECT_EQ(editor->AgeRows[0].fields[1]->text(), "2");
  EXPECT_EQ(editor->AgeRows[0].fields[2]->text(), "25");
  // The buttons just fill fields. Nothing reaches the event before the editor is stored.
  EXPECT_FALSE(Tree().Modified());
  Close(editor);
}

TEST_F(EditEventTest, WebAndMailButtonsOpenOnlySafeAddresses) {
  TRecordingShellOpener opener;
  ScopedShellOpener openerScope(opener);
  TScriptedQuestions questions;
  // Plays a user who declines, so an address that raises a question must not reach the opener.
  questions.defaultAnswer = TMessageAnswer::No;
  ScopedQuestions questionsScope(questions);
  TEditEventForm* editor = Open(Event(Anna()->events, 34), Anna());
  EXPECT_TRUE(editor->ButtonRunEMail->isEnabled());
  editor->ButtonRunEMailClick();
  for (const char* web : {"https://x.example", "x.example", "file:///home/user/run.sh"}) {
    editor->WebURL->setText(web);
    editor->ButtonRunBrowserClick();
  }
  ASSERT_EQ(opener.opened.size(), 3u);
  EXPECT_EQ(opener.opened[0].toString(), "mailto:a@b.example");
  EXPECT_EQ(opener.opened[1].toString(), "https://x.example");
  EXPECT_EQ(opener.opened[2].toString(), "http://x.example");
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_TRUE(questions.asked[0].text.contains("file:///home/user/run.sh"));
  Close(editor);
}

TEST_F(EditEventTest, DateFieldShowsTheUsersFormatOrOpensTheDialogOnce) {
  int dialogs = 0;
  // 2 cancels the dialog and 1 accepts it. The dialog fills in a result either way, so the test
  // also shows that a cancelled result is ignored.
  int answer = 2;
  EventEntryPoints().EditDateDialog = [&](const AnsiString&, AnsiString& result) {
    ++dialogs;
    result = "1.2.1901";
    return answer;
  };
  TEvent* birth = Event(Anna()->events, EventBirth);
  TEditEventForm* editor = Open(birth, Anna());
  // Readable in another notation, so leaving the field rewrites it as d.M.yyyy without asking.
  editor->Date->setText("13/03/1900");
  editor->DateExit();
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(editor->Date->text(), "13.3.1900");
  editor->Date->setText("no date at all");
  // Text that is no date opens the dialog. After Cancel the field is emptied rather than left with
  // the bad text.
  editor->DateExit();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(editor->Date->text(), "");
  answer = 1;
  editor->Date->setText("still no date");
  editor->DateExit();
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(editor->Date->text(), "1.2.1901");
  // The date button opens the dialog on the field's text.
  editor->EditorClick();
  EXPECT_EQ(dialogs, 3);
  // Leaving the field for another one runs the exit once; Cancel gives the focus back to the
  // field without a second round.
  QApplication::setActiveWindow(editor);
  // Focus changes reach a widget just in the active window, so the steps below depend on this
  // wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
  editor->Date->setFocus(Qt::TabFocusReason);
  editor->Date->setText("nonsense");
  answer = 2;
  editor->Location->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs, 4);
  EXPECT_TRUE(editor->Date->hasFocus());
  EXPECT_EQ(editor->Date->text(), "");
  // Another round of events would deliver an exit queued by the returning focus; the count has to
  // stay at 4.
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs, 4);
  // Gives the field a readable date before closing. In d.M.yyyy it is 1 February, as the stored
  // day and month confirm.
  editor->Date->setText("1.2.1901");
  Close(editor);
  EXPECT_EQ(birth->date.day, 1);
  EXPECT_EQ(birth->date.month, 2);
  EXPECT_EQ(birth->date.year, 1901);
  // The callback refers to locals of this test by reference, and the entry points outlive them.
  EventEntryPoints().EditDateDialog = nullptr;
}

TEST_F(EditEventTest, PagesShowWhatTheEventHolds) {
  TEvent* marriage = Event(Family()->events, EventMarriage);
  auto* witness = NewIndividual();
  witness->SetFirstNames("Clara");
  witness->SetLastName("Witness");
  witness->sex = SexFemale;
  // Prepares the witness list, which Witnesses() is used to fill below.
  marriage->NeedWitnesses();
  auto record = std::make_unique<TWitnessRecord>();
  record->witness = witness;
  // The role is one code for both sexes; with the female witness the list shows it as "Godmother".
  record->roleKind = WitnessGodparent;
  record->owner = Family();
  marriage->Witnesses()->Add(std::move(record));
  TNote* note = NewNote();
  note->text = {"Seen in the church book"};
  marriage->AddNote(note);
  TEditEventForm* editor = Open(marriage, Family());
  ASSERT_EQ(editor->Witnesses->count(), 1);
  EXPECT_TRUE(editor->Witnesses->item(0)->text().startsWith("Godmother: "));
  // Page 2 holds the witnesses and page 4 the notes, so both carry a mark. Page 3 got no content
  // and has none.
  EXPECT_TRUE(HasPageMark(editor->PageControl, 2));
  ASSERT_EQ(editor->Notes->count(), 1);
  EXPECT_TRUE(editor->Notes->item(0)->text().startsWith("Seen"));
  EXPECT_TRUE(HasPageMark(editor->PageControl, 4));
  EXPECT_FALSE(HasPageMark(editor->PageControl, 3));
  Close(editor);
  UnlinkEvent(marriage);
}

TEST_F(EditEventTest, CharactersOutsideTheFileCharacterSetAreStoredAsQuestionMarksWithAWarning) {
  TScriptedQuestions questions;
  ScopedQuestions scope(questions);
  TEvent* birth = Event(Anna()->events, EventBirth);
  TEditEventForm* editor = Open(birth, Anna());
  editor->Location->setText(QString::fromUtf16(u"\u0141\u00f3d\u017a"));  // Łódź: ó is in it, Ł and ź are not
  editor->StoreEvent();
  // The literal is split because a hexadecimal escape takes in each hex digit that follows:
  // "\xf3d" would be read as one character.
  EXPECT_EQ(birth->place, "?\xf3" "d?");
  // One message covers both replaced characters. Closing stores again but does not repeat it.
  EXPECT_EQ(questions.MessageTexts().size(), 1u);
  Close(editor);
  EXPECT_EQ(questions.MessageTexts().size(), 1u);  // once
}

// A person window that records what the editor asks of it.
class TFakePersonWindow final : public QWidget, public IProgramWindow {
 public:
  explicit TFakePersonWindow(TIndividual* shown) : shown_(shown) {}
  void StorePendingEdits() override { calls.push_back("store"); }
  void RefreshAll() override { calls.push_back("show"); }
  const void* ShownRecord() const override { return shown_; }
  // Keeps the calls in the order they came, since the test is about storing before showing.
  std::vector<std::string> calls;

 private:
  TIndividual* shown_;
};

TEST_F(EditEventTest, StoringStoresThePersonWindowFirstAndShowsItAfter) {
  // Shows the husband, so an event of his family concerns this window.
  auto* person = new TFakePersonWindow(Family()->husband);
  Windows().Set(TSingleWindow::PersonWindow, person);
  TEvent* marriage = Event(Family()->events, EventMarriage);
  TEditEventForm* editor = Open(marriage, Family());
  EXPECT_EQ(editor->ShownRecord(), static_cast<const void*>(Family()));
  editor->StoreEvent();
  // The person window's pending edits are stored before the event is, and the window is refreshed
  // once the event has its new values.
  EXPECT_EQ(person->calls, (std::vector<std::string>{"store", "show"}));
  person->calls.clear();
  // An editor of someone else's event leaves the person window alone.
  editor = Open(Event(Anna()->events, EventBirth), Anna());
  // Opening on Anna's birth closed the family editor, whose storing may have called the person
  // window again. Those calls must not count below.
  person->calls.clear();
  editor->StoreEvent();
  EXPECT_TRUE(person->calls.empty());
  Close(editor);
}

TEST_F(EditEventTest, CodeListFollowsOwnerAndLdsSupport) {
  // Sorts the codes by number, because EventEditorCodes returns them in the order of their texts.
  auto codes = [](bool family, bool lds, int current) {
    std::vector<int> list;
    for (const TEventCodeEntry& entry : EventEditorCodes(family, lds, current)) list.push_back(entry.code);
    std::sort(list.begin(), list.end());
    return list;
  };
  const std::vector<int> person = codes(false, false, 4);
  EXPECT_EQ(person.size(), 36u);  // 1-36
  // Code 48 is not among the 36 regular codes. It is offered because it is the current one, so an
  // event with such a code can still be shown.
  EXPECT_EQ(codes(false, false, 48).back(), 48);
  EXPECT_EQ(codes(false, true, 4).size(), 40u);
  const std::vector<int> family = codes(true, false, 44);
  EXPECT_EQ(family, (std::vector<int>{1, 2, 34, 37, 38, 39, 40, 41, 42, 43, 44, 45}));
  EXPECT_EQ(codes(true, true, 44).back(), 51);
  // Sorted by text.
  const auto entries = EventEditorCodes(false, false, 4);
  // Checks neighbouring pairs, which is enough for the whole order; equal texts are allowed.
  for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_LE(CurrentLocale().CompareText(entries[i - 1].text, entries[i].text, true), 0);
}

TEST_F(EditEventTest, TypeTextSuggestionsNeedThreeCharactersAndFewerThanTwenty) {
  // Twenty different texts, exactly the number at which suggestions are withheld.
  for (int i = 0; i < 20; ++i) Anna()->events.AddNew(EventOther)->description = "Trip " + std::to_string(i);
  Anna()->events.AddNew(EventOther)->description = "JOURNEY";  // the same text in other case
  EXPECT_TRUE(SuggestEventTypeTexts(EventOther, Anna(), "Jo").empty());
  // The match ignores case, and texts differing just in case are offered once: JOURNEY is folded
  // into "Journey".
  EXPECT_EQ(SuggestEventTypeTexts(EventOther, Anna(), "jou"), (std::vector<AnsiString>{"Journey", "Journey home"}));
  // Three characters are enough, but "Tri" fits all 20 trips and so gives nothing.
  EXPECT_TRUE(SuggestEventTypeTexts(EventOther, Anna(), "Tri").empty());
  // "Trip 1" fits itself and "Trip 10" to "Trip 19", which makes 11.
  EXPECT_EQ(SuggestEventTypeTexts(EventOther, Anna(), "Trip 1").size(), 11u);
  // Only events of the code, and of the owner's kind of record.
  EXPECT_TRUE(SuggestEventTypeTexts(EventOccupation, Anna(), "Jou").empty());
  EXPECT_TRUE(SuggestEventTypeTexts(EventOther, Family(), "Jou").empty());
  TEditEventForm* editor = Open(Event(Anna()->events, EventOther), Anna());
  editor->EventType->setText("Journ");
  editor->EvTypeBuildItems();
  EXPECT_EQ(editor->OfferedTypeTexts(), (QStringList{"Journey", "Journey home"}));
  Close(editor);
}

TEST(EventEditorRulesTest, LayoutByEventCode) {
  struct Case {
    int code;
    bool family;
    bool typeText, age1, age2, temple, agency, cause, address, phone, media;
  };
  // The flags follow the field order of Case. Codes 37 and 44 show both age rows, 34 shows none
  // for either owner, and 48 keeps just the first age row and the temple.
  const Case cases[] = {
      {1, false, true, true, false, false, true, false, true, false, true},
      {4, false, false, false, false, false, true, false, true, false, true},
      {14, false, false, true, false, false, true, true, true, false, true},
      {34, false, true, false, false, false, false, false, true, true, true},
      {34, true, true, false, false, false, false, false, true, true, true},
      {44, true, true, true, true, false, true, false, true, false, true},
      {37, true, false, true, true, false, true, true, true, false, true},
      {48, false, false, true, false, true, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    // The checks below are shared by the whole table, so a failure has to name the code it came
    // from.
    SCOPED_TRACE(c.code);
    const TEventEditorLayout layout = EventEditorLayout(c.code, c.family);
    EXPECT_EQ(layout.typeText, c.typeText);
    EXPECT_EQ(layout.ageRow1, c.age1);
    EXPECT_EQ(layout.ageRow2, c.age2);
    EXPECT_EQ(layout.temple, c.temple);
    EXPECT_EQ(layout.agency, c.agency);
    EXPECT_EQ(layout.cause, c.cause);
    EXPECT_EQ(layout.address, c.address);
    EXPECT_EQ(layout.phoneAndWeb, c.phone);
    EXPECT_EQ(layout.mediaPage, c.media);
  }
}

TEST(EventEditorRulesTest, AddressesOfTheButtons) {
  EXPECT_EQ(MailAddressOfField(" a@b.example?attach=secret.txt ").toString(), "mailto:a@b.example");
  EXPECT_EQ(MailAddressOfField("a@b.example&body=x").scheme(), "mailto");
  EXPECT_TRUE(MailAddressOfField("?x").isEmpty());
  EXPECT_EQ(WebAddressOfField("https://x"), "https://x");
  EXPECT_EQ(WebAddressOfField("http://x"), "http://x");
  EXPECT_EQ(WebAddressOfField(" x.example "), "http://x.example");
  EXPECT_EQ(WebAddressOfField("file:///etc"), "file:///etc");
  EXPECT_EQ(WebAddressOfField(""), "");
}

}  // namespace

namespace {

// A note entry is cut to the width its list has once its page is shown, and made again when the
// window is widened.
TEST_F(EditEventTest, NoteEntriesAreFittedToTheListsRealWidthAndRefittedOnResize) {
  TEvent* birth = Event(Anna()->events, EventBirth);
  const QString line = QStringLiteral("A death event in the church book of the parish of St. Marien");
  // The length is relied on below, where entry() tells the short note from the long one by its 60
  // characters.
  ASSERT_EQ(line.size(), 60);
  // Four copies with spaces between them make 243 characters, more than the list can show even
  // after widening.
  const QString longLine = QString(line + QLatin1Char(' ')).repeated(4).trimmed();
  for (const QString& text : {line, longLine}) {
    TNote* note = NewNote();
    note->text = {QStringToAnsi(text)};
    birth->AddNote(note);
  }
  TEditEventForm* editor = Open(birth, Anna());
  // The list has its real width once its page is the current one; the page opened first is
  // another.
  editor->PageControl->setCurrentIndex(4);
  // Two rounds, so that work posted while the first one runs is also done before the entries are
  // read.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  ASSERT_EQ(editor->Notes->count(), 2);
  // Both notes begin with the same 10 characters, so the ending decides: a start of 60 characters
  // looks for the entry without " ...", a longer one for the entry with it. If none fits, the
  // empty result fails the comparison.
  const auto entry = [editor](const QString& start) {
    for (int i = 0; i < editor->Notes->count(); ++i) {
      if (editor->Notes->item(i)->text().startsWith(start.left(10)) &&
          (start.size() == 60) == !editor->Notes->item(i)->text().endsWith(QStringLiteral(" ...")))
        return editor->Notes->item(i)->text();
    }
    return QString();
  };
  const auto width = [editor](const QString& text) { return editor->Notes->fontMetrics().horizontalAdvance(text); };
  // The 60 characters fit the list at the default size: they show whole.
  EXPECT_EQ(entry(line), line);
  // The long note is cut where the list ends, not before.
  const QString cut = entry(longLine);
  ASSERT_TRUE(cut.endsWith(QStringLiteral(" ..."))) << cut.toStdString();
  // The cut entry is its kept characters plus the 4 of " ...". Taking cut.size() - 3 characters of
  // the note therefore keeps one more: an entry of 100 keeps 96, and the check tries 97, which
  // must no longer fit.
  const int viewport = editor->Notes->viewport()->width();
  EXPECT_LE(width(cut), viewport);
  // The list keeps a margin of 15 pixels at its right.
  EXPECT_GT(width(longLine.left(cut.size() - 3) + QStringLiteral(" ...")), viewport - 15);

  editor->resize(editor->width() + 300, editor->height());
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(entry(line), line);
  const QString wider = entry(longLine);
  // A longer entry after widening shows that it was made again from the full note and not from the
  // text already cut.
  EXPECT_GT(wider.size(), cut.size());
  EXPECT_LE(width(wider), editor->Notes->viewport()->width());
  Close(editor);
}

}  // namespace
