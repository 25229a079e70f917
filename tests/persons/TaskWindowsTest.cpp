// The task window, the task editor and the task advisor's pop-up on a small tree of their own.
#include "tests/persons/PersonsTestSupport.h"

#include "app/DragPayload.h"
#include "app/EntryPoints.h"
#include "app/WindowRegistry.h"
#include "app/controls/HelpPanel.h"
#include "model/Language.h"
#include "model/ResearchTasks.h"
#include "model/ShellServices.h"
#include "model/TaskAdvisor.h"
#include "model/qt/AnsiQString.h"
#include "persons/EditTask.h"
#include "persons/Indi.h"
#include "persons/TaskAdvisorPopup.h"
#include "persons/Tasks.h"
#include "tests/model_qt/QtTestApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// Drives the task window, the task editor and the advisor's pop-up by calling their handlers and
// timer slots directly or by sending them mouse, key and drop events, and then compares the
// windows with the tree. Tasks enter the fixture's tree through Task(), and the windows show what
// that tree holds. A closed form is freed by a deferred deletion, so tests call Flush() before
// they expect TaskEditor() to be null. Work that a window puts off, such as a new layout or a
// refill, is let through with processEvents().
class TaskWindowsTest : public PersonsTest {
 public:
  TaskWindowsTest() { TestApplication(); }
  // This body runs before the base class destroys tree_, so the windows are gone while the tasks
  // they point to still exist.
  ~TaskWindowsTest() override {
    Windows().Clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The tree takes over the task; the returned pointer is only borrowed and must not be used once
  // the task is deleted.
  TTask* Task(AnsiView title, int priority, int progress, std::vector<AnsiString> text = {}) {
    std::unique_ptr<TTask> made = NewTask();
    made->title = AnsiString(title);
    made->priority = priority;
    made->progress = progress;
    made->text = std::move(text);
    return tree_.AddTask(std::move(made));
  }
  // The null receiver stands for all objects: whatever was handed to deleteLater() is freed at
  // once, without an event loop.
  static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // A task text that wraps over several lines in a narrow list.
  static std::vector<AnsiString> LongFinding() {
    // The two literals join into one string, so the text is a single line and wraps only because
    // of the list's width.
    return {"Earliest recorded event lies before the birth of the person, which cannot be right: "
            "the birth date or the date of the event is wrong and should be checked in the sources."};
  }
  // A task window of a narrow list, shown and filled.
  static void ShowNarrow(TTaskForm& form) {
    // The size is set before the list is filled, and the events are processed last, so that row
    // rectangles are settled when a test asks for them.
    form.resize(340, 460);
    form.show();
    form.FillTaskList();
    QCoreApplication::processEvents();
  }
};

TEST_F(TaskWindowsTest, ListHidesDoneTasksAndDrawsTheProgressBar) {
  TTask* done = Task("Done", 1, 100);
  TTask* half = Task("Half", 2, 50);
  TTaskForm form;
  form.FillTaskList();
  ASSERT_EQ(form.Rows().size(), 1u);
  EXPECT_EQ(form.Rows()[0].task, half);
  form.IncludeDoneAction()->setChecked(true);
  form.FillTaskList();
  ASSERT_EQ(form.Rows().size(), 2u);
  // Priority 2 is listed ahead of priority 1, so the finished task comes second although it was
  // added first.
  EXPECT_EQ(form.Rows()[1].task, done);

  // The green part of the 50 % bar is 12 pixels wide, starting at left + 2.
  QImage image(300, 60, QImage::Format_RGB32);
  // On a plain white ground only what DrawRow paints can match the bar's colour.
  image.fill(Qt::white);
  QPainter painter(&image);
  form.DrawRow(painter, 0, QRect(0, 0, 300, 60), false);
  painter.end();
  int green = 0;
  // Scans the middle line of the 60 pixel high row. The bar's pixels 2 to 13 lie well inside the
  // 40 examined, and the exact colour keeps text pixels out of the count.
  for (int x = 0; x < 40; ++x) {
    if (image.pixelColor(x, 30) == QColor(0, 0xA0, 0)) ++green;
  }
  EXPECT_EQ(green, 12);
}

// A row is as high as its wrapped title and text need, at least four lines, and grows when the
// list narrows.
TEST_F(TaskWindowsTest, RowsAreAsHighAsTheirWrappedTexts) {
  TTask* shortTask = Task("Short", 1, 0, {"One line"});
  Task("A title long enough to wrap in a narrow list of tasks", 2, 0,
       LongFinding());
  TTaskForm form;
  ShowNarrow(form);
  ASSERT_EQ(form.Rows().size(), 2u);
  const int line = QFontMetrics(form.List()->font()).height();
  const auto height = [&form](int row) { return form.List()->visualRect(form.List()->model()->index(row, 0)).height(); };
  // The row of the short task is looked up rather than assumed; with two rows, 1 - shortRow is the
  // other one.
  const int shortRow = form.Rows()[0].task == shortTask ? 0 : 1, longRow = 1 - shortRow;
  // One line of title and one of text need less than four lines, so the minimum height applies.
  EXPECT_EQ(height(shortRow), 4 * line);
  const int wide = height(longRow);
  EXPECT_GT(wide, 4 * line);
  EXPECT_EQ(wide, form.RowHeight(longRow, form.List()->viewport()->width()));
  form.resize(300, 460);
  QCoreApplication::processEvents();
  // Not strictly greater: 40 pixels less need not push a word onto another line.
  EXPECT_GE(height(longRow), wide);
  // The viewport width is read again, since the resize changed it; the laid out height must agree
  // with the one computed for the new width.
  EXPECT_EQ(height(longRow), form.RowHeight(longRow, form.List()->viewport()->width()));
}

// A list of many tasks measures the rows of its first screen only; a row further down is laid
// out four lines high until it is drawn, and then as high as its text needs.
TEST_F(TaskWindowsTest, RowsBelowTheFirstScreenAreMeasuredWhenDrawn) {
  // Numbers from 100 to 159 all have three digits, so the titles sort alike as text and as
  // numbers.
  for (int i = 0; i < 60; ++i) Task("Short " + std::to_string(100 + i), 1, 0, {"One line"});
  Task("Zz a title long enough to wrap in a narrow list of tasks", 0, 0,
       LongFinding());
  TTaskForm form;
  ShowNarrow(form);
  ASSERT_EQ(form.Rows().size(), 61u);
  const int line = QFontMetrics(form.List()->font()).height();
  const int longRow = 60;  // the lowest priority comes last
  ASSERT_EQ(form.Rows()[longRow].task->priority, 0);
  const QModelIndex index = form.List()->model()->index(longRow, 0);
  const int width = form.List()->viewport()->width();
  EXPECT_EQ(form.List()->visualRect(index).height(), 4 * line);
  // A stored height of 0 marks a row not measured yet. This is checked before the test calls
  // RowHeight() for the row, so that the test itself cannot cause the measuring.
  EXPECT_EQ(form.Rows()[longRow].height, 0);
  form.List()->scrollToBottom();
  QCoreApplication::processEvents();  // draws the row
  QCoreApplication::processEvents();  // lays the list out again
  EXPECT_GT(form.RowHeight(longRow, width), 4 * line);
  // After the drawing, the place in the list must follow the measured height instead of the four
  // lines assumed before.
  EXPECT_EQ(form.List()->visualRect(index).height(), form.RowHeight(longRow, width));
}

// Rows of many lines are placed one below the other as high as they are drawn, as soon as they
// are drawn at a new width (the list by itself lays them out again only a while later).
TEST_F(TaskWindowsTest, RowsArePlacedAsHighAsTheyAreDrawn) {
  // Short words wrap at nearly every width, so a narrower list needs more lines.
  std::string words;
  for (int i = 0; i < 80; ++i) words += "ab ";
  // Eight such tasks do not fit the window together, so the loop below needs its stop at the lower
  // edge.
  for (int i = 0; i < 8; ++i) Task("Task " + std::to_string(i), 1, 0, {AnsiString(words)});
  TTaskForm form;
  ShowNarrow(form);
  ASSERT_EQ(form.Rows().size(), 8u);
  // Looks at where a row starts, not at its own height: the distance between two tops shows gaps
  // and overlaps.
  const auto top = [&form](int row) { return form.List()->visualRect(form.List()->model()->index(row, 0)).top(); };
  // ShowNarrow() starts at 340, so 300 makes the list narrower and 380 then makes it wider; rows
  // have to grow and to shrink.
  for (int width : {300, 380}) {
    form.resize(width, 460);
    QCoreApplication::processEvents();
    // repaint() draws at once instead of queueing, so the rows are measured at the new width
    // before the next round of events.
    form.List()->viewport()->repaint();
    QCoreApplication::processEvents();  // lays the list out again
    const int listWidth = form.List()->viewport()->width();
    // Stops at the first row that starts below the viewport, since it has not been drawn at this
    // width. The condition row + 1 < 8 keeps the following row valid.
    for (int row = 0; row + 1 < 8 && top(row) < form.List()->viewport()->height(); ++row)
      EXPECT_EQ(top(row + 1) - top(row), form.RowHeight(row, listWidth)) << "row " << row << ", width " << width;
  }
}

TEST_F(TaskWindowsTest, SearchFiltersAfterTheTimer) {
  Task("A", 1, 0, {"visit Meier"});
  Task("B", 1, 0, {"call Maier"});
  Task("C", 1, 0, {"other"});
  TTaskForm form;
  form.FillTaskList();
  EXPECT_EQ(form.Rows().size(), 3u);
  form.SearchButtonClick();
  form.SearchField()->setText(QStringLiteral("meier"));
  // Typing sets the timer to 300 ms. The test calls the timer's slot itself instead of waiting;
  // once the filter has run, the interval is 3000 ms, as the last check shows.
  EXPECT_EQ(form.Timer()->interval(), 300);
  form.Timer1Timer();
  // Only "visit Meier" matches: the search covers the task's text, not just its title, and ignores
  // case.
  EXPECT_EQ(form.Rows().size(), 1u);
  // The question mark stands for one character, so "m?ier" finds both Meier and Maier but not
  // "other".
  form.SearchField()->setText(QStringLiteral("m?ier"));
  form.Timer1Timer();
  EXPECT_EQ(form.Rows().size(), 2u);
  EXPECT_EQ(form.Timer()->interval(), 3000);
}

TEST_F(TaskWindowsTest, DeletingSelectedTasksFreesThemAndTheirEditor) {
  TTask* first = Task("One", 1, 0);
  Task("Two", 1, 0);
  // The lower priority puts this task in row 2, behind the two that are selected below.
  TTask* kept = Task("Three", 0, 0);
  TFixedQuestionService yes(true);
  // Declared after the service it refers to, so it is destroyed first and never points to a dead
  // object.
  ScopedQuestionService questions(yes);
  TTaskForm form;
  form.FillTaskList();
  // The editor shows a task that is about to be deleted; left open, it would keep a pointer to
  // freed memory.
  ShowTaskEditor(first);
  ASSERT_NE(TaskEditor(), nullptr);
  // The Select flag adds to the selection without clearing it, so both rows are selected at the
  // end.
  for (int row : {0, 1}) form.List()->selectionModel()->select(form.List()->model()->index(row, 0), QItemSelectionModel::Select);
  form.DeleteTaskClick();
  Flush();
  EXPECT_EQ(TaskEditor(), nullptr);
  ASSERT_EQ(tree_.tasks.Count(), 1);
  EXPECT_EQ(tree_.tasks.GetItem(0), kept);
  EXPECT_EQ(form.Rows().size(), 1u);
}

// Rows are chosen with the mouse as in any list: a click selects one, a click with Ctrl adds
// one, the commands take the selected rows' tasks, and a double click opens the editor.
TEST_F(TaskWindowsTest, MouseSelectsRowsForTheCommands) {
  Task("Low", 0, 0);
  TTask* high = Task("High", 2, 0);
  Task("Normal", 1, 0);
  TFixedQuestionService yes(true);
  ScopedQuestionService questions(yes);
  TTaskForm form;
  ShowNarrow(form);
  ASSERT_EQ(form.Rows().size(), 3u);
  // The rows are sorted by priority, not by creation: High, Normal, Low.
  ASSERT_EQ(form.Rows()[0].task, high);
  QWidget* viewport = form.List()->viewport();
  // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and not
  // to the list.
  const auto centre = [&form](int row) { return form.List()->visualRect(form.List()->model()->index(row, 0)).center(); };
  QTest::mouseClick(viewport, Qt::LeftButton, {}, centre(0));
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, centre(0));
  ASSERT_NE(TaskEditor(), nullptr);
  EXPECT_EQ(TaskEditor()->Task(), high);
  // The plain click drops row 0 from the selection and the Ctrl click adds row 2, so Normal and
  // Low are deleted while High stays, even with its editor open.
  QTest::mouseClick(viewport, Qt::LeftButton, {}, centre(1));
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, centre(2));
  form.DeleteTaskClick();
  QCoreApplication::processEvents();
  ASSERT_EQ(form.Rows().size(), 1u);
  EXPECT_EQ(form.Rows()[0].task, high);
  EXPECT_EQ(tree_.tasks.Count(), 1);
}

TEST_F(TaskWindowsTest, EditorTrackBarExpensesAndUntouchedText) {
  // Mixed tag case, an entity and a double bracket are spellings that writing the body back could
  // alter. The comparison at the end therefore shows that an untouched text keeps its stored
  // lines.
  const std::vector<AnsiString> text{"<H1>Head</H1> see [[12]] &amp; <B>more</B><br>"};
  TTask* task = Task("Title", 1, 30, text);
  TEditTaskForm* editor = ShowTaskEditor(task);
  EXPECT_EQ(editor->PriorityBox()->currentIndex(), 1);
  // One step of the bar is ten percent, so 10 means 100 % and the priority can no longer be
  // chosen.
  editor->TrackBar()->setValue(10);
  EXPECT_FALSE(editor->PriorityBox()->isEnabled());
  EXPECT_EQ(editor->ProgressLabel()->text(), AnsiToQString(LangText(5369)));
  editor->ExpensesField()->setText(QStringLiteral("abc"));
  // Called directly in place of moving the focus away; text that is no number becomes 0.
  editor->ExpensesExit();
  EXPECT_EQ(editor->ExpensesField()->text(), QStringLiteral("0"));
  // Clears the flag after the edits, so that the modified state checked below must come from
  // storing on close.
  Saved();
  editor->close();
  Flush();
  EXPECT_EQ(task->text, text);
  EXPECT_EQ(task->title, "Title");
  EXPECT_EQ(task->progress, 100);
  EXPECT_TRUE(Modified());
}

TEST_F(TaskWindowsTest, EditedBodyIsStoredInTagFormAndAnotherTaskStoresTheFirst) {
  TTask* first = Task("First", 1, 0, {"old"});
  TTask* second = Task("Second", 1, 0);
  TEditTaskForm* editor = ShowTaskEditor(first);
  QTextEdit* body = editor->HelpPanel()->Body();
  body->moveCursor(QTextCursor::End);
  QTest::keyClicks(body, QStringLiteral(" & <new>"));
  // Return leaves an empty paragraph at the end, yet one line is stored below: the trailing empty
  // one is dropped.
  QTest::keyClick(body, Qt::Key_Return);
  // Nothing closes the first editor by hand; showing another task is what stores the first one's
  // text.
  ShowTaskEditor(second);
  Flush();
  ASSERT_EQ(first->text.size(), 1u);
  // The ampersand and the opening bracket are written as entities, while the closing bracket stays
  // as typed.
  EXPECT_EQ(first->text[0], "old &amp; &lt;new>");
  ASSERT_NE(TaskEditor(), nullptr);
  EXPECT_EQ(TaskEditor()->Task(), second);
}

TEST_F(TaskWindowsTest, LinkButtonInsertsThePersonAndTheLinkShowsIt) {
  TIndividual* anna = Person("Anna");
  anna->SetLastName("Meier");
  TTask* task = Task("T", 1, 0);
  // The entries assigned below capture local variables by reference, so the former ones must be
  // back before the test returns.
  TPersonEntryPoints saved = PersonEntryPoints();
  TIndividual* opened = nullptr;
  PersonEntryPoints().SelectOrCreateIndividuals = [&](const TPersonSelectRequest&) { return std::vector<TIndividual*>{anna}; };
  PersonEntryPoints().OpenPersonWindow = [&](TIndividual* person) { opened = person; };
  TEditTaskForm* editor = ShowTaskEditor(task);
  editor->SpeedButton1Click();
  const QString markup = editor->HelpPanel()->Text();
  EXPECT_TRUE(markup.startsWith(QStringLiteral("<A HREF=\"UID"))) << markup.toStdString();
  const int start = markup.indexOf(QStringLiteral("UID"));
  // Cuts from "UID" up to, but without, the closing quote; the target is these 3 characters and 36
  // more.
  const QString target = markup.mid(start, markup.indexOf(u'"', start) - start);
  EXPECT_EQ(target.size(), 39);
  EXPECT_TRUE(markup.endsWith(QStringLiteral(">Anna Meier</A> ")));
  // Feeds the inserted target back as if the link were clicked: it must lead to the very person
  // that was chosen.
  editor->HelpPanel1Hyperlink(target);
  EXPECT_EQ(opened, anna);
  PersonEntryPoints() = saved;
}

TEST_F(TaskWindowsTest, DeletingTheTasksPersonClosesTheEditorFirst) {
  TIndividual* person = Person("Eva");
  TTask* task = Task("About Eva", 1, 0);
  task->subject = person;
  ShowTaskEditor(task);
  // The editor is told while the person still exists, so it can let go of the task before the
  // subject disappears.
  TaskEditor()->IndividualDeleted(person);
  Flush();
  EXPECT_EQ(TaskEditor(), nullptr);
}

TEST_F(TaskWindowsTest, AdvisorFadesInThenClosesWhenTheDateIsCorrected) {
  TIndividual* person = Person("Late");
  Dated(person->events, EventBirth, "1900");
  Dated(person->events, EventDeath, "1890");
  TTask* task = CheckRecord(tree_, TaskCheckList(), person, true);
  // Fatal, because the task is dereferenced on the next line.
  ASSERT_NE(task, nullptr);
  TTaskAdvisorForm* form = ShowTaskAdvisor(*task, 0, 0);
  EXPECT_TRUE(IsTaskAdvisorOpen());
  EXPECT_EQ(form->size(), QSize(203, 222));
  while (form->Blending()) form->Timer1Timer();
  // Once the fading is over the timer ticks each second, and each tick tests the dates again.
  EXPECT_EQ(form->Timer()->interval(), 1000);
  // The birth in 1900 still follows the death in 1890, so this tick leaves the pop-up open.
  form->Timer1Timer();
  EXPECT_TRUE(IsTaskAdvisorOpen());
  // With 1880 before 1890 the finding no longer holds, and the next tick closes the pop-up.
  ParseGedcomDate(person->events.FindByType(EventBirth)->date, "1880");
  form->Timer1Timer();
  EXPECT_FALSE(IsTaskAdvisorOpen());
}

TEST_F(TaskWindowsTest, AdvisorClosesWhenItsPersonIsDeleted) {
  TIndividual* person = Person("Gone");
  Dated(person->events, EventBirth, "1900");
  Dated(person->events, EventDeath, "1890");
  TTask* task = CheckRecord(tree_, TaskCheckList(), person, true);
  ASSERT_NE(task, nullptr);
  TTaskAdvisorForm* form = ShowTaskAdvisor(*task, 0, 0);
  form->IndividualDeleted(person);
  // Checked before Flush(): the pop-up counts as closed at once, though its object is freed later.
  EXPECT_FALSE(IsTaskAdvisorOpen());
  Flush();
}

// The entries of the editor's note and repository buttons, put back after each test.
class ScopedEditorEntries {
 public:
  ScopedEditorEntries() : saved_(EditorEntryPoints()) {}
  // A destructor also runs when a failed ASSERT leaves the test early, so no later test meets
  // entries that refer to dead locals.
  ~ScopedEditorEntries() { EditorEntryPoints() = saved_; }

 private:
  TEditorEntryPoints saved_;
};

TEST_F(TaskWindowsTest, EditorNoteButtonsGoThroughTheNoteEntries) {
  ScopedEditorEntries entries;
  TTask* task = Task("Notes", 1, 0);
  TRecordWithNotes* newOwner = nullptr;
  TNote* edited = nullptr;
  int refills = 0;
  {
    TEditTaskForm* editor = ShowTaskEditor(task);
    EXPECT_FALSE(editor->AddNoteTool()->isEnabled());  // no note editor in this build
    // Closed and freed, so that the next call makes a new editor, which sets up its buttons from
    // the entries assigned below.
    TaskEditor()->close();
    Flush();
  }
  // Like a real dialog, this links the new note to its owner itself; the editor only has to show
  // it.
  EditorEntryPoints().NewNoteDialog = [&](TRecordWithNotes* owner, const QString&, const QColor&) {
    newOwner = owner;
    TNote* note = NewNote();
    note->text = {"Church book", "page 2"};
    owner->AddNote(note);
    return note;
  };
  EditorEntryPoints().EditNoteDialog = [&](TNote* note, const QString&, const QColor&) { edited = note; };
  EditorEntryPoints().RefillNotesWindow = [&] { ++refills; };
  TEditTaskForm* editor = ShowTaskEditor(task);
  EXPECT_TRUE(editor->AddNoteTool()->isEnabled());
  EXPECT_FALSE(editor->EditNoteTool()->isEnabled());
  editor->AddNoteTool()->click();
  EXPECT_EQ(newOwner, task);
  ASSERT_EQ(editor->NotesList()->count(), 1);
  // Only the first line of the note serves as its entry.
  EXPECT_EQ(editor->NotesList()->item(0)->text(), QStringLiteral("Church book"));
  // The test selects nothing, so the note just added must already be the current one.
  editor->EditNoteTool()->click();
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(edited, task->GetNote(0));

  // A note used only here is freed after the question; declined, it stays.
  {
    TFixedQuestionService no(false);
    ScopedQuestionService questions(no);
    editor->DeleteNoteTool()->click();
    EXPECT_EQ(task->NoteCount(), 1);
  }
  TFixedQuestionService yes(true);
  ScopedQuestionService questions(yes);
  // From here on only the deletion can mark the tree as modified.
  Saved();
  editor->DeleteNoteTool()->click();
  EXPECT_EQ(task->NoteCount(), 0);
  EXPECT_EQ(tree_.notes.Count(), 0);
  EXPECT_EQ(editor->NotesList()->count(), 0);
  // One refill in the whole test: adding, editing and the declined deletion did not call for any.
  EXPECT_EQ(refills, 1);
  EXPECT_TRUE(Modified());
}

TEST_F(TaskWindowsTest, EditorRepositoryPickerAndDroppedNotes) {
  ScopedEditorEntries entries;
  TTask* task = Task("Archive", 1, 0);
  TRepository* repository = NewRepository();
  repository->name = "State archive";
  // Captured by reference: while it is null the picker answers like a cancelled one, later it
  // returns the repository.
  TRepository* chosen = nullptr;
  EditorEntryPoints().SelectOrCreateRepository = [&](QWidget*) { return chosen; };
  TEditTaskForm* editor = ShowTaskEditor(task);
  ASSERT_TRUE(editor->AddRepositoryTool()->isEnabled());
  editor->AddRepositoryTool()->click();  // cancelled
  EXPECT_EQ(task->repository, nullptr);
  chosen = repository;
  editor->AddRepositoryTool()->click();
  EXPECT_EQ(task->repository, repository);
  EXPECT_EQ(editor->RepositoryLabel()->text(), QStringLiteral("State archive"));

  TNote* note = NewNote();
  note->text = {"Dropped"};
  TDragPayload payload(2, nullptr);
  payload.record = note;
  EXPECT_TRUE(editor->LinkDroppedNote(payload));
  // Dropping the same note again is accepted but adds no second link, so both counts below stay at
  // 1.
  EXPECT_TRUE(editor->LinkDroppedNote(payload));
  EXPECT_EQ(task->NoteCount(), 1);
  EXPECT_EQ(note->UseCount(), 1);
  EXPECT_EQ(editor->Pages()->currentIndex(), 2);
  EXPECT_EQ(editor->NotesList()->count(), 1);
  // Dropped on the text body, a note is linked too and no text is inserted.
  editor->Pages()->setCurrentIndex(0);
  TNote* second = NewNote();
  second->text = {"On the body"};
  TDragPayload onBody(2, nullptr);
  onBody.record = second;
  QWidget* body = editor->HelpPanel()->Body()->viewport();
  // The drag must be accepted on entering before a drop can follow. Both events go to the
  // viewport, the widget that receives them in a text edit.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &onBody, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(body, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &onBody, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(body, &drop);
  EXPECT_TRUE(task->HasNote(second));
  EXPECT_EQ(editor->Pages()->currentIndex(), 2);
  // Takes the second note off again, so the final count of 1 speaks for the refused drops alone.
  task->RemoveNote(second);
  // Another tag, or a record that is not in the tree, is not taken.
  TDragPayload medium(3, nullptr);
  medium.record = note;
  EXPECT_FALSE(editor->LinkDroppedNote(medium));
  // Made directly and not through NewNote(), so the tree does not know it.
  TNote foreign;
  // This payload has the accepted tag 2, so the refusal can only be due to the record.
  payload.record = &foreign;
  EXPECT_FALSE(editor->LinkDroppedNote(payload));
  EXPECT_EQ(task->NoteCount(), 1);
}

TEST_F(TaskWindowsTest, TaskWindowsLetGoOfRecordsAnnouncedAsDeleted) {
  TIndividual* husband = Man("Karl");
  TIndividual* wife = Woman("Berta");
  TFamily* family = Family(husband, wife);
  TTask* aboutFamily = Task("Marriage", 1, 0);
  aboutFamily->subject = family;
  TTask* other = Task("Other", 1, 0);
  TNote* note = NewNote();
  note->text = {"Held"};
  other->AddNote(note);
  TTaskForm* list = ShowTaskWindow();
  ASSERT_EQ(list->Rows().size(), 2u);

  // A held note: the editor's list lets go at once and shows the links again later.
  ShowTaskEditor(other);
  ASSERT_EQ(TaskEditor()->NotesList()->count(), 1);
  // The announcement comes before the deletion: windows must drop their pointers while the record
  // is still valid.
  AnnounceRecordDeleted(note);
  EXPECT_EQ(TaskEditor()->NotesList()->count(), 0);
  // The task's own link is taken off before the note is freed.
  other->RemoveNote(note);
  tree_.DeleteNote(note);
  QCoreApplication::processEvents();
  EXPECT_EQ(TaskEditor()->NotesList()->count(), 0);
  EXPECT_EQ(list->Rows().size(), 2u);

  // The family whose task the editor shows: stored and closed; the list empties, then fills.
  ShowTaskEditor(aboutFamily);
  Flush();
  TaskEditor()->TrackBar()->setValue(5);
  AnnounceRecordDeleted(family);
  Flush();
  EXPECT_EQ(TaskEditor(), nullptr);
  // The fifth step is 50 %. It was stored by the announcement, as nobody closed the editor.
  EXPECT_EQ(aboutFamily->progress, 50);
  // The whole list is emptied, even of the unrelated task, and filled again only when events are
  // processed.
  EXPECT_TRUE(list->Rows().empty());
  tree_.DeleteFamily(family);
  QCoreApplication::processEvents();
  EXPECT_EQ(list->Rows().size(), 1u);

  // The editor's own task: freed without storing.
  ShowTaskEditor(other);
  TaskEditor()->TrackBar()->setValue(7);
  AnnounceRecordDeleted(other);
  Flush();
  EXPECT_EQ(TaskEditor(), nullptr);
  // Step 7 would have given 70; the old 0 shows that nothing was written into a task about to be
  // freed.
  EXPECT_EQ(other->progress, 0);
  tree_.DeleteTask(other);
  QCoreApplication::processEvents();
  EXPECT_TRUE(list->Rows().empty());
}

TEST_F(TaskWindowsTest, AdvisorClosesWhenItsFamilyIsAnnouncedAsDeleted) {
  TIndividual* husband = Man("Otto");
  TFamily* family = Family(husband, nullptr);
  std::unique_ptr<TTask> made = NewTask();
  made->subject = family;
  TTask* task = tree_.AddTask(std::move(made));
  ShowTaskAdvisor(*task, 0, 0);
  ASSERT_TRUE(IsTaskAdvisorOpen());
  AnnounceRecordDeleted(husband);  // another record: stays
  EXPECT_TRUE(IsTaskAdvisorOpen());
  AnnounceRecordDeleted(family);
  // No events are processed in between, so the pop-up has let go before the announcement returns.
  EXPECT_FALSE(IsTaskAdvisorOpen());
  Flush();
}

}  // namespace
