#pragma once
// The task advisor: evaluates the task checks on a person (its own dates against each other,
// its parents' and its marriages') and turns a failed check into an automatic research task
// linked to the person. The functions take the tree and the check list; the entry points that
// the windows call use the current tree and the program's check list.
#include "model/GEDCOMclasses.h"
#include "model/ShellServices.h"
#include "model/TaskChecks.h"

#include <cstdint>
#include <functional>
#include <vector>

// A copy of the first check with that number; false when the list has none.
bool FindTaskCheck(const TTaskCheckList& checks, std::int32_t number, TTaskCheck& check);

// Appends the dates of a date code for the person (the dates of the events themselves):
// 1 its births, 2 its deaths, 3 its earliest event date, 4 to 7 the births and deaths of the
// wives and husbands of every family it is a child in, 8 the marriages of its own families.
// Any other code appends nothing.
void CollectCheckDates(TIndividual* person, int code, std::vector<const TDate*>& dates);

// The earliest date among the person's own events and its own families' events; null when
// there are none. A later date replaces the candidate when the candidate has no date text or
// compares after it, so equal dates keep the earlier event.
const TDate* EarliestEventDate(TIndividual* person);

// Moves the date by years, months and days in place; every month counts 30 days. A date
// without value, without year, or whose result year would leave 1 to 65535 stays unchanged.
// Answers the date.
TDate* ShiftDate(std::int64_t years, std::int64_t months, std::int64_t days, TDate* date);

// True when the check passes on the record: no date of set 1 that cannot precede a date of
// set 2 (shifted by the span). Only persons have date sets; every other record passes.
bool EvaluateCheck(const TTaskCheck& check, TRecordWithGUID* record);
// EvaluateCheck of the first check with that number; true when the list has none.
bool EvaluateCheckByNumber(const TTaskCheckList& checks, std::int32_t number, TRecordWithGUID* record);

// The first automatic task of the tree with that check number and record, or null.
TTask* FindAutoTask(TFamTree& tree, std::int32_t number, const TRecordWithGUID* record);
// For each task of the list: 1 where it is automatic and its check passes now on its record
// (EvaluateCheckByNumber), else 0. It changes nothing; a long list is evaluated on threads of
// their own.
std::vector<std::uint8_t> AutoTasksWhoseCheckPasses(const TTasks& tasks, const TTaskCheckList& checks);
// The automatic task of the pair when there is one, else a new one in the tree's task list
// (the text as its one line, progress 0, no date, no expenses); a new task is announced to
// the task list.
TTask* CreateAutoTask(TFamTree& tree, AnsiView title, AnsiView text, std::int32_t priority, TRecordWithGUID* record,
                      std::int32_t number);

// Title (text 8420 for a severe check, else 8421), text and severity of a failure: "%INDI%: "
// and the check's sentence with the person, its mother and its father as links (a family:
// its wife and husband); a placeholder whose person is missing stays.
void DescribeCheckFailure(const TTaskCheckList& checks, AnsiString& title, AnsiString& text, bool& severe,
                          TRecordWithGUID* record, std::int32_t number);

// The check numbers tried on persons, in order; a family is checked with number 0 once.
constexpr std::int32_t FirstPersonCheck = 1000;
constexpr std::int32_t LastPersonCheck = 1011;

// Runs the checks on a record up to the first that fails: answers its automatic task, made
// when missing. With onlyNew, an existing task answers null (and later checks are not tried).
// Null when every check passes.
TTask* CheckRecord(TFamTree& tree, const TTaskCheckList& checks, TRecordWithGUID* record, bool onlyNew);
// Every person, then every family, with onlyNew off; then automatic tasks below 100 % without
// a record are done. True when any check failed. The task list hears once, at the end, when
// tasks were made. The progress goes from 0 to 100 % over the persons and families.
bool CheckWholeTree(TFamTree* tree, const TTaskCheckList& checks, const TProgressCallback& progress = {});

// The entry points of the windows: the current tree and the program's check list.
bool EvaluateCheckByNumber(std::int32_t number, TRecordWithGUID* record);
TTask* CheckRecord(TRecordWithGUID* record, bool onlyNew);
bool CheckWholeTree(const TProgressCallback& progress = {});

// The task window sets this to fill its list again when automatic tasks were made (empty when
// no task window is shown).
void SetNewAutoTaskCallback(std::function<void()> callback);
