/*
 * Checks how the dates of a family tree are tested for plausibility and how a failure turns into a
 * task. The fixture builds small families whose dates lie just inside or outside a limit; a date
 * is shifted by the span of a check and compared with another, and the first failing check of a
 * person gets an automatic task. The task's subject and check number let a later run find it
 * again, avoid a double, or close it once the data is corrected. The task callback is shared
 * state, so a test that installs one takes it out again.
 */
#include "RecordsTestSupport.h"

#include "model/ResearchTasks.h"
#include "model/TaskAdvisor.h"

#include <algorithm>
#include <chrono>

namespace {

// The parser's answer is not looked at, so a phrase or an empty text also yields a date, one
// without a usable year. The shift tests need such dates.
TDate Date(AnsiView gedcom) {
  TDate date = TDate::Temporary();
  ParseGedcomDate(date, gedcom);
  return date;
}

// ShiftDate changes the date in place through the pointer, so a shift it declines shows as the
// unchanged text.
AnsiString Shifted(std::int64_t years, std::int64_t months, std::int64_t days, AnsiView gedcom) {
  TDate date = Date(gedcom);
  ShiftDate(years, months, days, &date);
  return FormatGedcomDate(date);
}

// The small family file of the checks.
class TaskAdvisorTest : public RecordsTest {
 protected:
  TaskAdvisorTest() : checks_(BuiltInTaskChecks()) {
    // The tests compare whole English sentences, so the language is set here and not left to what
    // an earlier test loaded.
    LoadLanguageFile(LanguageEnglish, {});
    deadBeforeBirth_ = Person("Berta", "Vogel", SexFemale);
    AddEvent(deadBeforeBirth_->events, EventBirth, "1900");
    AddEvent(deadBeforeBirth_->events, EventDeath, "1890");

    // A father who died 15 AUG 1849 with children of 3 and 20 JUN 1850.
    father_ = Person("Otto", "Meier", SexMale);
    // Check 1005 allows a birth up to ten months after the father's death, here until 15 JUN 1850:
    // 3 JUN passes and 20 JUN fails.
    AddEvent(father_->events, EventDeath, "15 AUG 1849");
    TFamily* family = Couple(father_, nullptr);
    // The placeholder in the first name must come out as typed when a failure text is filled in. A
    // second pass over the text would put the father's link there.
    early_ = Person("Anna %FATHER%", "Meier", SexFemale);
    AddEvent(early_->events, EventBirth, "3 JUN 1850");
    AddChild(family, early_);
    late_ = Person("Karl", "Meier", SexMale);
    AddEvent(late_->events, EventBirth, "20 JUN 1850");
    AddChild(family, late_);

    // A father who died in AUG 1849 (no day) with a child of 3 JUN 1850.
    monthFather_ = Person("Paul", "Roth", SexMale);
    // Without a day, ten months later is 30 MAY 1850, because day 0 falls back to the 30th of the
    // month before. That is earlier than 3 JUN, so check 1005 fails.
    AddEvent(monthFather_->events, EventDeath, "AUG 1849");
    monthChild_ = Person("Emil", "Roth", SexMale);
    AddEvent(monthChild_->events, EventBirth, "3 JUN 1850");
    AddChild(Couple(monthFather_, nullptr), monthChild_);

    // A mother born 1886 with a child of 1900.
    youngMother_ = Person("Rosa", "Klein", SexFemale);
    // The child's 1900 less 14 years becomes 30 NOV 1885, which is before 1886. Check 1006
    // therefore fails although the years differ by exactly 14.
    AddEvent(youngMother_->events, EventBirth, "1886");
    youngChild_ = Person("Max", "Klein", SexMale);
    AddEvent(youngChild_->events, EventBirth, "1900");
    AddChild(Couple(nullptr, youngMother_), youngChild_);

    // Two births of different years; only the later one comes after the death.
    twoBirths_ = Person("Hans", "Lang", SexMale);
    AddEvent(twoBirths_->events, EventBirth, "1880");
    AddEvent(twoBirths_->events, EventBirth, "1910");
    AddEvent(twoBirths_->events, EventDeath, "1905");

    undated_ = Person("Ida", "Leer", SexFemale);
    // An event without a date must count like a missing one: no check may fail because of it.
    undated_->events.AddNew(EventBirth);
    undated_->events.AddNew(EventOccupation)->description = "Baker";

    // A mother whose birth is only a phrase.
    phraseMother_ = Person("Greta", "Krieg", SexFemale);
    // The date holds text but no year, so there is nothing to compare and the checks of both
    // mother and child pass.
    AddEvent(phraseMother_->events, EventBirth, "(in the war)");
    phraseChild_ = Person("Uwe", "Krieg", SexMale);
    AddEvent(phraseChild_->events, EventBirth, "1930");
    AddChild(Couple(nullptr, phraseMother_), phraseChild_);
    // Clears any mark left by building the families, so that a test can tell whether the advisor
    // itself changed the tree.
    tree_.SetModified(false);
  }

  // True can also mean that there was nothing to test, as with a missing date or a number the list
  // lacks.
  bool Passes(std::int32_t number, TIndividual* person) const {
    return EvaluateCheckByNumber(checks_, number, person);
  }

  TTaskCheckList checks_;
  // The tree holds the persons; these pointers only name them for the tests and are not deleted
  // here.
  TIndividual* deadBeforeBirth_;
  TIndividual* father_;
  TIndividual* early_;
  TIndividual* late_;
  TIndividual* monthFather_;
  TIndividual* monthChild_;
  TIndividual* youngMother_;
  TIndividual* youngChild_;
  TIndividual* twoBirths_;
  TIndividual* undated_;
  TIndividual* phraseMother_;
  TIndividual* phraseChild_;
};

}  // namespace

// Unknown parts count as 0 and borrow from the next larger part. For 1900 less 14 years this gives
// month 0, day 0 of 1886; month 0 becomes December 1885, and day 0 becomes the 30th of the month
// before, 30 NOV 1885.
TEST(ShiftDate, MovesByThirtyDayMonths) {
  struct Row {
    std::int64_t years, months, days;
    const char* date;
    const char* shifted;  // null: unchanged
  };
  // Day 31 is not carried over, so 31 JAN plus a month stays at 31 FEB, while 15 JAN plus 47 days
  // is day 62 and becomes 2 MAR after two steps of 30. In the last row 20000000 days are 55555
  // years of 360 days and 200 days more, which leads from 1 JAN 1900 to 21 JUL 57455.
  const Row rows[] = {
      {0, 10, 0, "15 AUG 1849", "15 JUN 1850"},
      {0, 10, 0, "AUG 1849", "30 MAY 1850"},
      {-14, 0, 0, "1900", "30 NOV 1885"},
      {0, 1, 0, "31 JAN 1900", "31 FEB 1900"},
      {0, 0, 20, "15 JAN 1900", "5 FEB 1900"},
      {0, 0, -20, "15 JAN 1900", "25 DEC 1899"},
      {0, 0, 47, "15 JAN 1900", "2 MAR 1900"},
      {50, 0, 0, "1886", "30 NOV 1935"},
      // An unknown month and day roll back also without a span (the checks shift only with one).
      {0, 0, 0, "1900", "30 NOV 1899"},
      // Years less than 1 or unknown, and results beyond the date's range, leave the date.
      {-1900, 0, 0, "1900", nullptr},
      {0, -1, 0, "JAN 1", nullptr},
      {50, 0, 0, "(in the war)", nullptr},
      {0, 10, 0, "AUG", nullptr},
      {0, 10, 0, "", nullptr},
      {0, 2000000000, 0, "1900", nullptr},
      {0, -2000000000, 0, "1900", nullptr},
      {0, 0, 2000000000, "1 JAN 1900", nullptr},
      {0, 0, 20000000, "1 JAN 1900", "21 JUL 57455"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.date);
    // An expected null is replaced by the row's own date put through the same formatter, so a
    // difference in spelling cannot look like a shift.
    EXPECT_EQ(Shifted(row.years, row.months, row.days, row.date),
              row.shifted ? AnsiString(row.shifted) : FormatGedcomDate(Date(row.date)));
  }
  auto started = std::chrono::steady_clock::now();
  // Two billion months against two billion days, a thousand times: this stays within a second only
  // if the shift divides instead of stepping month by month.
  for (int i = 0; i < 1000; ++i) Shifted(0, 2000000000, -2000000000, "1 JAN 1900");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  EXPECT_EQ(ShiftDate(1, 1, 1, nullptr), nullptr);
}

// The checks shift a plain copy made exact; it must compare as the copy read back from the
// date's GEDCOM text would.
TEST(ShiftDate, PlainCopyShiftsLikeTheGedcomText) {
  // The 16 texts cover qualifiers, ranges, phrases, other calendars and an empty date. With the
  // five spans that makes 80 pairs, each compared with four other dates.
  const char* dates[] = {"15 AUG 1849",          "AUG 1849",         "1900",          "BEF 1900",
                         "AFT 3 JUN 1850",       "BET 1850 AND 1860", "ABT 1886",      "(in the war)",
                         "INT 1900 (at Easter)", "@#DJULIAN@ 1 MAR 1700", "1699/00", "FROM 1900 TO 1910",
                         "@#DHEBREW@ 5 ADR 5660", "10 B.C.",         "TO 1850",       ""};
  const std::int64_t spans[][3] = {{0, 10, 0}, {-14, 0, 0}, {50, 0, 0}, {0, 0, 45}, {0, -3, -40}};
  for (const char* text : dates) {
    for (const auto& span : spans) {
      SCOPED_TRACE(text);
      TDate original = Date(text);
      TDate plain = original;
      // Only the qualifier is overwritten; whatever else the original holds, such as the end of a
      // range, stays in the copy during the shift.
      plain.qualifier = DateExact;
      TDate reread = Date(FormatGedcomDate(original));
      reread.qualifier = DateExact;
      ShiftDate(span[0], span[1], span[2], &plain);
      ShiftDate(span[0], span[1], span[2], &reread);
      EXPECT_EQ(FormatGedcomDate(plain), FormatGedcomDate(reread));
      for (const char* other : {"1850", "3 JUN 1850", "AFT 1800", "BET 1840 AND 1849"}) {
        // Equal text does not prove equal dates, since the comparison may read parts that the text
        // leaves out. Each result is therefore also tested as the later of two dates.
        EXPECT_EQ(DateCanPrecede(Date(other), plain), DateCanPrecede(Date(other), reread)) << other;
      }
    }
  }
}

// A check passes when one of its dates is missing: the father has a death but no birth, so 1000
// passes for him. With several dates one bad pair is enough: the death of 1905 comes after the
// birth of 1880 but not after that of 1910, and the check fails.
TEST_F(TaskAdvisorTest, ChecksOfTheFixture) {
  struct Row {
    const char* what;
    std::int32_t number;
    TIndividual* person;
    bool passes;
  };
  const Row rows[] = {
      {"born after death", 1000, deadBeforeBirth_, false},
      {"3 JUN 1850 within 10 months of 15 AUG 1849", 1005, early_, true},
      {"20 JUN 1850 after 10 months of 15 AUG 1849", 1005, late_, false},
      {"3 JUN 1850 after 10 months of AUG 1849", 1005, monthChild_, false},
      {"mother 14 when her child was born", 1006, youngChild_, false},
      {"mother born 1886 for herself", 1006, youngMother_, true},
      {"the later of two births", 1000, twoBirths_, false},
      {"a number the list lacks", 4711, deadBeforeBirth_, true},
      {"the father of a child", 1000, father_, true},
  };
  for (const Row& row : rows) EXPECT_EQ(Passes(row.number, row.person), row.passes) << row.what;
  for (std::int32_t number = 1000; number <= 1013; ++number) {
    EXPECT_TRUE(Passes(number, undated_)) << number;
    EXPECT_TRUE(Passes(number, phraseChild_)) << number;
    EXPECT_TRUE(Passes(number, phraseMother_)) << number;
  }
  TFamily* family = early_->parentFamilies.GetItem(0);
  // The checks concern persons. A family passes here, and CheckRecord finds no failure and makes
  // no task for it.
  EXPECT_TRUE(EvaluateCheckByNumber(checks_, 0, family));
  EXPECT_EQ(CheckRecord(tree_, checks_, family, false), nullptr);
  EXPECT_FALSE(tree_.Modified());  // evaluating changes nothing
}

TEST_F(TaskAdvisorTest, DateSetsOfAPerson) {
  // Set 4 covers the wife of every parent family.
  TIndividual* stepMother = Person("Lore", "Stief", SexFemale);
  AddEvent(stepMother->events, EventBirth, "1860");
  // The child now has two parent families. The dates follow the order of the families, so this
  // mother's 1860 stands after the 1886 of the fixture's mother.
  AddChild(Couple(nullptr, stepMother), youngChild_);
  std::vector<const TDate*> dates;
  CollectCheckDates(youngChild_, CheckDateMotherBirth, dates);
  ASSERT_EQ(dates.size(), 2u);
  EXPECT_EQ(FormatGedcomDate(*dates[1]), "1860");
  dates.clear();
  // Neither a code outside the known sets nor the code for no choice adds a date or raises an
  // error.
  CollectCheckDates(youngChild_, 200, dates);
  CollectCheckDates(youngChild_, CheckDateNone, dates);
  EXPECT_TRUE(dates.empty());

  // The earliest date: an empty candidate gives way, equal dates keep the first, a family's
  // event counts.
  TIndividual* person = Person("Eva", "Frueh", SexFemale);
  person->events.AddNew(EventBirth);
  TEvent* first = AddEvent(person->events, EventOccupation, "1900");
  AddEvent(person->events, EventDeath, "1900");
  // The addresses are compared, not the values: the result must be the event's own date, and two
  // dates of 1900 could not be told apart otherwise.
  EXPECT_EQ(EarliestEventDate(person), &first->date);
  TFamily* marriage = Couple(nullptr, person);
  TEvent* wedding = AddEvent(marriage->events, EventMarriage, "ABT 1899");
  EXPECT_EQ(EarliestEventDate(person), &wedding->date);
  dates.clear();
  CollectCheckDates(person, CheckDateWedding, dates);
  ASSERT_EQ(dates.size(), 1u);
  EXPECT_EQ(dates[0], &wedding->date);
  EXPECT_EQ(EarliestEventDate(Person("No", "Events")), nullptr);
}

TEST_F(TaskAdvisorTest, FailureBecomesAnAutomaticTask) {
  int announced = 0;
  SetNewAutoTaskCallback([&announced] { ++announced; });
  TTask* task = CheckRecord(tree_, checks_, deadBeforeBirth_, true);
  // The callback refers to a local counter. It is taken out before ASSERT_NE, which leaves the
  // test at once on failure and would let the callback outlive the counter.
  SetNewAutoTaskCallback({});
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(task->title, "Invalid date or relation");
  EXPECT_EQ(task->priority, 2);
  EXPECT_TRUE(task->automatic);
  EXPECT_EQ(task->checkNumber, 1000u);
  EXPECT_EQ(task->subject, deadBeforeBirth_);
  EXPECT_EQ(task->progress, 0);
  ASSERT_EQ(task->text.size(), 1u);
  EXPECT_EQ(task->text[0], "<A HREF=\"UID" + deadBeforeBirth_->GetGUIDText(0) +
                               "\">Berta Vogel</A>: Death must be after Birth");
  // The link target made from the GUID has to lead back to the same record, or the link in the
  // task text would open nothing.
  EXPECT_EQ(FindLinkedPerson(tree_, "UID" + deadBeforeBirth_->GetGUIDText(0)), deadBeforeBirth_);
  EXPECT_TRUE(tree_.Modified());
  // The task exists now: only new failures count, otherwise it is found again.
  EXPECT_EQ(CheckRecord(tree_, checks_, deadBeforeBirth_, true), nullptr);
  EXPECT_EQ(CheckRecord(tree_, checks_, deadBeforeBirth_, false), task);
  EXPECT_EQ(tree_.tasks.Count(), 1);

  // An improbable date is priority 1 and titled so; the name's placeholder stays a name and
  // the parents' links go where the sentence has them.
  TTask* improbable = CheckRecord(tree_, checks_, youngChild_, true);
  ASSERT_NE(improbable, nullptr);
  EXPECT_EQ(improbable->title, "Improbable date or relation");
  EXPECT_EQ(improbable->priority, 1);
  TTask* named = CheckRecord(tree_, checks_, early_, true);
  // 3 JUN 1850 lies within the ten months, so there is no failure and no task.
  EXPECT_EQ(named, nullptr);
  named = CheckRecord(tree_, checks_, late_, true);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->checkNumber, 1005u);
  AnsiString title;
  AnsiString text;
  bool severe = false;
  // DescribeCheckFailure writes the sentence for the number it is given without evaluating the
  // check: early_ passes 1005 and still gets a text.
  DescribeCheckFailure(checks_, title, text, severe, early_, 1005);
  EXPECT_TRUE(severe);
  EXPECT_EQ(text, "<A HREF=\"UID" + early_->GetGUIDText(0) + "\">Anna %FATHER% Meier</A>: Father's Death (<A HREF=\"UID" +
                      father_->GetGUIDText(0) + "\">Otto Meier</A>) must be less than 10 Months prior to Birth");
  // Without a mother the placeholder stays.
  DescribeCheckFailure(checks_, title, text, severe, early_, 1003);
  EXPECT_NE(text.find("Mother's Death (%MOTHER%)"), AnsiString::npos);
}

TEST_F(TaskAdvisorTest, FirstFailureStopsTheChecks) {
  // 1000 fails and has its task; 1005 would fail too but is not tried.
  TIndividual* father = Person("Old", "Man", SexMale);
  AddEvent(father->events, EventDeath, "1800");
  AddChild(Couple(father, nullptr), deadBeforeBirth_);
  TTask* first = CheckRecord(tree_, checks_, deadBeforeBirth_, true);
  ASSERT_NE(first, nullptr);
  // A known failure still blocks the checks after it, so null does not mean that the person has no
  // further failure.
  EXPECT_EQ(CheckRecord(tree_, checks_, deadBeforeBirth_, true), nullptr);
  EXPECT_EQ(tree_.tasks.Count(), 1);
  // Once the first passes, the next failure gets its task.
  deadBeforeBirth_->events.SetDateText(EventDeath, "1950");
  TTask* next = CheckRecord(tree_, checks_, deadBeforeBirth_, true);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->checkNumber, 1005u);
}

TEST_F(TaskAdvisorTest, WholeTreeMakesEachTaskOnce) {
  // A task the file already holds for one failure.
  std::unique_ptr<TTask> held = NewTask();
  held->automatic = true;
  // Number and subject together identify a failure. The child's failing check 1006 thus gets no
  // second task, and the held one keeps its title.
  held->checkNumber = 1006;
  held->subject = youngChild_;
  held->title = "held";
  TTask* heldTask = tree_.AddTask(std::move(held));
  // An automatic task whose record is gone.
  std::unique_ptr<TTask> orphan = NewTask();
  // No subject is set, so there is nobody to evaluate the check for; the run brings such a task to
  // progress 100.
  orphan->automatic = true;
  orphan->checkNumber = 1000;
  TTask* orphanTask = tree_.AddTask(std::move(orphan));
  tree_.SetModified(false);

  int announced = 0;
  SetNewAutoTaskCallback([&announced] { ++announced; });
  EXPECT_TRUE(CheckWholeTree(&tree_, checks_));
  EXPECT_EQ(announced, 1);  // once at the end, not per task
  std::vector<std::pair<TRecordWithGUID*, std::uint32_t>> made;
  for (TTask* task : tree_.tasks)
    if (task != heldTask && task != orphanTask) made.emplace_back(task->subject, task->checkNumber);
  // The order is that in which the fixture created the persons. early_ is absent because it
  // passes, youngChild_ because its task is already held.
  const std::vector<std::pair<TRecordWithGUID*, std::uint32_t>> expected = {
      {deadBeforeBirth_, 1000}, {late_, 1005}, {monthChild_, 1005}, {twoBirths_, 1000}};
  EXPECT_EQ(made, expected);
  EXPECT_EQ(heldTask->title, "held");
  EXPECT_EQ(orphanTask->progress, 100);
  EXPECT_TRUE(tree_.Modified());

  int count = tree_.tasks.Count();
  // A second run meets the same failures with their tasks in place, so neither the number of tasks
  // nor the callback counter moves.
  EXPECT_TRUE(CheckWholeTree(&tree_, checks_));
  EXPECT_EQ(tree_.tasks.Count(), count);
  EXPECT_EQ(announced, 1);
  SetNewAutoTaskCallback({});
  // Without a tree or without checks nothing can run, and the answer is false. A run that merely
  // finds nothing new answers true.
  EXPECT_FALSE(CheckWholeTree(nullptr, checks_));
  EXPECT_FALSE(CheckWholeTree(&tree_, TTaskCheckList()));
}

// A tree long enough to be evaluated on several threads gets the tasks that checking its
// persons one by one finds, in the order of the persons, with the progress moving to its end;
// closing the fixed tasks afterwards closes those whose check passes one by one.
TEST_F(TaskAdvisorTest, LongTreeGetsTheTasksOfItsPersonsInTurn) {
  std::vector<TIndividual*> persons(tree_.individuals.begin(), tree_.individuals.end());
  // Each round adds three persons, so the loop ends with 20000 to 20002. The remainders mix good
  // and bad data: round 0 has a child born in 1850 and dead in 1849, round 7 a father dead in 1850
  // with a child of 1852.
  for (int i = 0; persons.size() < 20000; ++i) {
    TIndividual* father = Person("Father", std::to_string(i), SexMale);
    AddEvent(father->events, EventDeath, std::to_string(1850 + i % 7));
    TIndividual* mother = Person("Mother", std::to_string(i), SexFemale);
    AddEvent(mother->events, EventBirth, std::to_string(1805 + i % 40));
    TIndividual* child = Person("Child", std::to_string(i), SexMale);
    AddEvent(child->events, EventBirth, std::to_string(1850 + i % 5));
    if (i % 3 == 0) AddEvent(child->events, EventDeath, std::to_string(1849 + i % 6));
    AddChild(Couple(father, mother), child);
    // Keeps the order of creation, so that the expected tasks can be compared as a list and not
    // only as a set.
    persons.insert(persons.end(), {father, mother, child});
  }
  // A task the file holds for the failure of one person.
  std::unique_ptr<TTask> held = NewTask();
  held->automatic = true;
  held->checkNumber = 1000;
  held->subject = deadBeforeBirth_;
  TTask* heldTask = tree_.AddTask(std::move(held));

  std::vector<std::pair<TRecordWithGUID*, std::uint32_t>> expected;
  for (TIndividual* person : persons) {
    // Finds the first failing check in a single thread, as the yardstick for the whole run. If all
    // checks pass, number ends one past LastPersonCheck.
    std::int32_t number = FirstPersonCheck;
    while (number <= LastPersonCheck && Passes(number, person)) ++number;
    if (number <= LastPersonCheck && person != deadBeforeBirth_) expected.emplace_back(person, number);
  }
  // With few failures the comparison of the two lists would show little about the order of the
  // tasks.
  ASSERT_GT(expected.size(), 2000u);
  std::vector<int> steps;
  // The push_back has no lock, so the test relies on the progress callback being called by one
  // thread at a time.
  EXPECT_TRUE(CheckWholeTree(&tree_, checks_, [&steps](int percent) { steps.push_back(percent); }));
  std::vector<std::pair<TRecordWithGUID*, std::uint32_t>> made;
  for (TTask* task : tree_.tasks)
    if (task != heldTask) made.emplace_back(task->subject, task->checkNumber);
  EXPECT_EQ(made, expected);
  ASSERT_GT(steps.size(), 2u);
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
  EXPECT_EQ(steps.back(), 100);

  // No date has changed since the run, so no task may be closed.
  EXPECT_EQ(CloseFixedAutoTasks(tree_, checks_), 0);
  // Some fathers now die late enough for their children.
  for (std::size_t at = 0; at < persons.size(); ++at)
    if (persons[at]->FirstNames() == "Father" && at % 9 == 0) persons[at]->events.SetDateText(EventDeath, "1900");
  // Each task is judged by its own check alone. A child whose father now dies in 1900 passes 1005,
  // but a child dead before its birth keeps its task for 1000.
  int fixed = 0;
  for (const TTask* task : tree_.tasks)
    if (Passes(static_cast<std::int32_t>(task->checkNumber), dynamic_cast<TIndividual*>(task->subject))) ++fixed;
  ASSERT_GT(fixed, 0);
  EXPECT_EQ(CloseFixedAutoTasks(tree_, checks_), fixed);
}

TEST_F(TaskAdvisorTest, FixedDataClosesTheTaskAndANewFailureMakesANewOne) {
  TTask* task = CheckRecord(tree_, checks_, deadBeforeBirth_, true);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(CloseFixedAutoTasks(tree_, checks_), 0);
  deadBeforeBirth_->events.SetDateText(EventDeath, "1950");
  EXPECT_TRUE(Passes(1000, deadBeforeBirth_));
  tree_.SetModified(false);
  EXPECT_EQ(CloseFixedAutoTasks(tree_, checks_), 1);
  EXPECT_EQ(task->progress, 100);
  // Closing also takes away the automatic mark. The closed task no longer stands for the check, so
  // the same failure gets a new task beside it later.
  EXPECT_FALSE(task->automatic);
  EXPECT_TRUE(tree_.Modified());
  EXPECT_EQ(CloseFixedAutoTasks(tree_, checks_), 0);

  deadBeforeBirth_->events.SetDateText(EventDeath, "1890");
  TTask* again = CheckRecord(tree_, checks_, deadBeforeBirth_, true);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, task);
  EXPECT_EQ(tree_.tasks.Count(), 2);
}

TEST_F(TaskAdvisorTest, EntryPointsUseTheCurrentTreeAndTheProgramsChecks) {
  EXPECT_FALSE(EvaluateCheckByNumber(1000, deadBeforeBirth_));
  TTask* task = CheckRecord(deadBeforeBirth_, false);
  ASSERT_NE(task, nullptr);
  EXPECT_TRUE(CheckWholeTree());
  deadBeforeBirth_->events.SetDateText(EventDeath, "1950");
  EXPECT_GE(CloseFixedAutoTasks(), 1);
  // Takes the current tree away until the end of the test. From here the calls answer with false,
  // null and 0 and leave the fixture's tree alone.
  TCurrentTreeScope none(nullptr);
  EXPECT_FALSE(CheckWholeTree());
  EXPECT_EQ(CheckRecord(deadBeforeBirth_, false), nullptr);
  EXPECT_EQ(CloseFixedAutoTasks(), 0);
}
