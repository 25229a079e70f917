#pragma once
// Dates in the user's format: the display text of a TDate and the parser of typed dates,
// with the order, separators and month form of the user's short date pattern and the date
// words of the current language.
#include "model/AnsiString.h"
#include "model/GEDCOMclasses_Date.h"

#include <cstdint>

// Orders of day, month and year.
enum TDateOrder : std::uint8_t {
  OrderDayMonthYear = 0,
  OrderDayYearMonth = 1,
  OrderMonthDayYear = 2,
  OrderMonthYearDay = 3,
  OrderYearMonthDay = 4,
  OrderYearDayMonth = 5,
};

// Month forms.
enum TMonthForm : std::uint8_t {
  MonthNumber = 1,
  MonthTwoDigits = 2,
  MonthShortName = 3,
  MonthLongName = 4,
};

struct TDateFormatSettings {
  std::uint8_t order = OrderDayMonthYear;
  std::uint8_t monthForm = MonthNumber;
  bool twoDigitDay = false;
  AnsiString separator1 = ".";
  AnsiString separator2 = ".";
  bool twoDigitYearConversion = true;
  int twoDigitYearMax = 2029;
  AnsiString pattern;       // the pattern in use (letters d, M, y and separators)
  AnsiString inputPattern;  // shown to the user, such as DD.MM.YYYY
};

// The program's one date format (set by SetDateFormat; tests change it freely).
TDateFormatSettings& DateFormatSettings();

// Sets the date format from a pattern of the letters d, M and y ("dd.MM.yyyy", "M/d/yyyy",
// "d. MMMM yyyy").
void SetDateFormat(AnsiView pattern);
// Takes the two-digit-year maximum and the short date pattern (default "d.M.yyyy") from the
// current locale and sets the date format.
void ReadSystemDateFormat();

// The text shown to the user: qualifier words of the current language around one or two
// dates; a date that is only a phrase shows the phrase in parentheses.
AnsiString FormatDisplayDate(const TDate& date);
// One date in the user's format; a missing part inside a written date shows as "?".
AnsiString FormatDatePart(int day, int month, int year, bool bc, bool dualYear, int calendar);

// Sets the date from typed text; true when the whole text was understood. A text ending in a
// phrase in parentheses keeps it. A text not understood in full keeps the typed words as the
// date's phrase, interpreted as what was read of it ("Easter 1860" is INT 1860 (Easter 1860)),
// or as a date that is only that phrase when nothing was read; the answer stays false. When the typed text gives the same date as before, the
// phrase and the calendar are kept. Unless the no-modify mark is set, a change of the day,
// month or year of either date marks the current tree modified.
bool ParseDateInput(TDate& date, AnsiView text);
// One date in the user's format. Without a year the year is 0.
bool ParseFormattedDate(AnsiView text, int& day, int& month, bool& bc, bool& dualYear,
                        int& year);

// A month typed as a number, a name of the current language or a GEDCOM month word; the
// default when none.
int MonthFromText(AnsiView text, int fallback);
// A year, or a dual year "1699/00"; the default when the text is no number or above 2999.
void ParseYearText(AnsiView text, int fallback, int& year, bool& dualYear);
