#include "model/GEDCOMclasses.h"
#include "model/GEDCOMclasses_Date.h"
#include "model/TextRoutines.h"

#include <algorithm>
#include <cstdint>

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool EqualsAsciiUpper(AnsiView text, AnsiView word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (UpperAscii(text[i]) != word[i]) return false;
  }
  return true;
}

constexpr std::int64_t AgePartMax = 0x7FFFFFFF;

// Keeps a date part within its 16 bits.
std::uint16_t ClampDatePart(std::int64_t value) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, 65535));
}

}  // namespace

namespace {

// Reads the text into the age's qualifier and parts; answers false when some of the text was
// not read (a number followed by a character other than Y, M or D, a word, or text behind the
// third number), so that the value would be lost if only the parts were written back.
bool ReadAgeText(TAge& age, const AnsiString& text) {
  age = TAge{};
  if (EqualsAsciiUpper(text, "CHILD")) {
    age.qualifier = AgeChild;
    return true;
  }
  if (EqualsAsciiUpper(text, "INFANT")) {
    age.qualifier = AgeInfant;
    return true;
  }
  if (EqualsAsciiUpper(text, "STILLBORN")) {
    age.qualifier = AgeStillborn;
    return true;
  }
  bool whole = true;
  std::size_t at = 0;
  if (!text.empty() && (text[0] == '<' || text[0] == '>')) {
    age.qualifier = text[0] == '<' ? AgeLessThan : AgeMoreThan;
    at = 1;
  }
  int index = 0;
  for (; index < 3 && at < text.size(); ++index) {
    while (at < text.size() && text[at] == ' ') ++at;
    std::int64_t number = 0;
    bool digits = false;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      number = std::min<std::int64_t>(number * 10 + (text[at] - '0'), AgePartMax);
      digits = true;
      ++at;
    }
    auto value = static_cast<std::int32_t>(number);
    if (at >= text.size()) {
      // A number that runs to the end counts by its position.
      (index == 0 ? age.years : index == 1 ? age.months : age.days) = value;
      return whole;
    }
    switch (UpperAscii(text[at])) {
      case 'Y': age.years = value; break;
      case 'M': age.months = value; break;
      case 'D': age.days = value; break;
      default: whole = false; break;
    }
    if (!digits) whole = false;
    ++at;
  }
  while (at < text.size() && text[at] == ' ') ++at;
  return whole && at >= text.size();
}

bool SameValue(const TAge& a, const TAge& b) {
  return a.qualifier == b.qualifier && a.years == b.years && a.months == b.months && a.days == b.days;
}

}  // namespace

void ParseAge(TAge& age, AnsiView input) {
  const TAge old = age;
  AnsiString text = TrimText(input);
  bool whole = ReadAgeText(age, text);
  // An age of zero ("0d", "<0y", also a sign alone) is an age too: its text is kept, since
  // its parts alone would write nothing.
  bool zero = age.IsEmpty() && age.qualifier <= AgeLessThan && !text.empty();
  if (!whole || zero) age.text = std::move(text);
  if (old.years != age.years || old.months != age.months || old.days != age.days || old.text != age.text) {
    MarkTreeModified();
  }
}

AnsiString FormatGedcomAge(const TAge& age) {
  if (!age.text.empty()) {
    TAge read;
    ReadAgeText(read, age.text);
    if (SameValue(read, age)) return age.text;
  }
  switch (age.qualifier) {
    case AgeChild: return "CHILD";
    case AgeInfant: return "INFANT";
    case AgeStillborn: return "STILLBORN";
    default: break;
  }
  AnsiString text = age.qualifier == AgeMoreThan ? ">" : age.qualifier == AgeLessThan ? "<" : "";
  if (age.years > 0) text += " " + std::to_string(age.years) + "y";
  if (age.months > 0) text += " " + std::to_string(age.months) + "m";
  if (age.days > 0) text += " " + std::to_string(age.days) + "d";
  if (age.qualifier != AgeExact && age.IsEmpty()) return {};
  return text;
}

bool TAge::GetFieldText(AnsiView partName, AnsiString& text) const {
  std::int32_t value = 0;
  if (partName == "DAYS") {
    value = days;
  } else if (partName == "MONTHS") {
    value = months;
  } else if (partName == "YEARS") {
    value = years;
  } else {
    return false;
  }
  text = IsEmpty() ? AnsiString() : std::to_string(value);
  return true;
}

void TAge::SetFromDates(const TDate& from, const TDate& to) {
  if (from.day == 0 || from.month == 0 || from.year == 0 || to.day == 0 || to.month == 0 ||
      to.year == 0) {
    return;
  }
  std::int64_t y = static_cast<std::int64_t>(to.year) - from.year;
  std::int64_t m = static_cast<std::int64_t>(to.month) - from.month;
  std::int64_t d = static_cast<std::int64_t>(to.day) - from.day;
  int laterYear = to.year;
  int laterMonth = to.month;
  bool toEarlier = to.year < from.year || (to.year == from.year && to.month < from.month) ||
                   (to.year == from.year && to.month == from.month && to.day < from.day);
  if (toEarlier) {
    y = -y;
    m = -m;
    d = -d;
    laterYear = from.year;
    laterMonth = from.month;
  }
  while (m < 0) {
    m += 12;
    --y;
  }
  // Borrow the lengths of the months before the later date's month until the days are no
  // longer negative (31 January to 1 March borrows February and January).
  int borrowYear = laterYear;
  int borrowMonth = std::min(laterMonth, 13) - 1;
  while (d < 0) {
    if (borrowMonth < 1) {
      borrowMonth = 12;
      --borrowYear;
    }
    --m;
    d += DaysInMonth(borrowYear, borrowMonth);
    --borrowMonth;
  }
  while (m < 0) {
    m += 12;
    --y;
  }
  years = static_cast<std::int32_t>(y);
  months = static_cast<std::int32_t>(m);
  days = static_cast<std::int32_t>(d);
}

void TAge::AddToDate(TDate& date) const {
  std::int64_t year = static_cast<std::int64_t>(date.year) + std::max(years, 0);
  std::int64_t month = static_cast<std::int64_t>(date.month) + std::max(months, 0);
  std::int64_t day = static_cast<std::int64_t>(date.day) + std::max(days, 0);
  year += (month - 1) / 12 * (month > 12 ? 1 : 0);
  if (month > 12) month = (month - 1) % 12 + 1;
  // 400 Gregorian years have the same number of days and the same calendar.
  constexpr std::int64_t CycleDays = 146097;
  if (month >= 1 && day > CycleDays) {
    year += (day / CycleDays) * 400;
    day %= CycleDays;
    if (day == 0) {
      day = CycleDays;
      year -= 400;
    }
  }
  while (year <= 65535) {
    std::int64_t length = DaysInMonth(static_cast<int>(year), static_cast<int>(month));
    if (day <= length) break;
    day -= length;
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  date.year = ClampDatePart(year);
  date.month = ClampDatePart(month);
  date.day = ClampDatePart(day);
}
