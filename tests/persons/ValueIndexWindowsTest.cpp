// The value index, merge and duplicate windows offscreen, on small trees built in the test,
// with scripted questions and person selection.
#include "PersonsTestSupport.h"

#include "model/MergePlan.h"
#include "persons/MergeAuto.h"
#include "persons/Names.h"
#include "persons/merge.h"

#include "app/EntryPoints.h"
#include "app/Questions.h"
#include "app/controls/KorpListBox.h"
#include "app/controls/KorpListView.h"
#include "model/Language.h"
#include "model/qt/TranslateForm.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include <optional>

namespace {

// Runs the value index, merge and duplicate windows on small trees, with the answers to their
// questions queued before a handler is called. A test builds persons, has a window make its list
// or plan, triggers its buttons and compares the window with the tree. The merge and duplicate
// fixtures derive from this one and share its name builder and question queues. As the windows
// keep pointers to persons, several tests announce a deletion through IndividualDeleted() and
// check that the lists let go.
class ValueIndexWindowsTest : public PersonsTest {
 public:
  ValueIndexWindowsTest() : questionsScope_(questions_) { TestApplication(); }
  // The hook and the entry points outlive a test, while the functions put there capture its local
  // variables; they are cleared so that the next test cannot call them.
  ~ValueIndexWindowsTest() override {
    TMergeAutoForm::SearchProgressHook() = nullptr;
    PersonEntryPoints() = {};
  }

  TIndividual* Named(AnsiView first, AnsiView last, int sex) {
    TIndividual* person = Person(first, sex);
    person->SetLastName(last);
    return person;
  }

  static QStringList Texts(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
    return texts;
  }

  TScriptedQuestions questions_;
  // Declared after questions_, so it is built after the object it refers to and destroyed before
  // it.
  ScopedQuestions questionsScope_;
};

TEST_F(ValueIndexWindowsTest, SurnamesWindowListsRenamesAndLetsGoOfDeletedPersons) {
  TIndividual* anna = Named("Anna", "Meier", SexFemale);
  TIndividual* hans = Named("Hans", "meier", SexMale);
  Named("Karl", "Berg", SexMale);
  TNamesForm form;
  form.ShowList(ValueModeSurnames);
  // Spellings that differ only in case stay separate values, so the selection of "Meier" below
  // lists Anna without Hans.
  EXPECT_EQ(Texts(form.Listbox), (QStringList{"Berg", "Meier", "meier"}));
  ASSERT_TRUE(form.SelectValue("Meier"));
  ASSERT_EQ(form.ListedPersons().size(), 1U);
  EXPECT_EQ(form.ListedPersons()[0], anna);
  EXPECT_EQ(form.People->count(), 1);

  // A rename through the text question refreshes both lists and marks the tree modified.
  Saved();
  ASSERT_TRUE(form.SelectValue("meier"));
  // The answer has to be queued first, because the handler asks its question before it returns.
  questions_.textAnswers.push_back(QStringLiteral("Maier"));
  form.ButtonEditNameClick();
  EXPECT_EQ(hans->LastName(), "Maier");
  EXPECT_EQ(anna->LastName(), "Meier");
  EXPECT_TRUE(Modified());
  EXPECT_EQ(Texts(form.Listbox), (QStringList{"Berg", "Maier", "Meier"}));
  // The selection follows the renamed value to its new place in the sorted list.
  ASSERT_NE(form.SelectedEntry(), nullptr);
  EXPECT_EQ(form.SelectedEntry()->text, "Maier");
  ASSERT_EQ(form.ListedPersons().size(), 1U);

  // A cancelled question changes nothing.
  Saved();
  // The only text answer was used up by the rename, so this question comes back as cancelled.
  form.ButtonEditNameClick();
  EXPECT_FALSE(Modified());

  // A person freed elsewhere leaves the list at once.
  form.IndividualDeleted(hans);
  EXPECT_TRUE(form.ListedPersons().empty());
  EXPECT_EQ(form.People->count(), 0);
  form.close();
}

TEST_F(ValueIndexWindowsTest, AddingAValueGivesItToTheChosenPersons) {
  TIndividual* anna = Named("Anna", "Meier", SexFemale);
  TIndividual* karl = Named("Karl", "Berg", SexMale);
  PersonEntryPoints().SelectOrCreateIndividuals = [&](const TPersonSelectRequest& request) {
    EXPECT_EQ(request.mode, 3);
    return std::vector<TIndividual*>{anna, karl};
  };
  TNamesForm form;
  form.ShowList(ValueModeOccupations);
  // Nobody has an occupation yet, so the entry expected below can come only from the added value.
  EXPECT_EQ(form.Listbox->count(), 0);
  Saved();
  questions_.textAnswers.push_back(QStringLiteral("Baker"));
  form.ButtonAddNameClick();
  EXPECT_TRUE(Modified());
  EXPECT_EQ(Texts(form.Listbox), (QStringList{"Baker"}));
  // The new value is selected right away and lists both chosen persons.
  EXPECT_EQ(form.ListedPersons().size(), 2U);
  // Removing it from everyone is confirmed first.
  questions_.confirmAnswers.push_back({true, false});
  form.ButtonDeleteNameClick();
  EXPECT_EQ(form.Listbox->count(), 0);
  form.close();
}

TEST_F(ValueIndexWindowsTest, EventTypesWindowChangesAKindThroughTheEventTypeDialog) {
  // Kept and put back by the test itself, since the fixture's destructor clears only the person
  // entries.
  const TEditorEntryPoints savedEntries = EditorEntryPoints();
  TIndividual* anna = Named("Anna", "Meier", SexFemale);
  anna->events.AddNew(EventBaptism);
  // The description turns this event into a user-defined entry of the list, needed by the last
  // check.
  anna->events.AddNew(EventOther)->description = "Graduation party";
  EditorEntryPoints().EditEventType = nullptr;
  TNamesForm form;
  form.ShowList(ValueModeEventTypes);
  // Walks the list by making each row current, so on success the wanted entry is also the selected
  // one. When nothing matches, the last row is left selected.
  const auto selectKind = [&](int object) {
    for (int row = 0; row < form.Listbox->count(); ++row) {
      form.Listbox->setCurrentRow(row);
      if (form.SelectedEntry() && form.SelectedEntry()->object == object) return true;
    }
    return false;
  };
  ASSERT_TRUE(selectKind(EventBaptism));
  EXPECT_FALSE(form.ButtonEditName->isEnabled());  // no event type dialog in this build

  // Starts at -1, so the check below fails if the dialog is never reached.
  int offered = -1;
  // Read by reference: while it is empty the dialog reports a cancel, afterwards it returns this
  // kind.
  std::optional<int> answer;
  EditorEntryPoints().EditEventType = [&](int& code, QString& typeText) {
    offered = code;
    if (!answer) return false;
    code = *answer;
    typeText = QStringLiteral("Naming feast");
    return true;
  };
  // The list is shown again so that the button takes account of the dialog now present.
  form.ShowList(ValueModeEventTypes);
  ASSERT_TRUE(selectKind(EventBaptism));
  EXPECT_TRUE(form.ButtonEditName->isEnabled());
  // Cancelled: nothing changes.
  Saved();
  form.ButtonEditName->click();
  EXPECT_EQ(offered, EventBaptism);
  EXPECT_FALSE(Modified());
  // The baptism becomes an other event with the dialog's type text.
  answer = EventOther;
  form.ButtonEditName->click();
  EXPECT_TRUE(Modified());
  EXPECT_EQ(anna->events.FindByType(EventBaptism), nullptr);
  int named = 0;
  for (int i = 0; i < anna->events.Count(); ++i) {
    if (anna->events.GetItem(i)->description == "Naming feast") ++named;
  }
  // Exactly one event has the new text: the baptism was converted in place, and the graduation
  // kept its own description.
  EXPECT_EQ(named, 1);
  // A user-defined entry is not renamed.
  ASSERT_TRUE(selectKind(1));
  EXPECT_FALSE(form.ButtonEditName->isEnabled());
  form.close();
  EditorEntryPoints() = savedEntries;
}

TEST_F(ValueIndexWindowsTest, IslandsWindowDropsAnIslandWhoseFirstPersonIsFreed) {
  TIndividual* alone = Named("Karl", "Berg", SexMale);
  TIndividual* husband = Named("Hans", "Meier", SexMale);
  TIndividual* wife = Named("Anna", "Meier", SexFemale);
  Family(husband, wife);
  TNamesForm form;
  form.ShowList(ValueModeIslands);
  ASSERT_EQ(form.Listbox->count(), 2);
  // The larger island comes first: the couple counts 2, and Karl on his own follows.
  EXPECT_EQ(form.Entries()[0].count, 2);
  EXPECT_EQ(form.Entries()[1].firstIndividual, alone);
  form.IndividualDeleted(alone);
  EXPECT_EQ(form.Listbox->count(), 1);
  form.close();
}

class MergeWindowTest : public ValueIndexWindowsTest {};

TEST_F(MergeWindowTest, MergesTheCheckedActionsAndRefusesPartners) {
  TIndividual* keep = Named("Hans", "Meier", SexMale);
  TIndividual* merge = Named("Hans", "Meier", SexMale);
  // The two persons are otherwise alike, so this event and the occupation are what the plan has to
  // carry over.
  Dated(merge->events, 3, "1850");
  merge->AddAttribute(31, "Baker");
  TMergeForm form;
  form.SetPersons(keep, merge);
  ASSERT_GE(form.TaskList->count(), 2);
  EXPECT_TRUE(form.ButtonMerge->isEnabled());
  // Uncheck the last action: it goes with the merged person.
  form.TaskList->item(form.TaskList->count() - 1)->setCheckState(Qt::Unchecked);
  // Counted before the merge, as the comparison below needs the old number.
  const int events = keep->events.Count();
  questions_.confirmAnswers.push_back({true, false});
  // The queued answer agrees to the merge, after which the merged person is no longer in the tree.
  EXPECT_TRUE(form.ButtonMergeClick());
  EXPECT_FALSE(tree_.individuals.Contains(merge));
  EXPECT_EQ(keep->events.Count(), events + form.Plan().Count() + 1);
  EXPECT_EQ(form.MergePerson(), nullptr);
  EXPECT_FALSE(form.ButtonMerge->isEnabled());

  // The partner of K gives no plan.
  TIndividual* wife = Named("Anna", "Meier", SexFemale);
  Family(keep, wife);
  // Both are in one family now, so no action is offered and the button stays off.
  form.SetPersons(keep, wife);
  EXPECT_EQ(form.TaskList->count(), 0);
  EXPECT_FALSE(form.ButtonMerge->isEnabled());
  form.close();
}

// A person and an ancestor or descendant: no changes, "Merge !" off, and the window says why,
// in the language of the program.
TEST_F(MergeWindowTest, AnAncestorOrDescendantIsRefusedWithTheReason) {
  TIndividual* grandfather = Named("Karl", "Meier", SexMale);
  TIndividual* father = Named("Hans", "Meier", SexMale);
  TIndividual* grandson = Named("Karl", "Meier", SexMale);
  // Family() returns the new family, so each line adds one generation: grandfather, father,
  // grandson.
  AddChild(Family(grandfather, nullptr), father);
  AddChild(Family(father, nullptr), grandson);
  // Bears the grandson's name but is no relative, and his occupation gives the plan something to
  // do.
  TIndividual* stranger = Named("Karl", "Meier", SexMale);
  stranger->AddAttribute(31, "Baker");
  TMergeForm form;
  // A label is visible only while its window is shown, so without this call the visibility check
  // would fail.
  form.show();
  struct Case {
    TIndividual* keep;
    TIndividual* merge;
    int text;
  };
  for (std::uint8_t language : {LanguageEnglish, LanguageGerman}) {
    // The texts must be loaded before the form is told to translate itself again.
    ASSERT_TRUE(LoadLanguageFile(language, {}));
    form.PostLanguageChange();
    // K as the ancestor expects text 30100, K as the descendant 30101. The third pair is allowed,
    // with 0 for no text, and also shows that an earlier refusal disappears again.
    for (const Case& c : {Case{grandfather, grandson, 30100}, Case{grandson, grandfather, 30101}, Case{grandson, stranger, 0}}) {
      form.SetPersons(c.keep, c.merge);
      EXPECT_EQ(form.TaskList->count() == 0, c.text != 0) << c.text;
      EXPECT_EQ(form.ButtonMerge->isEnabled(), c.text == 0) << c.text;
      EXPECT_EQ(form.LabelRefusal->isVisible(), c.text != 0) << c.text;
      if (c.text) EXPECT_EQ(form.LabelRefusal->text(), TranslatedText(c.text)) << c.text;
    }
    // A change of language while the refusal shows.
    form.SetPersons(grandfather, grandson);
  }
  // German was the last language of the loop, so the label must hold the German word.
  EXPECT_NE(form.LabelRefusal->text().indexOf(QStringLiteral("Vorfahr")), -1);
  // Switches back with the refusal still showing: it is translated without a new call of
  // SetPersons(), and later tests find English loaded.
  ASSERT_TRUE(LoadLanguageFile(LanguageEnglish, {}));
  form.PostLanguageChange();
  EXPECT_EQ(form.LabelRefusal->text(), TranslatedText(30100));
  form.close();
}

TEST_F(MergeWindowTest, TheSourcesAroundTheMergedPersonAreEachNamedOnce) {
  TIndividual* merge = Named("Hans", "Meier", SexMale);
  TIndividual* wife = Named("Anna", "Meier", SexFemale);
  TFamily* family = Family(merge, wife);
  std::vector<TSource*> sources;
  for (int i = 0; i < 5; ++i) sources.push_back(NewSource());
  // Each call makes a new citation, because its ownership passes to the record that receives it.
  auto cite = [](TSource* source) {
    auto citation = std::make_unique<TSourceCit>();
    citation->source = source;
    return citation;
  };
  merge->AddCitation(cite(sources[0]));
  merge->AddCitation(cite(sources[0]));  // twice: named once
  merge->events.AddNew(EventBirth)->AddCitation(cite(sources[1]));
  merge->AddNameCitation(-1, cite(sources[2]));
  family->events.AddNew(EventMarriage)->AddCitation(cite(sources[3]));
  wife->AddCitation(cite(sources[4]));  // the partner's own: not around the merged person
  // The expected order is the person's own citations, then events, names and the family's events;
  // source 0 appears once although it is cited twice.
  EXPECT_EQ(SourcesCitedAround(merge), (std::vector<TSource*>{sources[0], sources[1], sources[2], sources[3]}));
  EXPECT_TRUE(SourcesCitedAround(nullptr).empty());
}

TEST_F(MergeWindowTest, DeclinedOrOutdatedPlansMergeNothing) {
  TIndividual* keep = Named("Hans", "Meier", SexMale);
  TIndividual* merge = Named("Hans", "Meier", SexMale);
  merge->AddAttribute(31, "Baker");
  TMergeForm form;
  form.SetPersons(keep, merge);
  // The occupation is the only difference between the two, hence a single action.
  ASSERT_EQ(form.TaskList->count(), 1);
  // Declined.
  questions_.confirmAnswers.push_back({false, false});
  EXPECT_FALSE(form.ButtonMergeClick());
  EXPECT_TRUE(tree_.individuals.Contains(merge));
  // Another window changed M since the list was made: the new plan is shown, nothing merged.
  merge->AddAttribute(33, "Lutheran");
  // With consent queued, it is the changed plan that has to stop the merge.
  questions_.confirmAnswers.push_back({true, false});
  EXPECT_FALSE(form.ButtonMergeClick());
  EXPECT_TRUE(tree_.individuals.Contains(merge));
  // The occupation and the added attribute make two actions in the renewed plan.
  EXPECT_EQ(form.TaskList->count(), 2);
  // The person to merge freed elsewhere: the window lets go of it.
  form.IndividualDeleted(merge);
  EXPECT_EQ(form.MergePerson(), nullptr);
  EXPECT_EQ(form.TaskList->count(), 0);
  form.close();
}

class DuplicateWindowTest : public ValueIndexWindowsTest {
 public:
  // Makes two father and son pairs with the same names, the sons born in 1850 and 1855. Of these
  // four persons the search lists a single couple.
  void TwoHans() {
    for (const char* year : {"1850", "1855"}) {
      TIndividual* father = Named("Jakob", "Meier", SexMale);
      TIndividual* child = Named("Hans", "Meier", SexMale);
      Dated(child->events, 3, year);
      AddChild(Family(father, nullptr), child);
    }
  }
};

TEST_F(DuplicateWindowTest, ListsScoredCouplesWithTheirBars) {
  TwoHans();
  TMergeAutoForm form;
  form.resize(460, 300);
  form.show();
  ASSERT_TRUE(form.Search());
  ASSERT_EQ(form.Couples().size(), 1U);
  EXPECT_EQ(form.Couples()[0].value, 100);
  EXPECT_FALSE(form.GuidCouples());
  // The bar of the first row: round(100 * 0.24) = 24 green pixels on the bar's line.
  QApplication::processEvents();
  const QImage image = form.ListBox1->viewport()->grab().toImage();
  int green = 0;
  // The range of 40 pixels is wider than the expected 24, so a bar that is too long would be
  // noticed as well.
  for (int x = 0; x < 40; ++x)
    if (image.pixelColor(x, 29) == QColor(0, 128, 0)) ++green;
  EXPECT_EQ(green, 24);
  // Edit Merge opens the merge window on the pair.
  form.SelectRow(0);
  // The first person of the couple becomes the one to keep, the second the one to merge.
  form.ManualMergeClick();
  TMergeForm* merge = MergeForm();
  ASSERT_NE(merge, nullptr);
  EXPECT_EQ(merge->KeepPerson(), form.Couples()[0].firstPerson);
  EXPECT_EQ(merge->MergePerson(), form.Couples()[0].secondPerson);
  merge->close();
  // Hide marks the pair distinct and searches again.
  Saved();
  // The mark is stored in the tree, which is why the tree is modified and the new search leaves
  // the pair out.
  form.DistinctClick();
  EXPECT_TRUE(Modified());
  EXPECT_TRUE(form.Couples().empty());
  form.close();
}

TEST_F(DuplicateWindowTest, CancelledSearchListsNothing) {
  TwoHans();
  const int persons = tree_.individuals.Count();
  TMergeAutoForm form;
  form.show();
  // The search calls this hook while it runs, so the stop flag is set in the middle of the work,
  // as a click on cancel would do it.
  TMergeAutoForm::SearchProgressHook() = [&form](int) { form.stopSearch = true; };
  EXPECT_FALSE(form.Search());
  EXPECT_TRUE(form.Couples().empty());
  EXPECT_EQ(tree_.individuals.Count(), persons);
  // The window closes itself only after the search has returned, once events are processed.
  QApplication::processEvents();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(DuplicateWindowTest, ADeletedPersonLeavesTheCoupleList) {
  TwoHans();
  TMergeAutoForm form;
  form.show();
  ASSERT_TRUE(form.Search());
  ASSERT_EQ(form.Couples().size(), 1U);
  // Losing one of the two persons is enough to remove the whole couple.
  form.IndividualDeleted(form.Couples()[0].secondPerson);
  EXPECT_TRUE(form.Couples().empty());
  form.close();
}

}  // namespace
