/*
 * Works out, without any window, which kinds of date are offered and in which words, which Hebrew
 * months a year has and where a Julian day stands in the month grid. The grid functions share one
 * number: JulianMonthOffset derives it from the weekday of day 1, and JulianCellDay and
 * JulianDayCell then use it in opposite directions. Nothing is kept between calls.
 */
#include "records/EditDate_Rules.h"

#include "model/DateConversion.h"
#include "model/Language.h"
#include "model/TextRoutines.h"

namespace {

constexpr int KindTextBase = 8000;
constexpr int KindTextStep = 10;

// Each qualifier has a block of ten text numbers: qualifier 3 starts at 8030, with 8031 before the
// first date, 8032 between the dates and 8033 after the last.
int KindBase(int qualifier) { return KindTextBase + KindTextStep * qualifier; }

const char* const HebrewMonthNames[13] = {"Tishri", "Heshvan", "Kislev", "Tevet", "Shevat", "Adar I", "Adar II",
                                          "Nisan",  "Iyyar",   "Sivan",  "Tammuz", "Av",     "Elul"};

}  // namespace

bool DateKindHasSecondDate(int qualifier) { return qualifier == 3 || qualifier == 9; }

std::vector<int> DateKindQualifiers(bool periodMode) {
  if (periodMode) return {0, 7, 8, 9};
  return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
}

int DateKindEntryOfQualifier(int qualifier, bool periodMode) {
  if (!periodMode) return qualifier >= 0 && qualifier <= 9 ? qualifier : 0;
  switch (qualifier) {
    case 7: return 1;
    case 8: return 2;
    case 9: return 3;
    default: return 0;
  }
}

int DateKindQualifierOfEntry(int entry, bool periodMode) {
  const std::vector<int> qualifiers = DateKindQualifiers(periodMode);
  if (entry < 0 || entry >= static_cast<int>(qualifiers.size())) return 0;
  return qualifiers[static_cast<std::size_t>(entry)];
}

AnsiString DateKindEntryText(int qualifier) {
  if (qualifier == 0) return LangText(KindTextBase);
  const int base = KindBase(qualifier);
  const AnsiString before = LangText(base + 1);
  AnsiString text = before.empty() ? AnsiString("...") : before + " ...";
  if (DateKindHasSecondDate(qualifier)) {
    const AnsiString between = LangText(base + 2);
    if (!between.empty()) text += " " + between + " ...";
  }
  const AnsiString after = LangText(base + 3);
  if (!after.empty()) text += " " + after;
  return TrimText(text);
}

TDateKindLabels DateKindLabels(int qualifier) {
  const int base = KindBase(qualifier);
  if (DateKindHasSecondDate(qualifier)) return {LangText(base + 2), LangText(base + 3)};
  return {LangText(base + 3), {}};
}

std::vector<THebrewMonthEntry> HebrewMonthEntries(bool leapYear) {
  std::vector<THebrewMonthEntry> entries;
  for (int month = 1; month <= 13; ++month) {
    if (month == 7 && !leapYear) continue;
    entries.push_back({HebrewMonthNames[month - 1], month});
  }
  return entries;
}

// Leaving out month 7 moves the later months up one place: Nisan (8) is at position 7 in a leap
// year and at 6 in a common one.
int HebrewMonthPosition(int month, bool leapYear) {
  if (month < 1 || month > 13) return -1;
  if (leapYear || month < 7) return month - 1;
  return month - 2;  // Adar II of a common year falls on Adar I
}

bool JulianIsLeapYear(int year) { return year % 4 == 0; }

int JulianDaysPerMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return days[month - 1] + (month == 2 && JulianIsLeapYear(year) ? 1 : 0);
}

int JulianMonthOffset(int year, int month, int startOfWeek) {
  const int weekday = DayNumberWeekday(JulianToDayNumber(1, month, year));  // 1 Sunday
  // Adding 7 keeps a within 0 to 6 when the weekday is below startOfWeek. With a Monday start (1),
  // a first day on Saturday (7) gives a = 6 and offset -4, so column 5 of row 1 shows 5 - 4 + 7 -
  // 7 = 1.
  const int a = ((weekday - startOfWeek) % 7 + 7) % 7;
  // Day 1 stands in column a - 1 of the first row; a of 0 is the week's last column.
  return a == 0 ? -5 : 2 - a;
}

int JulianCellDay(int offset, int daysThisMonth, int column, int row) {
  if (row < 1 || row > 6 || column < 0 || column > 6) return 0;
  const int number = column + offset + 7 * row - 7;
  return number >= 1 && number <= daysThisMonth ? number : 0;
}

TGridCell JulianDayCell(int offset, int day) {
  // Offsets run from -5 to 1, so the index is not negative for days from 1 on: day 31 at offset -5
  // has index 36, which is column 1 of row 6.
  const int index = day - offset;
  return {((index % 7) + 7) % 7, index / 7 + 1};
}
