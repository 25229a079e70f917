/*
 * Tests the window for selecting or creating persons, together with its list model, its search
 * rules and its search options dialog. The tests open the window without a modal loop and call its
 * slots and timer handler directly, so a pause for typing becomes a plain method call; one test
 * goes through the modal entry point instead. A typical test fills a request, lets the window
 * prepare itself from it, acts, and then compares rows, selection and result. The last search, the
 * name flags, the precision, the window places and the entry point tables are shared by the whole
 * program, so the fixture or the test itself has to reset them.
 */
#include "persons/IndiNewOrSelect.h"

#include "app/Questions.h"
#include "app/controls/KorpSmartEdit.h"
#include "model/DateFormat.h"
#include "model/WindowDimensions.h"
#include "model/qt/AnsiQString.h"
#include "persons/IndiNewOrSelect_List.h"
#include "persons/IndiNewOrSelect_Rules.h"
#include "persons/SearchOptions.h"
#include "tests/model_qt/QtTestApplication.h"
#include "tests/persons/PersonsTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <algorithm>

namespace {

// A small tree and a clean run: the search state of the last selection, the window places and
// the questions are the test's own.
class SelectionTest : public PersonsTest {
 protected:
  // The global search state is reset before any window opens, because a window starts from the
  // search it finds there. Tests that want a filter from the start set Search after this
  // constructor and before Open().
  SelectionTest() : questionScope_(questions) {
    TestApplication();
    Search.LastName.clear();
    Search.FirstNames.clear();
    Search.EventCode = 0;
    Search.EventOption = SearchNoEvent;
    Search.EventType.clear();
    ParseDateInput(Search.EventDate, "");
    SearchNameFlags = 7;
    SearchPrecision = 0;
    WindowDimensions().Clear();

    // Hans Meier and Anna Schulz are the parents of Karl Meier; Otto Weber is related to nobody.
    // In name order the rows are Hans 0, Karl 1, Anna 2, Otto 3, and many tests use these row
    // numbers directly.
    meier = Man("Hans");
    meier->SetLastName("Meier");
    Dated(meier->events, EventBirth, "1850");
    anna = Woman("Anna");
    anna->SetLastName("Schulz");
    karl = Man("Karl");
    karl->SetLastName("Meier");
    TFamily* family = Family(meier, anna);
    AddChild(family, karl);
    stranger = Man("Otto");
    stranger->SetLastName("Weber");
    // Has to follow the last change to the tree: several tests end by expecting Modified() to be
    // false, which would fail on the changes made while building it.
    Saved();
  }
  // Windows store their place when they close, so the places are cleared again here and do not
  // reach the next test.
  ~SelectionTest() override { WindowDimensions().Clear(); }

  // A shown window of the request; the caller looks, then closes it.
  std::unique_ptr<TIndiNewOrSelectForm> Open(TPersonSelectRequest request) {
    // Prepare() comes before show(), so the window appears with the mode and search of the
    // request. show() does not block, unlike exec(), and the test keeps control while the window
    // is open. The caller owns the window.
    auto form = std::make_unique<TIndiNewOrSelectForm>();
    form->Prepare(request);
    form->show();
    return form;
  }
  static TPersonSelectRequest Request(int mode) {
    TPersonSelectRequest request;
    request.mode = mode;
    return request;
  }

  // Must stay declared before questionScope_: members are constructed in this order and destroyed
  // in reverse, so the scope never refers to an object that is not yet alive or already gone.
  TScriptedQuestions questions;
  ScopedQuestions questionScope_;
  TIndividual* meier = nullptr;
  TIndividual* anna = nullptr;
  TIndividual* karl = nullptr;
  TIndividual* stranger = nullptr;
};

// Puts the pointers in address order, which has no meaning of its own. Applied to both sides of a
// comparison it makes the check independent of row order.
std::vector<TIndividual*> Sorted(std::vector<TIndividual*> list) {
  std::sort(list.begin(), list.end());
  return list;
}

}  // namespace

TEST_F(SelectionTest, ModesShowTheirParts) {
  struct TCase {
    int mode;
    bool create, select, several;
  };
  // Mode 2 selects one, mode 4 selects several, mode 1 creates, and modes 0 and 3 offer creating
  // next to selecting one or several.
  const TCase cases[] = {{0, true, true, false}, {1, true, false, false}, {2, false, true, false},
                         {3, true, true, true},  {4, false, true, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.mode);
    auto form = Open(Request(c.mode));
    // isVisibleTo() asks whether the part would show if the window does, so the result does not
    // depend on the state of the window itself.
    EXPECT_EQ(form->PanelNew->isVisibleTo(form.get()), c.create);
    EXPECT_EQ(form->Panel1->isVisibleTo(form.get()), c.select);
    EXPECT_EQ(form->ListView1->isVisibleTo(form.get()), c.select);
    EXPECT_EQ(form->MarkMenuButton->isVisibleTo(form.get()), c.several);
    EXPECT_EQ(form->ListView1->selectionMode() == QAbstractItemView::ExtendedSelection, c.several);
    // Every person is listed, in name order, except in the mode that only creates.
    if (c.select) {
      EXPECT_EQ(form->Rows(), (std::vector<TIndividual*>{meier, karl, anna, stranger}));
      // Just the end is compared, since the label may put the number of selected rows before the
      // total, as in "2 / 4".
      EXPECT_TRUE(form->CountLabel->text().endsWith("4")) << form->CountLabel->text().toStdString();
    } else {
      EXPECT_EQ(form->RowCount(), 0);
    }
    EXPECT_EQ(form->windowTitle(), "Persons");
    form->reject();
  }
}

TEST_F(SelectionTest, OnlyTheModesWithAListStoreTheWindowPlace) {
  // The create-only window goes first, while no place is stored yet; in the other order its check
  // would find the place left by the selecting window.
  auto createOnly = Open(Request(SelectionCreateOnly));
  createOnly->reject();
  EXPECT_EQ(WindowDimensions().Find("IndiSelect"), nullptr);
  auto select = Open(Request(SelectionSelectOne));
  select->reject();
  EXPECT_NE(WindowDimensions().Find("IndiSelect"), nullptr);
}

TEST_F(SelectionTest, PreselectionAfterTheFirstTickSkipsPersonsTheSearchFiltersOut) {
  TPersonSelectRequest request = Request(SelectionSelectSeveral);
  // Otto is named first but has no row under the surname Meier, so he must be passed over without
  // stopping the search for the other two.
  request.preselected = {stranger, meier, karl};
  request.openSearchRow = true;
  Search.LastName = "Meier";
  auto form = Open(request);
  EXPECT_TRUE(form->PreselectionPending());
  // The test plays the timer's part. The first tick applies the preselection, which is still
  // pending after show().
  form->FillTimerTimer();
  EXPECT_FALSE(form->PreselectionPending());
  // Anna is found by her husband's and her son's surname.
  EXPECT_EQ(form->Rows(), (std::vector<TIndividual*>{meier, karl, anna}));
  EXPECT_EQ(form->SelectedIndividuals(), (std::vector<TIndividual*>{meier, karl}));
  EXPECT_EQ(form->ListView1->currentIndex().row(), 0);  // the first preselected one with a row
  EXPECT_EQ(form->CountLabel->text(), "2 / 3");
  form->SelectButtonClick();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(form->Chosen(), (std::vector<TIndividual*>{meier, karl}));

  // One row: only the first preselected person with a row; with none, the first row.
  request.mode = SelectionSelectOne;
  // With the search row closed, the surname still in Search does not filter, so Otto has a row
  // again. He wins over Anna because the order of the request counts, not the row order: his row
  // is 3, hers is 2.
  request.openSearchRow = false;
  request.preselected = {stranger, anna};
  auto one = Open(request);
  one->ApplyPreselection();
  EXPECT_EQ(one->SelectedIndividuals(), (std::vector<TIndividual*>{stranger}));
  request.preselected.clear();
  auto none = Open(request);
  none->ApplyPreselection();
  EXPECT_EQ(none->SelectedIndividuals(), (std::vector<TIndividual*>{meier}));
}

TEST_F(SelectionTest, TypingNarrowsTheListAfterThePause) {
  TPersonSelectRequest request = Request(SelectionSelectOne);
  request.openSearchRow = true;
  request.preselected = {stranger};
  auto form = Open(request);
  ASSERT_EQ(form->RowCount(), 4);
  // Real key events are sent here, as the typing itself has to start the fill timer. The event
  // loop gets no chance to fire it before the row count is checked.
  QTest::keyClicks(form->EditSearchLastName, "meier");
  EXPECT_TRUE(form->FillTimer.isActive());
  EXPECT_EQ(form->RowCount(), 4);  // nothing before the pause
  form->FillTimerTimer();
  EXPECT_EQ(form->Rows(), (std::vector<TIndividual*>{meier, karl, anna}));
  // The preselected person is filtered out, so nothing is selected.
  EXPECT_TRUE(form->SelectedIndividuals().empty());
}

// Enter in a search field within the fill delay takes the person the typed text gives: the
// list is narrowed at once; a preselected person still among the rows keeps the choice.
TEST_F(SelectionTest, EnterInTheSearchFieldNarrowsTheListBeforeTheChoiceIsTaken) {
  struct Case {
    const char* what;
    TIndividual* preselected;
    bool preselectionShownFirst;
    const char* lastName;
    const char* firstName;
    TIndividual* expected;
  };
  // Typing "meier" leaves Hans, Karl and Anna. With Otto preselected, his row is gone and the
  // first row, Hans, is taken; with Karl preselected, Karl is kept although Hans stands above him.
  // In the last case "weber" removes Karl, shown and selected before, and leaves Otto.
  for (const Case& c : {Case{"at once", stranger, false, "meier", "", meier},
                        Case{"after the preselection", stranger, true, "meier", "", meier},
                        Case{"first name", stranger, true, "", "karl", karl},
                        Case{"preselected among the rows", karl, false, "meier", "", karl},
                        Case{"preselected, shown first", karl, true, "weber", "", stranger}}) {
    // Each selection starts with the search of the last one: here with none.
    Search.LastName.clear();
    Search.FirstNames.clear();
    TPersonSelectRequest request = Request(SelectionSelectOne);
    request.openSearchRow = true;
    request.preselected = {c.preselected};
    auto form = Open(request);
    // The tick shows the preselection first, so both paths are covered: Enter while it is still
    // pending and Enter after it was applied.
    if (c.preselectionShownFirst) {
      form->FillTimerTimer();
      ASSERT_EQ(form->SelectedIndividuals(), (std::vector<TIndividual*>{c.preselected})) << c.what;
    }
    // Each case fills exactly one of the two names, and the non-empty one decides which field is
    // typed into.
    QLineEdit* field = *c.lastName ? form->EditSearchLastName : form->EditSearchFirstName;
    QTest::keyClicks(field, *c.lastName ? c.lastName : c.firstName);
    // Proves that the fill is still outstanding when Enter arrives; otherwise the case would pass
    // without testing the early narrowing.
    ASSERT_TRUE(form->FillTimer.isActive()) << c.what;
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(form->result(), QDialog::Accepted) << c.what;
    EXPECT_EQ(form->Chosen(), (std::vector<TIndividual*>{c.expected})) << c.what;
  }
  // Nobody matches: Enter takes nobody and the window stays.
  Search.LastName.clear();
  Search.FirstNames.clear();
  TPersonSelectRequest request = Request(SelectionSelectOne);
  request.openSearchRow = true;
  auto form = Open(request);
  QTest::keyClicks(form->EditSearchLastName, "nobody");
  QTest::keyClick(form->EditSearchLastName, Qt::Key_Return);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->RowCount(), 0);
}

TEST_F(SelectionTest, ASearchThatMatchesNobodyDisablesListAndSelect) {
  TPersonSelectRequest request = Request(SelectionSelectOne);
  request.openSearchRow = true;
  auto form = Open(request);
  form->EditSearchLastName->setText("Nobody");
  // Called directly in place of the timer, so the list is refilled at once with the text just set.
  form->FillListBox();
  EXPECT_EQ(form->RowCount(), 0);
  EXPECT_EQ(form->CountLabel->text(), "0");
  EXPECT_FALSE(form->ListView1->isEnabled());
  EXPECT_FALSE(form->SelectButton->isEnabled());
  // Closing the search row lists everybody again.
  form->CloseSearchRow(true);
  EXPECT_EQ(form->RowCount(), 4);
  EXPECT_TRUE(form->SelectButton->isEnabled());
}

TEST_F(SelectionTest, CreatingAPersonAsksAboutAnUnknownSex) {
  // The count before creation is also the index of the next person, which is how the new one is
  // fetched further down.
  const int before = tree_.individuals.Count();
  auto form = Open(Request(SelectionCreateOrSelectOne));
  form->Lastname->setText(QString::fromUtf8("M\u00FCller"));
  form->Firstname->setText("Eva");
  // The question mark means that no sex was chosen yet, and it leads to the question. A dash means
  // unknown was chosen on purpose. Both end up as SexUnknown in the person.
  ASSERT_EQ(form->SexLetter(), '?');
  // The scripted answer has to be queued before the click that asks for it. A first value of false
  // refuses: the window stays open and the tree gains nobody.
  questions.confirmAnswers.push_back({false, false});
  form->CreateButtonClick();
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0].textNumber, 8512);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(tree_.individuals.Count(), before);

  questions.confirmAnswers.push_back({true, false});
  form->CreateButtonClick();
  EXPECT_EQ(form->result(), QDialog::Accepted);
  ASSERT_EQ(tree_.individuals.Count(), before + 1);
  TIndividual* made = tree_.individuals.GetItem(before);
  EXPECT_EQ(form->Chosen(), (std::vector<TIndividual*>{made}));
  EXPECT_EQ(made->sex, SexUnknown);
  // The expected name takes the same conversion from QString to the tree's 8-bit text as the typed
  // one, so the umlaut compares equal.
  EXPECT_EQ(made->LastName(), QStringToAnsi(QString::fromUtf8("M\u00FCller")));
  EXPECT_EQ(made->FirstNames(), "Eva");
  EXPECT_TRUE(Modified());

  // Chosen as unknown in the sex menu, or chosen as a sex: no question.
  questions.asked.clear();
  for (char letter : {'-', 'F'}) {
    auto again = Open(Request(SelectionCreateOnly));
    again->SetSex(letter);
    again->CreateButtonClick();
    EXPECT_EQ(again->result(), QDialog::Accepted);
    ASSERT_EQ(again->Chosen().size(), 1u);
    EXPECT_EQ(again->Chosen()[0]->sex, letter == 'F' ? SexFemale : SexUnknown);
  }
  EXPECT_TRUE(questions.asked.empty());
  // The sex preset sets the letter.
  TPersonSelectRequest male = Request(SelectionCreateOrSelectOne);
  male.sexPreset = 0;
  EXPECT_EQ(Open(male)->SexLetter(), 'M');
}

TEST_F(SelectionTest, TheNextSelectionStartsWithTheLastSearch) {
  TPersonSelectRequest request = Request(SelectionSelectOne);
  request.openSearchRow = true;
  {
    auto form = Open(request);
    form->EditSearchLastName->setText("Meier");
    form->EditSearchFirstName->setText("Hans");
    form->SetEventOption(SearchFindEvent);
    // The entry is looked up by its event code rather than by position, because the list is sorted
    // by displayed name.
    const int birth = form->EventCode->findData(EventBirth);
    ASSERT_GE(birth, 0);
    form->EventCode->setCurrentIndex(birth);
    TDate about = TDate::Temporary();
    ParseGedcomDate(about, "ABT 1850");
    // The date goes through the display format, so the field holds text as the program itself
    // would write it. "About 1850" then matches the birth of Hans in 1850.
    form->EventDate->setText(AnsiToQString(FormatDisplayDate(about)));
    form->FillTimerTimer();  // the preselection
    form->FillTimerTimer();  // the fill
    EXPECT_EQ(form->Rows(), (std::vector<TIndividual*>{meier}));
    // Even a cancelled window passes its search on. It is destroyed at the end of this block,
    // before the second window opens and reads that search.
    form->reject();
  }
  auto form = Open(request);
  EXPECT_EQ(form->EditSearchLastName->text(), "Meier");
  EXPECT_EQ(form->EditSearchFirstName->text(), "Hans");
  EXPECT_EQ(form->EventOption->text(), "Find");
  EXPECT_EQ(form->EventCode->currentData().toInt(), EventBirth);
  EXPECT_TRUE(form->EventDate->isVisibleTo(form.get()));
  EXPECT_FALSE(form->EventDate->text().isEmpty());
  EXPECT_EQ(form->Rows(), (std::vector<TIndividual*>{meier}));
  // Searching, filling and sorting changed nothing in the tree.
  EXPECT_FALSE(Modified());
}

TEST_F(SelectionTest, MarkCommandsSelectGroups) {
  TIndividual* witness = Woman("Greta");
  witness->SetLastName("Zander");
  TEvent* birth = karl->events.AddNew(EventBirth);
  // A place with characters that are special in patterns and an umlaut as a single byte. The hex
  // escape ends before the l, which is not a hex digit.
  birth->place = "K=\xF6ln.(x)]";
  birth->NeedWitnesses();
  auto record = std::make_unique<TWitnessRecord>();
  // The link is built in both directions: the record on the birth names the witness, and the link
  // event on the witness points back to the birth. The record is filled completely before it is
  // moved into the list, as the local pointer is empty afterwards.
  record->witness = witness;
  record->owner = karl;
  TEvent* link = witness->events.AddNew(EventWitnessLink);
  link->SetLinkedEvent(birth);
  record->linkEvent = link;
  birth->Witnesses()->Add(std::move(record));
  // The witness data changed the tree after the fixture's own call, so it is marked as saved again
  // for the Modified() check at the end.
  Saved();

  TPersonSelectRequest request = Request(SelectionSelectSeveral);
  request.preselected = {karl};
  request.openSearchRow = true;
  Search.LastName = "Meier";
  auto form = Open(request);
  form->ApplyPreselection();
  // Starts from the selected persons and keeps them: Karl's ancestors give Karl, Hans and Anna.
  form->MarkRelativesOf(static_cast<int>(TRelativesCommand::Ancestors));
  // The search row closed, every person has a row.
  EXPECT_FALSE(form->SearchRowOpen());
  EXPECT_EQ(form->RowCount(), 5);
  EXPECT_EQ(Sorted(form->SelectedIndividuals()), Sorted({karl, meier, anna}));
  form->ListView1->selectionModel()->clearSelection();
  // Greta Zander sorts last, so row 1 is still Karl. The old selection is cleared first, or the
  // next command would start from three persons instead of one.
  form->ListView1->selectionModel()->select(form->ListView1->model()->index(1, 0), QItemSelectionModel::Select);
  ASSERT_EQ(form->SelectedIndividuals(), (std::vector<TIndividual*>{karl}));
  form->MarkRelativesOf(static_cast<int>(TRelativesCommand::AllRelativesAndAttendants));
  // Greta joins through the witness record on Karl's birth. Otto has neither a family tie nor such
  // a link, so he is the one left for the inversion below.
  EXPECT_EQ(Sorted(form->SelectedIndividuals()), Sorted({karl, meier, anna, witness}));

  form->InvertSelection();
  EXPECT_EQ(form->SelectedIndividuals(), (std::vector<TIndividual*>{stranger}));
  form->MarkAll();
  EXPECT_EQ(form->SelectedIndividuals().size(), 5u);

  // "by Location" takes the typed name literally; Cancel changes nothing.
  questions.textAnswers.push_back(QString::fromUtf8("k=\u00D6LN.(X)]"));
  form->MarkByLocation();
  EXPECT_EQ(form->SelectedIndividuals(), (std::vector<TIndividual*>{karl}));
  questions.textAnswers.push_back(std::nullopt);
  form->MarkByLocation();
  EXPECT_EQ(form->SelectedIndividuals(), (std::vector<TIndividual*>{karl}));
  questions.textAnswers.push_back(QStringLiteral("Nowhere"));
  form->MarkByLocation();
  // A place that nobody has empties the selection, whereas the cancelled question before it left
  // Karl selected.
  EXPECT_TRUE(form->SelectedIndividuals().empty());
  EXPECT_EQ(questions.asked.back().textNumber, 1937);
  EXPECT_FALSE(Modified());
}

// A selection of many separate, touching and overlapping ranges is counted row by row once,
// and inverting it selects exactly the other rows.
TEST_F(SelectionTest, ScatteredSelectionsAreCountedAndInverted) {
  // With the four persons of the fixture this makes 40 rows.
  for (int i = 0; i < 36; ++i) Woman("Extra")->SetLastName("Zander");
  auto form = Open(Request(SelectionSelectSeveral));
  ASSERT_EQ(form->RowCount(), 40);
  QItemSelectionModel* selection = form->ListView1->selectionModel();
  selection->clearSelection();
  // Rows 3 and 4 touch, 5 to 12 overlaps 4 to 6 and covers 10. The lengths add up to 17, but the
  // ranges cover just 14 different rows, so a count that adds range lengths would be wrong.
  // Inverting leaves 40 - 14 = 26.
  const std::pair<int, int> ranges[] = {{0, 0}, {2, 3}, {4, 6}, {10, 10}, {5, 12}, {30, 31}};
  for (const auto& [first, last] : ranges) {
    selection->select(QItemSelection(form->ListView1->model()->index(first, 0), form->ListView1->model()->index(last, 0)),
                      QItemSelectionModel::Select);
  }
  std::vector<int> selectedRows = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 30, 31};
  // Turns row numbers into the persons shown there, in the order given; the rows passed in are
  // ascending, as is the selection it is compared with.
  auto individualsOf = [&](const std::vector<int>& rows) {
    std::vector<TIndividual*> individuals;
    for (int row : rows) individuals.push_back(form->Rows()[static_cast<std::size_t>(row)]);
    return individuals;
  };
  EXPECT_EQ(form->CountLabel->text(), "14 / 40");
  EXPECT_EQ(form->SelectedIndividuals(), individualsOf(selectedRows));

  form->InvertSelection();
  std::vector<int> otherRows;
  for (int row = 0; row < 40; ++row) {
    if (std::find(selectedRows.begin(), selectedRows.end(), row) == selectedRows.end()) otherRows.push_back(row);
  }
  EXPECT_EQ(form->CountLabel->text(), "26 / 40");
  EXPECT_EQ(form->SelectedIndividuals(), individualsOf(otherRows));
  form->InvertSelection();
  EXPECT_EQ(form->SelectedIndividuals(), individualsOf(selectedRows));
  form->MarkAll();
  form->InvertSelection();
  EXPECT_EQ(form->CountLabel->text(), "0 / 40");
}

TEST_F(SelectionTest, EventConditionShowsItsFields) {
  struct TCase {
    int option, kind;
    bool kindList, words, date;
  };
  // A kind chosen with the find option brings up either the words or the date, not both. The
  // missing option offers the kind list alone, even for a birth, which has a date field when
  // searched with find.
  const TCase cases[] = {
      {SearchNoEvent, EventBirth, false, false, false}, {SearchFindEvent, 0, true, false, false},
      {SearchFindEvent, EventBirth, true, false, true}, {SearchFindEvent, EventOther, true, true, false},
      {SearchFindEvent, 24, true, true, false},         {SearchFindEvent, 36, true, true, false},
      {SearchMissingEvent, EventBirth, true, false, false},
  };
  for (const TCase& c : cases) {
    const TEventFields fields = EventFieldsFor(c.option, c.kind);
    EXPECT_EQ(fields.kind, c.kindList) << c.option << " " << c.kind;
    EXPECT_EQ(fields.words, c.words) << c.option << " " << c.kind;
    EXPECT_EQ(fields.date, c.date) << c.option << " " << c.kind;
  }
  EXPECT_EQ(SearchEventKinds(false).size(), 45u);
  EXPECT_EQ(SearchEventKinds(true).size(), 50u);
  EXPECT_EQ(SearchEventKinds(true).back(), 51);
  // The window's list is sorted by name.
  auto form = Open(Request(SelectionSelectOne));
  // The window offers the shorter of the two kind lists.
  ASSERT_EQ(form->EventCode->count(), 45);
  for (int i = 0; i + 1 < form->EventCode->count(); ++i) {
    // Neighbours are compared with the locale's own text order, since plain character order would
    // place umlauts differently. Equal names are allowed.
    EXPECT_LE(CurrentLocale().CompareText(QStringToAnsi(form->EventCode->itemText(i)),
                                          QStringToAnsi(form->EventCode->itemText(i + 1)), true),
              0);
  }
}

TEST_F(SelectionTest, TypeAheadScansTheListNamesFromTheStartRow) {
  TCandidates rows;
  for (TIndividual* person : {karl, meier, anna, stranger}) rows.push_back(MakeCandidate(*person));
  SortCandidates(rows);  // Meier, Hans; Meier, Karl; Schulz; Weber
  // The start row itself is included: from 0 the answer is Hans in row 0, from 1 it is Karl in row
  // 1.
  EXPECT_EQ(FindCandidateRow(rows, "mei", 0), 0);
  EXPECT_EQ(FindCandidateRow(rows, "mei", 1), 1);
  EXPECT_EQ(FindCandidateRow(rows, "mei", 2), 0);  // wraps to the top
  EXPECT_EQ(FindCandidateRow(rows, "MEIER, K", 0), 1);
  EXPECT_EQ(FindCandidateRow(rows, "x", 0), -1);
  // A start row beyond the four rows is accepted, and the scan still finds Weber in row 3.
  EXPECT_EQ(FindCandidateRow(rows, "w", 9), 3);
}

// The preselected persons' rows in the order given, each once, without those not listed; with
// one row only, the first listed one.
TEST_F(SelectionTest, PreselectionFindsTheRowsOfTheListedPersons) {
  TCandidates rows;
  for (TIndividual* person : {karl, meier, anna}) rows.push_back(MakeCandidate(*person));
  SortCandidates(rows);  // Meier, Hans; Meier, Karl; Schulz
  // Anna is row 2 and Karl row 1, so the result is 2, 1 in the order of the request. Anna's second
  // mention adds nothing, Otto has no row, and the focus goes to the first row found.
  const TPreselection several = PreselectionRows(rows, {anna, stranger, karl, anna}, true);
  EXPECT_EQ(several.rows, (std::vector<int>{2, 1}));
  EXPECT_EQ(several.focus, 2);
  const TPreselection one = PreselectionRows(rows, {stranger, karl, anna}, false);
  EXPECT_EQ(one.rows, (std::vector<int>{1}));
  EXPECT_EQ(one.focus, 1);
  // An empty request falls back to the first row. A request whose persons all lack a row does not:
  // its focus is -1, so the user is not given somebody else in place of the person meant.
  const TPreselection none = PreselectionRows(rows, {}, true);
  EXPECT_EQ(none.rows, (std::vector<int>{0}));
  EXPECT_EQ(PreselectionRows(rows, {stranger}, true).focus, -1);
}

TEST_F(SelectionTest, SurnameFieldCompletesFromTheTree) {
  auto form = Open(Request(SelectionCreateOnly));
  form->Lastname->setFocus();
  QTest::keyClicks(form->Lastname, "Sch");
  EXPECT_EQ(form->Lastname->text(), "Schulz");
  // The completed part stays selected, so the next key typed replaces it and a different name can
  // be entered without deleting.
  EXPECT_EQ(form->Lastname->selectedText(), "ulz");
}

TEST_F(SelectionTest, SearchOptionsWriteTheFlagsOnOkOnly) {
  struct TCase {
    bool names, titles;
    int flags;
  };
  // The names box contributes 3 and the titles box 4: both give 7, names alone 3, titles alone 4,
  // neither 0.
  const TCase cases[] = {{false, true, 4}, {true, true, 7}, {false, false, 0}, {true, false, 3}};
  for (const TCase& c : cases) {
    // Each case starts from the same values, because OK in the previous round has overwritten
    // them.
    SearchNameFlags = 7;
    SearchPrecision = 0;
    TSearchOptionsForm form;
    form.show();
    form.CheckNames->setChecked(c.names);
    form.CheckTitles->setChecked(c.titles);
    form.TrackBar1->setValue(2);
    form.OkClick();
    EXPECT_EQ(SearchNameFlags, c.flags);
    EXPECT_EQ(SearchPrecision, 2);
  }
  // Now the other direction: the dialog reads the flags when it is made, and 4 means titles
  // without names.
  SearchNameFlags = 4;
  SearchPrecision = 1;
  TSearchOptionsForm form;
  form.show();
  EXPECT_FALSE(form.CheckNames->isChecked());
  EXPECT_TRUE(form.CheckTitles->isChecked());
  EXPECT_EQ(form.TrackBar1->value(), 1);
  // Both settings are moved away from the stored values before cancelling; otherwise unchanged
  // globals would prove nothing.
  form.CheckNames->setChecked(true);
  form.TrackBar1->setValue(3);
  form.CancelButton->click();
  EXPECT_EQ(SearchNameFlags, 4);
  EXPECT_EQ(SearchPrecision, 1);
  // A picture per level, each its own.
  EXPECT_NE(PrecisionPicture(0, Qt::gray).toImage(), PrecisionPicture(3, Qt::gray).toImage());
}

TEST_F(SelectionTest, EntryPointsRunTheWindowThroughTheTable) {
  ConnectPersonSelection();
  ASSERT_TRUE(PersonEntryPoints().SelectOrCreateIndividuals);
  // The window answers from its modal loop: pick the second row and select.
  QTimer::singleShot(0, [this] {
    auto* form = qobject_cast<TIndiNewOrSelectForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ListView1->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Replaces whatever is selected by then, so that Karl in row 1 is the single person returned.
    form->ListView1->selectionModel()->select(form->ListView1->model()->index(1, 0),
                                              QItemSelectionModel::ClearAndSelect);
    form->SelectButtonClick();
  });
  // The request asks for one person, yet the window must allow several: the entry point called
  // below decides that, not the mode given here.
  TPersonSelectRequest request = Request(SelectionSelectOne);
  request.openSearchRow = true;
  const std::vector<TIndividual*> chosen = SelectOrCreateSeveralIndividuals(request);
  EXPECT_EQ(chosen, (std::vector<TIndividual*>{karl}));
  // The table is global, so the entry is taken out again and later tests do not find it set.
  PersonEntryPoints().SelectOrCreateIndividuals = nullptr;
}

TEST_F(SelectionTest, ADateThatIsNotUnderstoodOpensTheDateDialog) {
  TPersonSelectRequest request = Request(SelectionSelectOne);
  request.openSearchRow = true;
  auto form = Open(request);
  // The date field belongs to the find option with a kind that has a date, so both are set before
  // the field is used.
  form->SetEventOption(SearchFindEvent);
  form->EventCode->setCurrentIndex(form->EventCode->findData(EventBirth));
  ASSERT_TRUE(form->EventDate->isVisibleTo(form.get()));

  // Understood: the field shows the date's display text, nothing is asked.
  form->EventDate->setText("1850");
  // Called directly in place of the user leaving the field.
  form->EventDateExit();
  EXPECT_EQ(form->EventDate->text(), "1850");
  EXPECT_TRUE(questions.asked.empty());

  // Not understood: the dialog opens on what was understood; OK puts its text in.
  questions.textAnswers.push_back(QStringLiteral("1851"));
  form->EventDate->setText("no date at all");
  form->EventDateExit();
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0].kind, TScriptedQuestions::TAsked::Text);
  EXPECT_EQ(form->EventDate->text(), "1851");
  // Cancel keeps the typed text.
  questions.textAnswers.push_back(std::nullopt);
  form->EventDate->setText("still no date");
  form->EventDateExit();
  EXPECT_EQ(form->EventDate->text(), "still no date");

  // With the program's date dialog, that dialog is asked on the display text.
  EventEntryPoints().EditDateDialog = [](const AnsiString&, AnsiString& result) {
    result = "1852";
    return 1;
  };
  form->EventDate->setText("not a date either");
  form->EventDateExit();
  // Taken out before the checks, so the global table is restored even if one of them fails.
  EventEntryPoints().EditDateDialog = nullptr;
  // Still the two questions from before, which shows that the dialog replaced the plain text
  // question instead of adding to it.
  EXPECT_EQ(questions.asked.size(), 2u);
  EXPECT_EQ(form->EventDate->text(), "1852");
  EXPECT_FALSE(Modified());
}

TEST_F(SelectionTest, RowsShowTheListNameWithDatesAndTheSummaryAsTip) {
  // Declared before the model, which is given a pointer to it, so the rows outlive the model.
  TCandidates rows = {MakeCandidate(*meier)};
  TCandidateListModel model;
  model.SetCandidates(&rows);
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), AnsiToQString(meier->GetListNameWithDates()));
  const QString tip = model.data(model.index(0), Qt::ToolTipRole).toString();
  EXPECT_TRUE(tip.contains("Meier"));
  // The summary has several lines, separated by a bare line feed; a carriage return must not get
  // into the tip.
  EXPECT_TRUE(tip.contains('\n'));
  EXPECT_FALSE(tip.contains('\r'));
  // Row 1 is one past the end. The model answers with an invalid value instead of reading beyond
  // the rows.
  EXPECT_FALSE(model.data(model.index(1), Qt::DisplayRole).isValid());
  // A null pointer is accepted and leaves an empty list.
  model.SetCandidates(nullptr);
  EXPECT_EQ(model.rowCount(), 0);
}
