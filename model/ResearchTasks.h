#pragma once
// The research tasks below their windows: which tasks the task list shows and in which order,
// the closing of automatic tasks whose check passes again, the conversions between the
// editor's controls and the stored task, and the person links that task texts hold.
#include "model/GEDCOMclasses.h"
#include "model/TaskChecks.h"

#include <cstdint>
#include <functional>
#include <vector>

// Told of every task that TFamTree::DeleteTask, DeleteIndividual or DeleteFamily is about to
// free, while the task and its subject still exist, so that windows holding the task let go of
// it first. Not told when a whole tree is freed. One notice for the process; empty tells nobody.
void SetTaskFreeingNotice(std::function<void(TTask*)> notice);

// ---------------------------------------------------------------------------------------
// The list

// The search pattern: "*" while the search field is hidden; while it is shown, its trimmed
// text upper-cased with "*" added in front and at the end where missing. An empty text gives
// no pattern (the empty text).
AnsiString TaskSearchPattern(bool searchShown, AnsiView searchText);
// The text lines joined by CR LF.
AnsiString JoinedTaskText(const TTask& task);
// True when the joined text lines match the pattern (case-insensitive wildcards); every task
// matches no pattern.
bool TaskMatchesSearch(const TTask& task, AnsiView pattern);
// Listed: not done, or done tasks are shown; and it matches the pattern.
bool TaskIsListed(const TTask& task, bool showDone, AnsiView pattern);

// Open tasks before done ones (two done tasks are equal); among open tasks the higher
// priority first.
int CompareTaskPriority(const TTask* a, const TTask* b);
// Tasks with a date before those without (two without are equal); earlier dates first.
int CompareTaskDate(const TTask* a, const TTask* b);
// Tasks with a repository before those without; by the repository's name in byte order.
int CompareTaskRepository(const TTask* a, const TTask* b);

// The orders of the task list (setting TasksSortOrder).
enum TTaskSortOrder : int { TaskOrderPriority = 0, TaskOrderDate = 1, TaskOrderRepository = 2 };
// Stable: by priority, date, repository (0); date, priority, repository (1); repository,
// priority, date (2). Another order sorts as 0.
void SortTasks(std::vector<TTask*>& tasks, int order);
// The tasks of the tree that the list shows, in the order.
std::vector<TTask*> ListedTasks(const TFamTree& tree, bool showDone, AnsiView pattern, int order);

// Every automatic task whose check passes now is done and no longer automatic, so that a new
// failure of the same check makes a new task; the tree is marked modified when any changed.
// Answers how many changed.
int CloseFixedAutoTasks(TFamTree& tree, const TTaskCheckList& checks);
// The same on the current tree with the program's check list (0 without a tree).
int CloseFixedAutoTasks();

// ---------------------------------------------------------------------------------------
// The editor's controls and the stored task

// The priority box lists High, Normal, Low: row = 2 - priority.
inline int TaskPriorityRow(int priority) { return 2 - priority; }
inline int TaskPriorityFromRow(int row) { return 2 - row; }
// The track bar runs 0 to 10: a done task stands at 10, else at progress / 10.
inline int TaskProgressPosition(const TTask& task) { return task.IsDone() ? 10 : task.progress / 10; }
inline int TaskProgressFromPosition(int position) { return position * 10; }
// The mark-up without its trailing "<br>", removed while the text is at least 5 characters
// long (so "<br>" alone stays).
AnsiString StripTrailingBreaks(AnsiView markup);
// The stored text lines of the editor's mark-up: trailing breaks removed, then split at line
// breaks (CR LF, LF or CR; an empty text gives no lines).
std::vector<AnsiString> TaskTextLinesFromMarkup(AnsiView markup);

// ---------------------------------------------------------------------------------------
// The rows of the list

// The menu picture of a row: 125 for a done task, else 126 + priority.
int TaskPictureIndex(const TTask& task);
// The green part of the progress bar in pixels: progress x 0.24, halves to even. An open task
// with progress of at least 1 shows the bar.
int TaskProgressBarWidth(int progress);
bool TaskShowsProgressBar(const TTask& task);
// The lines of a row: the title (when not empty), then the text lines; with a date text, the
// first line becomes date, ": ", line (or the date alone when there are no lines).
std::vector<AnsiString> TaskRowLines(const TTask& task, AnsiView dateText);

// ---------------------------------------------------------------------------------------
// Person links in task texts

// The text of a link to a person: the first names without "_" marks and the surname.
AnsiString PersonLinkText(const TIndividual& person);
// "UID" and the person's first GUID (made when missing).
AnsiString PersonLinkTarget(TIndividual& person);
// <A HREF="UID...">first names surname</A>
AnsiString PersonLinkMarkup(TIndividual& person);
// The same markup in place of what `markup` held (its storage is used again).
void SetPersonLinkMarkup(TIndividual& person, AnsiString& markup);
// The person a link target names: "UID" and 36 hexadecimal digits of one of its GUIDs. Null
// for another target or when no person has that GUID.
TIndividual* FindLinkedPerson(const TFamTree& tree, AnsiView target);
