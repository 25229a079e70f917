#pragma once
// TDate: the date value of events, citations and source periods, with its GEDCOM text forms,
// sort texts and comparisons; TAge: the age value of events. The display text and typed input
// in the user's format live in model/DateFormat.h.
#include "model/AnsiString.h"
#include "model/Platform.h"

#include <cstdint>

// Qualifiers of a date.
enum TDateQualifier : std::uint8_t {
  DateExact = 0,
  DateBefore = 1,       // BEF
  DateAfter = 2,        // AFT
  DateBetween = 3,      // BET .. AND ..
  DateAbout = 4,        // ABT
  DateEstimated = 5,    // EST
  DateCalculated = 6,   // CAL
  DateFrom = 7,         // FROM
  DateTo = 8,           // TO
  DateFromTo = 9,       // FROM .. TO ..
};
constexpr int DateQualifierCount = 10;

// Calendars. Gregorian dates carry no escape in GEDCOM text; every other calendar is written
// with its escape. Julian, Roman and unknown dates use the plain month codes.
enum TDateCalendar : std::uint8_t {
  CalendarGregorian = 0,
  CalendarJulian = 1,
  CalendarFrench = 2,   // French republican, months 1-13
  CalendarHebrew = 3,   // months 1-13
  CalendarRoman = 4,
  CalendarUnknown = 5,
};

class TDate {
 public:
  std::uint8_t qualifier = DateExact;
  std::uint8_t calendar = CalendarGregorian;  // holds for both dates
  // First date; 0 means "not given".
  std::uint16_t day = 0, month = 0, year = 0;
  bool dualYear = false;  // year written as a dual year, 1699/00
  bool bc = false;        // year before Christ
  // Second date of the ranges BET..AND and FROM..TO.
  std::uint16_t day2 = 0, month2 = 0, year2 = 0;
  bool dualYear2 = false;
  bool bc2 = false;
  bool interpreted = false;  // written as INT <date> (<phrase>)
  // When set, parsing text into this date never marks the family tree modified (temporary
  // dates of editors, checks and displays).
  bool noModify = false;
  // The phrase of a GEDCOM date in parentheses, without them: the phrase of an interpreted
  // date "INT 1900 (about Easter)" or a date that is only a phrase "(in the war)". (Declared
  // after the small fields, which then share one word; most dates have none, so it costs one
  // pointer until it is set, and reads like an AnsiString.)
  TRareText phrase;

  TDate() = default;
  // A temporary date that never marks the tree modified.
  static TDate Temporary() {
    TDate date;
    date.noModify = true;
    return date;
  }

  // True when the first date's day, month and year are all 0.
  bool IsEmpty() const { return day == 0 && month == 0 && year == 0; }

  // Year, month and day padded to widths 4, 2 and 2, then the same of the second date; a part
  // of 0 is all blanks. The key of date sorts.
  AnsiString GetSortText() const;
  // The day number since 30 December 1899 when day, month and year form a valid Gregorian
  // date, else empty.
  AnsiString GetSerialText() const;
  // Turns the qualifier into a period form: BEF to TO, AFT to FROM, BET to FROM..TO; ABT, EST
  // and CAL to exact.
  TDate& MakePeriod();
  // Sets the date from text typed in the user's format (see ParseDateInput in DateFormat.h).
  void SetText(AnsiView text);
};

// Sets the date from a GEDCOM date value. Calendar escapes (@#DHEBREW@ ...) are recognised
// wherever they stand; a phrase in parentheses is kept. A text that the date grammar does not
// read whole ("Decd", "PROBATE GRANTED 7 MAR 1790", "1850/1860", a day without month) becomes
// the date's phrase as it stands, interpreted as the date that its first part or its end
// gives when there is one (INT 7 MAR 1790 (PROBATE GRANTED 7 MAR 1790)); the answer is then
// false. Month words are month names or their abbreviations only, never a word that merely
// begins like one. B.C., BC and BCE after a year mark it before Christ. A second year after
// "/" makes a dual year only when it is the next year. Unless the date's no-modify mark is
// set, a change of the day, month or year of either date or of the phrase marks the current
// tree modified.
bool ParseGedcomDate(TDate& date, AnsiView text);
// The same by the general reader alone, without the quick reading of the common forms that
// ParseGedcomDate tries first; both read those forms alike.
bool ParseGedcomDateGeneral(TDate& date, AnsiView text);
// Dates that other programs write in numbers. ParseGedcomDate reads ISO's "1900-03-05" and
// "1900-03" (and "1900/03/05"), and "25/03/1900" or "3/25/1900", where one number is no
// month, as those dates, which the writer then writes in the GEDCOM form; "05/03/1900", whose
// day and month could be either, is kept as its text, interpreted as its year
// (INT 1900 (05/03/1900)).
enum TNumericDateForm : std::uint8_t {
  NumericNone = 0,
  NumericClear = 1,      // read as the date it gives
  NumericAmbiguous = 2,  // kept as its text with its year
};
// The form of the dates in numbers among the words of a GEDCOM date value (the least clear one).
TNumericDateForm NumericDateForm(AnsiView text);
// The GEDCOM date value in the writer's form (upper case, "TO" with two blanks, the escape of
// every calendar other than Gregorian before each date).
AnsiString FormatGedcomDate(const TDate& date);

// The number in decimal (empty for 0), padded on the left with blanks to the width.
AnsiString FormatPaddedNumber(int number, int width);

// Compares the first dates by year, then month, then day; a part missing on either side ends
// the comparison as equal. Qualifier, calendar and B.C. are ignored.
int CompareDates(const TDate& date, const TDate& other);
// True when either date is empty, or the earliest point of `date` does not come after the
// latest point of `other`.
bool DateCanPrecede(const TDate& date, const TDate& other);

// A month word through the month table (JAN .. DEC with German forms, Hebrew and French
// codes). month is 0 when the word is none; calendar is 0, 2 or 3.
void MonthFromGedcomWord(AnsiView word, int& month, int& calendar);
// The GEDCOM month code of a month of a calendar, empty when there is none.
AnsiString GedcomMonthCode(int month, int calendar);

// True when day, month and year form a date of the Gregorian calendar (year 1 and later).
bool IsValidGregorianDate(int year, int month, int day);
bool IsGregorianLeapYear(int year);
// Days of a month in a year of the Gregorian calendar; 0 for a month outside 1-12.
int DaysInMonth(int year, int month);

// Header and change stamps. Stamps are day numbers with the time as fraction, in double.
AnsiString DateTimeToGedcomDate(TDateTime value);      // "14 DEC 2026"
TDateTime GedcomDateToDateTime(AnsiView text);         // 0 when no valid date
TDateTime GedcomTimeToDateTime(AnsiView text);         // "9:05:03"; 0 when no valid time
AnsiString StampToGedcomDate(double stamp);            // "14 DEC 2026"
AnsiString StampToTimeText(double stamp);              // "9:5:3"

// Qualifiers of an age value.
enum TAgeQualifier : std::uint8_t {
  AgeExact = 0,
  AgeMoreThan = 1,  // ">"
  AgeLessThan = 2,  // "<"
  AgeChild = 3,
  AgeInfant = 4,
  AgeStillborn = 5,
};

class TAge {
 public:
  std::uint8_t qualifier = AgeExact;
  std::int32_t years = 0;
  std::int32_t months = 0;
  std::int32_t days = 0;
  // The text as read, kept only when the parse lost part of it ("3 months", "about 5y"), so
  // that it is written back unchanged like a date phrase. It is used only while the parts are
  // still those it reads as, so a change of the parts makes the age write its parts again.
  AnsiString text;

  // Years, months and days all 0, whatever the qualifier (so CHILD counts as empty).
  bool IsEmpty() const { return years == 0 && months == 0 && days == 0; }
  // "DAYS", "MONTHS" or "YEARS" as decimal text, empty for an empty age; false for another
  // part name (the output is left untouched then).
  bool GetFieldText(AnsiView partName, AnsiString& text) const;
  // The age between the first dates of two dates; nothing changes unless both have day,
  // month and year. Days and months never stay negative.
  void SetFromDates(const TDate& from, const TDate& to);
  // Moves the first date of `date` forward by the age.
  void AddToDate(TDate& date) const;
};

// Sets the age from a GEDCOM AGE value or the editor's text; a change of years, months or
// days marks the current tree modified. A text that does not read whole is kept in `text`.
void ParseAge(TAge& age, AnsiView text);
// The GEDCOM AGE value: "CHILD", "INFANT", "STILLBORN", or the qualifier sign followed by
// " <n>y", " <n>m", " <n>d" for each part above 0 (so 5 years 2 days give " 5y 2d"); the
// kept text of an age that did not read whole, while the parts are still what it reads as.
AnsiString FormatGedcomAge(const TAge& age);
