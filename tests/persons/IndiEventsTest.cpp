// The person window's event rows offscreen: the detail buttons open the event editor on the
// row's event (a recording editor stands in), and leaving a date edit shows the date in the
// user's format or asks the date dialog (a scripted one), then stores the row.
#include "tests/persons/PersonsTestSupport.h"

#include "app/EntryPoints.h"
#include "app/SetupForm.h"
#include "app/controls/KorpListBox.h"
#include "model/DateFormat.h"
#include "model/Language.h"
#include "model/WindowDimensions.h"
#include "model/qt/AnsiQString.h"
#include "persons/Indi.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <string>

namespace {

std::string IndiEventsTestS(const QString& text) { return text.toStdString(); }
std::string S(const AnsiString& text) { return text.c_str(); }

// What one opening of the event editor was asked.
struct TOpened {
  TEvent* event = nullptr;
  int newKind = -1;
  std::int32_t newSequence = 0;
  bool codeChangeable = true;
  std::string caption;
  std::uint32_t accent = 0;
  TRecordWithGUID* owner = nullptr;
};

class IndiEventsTest : public PersonsTest {
 protected:
  IndiEventsTest() : savedEntries_(EventEntryPoints()) {
    TestApplication();
    LoadLanguageFile(LanguageEnglish, {});
    SetDateFormat("dd.MM.yyyy");
    setup_ = std::make_unique<TSetupForm>();
    WindowDimensions().Clear();
    EventEntryPoints().OpenEventEditor = [this](TEventEditorRequest request) {
      TOpened opened;
      opened.event = request.event;
      if (request.newEvent) {
        opened.newKind = request.newEvent->kind;
        opened.newSequence = request.newEvent->sequenceNumber;
      }
      opened.codeChangeable = request.codeChangeable;
      opened.caption = S(request.ownerCaption);
      opened.accent = request.accentColour;
      opened.owner = request.owner;
      opened_.push_back(opened);
    };
    EventEntryPoints().EditDateDialog = [this](const AnsiString& text, AnsiString& result) {
      dialogTexts_.push_back(S(text));
      // The dialog takes the focus: the edit's exit must not run again meanwhile.
      if (dialogEdit_) Q_EMIT dialogEdit_->editingFinished();
      result = dialogResult_;
      return dialogAnswer_;
    };
    form_ = new TIndiForm;
    form_->PixelsPerInchOverride = 96;
    form_->resize(760, 640);
  }
  ~IndiEventsTest() override {
    delete form_;
    EventEntryPoints() = savedEntries_;
    setup_.reset();
    WindowDimensions().Clear();
    SetDateFormat("d.M.yyyy");
  }

  int Row(int kind) const {
    for (int row = 0; row < 12; ++row)
      if (form_->RowKind(row) == kind) return row;
    return -1;
  }
  EventRow& RowOf(int kind) {
    const int row = Row(kind);
    EXPECT_GE(row, 0) << kind;
    return form_->EventRows[static_cast<std::size_t>(std::max(row, 0))];
  }

  TEventEntryPoints savedEntries_;
  TIndiForm* form_ = nullptr;
  std::unique_ptr<TSetupForm> setup_;
  std::vector<TOpened> opened_;
  std::vector<std::string> dialogTexts_;
  QLineEdit* dialogEdit_ = nullptr;
  int dialogAnswer_ = 2;
  AnsiString dialogResult_;
};

TEST_F(IndiEventsTest, DetailButtonsOpenTheRowsEventOrANewOne) {
  TIndividual* person = Man("Otto");
  person->SetLastName("Berg");
  Dated(person->events, EventBirth, "1900");
  person->events.GetItem(0)->sequenceNumber = 4;
  TIndividual* wife = Woman("Lina");
  TFamily* couple = Family(person, wife);
  form_->ShowIndividual(person, couple);
  ASSERT_EQ(form_->GetSelectedFamily(), couple);

  // The window is stored first: the date typed into the birth row is in the event the editor
  // gets.
  RowOf(EventBirth).date->setText(QStringLiteral("12.03.1900"));
  RowOf(EventBirth).detail->click();
  ASSERT_EQ(opened_.size(), 1U);
  TEvent* birth = person->events.FindByType(EventBirth);
  EXPECT_EQ(opened_[0].event, birth);
  EXPECT_EQ(opened_[0].newKind, -1);
  EXPECT_EQ(birth->date.day, 12);
  EXPECT_EQ(birth->date.month, 3);
  EXPECT_FALSE(opened_[0].codeChangeable);
  EXPECT_EQ(opened_[0].caption, S(person->GetFullName()));
  EXPECT_EQ(opened_[0].accent, 0x808000U);
  EXPECT_EQ(opened_[0].owner, person);

  // No death yet: a new one numbered after the highest entry, not listed with the person.
  RowOf(EventDeath).detail->click();
  ASSERT_EQ(opened_.size(), 2U);
  EXPECT_EQ(opened_[1].event, nullptr);
  EXPECT_EQ(opened_[1].newKind, EventDeath);
  EXPECT_EQ(opened_[1].newSequence, 5);
  EXPECT_EQ(opened_[1].owner, person);
  EXPECT_EQ(person->events.Count(), 1);

  // A partnership row works on the selected partnership.
  RowOf(EventMarriage).detail->click();
  ASSERT_EQ(opened_.size(), 3U);
  EXPECT_EQ(opened_[2].newKind, EventMarriage);
  EXPECT_EQ(opened_[2].newSequence, 1);
  EXPECT_EQ(opened_[2].owner, couple);
  EXPECT_EQ(opened_[2].caption, S(couple->GetCoupleName()));
  EXPECT_FALSE(opened_[2].codeChangeable);
  EXPECT_EQ(couple->events.Count(), 0);
}

TEST_F(IndiEventsTest, PersonRowsOfferTheTypeTextsOfTheirEventKind) {
  std::vector<std::pair<int, const TRecordWithGUID*>> asked;
  EventEntryPoints().SuggestEventTypeTexts = [&](int code, const TRecordWithGUID* owner, const AnsiString& typed) {
    asked.emplace_back(code, owner);
    return std::vector<AnsiString>{typed + " one", typed + " two"};
  };
  TIndividual* person = Man("Otto");
  TFamily* couple = Family(person, Woman("Lina"));
  form_->ShowIndividual(person, couple);
  EXPECT_EQ(form_->IndiEvent1TypeBuildItems(2, "Jou"), (QStringList{"Jou one", "Jou two"}));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, form_->RowKind(2));
  EXPECT_EQ(asked[0].second, person);
  // Two characters, a partnership row or no suggestions in this build: nothing.
  EXPECT_TRUE(form_->IndiEvent1TypeBuildItems(2, "Jo").isEmpty());
  EXPECT_TRUE(form_->IndiEvent1TypeBuildItems(8, "Jou").isEmpty());
  EXPECT_EQ(asked.size(), 1u);
  EventEntryPoints().SuggestEventTypeTexts = nullptr;
  EXPECT_TRUE(form_->IndiEvent1TypeBuildItems(2, "Jou").isEmpty());
}

TEST_F(IndiEventsTest, LeavingADateEditShowsTheDateOrAsksTheDialogOnce) {
  TIndividual* person = Man("Otto");
  form_->ShowIndividual(person);
  QLineEdit* date = RowOf(EventBirth).date;

  // A date in another notation is shown in the user's format and stored, marking the tree.
  Saved();
  date->setText(QStringLiteral("12.3.1900"));
  Q_EMIT date->editingFinished();
  EXPECT_EQ(IndiEventsTestS(date->text()), "12.03.1900");
  TEvent* birth = person->events.FindByType(EventBirth);
  ASSERT_NE(birth, nullptr);
  EXPECT_EQ(birth->date.year, 1900);
  EXPECT_EQ(birth->date.month, 3);
  EXPECT_TRUE(Modified());
  EXPECT_TRUE(dialogTexts_.empty());

  // Leaving it unchanged marks nothing.
  Saved();
  Q_EMIT date->editingFinished();
  EXPECT_FALSE(Modified());

  // Text that is no date opens the dialog once; Cancel keeps the text.
  dialogEdit_ = date;
  date->setText(QStringLiteral("sometime 1900 xyz"));
  Q_EMIT date->editingFinished();
  ASSERT_EQ(dialogTexts_.size(), 1U);
  EXPECT_EQ(IndiEventsTestS(date->text()), "sometime 1900 xyz");

  // Confirmed, the edit takes the dialog's text and the row stores it.
  dialogAnswer_ = 1;
  dialogResult_ = "01.02.1901";
  date->setText(QStringLiteral("no date at all"));
  Q_EMIT date->editingFinished();
  ASSERT_EQ(dialogTexts_.size(), 2U);
  EXPECT_EQ(IndiEventsTestS(date->text()), "01.02.1901");
  EXPECT_EQ(person->events.FindByType(EventBirth)->date.year, 1901);
}

}  // namespace

namespace {

QListWidgetItem* EntryOf(QListWidget* list, const TEvent* event) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->data(Qt::UserRole).value<quintptr>() == reinterpret_cast<quintptr>(event)) return list->item(i);
  return nullptr;
}

TEST_F(IndiEventsTest, EventListsEditAndDeleteTheSelectedEvent) {
  TIndividual* person = Man("Otto");
  TIndividual* wife = Woman("Lina");
  TFamily* couple = Family(person, wife);
  Dated(person->events, EventBirth, "1900");
  TEvent* other = person->events.AddNew(1);
  other->description = "Travel";
  Dated(couple->events, EventMarriage, "1925");
  // Lina witnesses Otto's birth: her list holds the mirror event.
  TEvent* birth = person->events.FindByType(EventBirth);
  birth->NeedWitnesses();
  auto record = std::make_unique<TWitnessRecord>();
  record->witness = wife;
  record->owner = person;
  TEvent* mirror = wife->events.AddNew(EventWitnessLink);
  mirror->SetLinkedEvent(birth);
  record->linkEvent = mirror;
  birth->Witnesses()->Add(std::move(record));

  std::vector<const TEvent*> closed;
  int witnessRefills = 0;
  EventEntryPoints().CloseEventEditorOn = [&closed](const TEvent* event) { closed.push_back(event); };
  EventEntryPoints().RefreshEventEditorWitnesses = [&witnessRefills] { ++witnessRefills; };

  form_->ShowIndividual(person, couple);
  form_->IndiEvents->setCurrentItem(EntryOf(form_->IndiEvents, other));
  form_->IndiEditEvent->click();
  ASSERT_EQ(opened_.size(), 1U);
  EXPECT_EQ(opened_[0].event, other);
  EXPECT_TRUE(opened_[0].codeChangeable);
  EXPECT_EQ(opened_[0].owner, person);

  // On the witness's page the link opens the witnessed birth for its owner.
  form_->ShowIndividual(wife, couple);
  form_->IndiEvents->setCurrentItem(EntryOf(form_->IndiEvents, mirror));
  Q_EMIT form_->IndiEvents->itemDoubleClicked(form_->IndiEvents->currentItem());
  ASSERT_EQ(opened_.size(), 2U);
  EXPECT_EQ(opened_[1].event, birth);
  EXPECT_EQ(opened_[1].owner, person);
  EXPECT_EQ(opened_[1].caption, S(person->GetFullName()));

  // Deleting the birth closes its editor first and takes the witness link with it.
  form_->ShowIndividual(person, couple);
  Saved();
  form_->IndiEvents->setCurrentItem(EntryOf(form_->IndiEvents, birth));
  form_->IndiDeleteEvent->click();
  EXPECT_EQ(closed, std::vector<const TEvent*>{birth});
  EXPECT_EQ(witnessRefills, 1);
  EXPECT_EQ(person->events.FindByType(EventBirth), nullptr);
  EXPECT_EQ(wife->events.Count(), 0);
  EXPECT_EQ(form_->IndiEvents->count(), 1);
  EXPECT_TRUE(Modified());

  TEvent* marriage = couple->events.FindByType(EventMarriage);
  form_->MarriageEvents->setCurrentItem(EntryOf(form_->MarriageEvents, marriage));
  form_->MarriageEditEvent->click();
  ASSERT_EQ(opened_.size(), 3U);
  EXPECT_EQ(opened_[2].event, marriage);
  EXPECT_EQ(opened_[2].owner, couple);
  form_->MarriageDeleteEvent->click();
  EXPECT_EQ(closed.back(), marriage);
  EXPECT_EQ(couple->events.Count(), 0);
  EXPECT_EQ(form_->MarriageEvents->count(), 0);
}

}  // namespace

namespace {

TEST_F(IndiEventsTest, AddButtonsOpenANewOtherEventForThePersonOrThePartnership) {
  TIndividual* person = Man("Otto");
  TIndividual* wife = Woman("Lina");
  TFamily* couple = Family(person, wife);
  Dated(person->events, EventBirth, "1900");
  person->events.GetItem(0)->sequenceNumber = 7;
  Dated(couple->events, EventMarriage, "1925");
  couple->events.GetItem(0)->sequenceNumber = 2;
  form_->ShowIndividual(person, couple);

  struct TCase {
    QToolButton* add;
    TRecordWithGUID* owner;
    std::int32_t sequence;
    std::string caption;
  };
  const std::vector<TCase> cases{{form_->IndiAddEvent, person, 8, S(person->GetFullName())},
                                 {form_->MarriageAddEvent, couple, 3, S(couple->GetCoupleName())}};
  for (const TCase& c : cases) {
    opened_.clear();
    c.add->click();
    ASSERT_EQ(opened_.size(), 1U) << c.caption;
    EXPECT_EQ(opened_[0].event, nullptr);
    EXPECT_EQ(opened_[0].newKind, EventOther);
    EXPECT_EQ(opened_[0].newSequence, c.sequence);
    EXPECT_TRUE(opened_[0].codeChangeable);
    EXPECT_EQ(opened_[0].owner, c.owner);
    EXPECT_EQ(opened_[0].caption, c.caption);
  }
  // The new events are not listed until the editor stores them.
  EXPECT_EQ(person->events.Count(), 1);
  EXPECT_EQ(couple->events.Count(), 1);

  // Without a partnership the partnership's add does nothing.
  TIndividual* single = Man("Karl");
  form_->ShowIndividual(single);
  opened_.clear();
  form_->MarriageAddEventClick();
  EXPECT_TRUE(opened_.empty());
}

TEST_F(IndiEventsTest, EventMenuSelectsOnRightPressAndMovesThePreferredMark) {
  TIndividual* person = Man("Otto");
  TIndividual* wife = Woman("Lina");
  TFamily* couple = Family(person, wife);
  TEvent* first = person->events.AddNew(EventOccupation);
  first->description = "Baker";
  first->preferred = true;
  TEvent* second = person->events.AddNew(EventOccupation);
  second->description = "Miller";
  Dated(person->events, EventBirth, "1900");
  TEvent* birth = person->events.FindByType(EventBirth);
  form_->show();
  form_->ShowIndividual(person, couple);
  form_->IndiPageControl->setCurrentWidget(form_->SheetFacts);
  QApplication::processEvents();

  // A right press on the second occupation selects it before the menu is set up.
  QListWidgetItem* entry = EntryOf(form_->IndiEvents, second);
  ASSERT_NE(entry, nullptr);
  form_->IndiEvents->setCurrentRow(-1);
  form_->IndiEventsMouseDown(form_->IndiEvents->visualItemRect(entry).center());
  EXPECT_EQ(form_->IndiEvents->currentItem(), entry);
  EXPECT_TRUE(form_->IndiDeleteEvent->isEnabled());
  form_->MenuIndiEventsPopup();
  EXPECT_TRUE(form_->MenuIndiEditEvent->isEnabled());
  EXPECT_TRUE(form_->MenuIndiDeleteEvent->isEnabled());
  EXPECT_TRUE(form_->MenuIndiSetPrimaryEvent->isEnabled());
  EXPECT_FALSE(form_->MenuIndiGotoWitnessed->isEnabled());

  Saved();
  form_->MenuIndiSetPrimaryEvent->trigger();
  EXPECT_TRUE(second->preferred);
  EXPECT_FALSE(first->preferred);
  EXPECT_TRUE(Modified());

  // The preferred one, and the only event of its kind, cannot be made preferred.
  for (TEvent* event : {second, birth}) {
    form_->IndiEvents->setCurrentItem(EntryOf(form_->IndiEvents, event));
    form_->MenuIndiEventsPopup();
    EXPECT_FALSE(form_->MenuIndiSetPrimaryEvent->isEnabled()) << S(event->GetDisplayText());
  }
  // Nothing selected: only add is left.
  form_->IndiEvents->setCurrentRow(-1);
  form_->MenuIndiEventsPopup();
  EXPECT_TRUE(form_->MenuIndiAddEvent->isEnabled());
  EXPECT_FALSE(form_->MenuIndiEditEvent->isEnabled());
  EXPECT_FALSE(form_->MenuIndiDeleteEvent->isEnabled());

  // The partnership's events by the same rules.
  Dated(couple->events, EventMarriage, "1925");
  Dated(couple->events, EventMarriage, "1926");
  TEvent* civil = couple->events.GetItem(0);
  TEvent* church = couple->events.GetItem(1);
  church->preferred = true;
  form_->ShowIndividual(person, couple);
  form_->MarriageEvents->setCurrentItem(EntryOf(form_->MarriageEvents, civil));
  form_->MenuIndiEventsPopup();
  EXPECT_TRUE(form_->MenuMarrSetPrimaryEvent->isEnabled());
  form_->MenuMarrSetPrimaryEvent->trigger();
  EXPECT_TRUE(civil->preferred);
  EXPECT_FALSE(church->preferred);
}

TEST_F(IndiEventsTest, GoToWitnessedShowsTheOwnerOfTheWitnessedEvent) {
  TIndividual* person = Man("Otto");
  TIndividual* wife = Woman("Lina");
  Dated(person->events, EventBirth, "1900");
  TEvent* birth = person->events.FindByType(EventBirth);
  birth->NeedWitnesses();
  auto record = std::make_unique<TWitnessRecord>();
  record->witness = wife;
  record->owner = person;
  TEvent* mirror = wife->events.AddNew(EventWitnessLink);
  mirror->SetLinkedEvent(birth);
  record->linkEvent = mirror;
  birth->Witnesses()->Add(std::move(record));
  Dated(wife->events, EventBirth, "1902");

  form_->ShowIndividual(wife);
  form_->IndiEvents->setCurrentItem(EntryOf(form_->IndiEvents, wife->events.FindByType(EventBirth)));
  form_->MenuIndiEventsPopup();
  EXPECT_FALSE(form_->MenuIndiGotoWitnessed->isEnabled());
  form_->MenuIndiGotoWitnessedClick();
  EXPECT_EQ(form_->ShownRecord(), wife);

  form_->IndiEvents->setCurrentItem(EntryOf(form_->IndiEvents, mirror));
  form_->MenuIndiEventsPopup();
  EXPECT_TRUE(form_->MenuIndiGotoWitnessed->isEnabled());
  EXPECT_FALSE(form_->MenuIndiSetPrimaryEvent->isEnabled());
  form_->MenuIndiGotoWitnessed->trigger();
  EXPECT_EQ(form_->ShownRecord(), person);
}

}  // namespace

namespace {

TEST_F(IndiEventsTest, SurnameFieldSuggestsTheTreesSurnames) {
  TIndividual* person = Man("Otto");
  for (const char* surname : {"Bergmann", "Berger", "Schulz"}) Woman("Anna")->SetLastName(surname);
  form_->ShowIndividual(person);

  // Two letters are too few; the third completes to the first surname that begins with them in
  // sorted order, the completed part selected, so typing on narrows the choice.
  QTest::keyClicks(form_->Lastname, QStringLiteral("Be"));
  EXPECT_TRUE(form_->Lastname->Items().isEmpty());
  QTest::keyClicks(form_->Lastname, QStringLiteral("r"));
  EXPECT_EQ(IndiEventsTestS(form_->Lastname->text()), "Berger");
  EXPECT_EQ(IndiEventsTestS(form_->Lastname->selectedText()), "ger");
  QTest::keyClicks(form_->Lastname, QStringLiteral("gm"));
  EXPECT_EQ(IndiEventsTestS(form_->Lastname->text()), "Bergmann");
}

}  // namespace
