#pragma once
// The task checks: rules that compare the dates of related events of a person, which the task
// advisor turns into research tasks when they fail. The list lives for the whole run; the
// preferences edit it through the functions below, and it is stored in the settings section
// "TaskCheck" at exit only when it was changed.
#include "model/AnsiString.h"

#include <cstdint>
#include <vector>

// Date codes of a check: the event dates it compares.
enum TTaskCheckDate : std::uint8_t {
  CheckDateNone = 0,           // "(...)", not chosen
  CheckDateBirth = 1,
  CheckDateDeath = 2,
  CheckDateEarliest = 3,       // the earliest recorded date
  CheckDateMotherBirth = 4,
  CheckDateMotherDeath = 5,
  CheckDateFatherBirth = 6,
  CheckDateFatherDeath = 7,
  CheckDateWedding = 8,
};
constexpr int CheckDateCodeCount = 9;

struct TTaskCheck {
  std::uint8_t Kind = 0;  // 0 a check of a person (text 8400), 1 of a family (text 8401)
  std::int32_t ID = 0;    // the number by which the advisor finds the check
  std::uint8_t Date1 = CheckDateNone;
  std::uint8_t Date2 = CheckDateNone;
  // The time span. All 0: the second date after the first. Negative: the second date at
  // least that span after the first. Positive: the second date less than that span before
  // the first.
  std::int32_t AddY = 0;
  std::int32_t AddM = 0;
  std::int32_t AddD = 0;
  bool Severe = false;  // the rule must hold (true) or normally holds (false)
  AnsiString Title;     // not stored in the settings
  AnsiString Message;   // not stored in the settings
};

// The units of the span's menu.
enum class TTaskCheckUnit { Days, Months, Years };

class TTaskCheckList {
 public:
  TTaskCheckList() = default;
  explicit TTaskCheckList(std::vector<TTaskCheck> checks) : checks_(std::move(checks)) {}

  int Count() const { return static_cast<int>(checks_.size()); }
  // The check at the index; EListIndexError outside 0..Count-1.
  const TTaskCheck& Get(int index) const;
  const std::vector<TTaskCheck>& Checks() const { return checks_; }
  // The first check with that number, or null.
  const TTaskCheck* FindByID(std::int32_t id) const;

  // Replaces the checks without touching the changed flag (loading).
  void Assign(std::vector<TTaskCheck> checks) { checks_ = std::move(checks); }
  void Clear() { checks_.clear(); }

  // Set when the preferences changed a check: only then is the list written at exit.
  bool Changed() const { return changed_; }
  void SetChanged(bool changed) { changed_ = changed; }

  // The editor's changes. Each sets the changed flag; an index outside the list raises
  // EListIndexError.
  // Sets date 1 (which = 1) or date 2 (which = 2) to a date code.
  void SetDate(int index, int which, int code);
  // The comparison chosen by its sentence, text 8410 to 8415 (others change nothing): its
  // sign (0, -1 or +1) and severity. A check without span gets a span of one year of that
  // sign; a span of another sign is cleared (sign 0) or negated.
  void SetComparison(int index, int sentence);
  // Moves the span's value (the first non-zero of days, months, years, else 1) to the unit.
  void SetUnit(int index, TTaskCheckUnit unit);
  // The span edit was left with this text: each non-zero part becomes the typed number times
  // its sign. A text that is not a whole number in the 32-bit range counts as 1.
  void SetSpanText(int index, AnsiView text);
  // Appends a check with every field 0 and answers its index.
  int Add();
  void Delete(int index);

 private:
  TTaskCheck& At(int index);

  std::vector<TTaskCheck> checks_;
  bool changed_ = false;
};

// The 14 checks the program comes with, in order.
const std::vector<TTaskCheck>& BuiltInTaskChecks();

// The program's list, made with copies of the built-in checks when first used.
TTaskCheckList& TaskCheckList();

// The name of a date code (texts 5041, 5043, 8308, 8300 to 8303, 5045); "(...)" for 0 and
// for any code outside the table.
AnsiString TaskCheckDateName(int code);
// The span's value as the sentence and the span edit show it: the absolute value of the first
// non-zero of AddY, AddM, AddD (0 without span).
std::int64_t TaskCheckSpanValue(const TTaskCheck& check);

// The sentence of a check (texts 8410 to 8415 filled in). With links, the dates, the span and
// its unit are links to "DATE1", "DATE2", "TIMESPAN" and "TIMEUNITS" in the mark-up of the
// link-text painter; without links, a mother's date is followed by " (%MOTHER%) " and a
// father's by " (%FATHER%) " for the advisor to fill in.
AnsiString DescribeTaskCheck(const TTaskCheck& check, bool withLinks);
// An entry of the editor's list: the caption as a link to "COMPARISON", then the sentence
// with links.
AnsiString TaskCheckListEntry(const TTaskCheck& check);

// Fills the placeholders of a text in one pass over it: each placeholder name ("DATE1" for
// "%DATE1%") is replaced at its first occurrence by its value; an inserted value is never
// searched again, and a placeholder without value stays as it is.
struct TPlaceholderValue {
  AnsiView name;
  AnsiString value;
  bool present = true;
};
AnsiString FillPlaceholders(AnsiView text, const std::vector<TPlaceholderValue>& values);
// The same text in place of what `result` held (`text` must not lie in `result`).
void FillPlaceholders(AnsiView text, const std::vector<TPlaceholderValue>& values, AnsiString& result);

// Settings section "TaskCheck". Reading: a Count below 65535 replaces the list with the
// stored checks (kind 0, no texts); then the changed flag is cleared. Writing: Count and the
// seven numbers of every check under keys of at least two upper-case hexadecimal digits
// ("00.ID"); keys of checks beyond a shorter count stay.
void LoadTaskCheckSettings(TTaskCheckList& list);
void WriteTaskCheckSettings(const TTaskCheckList& list);
// At exit: writes the section only when the list was changed.
void SaveTaskCheckSettings(const TTaskCheckList& list);

constexpr AnsiView TaskCheckSection = "TaskCheck";
