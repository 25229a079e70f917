/*
 * Holds the list of date comparison rules, edits them, words them as sentences and keeps them in
 * the settings. A rule names two date codes and a span in years, months and days, whose sign
 * selects the wording: none for "after", negative for "at least", positive for "prior". The list
 * starts from the built-in rules, and LoadTaskCheckSettings replaces them when a stored count is
 * found. The edit methods set a changed flag, which SaveTaskCheckSettings tests before writing.
 * Sentences are language texts whose placeholders FillPlaceholders replaces.
 */
#include "model/TaskChecks.h"

#include "model/GEDCOMclasses_Lists.h"
#include "model/Language.h"
#include "model/RegistryFuncs.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>
#include <unordered_map>

namespace {

// Texts of the sentences, the captions and the units.
constexpr int SentenceAfterSevere = 8410;
constexpr int SentenceAfterNormal = 8411;
constexpr int SentenceAtLeastSevere = 8412;
constexpr int SentenceAtLeastNormal = 8413;
constexpr int SentencePriorSevere = 8414;
constexpr int SentencePriorNormal = 8415;
constexpr int CheckCaption = 8400;  // + Kind
constexpr int UnitYear = 5920;      // 5921 Month, 5922 Day; plural + 3

// Doubles as the mark for "nothing stored": a count that is missing or not below this value leaves
// the list as it is.
constexpr std::int32_t StoredCountDefault = 65535;

// Negating the smallest 32-bit value gives 2147483648, which does not fit; the clamp turns it into
// 2147483647 instead of wrapping.
std::int32_t Saturate(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

int Sign(std::int64_t value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

// Adds counts of different units, so the result is no duration; SetComparison uses just its sign
// and whether it is zero. The first operand is widened so that the whole sum is computed in 64
// bits.
std::int64_t SpanSum(const TTaskCheck& check) {
  return std::int64_t{check.AddY} + check.AddM + check.AddD;
}

// Tests the parts one by one, because parts of opposite sign can add up to zero and still form a
// span.
bool HasSpan(const TTaskCheck& check) { return check.AddY != 0 || check.AddM != 0 || check.AddD != 0; }

TTaskCheck BuiltIn(std::int32_t id, std::uint8_t date1, std::uint8_t date2, std::int32_t years, std::int32_t months,
                   bool severe) {
  TTaskCheck check;
  check.ID = id;
  check.Date1 = date1;
  check.Date2 = date2;
  check.AddY = years;
  check.AddM = months;
  check.Severe = severe;
  return check;
}

// The index is written as at least two hexadecimal digits: entry 10 with ".ID" gives "0A.ID",
// entry 256 gives "100.ID". Loading and writing both build their keys here, so a change of format
// makes stored entries unfindable.
AnsiString HexKey(int index, const char* field) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02X", static_cast<unsigned>(index));
  return AnsiString(buffer) + field;
}

// The order must match the numbers array in WriteTaskCheckSettings, which pairs the two by
// position. LoadTaskCheckSettings spells the same names out itself.
constexpr const char* StoredFields[] = {".ID", ".Date1", ".Date2", ".AddY", ".AddM", ".AddD", ".Severe"};

std::uint8_t StoredDateCode(std::int32_t value) {
  // A code that does not fit the byte stays an unknown code instead of wrapping onto a known one.
  return value >= 0 && value <= 255 ? static_cast<std::uint8_t>(value) : std::uint8_t{255};
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The list

const TTaskCheck& TTaskCheckList::Get(int index) const {
  if (index < 0 || index >= Count()) throw EListIndexError(index);
  return checks_[static_cast<std::size_t>(index)];
}

TTaskCheck& TTaskCheckList::At(int index) {
  if (index < 0 || index >= Count()) throw EListIndexError(index);
  return checks_[static_cast<std::size_t>(index)];
}

// With duplicate numbers the first entry wins. The pointer refers into the list, so adding or
// deleting entries can invalidate it.
const TTaskCheck* TTaskCheckList::FindByID(std::int32_t id) const {
  for (const TTaskCheck& check : checks_)
    if (check.ID == id) return &check;
  return nullptr;
}

void TTaskCheckList::SetDate(int index, int which, int code) {
  TTaskCheck& check = At(index);
  std::uint8_t value = StoredDateCode(code);
  if (which == 1)
    check.Date1 = value;
  else
    check.Date2 = value;
  changed_ = true;
}

// Turns the chosen sentence into the sign of the span, since DescribeTaskCheck derives the
// sentence from the span again. An unknown sentence number returns before anything is modified,
// the changed flag included.
void TTaskCheckList::SetComparison(int index, int sentence) {
  TTaskCheck& check = At(index);
  int sign = 0;
  switch (sentence) {
    case SentenceAfterSevere:
    case SentenceAfterNormal: sign = 0; break;
    case SentenceAtLeastSevere:
    case SentenceAtLeastNormal: sign = -1; break;
    case SentencePriorSevere:
    case SentencePriorNormal: sign = 1; break;
    default: return;
  }
  std::int64_t sum = SpanSum(check);
  // Without a span there is no sign to flip, so one year stands in: "prior" stores 1, "at least"
  // stores -1, and "after" stores 0.
  if (sum == 0) {
    check.AddY = sign;
    check.AddM = 0;
    check.AddD = 0;
  } else if (sign != Sign(sum)) {
    if (sign == 0) {
      check.AddY = check.AddM = check.AddD = 0;
    } else {
      // The size of the span survives the switch: -14 years under "at least" becomes 14 years
      // under "prior". Widening before the minus avoids overflow on the smallest value.
      check.AddY = Saturate(-std::int64_t{check.AddY});
      check.AddM = Saturate(-std::int64_t{check.AddM});
      check.AddD = Saturate(-std::int64_t{check.AddD});
    }
  }
  check.Severe = sentence == SentenceAfterSevere || sentence == SentenceAtLeastSevere || sentence == SentencePriorSevere;
  changed_ = true;
}

void TTaskCheckList::SetUnit(int index, TTaskCheckUnit unit) {
  TTaskCheck& check = At(index);
  // The number is carried over, not converted: 10 months set to days becomes 10 days. It must be
  // read before the parts are cleared. A rule without a span starts at 1 in the new unit.
  std::int32_t value = check.AddD != 0 ? check.AddD : check.AddM != 0 ? check.AddM : check.AddY != 0 ? check.AddY : 1;
  check.AddY = check.AddM = check.AddD = 0;
  switch (unit) {
    case TTaskCheckUnit::Days: check.AddD = value; break;
    case TTaskCheckUnit::Months: check.AddM = value; break;
    case TTaskCheckUnit::Years: check.AddY = value; break;
  }
  changed_ = true;
}

void TTaskCheckList::SetSpanText(int index, AnsiView text) {
  TTaskCheck& check = At(index);
  AnsiString trimmed = TrimText(text);
  std::int32_t number = 0;
  auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
  // The whole trimmed text has to be a number that fits 32 bits; "12x" or an empty text counts as
  // 1.
  if (trimmed.empty() || error != std::errc() || end != trimmed.data() + trimmed.size()) number = 1;
  // Multiplying by the old sign keeps the comparison for a positive entry: 20 typed over -14 years
  // gives -20. Parts that are zero stay zero, so a rule without a span gains none here.
  for (std::int32_t* part : {&check.AddY, &check.AddM, &check.AddD})
    if (*part != 0) *part = Saturate(std::int64_t{number} * Sign(*part));
  changed_ = true;
}

int TTaskCheckList::Add() {
  checks_.emplace_back();
  changed_ = true;
  return Count() - 1;
}

void TTaskCheckList::Delete(int index) {
  // Called for its range check alone: it throws on a bad index before erase could receive an
  // invalid iterator.
  At(index);
  checks_.erase(checks_.begin() + index);
  changed_ = true;
}

const std::vector<TTaskCheck>& BuiltInTaskChecks() {
  static const std::vector<TTaskCheck> checks = {
      BuiltIn(1000, CheckDateBirth, CheckDateDeath, 0, 0, true),
      BuiltIn(1001, CheckDateBirth, CheckDateEarliest, 0, 0, true),
      BuiltIn(1002, CheckDateMotherBirth, CheckDateEarliest, 0, 0, true),
      BuiltIn(1003, CheckDateBirth, CheckDateMotherDeath, 0, 0, true),
      BuiltIn(1004, CheckDateFatherBirth, CheckDateEarliest, 0, 0, true),
      BuiltIn(1005, CheckDateBirth, CheckDateFatherDeath, 0, 10, true),
      BuiltIn(1006, CheckDateMotherBirth, CheckDateBirth, -14, 0, false),
      BuiltIn(1007, CheckDateMotherBirth, CheckDateEarliest, -14, 0, false),
      BuiltIn(1008, CheckDateFatherBirth, CheckDateBirth, -14, 0, false),
      BuiltIn(1009, CheckDateFatherBirth, CheckDateEarliest, -14, 0, false),
      BuiltIn(1010, CheckDateBirth, CheckDateMotherBirth, 50, 0, false),
      BuiltIn(1011, CheckDateBirth, CheckDateWedding, 0, 0, true),
      BuiltIn(1012, CheckDateBirth, CheckDateWedding, -14, 0, true),
      BuiltIn(1013, CheckDateWedding, CheckDateDeath, 0, 0, true),
  };
  return checks;
}

TTaskCheckList& TaskCheckList() {
  static TTaskCheckList list(BuiltInTaskChecks());
  return list;
}

// ---------------------------------------------------------------------------------------
// Sentences

AnsiString TaskCheckDateName(int code) {
  static constexpr int Names[CheckDateCodeCount] = {0, 5041, 5043, 8308, 8300, 8301, 8302, 8303, 5045};
  // Code 0 and codes beyond the table, such as the 255 from StoredDateCode, get a neutral text;
  // this test also guards the array access below.
  if (code <= 0 || code >= CheckDateCodeCount) return "(...)";
  return LangText(Names[code]);
}

// Takes the first part that is not zero, years before months before days. DescribeTaskCheck picks
// the unit in the same order, so number and unit belong together. The 64-bit result can hold the
// negated smallest value.
std::int64_t TaskCheckSpanValue(const TTaskCheck& check) {
  std::int64_t value = check.AddY != 0 ? check.AddY : check.AddM != 0 ? check.AddM : check.AddD;
  return value < 0 ? -value : value;
}

AnsiString FillPlaceholders(AnsiView text, const std::vector<TPlaceholderValue>& values) {
  AnsiString result;
  FillPlaceholders(text, values, result);
  return result;
}

// Works in one pass over the text and does not scan inserted values again, so a percent sign
// inside a value stays as it is. The text must not be a view into result, which is cleared before
// the text is read.
void FillPlaceholders(AnsiView text, const std::vector<TPlaceholderValue>& values, AnsiString& result) {
  // Each value is used at most once: with room for all of them the text grows in place.
  std::size_t room = text.size();
  for (const TPlaceholderValue& value : values) room += value.value.size();
  // The values used so far; a few fit on the stack.
  std::array<bool, 8> fewUsed{};
  std::unique_ptr<bool[]> manyUsed;
  if (values.size() > fewUsed.size()) manyUsed = std::make_unique<bool[]>(values.size());
  bool* const used = manyUsed ? manyUsed.get() : fewUsed.data();
  result.clear();
  result.reserve(room);
  std::size_t position = 0;
  while (position < text.size()) {
    std::size_t mark = text.find('%', position);
    if (mark == AnsiView::npos) break;
    result.append(text.substr(position, mark - position));
    bool replaced = false;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const TPlaceholderValue& value = values[i];
      if (used[i] || !value.present) continue;
      AnsiView rest = text.substr(mark + 1);
      // The size must exceed the name's length so that the closing percent sign can be read.
      if (rest.size() > value.name.size() && rest.substr(0, value.name.size()) == value.name &&
          rest[value.name.size()] == '%') {
        result += value.value;
        used[i] = true;
        // Skips the name and both percent signs: for "%DATE1%" at 0 the scan goes on at 7.
        position = mark + value.name.size() + 2;
        replaced = true;
        break;
      }
    }
    // An unmatched percent sign is copied alone and the scan resumes right behind it, so in "5%
    // %DATE1%" the placeholder is still found. Unknown or already used names thus stay in the
    // text.
    if (!replaced) {
      result += '%';
      position = mark + 1;
    }
  }
  if (position < text.size()) result.append(text.substr(position));
}

AnsiString DescribeTaskCheck(const TTaskCheck& check, bool withLinks) {
  int sentence = check.Severe ? SentenceAfterSevere : SentenceAfterNormal;
  AnsiString span;
  AnsiString units;
  if (HasSpan(check)) {
    bool prior = check.AddY > 0 || check.AddM > 0 || check.AddD > 0;
    if (prior)
      sentence = check.Severe ? SentencePriorSevere : SentencePriorNormal;
    else
      sentence = check.Severe ? SentenceAtLeastSevere : SentenceAtLeastNormal;
    std::int64_t value = TaskCheckSpanValue(check);
    int unit = check.AddY != 0 ? 0 : check.AddM != 0 ? 1 : 2;
    span = std::to_string(value);
    // The plural texts lie 3 above the singular ones: 1 year uses 5920, 14 years 5923, 10 months
    // 5924.
    units = LangText(UnitYear + unit + (value == 1 ? 0 : 3));
  }
  auto dateName = [&](int code) {
    AnsiString name = TaskCheckDateName(code);
    // The parent's link follows the date's name; the sentence's own blanks stand around both.
    if (!withLinks) {
      // These marks survive the filling below, because inserted values are not scanned, and are
      // left for a later fill with the parent.
      if (code == CheckDateMotherBirth || code == CheckDateMotherDeath) name += " (%MOTHER%)";
      if (code == CheckDateFatherBirth || code == CheckDateFatherDeath) name += " (%FATHER%)";
    }
    return name;
  };
  std::vector<TPlaceholderValue> values = {
      {"TIMESPAN", span},
      {"TIMEUNITS", units},
      {"DATE1", dateName(check.Date1)},
      {"DATE2", dateName(check.Date2)},
  };
  if (withLinks)
    for (TPlaceholderValue& value : values)
      value.value = "<A HREF=\"" + AnsiString(value.name) + "\">" + value.value + "</A>";
  return FillPlaceholders(LangText(sentence), values);
}

AnsiString TaskCheckListEntry(const TTaskCheck& check) {
  return "<A HREF=\"COMPARISON\">" + LangText(CheckCaption + check.Kind) + ":</A> " + DescribeTaskCheck(check, true);
}

// ---------------------------------------------------------------------------------------
// Settings

void LoadTaskCheckSettings(TTaskCheckList& list) {
  std::unordered_map<AnsiString, AnsiString> stored;
  // Names are folded to upper case here and in the lookup, so case does not matter; of names that
  // differ only in case, emplace keeps the first.
  for (auto& [name, value] : ReadSettingSection(TaskCheckSection)) stored.emplace(UpperCaseText(name), value);
  auto number = [&stored](const AnsiString& name, std::int32_t fallback) {
    auto found = stored.find(UpperCaseText(name));
    if (found == stored.end()) return fallback;
    return ParseIniInteger(found->second).value_or(fallback);
  };
  std::int32_t count = number("Count", StoredCountDefault);
  // A stored count of 0 is valid and empties the list. Entries are built apart and handed over
  // together; a field that is missing or no integer becomes 0.
  if (count < StoredCountDefault) {
    std::vector<TTaskCheck> checks;
    for (std::int32_t i = 0; i < count; ++i) {
      TTaskCheck check;
      check.ID = number(HexKey(i, ".ID"), 0);
      check.Date1 = StoredDateCode(number(HexKey(i, ".Date1"), 0));
      check.Date2 = StoredDateCode(number(HexKey(i, ".Date2"), 0));
      check.AddY = number(HexKey(i, ".AddY"), 0);
      check.AddM = number(HexKey(i, ".AddM"), 0);
      check.AddD = number(HexKey(i, ".AddD"), 0);
      check.Severe = number(HexKey(i, ".Severe"), 0) != 0;
      checks.push_back(std::move(check));
    }
    list.Assign(std::move(checks));
  }
  // The state after loading counts as unchanged, so SaveTaskCheckSettings writes nothing until an
  // edit.
  list.SetChanged(false);
}

void WriteTaskCheckSettings(const TTaskCheckList& list) {
  std::vector<std::pair<AnsiString, AnsiString>> values;
  values.emplace_back("Count", std::to_string(list.Count()));
  for (int i = 0; i < list.Count(); ++i) {
    const TTaskCheck& check = list.Get(i);
    const std::int32_t numbers[] = {check.ID, check.Date1, check.Date2, check.AddY, check.AddM, check.AddD,
                                    check.Severe ? 1 : 0};
    for (std::size_t field = 0; field < std::size(StoredFields); ++field)
      values.emplace_back(HexKey(i, StoredFields[field]), std::to_string(numbers[field]));
  }
  WriteSettingValues(TaskCheckSection, values);
}

void SaveTaskCheckSettings(const TTaskCheckList& list) {
  if (list.Changed()) WriteTaskCheckSettings(list);
}
