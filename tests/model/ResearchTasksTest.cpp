/*
 * Checks how research tasks are searched, listed, ordered, shown as rows and linked to persons.
 * Tasks and repositories are built in the fixture's tree_; ListedTasks then reads that tree with a
 * done setting, a search pattern and an order number and returns task pointers, which the tests
 * compare by title. The expected orders are written out by hand for six tasks and computed from
 * the comparison functions for thousands. The remaining tests call the conversion and link
 * functions directly, without building a list.
 */
#include "RecordsTestSupport.h"

#include "model/MergeSort.h"
#include "model/ResearchTasks.h"

namespace {

// Tasks go straight into the tree, so the order of the Task calls is the tree order that settles
// ties in the lists.
class ResearchTasksTest : public RecordsTest {
 protected:
  // The tree takes over the task; the returned pointer is only borrowed. A date of 0 means undated
  // and a null repository means none. Priority runs from 0 for low to 2 for high, and progress 100
  // marks a task as done.
  TTask* Task(AnsiView title, std::vector<AnsiString> text, int priority, int progress = 0, double date = 0,
              TRepository* repository = nullptr) {
    std::unique_ptr<TTask> task = NewTask();
    task->title = AnsiString(title);
    task->text = std::move(text);
    task->priority = priority;
    task->progress = progress;
    task->date = date;
    task->repository = repository;
    return tree_.AddTask(std::move(task));
  }
  TRepository* Repository(AnsiView name) {
    TRepository* repository = NewRepository();
    repository->name = AnsiString(name);
    return repository;
  }
  static std::vector<AnsiString> Titles(const std::vector<TTask*>& tasks) {
    std::vector<AnsiString> titles;
    for (const TTask* task : tasks) titles.push_back(task->title);
    return titles;
  }
};

}  // namespace

TEST_F(ResearchTasksTest, SearchPattern) {
  struct Row {
    bool shown;
    const char* typed;
    const char* pattern;
  };
  // If the search is not shown, the typed text is ignored and the pattern matches everything.
  // Otherwise blanks at both ends go, letters become capitals, and an asterisk is added only at an
  // end that lacks one: "*mei" becomes "*MEI*", while "*" stays single. Blank input gives an empty
  // pattern, not "*".
  const Row rows[] = {
      {false, "meier", "*"}, {true, "meier", "*MEIER*"}, {true, "  m?ier ", "*M?IER*"}, {true, "*mei", "*MEI*"},
      {true, "er*", "*ER*"}, {true, "*", "*"},           {true, "", ""},             {true, "   ", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(TaskSearchPattern(row.shown, row.typed), row.pattern) << row.typed;
}

TEST_F(ResearchTasksTest, ListedTasksFollowSearchAndDoneSetting) {
  // Capitals, mixed case and a match in a second line must all be found. The hits share priority 1
  // and have no date or repository, so they come out in tree order.
  Task("upper", {"Ask about MEIER"}, 1);
  Task("mixed", {"first line", "letters of Meier family"}, 1);
  Task("other", {"Maier in the church book"}, 1);
  Task("done", {"meier, finished"}, 1, 100);
  Task("none", {"Schulz"}, 1);
  EXPECT_EQ(Titles(ListedTasks(tree_, false, TaskSearchPattern(true, "meier"), TaskOrderPriority)),
            (std::vector<AnsiString>{"upper", "mixed"}));
  EXPECT_EQ(Titles(ListedTasks(tree_, true, TaskSearchPattern(true, "meier"), TaskOrderPriority)),
            (std::vector<AnsiString>{"upper", "mixed", "done"}));
  // The question mark matches any one character, so Maier is found along with Meier.
  EXPECT_EQ(Titles(ListedTasks(tree_, false, TaskSearchPattern(true, "m?ier"), TaskOrderPriority)),
            (std::vector<AnsiString>{"upper", "mixed", "other"}));
  // Five tasks less the done one leave four: the "*" of a hidden search and an empty pattern both
  // let every open task through.
  EXPECT_EQ(ListedTasks(tree_, false, TaskSearchPattern(false, "meier"), TaskOrderPriority).size(), 4u);
  EXPECT_EQ(ListedTasks(tree_, false, TaskSearchPattern(true, ""), TaskOrderPriority).size(), 4u);
  EXPECT_EQ(ListedTasks(tree_, false, TaskSearchPattern(true, "church"), TaskOrderPriority).size(), 1u);
}

TEST_F(ResearchTasksTest, ThreeOrders) {
  TRepository* archive = Repository("Archive");
  TRepository* church = Repository("Church");
  Task("low undated", {}, 0, 0, 0, church);
  Task("done high", {}, 2, 100, EncodeDate(1990, 1, 1), archive);
  Task("normal late", {}, 1, 30, EncodeDate(2020, 5, 1));
  // Row 0 of the priority choice is high, so this task gets priority 2.
  Task("high early", {}, TaskPriorityFromRow(0), 0, EncodeDate(2000, 1, 1), church);
  Task("normal undated", {}, 1, 0, 0, archive);
  Task("high undated", {}, 2);
  struct Row {
    int order;
    std::vector<AnsiString> titles;
  };
  // By priority, done tasks go last whatever their priority, then high precedes low and dated
  // precedes undated. By date, being done matters only between equal dates, so the done task of
  // 1990 leads, and the undated ones follow by priority. By repository, Archive precedes Church
  // and tasks without one come last; within Archive the open task precedes the done one. The
  // unknown order 7 gives the priority order.
  const Row rows[] = {
      {TaskOrderPriority,
       {"high early", "high undated", "normal late", "normal undated", "low undated", "done high"}},
      {TaskOrderDate,
       {"done high", "high early", "normal late", "high undated", "normal undated", "low undated"}},
      {TaskOrderRepository,
       {"normal undated", "done high", "high early", "low undated", "high undated", "normal late"}},
      {7, {"high early", "high undated", "normal late", "normal undated", "low undated", "done high"}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Titles(ListedTasks(tree_, true, "", row.order)), row.titles) << row.order;
  }
  // Without the done task, the date order still puts the undated ones last.
  EXPECT_EQ(Titles(ListedTasks(tree_, false, "", TaskOrderDate)).back(), "low undated");
  EXPECT_EQ(TaskPriorityFromRow(0), 2);  // "High"
  EXPECT_EQ(TaskPriorityRow(0), 2);      // "Low"
}

// Each order is that of a merge sort by the task comparisons themselves, on many tasks with
// equal priorities, dates and repositories of one name: a short list, a long one of few kinds
// of tasks (dates before and after the date numbers' zero) and a long one of distinct dates.
TEST_F(ResearchTasksTest, OrdersFollowTheTaskComparisons) {
  // Two separate repositories share the name Church. They have to tie, so an order that compared
  // pointers instead of names would fail here.
  TRepository* repositories[] = {Repository("Church"), Repository("Archive"), Repository("Church"), nullptr};
  struct TCase {
    int count;
    int years;  // the dates' spread; 0: a distinct date for every task
  };
  // Each case starts with an emptied tree, while the repositories stay and are used again by all
  // three cases.
  for (const TCase& listed : {TCase{120, 4}, TCase{9000, 4}, TCase{9000, 0}}) {
    while (tree_.tasks.Count() > 0) tree_.DeleteTask(tree_.tasks.GetItem(tree_.tasks.Count() - 1));
    for (int i = 0; i < listed.count; ++i) {
      // With 4 years, the dates cycle through 1897 to 1900 and many are equal. With 0, each i gets
      // its own day, and 9000 days from 1800 reach into 1824.
      const double date = listed.years ? EncodeDate(1897 + (i * 13) % listed.years, 1, 1) : EncodeDate(1800, 1, 1) + i;
      // Priority, progress, date and repository repeat at different intervals, so their
      // combinations mix well. Every ninth task is done and every fifth is undated. The titles are
      // unique, which makes even two exchanged equal tasks show up in the comparison.
      Task("t" + std::to_string(i), {}, (i * 7) % 3, (i % 9) == 0 ? 100 : (i % 4) * 10, (i % 5) == 0 ? 0 : date,
           repositories[(i * 11) % 4]);
    }
    using Compare = int (*)(const TTask*, const TTask*);
    const std::pair<int, std::vector<Compare>> orders[] = {
        {TaskOrderPriority, {CompareTaskPriority, CompareTaskDate, CompareTaskRepository}},
        {TaskOrderDate, {CompareTaskDate, CompareTaskPriority, CompareTaskRepository}},
        {TaskOrderRepository, {CompareTaskRepository, CompareTaskPriority, CompareTaskDate}},
    };
    for (const auto& [order, comparisons] : orders) {
      std::vector<TTask*> expected(tree_.tasks.begin(), tree_.tasks.end());
      // C++17 does not let a lambda capture a structured binding, so the lambda captures this
      // ordinary reference instead.
      const std::vector<Compare>& chain = comparisons;
      StableMergeSort(expected, [&chain](const TTask* a, const TTask* b) {
        // The first comparison that is not 0 decides. If all three give 0, the stable sort keeps
        // the tree order, and ListedTasks has to do the same.
        for (Compare compare : chain)
          if (int result = compare(a, b)) return result;
        return 0;
      });
      EXPECT_EQ(Titles(ListedTasks(tree_, true, "", order)), Titles(expected)) << order << " " << listed.count;
    }
  }
}

TEST_F(ResearchTasksTest, Comparisons) {
  TTask* open = Task("a", {}, 0);
  TTask* done = Task("b", {}, 2, 100);
  TTask* doneToo = Task("c", {}, 0, 100);
  // Being open outweighs priority: the open task with 0 precedes the done one with 2. Between two
  // done tasks priority no longer counts, so 2 and 0 tie.
  EXPECT_LT(CompareTaskPriority(open, done), 0);
  EXPECT_EQ(CompareTaskPriority(done, doneToo), 0);
  TRepository* same = Repository("Same");
  TRepository* sameName = Repository("Same");
  TTask* first = Task("d", {}, 1, 0, 0, same);
  TTask* second = Task("e", {}, 1, 0, 0, sameName);
  EXPECT_EQ(CompareTaskRepository(first, second), 0);
  // A missing repository compares greater than a named one, which puts such tasks at the end of
  // the repository order.
  EXPECT_GT(CompareTaskRepository(open, first), 0);
  EXPECT_EQ(CompareTaskDate(open, done), 0);
}

TEST_F(ResearchTasksTest, EditorConversions) {
  struct Row {
    const char* markup;
    const char* stored;
  };
  // Only lower-case breaks at the very end are removed, and a text of nothing but breaks keeps
  // one: "<br><br>" becomes "<br>".
  const Row rows[] = {
      {"<br>", "<br>"},           {"x<br>", "x"},          {"x<br><br><br>", "x"}, {"<br><br>", "<br>"},
      {"<B>a</B><br>b", "<B>a</B><br>b"}, {"ab<BR>", "ab<BR>"}, {"", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(StripTrailingBreaks(row.markup), row.stored) << row.markup;
  // Both kinds of line end split the text, and the trailing break goes too. Empty markup gives no
  // line at all rather than one empty line.
  EXPECT_EQ(TaskTextLinesFromMarkup("one\r\ntwo\nthree<br>"), (std::vector<AnsiString>{"one", "two", "three"}));
  EXPECT_TRUE(TaskTextLinesFromMarkup("").empty());

  TTask* task = Task("t", {}, 1, 40);
  // One position stands for ten percent, so 40 is position 4 and position 10 is 100.
  EXPECT_EQ(TaskProgressPosition(*task), 4);
  EXPECT_EQ(TaskProgressFromPosition(10), 100);
  task->progress = 100;
  EXPECT_EQ(TaskProgressPosition(*task), 10);
  EXPECT_EQ(TaskPriorityRow(task->priority), 1);
}

TEST_F(ResearchTasksTest, Rows) {
  TTask* done = Task("done", {}, 2, 100);
  TTask* half = Task("half", {"second"}, 1, 50);
  TTask* fresh = Task("", {}, 0);
  EXPECT_EQ(TaskPictureIndex(*done), 125);
  EXPECT_EQ(TaskPictureIndex(*half), 127);
  EXPECT_EQ(TaskPictureIndex(*fresh), 126);
  EXPECT_FALSE(TaskShowsProgressBar(*done));
  EXPECT_TRUE(TaskShowsProgressBar(*half));
  EXPECT_FALSE(TaskShowsProgressBar(*fresh));
  // Both widths fit a quarter of the percentage with the fraction cut off: 50 / 4 is 12.5 and
  // gives 12, 90 / 4 is 22.5 and gives 22.
  EXPECT_EQ(TaskProgressBarWidth(50), 12);
  EXPECT_EQ(TaskProgressBarWidth(90), 22);
  EXPECT_EQ(TaskRowLines(*half, "1.5.2020"), (std::vector<AnsiString>{"1.5.2020: half", "second"}));
  EXPECT_EQ(TaskRowLines(*half, ""), (std::vector<AnsiString>{"half", "second"}));
  // The colon only joins a date to a title, so an untitled task shows the bare date.
  EXPECT_EQ(TaskRowLines(*fresh, "1.5.2020"), (std::vector<AnsiString>{"1.5.2020"}));
}

TEST_F(ResearchTasksTest, PersonLinks) {
  TIndividual* person = Person("Anna _Maria_", "Meier", SexFemale);
  // Making the markup leaves the person with a GUID, so this call changes the record as well as
  // formatting it. The target is "UID" plus the 36 characters of that GUID, 39 in all. Underscores
  // in the given name do not reach the shown text.
  AnsiString markup = PersonLinkMarkup(*person);
  ASSERT_EQ(person->GetGUIDCount(), 1);
  AnsiString target = "UID" + person->GetGUIDText(0);
  EXPECT_EQ(target.size(), 39u);
  EXPECT_EQ(markup, "<A HREF=\"" + target + "\">Anna Maria Meier</A>");
  EXPECT_EQ(FindLinkedPerson(tree_, target), person);
  EXPECT_EQ(FindLinkedPerson(tree_, "UID" + AnsiString(36, '0')), nullptr);
  EXPECT_EQ(FindLinkedPerson(tree_, "UID"), nullptr);
  EXPECT_EQ(FindLinkedPerson(tree_, "http://example.org"), nullptr);
  EXPECT_EQ(PersonLinkText(*Person("", "Alone")), "Alone");
  EXPECT_EQ(PersonLinkText(*Person("Only", "")), "Only");
  // The markup written into a buffer that held a longer one is the same markup, for every way
  // of naming a person; the GUID made by the first link stays the target.
  AnsiString reused(300, 'x');
  for (auto [first, last] : std::vector<std::pair<AnsiString, AnsiString>>{
           {"Anna _Maria_", "Meier"}, {"", "Alone"}, {"Only", ""}, {"", ""}, {"___", "Meier"}, {"_", ""}}) {
    TIndividual* named = Person(first, last);
    // This has to run before GetGUIDText(0) below, which reads the GUID made here. The buffer
    // starts out longer than any of these markups, so leftover characters would show in the
    // comparison.
    SetPersonLinkMarkup(*named, reused);
    EXPECT_EQ(reused, "<A HREF=\"UID" + named->GetGUIDText(0) + "\">" + PersonLinkText(*named) + "</A>") << first;
    // A second link must reuse the GUID; with a new one, links written earlier would no longer
    // match.
    EXPECT_EQ(PersonLinkMarkup(*named), reused);
    EXPECT_EQ(named->GetGUIDCount(), 1);
  }
}
