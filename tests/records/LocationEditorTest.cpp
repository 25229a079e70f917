// The place editor offscreen on places built here: the coordinate fields and what closing
// stores, the locator, renaming, the map button, and the note, citation and media links with
// their drops.
#include "RecordsTestSupport.h"
#include "records/Locations_Editor.h"

#include "app/DragPayload.h"
#include "app/Questions.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpListBox.h"
#include "model/qt/AnsiQString.h"
#include "records/EditEvent.h"
#include "records/Map.h"
#include "records/Media.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A person window that records what is asked of it.
class TRecordingPersonWindow final : public QWidget, public IProgramWindow {
 public:
  // Registers itself as the person window, so that requests made through the registry arrive here.
  TRecordingPersonWindow() { Windows().Set(TSingleWindow::PersonWindow, this); }
  void StorePendingEdits() override { calls.push_back("store"); }
  void RefreshAll() override { calls.push_back("show"); }
  void PreLanguageChange() override {}
  void PostLanguageChange() override {}
  // The requests in the order they came, so a test can check the sequence as well as the calls.
  std::vector<std::string> calls;
};

class LocationEditorTest : public RecordsTest {
 protected:
  // The application must exist before any widget is created. The three places cover a usual
  // position, a position of exactly 0, which is valid, and missing coordinates.
  LocationEditorTest() {
    TestApplication();
    hamburg_ = Place("Hamburg", 53.55f, 9.99f);
    zero_ = Place("Null Island", 0, 0);
    nowhere_ = Place("Nowhere", NoCoordinate, NoCoordinate);
  }
  // The windows go before the base class releases the tree, since closing the editor writes into
  // its place. The QPointer is null when the form is already gone, and deleting null does nothing.
  ~LocationEditorTest() override {
    if (editor_) editor_->close();
    delete editor_.data();
    if (TMapForm* map = MapWindow()) {
      map->close();
      delete map;
    }
  }
  // The tree takes ownership; the returned pointer is good for as long as the tree holds the
  // place.
  TLocation* Place(AnsiView name, float latitude, float longitude) {
    auto place = std::make_unique<TLocation>();
    place->name = AnsiString(name);
    place->latitude = latitude;
    place->longitude = longitude;
    return tree_.places.Add(std::move(place));
  }
  TEditLocationForm* Open(TLocation* place) {
    editor_ = OpenPlaceEditorWindow(place);
    // Called once the editor is open, so that a later Modified() reports what the test did and not
    // its preparation.
    Saved();
    return editor_;
  }
  // Closes through the handler of the OK button, the path on which the fields are stored in the
  // place.
  void Close() { editor_->ButtonOKClick(); }
  TMultimedia* Medium(AnsiView title, AnsiView identifier) {
    TMultimedia* medium = NewMultimedia(identifier);
    medium->title = AnsiString(title);
    medium->format = "JPEG";
    return medium;
  }

  TLocation* hamburg_ = nullptr;
  TLocation* zero_ = nullptr;
  TLocation* nowhere_ = nullptr;
  // Becomes null by itself when the form is destroyed. It follows only the editor opened last.
  QPointer<TEditLocationForm> editor_;
};

TEST_F(LocationEditorTest, ShowsTheCoordinatesAndStoresWhatTheFieldsSay) {
  TEditLocationForm* editor = Open(hamburg_);
  EXPECT_EQ(editor->EditLatDeg->text(), QStringLiteral("53"));
  // 53.55 degrees are 53 degrees and 0.55 * 60 = 33 minutes.
  EXPECT_EQ(editor->EditLatMin->text(), QStringLiteral("33"));
  EXPECT_EQ(editor->ButtonNorthSouth->text(), QStringLiteral("N"));
  EXPECT_EQ(editor->ButtonEastWest->text(), QStringLiteral("E"));
  // True chooses west. The number fields stay as they are; the stored longitude turns negative, as
  // checked at the end.
  editor->ChooseLongitudeHemisphere(true);
  EXPECT_EQ(editor->ButtonEastWest->text(), QStringLiteral("W"));
  editor->EditLatDeg->clear();
  // Changing text from code moves no focus, so the exit handlers are called by hand throughout
  // these tests.
  editor->EditLatDegExit();
  EXPECT_TRUE(editor->EditLatMin->text().isEmpty());
  editor->EditLatMin->setText(QStringLiteral("20"));
  editor->EditLatMinExit();
  EXPECT_TRUE(editor->EditLatMin->text().isEmpty()) << "no minutes without degrees";
  // One missing coordinate is enough to disable the map, although the longitude is still filled.
  EXPECT_FALSE(editor->MapButton->isEnabled());
  Close();
  // Empty degrees store the marker for a missing coordinate, not 0. The longitude is allowed to be
  // off by one second of arc, 1/3600 degree.
  EXPECT_EQ(hamburg_->latitude, NoCoordinate);
  EXPECT_NEAR(hamburg_->longitude, -9.99, 1.0 / 3600);
}

TEST_F(LocationEditorTest, DegreesTypedWithAFractionFillTheMinutesAndSeconds) {
  TEditLocationForm* editor = Open(zero_);
  EXPECT_EQ(editor->ButtonNorthSouth->text(), QStringLiteral("N"));
  // At exactly 0 the hemisphere counts as north, so typed minutes are kept.
  editor->EditLatMin->setText(QStringLiteral("30"));
  editor->EditLatMinExit();
  editor->EditLongDeg->setText(QStringLiteral("12.25"));
  editor->EditLongDegExit();
  // The fraction moves down into the smaller fields: 0.25 * 60 = 15 minutes with 0 seconds left.
  EXPECT_EQ(editor->EditLongDeg->text(), QStringLiteral("12"));
  EXPECT_EQ(editor->EditLongMin->text(), QStringLiteral("15"));
  EXPECT_EQ(editor->EditLongSec->text(), QStringLiteral("0"));
  // Text that is no number is treated like an empty field: the minutes are cleared and the
  // longitude is stored as missing.
  editor->EditLongDeg->setText(QStringLiteral("not a number"));
  editor->EditLongDegExit();
  EXPECT_TRUE(editor->EditLongMin->text().isEmpty());
  Close();
  // Degrees 0 and minutes 30 give 30/60 = 0.5, positive because the hemisphere is north.
  EXPECT_FLOAT_EQ(zero_->latitude, 0.5f);
  EXPECT_EQ(zero_->longitude, NoCoordinate);
}

// A click into a coordinate field selects what it shows: typing "29" into the minutes of Null
// Island gives 29, not 290.
TEST_F(LocationEditorTest, AClickIntoACoordinateFieldSelectsItsTextSoTypingReplacesIt) {
  TEditLocationForm* editor = Open(zero_);
  editor->show();
  editor->activateWindow();
  // The click and the typing below need real focus, so the test stops here if the window does not
  // become active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
  // The coordinate fields are on this page; it must be in front before one of them can be clicked.
  editor->PageControl->setCurrentWidget(editor->SheetDates);
  QApplication::processEvents();
  ASSERT_EQ(editor->EditLatMin->text(), QStringLiteral("0"));
  QTest::mouseClick(editor->EditLatMin, Qt::LeftButton, {}, QPoint(4, editor->EditLatMin->height() / 2));
  // Lets work queued by the click finish before the selection is read.
  QApplication::processEvents();
  EXPECT_EQ(editor->EditLatMin->selectedText(), QStringLiteral("0"));
  QTest::keyClicks(editor->EditLatMin, QStringLiteral("29"));
  EXPECT_EQ(editor->EditLatMin->text(), QStringLiteral("29"));
}

TEST_F(LocationEditorTest, TheLocatorShowsItsCoordinatesAndABadOneChangesNothing) {
  TEditLocationForm* editor = Open(nowhere_);
  editor->ConvertButtonClick();
  // Three characters are no complete locator. The field turns red, and both the coordinates and
  // the map button stay as they were.
  editor->Edit2->setText(QStringLiteral("JO6"));
  editor->MaidenConvertClick();
  EXPECT_EQ(editor->Edit2->palette().color(QPalette::Base), QColor(Qt::red));
  EXPECT_TRUE(editor->EditLatDeg->text().isEmpty());
  EXPECT_FALSE(editor->MapButton->isEnabled());
  // Lower case is accepted, and the result is the centre of the square. Longitude: J gives 9 * 20
  // - 180 = 0, the digit 6 adds 12, and half of the 2 degree width makes 13. Latitude: O gives 14
  // * 10 - 90 = 50, the digit 2 adds 2, and half a degree makes 52.5, shown as 52 degrees 30
  // minutes.
  editor->Edit2->setText(QStringLiteral("jo62"));
  editor->MaidenConvertClick();
  EXPECT_EQ(editor->Edit2->palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_EQ(editor->EditLatDeg->text(), QStringLiteral("52"));
  EXPECT_EQ(editor->EditLatMin->text(), QStringLiteral("30"));
  EXPECT_EQ(editor->EditLongDeg->text(), QStringLiteral("13"));
  EXPECT_TRUE(editor->MapButton->isEnabled());
  Close();
  EXPECT_FLOAT_EQ(nowhere_->latitude, 52.5f);
  EXPECT_FLOAT_EQ(nowhere_->longitude, 13.0f);
}

TEST_F(LocationEditorTest, RenamingChangesTheExactPlaceTextsAndTheOpenEventEditor) {
  TIndividual* karl = Person("Karl");
  TEvent* birth = karl->events.AddNew(EventBirth);
  birth->place = "Hamburg";
  TEvent* other = karl->events.AddNew(EventDeath);
  // This longer text and the upper-case one below must survive: only texts equal to the old name,
  // letter case included, are renamed.
  other->place = "Hamburg, Germany";
  TEvent* upper = karl->events.AddNew(EventBurial);
  upper->place = "HAMBURG";
  // Events of families are renamed like those of persons.
  TEvent* wedding = Family(karl, Person("Mary"))->events.AddNew(EventMarriage);
  wedding->place = "Hamburg";
  TEventEditorRequest request;
  request.event = birth;
  request.owner = karl;
  QPointer<TEditEventForm> events = OpenEventEditorWindow(std::move(request));
  ASSERT_EQ(events->Location->text(), QStringLiteral("Hamburg"));

  TRecordingPersonWindow person;
  TEditLocationForm* editor = Open(hamburg_);
  // The blanks around the name are trimmed before it is stored or passed on to events.
  editor->Edit1->setText(QStringLiteral("  Hamburg-Altona "));
  Close();
  // Pending input is stored before the window is asked to show its data again; the other way
  // round, the refresh would come ahead of that input.
  EXPECT_EQ(person.calls, (std::vector<std::string>{"store", "show"}));
  EXPECT_EQ(hamburg_->name, "Hamburg-Altona");
  EXPECT_EQ(birth->place, "Hamburg-Altona");
  EXPECT_EQ(wedding->place, "Hamburg-Altona");
  EXPECT_EQ(other->place, "Hamburg, Germany");
  EXPECT_EQ(upper->place, "HAMBURG");
  // The open event editor has to follow, or its field would go on showing the old name.
  EXPECT_EQ(events->Location->text(), QStringLiteral("Hamburg-Altona"));
  // The fixture cleans up only the place editor and the map, so the event editor is removed here.
  events->close();
  delete events.data();
}

TEST_F(LocationEditorTest, AnEmptyNameRenamesNothingAndClosingAlwaysMarksTheTree) {
  TEvent* birth = Person("Karl")->events.AddNew(EventBirth);
  birth->place = "Hamburg";
  TEditLocationForm* editor = Open(hamburg_);
  // Blanks trim to an empty name, which is dropped: the place and its events keep the old one.
  editor->Edit1->setText(QStringLiteral("   "));
  Close();
  EXPECT_EQ(hamburg_->name, "Hamburg");
  EXPECT_EQ(birth->place, "Hamburg");
  EXPECT_TRUE(Modified());
  // Open() calls Saved() again, so the second check does not merely see the mark left by the first
  // close.
  Open(hamburg_);
  Close();
  EXPECT_TRUE(Modified()) << "closing without changes";
}

TEST_F(LocationEditorTest, TheMapButtonZoomsTheMapToThePlace) {
  EXPECT_FALSE(Open(nowhere_)->MapButton->isEnabled());
  TEditLocationForm* editor = Open(hamburg_);
  ASSERT_TRUE(editor->MapButton->isEnabled());
  editor->MapButtonClick();
  TMapForm* map = MapWindow();
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->isVisible());
  // The click sets only the target of the animation. The loop below runs the timer's handler by
  // hand until the last step, so the test waits for no real time and can then compare the final
  // view.
  EXPECT_EQ(map->AnimationTarget(), ViewAroundPlace(hamburg_->latitude, hamburg_->longitude));
  while (map->AnimationStep() < MapAnimationSteps) map->Timer1Timer();
  EXPECT_EQ(map->View(), ViewAroundPlace(hamburg_->latitude, hamburg_->longitude));
}

TEST_F(LocationEditorTest, DeletingTheOnlyLinkOfANoteAsksAndFreesIt) {
  TNote* shared = Note("shared");
  TNote* only = Note("only here");
  hamburg_->AddNote(only);
  hamburg_->AddNote(shared);
  // A second user of the shared note; without it the first deletion below would remove that note's
  // last link.
  Person("Karl")->AddNote(shared);
  TScriptedQuestions questions;
  ScopedQuestions scope(questions);
  // One answer is enough because one question is expected.
  questions.confirmAnswers.push_back({true, false});
  TEditLocationForm* editor = Open(hamburg_);
  ASSERT_EQ(editor->Notes->count(), 2);
  // Finds the row by the record stored in the item, so the test assumes nothing about the order of
  // the notes.
  for (int i = 0; i < editor->Notes->count(); ++i)
    if (editor->Notes->item(i)->data(Qt::UserRole).value<void*>() == shared) editor->Notes->setCurrentRow(i);
  editor->ButtonDeleteNoteClick();
  EXPECT_TRUE(questions.asked.empty()) << "a note used elsewhere is only unlinked";
  EXPECT_EQ(tree_.notes.Count(), 2);
  ASSERT_EQ(editor->Notes->count(), 1);
  editor->Notes->setCurrentRow(0);
  editor->ButtonDeleteNoteClick();
  // With its last link gone the note is deleted from the tree as well, so the pointer to it must
  // not be used after this.
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0].textNumber, 8506);
  EXPECT_EQ(tree_.notes.Count(), 1);
  EXPECT_EQ(editor->Notes->count(), 0);
  EXPECT_TRUE(Modified());
}

TEST_F(LocationEditorTest, DeletingACitationFreesIt) {
  TSource* source = Source("Church book");
  Cite(hamburg_, source, "p. 1");
  TEditLocationForm* editor = Open(hamburg_);
  ASSERT_EQ(editor->SourceCits->count(), 1);
  // No row is chosen by hand; the button has to work with the selection the editor makes on
  // opening.
  editor->DeleteSourceClick();
  EXPECT_EQ(hamburg_->CitationCount(), 0);
  EXPECT_EQ(editor->SourceCits->count(), 0);
  EXPECT_TRUE(Modified());
}

TEST_F(LocationEditorTest, DroppedNotesMediaAndSourcesAreLinkedOnce) {
  TNote* note = Note("dropped");
  TMultimedia* medium = Medium("picture", "@O1@");
  TSource* source = Source("Census");
  // A medium comes as the selected item of the media list it is dragged from.
  QListWidget mediaList;
  // The item is created with the list as its parent, so the list owns it.
  SetItemMedium(new QListWidgetItem(QStringLiteral("picture"), &mediaList), medium);
  mediaList.setCurrentRow(0);
  TEditLocationForm* editor = Open(hamburg_);
  // The tag tells what is dropped: 2 a note, 3 a medium, 4 a source. A medium carries no record
  // and is taken from the source widget. The page is the tab the editor should bring forward after
  // the drop.
  struct Case {
    int tag;
    TRecord* record;
    QWidget* source;
    int page;
  } cases[] = {{2, note, nullptr, 3}, {3, nullptr, &mediaList, 4}, {4, source, nullptr, 2}};
  for (const Case& c : cases) {
    TDragPayload payload(c.tag, c.source);
    payload.record = c.record;
    ASSERT_TRUE(editor->Panel1DragOver(payload));
    // Back to the first page, so that the change of page can only come from the drop.
    editor->PageControl->setCurrentIndex(0);
    editor->Panel1DragDrop(payload);
    EXPECT_EQ(editor->PageControl->currentIndex(), c.page) << c.tag;
    // A second drop of the same note or medium must not link it again. The source is not dropped
    // twice, so its count of 1 says nothing about repeated drops.
    if (c.tag != 4) editor->Panel1DragDrop(payload);
  }
  EXPECT_EQ(hamburg_->NoteCount(), 1);
  EXPECT_EQ(hamburg_->MediaCount(), 1);
  EXPECT_EQ(hamburg_->CitationCount(), 1);
  EXPECT_EQ(editor->Notes->count(), 1);
  EXPECT_EQ(editor->Documents->count(), 1);
  EXPECT_EQ(editor->SourceCits->count(), 1);
  // A record the tree no longer holds is not linked.
  TDragPayload gone(2, nullptr);
  // This address belongs to no record at all. The drop must look it up among the tree's records
  // before reading anything through it.
  gone.record = reinterpret_cast<TRecord*>(&gone);
  editor->Panel1DragDrop(gone);
  EXPECT_EQ(hamburg_->NoteCount(), 1);
}

TEST_F(LocationEditorTest, ReorderingTheMediaMarksTheTree) {
  TMultimedia* first = Medium("first", "@O1@");
  TMultimedia* second = Medium("second", "@O2@");
  hamburg_->AddMedium(first);
  hamburg_->AddMedium(second);
  TEditLocationForm* editor = Open(hamburg_);
  ASSERT_EQ(editor->Documents->count(), 2);
  editor->Documents->setCurrentRow(0);
  // Tag 0 with the editor's own list as the source means a change of order, not a new link.
  TDragPayload reorder(0, editor->Documents);
  ASSERT_TRUE(editor->Panel1DragOver(reorder));
  // The point lies outside all items, which moves the dragged medium to the end: first, second
  // becomes second, first.
  editor->Panel1DragDrop(reorder, QPoint(-1, -1));
  EXPECT_EQ(hamburg_->GetMedium(0), second);
  EXPECT_EQ(hamburg_->GetMedium(1), first);
  EXPECT_TRUE(Modified());
  // After the drop row 1 is the first medium; moving it up restores the original order.
  editor->Documents->setCurrentRow(1);
  editor->MenuMoveUpMediumClick();
  EXPECT_EQ(hamburg_->GetMedium(0), first);
}

TEST_F(LocationEditorTest, OpeningAnotherPlaceStoresAndClosesTheOpenEditor) {
  TEditLocationForm* first = Open(hamburg_);
  first->Edit1->setText(QStringLiteral("Altona"));
  // The fixture's pointer moves on to the second editor, so this one keeps track of the first for
  // its deletion at the end.
  QPointer<TEditLocationForm> closed = first;
  TEditLocationForm* second = Open(zero_);
  EXPECT_NE(second, first);
  // The typed name was stored without a click on OK: opening the next editor closes the old one by
  // the storing path.
  EXPECT_EQ(hamburg_->name, "Altona");
  EXPECT_EQ(PlaceEditor(), second);
  delete closed.data();
}

}  // namespace
