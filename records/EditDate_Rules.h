#pragma once
// The date dialog's rules below the window: the kind list and its labels, the Hebrew month
// list of a year, and the Julian month grid's arithmetic.
#include "model/AnsiString.h"

#include <vector>

// ---- Kinds of date (the TDate qualifiers)

// True for the kinds with a second date (BET..AND and FROM..TO).
bool DateKindHasSecondDate(int qualifier);
// The qualifiers the kind list offers, in list order: all ten, or in period mode exact, FROM,
// TO and FROM..TO.
std::vector<int> DateKindQualifiers(bool periodMode);
// The list entry of a qualifier: in period mode FROM, TO and FROM..TO have their place and
// every other qualifier shows as entry 0; otherwise the entry is the qualifier.
int DateKindEntryOfQualifier(int qualifier, bool periodMode);
// The qualifier of a list entry (0 for an entry outside the list).
int DateKindQualifierOfEntry(int entry, bool periodMode);
// The list text of a kind in the current language: text 8000 for exact; otherwise the word
// before the first date and " ..." ("..." alone without that word), for a kind with a second
// date a blank, the word between and " ...", then a blank and the word after the last date,
// trimmed. Empty words are left out.
AnsiString DateKindEntryText(int qualifier);
// The labels of a kind: the text between the dates (before the second field) and the text
// after the last date. Without a second date the first label takes the text after the date.
struct TDateKindLabels {
  AnsiString between;
  AnsiString after;
};
TDateKindLabels DateKindLabels(int qualifier);

// ---- Hebrew months

struct THebrewMonthEntry {
  AnsiString name;
  int month = 0;  // 1 Tishri .. 13 Elul
};
// The month list of a year: 13 entries in a leap year, 12 without "Adar II" in a common one.
std::vector<THebrewMonthEntry> HebrewMonthEntries(bool leapYear);
// The position of the month in that list (Adar II of a common year falls on Adar I); -1 for a
// month outside 1-13.
int HebrewMonthPosition(int month, bool leapYear);

// ---- The Julian month grid (7 columns, a row of day names and 6 rows of days)

bool JulianIsLeapYear(int year);  // year mod 4 = 0
// 0 for a month outside 1-12.
int JulianDaysPerMonth(int year, int month);
// The grid position of day 1 as the offset of the cell numbers: the number shown in column c
// of row r (1..6) is c + offset + 7 * r - 7. startOfWeek counts 0 Sunday .. 6 Saturday.
int JulianMonthOffset(int year, int month, int startOfWeek);
// The day number shown in the cell, 0 for an empty cell or the row of day names.
int JulianCellDay(int offset, int daysThisMonth, int column, int row);
// The cell of a day.
struct TGridCell {
  int column = 0;
  int row = 0;
};
TGridCell JulianDayCell(int offset, int day);
