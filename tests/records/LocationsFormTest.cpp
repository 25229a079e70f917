// The places window offscreen on a tree built here: what it lists, the search, adding and
// clearing a place of persons' events, letting go of a deleted person, its drags; and the
// place suggestions it gives the event editor's place field.
#include "RecordsTestSupport.h"
#include "records/Locations.h"

#include "app/DragPayload.h"
#include "app/EntryPoints.h"
#include "app/WindowRegistry.h"
#include "app/controls/KorpListBox.h"
#include "gedcom/GEDCOMfile.h"
#include "model/qt/AnsiQString.h"
#include "records/EditEvent.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

// A person window that records what is asked of it.
class TLocationsFormTestRecordingPersonWindow final : public QWidget, public IProgramWindow {
 public:
  // Takes the place of the person window in the registry, so a test sees which requests the places
  // window sends.
  TLocationsFormTestRecordingPersonWindow() { Windows().Set(TSingleWindow::PersonWindow, this); }
  void StorePendingEdits() override { calls.push_back("store"); }
  void RefreshAll() override { calls.push_back("show"); }
  void PreLanguageChange() override {}
  void PostLanguageChange() override {}
  std::vector<std::string> calls;
};

class LocationsFormTest : public RecordsTest {
 protected:
  // Three events of Karl, one of them his wedding, share the exact text "Hamburg", while "HAMBURG"
  // and "Hamburg, Germany" are near misses that must stay separate. The family without partners
  // and the place record without events cover the edges of the list. The form is created last
  // because it lists the tree as it finds it; tests that change the tree later have to fill the
  // list again.
  LocationsFormTest() {
    TestApplication();
    karl_ = Person("Karl", "Albers");
    mary_ = Person("Mary", "Brown");
    ann_ = Person("Ann", "Smith");
    karlBirth_ = karl_->events.AddNew(EventBirth);
    karlBirth_->place = "Hamburg";
    karlDeath_ = karl_->events.AddNew(EventDeath);
    karlDeath_->place = "Hamburg";
    karlWork_ = karl_->events.AddNew(EventOccupation);
    karlWork_->place = "Birmingham";
    mary_->events.AddNew(EventBirth)->place = "Sydney";
    maryWork_ = mary_->events.AddNew(EventOccupation);
    maryWork_->place = "Hamburg, Germany";
    annBirth_ = ann_->events.AddNew(EventBirth);
    annBirth_->place = "HAMBURG";
    annBurial_ = ann_->events.AddNew(EventBurial);
    annBurial_->place = "Birmingham";
    wedding_ = Family(karl_, mary_)->events.AddNew(EventMarriage);
    wedding_->place = "Hamburg";
    Family(nullptr, nullptr)->events.AddNew(EventMarriage)->place = "Nowhere";
    auto unused = std::make_unique<TLocation>();
    unused->name = "Unused Place";
    tree_.places.Add(std::move(unused));
    form_ = new TLocationsForm;
    form_->show();
  }
  // The hooks are global and may hold lambdas that refer to a finished test's local variables, so
  // they are cleared for the next test.
  ~LocationsFormTest() override {
    if (form_) form_->close();
    delete form_.data();
    PersonEntryPoints().SelectOrCreateIndividuals = nullptr;
    PlacesWindowHooks().ChooseRecords = nullptr;
    EventEntryPoints().SuggestPlaceNames = nullptr;
  }
  static QStringList Texts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }
  // The match respects letter case, so "Hamburg" does not find "HAMBURG"; exactly one hit also
  // shows that the text is listed once. A failed assertion leaves only this helper, not the test
  // that called it.
  void Select(const QString& place) {
    const QList<QListWidgetItem*> found = form_->Listbox->findItems(place, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << place.toStdString();
    form_->Listbox->setCurrentItem(found.front());
  }
  QString Name(const TIndividual* person) const { return AnsiToQString(person->GetListName()); }

  TIndividual* karl_ = nullptr;
  TIndividual* mary_ = nullptr;
  TIndividual* ann_ = nullptr;
  TEvent* karlBirth_ = nullptr;
  TEvent* karlDeath_ = nullptr;
  TEvent* karlWork_ = nullptr;
  TEvent* maryWork_ = nullptr;
  TEvent* annBirth_ = nullptr;
  TEvent* annBurial_ = nullptr;
  TEvent* wedding_ = nullptr;
  QPointer<TLocationsForm> form_;
};

TEST_F(LocationsFormTest, ListsEveryPlaceTextSortedWithItsPersons) {
  // A family without partners adds nothing; the unused place record is listed all the same.
  EXPECT_EQ(Texts(form_->Listbox), (QStringList{"Birmingham", "Hamburg", "HAMBURG", "Hamburg, Germany",
                                                "Sydney", "Unused Place"}));
  EXPECT_EQ(form_->SelectedPlace(), "Birmingham") << "the first is selected";
  Select(QStringLiteral("Hamburg"));
  // Karl once for his two events, and both partners of the wedding.
  EXPECT_EQ(Texts(form_->People), (QStringList{Name(karl_), Name(mary_)}));
  EXPECT_TRUE(form_->ButtonEditLocation->isEnabled());
  EXPECT_TRUE(form_->ButtonDeletePeople->isEnabled());
  Select(QStringLiteral("Unused Place"));
  // With nobody at the place there is nothing to remove, so the button is disabled.
  EXPECT_TRUE(Texts(form_->People).isEmpty());
  EXPECT_FALSE(form_->ButtonDeletePeople->isEnabled());
  EXPECT_FALSE(form_->IsStale());
}

// Persons of one name are told apart by their life dates, as in the other person lists.
TEST_F(LocationsFormTest, ThePersonsOfAPlaceShowTheirLifeDates) {
  karlBirth_->date.SetText("1850");
  karlDeath_->date.SetText("1920");
  TIndividual* son = Person("Karl", "Albers");
  TEvent* sonBirth = son->events.AddNew(EventBirth);
  sonBirth->place = "Hamburg";
  sonBirth->date.SetText("1880");
  // The dates and the son were added after the form was first filled.
  form_->FillLocationList();
  Select(QStringLiteral("Hamburg"));
  // A missing death leaves the end open, as in "(1880-)"; without any dates the name stands alone.
  EXPECT_EQ(Texts(form_->People), (QStringList{"Albers, Karl (1850-1920)", "Albers, Karl (1880-)", Name(mary_)}));
}

TEST_F(LocationsFormTest, TheSearchFiltersHalfASecondAfterTyping) {
  form_->SearchButtonClick();
  ASSERT_TRUE(form_->Edit1->isVisible());
  form_->Edit1->setText(QStringLiteral("ham"));
  EXPECT_TRUE(form_->FillTimer->isActive());
  EXPECT_EQ(form_->FillTimer->interval(), 500);
  EXPECT_EQ(form_->Listbox->count(), 6) << "nothing before the timer fires";
  // Calls the timer's handler directly instead of waiting 500 ms. The search ignores letter case
  // and matches anywhere in the text, which is why "ham" keeps Birmingham.
  form_->FillTimerTimer();
  EXPECT_EQ(Texts(form_->Listbox), (QStringList{"Birmingham", "Hamburg", "HAMBURG", "Hamburg, Germany"}));
  // Hiding the search row lists every place again.
  form_->SearchButtonClick();
  EXPECT_EQ(form_->Listbox->count(), 6);
}

TEST_F(LocationsFormTest, AddPeopleGivesTheChosenEventsThePlace) {
  std::vector<TPersonSelectRequest> asked;
  // Answers in place of the person selection and always picks Ann.
  PersonEntryPoints().SelectOrCreateIndividuals = [&](const TPersonSelectRequest& request) {
    asked.push_back(request);
    return std::vector<TIndividual*>{ann_};
  };
  std::vector<AnsiString> offered;
  // Stands in for the record chooser. It runs the real row filling with the filter it was handed,
  // which shows the events a user would be offered, and then picks Ann's burial.
  PlacesWindowHooks().ChooseRecords = [&](TIndividual* person, bool offerRecords, int count, int index,
                                          const TChooserFilter& filter, bool withPartnerships) {
    EXPECT_EQ(person, ann_);
    EXPECT_FALSE(offerRecords);
    EXPECT_TRUE(withPartnerships);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(index, 0);
    // Direct links are not offered here, so each row that is no header stands for an event and the
    // cast below holds.
    for (const TChooserRow& row : FillForIndividual(person, offerRecords, count, index, filter, withPartnerships).rows)
      if (!row.header) offered.push_back(static_cast<TEvent*>(row.record)->place);
    return std::vector<TRecord*>{annBurial_};
  };
  TLocationsFormTestRecordingPersonWindow person;
  Select(QStringLiteral("Sydney"));
  form_->ButtonAddPeopleClick();
  EXPECT_EQ(person.calls, std::vector<std::string>{"show"}) << "the person window shows its person again";
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].mode, 4) << "several existing persons";
  // Only events whose place differs are offered.
  EXPECT_EQ(offered, (std::vector<AnsiString>{"HAMBURG", "Birmingham"}));
  EXPECT_EQ(annBurial_->place, "Sydney");
  EXPECT_TRUE(Modified());
  // Selected again so that the list of persons is read for the changed place: Mary was born there,
  // and Ann now joins her.
  Select(QStringLiteral("Sydney"));
  EXPECT_EQ(Texts(form_->People), (QStringList{Name(mary_), Name(ann_)}));
}

TEST_F(LocationsFormTest, DeletePeopleClearsOnlyThatPlaceOfThatPerson) {
  Select(QStringLiteral("Hamburg"));
  form_->People->setCurrentRow(0);
  ASSERT_EQ(form_->SelectedPerson(), karl_);
  TLocationsFormTestRecordingPersonWindow person;
  form_->ButtonDeletePeopleClick();
  EXPECT_EQ(person.calls, std::vector<std::string>{"show"});
  // The three events of Karl with exactly this text are cleared. His other place and the similar
  // texts of Mary and Ann are left alone.
  EXPECT_TRUE(karlBirth_->place.empty());
  EXPECT_TRUE(karlDeath_->place.empty());
  EXPECT_TRUE(wedding_->place.empty()) << "his family's event too";
  EXPECT_EQ(karlWork_->place, "Birmingham");
  EXPECT_EQ(maryWork_->place, "Hamburg, Germany");
  EXPECT_EQ(annBirth_->place, "HAMBURG");
  // No event has the exact text any more and no place record bears it, so it drops out of the
  // list.
  EXPECT_FALSE(Texts(form_->Listbox).contains(QStringLiteral("Hamburg")));
}

TEST_F(LocationsFormTest, LetsGoOfADeletedPerson) {
  Select(QStringLiteral("Hamburg"));
  // The form is told while the person still exists, before the tree frees him. Afterwards neither
  // he nor his own events may be used.
  form_->IndividualDeleted(karl_);
  tree_.DeleteIndividual(karl_);
  // Mary remains through the wedding, which outlives her husband.
  EXPECT_EQ(Texts(form_->People), QStringList{Name(mary_)});
  // Going through the other places reads no freed person.
  Select(QStringLiteral("Birmingham"));
  // Karl's occupation had this place too; only Ann's burial is left.
  EXPECT_EQ(Texts(form_->People), QStringList{Name(ann_)});
  form_->FillLocationList();
  // Karl's birth and death went with him, so the entry now rests on the wedding alone.
  EXPECT_EQ(Texts(form_->Listbox).count(QStringLiteral("Hamburg")), 1) << "the wedding still names it";
}

TEST_F(LocationsFormTest, ADragFromTheListCarriesThePlaceText) {
  Select(QStringLiteral("Hamburg, Germany"));
  // The caller owns the payload.
  std::unique_ptr<TDragPayload> payload(form_->MakeListboxDrag());
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(payload->tag, 1);
  EXPECT_EQ(payload->text, QStringLiteral("Hamburg, Germany"));
  EXPECT_EQ(payload->source, form_->Listbox);
}

TEST_F(LocationsFormTest, TheEventEditorsPlaceFieldIsOfferedThePlaceTexts) {
  // Installs the place suggestions for the event editor; the fixture's destructor takes them out
  // again.
  ConnectPlaceWindows();
  TEventEditorRequest request;
  request.event = annBurial_;
  request.owner = ann_;
  QPointer<TEditEventForm> editor = OpenEventEditorWindow(std::move(request));
  ASSERT_NE(editor, nullptr);
  editor->Location->setText(QStringLiteral("Ham"));
  editor->LocationBuildItems();
  const AnsiString typed = "Ham";
  std::vector<AnsiString> expected;
  SuggestPlaceNames(&tree_, expected, typed);
  // Compared as a set, so the order is left open here. Suggestions ignore letter case but must
  // begin with the typed text, so Birmingham, which the search for "ham" finds, is missing.
  EXPECT_EQ(std::set<AnsiString>(expected.begin(), expected.end()),
            (std::set<AnsiString>{"Hamburg", "HAMBURG", "Hamburg, Germany"}));
  // The installed hook must give the same names in the same order as the direct call.
  EXPECT_EQ(EventEntryPoints().SuggestPlaceNames(typed), expected);
  editor->close();
  delete editor.data();
}

TEST(LocationsFormCorpusTest, ListsEveryDistinctPlaceOfAFamilyFileOnce) {
  const std::filesystem::path file = std::filesystem::path(ZELM_CORPUS_DIR) / "gedcom" / "royal92.ged";
  // The file is optional: without it the test is skipped, not failed.
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  TestApplication();
  TFamTree tree;
  // Makes this tree the current one for the reader and for the form, neither of which is handed a
  // tree.
  TCurrentTreeScope scope(&tree);
  ASSERT_TRUE(ReadGEDCOM(file));
  // Collects the expected texts straight from the records, independently of the form's own
  // listing.
  std::set<AnsiString> places;
  for (TIndividual* person : tree.individuals)
    for (TEvent* event : person->events)
      if (!event->place.empty()) places.insert(event->place);
  // Families without any partner are passed over, as the places window does.
  for (TFamily* family : tree.families)
    if (family->husband || family->wife)
      for (TEvent* event : family->events)
        if (!event->place.empty()) places.insert(event->place);
  // Guards against a file that was read almost empty, for which the comparison below would prove
  // little.
  ASSERT_GT(places.size(), 100u);
  QPointer<TLocationsForm> form = new TLocationsForm;
  form->show();
  std::set<AnsiString> listed;
  for (int i = 0; i < form->Listbox->count(); ++i) listed.insert(QStringToAnsi(form->Listbox->item(i)->text()));
  // A repeated entry would make the list longer than the set of its texts.
  EXPECT_EQ(static_cast<std::size_t>(form->Listbox->count()), listed.size()) << "each once";
  // Place records are listed even when no event names them, so their names belong to the
  // expectation.
  for (TLocation* place : tree.places) places.insert(place->name);
  EXPECT_EQ(listed, places);
  // The form goes before the tree it shows, which is released at the end of the test.
  form->close();
  delete form.data();
}

}  // namespace
